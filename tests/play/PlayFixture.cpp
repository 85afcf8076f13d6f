/*
 * Plays a game through its own buttons and checks every screen it photographs. A visit is a named
 * list of steps, and each step is a closure that acts on the running scene and returns false with
 * a reason when it can't go on. playAll starts each visit from the hub, runs its steps in order,
 * then looks for error lines in the log, open messages and leftover popups. A shot step saves a
 * picture and runs the layout checks, which walk the front popup in drawing order and compare
 * boxes in design points. Steps share state through the fixture: the noted value, the shot count,
 * and the links gathered since SetUp.
 */
#include "PlayFixture.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "ErrorLines.h"
#include "core/ExLayer.h"
#include "core/StoreKeys.h"
#include "core/Tags.h"
#include "host/DesktopHost.h"
#include "support/Contrast.h"
#include "support/SceneProbe.h"

namespace play {

namespace SK = StoreKeys;

// The result keeps the order of the visits, not that of the names. The count check catches a
// misspelt name, which would otherwise just leave a visit unplayed.
std::vector<Visit> only(const std::vector<Visit>& visits, std::initializer_list<const char*> names) {
    std::vector<Visit> out;
    for (const Visit& v : visits)
        for (const char* n : names)
            if (std::string(v.name) == n) out.push_back(v);
    EXPECT_EQ(out.size(), names.size()) << "a visit named is not in the list";
    return out;
}

// The name is that of the node's real type, since typeid on a dereferenced pointer looks at the
// object. It carries any namespace, so a comparison with a bare name such as GameScene fits only a
// class outside all namespaces. Null gives an empty string, which lets callers compare or print a
// missing node without a check.
std::string className(const eng::Node* n) {
    if (!n) return "";
    int status = 0;
    // The demangled name is allocated with malloc, so the pointer releases it with free and not
    // delete. If demangling fails, the raw type name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : typeid(*n).name();
}

void PlayFixture::SetUp() {
    HomeFixture::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so this one has to stop by
    // itself before it uses what wasn't built.
    if (HasFatalFailure()) return;
    // The desktop host with a backend of this test's own instead of the scripted one.
    host_.reset();
    // The backend's database sits in the test's own directory, so no other test's data shows up in
    // it.
    backend_ = dir_ + "/backend.db";
    host::registerDesktopHost(backend_);
    // The list is a static that outlives each fixture, so links of an earlier test are still in it
    // here.
    links().clear();
    // The opener only records the link and reports success; no browser is started. It captures
    // nothing, so it doesn't depend on this fixture's lifetime.
    host::setUrlOpener([](const std::string& url) {
        links().push_back(url);
        return true;
    });

    // A player well into the game: every tutorial read, two reincarnations, floor 60 cleared,
    // the circles open, something of every currency.
    GameManager* g = gm();
    eng::Store* s = store();
    // Tutorial progress is set both in the manager's array, counted from 0, and in the store,
    // whose keys count from 1: entry 0 goes with key 1, entry 6 with key 7.
    for (int k = 0; k < 7; ++k) {
        g->tutorialNo[k] = 99;
        s->setInt(SK::tutorialKey(k + 1), 99);
    }
    s->setInt(SK::kCrClearStage, 60);
    s->setInt(SK::kMaxFloor, 61);
    s->setInt(SK::kSelectSortieStage, 60);
    s->setInt(SK::kReinCnt, 2);
    s->setInt(SK::kStMoney, 987654);
    s->setInt(SK::kStMoneyMega, 3);
    // Each gem gets its own amount, 40000, 40001 and 40002, so that a screen showing the wrong one
    // can be told.
    for (int gem = 0; gem < 3; ++gem) s->setInt(SK::kStGemPre + std::to_string(gem), 40000 + gem);
    s->setInt(SK::kStCrystal, 5000);
    s->setInt(SK::kStSoul, 654321);
    s->setInt(SK::kStSoulMega, 1);
    s->setInt(SK::kStSphere, 500000);
    s->setInt(SK::kStMagicSand, 300000);
    s->setInt(SK::kStMagicStone, 50);
    s->setInt(SK::kStKoryujoTuka, 5000);
    s->setInt(SK::indexed(SK::kStoryHihouKeyPre, 0), 1);
    s->setInt(SK::kReleaseMahojin, 1);
    s->setInt(SK::kLastLoginBonusDate, home_test::kToday);
    for (int n = 0; n < 3; ++n) s->setInt(SK::indexed(SK::kCharaLvPre, n), 150);
    for (int n = 5; n <= 7; ++n) {  // released, not in the party
        s->setInt(SK::indexed(SK::kMemberStPre, n), 1);
        s->setInt(SK::indexed(SK::kCharaLvPre, n), 80);
    }
    for (int n = 0; n < 4; ++n) s->setInt(SK::indexed(SK::kHihouKeyPre, n), 5);
    s->flush();

    useOffscreenView();
}

// Takes things down in the order they depend on each other: backend work is finished first, then
// the scenes go, then the host they ran on, and the base class comes last.
void PlayFixture::TearDown() {
    host::waitForBackend();
    eng::Director::get()->reset();
    host::unregisterDesktopHost();
    host::setUrlOpener({});
    HomeFixture::TearDown();
}

// A function-local static, so the opener's lambda and the static step helpers reach the same list
// without a fixture at hand.
std::vector<std::string>& PlayFixture::links() {
    static std::vector<std::string> opened;
    return opened;
}

eng::Node* PlayFixture::mainLayer() {
    return ExLayer::getMainLayer();
}

// Starts at the main layer and goes down one popup at a time until a layer has no visible ExLayer
// among its direct children. Only direct children are looked at, so a popup placed inside a plain
// node isn't found. With no popup open the main layer itself is returned, which is what closed()
// and playAll compare against.
eng::Node* PlayFixture::front() {
    eng::Node* n = mainLayer();
    if (!n) return nullptr;
    // A popup is a layer of the game's own added on its opener; the one drawn on top is in front.
    for (;;) {
        eng::Node* next = nullptr;
        // Among equal z-orders the later child wins because of the >=, as it is drawn later. With
        // z-orders 5, 9, 9 the third child is taken.
        for (eng::Node* c : n->getChildren())
            if (dynamic_cast<ExLayer*>(c) && c->isVisible() &&
                (!next || c->getLocalZOrder() >= next->getLocalZOrder()))
                next = c;
        if (!next) return n;
        n = next;
    }
}

// The condition is tested before each frame and once more after the last, so with frames at 0 it
// is tested once and nothing is stepped. Backend and HTTP work is waited for before each step, so
// a slow answer costs real time but doesn't use up the frames.
bool PlayFixture::waitFor(const std::function<bool()>& cond, int frames) {
    for (int f = 0; f < frames; ++f) {
        if (cond()) return true;
        host::waitForBackend();
        eng::Http::waitIdle();
        step();
    }
    return cond();
}

namespace {

// Turns two opposite local corners into a world box. The minimum and the absolute difference keep
// the size positive for a node that is flipped by a negative scale.
eng::Rect boxOf(eng::Node* n, const eng::Size& s) {
    const eng::Vec2 a = n->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = n->convertToWorldSpace(eng::Vec2(s.width, s.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The part of the node that is drawn, in design points: its box cut to the scroll views around it.
eng::Rect shownBox(eng::Node* n) {
    eng::Rect r = boxOf(n, n->getContentSize());
    for (eng::Node* p = n->getParent(); p; p = p->getParent())
        if (auto* view = dynamic_cast<eng::ScrollView*>(p)) {
            const eng::Rect v = boxOf(view, view->getViewSize());
            // Each scroll view up the tree cuts the box further. A label at x 0 to 100 in a view
            // that spans 120 to 300 gives x0 120 and x1 100, and the clamp turns that into width 0
            // instead of -20.
            const float x0 = std::max(r.getMinX(), v.getMinX()), x1 = std::min(r.getMaxX(), v.getMaxX());
            const float y0 = std::max(r.getMinY(), v.getMinY()), y1 = std::min(r.getMaxY(), v.getMaxY());
            r = eng::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
    return r;
}

// Checks each node's own visibility and opacity up to the root, since one hidden or fully
// transparent parent hides everything below it.
bool shownInTree(eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible() || n->getOpacity() == 0) return false;
    return true;
}

}  // namespace

// Returns one line for each pair of a text and a button that covers it. Texts inside a button are
// left out, because they are its caption.
std::vector<std::string> PlayFixture::coveredTexts() {
    // The texts of the front popup and the buttons of the same popup (not of a popup inside it),
    // numbered in the order they are drawn.
    eng::Node* where = front();
    // The battle's actors and their level labels walk under its buttons by design.
    if (className(where) == "GameScene") return {};
    std::vector<std::pair<eng::Label*, int>> labels;
    std::vector<std::pair<eng::MenuItem*, int>> buttons;
    int drawn = 0;
    // The button argument is the nearest button at or above the node. It is passed by value, so it
    // falls back to the outer one when a branch is done.
    std::function<void(eng::Node*, eng::MenuItem*)> walk = [&](eng::Node* n, eng::MenuItem* button) {
        if (n != where && dynamic_cast<ExLayer*>(n)) return;
        if (auto* b = dynamic_cast<eng::MenuItem*>(n)) button = b;
        const auto& kids = n->getChildren();
        size_t i = 0;
        // Children with a negative z-order are drawn before their parent, the rest after it, so
        // the node's own number is taken between the two loops. The first loop ends at the first
        // child with z-order 0 or more and therefore counts on the children being sorted.
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], button);
        ++drawn;
        if (auto* l = dynamic_cast<eng::Label*>(n))
            if (!button && shownInTree(l) && !l->getString().empty()) labels.push_back({l, drawn});
        for (; i < kids.size(); ++i) walk(kids[i], button);
        if (n == button && shownInTree(button)) buttons.push_back({button, drawn});  // after its own parts
    };
    if (where) walk(where, nullptr);
    std::vector<std::string> out;
    for (const auto& [l, lo] : labels) {
        const eng::Rect lb = shownBox(l);
        for (const auto& [b, bo] : buttons) {
            // A button carries the number reached once all its parts were drawn. A text numbered 3
            // and a button whose last part is 7 are compared; a button that ended at 2 lies under
            // that text and is skipped.
            if (bo < lo) continue;  // drawn under the text
            const eng::Rect bb = shownBox(b);
            const float w = std::min(lb.getMaxX(), bb.getMaxX()) - std::max(lb.getMinX(), bb.getMinX());
            const float h = std::min(lb.getMaxY(), bb.getMaxY()) - std::max(lb.getMinY(), bb.getMinY());
            if (w > 2 && h > 2)
                out.push_back("\"" + l->getString() + "\" under button " + std::to_string(b->getTag()));
        }
    }
    return out;
}

namespace {

// The labels of the front popup (not of a popup inside it) a player sees: shown, with a text, and
// at least a few pixels of it on the screen.
std::vector<eng::Label*> shownLabels(eng::Node* where) {
    // Collects labels in tree order. Hidden branches are cut off during the walk, so the later
    // shownInTree call matters for the nodes above the starting one, which the walk doesn't visit.
    std::vector<eng::Label*> out;
    const eng::Size win = eng::Director::get()->getWinSize();
    const eng::Rect screen(0, 0, win.width, win.height);
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (n != where && dynamic_cast<ExLayer*>(n)) return;
        if (!n->isVisible() || n->getOpacity() == 0) return;
        if (auto* l = dynamic_cast<eng::Label*>(n)) {
            const std::string& t = l->getString();
            const eng::Rect b = shownBox(l);
            const float w = std::min(b.getMaxX(), screen.getMaxX()) - std::max(b.getMinX(), screen.getMinX());
            const float h = std::min(b.getMaxY(), screen.getMaxY()) - std::max(b.getMinY(), screen.getMinY());
            if (shownInTree(l) && t.find_first_not_of(" \n") != std::string::npos && w >= 4 && h >= 4)
                out.push_back(l);
            return;  // its letters are its text
        }
        for (eng::Node* c : n->getChildren()) walk(c);
    };
    if (where) walk(where);
    return out;
}

// The drawn size of the label's text in points.
float drawnPoints(eng::Label* l) {
    // Measures how long one local unit upwards becomes in the world: font size 20 under a scale of
    // 1.5 gives 30. Taking the length of the vector keeps the result right for rotated labels too.
    const eng::Vec2 a = l->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = l->convertToWorldSpace(eng::Vec2(0, 1));
    return l->getFontSize() * std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// Compares each text's colour with the pixels behind it, which are obtained by drawing the frame
// once without the texts. The frame left in the renderer afterwards has no texts, so a screenshot
// has to be taken before this runs, as shoot() does.
std::vector<std::string> PlayFixture::lowContrastTexts() {
    eng::Node* where = front();
    const std::vector<eng::Label*> labels = shownLabels(where);
    eng::View* v = eng::Director::get()->getView();
    if (labels.empty() || !v || !v->renderer()) return {};
    // What is behind the texts: the frame drawn again with every one of them hidden.
    for (eng::Label* l : labels) l->setVisible(false);
    eng::Director::get()->drawScene();
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    const bool read = v->renderer()->readPixels(w, h, px);
    // Setting all of them visible restores the earlier state, as shownLabels returned only visible
    // ones. This comes before the early return below, so a failed read doesn't leave the texts
    // hidden.
    for (eng::Label* l : labels) l->setVisible(true);
    if (!read || w <= 0 || h <= 0) return {"no pixels to measure the contrast on"};
    const eng::Size win = eng::Director::get()->getWinSize();
    // Pixels per design point on each axis; the frame read back needn't have the size of the
    // design window.
    const float sx = float(w) / win.width, sy = float(h) / win.height;
    std::vector<std::string> out;
    for (eng::Label* l : labels) {
        if (l->isBMFont()) continue;  // a picture font: its colours are the picture's
        const eng::Rect b = shownBox(l);
        const int x0 = std::max(0, int(std::lround(b.getMinX() * sx)));
        const int x1 = std::min(w, int(std::lround(b.getMaxX() * sx)));
        // Rows count from the top while points count from the bottom, so y is turned over. In a
        // window 960 high at scale 1, a box from 100 to 130 covers rows 830 up to 860. The clamps
        // keep the indices inside the frame.
        const int y0 = std::max(0, int(std::lround((win.height - b.getMaxY()) * sy)));
        const int y1 = std::min(h, int(std::lround((win.height - b.getMinY()) * sy)));
        std::vector<uint32_t> behind;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) behind.push_back(px[size_t(y) * w + x]);
        const eng::Color4B& tc = l->getTextColor();
        const eng::Color3B dc = l->getDisplayedColor();
        // The displayed colour is a tint multiplied onto the text colour: a channel of 200 under a
        // tint of 128 comes out at about 100. The two opacities are multiplied in the same way.
        const contrast::Rgb text{tc.r * dc.r / 255.0, tc.g * dc.g / 255.0, tc.b * dc.b / 255.0};
        const double alpha = tc.a / 255.0 * l->getDisplayedOpacity() / 255.0;
        const double ratio = contrast::textRatio(text, alpha, behind);
        const float points = drawnPoints(l);
        if (ratio < contrast::needed(points)) {
            char line[200];
            // The background colour printed here is one pixel from the middle of the list, as a
            // hint for the reader; the ratio was worked out from the whole list.
            std::snprintf(
                line, sizeof line, "contrast %.2f:1 (%.0f pt, text %d,%d,%d on %d,%d,%d)", ratio, points,
                int(text.r), int(text.g), int(text.b), int((behind[behind.size() / 2] >> 16) & 0xff),
                int((behind[behind.size() / 2] >> 8) & 0xff), int(behind[behind.size() / 2] & 0xff));
            out.push_back("\"" + l->getString() + "\" " + line);
        }
    }
    return out;
}

namespace {

// Overlap of two boxes in points, or 0 when they overlap by 2 points or less either way.
float overlapOf(const eng::Rect& a, const eng::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 2 && h > 2 ? w * h : 0;
}

// A node counts as its own ancestor, so comparing a node with itself also gives true.
bool isAncestor(eng::Node* a, eng::Node* n) {
    for (; n; n = n->getParent())
        if (n == a) return true;
    return false;
}

using scene_probe::boxText;
using scene_probe::opaqueBox;

// An empty box adds nothing and the other one is returned as it is. Without that, a box grown from
// a default one would be stretched to take in the default's position.
eng::Rect unite(const eng::Rect& a, const eng::Rect& b) {
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    return eng::Rect(x0, y0, std::max(a.getMaxX(), b.getMaxX()) - x0,
                     std::max(a.getMaxY(), b.getMaxY()) - y0);
}

// Boxes that don't meet give a size of zero and never a negative one, which overlapOf then counts
// as no overlap.
eng::Rect intersect(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return eng::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// What a picture covers on the screen: its opaque part cut to the scroll views around it.
eng::Rect coverOf(eng::Sprite* pic) {
    return intersect(opaqueBox(pic), shownBox(pic));
}

// The part of a button its pictures cover, cut to the scroll views around it: a transparent tap
// area around a picture is not drawn over anything.
eng::Rect drawnBox(eng::MenuItem* b) {
    // Unites the opaque parts of all shown pictures in the button. A button without any picture
    // falls back to its whole shown box, so that text-only buttons are still checked.
    eng::Rect box;
    bool any = false;
    scene_probe::collect(b, [&](eng::Node* n) {
        auto* pic = dynamic_cast<eng::Sprite*>(n);
        if (!pic || !shownInTree(pic)) return;
        box = unite(box, opaqueBox(pic));
        any = true;
    });
    const eng::Rect shown = shownBox(b);
    return any ? intersect(box, shown) : shown;
}

// A figure standing on the button's centre (a monster on its circle) is what the button shows.
bool standsOn(eng::Sprite* pic, eng::MenuItem* b) {
    // An anchor of (0.5, 0) is the middle of the lower edge, where a figure's feet are. They have
    // to be within 2 points of the button's position on both axes.
    if (pic->getAnchorPoint() != eng::Vec2(0.5f, 0) || !b->getParent()) return false;
    const eng::Vec2 at = b->getParent()->convertToWorldSpace(b->getPosition());
    const eng::Vec2 feet = pic->convertToWorldSpace(eng::Vec2(pic->getContentSize().width / 2, 0));
    return std::fabs(feet.x - at.x) < 2 && std::fabs(feet.y - at.y) < 2;
}

// How a button looks: its picture's displayed colour (the button's tint reaches it).
eng::Color3B lookOf(eng::MenuItem* b) {
    // Only a button made from sprites has a normal image to ask; any other kind answers with its
    // own displayed colour.
    auto* item = dynamic_cast<eng::MenuItemSprite*>(b);
    eng::Node* pic = item ? item->getNormalImage() : nullptr;
    return pic ? pic->getDisplayedColor() : b->getDisplayedColor();
}

}  // namespace

// Gathers buttons, pictures and labels in one walk, numbered in drawing order, then compares them
// pair by pair. Nothing is reported without a front layer.
std::vector<std::string> PlayFixture::overlaps() {
    eng::Node* where = front();
    if (!where) return {};
    // The battle's walk-ins, effects and rising numbers pass over everything while they move.
    const bool battle = className(where) == "GameScene";
    // The shown buttons and pictures of the front popup, in the order they are drawn.
    std::vector<std::pair<eng::MenuItem*, int>> buttons;
    std::vector<std::pair<eng::Sprite*, int>> pictures;
    std::vector<std::pair<eng::Label*, int>> labels;
    int drawn = 0;
    std::function<void(eng::Node*, bool)> walk = [&](eng::Node* n, bool inButton) {
        if (n != where && dynamic_cast<ExLayer*>(n)) return;
        if (!n->isVisible() || n->getOpacity() == 0) return;
        // In the battle a node with a running action is left out along with everything below it.
        // The front layer itself is exempt, as an action on it would otherwise empty the whole
        // check.
        if (battle && n != where && n->getNumberOfRunningActions() > 0) return;
        if (auto* l = dynamic_cast<eng::Label*>(n)) {
            labels.push_back({l, ++drawn});
            return;
        }
        auto* b = dynamic_cast<eng::MenuItem*>(n);
        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], inButton || b);
        ++drawn;
        // Pictures inside a button belong to its look and aren't listed as covering anything.
        // Labels are collected inside buttons as well, because a picture or another text can hide
        // a caption.
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && !inButton) pictures.push_back({s, drawn});
        for (; i < kids.size(); ++i) walk(kids[i], inButton || b);
        // The button gets a number after all its children, so its own parts never count as drawn
        // over it.
        if (b && shownInTree(b)) buttons.push_back({b, ++drawn});
    };
    walk(where, false);
    std::vector<std::string> out;
    // A picture drawn over a good part of a button hides it.
    for (const auto& [b, bo] : buttons) {
        // The limit is 15% of the button's drawn area. For a button of 100 by 60 that is 900
        // square points, so an overlap of 30 by 30 passes and one of 31 by 30 is reported.
        const eng::Rect bb = drawnBox(b);
        for (const auto& [pic, po] : pictures)
            if (po > bo && !isAncestor(pic, b) && !standsOn(pic, b) &&
                overlapOf(coverOf(pic), bb) > 0.15f * bb.size.width * bb.size.height)
                out.push_back("picture " + pic->getFileName() + " drawn over button " +
                              std::to_string(b->getTag()));
    }
    // A picture drawn over a text.
    for (const auto& [l, lo] : labels) {
        if (!shownInTree(l) || l->getString().find_first_not_of(" \n") == std::string::npos) continue;
        const eng::Rect lb = shownBox(l);
        for (const auto& [pic, po] : pictures)
            if (po > lo && !isAncestor(pic, l) && overlapOf(coverOf(pic), lb) > 0)
                out.push_back("picture " + pic->getFileName() + " drawn over \"" + l->getString() + "\"");
    }
    // Texts that touch one another, or a button they are not written on.
    const auto readable = [](eng::Label* l) {
        return shownInTree(l) && l->getString().find_first_not_of(" \n") != std::string::npos;
    };
    for (size_t i = 0; i < labels.size(); ++i) {
        eng::Label* a = labels[i].first;
        if (!readable(a)) continue;
        const eng::Rect ab = shownBox(a);
        // Starting at i + 1 reports each pair of texts once and never compares a text with itself.
        for (size_t j = i + 1; j < labels.size(); ++j)
            if (readable(labels[j].first) && overlapOf(ab, shownBox(labels[j].first)) > 0)
                out.push_back("\"" + a->getString() + "\" touches \"" + labels[j].first->getString() + "\"");
        for (const auto& [b, bo] : buttons)
            if (!isAncestor(b, a) && overlapOf(ab, drawnBox(b)) > 0)
                out.push_back("\"" + a->getString() + "\" touches button " + std::to_string(b->getTag()) +
                              boxText(ab) + boxText(drawnBox(b)));
    }
    // A button drawn over another one hides part of it.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (!isAncestor(buttons[i].first, buttons[j].first) &&
                overlapOf(drawnBox(buttons[i].first), drawnBox(buttons[j].first)) > 0)
                out.push_back("button " + std::to_string(buttons[j].first->getTag()) +
                              boxText(drawnBox(buttons[j].first)) + " drawn over button " +
                              std::to_string(buttons[i].first->getTag()) +
                              boxText(drawnBox(buttons[i].first)));
    // A text runs past the edge of the picture it is written on, when it starts inside it: the
    // nearest picture up the tree, else the last one drawn under it (a popup's panel). On a panel
    // (200 points and more) a text keeps 2% of its smaller side off the edge (the rim); on a small
    // picture it may reach 2 points past it.
    const eng::Size win = eng::Director::get()->getWinSize();
    for (const auto& [l, lo] : labels) {
        if (!shownInTree(l) || l->getString().find_first_not_of(" \n") == std::string::npos) continue;
        const eng::Rect shown = shownBox(l);
        // A text scrolled almost or fully out of view isn't judged, as the player can't see it.
        if (shown.size.width < 4 || shown.size.height < 4) continue;
        // Whole boxes: a row the scroll view cuts is cut with its picture.
        const eng::Rect lb = boxOf(l, l->getContentSize());
        const eng::Vec2 c(lb.getMidX(), lb.getMidY());
        eng::Sprite* panel = nullptr;
        // The search stops at the front layer and takes the nearest sprite above the label. Only
        // if there is none do the pictures drawn earlier come into play.
        for (eng::Node* p = l->getParent(); p && p != where && !panel; p = p->getParent())
            panel = dynamic_cast<eng::Sprite*>(p);
        if (!panel)
            for (const auto& [pic, po] : pictures) {
                // The pictures are in drawing order, so the last match that holds the text's
                // centre wins. A picture that fills the window in both directions is a background,
                // not a panel, and is passed over.
                const eng::Rect pb = boxOf(pic, pic->getContentSize());
                if (po < lo && pb.containsPoint(c) &&
                    (pb.size.width < win.width || pb.size.height < win.height))
                    panel = pic;
            }
        if (!panel || !shownInTree(panel)) continue;
        const eng::Rect pb = boxOf(panel, panel->getContentSize());
        const float side = std::min(pb.size.width, pb.size.height);
        // A panel of 400 by 300 has a smaller side of 300, so the text must stay 6 points inside.
        // On a picture 40 high the rim is -2, which lets the text stick out by 2 points.
        const float rim = side >= 200 ? 0.02f * side : -2.0f;
        if (pb.containsPoint(c) && !scene_probe::insideOf(lb, pb, rim))
            out.push_back("\"" + l->getString() + "\" runs past the edge of " + panel->getFileName() +
                          boxText(lb) + boxText(pb));
    }
    return out;
}

