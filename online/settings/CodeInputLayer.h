// CodeInputLayer: the popup in which the player types a gift code. Its decide button hands the
// code to the callback its opener set; its close button removes it.
#pragma once

#include <functional>
#include <string>

#include "core/ExLayer.h"
#include "engine/Widgets.h"

class CodeInputLayer : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(CodeInputLayer)

    enum Tag { kTagClose = 2, kTagEditBox = 10, kTagDecide = 11 };

    bool init() override;
    void setOnDecide(std::function<void(const std::string&)> fn) { onDecide_ = std::move(fn); }
    eng::EditBox* editBox() const;
    void pushBtn(eng::Ref* sender);

private:
    std::function<void(const std::string&)> onDecide_;
};
