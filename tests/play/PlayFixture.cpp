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
#include "support/SceneProbe.h"

namespace play {

namespace SK = StoreKeys;

std::vector<Visit> only(const std::vector<Visit>& visits, std::initializer_list<const char*> names) {
    std::vector<Visit> out;
    for (const Visit& v : visits)
        for (const char* n : names)
            if (std::string(v.name) == n) out.push_back(v);
    EXPECT_EQ(out.size(), names.size()) << "a visit named is not in the list";
    return out;
}

std::string className(const eng::Node* n) {
    if (!n) return "";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : typeid(*n).name();
}

void PlayFixture::SetUp() {
    HomeFixture::SetUp();
    if (HasFatalFailure()) return;
    // The desktop host with a backend of this test's own instead of the scripted one.
    host_.reset();
    backend_ = dir_ + "/backend.db";
    host::registerDesktopHost(backend_);
    links().clear();
    host::setUrlOpener([](const std::string& url) {
        links().push_back(url);
        return true;
    });

    // A player well into the game: every tutorial read, two reincarnations, floor 60 cleared,
    // the circles open, something of every currency.
    GameManager* g = gm();
    eng::Store* s = store();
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

void PlayFixture::TearDown() {
    host::waitForBackend();
    eng::Director::get()->reset();
    host::unregisterDesktopHost();
    host::setUrlOpener({});
    HomeFixture::TearDown();
}

std::vector<std::string>& PlayFixture::links() {
    static std::vector<std::string> opened;
    return opened;
}

eng::Node* PlayFixture::mainLayer() {
    return ExLayer::getMainLayer();
}

eng::Node* PlayFixture::front() {
    eng::Node* n = mainLayer();
    if (!n) return nullptr;
    // A popup is a layer of the game's own added on its opener; the one drawn on top is in front.
    for (;;) {
        eng::Node* next = nullptr;
        for (eng::Node* c : n->getChildren())
            if (dynamic_cast<ExLayer*>(c) && c->isVisible() &&
                (!next || c->getLocalZOrder() >= next->getLocalZOrder()))
                next = c;
        if (!next) return n;
        n = next;
    }
}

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
            const float x0 = std::max(r.getMinX(), v.getMinX()), x1 = std::min(r.getMaxX(), v.getMaxX());
            const float y0 = std::max(r.getMinY(), v.getMinY()), y1 = std::min(r.getMaxY(), v.getMaxY());
            r = eng::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
    return r;
}

bool shownInTree(eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible() || n->getOpacity() == 0) return false;
    return true;
}

}  // namespace

std::vector<std::string> PlayFixture::coveredTexts() {
    // The texts of the front popup and the buttons of the same popup (not of a popup inside it),
    // numbered in the order they are drawn.
    eng::Node* where = front();
    // The battle's actors and their level labels walk under its buttons by design.
    if (className(where) == "GameScene") return {};
    std::vector<std::pair<eng::Label*, int>> labels;
    std::vector<std::pair<eng::MenuItem*, int>> buttons;
    int drawn = 0;
    std::function<void(eng::Node*, eng::MenuItem*)> walk = [&](eng::Node* n, eng::MenuItem* button) {
        if (n != where && dynamic_cast<ExLayer*>(n)) return;
        if (auto* b = dynamic_cast<eng::MenuItem*>(n)) button = b;
        const auto& kids = n->getChildren();
        size_t i = 0;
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

void PlayFixture::shoot(const std::string& suffix) {
    char name[160];
    std::snprintf(name, sizeof name, "%s-%02d-%s%s.png", area_.c_str(), visitNo_, visit_.c_str(),
                  suffix.c_str());
    const auto px = scene_probe::screenshot(name, "playthrough");
    EXPECT_GT(scene_probe::colourCount(px), 8u) << name << " is blank";
    for (const std::string& c : coveredTexts()) ADD_FAILURE() << name << ": " << c;
}

void PlayFixture::playAll(const std::string& area, const std::vector<Visit>& visits) {
    area_ = area;
    // This area's screenshots of an earlier run go first.
    const std::filesystem::path dir = std::filesystem::path(TERVOLK_BUILD_DIR) / "playthrough";
    std::error_code ec;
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
        const size_t logFrom = log_.size();
        for (size_t i = 0; i < visit.steps.size(); ++i) {
            std::string why;
            if (!visit.steps[i](*this, why)) {
                ADD_FAILURE() << visit.name << " step " << i + 1 << ": " << why
                              << " (front: " << className(front()) << ")";
                shoot("-failed");
                break;
            }
        }
        for (const std::string& line : errorLines(log_, logFrom))
            ADD_FAILURE() << visit.name << " logged: " << line;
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

Step note(std::function<int64_t()> value) {
    return [value](PlayFixture& f, std::string&) {
        f.noted_ = value();
        return true;
    };
}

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

Step act(std::function<void()> fn) {
    return [fn](PlayFixture&, std::string&) {
        fn();
        eng::Director::get()->stepFrame();
        return true;
    };
}

Step frames(int n) {
    return [n](PlayFixture&, std::string&) {
        PlayFixture::waitFor([] { return false; }, n);
        return true;
    };
}

Step shot() {
    return [](PlayFixture& f, std::string&) {
        ++f.shots_;
        f.shoot(f.shots_ == 1 ? "" : "-" + std::to_string(f.shots_));
        return true;
    };
}

}  // namespace play
