// The C functions behind NativeLauncher: each looks up one static method of the host activity by
// its name and signature and calls it. When the host has no such method they call nothing and
// return 0, false or an empty text.
#pragma once

#include <cstdint>
#include <string>

struct RankingUpload;

// Class path of the host activity (the same for its methods and for the game's native callbacks).
constexpr const char* kHostActivityClass = "org/tervolk/app/HostActivity";

int tweetJNI(const char* text, const char* text2);
void createBannerJNI();
void reviewJNI();
void showInterstitialJNI();
void contactMailJNI();
void openURLJNI(const char* url);
void createDBRankingJNI(const char* userId, const char* playerName);
void checkUserIdUniqueJNI(const char* userId);
void updateDBRankingJNI(const RankingUpload& record);
void getDBRankingJNI(int kind, int lower, int upper);
void getPlayerDataForObjIdJNI(const char* objId);
void checkBattleIdUniqueJNI(const char* battleId);
void updateBattleIdJNI(const char* objId, const char* battleId, int rate);
void getBattleRivalJNI(int zero, const char* objId, int lowerRate, int upperRate, int one);
void checkRecentVersionJNI();
void createOfficeJNI(const char* officeName, const char* officeCd);
void checkOfficeUniqueJNI(const char* officeCd);
void officeSearchForNameJNI(const char* name);
void officeSearchForCdJNI(const char* officeCd);
void getOfficeRankingJNI(int lower, int upper);
void getOfficeMemberJNI(const char* officeObjId, int kbn);
void addOfficeJNI(const char* playerObjId, const char* officeObjId);
void getOfficeInfoJNI(const char* officeObjId);
void addOfficeStockLogJNI(const char* officeObjId, const char* playerObjId, int amount, int kihuKbn);
void updateOfficeStockJNI(const char* officeObjId, int amount, int kihuKbn);
void updateInvestmentJNI(const char* playerObjId, int total, int kihuKbn);
void updateOfficeCommentJNI(const char* officeObjId, const char* comment);
void officeExitJNI(const char* playerObjId);
void officeCloseJNI(const char* officeObjId);
void createDailyRankingJNI(const char* playerObjId, int today, int maxFloor);
// party: 3 character numbers (null reads as zeros).
void updateDailyRankingJNI(const char* dailyObjId, int soulForDay, int newSoulMega, int newSoul,
                           int maxFloorForDay, const int32_t* party, const char* playerName);
void getDailyRankingJNI(int day, int lower, int upper);
int checkAdMovieLoadJNI();
void showAdMovieJNI();
std::string getVersionNoJNI();
void getHotenInfoForCodeJNI(const char* code);
void createSaveDataJNI(const char* playerObjId, const char* userId, const char* password,
                       const char* fileName);
void updateSaveDataJNI(const char* cloudObjId, const char* userId, const char* password,
                       const char* fileName);
void checkSaveDataJNI(const char* userId, const char* password);
void updateRestoreFlgJNI(const char* cloudObjId);
void sendFileJNI(const char* localPath, const char* remoteName, const char* previousRemoteName);
void getFileJNI(const char* localPath, const char* remoteName);