// Walks from the running scene instead of the front layer, since what covers a popup lies outside
// it. With no popup open there is nothing to compare and the list is empty.
std::vector<std::string> PlayFixture::drawnAbovePopup() {
    eng::Node* where = front();
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    if (!where || where == mainLayer() || !scene) return {};
    // The scene in drawing order: whatever draws once the popup's own nodes are done lies above it.
    std::vector<std::string> out;
    bool after = false;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (!n->isVisible() || n->getOpacity() == 0) return;
        // The popup's own branch isn't entered; passing it only sets the flag. Every picture or
        // text that is drawn later in the walk is then reported.
        if (n == where) {
            after = true;
            return;
        }
        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i]);
        if (after && (dynamic_cast<eng::Sprite*>(n) || dynamic_cast<eng::Label*>(n))) {
            auto* l = dynamic_cast<eng::Label*>(n);
            auto* pic = dynamic_cast<eng::Sprite*>(n);
            out.push_back((l ? "\"" + l->getString() + "\"" : "picture " + pic->getFileName()) + " of " +
                          className(n->getParent()) + " drawn above " + className(where));
        }
        for (; i < kids.size(); ++i) walk(kids[i]);
    };
    walk(scene);
    return out;
}

std::vector<std::string> PlayFixture::enabledLookingButtons() {
    eng::Node* where = front();
    std::vector<std::string> out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (n != where && dynamic_cast<ExLayer*>(n)) return;
        if (!n->isVisible()) return;
        // A disabled button is expected to be tinted, so one displayed in pure white looks as if
        // it could be tapped. Buttons without a tag are left out.
        if (auto* b = dynamic_cast<eng::MenuItem*>(n); b && !b->isEnabled() && shownInTree(b) &&
                                                       b->getTag() != eng::kNoTag &&
                                                       lookOf(b) == eng::Color3B::WHITE)
            out.push_back("button " + std::to_string(b->getTag()) + " is disabled and drawn as if enabled");
        for (eng::Node* c : n->getChildren()) walk(c);
    };
    if (where) walk(where);
    return out;
}

