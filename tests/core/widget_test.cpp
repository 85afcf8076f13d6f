// Sound helpers (against the recording audio backend) and the widget helpers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace {

// Gives each test a temporary directory for files and store, an empty audio record and a
// GameManager with sound switched on. Audio, store and GameManager are shared by the whole
// process, so SetUp puts back what an earlier test may have changed.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<test_support::TempDir>("tervolk-widget");
        ASSERT_FALSE(tmp_->path.empty());
        dir_ = tmp_->dir();
        eng::Files::get()->setWritablePath(dir_ + "/");
        ASSERT_TRUE(eng::Store::get()->open(dir_ + "/store.db"));
        eng::Audio::setBackend(eng::Audio::Backend::Recording);
        eng::Audio::stopAll();
        eng::Audio::clearRecorded();
        gm_ = GameManager::sharedGameManager();
        gm_->bgmFlg = 1;
        gm_->seFlg = 1;
        // -1 means no music. An id left by an earlier test would stand for music this test never
        // started.
        gm_->bgmId = -1;
    }
    void TearDown() override {
        eng::Store::get()->close();
        std::filesystem::remove_all(dir_);
    }
    // Flattens the audio record into strings that compare in one go: a play keeps its file name,
    // as in "play home.mp3", other operations keep just their own name, and preloads are left out.
    static std::vector<std::string> ops() {
        std::vector<std::string> out;
        for (const auto& e : eng::Audio::recorded()) {
            if (e.op != "preload") out.push_back(e.op == "play" ? "play " + e.file : e.op);
        }
        return out;
    }
    // The fallback tells a key that was never written from one holding an empty name.
    static std::string lastBgm() { return eng::Store::get()->getString("key_last_play_bgm", "<none>"); }

    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_;
    GameManager* gm_ = nullptr;
};

TEST_F(WidgetTest, MusicSwitchedOffPlaysAndRecordsNothing) {
    gm_->bgmFlg = 0;
    CommonUtils::cmPlayBkMusic("home", true);
    EXPECT_TRUE(ops().empty());
    EXPECT_EQ(gm_->bgmId, -1);
    EXPECT_EQ(lastBgm(), "<none>");
}

TEST_F(WidgetTest, MusicStartsLoopedAndRecordsItsName) {
    CommonUtils::cmPlayBkMusic("home", true);
    ASSERT_EQ(eng::Audio::recorded().size(), 1u);
    const auto& e = eng::Audio::recorded()[0];
    EXPECT_EQ(e.op, "play");
    EXPECT_EQ(e.file, "home.mp3");
    EXPECT_TRUE(e.loop);
    EXPECT_FLOAT_EQ(e.volume, 1.0f);
    EXPECT_NE(gm_->bgmId, -1);
    EXPECT_EQ(e.id, gm_->bgmId);
    EXPECT_EQ(lastBgm(), "home");
    // Written through to the file (flushed), not just held in memory.
    const std::string path = eng::Store::get()->path();
    // Closing drops unflushed writes, so the name survives the reopen only if cmPlayBkMusic
    // flushed it.
    eng::Store::get()->close();
    ASSERT_TRUE(eng::Store::get()->open(path));
    EXPECT_EQ(lastBgm(), "home");
}

// While something plays, a request for the same or another name is ignored, and the id and stored
// name stay with "home". To change the music, cmStomBkMusic has to come first.
TEST_F(WidgetTest, APlayingMusicIsNotRestartedOrSwitched) {
    CommonUtils::cmPlayBkMusic("home", true);
    const int id = gm_->bgmId;
    CommonUtils::cmPlayBkMusic("home", true);
    CommonUtils::cmPlayBkMusic("battle", true);
    EXPECT_EQ(ops(), (std::vector<std::string>{"play home.mp3"}));
    EXPECT_EQ(gm_->bgmId, id);
    EXPECT_EQ(lastBgm(), "home");
}

TEST_F(WidgetTest, MusicThatEndedIsStartedAgain) {
    CommonUtils::cmPlayBkMusic("fanfare", false);
    eng::Audio::stop(gm_->bgmId);  // ended by itself: the id is kept but no longer plays
    CommonUtils::cmPlayBkMusic("home", true);
    // The one stop is the test's own. cmPlayBkMusic has to ask whether the kept id still plays;
    // going by the id being set would block "home".
    EXPECT_EQ(ops(), (std::vector<std::string>{"play fanfare.mp3", "stop", "play home.mp3"}));
    EXPECT_EQ(lastBgm(), "home");
}

