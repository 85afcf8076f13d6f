// A main layer that records every callback the native bridge delivers, with copies of its data.
//
//   auto* layer = RecordingMainLayer::runInNewScene();   // a running scene with it as main layer
//   ... host answers, frames step ...
//   EXPECT_EQ(layer->events, (std::vector<std::string>{"dbError"}));
#pragma once

#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "core/PlayerRecords.h"
#include "core/Tags.h"
#include "engine/Director.h"

class RecordingMainLayer : public ExLayer {
public:
    static RecordingMainLayer* create() { return exCreate<RecordingMainLayer>(); }

    // Runs a new scene holding a new recording layer under mainLayerTag (or, with asMainLayer
    // false, without the tag, as the prologue's scene holds its layer). The scene is current at once.
    static RecordingMainLayer* runInNewScene(bool asMainLayer = true) {
        auto* scene = eng::Scene::create();
        auto* layer = create();
        if (asMainLayer)
            scene->addChild(layer, 1, mainLayerTag);
        else
            scene->addChild(layer);
        auto* d = eng::Director::get();
        if (d->getRunningScene()) {
            d->replaceScene(scene);
            d->stepFrame();
        } else {
            d->runWithScene(scene);
            if (d->getRunningScene() != scene) d->stepFrame();
        }
        return layer;
    }

    std::vector<std::string> events;  // callback names, in order
    std::vector<playerSt> players;    // the last 70 player records
    std::vector<officeInfo> offices;  // the last 70 guild records
    officeInfo office;                // the last single guild
    CodoInputResultInfo code;
    std::string text;  // the last text argument
    int restoredFlag = -99;

    void getDataFromDB(playerSt* rows) override {
        events.push_back("getDataFromDB");
        players.assign(rows, rows + kDbListRecords);
    }
    void dbGetOfficeComplete(officeInfo* rows) override {
        events.push_back("dbGetOfficeComplete");
        offices.assign(rows, rows + kDbListRecords);
    }
    void dbGetOfficeInfoComplete(officeInfo* o) override {
        events.push_back("dbGetOfficeInfoComplete");
        office = *o;
    }
    void dbGetCodeComplete(CodoInputResultInfo* r) override {
        events.push_back("dbGetCodeComplete");
        code = *r;
    }
    void dbCheckSaveDataSuc(std::string fileName, int restored) override {
        events.push_back("dbCheckSaveDataSuc");
        text = fileName;
        restoredFlag = restored;
    }
    void dbDataCheckUserIdUniqueComplete(std::string objId) override {
        withText("dbDataCheckUserIdUniqueComplete", objId);
    }
    void dbDRankingDataCreateComplete(std::string objId) override {
        withText("dbDRankingDataCreateComplete", objId);
    }
    void dbDataCheckOfficeUniqueComplete(std::string objId) override {
        withText("dbDataCheckOfficeUniqueComplete", objId);
    }
    void dbCreateSaveDataSuc(std::string objId) override { withText("dbCreateSaveDataSuc", objId); }
    // "dbUnknownPlayer:lost" when the player is there, held by another device key.
    void dbUnknownPlayer(bool lostIdentity) override {
        events.push_back(lostIdentity ? "dbUnknownPlayer:lost" : "dbUnknownPlayer");
    }

#define RECORD(cb)             \
    void cb() override {       \
        events.push_back(#cb); \
    }
    RECORD(movieRewardGetReward)
    RECORD(movieRewardCloseAd)
    RECORD(dbError)
    RECORD(dbUpdateComplete)
    RECORD(dbDataCreateError)
    RECORD(dbDataCreateComplete)
    RECORD(dbDataCheckBattleIdComplete)
    RECORD(dbBattleIdUniqueError)
    RECORD(dbBattleIdUpdateComplete)
    RECORD(dbDataCheckVersionSuc)
    RECORD(dbDataCheckVersionFail)
    RECORD(dbDRankingDataUpdateComplete)
    RECORD(dbCreateOffceComplete)
    RECORD(dbAddOfficeComplete)
    RECORD(dbOfficeLogComplete)
    RECORD(dbUpdateOfficeStockComplete)
    RECORD(dbUpdateOfficeCommentComplete)
    RECORD(dbOfficeExitComplete)
    RECORD(dbOfficeCloseComplete)
    RECORD(updateInvestError)
    RECORD(updateInvestComplete)
    RECORD(dbCodeError)
    RECORD(dbSendFileSuc)
    RECORD(dbSendFileSucDeleteErr)
    RECORD(dbUpdateSaveDataSuc)
    RECORD(dbCheckSaveDataErr)
    RECORD(dbGetFileSuc)
    RECORD(dbUpdateRestoreFlgSuc)
    RECORD(dbUnknownOffice)
#undef RECORD

private:
    void withText(const char* name, const std::string& t) {
        events.push_back(name);
        text = t;
    }
};