// The file name is built from area, visit number, visit name and suffix: the second shot of visit
// 3 could be home-03-shop-2.png. The screenshot comes before the checks because the contrast check
// draws the frame without its texts. Each finding is a non-fatal failure, so one shot reports all
// of them.
void PlayFixture::shoot(const std::string& suffix) {
    char name[160];
    std::snprintf(name, sizeof name, "%s-%02d-%s%s.png", area_.c_str(), visitNo_, visit_.c_str(),
                  suffix.c_str());
    const auto px = scene_probe::screenshot(name, "playthrough");
    EXPECT_GT(scene_probe::colourCount(px), 8u) << name << " is blank";
    for (const std::string& c : coveredTexts()) ADD_FAILURE() << name << ": " << c;
    for (const std::string& c : lowContrastTexts()) ADD_FAILURE() << name << ": " << c;
    for (const std::string& c : overlaps()) ADD_FAILURE() << name << ": " << c;
    for (const std::string& c : enabledLookingButtons()) ADD_FAILURE() << name << ": " << c;
    for (const std::string& c : drawnAbovePopup()) ADD_FAILURE() << name << ": " << c;
}

// Runs the visits one after another. A failed step ends its own visit only, while a hub that can't
// be opened ends the whole run, as the assertion leaves this function.
void PlayFixture::playAll(const std::string& area, const std::vector<Visit>& visits) {
    area_ = area;
    // This area's screenshots of an earlier run go first.
    const std::filesystem::path dir = std::filesystem::path(TERVOLK_BUILD_DIR) / "playthrough";
    std::error_code ec;
    // With the error code passed in, a directory that doesn't exist yet gives an empty loop
    // instead of an exception. The dash in the prefix keeps the area shop from deleting the files
    // of shopping.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(area + "-", 0) == 0) std::filesystem::remove(e.path(), ec);
    for (size_t v = 0; v < visits.size(); ++v) {
        const Visit& visit = visits[v];
        SCOPED_TRACE(std::string("visit ") + visit.name);
        visit_ = visit.name;
        visitNo_ = int(v) + 1;
        shots_ = 0;
        eng::MessageBox::clearRecorded();
        step(2);  // a scene change the last visit asked for lands first
        openHub();
        ASSERT_NE(runningHub(), nullptr) << "no hub to start from";
        // Only lines logged from here on are charged to this visit; what opening the hub wrote
        // lies before this index.
        const size_t logFrom = log_.size();
        for (size_t i = 0; i < visit.steps.size(); ++i) {
            std::string why;
            if (!visit.steps[i](*this, why)) {
                ADD_FAILURE() << visit.name << " step " << i + 1 << ": " << why
                              << " (front: " << className(front()) << ")";
                // The picture shows the screen the step got stuck on, and it has to be taken
                // before the next visit opens the hub again.
                shoot("-failed");
                break;
            }
        }
        for (const std::string& line : errorLines(log_, logFrom))
            ADD_FAILURE() << visit.name << " logged: " << line;
        // Messages are closed here so that one left open is blamed on this visit and doesn't get
        // in the way of the next.
        if (eng::MessageBox::isShowing()) {
            ADD_FAILURE() << visit.name << " left a message open: " << eng::MessageBox::recorded().back();
            while (eng::MessageBox::isShowing()) eng::MessageBox::dismiss();
        }
        EXPECT_NE(runningHub(), nullptr) << visit.name << " did not come back to the hub";
        EXPECT_EQ(front(), mainLayer()) << visit.name << " left " << className(front()) << " open";
    }
}