TEST_F(WidgetTest, StoppingForgetsTheId) {
    CommonUtils::cmPlayBkMusic("home", true);
    const int id = gm_->bgmId;
    CommonUtils::cmStomBkMusic();
    EXPECT_EQ(gm_->bgmId, -1);
    ASSERT_EQ(eng::Audio::recorded().size(), 2u);
    EXPECT_EQ(eng::Audio::recorded()[1].op, "stop");
    EXPECT_EQ(eng::Audio::recorded()[1].id, id);
    EXPECT_EQ(eng::Audio::getState(id), eng::Audio::State::Stopped);
    // A second stop does nothing; the next start plays again.
    CommonUtils::cmStomBkMusic();
    EXPECT_EQ(eng::Audio::recorded().size(), 2u);
    CommonUtils::cmPlayBkMusic("battle", true);
    EXPECT_NE(gm_->bgmId, -1);
    EXPECT_EQ(lastBgm(), "battle");
}

TEST_F(WidgetTest, BackgroundAndForegroundReplayTheLastMusic) {
    CommonUtils::cmPlayBkMusic("dungeon", true);
    // Background: stop and forget the id, pause all. Foreground: resume, replay the last name.
    CommonUtils::cmStomBkMusic();
    eng::Audio::pauseAll();
    eng::Audio::resumeAll();
    // Stopping leaves the stored name alone, so lastBgm() still gives "dungeon" although the id is
    // gone.
    CommonUtils::cmPlayBkMusic(lastBgm(), true);
    EXPECT_EQ(ops(), (std::vector<std::string>{"play dungeon.mp3", "stop", "pauseAll", "resumeAll",
                                               "play dungeon.mp3"}));
    EXPECT_TRUE(eng::Audio::isPlaying(gm_->bgmId));
}

TEST_F(WidgetTest, EffectsPlayOnceOrReturnMinusOneWhenOff) {
    const int id = CommonUtils::cmPlayEffect("commonSe");
    EXPECT_NE(id, -1);
    ASSERT_EQ(eng::Audio::recorded().size(), 1u);
    EXPECT_EQ(eng::Audio::recorded()[0].file, "commonSe.mp3");
    EXPECT_FALSE(eng::Audio::recorded()[0].loop);
    EXPECT_EQ(gm_->bgmId, -1);  // an effect is no music

    // Effects have a switch of their own; when it is off, nothing reaches the backend and the
    // caller gets -1 for an id.
    gm_->seFlg = 0;
    EXPECT_EQ(CommonUtils::cmPlayEffect("commonSe"), -1);
    EXPECT_EQ(eng::Audio::recorded().size(), 1u);
}

// Makes an opaque white w by h sprite from pixels in memory, so the button test knows the exact
// size and needs no picture file. Sizes are cut to whole numbers.
eng::Sprite* solid(float w, float h) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0xffffffffu);
    return eng::Sprite::createWithTexture(eng::Texture::createFromPixels(int(w), int(h), px, "solid"));
}

TEST_F(WidgetTest, PushButtonsShareThePressedLook) {
    eng::Sprite* normal = solid(200, 80);
    eng::Sprite* pressed = solid(200, 80);
    int pressedCount = 0;
    eng::MenuItemSprite* btn =
        CommonUtils::createPushBtn(normal, pressed, [&](eng::Ref*) { ++pressedCount; });
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getSelectedImage(), pressed);
    EXPECT_FLOAT_EQ(pressed->getScaleX(), 0.95f);
    EXPECT_FLOAT_EQ(pressed->getScaleY(), 0.95f);
    EXPECT_EQ(pressed->getColor(), eng::Color3B(180, 180, 180));
    // A width of 200 at 0.95 is 190; half of the missing 10 puts x at 5.
    EXPECT_FLOAT_EQ(pressed->getPositionX(), (200 - 190) / 2.0f);  // stays centred
    EXPECT_EQ(normal->getColor(), eng::Color3B::WHITE);
    btn->activate();
    EXPECT_EQ(pressedCount, 1);

    eng::Sprite* tinted = solid(200, 80);
    // This variant only darkens the pressed sprite; scale and position stay as they were. It can
    // be created without a callback.
    CommonUtils::createPushBtnChangeColor(solid(200, 80), tinted, nullptr);
    EXPECT_EQ(tinted->getColor(), eng::Color3B(180, 180, 180));
    EXPECT_FLOAT_EQ(tinted->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(tinted->getPositionX(), 0.0f);

    eng::MenuItemSprite* under = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_FLOAT_EQ(under->getSelectedImage()->getPositionY() - under->getNormalImage()->getPositionY(),
                    20.0f);
}

