// The platform message box.
//
// Every text shown is recorded and logged. In a window (or an off-screen run) the box is drawn by
// the engine: a node added on top of the running scene that dims the screen, shows the text on a
// panel with an OK button, and swallows every touch; OK (or dismiss()) closes it. Boxes shown while
// one is up stack, the newest on top. Like a dialog of the phone, a box outlives a scene change: it
// moves onto the next running scene. Headless runs draw nothing (isShowing() stays false).
#include "MessageBox.h"

#include <climits>

#include "Director.h"
#include "Label.h"

namespace eng {

namespace {

constexpr int kTopZ = INT_MAX / 2;
constexpr float kPanelWidth = 520;
constexpr float kTextWidth = 460;
constexpr float kFontSize = 26;
constexpr float kButtonW = 180, kButtonH = 64;

class MessageOverlay;

struct BoxState {
    std::vector<std::string> recorded;
    std::vector<RefPtr<MessageOverlay>> open;  // bottom to top
};

BoxState& bs() {
    static BoxState* s = new BoxState();
    return *s;
}

class MessageOverlay : public Node {
public:
    bool init() override { return true; }
    bool init(const std::string& text);
    void onEnter() override;
    void onExit() override;
    void close();
    bool isClosed() const { return closed_; }
    const Rect& okRect() const { return ok_; }

private:
    void attachListener();
    Rect ok_;  // in this node's space
    bool closed_ = false;
    bool moving_ = false;
    RefPtr<TouchListener> listener_;
};

bool MessageOverlay::init(const std::string& text) {
    Size win = Director::get()->getWinSize();
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(0, 0));
    setContentSize(win);
    setName("MessageBox");

    auto* dim = LayerColor::create(Color4B(0, 0, 0, 150), win.width, win.height);
    addChild(dim, 0);

    auto* label = Label::createWithTTF(text, TERVOLK_FONT_FALLBACK, kFontSize, Size(kTextWidth, 0),
                                       TextHAlign::Center, TextVAlign::Center);
    label->setTextColor(Color4B(255, 255, 255, 255));
    float textH = label->getContentSize().height;
    float panelH = textH + kButtonH + 100;
    float panelX = (win.width - kPanelWidth) / 2, panelY = (win.height - panelH) / 2;

    auto* panel = LayerColor::create(Color4B(36, 38, 48, 240), kPanelWidth, panelH);
    panel->setIgnoreAnchorPointForPosition(true);
    panel->setPosition(Vec2(panelX, panelY));
    addChild(panel, 1);

    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(Vec2(win.width / 2, panelY + panelH - 35 - textH / 2));
    addChild(label, 2);

    ok_ = Rect(win.width / 2 - kButtonW / 2, panelY + 25, kButtonW, kButtonH);
    auto* button = LayerColor::create(Color4B(70, 110, 190, 255), kButtonW, kButtonH);
    button->setIgnoreAnchorPointForPosition(true);
    button->setPosition(ok_.origin);
    button->setName("ok");
    addChild(button, 2);
    auto* okLabel = Label::createWithTTF("OK", TERVOLK_FONT_FALLBACK, kFontSize);
    okLabel->setTextColor(Color4B(255, 255, 255, 255));
    okLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    okLabel->setPosition(Vec2(ok_.getMidX(), ok_.getMidY()));
    addChild(okLabel, 3);

    attachListener();
    return true;
}

void MessageOverlay::attachListener() {
    if (!listener_) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [](Touch*) { return true; };  // modal: every touch stops here
        l->onTouchEnded = [this](Touch* t) {
            Vec2 p = convertToNodeSpace(t->getLocation());
            if (!closed_ && ok_.containsPoint(p) &&
                ok_.containsPoint(convertToNodeSpace(t->getStartLocation())))
                close();
        };
        listener_.reset(l);
    }
    for (auto* l : touchListeners_)
        if (l == listener_.get()) return;
    addTouchListener(listener_.get());
}

void MessageOverlay::onEnter() {
    Node::onEnter();
    attachListener();  // a scene change cleaned the old one up
}

void MessageOverlay::onExit() {
    Node::onExit();
    if (closed_ || moving_) return;
    // The scene under the box is going away: move the box onto the next one once it runs.
    RefPtr<MessageOverlay> self(this);
    Director::get()->getScheduler()->performInMainThread([self]() {
        MessageOverlay* o = self.get();
        if (o->closed_ || o->isRunning()) return;
        Scene* scene = Director::get()->getRunningScene();
        if (!scene) return;
        o->moving_ = true;
        if (o->getParent()) o->removeFromParentAndCleanup(false);
        scene->addChild(o, o->getLocalZOrder());
        o->moving_ = false;
    });
}

void MessageOverlay::close() {
    if (closed_) return;
    closed_ = true;
    retain();
    autorelease();  // the list may hold the last reference: keep the box until the frame ends
    auto& open = bs().open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->get() == this) {
            open.erase(it);
            break;
        }
    }
    if (getParent()) removeFromParentAndCleanup(true);
}

// Adds the box to the running scene; a box shown before the first scene runs (a launch that
// has something to tell) waits for it.
void attachWhenRunning(const RefPtr<MessageOverlay>& box, int z) {
    if (box->isClosed()) return;
    if (Scene* scene = Director::get()->getRunningScene()) {
        scene->addChild(box.get(), z);
        return;
    }
    Director::get()->getScheduler()->performInMainThread([box, z]() { attachWhenRunning(box, z); });
}

}  // namespace

void MessageBox::show(const std::string& text, const std::string& title) {
    auto& s = bs();
    s.recorded.push_back(text);
    if (title.empty())
        log("MessageBox: %s", text.c_str());
    else
        log("MessageBox: [%s] %s", title.c_str(), text.c_str());
    View* view = Director::get()->getView();
    if (!view || view->kind() == ViewKind::Headless) return;
    auto* box = makeRef<MessageOverlay>(title.empty() ? text : title + "\n\n" + text);
    if (!box) return;
    s.open.emplace_back(box);
    attachWhenRunning(RefPtr<MessageOverlay>(box), kTopZ + int(s.open.size()));
}

const std::vector<std::string>& MessageBox::recorded() {
    return bs().recorded;
}

void MessageBox::clearRecorded() {
    bs().recorded.clear();
}

bool MessageBox::isShowing() {
    return !bs().open.empty();
}

void MessageBox::dismiss() {
    auto& open = bs().open;
    if (open.empty()) return;
    RefPtr<MessageOverlay> top = open.back();
    top->close();
}

}  // namespace eng