// --- steps ---

namespace {

// Refuses a disabled or hidden button, as a player couldn't use it either. After the tap one frame
// is run before the next step begins.
bool tapButton(eng::Node* where, int tag, std::string& why) {
    eng::MenuItem* b = scene_probe::findButton(where, tag);
    if (!b) {
        why = "no button " + std::to_string(tag) + " on " + className(where);
        return false;
    }
    if (!b->isEnabled() || !b->isVisible()) {
        why = "button " + std::to_string(tag) + " on " + className(where) + " is not enabled";
        return false;
    }
    eng::Director::get()->injectTapOnNode(b);
    eng::Director::get()->stepFrame();
    return true;
}

}  // namespace

// Searches from the hub itself, whereas tap() searches the layer in front. It fails at once when
// another scene is running and doesn't wait for the hub.
Step hub(int tag) {
    return [tag](PlayFixture&, std::string& why) {
        HomeScene* h = PlayFixture::runningHub();
        if (!h) {
            why = "not on the hub";
            return false;
        }
        return tapButton(h, tag, why);
    };
}

Step tap(int tag) {
    return [tag](PlayFixture&, std::string& why) { return tapButton(PlayFixture::front(), tag, why); };
}

// Picks the lowest tag from the given one upwards among the enabled, visible buttons. From 100,
// with 103 disabled and 105 and 110 enabled, it taps 105. This suits lists whose first usable row
// isn't known beforehand.
Step tapFirst(int first) {
    return [first](PlayFixture&, std::string& why) {
        eng::Node* where = PlayFixture::front();
        eng::MenuItem* best = nullptr;
        scene_probe::collect(where, [&](eng::Node* n) {
            auto* b = dynamic_cast<eng::MenuItem*>(n);
            if (b && b->getTag() >= first && b->isEnabled() && b->isVisible() &&
                (!best || b->getTag() < best->getTag()))
                best = b;
        });
        if (!best) {
            why = "no button from " + std::to_string(first) + " on " + className(where);
            return false;
        }
        return tapButton(where, best->getTag(), why);
    };
}

