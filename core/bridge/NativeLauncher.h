// Everything the game asks of the app's activity (backend, ads, posts, store page, mail, web pages,
// app version) goes out through these static methods, each forwarding to its C function
// (NativeBridge.h). Only tweet, checkAdMovieLoad and getVersionNo answer at once; the backend
// answers later through the native callbacks (NativeCallbacks.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/PlayerRecords.h"

// The ranking record of 68 values, in upload order. The backend reads it by position, so every
// position is kept, reserved ones included.
struct RankingUpload {
    std::string objId;                           // 0
    int32_t head[10] = {};                       // 1-10
    std::string playerName;                      // 11
    std::string hitokoto;                        // 12
    int32_t partyCharaNo[3] = {};                // 13
    int32_t partyClassLv[3] = {};                // 14
    int32_t partyLv[3] = {};                     // 15
    int32_t partyOrder[3][kDbPartyOrders] = {};  // 16-18
    int32_t hihouLvSum = 0;                      // 19
    std::string battleId;                        // 20
    int32_t tail[47] = {};                       // 21-67

    // The integer at an integer position (1-10, 19, 21-67); other positions are ignored / read 0.
    void setInt(int position, int32_t v);
    int32_t getInt(int position) const;
};

class NativeLauncher {
public:
    // Posts text and text2 (the flag is not passed on); 1 = posted.
    static int tweet(const std::string& text, int flag, const std::string& text2);
    static void createBanner();
    static void review();
    static void showInterstitial();
    static void contactMail();
    static void openURL(const std::string& url);

    // Ranking.
    static void createDBRanking(const std::string& userId, const std::string& playerName);
    static void checkUserIdUnique(const std::string& userId);
    static void updateDBRanking(const RankingUpload& record);
    static void getDBRanking(int kind, int lower, int upper);
    static void getPlayerDataForObjId(const std::string& objId);

    // Versus.
    static void checkBattleIdUnique(const std::string& battleId);
    static void updateBattleId(const std::string& objId, const std::string& battleId, int rate);
    static void getBattleRival(int zero, const std::string& objId, int lowerRate, int upperRate, int one);
    static void checkRecentVersion();

    // Guilds.
    static void createOffice(const std::string& officeName, const std::string& officeCd);
    static void checkOfficeUnique(const std::string& officeCd);
    static void officeSearchForName(const std::string& name);
    static void officeSearchForCd(const std::string& officeCd);
    static void getOfficeRanking(int lower, int upper);
    static void getOfficeMember(const std::string& officeObjId, int kbn);
    static void addOffice(const std::string& playerObjId, const std::string& officeObjId);
    static void getOfficeInfo(const std::string& officeObjId);
    static void addOfficeStockLog(const std::string& officeObjId, const std::string& playerObjId, int amount,
                                  int kihuKbn);
    static void updateOfficeStock(const std::string& officeObjId, int amount, int kihuKbn);
    static void updateInvestment(const std::string& playerObjId, int total, int kihuKbn);
    static void updateOfficeComment(const std::string& officeObjId, const std::string& comment);
    static void officeExit(const std::string& playerObjId);
    static void officeClose(const std::string& officeObjId);

    // Daily ranking.
    static void createDailyRanking(const std::string& playerObjId, int today, int maxFloor);
    // party points to 3 character numbers.
    static void updateDailyRanking(const std::string& dailyObjId, int soulForDay, int newSoulMega,
                                   int newSoul, int maxFloorForDay, const int32_t* party,
                                   const std::string& playerName);
    static void getDailyRanking(int day, int lower, int upper);

    // Reward movies and the app version.
    static bool checkAdMovieLoad();
    static void showAdMovie();
    static std::string getVersionNo();

    // Gift codes and the cloud save.
    static void getHotenInfoForCode(const std::string& code);
    static void createSaveData(const std::string& playerObjId, const std::string& userId,
                               const std::string& password, const std::string& fileName);
    static void updateSaveData(const std::string& cloudObjId, const std::string& userId,
                               const std::string& password, const std::string& fileName);
    static void checkSaveData(const std::string& userId, const std::string& password);
    static void updateRestoreFlg(const std::string& cloudObjId);
    static void sendFile(const std::string& localPath, const std::string& remoteName,
                         const std::string& previousRemoteName);
    static void getFile(const std::string& localPath, const std::string& remoteName);
};
