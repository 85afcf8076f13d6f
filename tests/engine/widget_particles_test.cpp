// Particle systems: a plist of our keys loads and emits, broken files give null with a log line,
// a finished system removes itself, and only the display random source is used.
#include <gtest/gtest.h>

#include "widget_support.h"

using eng::ParticleSystem;
using eng_test::LogCapture;
using eng_test::TempDir;

namespace {

// The body must consist of complete key and value pairs, as it goes straight into the root dict. A
// file with another kind of root has to be written out by hand, as arrayroot.plist is below.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n" +
           body + "</dict></plist>\n";
}

// A star burst: 0.5 s of emission, particles live 0.25 s.
const char* const kStar =
    "<key>maxParticles</key><integer>50</integer>\n"
    "<key>emissionRate</key><real>120</real>\n"
    "<key>duration</key><real>0.5</real>\n"
    "<key>life</key><real>0.25</real>\n"
    "<key>lifeVariance</key><real>0</real>\n"
    "<key>speed</key><real>80</real>\n"
    "<key>speedVariance</key><integer>20</integer>\n"
    "<key>angle</key><real>90</real>\n"
    "<key>angleVariance</key><real>180</real>\n"
    "<key>gravityX</key><real>0</real>\n"
    "<key>gravityY</key><real>-50</real>\n"
    "<key>startSize</key><real>12</real>\n"
    "<key>endSize</key><real>2</real>\n"
    "<key>startColor</key><array><real>1</real><real>0.9</real><real>0.3</real><real>1</real></array>\n"
    "<key>endColor</key><array><real>1</real><real>1</real><real>1</real><integer>0</integer></array>\n"
    "<key>positionVarianceX</key><real>10</real>\n"
    "<key>positionVarianceY</key><real>10</real>\n"
    "<key>additive</key><true/>\n";

struct ParticleTest : ::testing::Test {
    TempDir dir;
    eng::Scene* scene = nullptr;
    void SetUp() override {
        scene = eng_test::freshScene();
        // Only the temporary directory is searched, so a bare file name finds just what the test
        // wrote there. As a member, dir outlives TearDown.
        eng::Files::get()->setSearchPaths({dir.path});
        eng_test::writeFile(dir / "par_star.plist", plist(kStar));
    }
    void TearDown() override { eng::Director::get()->reset(); }
};

}  // namespace

TEST_F(ParticleTest, APlistOfOurKeysLoadsAndEmits) {
    ParticleSystem* ps = ParticleSystem::create("par_star.plist");
    ASSERT_NE(ps, nullptr);
    ps->setPosition(320, 300);
    scene->addChild(ps, 3);
    EXPECT_TRUE(ps->isActive());
    eng::Director::get()->stepFrames(12);  // 0.2 s at 120 a second: about 24, at most 50
    // Twelve frames last 0.2 s, less than the 0.25 s life, so no particle has died yet and the
    // count is simply what was emitted. The bound of 20 leaves room for a slow first frame.
    EXPECT_GE(ps->getParticleCount(), 20u);
    EXPECT_LE(ps->getParticleCount(), 50u);

    eng_test::CaptureRenderer r;
    // Called directly with a capturing renderer, so the geometry can be counted without a view.
    ps->draw(r, eng::DrawState());
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].blend, eng::BlendMode::Additive);
    // Two triangles, so six vertices, for each live particle, all in a single batch.
    EXPECT_EQ(r.batches[0].v.size(), ps->getParticleCount() * 6);
    EXPECT_NE(r.batches[0].tex, nullptr);  // the built-in dot
}

TEST_F(ParticleTest, BrokenFilesGiveNullAndALogLine) {
    // The first three can't be read as a property list at all: no file, plain text, and a cut at
    // 200 bytes, which falls inside the first entry. The others are well-formed but hold a wrong
    // type, a value out of range, an array of the wrong length, an unknown key or a wrong root.
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
    } cases[] = {
        {"missing.plist", ""},
        {"garbage.plist", "this is not a property list"},
        {"truncated.plist", plist(kStar).substr(0, 200)},
        {"wrongtype.plist", plist("<key>maxParticles</key><string>many</string>")},
        {"zerolife.plist", plist("<key>life</key><real>0</real>")},
        {"toomany.plist", plist("<key>maxParticles</key><integer>1000000</integer>")},
        {"shortcolor.plist",
         plist("<key>startColor</key><array><real>1</real><real>1</real><real>1</real></array>")},
        {"brightcolor.plist",
         plist("<key>endColor</key><array><real>2</real><real>1</real><real>1</real><real>1</real></array>")},
        {"foreign.plist", plist("<key>frames</key><dict/>")},
        {"arrayroot.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
    };
    for (const auto& c : cases) {
        // Each case has its own file name, so none can pick up the file of another.
        if (!c.text.empty()) eng_test::writeFile(dir / c.name, c.text);
        // A new capture for each case means that the name found in the log comes from this create
        // call.
        LogCapture log;
        EXPECT_EQ(ParticleSystem::create(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.name)) << c.name;
    }
}