// The finder is called when the step runs, not when the visit is written down, so it can return
// nodes that don't exist until then. The text is kept as a pointer, here as in the other steps
// that take one, so it must outlive the step; a literal does.
Step tapOn(const char* what, std::function<eng::Node*()> finder) {
    return [what, finder](PlayFixture&, std::string& why) {
        eng::Node* n = finder();
        if (!n) {
            why = std::string("no ") + what;
            return false;
        }
        eng::Director::get()->injectTapOnNode(n);
        eng::Director::get()->stepFrame();
        return true;
    };
}

// Waits for the main layer's class and ignores popups, while opens() looks at the layer in front.
// The name has to match className exactly.
Step screen(const char* cls) {
    return [cls](PlayFixture&, std::string& why) {
        if (PlayFixture::waitFor([cls] { return className(PlayFixture::mainLayer()) == cls; })) return true;
        why = std::string("the screen is ") + className(PlayFixture::mainLayer()) + ", not " + cls;
        return false;
    };
}

Step opens(const char* cls) {
    return [cls](PlayFixture&, std::string& why) {
        if (PlayFixture::waitFor([cls] { return className(PlayFixture::front()) == cls; })) return true;
        why = std::string("no ") + cls + " in front";
        return false;
    };
}

Step closed() {
    return [](PlayFixture&, std::string& why) {
        if (PlayFixture::waitFor([] { return PlayFixture::front() == PlayFixture::mainLayer(); }))
            return true;
        why = "a popup stays open";
        return false;
    };
}

