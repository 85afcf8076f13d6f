// Audio: ids and states of the recording backend, missing files, and the SDL2_mixer backend on
// SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/Director.h"
#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Audio;
using State = eng::Audio::State;
using eng_test::LogCapture;
using eng_test::TempDir;

namespace {

// A short 16-bit mono WAV (a quiet tone).
std::string wav(double seconds) {
    // The sample count is cut to a whole number, so 0.05 s gives int(1102.5) = 1102 samples.
    const int rate = 22050;
    int n = int(seconds * rate);
    std::string d;
    // Both helpers append the value's bytes as they lie in memory. RIFF fields are little-endian,
    // so the header comes out right only on a little-endian host.
    auto u32 = [&](uint32_t v) { d.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { d.append(reinterpret_cast<const char*>(&v), 2); };
    d += "RIFF";
    // The RIFF size counts everything after this field: 36 header bytes plus two per sample, so
    // 1102 samples give 2240.
    u32(36 + n * 2);
    d += "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, and the second 1 is the channel count. The byte rate and block size
    // below follow from one channel of two bytes a sample.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(n * 2);
    // The peak of 800 is far below the 16-bit limit of 32767. Going through int16_t first keeps
    // the sign bits of the negative half-waves.
    for (int i = 0; i < n; ++i) u16(uint16_t(int16_t(800 * std::sin(i * 0.05))));
    return d;
}

// Counts matching lines, not matches: a line that holds the text twice adds one.
int countLinesWith(const LogCapture& log, const std::string& part) {
    int n = 0;
    for (const auto& l : log.lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

// Gives each test two short sounds in a fresh directory, the recording backend and an empty
// record. Audio is reached through static calls, so its state outlives the fixture and has to be
// set up and put back here.
struct RecordingAudio : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        eng::Files::get()->setSearchPaths({dir.path});
        eng_test::writeFile(dir / "se.wav", wav(0.1));
        eng_test::writeFile(dir / "bgm.wav", wav(0.1));
        Audio::setBackend(Audio::Backend::Recording);
        // Calls recorded by an earlier test, its closing stopAll included, would otherwise shift
        // the indexes that the tests read.
        Audio::clearRecorded();
    }
    void TearDown() override {
        Audio::stopAll();
        Audio::setBackend(Audio::Backend::Silent);
    }
};

}  // namespace

TEST_F(RecordingAudio, IdsGrowFromOneAndStatesFollowTheCalls) {
    int music = Audio::play("bgm.wav", true, 1.0f);
    int effect = Audio::play("se.wav");
    // Ids start at 1 because 0 and -1 must read as errors below.
    ASSERT_GE(music, 1);
    EXPECT_EQ(effect, music + 1);
    EXPECT_EQ(Audio::getState(music), State::Playing);
    EXPECT_EQ(Audio::getState(effect), State::Playing);  // a one-shot stays playing until stopped
    EXPECT_EQ(Audio::getState(0), State::Error);
    EXPECT_EQ(Audio::getState(-1), State::Error);
    EXPECT_EQ(Audio::getState(effect + 1), State::Error);  // not handed out yet

    Audio::pauseAll();
    EXPECT_EQ(Audio::getState(music), State::Paused);
    EXPECT_EQ(Audio::getState(effect), State::Paused);
    // Paused is not playing: isPlaying is true only for State::Playing, while getState tells a
    // paused sound from a stopped one.
    EXPECT_FALSE(Audio::isPlaying(music));
    Audio::resumeAll();
    EXPECT_TRUE(Audio::isPlaying(music));
    EXPECT_TRUE(Audio::isPlaying(effect));

    Audio::stop(effect);
    EXPECT_EQ(Audio::getState(effect), State::Stopped);
    EXPECT_TRUE(Audio::isPlaying(music));
    // A second pause and resume, now with one sound stopped, shows that neither call brings the
    // stopped one back.
    Audio::pauseAll();
    Audio::resumeAll();
    EXPECT_EQ(Audio::getState(effect), State::Stopped);  // a stopped sound is not resumed

    int next = Audio::play("se.wav");
    EXPECT_EQ(next, effect + 1);  // ids are never reused
    Audio::stopAll();
    EXPECT_EQ(Audio::getState(music), State::Stopped);
    EXPECT_EQ(Audio::getState(next), State::Stopped);
}

// Makes one call of each kind and compares the record entry by entry, so a call that is added,
// dropped or recorded twice shows up as a wrong size or a shifted operation.
TEST_F(RecordingAudio, RecordsEveryCallInOrder) {
    Audio::preload("se.wav");
    int a = Audio::play("bgm.wav", true, 0.5f);
    Audio::setVolume(a, 3.0f);  // clamped to 1
    Audio::pauseAll();
    Audio::resumeAll();
    Audio::stop(a);
    Audio::stopAll();
    const auto& ev = Audio::recorded();
    // An assertion that ends the test, because the loop below indexes the seven names by the
    // record's size and the later lines read fixed positions.
    ASSERT_EQ(ev.size(), 7u);
    const char* ops[] = {"preload", "play", "volume", "pauseAll", "resumeAll", "stop", "stopAll"};
    for (size_t i = 0; i < ev.size(); ++i) EXPECT_EQ(ev[i].op, ops[i]) << i;
    EXPECT_EQ(ev[0].file, "se.wav");
    EXPECT_EQ(ev[1].file, "bgm.wav");
    EXPECT_EQ(ev[1].id, a);
    EXPECT_TRUE(ev[1].loop);
    EXPECT_FLOAT_EQ(ev[1].volume, 0.5f);
    EXPECT_EQ(ev[2].id, a);
    // The entry holds the volume after clamping, 1.0, not the 3.0 that was passed in.
    EXPECT_FLOAT_EQ(ev[2].volume, 1.0f);
    EXPECT_EQ(ev[5].id, a);
    Audio::clearRecorded();
    EXPECT_TRUE(Audio::recorded().empty());
}

TEST_F(RecordingAudio, AMissingFileIsLoggedOnceAndStillGetsAnId) {
    // The capture must begin before the first play, since that is the call that writes the only
    // line.
    LogCapture log;
    int a = Audio::play("nothere.mp3");
    int b = Audio::play("nothere.mp3");
    Audio::preload("nothere.mp3");
    EXPECT_GE(a, 1);
    EXPECT_EQ(b, a + 1);
    EXPECT_TRUE(Audio::isPlaying(b));
    // Two plays and a preload of the same name share one log line, so a sound asked for again and
    // again does not flood the log.
    EXPECT_EQ(countLinesWith(log, "nothere.mp3"), 1);
}

TEST_F(RecordingAudio, SilentBackendKeepsTheSameStatesWithoutRecording) {
    Audio::setBackend(Audio::Backend::Silent);
    int a = Audio::play("se.wav", false);
    EXPECT_TRUE(Audio::isPlaying(a));
    Audio::pauseAll();
    EXPECT_EQ(Audio::getState(a), State::Paused);
    Audio::resumeAll();
    Audio::stop(a);
    EXPECT_EQ(Audio::getState(a), State::Stopped);
    // SetUp emptied the record, so it stays empty only if neither the backend switch nor the
    // silent calls add to it.
    EXPECT_TRUE(Audio::recorded().empty());
}

// A minimal Ogg Vorbis file as far as its length goes: the identification header's rate and the
// last page's granule position (samples).
std::string oggOf(uint32_t rate, uint64_t samples) {
    std::string d;
    // Writes a bare 27-byte page header: the tag, two zero bytes, the granule position, then 13
    // zero bytes. Serial number, checksum and segment count stay zero, so the result serves to
    // measure a length, not to be decoded.
    auto page = [&](uint64_t granule) {
        d += "OggS";
        d += std::string(2, '\0');
        // The granule goes out lowest byte first: 44100 is 0xAC44, written as 44 AC and six zero
        // bytes.
        for (int i = 0; i < 8; ++i) d += char((granule >> (8 * i)) & 0xff);
        d += std::string(13, '\0');
    };
    page(0);
    d += "\x01vorbis";
    d += std::string(4, '\0');  // version
    d += char(1);               // channels
    // The rate is little-endian too and starts 12 bytes into the identification header, after the
    // 7-byte tag, the version and the channel count.
    for (int i = 0; i < 4; ++i) d += char((rate >> (8 * i)) & 0xff);
    d += std::string(16, '\0');
    page(samples);
    return d;
}

// Headless runs play silently, yet a one-shot ends after the sound's length (a nominal second when
// it cannot be told), counted in frames the director steps; paused frames do not count; a loop
// plays on. So a long run keeps no sound "playing" for ever.
TEST_F(RecordingAudio, SilentOneShotsEndAfterTheirLength) {
    Audio::setBackend(Audio::Backend::Silent);
    eng_test::writeFile(dir / "two.ogg", oggOf(22050, 44100));
    eng_test::writeFile(dir / "odd.bin", "not a sound");
    struct Case {
        const char* file;
        int frames;  // frames it plays
    };
    // At 60 frames a second, 0.1 s is 6 frames, and 44100 samples at 22050 a second are 2 s, or
    // 120 frames. The unreadable and the absent file both get the nominal second, 60 frames.
    const Case cases[] = {{"se.wav", 6}, {"two.ogg", 120}, {"odd.bin", 60}, {"absent.ogg", 60}};
    eng::Director* d = eng::Director::get();
    for (const Case& c : cases) {
        const int id = Audio::play(c.file);
        // Stopping one frame short and then stepping once more pins the end to the exact frame.
        d->stepFrames(c.frames - 1);
        EXPECT_TRUE(Audio::isPlaying(id)) << c.file;
        d->stepFrames(1);
        EXPECT_EQ(Audio::getState(id), State::Stopped) << c.file;
    }
    // Paused time does not count; a loop never ends by itself.
    const int once = Audio::play("se.wav");
    const int loop = Audio::play("bgm.wav", true);
    d->stepFrames(3);
    Audio::pauseAll();
    d->stepFrames(100);
    EXPECT_EQ(Audio::getState(once), State::Paused);
    Audio::resumeAll();
    // Three frames before the pause and two after make 5 of 6, so the sound is still on; the 100
    // paused frames added nothing. The next step ends it.
    d->stepFrames(2);
    EXPECT_TRUE(Audio::isPlaying(once));
    d->stepFrames(1);
    EXPECT_EQ(Audio::getState(once), State::Stopped);
    d->stepFrames(1000);
    EXPECT_TRUE(Audio::isPlaying(loop));
    // Thousands of plays later the oldest one-shots read as stopped and new ids still grow.
    int last = 0;
    for (int i = 0; i < 5000; ++i) {
        // One play per frame with a length of 6 frames means that older sounds keep ending while
        // new ones start.
        last = Audio::play("se.wav");
        d->stepFrame();
    }
    EXPECT_EQ(Audio::getState(once), State::Stopped);
    // The loop took the id just after the one-shot, so 5000 further plays end at loop + 5000 at
    // least.
    EXPECT_GT(last, loop + 4999);
    EXPECT_TRUE(Audio::isPlaying(loop));
}

// Unlike the recording and silent backends, the mixer hands out no id for a missing file. The
// second call, with looping on, must not log the name again.
TEST(MixerAudio, AMissingFileGivesMinusOneAndOneLogLine) {
    TempDir dir;
    eng::Files::get()->setSearchPaths({dir.path});
    Audio::setBackend(Audio::Backend::Mixer);
    LogCapture log;
    EXPECT_EQ(Audio::play("absent.mp3"), -1);
    EXPECT_EQ(Audio::play("absent.mp3", true), -1);
    EXPECT_EQ(countLinesWith(log, "absent.mp3"), 1);
    Audio::shutdown();
    Audio::setBackend(Audio::Backend::Silent);
}

TEST(MixerAudio, PlaysStopsAndFinishesOnTheDummyDriver) {
    TempDir dir;
    eng::Files::get()->setSearchPaths({dir.path});
    eng_test::writeFile(dir / "short.wav", wav(0.05));
    eng_test::writeFile(dir / "loop.wav", wav(0.05));
    Audio::setBackend(Audio::Backend::Mixer);
    int loop = Audio::play("loop.wav", true);
    // The file was just written, so -1 is taken to mean that no device could be opened. The skip
    // leaves the test at once, hence the separate shutdown before it.
    if (loop == -1) {
        Audio::shutdown();
        GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    }
    int once = Audio::play("short.wav");
    ASSERT_EQ(once, loop + 1);
    EXPECT_TRUE(Audio::isPlaying(loop));
    Audio::pauseAll();
    EXPECT_EQ(Audio::getState(loop), State::Paused);
    Audio::resumeAll();
    EXPECT_EQ(Audio::getState(loop), State::Playing);

    // The one-shot ends by itself; the looped one plays on until stopped.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The mixer plays in real time and no frames are stepped here, so the test polls the clock.
    // The 5 s limit keeps a sound that never ends from hanging the run.
    while (Audio::isPlaying(once) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Audio::getState(once), State::Stopped);
    // Both files are equally long and the loop began first, so without its loop flag it would be
    // over by now as well.
    EXPECT_TRUE(Audio::isPlaying(loop));
    Audio::stop(loop);
    EXPECT_EQ(Audio::getState(loop), State::Stopped);
    Audio::shutdown();
    Audio::setBackend(Audio::Backend::Silent);
}

TEST(AudioDefault, AHeadlessRunIsSilent) {
    eng::Director::get()->reset();
    EXPECT_EQ(Audio::backend(), Audio::Backend::Silent);
    // No such file is set up: the silent backend still gives an id and a playing state.
    int id = Audio::play("whatever.mp3");
    EXPECT_GE(id, 1);
    EXPECT_TRUE(Audio::isPlaying(id));
    Audio::stopAll();
}
