// The play-through of the expedition, treasure and achievement screens.
#include "PlayFixture.h"
#include "core/MValue.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/AchievementScene.h"
#include "home/EnseiResultLayer.h"
#include "home/EnseiScene.h"
#include "home/EnseiStartLayer.h"
#include "home/HihouScene.h"

namespace {

using namespace play;
namespace SK = StoreKeys;

using PlayThrough = PlayFixture;

eng::Store* store() {
    return eng::Store::get();
}
int cubes() {
    return store()->getInt(SK::kStCrystal, 0);
}
int member(int n) {
    return store()->getInt(SK::indexed(SK::kMemberStPre, n), -1);
}
int treasureLv(int n) {
    return store()->getInt(SK::indexed(SK::kHihouKeyPre, n), 0);
}

const std::vector<Visit> kHome = {
    {"expedition",
     {hub(HomeScene::kBtnEnsei),
      screen("EnseiScene"),
      shot(),
      tap(EnseiScene::kTagRow0),
      opens("EnseiStartLayer"),
      tap(EnseiStartLayer::kBtnOmakase),
      shot(),
      tap(EnseiStartLayer::kBtnStart),
      opens("EnseiScene"),
      until("character 5 is away", [] { return member(5) == 51; }),
      shot(),
      act([] { eng::Clock::advance(1800); }),
      frames(70),
      tap(EnseiScene::kTagRow0),
      opens("EnseiResultLayer"),
      until("character 5 is back", [] { return member(5) == 1; }),
      shot(),
      tap(EnseiResultLayer::kBtnClose),
      opens("EnseiScene"),
      tap(EnseiScene::kBtnHighTab),
      frames(2),
      shot(),
      tap(EnseiScene::kBtnBack),
      screen("HomeScene")}},
    {"treasures",
     {hub(HomeScene::kBtnHihou), screen("HihouScene"), shot(), tap(HihouScene::kTagRow0),
      until("treasure 0 at level 6", [] { return treasureLv(0) == 6; }), shot(),
      tap(HihouScene::kBtnStoryTab), frames(2), shot(), tap(HihouScene::kBtnBack), screen("HomeScene")}},
    {"achievements",
     {act([] {
          store()->setInt(SK::kDayKillZako, 40);
          store()->setInt(SK::kDayKillBoss, 10);
          store()->flush();
      }),
      hub(HomeScene::kBtnArchive), screen("AchievementScene"), shot(), note(cubes),
      tap(AchievementScene::kTagRow0), rises("cubes", cubes), opens("ItemDetailLayer"), shot(),
      tap(ItemDetailLayer::kTagClose), opens("AchievementScene"), tap(AchievementScene::kTagNormalTab),
      frames(2), shot(), tap(AchievementScene::kTagBack), screen("HomeScene")}},
};

TEST_F(PlayThrough, Home) {
    playAll("home", kHome);
}

}  // namespace