// Taps any kind of node, not just a button, and so makes no enabled check. The node must be a
// direct child of the front layer.
Step touch(int tag) {
    return [tag](PlayFixture&, std::string& why) {
        eng::Node* where = PlayFixture::front();
        eng::Node* n = where ? where->getChildByTag(tag) : nullptr;
        if (!n) {
            why = "no node " + std::to_string(tag) + " on " + className(where);
            return false;
        }
        eng::Director::get()->injectTapOnNode(n);
        eng::Director::get()->stepFrame();
        return true;
    };
}

// The message has to be showing and be the last one recorded, with exactly this text. It is
// dismissed afterwards, so a visit that expects a message doesn't leave it open for playAll to
// report.
Step message(const char* text) {
    return [text](PlayFixture&, std::string& why) {
        const auto shown = [text] {
            const auto& r = eng::MessageBox::recorded();
            return eng::MessageBox::isShowing() && !r.empty() && r.back() == text;
        };
        if (!PlayFixture::waitFor(shown)) {
            const auto& r = eng::MessageBox::recorded();
            why = std::string("no message \"") + text + "\" (last: \"" + (r.empty() ? "" : r.back()) + "\")";
            return false;
        }
        eng::MessageBox::dismiss();
        eng::Director::get()->stepFrame();
        return true;
    };
}

