/*
 * Carries each request of the game to the C function of the bridge that hands it to the host.
 * Strings cross as plain C pointers borrowed from the caller's std::string, so they stay valid for
 * the length of the call, an absent value arrives as "" rather than null, and the text ends at its
 * first zero byte. Nothing is kept between calls: the methods are static and add no queue or
 * retry. The indexed access to the ranking record also lives here, mapping upload positions onto
 * the two integer arrays and the one single value between them.
 */
#include "core/bridge/NativeLauncher.h"

#include "core/bridge/NativeBridge.h"

// Positions count from the start of the record, so each range is shifted to its own array: 1 goes
// to head[0], 10 to head[9], 21 to tail[0] and 67 to tail[46]. Positions 0, 11 to 18 and 20 hold
// texts or party data, which are set through their own fields; a value sent to them here is
// dropped.
void RankingUpload::setInt(int position, int32_t v) {
    if (position >= 1 && position <= 10)
        head[position - 1] = v;
    else if (position == 19)
        hihouLvSum = v;
    else if (position >= 21 && position <= 67)
        tail[position - 21] = v;
}

// Uses the same ranges as setInt, so a value written at a position reads back from it. The two
// must change together if a range moves. A 0 can mean either a stored 0 or a position that holds
// no single integer.
int32_t RankingUpload::getInt(int position) const {
    if (position >= 1 && position <= 10) return head[position - 1];
    if (position == 19) return hihouLvSum;
    if (position >= 21 && position <= 67) return tail[position - 21];
    return 0;
}

int NativeLauncher::tweet(const std::string& text, int flag, const std::string& text2) {
    (void)flag;  // not passed on
    // Only the two texts cross, in this order; the bridge's answer is returned unchanged.
    return tweetJNI(text.c_str(), text2.c_str());
}

void NativeLauncher::createBanner() {
    createBannerJNI();
}
void NativeLauncher::review() {
    reviewJNI();
}
void NativeLauncher::showInterstitial() {
    showInterstitialJNI();
}
void NativeLauncher::contactMail() {
    contactMailJNI();
}
void NativeLauncher::openURL(const std::string& url) {
    openURLJNI(url.c_str());
}

void NativeLauncher::createDBRanking(const std::string& userId, const std::string& playerName) {
    createDBRankingJNI(userId.c_str(), playerName.c_str());
}

void NativeLauncher::checkUserIdUnique(const std::string& userId) {
    checkUserIdUniqueJNI(userId.c_str());
}

void NativeLauncher::updateDBRanking(const RankingUpload& record) {
    // The record goes over whole; its fields are not flattened into positions at this point.
    updateDBRankingJNI(record);
}

void NativeLauncher::getDBRanking(int kind, int lower, int upper) {
    getDBRankingJNI(kind, lower, upper);
}

void NativeLauncher::getPlayerDataForObjId(const std::string& objId) {
    getPlayerDataForObjIdJNI(objId.c_str());
}

void NativeLauncher::checkBattleIdUnique(const std::string& battleId) {
    checkBattleIdUniqueJNI(battleId.c_str());
}

void NativeLauncher::updateBattleId(const std::string& objId, const std::string& battleId, int rate) {
    updateBattleIdJNI(objId.c_str(), battleId.c_str(), rate);
}

void NativeLauncher::getBattleRival(int zero, const std::string& objId, int lowerRate, int upperRate,
                                    int one) {
    // zero and one are passed through as given, in the first and last places, with the lower rate
    // before the upper.
    getBattleRivalJNI(zero, objId.c_str(), lowerRate, upperRate, one);
}

void NativeLauncher::checkRecentVersion() {
    checkRecentVersionJNI();
}

void NativeLauncher::createOffice(const std::string& officeName, const std::string& officeCd) {
    createOfficeJNI(officeName.c_str(), officeCd.c_str());
}

void NativeLauncher::checkOfficeUnique(const std::string& officeCd) {
    checkOfficeUniqueJNI(officeCd.c_str());
}

void NativeLauncher::officeSearchForName(const std::string& name) {
    officeSearchForNameJNI(name.c_str());
}

void NativeLauncher::officeSearchForCd(const std::string& officeCd) {
    officeSearchForCdJNI(officeCd.c_str());
}

void NativeLauncher::getOfficeRanking(int lower, int upper) {
    getOfficeRankingJNI(lower, upper);
}

void NativeLauncher::getOfficeMember(const std::string& officeObjId, int kbn) {
    getOfficeMemberJNI(officeObjId.c_str(), kbn);
}

