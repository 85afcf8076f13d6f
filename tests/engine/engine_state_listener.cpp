// Every test of this executable ends with the engine's singletons back in the state a fresh
// process starts in, so the tests pass alike run one per process (ctest) or all in one.
#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

class EngineStateListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        eng::Director::get()->reset();
        eng::MessageBox::clearRecorded();
        eng::Store::get()->close();
        eng::Files* f = eng::Files::get();
        f->setWritablePath("");
        f->setSearchPaths({});
#ifdef TERVOLK_ASSETS_DIR
        f->setAssetsRoot(TERVOLK_ASSETS_DIR);
#endif
        eng::Clock::useReal();
        eng::Random::useDevice();
        eng::Device::setLanguage("");
        eng::Audio::shutdown();
        eng::Audio::clearRecorded();
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineStateListener);
    return true;
}();

}  // namespace
