// The play-through of the exchange hub and the online screens, on the desktop host's local backend:
// the ranking (which registers the player), the daily ranking, the caravan, the event, the guild
// and the cloud save.
#include <sstream>

#include "PlayFixture.h"
#include "core/StoreKeys.h"
#include "core/Versus.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/GeneralItemDetailLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/AfterReinLayer.h"
#include "home/ReinLayer.h"
#include "host/BackendAdmin.h"
#include "online/CaravanLayer.h"
#include "online/EventLayer.h"
#include "online/KoryujoLayer.h"
#include "online/OfficeEntryScenes.h"
#include "online/OfficeMainScene.h"
#include "online/OfficeMemberLayers.h"
#include "online/OfficeStockLayers.h"
#include "online/PvPResultLayer.h"
#include "online/PvPScene.h"
#include "online/RankingPlayerLayer.h"
#include "online/RankingScene.h"
#include "online/settings/DataInheritedLayer.h"
#include "online/settings/SettingScene.h"

namespace {

using namespace play;
namespace SK = StoreKeys;

// Looked up at each call, so no pointer is kept from one test to the next.
eng::Store* store() {
    return eng::Store::get();
}
// Reads the stored amount at the moment of the call, or 0 when nothing is stored. The caravan
// visit passes the function itself, not a number, to note() before the buy tap and to falls()
// after it, so both readings go through the same key and default.
int64_t coins() {
    return store()->getInt(SK::kStKoryujoTuka, 0);
}
// A counter tells a restore apart from no restore even when the restored save holds the same
// values as the current one. The cloud-save visit notes it just before the start tap and then asks
// for a rise.
int64_t restores() {
    return store()->getInt(SK::kRestoreCnt, 0);
}
// The event visit compares this before and after a purchase in the event shop. SetUp stores the
// opening balance, because from the default of 0 there would be nothing to spend.
int64_t eventPoints() {
    return store()->getInt(SK::kStEventPt, 0);
}
// A condition for until(), which may be asked while another scene is still the main layer. The
// cast then gives null and the && stops before dataState is read. The same check serves the full
// list, the list by souls and the day's list.
bool rankingShown() {
    auto* r = dynamic_cast<RankingScene*>(PlayFixture::mainLayer());
    return r && r->dataState == RankingScene::kShown;
}
// Gives the front layer as a T, or null when something else is in front. The act() steps use the
// result without a null check, so each of them must follow the opens() or screen() step that names
// the same class. The versus visit uses the null instead: a non-null PvPResultLayer is its sign
// that the fight is over.
template <class T>
T* frontAs() {
    return dynamic_cast<T*>(PlayFixture::front());
}
// The lobby is ready only when connecting has ended and a battle id is there. The flag alone would
// not do, since a lobby that is not connecting may still have no id, and the search tap that
// follows should not come before the id.
bool lobbyReady() {
    auto* p = dynamic_cast<PvPScene*>(PlayFixture::mainLayer());
    return p && !p->connectingFlg && !p->battleId.empty();
}

// Opens the exchange hub from the hub.
const std::vector<Step> exchangeHub() {
    // The steps are built anew for every visit that starts here. Each of those visits ends by
    // tapping KoryujoLayer::kTagClose and checking closed(), so the next visit finds the hub
    // without a popup over it.
    return {hub(HomeScene::kBtnKoryujo), opens("KoryujoLayer")};
}
// Joins two step lists in order, so a visit can be written as a shared opening plus its own steps.
// The left list is a copy that gets extended, and the right one is only read. The right side has
// to be spelled std::vector<Step>{...}, because a bare brace list cannot be an operand of +.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The tests pick visits from this table by name, so a renamed visit must be renamed in the only()
// lists too. The table is built during static initialisation, before any SetUp has run. A value
// that changes during play must therefore be given as a function or lambda, as with coins or
// rankingShown; calling coins() here would read the store far too early.
const std::vector<Visit> kOnline = {
    {"exchange-hub",
     exchangeHub() + std::vector<Step>{shot(), frames(225), shot(), tap(KoryujoLayer::kTagClose), closed()}},
    {"ranking",
     exchangeHub() +
         std::vector<Step>{
             tap(KoryujoLayer::kTagRanking), screen("RankingScene"), until("the list", rankingShown),
             until("the player is registered",
                   [] { return store()->getString(SK::kRankingObjId, SK::kNoObjId) != SK::kNoObjId; }),
             shot(), tapFirst(RankingScene::kTagFirstRow), opens("RankingPlayerLayer"), shot(),
             tap(RankingPlayerLayer::kTagClose), opens("RankingScene"), tap(RankingScene::kTagSoulTab),
             until("the list by souls", rankingShown), shot(), tap(RankingScene::kTagBack),
             screen("HomeScene"), opens("KoryujoLayer"), tap(KoryujoLayer::kTagClose), closed()}},
    // A reincarnation of a registered player invites to the day's ranking.
    {"daily-ranking",
     {hub(HomeScene::kBtnRein), opens("ReinLayer"), tap(ReinLayer::kTagRein), opens("AfterReinLayer"),
      tap(AfterReinLayer::kTagClose), frames(30), opens("AlertLayer"), tap(AlertLayer::kTagClose),
      opens("AlertLayer"), shot(), tap(AlertLayer::kTagDRanking), screen("RankingScene"),
      until("the day's list", rankingShown), shot(), tap(RankingScene::kTagBack), screen("HomeScene"),
      frames(2), closed()}},
    {"caravan",
     exchangeHub() + std::vector<Step>{tap(KoryujoLayer::kTagCaravan), opens("CaravanLayer"), shot(),
                                       tap(CaravanLayer::kFirstBtn), opens("ItemDetailLayer"), note(coins),
                                       tap(ItemDetailLayer::kTagBuy), falls("coins", coins), shot(),
                                       tap(ItemDetailLayer::kTagClose), opens("CaravanLayer"),
                                       tap(CaravanLayer::kTagClose), opens("KoryujoLayer"),
                                       tap(KoryujoLayer::kTagClose), closed()}},
    {"event", exchangeHub() + std::vector<Step>{tap(KoryujoLayer::kTagEvent),
                                                opens("EventLayer"),
                                                shot(),
                                                tap(EventLayer::kTagDetail),
                                                opens("AlertLayer"),
                                                shot(),
                                                tap(AlertLayer::kTagClose),
                                                opens("EventLayer"),
                                                tap(EventLayer::kTagShop),
                                                opens("EventShopLayer"),
                                                shot(),
                                                tapFirst(EventShopLayer::kFirstBtn),
                                                opens("GeneralItemDetailLayer"),
                                                note(eventPoints),
                                                tap(GeneralItemDetailLayer::kTagBuy),
                                                falls("event points", eventPoints),
                                                shot(),
                                                opens("AlertLayer"),
                                                tap(AlertLayer::kTagClose),
                                                opens("EventShopLayer"),
                                                tap(EventShopLayer::kTagClose),
                                                opens("EventLayer"),
                                                tap(EventLayer::kTagClose),
                                                opens("KoryujoLayer"),
                                                tap(KoryujoLayer::kTagClose),
                                                closed()}},
    {"guild-search",
     exchangeHub() + std::vector<Step>{tap(KoryujoLayer::kTagGuild),
                                       screen("OfficeInitScene"),
                                       tap(OfficeInitScene::kTagKanyu),
                                       screen("OfficeAddSelectScene"),
                                       shot(),
                                       tap(OfficeAddSelectScene::kTagByName),
                                       screen("OfficeSearchScene"),
                                       act([] { frontAs<OfficeSearchScene>()->searchBox()->setText("月"); }),
                                       tap(OfficeSearchScene::kTagSearch),
                                       frames(30),
                                       shot(),
                                       tap(OfficeSearchScene::kTagBack),
                                       screen("OfficeAddSelectScene"),
                                       tap(OfficeAddSelectScene::kTagBack),
                                       screen("OfficeInitScene"),
                                       tap(OfficeInitScene::kTagBack),
                                       screen("HomeScene"),
                                       opens("KoryujoLayer"),
                                       tap(KoryujoLayer::kTagClose),
                                       closed()}},
    {"guild", exchangeHub() +
                  std::vector<Step>{tap(KoryujoLayer::kTagGuild),
                                    screen("OfficeInitScene"),
                                    shot(),
                                    tap(OfficeInitScene::kTagSeturitu),
                                    screen("OfficeCreateScene"),
                                    act([] { frontAs<OfficeCreateScene>()->nameBox()->setText("月の家"); }),
                                    shot(),
                                    tap(OfficeCreateScene::kTagSeturitu),
                                    until("the guild is founded",
                                          [] {
                                              // No guild can show in two ways: the default
                                              // kNoOfficeObjId, which is also what a missing key
                                              // reads as, and an empty string. Both are ruled out,
                                              // so the wait ends only once a real id has been
                                              // stored.
                                              const std::string g =
                                                  store()->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId);
                                              return !g.empty() && g != SK::kNoOfficeObjId;
                                          }),
                                    message("新しいギルドを設立しました"),
                                    screen("OfficeMainScene"),
                                    frames(60),
                                    shot(),
                                    tap(OfficeMainScene::kTagAdd),
                                    opens("OfficeAssetLayer"),
                                    shot(),
                                    tap(OfficeAssetLayer::kTagClose),
                                    opens("OfficeMainScene"),
                                    tap(OfficeMainScene::kTagMember),
                                    opens("OfficeMemberLayer"),
                                    frames(30),
                                    shot(),
                                    tap(OfficeMemberLayer::kTagBack),
                                    opens("OfficeMainScene"),
                                    tap(OfficeMainScene::kTagBack),
                                    screen("HomeScene"),
                                    opens("KoryujoLayer"),
                                    tap(KoryujoLayer::kTagClose),
                                    closed()}},
    // The versus lobby finds a rival among the backend's players; the fight runs its minute.
    {"versus", exchangeHub() +
                   std::vector<Step>{
                       tap(KoryujoLayer::kTagPvP),
                       screen("PvPScene"),
                       until("a battle id", [] { return lobbyReady(); }),
                       shot(),
                       tap(PvPScene::kTagSearch),
                       opens("PvPRivalDispLayer"),
                       shot(),
                       tap(PvPRivalDispLayer::kTagBattle),
                       screen("GameScene"),
                       frames(120),
                       shot(),
                       until(
                           "back in the lobby", [] { return frontAs<PvPResultLayer>() != nullptr; }, 60 * 90),
                       shot(),
                       tap(PvPResultLayer::kTagClose),
                       opens("PvPScene"),
                       tap(PvPScene::kTagBack),
                       screen("HomeScene"),
                       opens("KoryujoLayer"),
                       tap(KoryujoLayer::kTagClose),
                       closed()}},
    // A lost battle as the battle hands it to a new lobby: both new values are lower than the old.
    {"versus-loss",
     {act([] {
          // The standing before the loss. Both numbers are set above what a loss leaves, so the
          // check further down cannot pass before the result has been applied; a count that
          // started at 0 would already meet its half of the condition.
          store()->setInt(SK::kPvpRate, 1000);
          store()->setInt(SK::kPvpRenshoCnt, 3);
          // The pending result has to be stored before the scene is created on the next line,
          // since it is the new lobby that picks it up. PvPResultLayer then opens without a fight
          // having been played.
          Versus::storePending({Versus::kLoss, Versus::kEndWipe, 1569, 2253, 37, 1040, "冒険者0025"});
          // The lobby replaces whatever scene is running, so this visit does not begin with a
          // button of the hub as the others do.
          eng::Director::get()->replaceScene(PvPScene::createScene());
      }),
      screen("PvPScene"), opens("PvPResultLayer"),
      until("both rows fell",
            [] {
                // The rate must have dropped below its 1000 and the count from 3 to exactly 0. A
                // rate of 985 with the count still at 3 keeps the wait going, and 985 with 0 ends
                // it. The default of -1 keeps a missing count from passing as 0.
                return store()->getInt(SK::kPvpRate, 0) < 1000 && store()->getInt(SK::kPvpRenshoCnt, -1) == 0;
            }),
      shot(), tap(PvPResultLayer::kTagClose), opens("PvPScene"), tap(PvPScene::kTagBack),
      screen("HomeScene")}},
    {"cloud-save",
     {hub(HomeScene::kBtnSetting),
      screen("SettingScene"),
      tap(SettingScene::kTagHikitsugi),
      opens("DataInheritedLayer"),
      act([] {
          // The opens() step before this one makes sure that DataInheritedLayer is in front, which
          // the unchecked pointer relies on. The id and password entered here must be the same as
          // those in the restore dialog later in this visit, or the restore would ask for a
          // different save.
          frontAs<DataInheritedLayer>()->idBox()->setText("tervolk-player");
          frontAs<DataInheritedLayer>()->passwordBox()->setText("sand-and-stars");
      }),
      shot(),
      tap(DataInheritedLayer::kTagSave),
      until("the save is on the backend",
            [] { return !store()->getString(SK::kCloudsaveSaveFile, "").empty(); }),
      opens("AlertLayer"),
      shot(),
      tap(AlertLayer::kTagOk),
      opens("SettingScene"),
      tap(SettingScene::kTagHikitsugi),
      opens("DataInheritedLayer"),
      tap(DataInheritedLayer::kTagRestore),
      opens("RestoreKeyInputLayer"),
      act([] {
          // RestoreKeyInputLayer is a class of its own with its own boxes, so the pair is typed a
          // second time. This part may only run after the save has been seen on the backend;
          // before that there would be nothing to restore.
          frontAs<RestoreKeyInputLayer>()->idBox()->setText("tervolk-player");
          frontAs<RestoreKeyInputLayer>()->passwordBox()->setText("sand-and-stars");
      }),
      shot(),
      note(restores),
      tap(RestoreKeyInputLayer::kTagStart),
      rises("restores", restores),
      opens("AlertLayer"),
      shot(),
      tap(AlertLayer::kTagOk),
      opens("SettingScene"),
      tap(SettingScene::kTagBack),
      screen("HomeScene")}},
};

