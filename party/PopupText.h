// Small pieces the member screen's popups share: printf-style text, labels and sprites placed in
// one call, and the "x <amount>" text of a price.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/ui/PopupParts.h"

namespace party_popup {

template <class... A>
std::string fmt(const char* f, A... a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a...);
    return buf;
}

inline std::string costText(int64_t cost) {
    return fmt("x %lld", static_cast<long long>(cost));
}

// A popup-font label at pos, added at z with the tag.
inline eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, const eng::Vec2& pos,
                            const eng::Vec2& anchor, int z = 2, int tag = eng::kNoTag,
                            const eng::Color3B& colour = eng::Color3B::WHITE) {
    eng::Label* l = popup::makeLabel(text, size, colour, anchor);
    l->setPosition(pos);
    parent->addChild(l, z, tag);
    return l;
}

inline eng::Sprite* addSprite(eng::Node* parent, const std::string& file, const eng::Vec2& pos, int z,
                              int tag = eng::kNoTag) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setPosition(pos);
    parent->addChild(s, z, tag);
    return s;
}

}  // namespace party_popup
