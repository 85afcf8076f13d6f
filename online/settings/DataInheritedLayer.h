// The cloud save's popups: DataInheritedLayer (user ID and password, save, and the way to
// restore) and RestoreKeyInputLayer (user ID and password for a restore). Both hand what was typed
// to callbacks their opener sets; the password is never stored or logged.
#pragma once

#include <functional>
#include <string>

#include "core/ExLayer.h"
#include "engine/Widgets.h"

using CloudCredentialsCall = std::function<void(const std::string& id, const std::string& password)>;

// A 400 x 60 box of the cloud-save popups.
eng::EditBox* makeCloudEditBox(const std::string& placeholder, bool masked);

class DataInheritedLayer : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(DataInheritedLayer)

    enum Tag { kTagClose = 2, kTagSave = 3, kTagRestore = 4, kTagIdBox = 10, kTagPasswordBox = 11 };

    bool init() override;
    // Called with the ID and password once the save checks pass (the popup then removes itself).
    void setOnSave(CloudCredentialsCall fn) { onSave_ = std::move(fn); }
    // Handed on to the restore popup.
    void setOnRestore(CloudCredentialsCall fn) { onRestore_ = std::move(fn); }
    void pushBtn(eng::Ref* sender);
    void pushSaveBtn();
    void pushRestoreBtn();

    eng::EditBox* idBox() const { return getChildByTag<eng::EditBox>(kTagIdBox); }
    eng::EditBox* passwordBox() const { return getChildByTag<eng::EditBox>(kTagPasswordBox); }

    eng::Size visibleSize;
    std::string storedUserId;

private:
    CloudCredentialsCall onSave_, onRestore_;
};

class RestoreKeyInputLayer : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(RestoreKeyInputLayer)

    enum Tag { kTagStart = 2, kTagClose = 4, kTagIdBox = 10, kTagPasswordBox = 11 };

    bool init() override;
    void setOnStart(CloudCredentialsCall fn) { onStart_ = std::move(fn); }
    void pushBtn(eng::Ref* sender);
    void pushStartBtn();

    eng::EditBox* idBox() const { return getChildByTag<eng::EditBox>(kTagIdBox); }
    eng::EditBox* passwordBox() const { return getChildByTag<eng::EditBox>(kTagPasswordBox); }

    eng::Size visibleSize;

private:
    CloudCredentialsCall onStart_;
};