// The exchange hub on the backend's data, its players among them.
class OnlinePlay : public PlayFixture {
protected:
    // The base set-up runs first, because the lines after it work with the store and with the
    // inherited backend_. They then set what the visits count on: an event in progress, points to
    // spend in its shop, and other players on the backend.
    void SetUp() override {
        PlayFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the code below would carry on with a fixture that is only partly built.
        if (HasFatalFailure()) return;
        eng::Store* s = store();
        // The event starts on the test day itself, so that day lies inside the event's period.
        // Dates are whole numbers in the order year, month, day, which makes them sort as numbers:
        // 20240228 comes before 20240301.
        s->setInt(SK::kEventStartDate, home_test::kToday);
        s->setInt(SK::kEventEndDate, 20240228);  // four weeks on
        s->setInt(SK::kStEventPt, 3000);
        s->flush();
        std::ostringstream out, err;
        // The versus visit needs these players to find a rival. When the command does not return
        // 0, the message shows its error text, and googletest skips the test body because the
        // failure in SetUp is fatal.
        ASSERT_EQ(host::runBackendAdmin(backend_, {"add-players", "30", "7"}, out, err), 0) << err.str();
    }
};

// The order of the names matters. The ranking visit registers the player, and only a registered
// player is invited to the day's ranking after a reincarnation. Both guild visits expect the guild
// button to lead to OfficeInitScene, so the search comes before the visit that founds a guild.
TEST_F(OnlinePlay, ExchangeHubRankingsShopsAndGuild) {
    playAll("online", only(kOnline, {"exchange-hub", "ranking", "daily-ranking", "caravan", "event",
                                     "guild-search", "guild"}));
}

// The ranking registers the player first in both.
TEST_F(OnlinePlay, Versus) {
    // The staged loss overwrites the stored rate and count, so it comes after the real fight and
    // cannot disturb it.
    playAll("versus", only(kOnline, {"ranking", "versus", "versus-loss"}));
}

// The ranking visit ends back on the hub with its popup closed, which is where the cloud-save
// visit looks for the settings button. The save is made and restored within that one visit, so the
// two halves cannot be run apart.
TEST_F(OnlinePlay, CloudSave) {
    playAll("cloud", only(kOnline, {"ranking", "cloud-save"}));
}

}  // namespace
