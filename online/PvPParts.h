// Small drawing helpers the versus screens share.
#pragma once

#include <cstdio>
#include <string>

#include "core/ui/PopupParts.h"

namespace pvp_parts {

inline std::string fmt(const char* f, int a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a);
    return buf;
}

// A label in the popup font, anchored middle left unless told, added to parent.
inline eng::Label* addLabel(eng::Node* parent, const std::string& text, const eng::Vec2& pos, float size,
                            int z, const eng::Color3B& color = eng::Color3B::WHITE,
                            const eng::Vec2& anchor = eng::Vec2(0, 0.5f), int tag = eng::kNoTag) {
    eng::Label* l = popup::makeLabel(text, size, color, anchor);
    l->setPosition(pos);
    parent->addChild(l, z, tag);
    return l;
}

}  // namespace pvp_parts