// There is one slot, so a second note replaces the first. rises() and falls() leave it unchanged,
// and several of them can be measured against the same start.
Step note(std::function<int64_t()> value) {
    return [value](PlayFixture& f, std::string&) {
        f.noted_ = value();
        return true;
    };
}

// The value is read anew on each frame until it is strictly above the noted one: after noting
// 5000, 5000 isn't enough and 5001 is.
Step rises(const char* what, std::function<int64_t()> value) {
    return [what, value](PlayFixture& f, std::string& why) {
        if (PlayFixture::waitFor([&] { return value() > f.noted_; })) return true;
        why = std::string(what) + " stays at " + std::to_string(value()) + " (was " +
              std::to_string(f.noted_) + ")";
        return false;
    };
}

Step falls(const char* what, std::function<int64_t()> value) {
    return [what, value](PlayFixture& f, std::string& why) {
        if (PlayFixture::waitFor([&] { return value() < f.noted_; })) return true;
        why = std::string(what) + " stays at " + std::to_string(value()) + " (was " +
              std::to_string(f.noted_) + ")";
        return false;
    };
}

// Compares only the start of the link, so parameters at its end don't matter. The whole list
// gathered since SetUp is searched, not just the latest entry.
Step opensLink(const char* start) {
    return [start](PlayFixture&, std::string& why) {
        const auto opened = [start] {
            for (const std::string& l : PlayFixture::links())
                if (l.rfind(start, 0) == 0) return true;
            return false;
        };
        if (PlayFixture::waitFor(opened, 60)) return true;
        why = std::string("no link ") + start + "... opened";
        return false;
    };
}