void NativeLauncher::addOffice(const std::string& playerObjId, const std::string& officeObjId) {
    // The player's id comes first and the guild's second. Both are plain strings, so the compiler
    // does not notice a swap.
    addOfficeJNI(playerObjId.c_str(), officeObjId.c_str());
}

void NativeLauncher::getOfficeInfo(const std::string& officeObjId) {
    getOfficeInfoJNI(officeObjId.c_str());
}

void NativeLauncher::addOfficeStockLog(const std::string& officeObjId, const std::string& playerObjId,
                                       int amount, int kihuKbn) {
    // Here the guild's id leads and the player's follows, the reverse of addOffice.
    addOfficeStockLogJNI(officeObjId.c_str(), playerObjId.c_str(), amount, kihuKbn);
}

void NativeLauncher::updateOfficeStock(const std::string& officeObjId, int amount, int kihuKbn) {
    updateOfficeStockJNI(officeObjId.c_str(), amount, kihuKbn);
}

void NativeLauncher::updateInvestment(const std::string& playerObjId, int total, int kihuKbn) {
    updateInvestmentJNI(playerObjId.c_str(), total, kihuKbn);
}

void NativeLauncher::updateOfficeComment(const std::string& officeObjId, const std::string& comment) {
    updateOfficeCommentJNI(officeObjId.c_str(), comment.c_str());
}

void NativeLauncher::officeExit(const std::string& playerObjId) {
    officeExitJNI(playerObjId.c_str());
}

void NativeLauncher::officeClose(const std::string& officeObjId) {
    officeCloseJNI(officeObjId.c_str());
}

void NativeLauncher::createDailyRanking(const std::string& playerObjId, int today, int maxFloor) {
    createDailyRankingJNI(playerObjId.c_str(), today, maxFloor);
}

void NativeLauncher::updateDailyRanking(const std::string& dailyObjId, int soulForDay, int newSoulMega,
                                        int newSoul, int maxFloorForDay, const int32_t* party,
                                        const std::string& playerName) {
    // party crosses as a bare pointer with no count, so the caller must supply three readable
    // integers. The mega part of the new soul value goes before the rest.
    updateDailyRankingJNI(dailyObjId.c_str(), soulForDay, newSoulMega, newSoul, maxFloorForDay, party,
                          playerName.c_str());
}

void NativeLauncher::getDailyRanking(int day, int lower, int upper) {
    getDailyRankingJNI(day, lower, upper);
}

bool NativeLauncher::checkAdMovieLoad() {
    // Only an answer of exactly 1 counts as loaded; 0, a negative code or another number all read
    // as false.
    return checkAdMovieLoadJNI() == 1;
}

void NativeLauncher::showAdMovie() {
    showAdMovieJNI();
}

std::string NativeLauncher::getVersionNo() {
    return getVersionNoJNI();
}

void NativeLauncher::getHotenInfoForCode(const std::string& code) {
    getHotenInfoForCodeJNI(code.c_str());
}

void NativeLauncher::createSaveData(const std::string& playerObjId, const std::string& userId,
                                    const std::string& password, const std::string& fileName) {
    // The first id is the player's record; updateSaveData takes the id of the cloud record in the
    // same place, and the other three arguments match.
    createSaveDataJNI(playerObjId.c_str(), userId.c_str(), password.c_str(), fileName.c_str());
}

void NativeLauncher::updateSaveData(const std::string& cloudObjId, const std::string& userId,
                                    const std::string& password, const std::string& fileName) {
    updateSaveDataJNI(cloudObjId.c_str(), userId.c_str(), password.c_str(), fileName.c_str());
}

void NativeLauncher::checkSaveData(const std::string& userId, const std::string& password) {
    checkSaveDataJNI(userId.c_str(), password.c_str());
}

void NativeLauncher::updateRestoreFlg(const std::string& cloudObjId) {
    updateRestoreFlgJNI(cloudObjId.c_str());
}

void NativeLauncher::sendFile(const std::string& localPath, const std::string& remoteName,
                              const std::string& previousRemoteName) {
    // The local path comes first, then the new remote name, then the previous one. With no
    // previous file to name, an empty string still crosses as a valid pointer to "".
    sendFileJNI(localPath.c_str(), remoteName.c_str(), previousRemoteName.c_str());
}

void NativeLauncher::getFile(const std::string& localPath, const std::string& remoteName) {
    getFileJNI(localPath.c_str(), remoteName.c_str());
}