TEST_F(ParticleTest, AFinishedSystemRemovesItself) {
    // The reference keeps the system alive after it leaves the scene, so its parent and its count
    // can still be read.
    eng::RefPtr<ParticleSystem> ps(ParticleSystem::create("par_star.plist"));
    ASSERT_TRUE(ps);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps.get());
    eng::RefPtr<ParticleSystem> keep(ParticleSystem::create("par_star.plist"));  // stays: no auto-remove
    scene->addChild(keep.get());

    auto* d = eng::Director::get();
    d->stepFrames(24);  // 0.4 s: still emitting
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParent(), scene);
    // Counting goes on from the 24 frames already stepped. The cap of 120 turns a system that
    // never leaves into a failed check instead of an endless loop.
    int frames = 24;
    while (ps->getParent() && frames < 120) {
        d->stepFrame();
        ++frames;
    }
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // 0.5 s of emission plus the last particle's 0.25 s of life, and a frame or two.
    EXPECT_GE(frames, 44);
    // 0.75 s is 45 frames at 60 a second, so the window runs from one frame early to three late.
    EXPECT_LE(frames, 48);

    // The same plist has run out here too, yet this one is still in the scene: removal depends on
    // the flag, not on finishing alone.
    EXPECT_EQ(keep->getParent(), scene);
    EXPECT_FALSE(keep->isActive());
    EXPECT_EQ(keep->getParticleCount(), 0u);
    // A finished system can be started again. Six frames are 0.1 s, enough for about 12 particles.
    keep->resetSystem();
    d->stepFrames(6);
    EXPECT_TRUE(keep->isActive());
    EXPECT_GT(keep->getParticleCount(), 0u);
}

TEST_F(ParticleTest, OnlyTheDisplaySourceIsUsed) {
    eng::Random::setDeterministic(77);
    // Three values drawn with no particles around, as the reference. A braced list is evaluated
    // from left to right, so their order is fixed.
    std::vector<uint32_t> plain{eng::Random::seed(), eng::Random::seed(), eng::Random::seed()};

    eng::Random::setDeterministic(77);
    // Same seed and same three draws, but a system is created and run between the first and the
    // second. If it took even one value from this source, the later two would differ from the
    // reference.
    std::vector<uint32_t> mixed{eng::Random::seed()};
    ParticleSystem* ps = ParticleSystem::create("par_star.plist");
    scene->addChild(ps);
    eng::Director::get()->stepFrames(20);
    // Without live particles the comparison would prove nothing, as no random value might have
    // been needed.
    ASSERT_GT(ps->getParticleCount(), 0u);
    mixed.push_back(eng::Random::seed());
    mixed.push_back(eng::Random::seed());
    EXPECT_EQ(mixed, plain);
    // The deterministic mode is static, so it is switched off again for the tests that follow.
    eng::Random::useDevice();
}

TEST_F(ParticleTest, DefaultsFillEveryMissingKey) {
    // Only a texture and a life are given; the maximum, the rate, the duration and the blend mode
    // come from the defaults.
    eng_test::writeFile(dir / "tiny.plist", plist("<key>texture</key><string>nothere.png</string>\n"
                                                  "<key>life</key><real>0.5</real>"));
    ParticleSystem* ps = ParticleSystem::create("tiny.plist");
    ASSERT_NE(ps, nullptr);  // a missing texture falls back to the built-in dot
    scene->addChild(ps);
    // One second is twice the life of 0.5 s, so the first particles have died and been replaced by
    // now.
    eng::Director::get()->stepFrames(60);
    // 100 particles at 100 / 0.5 s a second: full after half a second, and it goes on for ever.
    EXPECT_GE(ps->getParticleCount(), 95u);
    // The lower bound of 95 allows for particles that have just died and are not yet replaced; the
    // maximum itself is strict.
    EXPECT_LE(ps->getParticleCount(), 100u);
    EXPECT_TRUE(ps->isActive());
    eng_test::CaptureRenderer r;
    ps->draw(r, eng::DrawState());
    ASSERT_EQ(r.batches.size(), 1u);
    // Without the additive key the blend mode is the normal one.
    EXPECT_EQ(r.batches[0].blend, eng::BlendMode::Normal);
}