Step newHub() {
    return [](PlayFixture& f, std::string& why) {
        if (f.reopenHub()) return true;
        why = "the hub could not be built";
        return false;
    };
}

Step until(const char* what, std::function<bool()> cond, int frames) {
    return [what, cond, frames](PlayFixture&, std::string& why) {
        if (PlayFixture::waitFor(cond, frames)) return true;
        why = std::string("never: ") + what;
        return false;
    };
}

// Runs the function directly, then one frame, so that the next step sees the scene after an
// update.
Step act(std::function<void()> fn) {
    return [fn](PlayFixture&, std::string&) {
        fn();
        eng::Director::get()->stepFrame();
        return true;
    };
}

// The condition is never true, so waitFor runs all n frames, and each one still waits for backend
// and HTTP work.
Step frames(int n) {
    return [n](PlayFixture&, std::string&) {
        PlayFixture::waitFor([] { return false; }, n);
        return true;
    };
}

// The first shot of a visit has no number in its name, the second ends in -2. playAll sets the
// count back to 0 for each visit.
Step shot() {
    return [](PlayFixture& f, std::string&) {
        ++f.shots_;
        f.shoot(f.shots_ == 1 ? "" : "-" + std::to_string(f.shots_));
        return true;
    };
}

}  // namespace play