// Counts the frame's direct children that show the given file and checks the place of each on the
// way. A failed check does not end the count, so a misplaced star is still counted; children that
// are no sprites give a null cast and are passed over.
int countStars(eng::Node* frame, const std::string& file) {
    int n = 0;
    for (eng::Node* c : frame->getChildren()) {
        auto* s = dynamic_cast<eng::Sprite*>(c);
        if (s && s->getFileName() == file) {
            ++n;
            EXPECT_EQ(c->getLocalZOrder(), 20);
            EXPECT_FLOAT_EQ(c->getPositionY(), 5.0f);
        }
    }
    return n;
}

TEST_F(WidgetTest, FramedIconWithStars) {
    struct Case {
        int rank;
        int plain, gold;
    };
    // One plain star per full hundred up to 599, so 350 gives 3 and 99 none. From 600 gold stars
    // replace them, one per full hundred above 500, so 600 gives 1 and 1000 gives 5.
    const Case cases[] = {{350, 3, 0}, {600, 0, 1}, {99, 0, 0}, {599, 5, 0}, {1000, 0, 5}, {100, 1, 0}};
    for (const auto& c : cases) {
        eng::Sprite* frame = CommonUtils::getCmSFrameAddStar("weapon_3.png", c.rank);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getFileName(), "cmSFrame.png");
        EXPECT_EQ(countStars(frame, "starIcon_0.png"), c.plain) << c.rank;
        EXPECT_EQ(countStars(frame, "starIcon_1.png"), c.gold) << c.rank;
        bool picture = false, label = false;
        for (eng::Node* n : frame->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            // Picture at 10, number at 15 and stars at 20: that order keeps the number and the
            // stars drawn over the picture.
            if (s && s->getFileName() == "weapon_3.png" && n->getLocalZOrder() == 10) picture = true;
            auto* l = dynamic_cast<eng::Label*>(n);
            if (l && l->getString() == std::to_string(c.rank)) {
                label = true;
                EXPECT_EQ(n->getLocalZOrder(), 15);
                EXPECT_EQ(n->getPosition(), eng::Vec2(65, 63));
                // Anchored at its right middle, the number keeps its right edge at x 65 and grows
                // to the left with more digits.
                EXPECT_EQ(n->getAnchorPoint(), eng::Vec2(1, 0.5f));
            }
        }
        EXPECT_TRUE(picture) << c.rank;
        EXPECT_TRUE(label) << c.rank;
    }
}

TEST_F(WidgetTest, MaterialLabelShrinksToOneHundredPoints) {
    auto* wide = eng::Node::create();
    wide->setContentSize(eng::Size(250, 30));
    CommonUtils::ajastMaterialLabel(wide);
    // 100 / 250 is 0.4. The node below is exactly 100 wide, already narrow enough, and keeps its
    // scale.
    EXPECT_FLOAT_EQ(wide->getScale(), 0.4f);
    auto* narrow = eng::Node::create();
    narrow->setContentSize(eng::Size(100, 30));
    CommonUtils::ajastMaterialLabel(narrow);
    EXPECT_FLOAT_EQ(narrow->getScale(), 1.0f);
}

TEST_F(WidgetTest, EquipmentPictureNames) {
    EXPECT_EQ(CommonUtils::getBuguName(0, 12), "weapon_12.png");
    EXPECT_EQ(CommonUtils::getBuguName(1, 3), "armor_3.png");
    EXPECT_EQ(CommonUtils::getBuguName(2, 0), "armor_0.png");
}

}  // namespace
