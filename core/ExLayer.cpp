/*
 * Finds the main layer, blocks touches under popups, and tracks backend waits and reward movies.
 * Both trackers work by polling: callbacks only set a flag or code, and the screen's update
 * collects it through take or takeGrant. Each result is handed out once.
 */
#include "core/ExLayer.h"

#include "core/CommonUtils.h"
#include "core/bridge/NativeLauncher.h"

// Also null when the tagged child is not an ExLayer, so check the result.
ExLayer* ExLayer::getMainLayer() {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<ExLayer*>(scene->getChildByTag(mainLayerTag));
}

eng::TouchListener* ExLayer::makeModal(eng::Node* popup) {
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [](eng::Touch*) {};
    listener->onTouchCancelled = [](eng::Touch*) {};
    popup->addTouchListener(listener);
    return listener;
}

void BackendWait::begin(ExLayer* layer, eng::Node* overlay, int overlayZ, int overlayTag) {
    // Must run before overlayTag_ is overwritten, or an earlier overlay could no longer be found
    // and removed.
    finish(layer);
    state_ = 0;
    waiting_ = true;
    overlayTag_ = eng::kNoTag;
    if (overlay) {
        overlayTag_ = overlayTag;
        layer->addChild(overlay, overlayZ, overlayTag);
    }
    layer->scheduleUpdate();
    if (timeout_ > 0) {
        auto* timer = eng::Sequence::create(eng::DelayTime::create(timeout_), eng::CallFunc::create([layer] {
                                                eng::log("backend answer timed out");
                                                // The time-out leaves the overlay and waiting_ as
                                                // they are; dbError has to call finish to clear
                                                // them.
                                                layer->dbError();
                                            }));
        timer->setTag(actionTag_);
        layer->runAction(timer);
    }
}

int BackendWait::take(ExLayer* layer) {
    if (state_ == 0) return 0;
    int s = state_;
    state_ = 0;
    finish(layer);
    return s;
}

// Can be repeated. It stops every action on the layer with actionTag_, so keep that tag unique
// there. A posted code stays until take or begin.
void BackendWait::finish(ExLayer* layer) {
    if (timeout_ > 0) layer->stopAllActionsByTag(actionTag_);
    if (overlayTag_ != eng::kNoTag) {
        layer->removeChildByTag(overlayTag_, true);
        overlayTag_ = eng::kNoTag;
    }
    waiting_ = false;
}

RewardMovie::Offer RewardMovie::offer(const std::function<void()>& beforeShow) {
    if (!CommonUtils::checkAbleMovieAd()) return Offer::GrantNow;
    reward_ = false;
    if (!NativeLauncher::checkAdMovieLoad()) {
        eng::MessageBox::show("動画を準備中です。しばらく経ってから再度お試しください。", "");
        return Offer::NotReady;
    }
    CommonUtils::cmStomBkMusic();
    if (beforeShow) beforeShow();
    // Cleared before the movie starts, so a stale close cannot trigger takeGrant.
    closed_ = false;
    NativeLauncher::showAdMovie();
    return Offer::Showing;
}

bool RewardMovie::takeGrant() {
    if (!closed_) return false;
    closed_ = false;
    if (!reward_) return false;
    reward_ = false;
    return true;
}
