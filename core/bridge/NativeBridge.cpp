/*
 * Forwards each game request to a static method of the host activity through one helper,
 * callStatic. A wrapper packs its arguments into HostValues and names the method with a JNI
 * descriptor; the packed values must match that descriptor in number, order and type, because the
 * lookup uses the descriptor and the compiler checks neither against the other. Most wrappers
 * discard the return value. The host's way back into the game is the set of native callbacks,
 * which callStatic installs before it looks anything up.
 */
#include "core/bridge/NativeBridge.h"

#include <vector>

#include "core/bridge/NativeCallbacks.h"
#include "core/bridge/NativeLauncher.h"
#include "engine/Base.h"
#include "engine/HostRegistry.h"

namespace {

using eng::HostArgs;
using eng::HostValue;

// Adjacent string literals join, so "(" S S ")I" becomes the descriptor of a method that takes two
// strings and returns an int.
#define S "Ljava/lang/String;"

// A null pointer is sent as an empty text, so the wrappers that use this accept null.
HostValue text(const char* s) {
    return HostValue(s ? s : "");
}

// The result has exactly n elements whatever p is: a null p gives n zeros. A non-null p must point
// to at least n values, as no length travels with it.
HostValue intArray(const int32_t* p, size_t n) {
    std::vector<int32_t> out(n, 0);
    if (p) out.assign(p, p + n);
    return HostValue(std::move(out));
}

// Calls the host's static method; nothing (and a log line the first time) when it has none.
// The arguments are never logged: some carry a password.
HostValue callStatic(const char* name, const char* signature, const HostArgs& args = {}) {
    // Done before the call so that a host method which answers at once already finds the natives
    // registered. Repeated calls cost little, since the installation runs once.
    installNativeCallbacks();
    auto method = eng::HostRegistry::get()->findMethod(kHostActivityClass, name, signature);
    if (!method) {
        // The key joins name and signature, so two missing overloads of one name are each logged
        // once.
        eng::logOnce(std::string("NativeLauncher:") + name + signature,
                     "NativeLauncher: the host has no %s%s", name, signature);
        // The default HostValue is what makes a missing method read as 0 through asInt and as an
        // empty text through asText.
        return {};
    }
    return (*method)(args);
}

}  // namespace

int tweetJNI(const char* text1, const char* text2) {
    return callStatic("tweet", "(" S S ")I", {text(text1), text(text2)}).asInt();
}

void createBannerJNI() {
    callStatic("createBanner", "()V");
}
// The host's method is called openReview; the lookup uses that name, not the C function's.
void reviewJNI() {
    callStatic("openReview", "()V");
}
// Looked up as launchInterstitial on the host.
void showInterstitialJNI() {
    callStatic("launchInterstitial", "()V");
}
void contactMailJNI() {
    callStatic("contactMail", "()V");
}
void openURLJNI(const char* url) {
    callStatic("openURL", "(" S ")V", {text(url)});
}

void createDBRankingJNI(const char* userId, const char* playerName) {
    callStatic("createDBRanking", "(" S S ")V", {text(userId), text(playerName)});
}

void checkUserIdUniqueJNI(const char* userId) {
    callStatic("checkUserIdUnique", "(" S ")V", {text(userId)});
}

void updateDBRankingJNI(const RankingUpload& r) {
    static const char* sig =
        "(" S "IIIIIIIIII" S S "[I[I[I[I[I[II" S "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII)V";
    HostArgs args;
    // Only spares the vector from growing; it does not limit the number of arguments.
    args.reserve(68);
    args.push_back(HostValue(r.objId));
    for (int v : r.head) args.push_back(HostValue(v));
    args.push_back(HostValue(r.playerName));
    args.push_back(HostValue(r.hitokoto));
    args.push_back(intArray(r.partyCharaNo, 3));
    args.push_back(intArray(r.partyClassLv, 3));
    args.push_back(intArray(r.partyLv, 3));
    for (const auto& orders : r.partyOrder) args.push_back(intArray(orders, kDbPartyOrders));
    args.push_back(HostValue(int(r.hihouLvSum)));
    args.push_back(HostValue(r.battleId));
    for (int v : r.tail) args.push_back(HostValue(v));
    callStatic("updateDBRanking", sig, args);
}

void getDBRankingJNI(int kind, int lower, int upper) {
    callStatic("getDBRanking", "(III)V", {kind, lower, upper});
}

void getPlayerDataForObjIdJNI(const char* objId) {
    callStatic("getPlayerDataForObjId", "(" S ")V", {text(objId)});
}

void checkBattleIdUniqueJNI(const char* battleId) {
    callStatic("checkBattleIdUnique", "(" S ")V", {text(battleId)});
}

void updateBattleIdJNI(const char* objId, const char* battleId, int rate) {
    callStatic("updateBattleId", "(" S S "I)V", {text(objId), text(battleId), rate});
}

// zero and one are passed through as given; nothing here forces them to the values their names
// suggest.
void getBattleRivalJNI(int zero, const char* objId, int lowerRate, int upperRate, int one) {
    callStatic("getBattleRival", "(I" S "III)V", {zero, text(objId), lowerRate, upperRate, one});
}

void checkRecentVersionJNI() {
    callStatic("checkRecentVersion", "()V");
}

void createOfficeJNI(const char* officeName, const char* officeCd) {
    callStatic("createOffice", "(" S S ")V", {text(officeName), text(officeCd)});
}

void checkOfficeUniqueJNI(const char* officeCd) {
    callStatic("checkOfficeUnique", "(" S ")V", {text(officeCd)});
}

void officeSearchForNameJNI(const char* name) {
    callStatic("officeSearchForName", "(" S ")V", {text(name)});
}

void officeSearchForCdJNI(const char* officeCd) {
    callStatic("officeSearchForCd", "(" S ")V", {text(officeCd)});
}

void getOfficeRankingJNI(int lower, int upper) {
    callStatic("getOfficeRanking", "(II)V", {lower, upper});
}

void getOfficeMemberJNI(const char* officeObjId, int kbn) {
    callStatic("getOfficeMember", "(" S "I)V", {text(officeObjId), kbn});
}

// The player's id comes first here, while addOfficeStockLogJNI takes the office's id first. Both
// are plain strings, so swapped ids would still compile and still match the descriptor.
void addOfficeJNI(const char* playerObjId, const char* officeObjId) {
    callStatic("addOffice", "(" S S ")V", {text(playerObjId), text(officeObjId)});
}

void getOfficeInfoJNI(const char* officeObjId) {
    callStatic("getOfficeInfo", "(" S ")V", {text(officeObjId)});
}

void addOfficeStockLogJNI(const char* officeObjId, const char* playerObjId, int amount, int kihuKbn) {
    callStatic("addOfficeStockLog", "(" S S "II)V", {text(officeObjId), text(playerObjId), amount, kihuKbn});
}

void updateOfficeStockJNI(const char* officeObjId, int amount, int kihuKbn) {
    callStatic("updateOfficeStock", "(" S "II)V", {text(officeObjId), amount, kihuKbn});
}

void updateInvestmentJNI(const char* playerObjId, int total, int kihuKbn) {
    callStatic("updateInvestment", "(" S "II)V", {text(playerObjId), total, kihuKbn});
}

void updateOfficeCommentJNI(const char* officeObjId, const char* comment) {
    callStatic("updateOfficeComment", "(" S S ")V", {text(officeObjId), text(comment)});
}

void officeExitJNI(const char* playerObjId) {
    callStatic("officeExit", "(" S ")V", {text(playerObjId)});
}

void officeCloseJNI(const char* officeObjId) {
    callStatic("officeClose", "(" S ")V", {text(officeObjId)});
}

void createDailyRankingJNI(const char* playerObjId, int today, int maxFloor) {
    callStatic("createDailyRanking", "(" S "II)V", {text(playerObjId), today, maxFloor});
}

// The party is sent as an array of three even when the pointer is null, and the four ints before
// it fill the IIII of the descriptor.
void updateDailyRankingJNI(const char* dailyObjId, int soulForDay, int newSoulMega, int newSoul,
                           int maxFloorForDay, const int32_t* party, const char* playerName) {
    callStatic("updateDailyRanking", "(" S "IIII[I" S ")V",
               {text(dailyObjId), soulForDay, newSoulMega, newSoul, maxFloorForDay, intArray(party, 3),
                text(playerName)});
}

void getDailyRankingJNI(int day, int lower, int upper) {
    callStatic("getDailyRanking", "(III)V", {day, lower, upper});
}

// The host's method is checkAdMovie. A host without it gives 0, the same as a host that answers 0.
int checkAdMovieLoadJNI() {
    return callStatic("checkAdMovie", "()I").asInt();
}

void showAdMovieJNI() {
    callStatic("showAdMovie", "()V");
}

// The S after the parentheses is the return type. The result is empty when the host has no such
// method.
std::string getVersionNoJNI() {
    return callStatic("getVersionNo", "()" S).asText();
}

void getHotenInfoForCodeJNI(const char* code) {
    callStatic("getHotenInfoForCode", "(" S ")V", {text(code)});
}

// Has the same descriptor as updateSaveDataJNI; the two differ in the method name and in whose id
// comes first, the player's here and the cloud record's there.
void createSaveDataJNI(const char* playerObjId, const char* userId, const char* password,
                       const char* fileName) {
    callStatic("createSaveData", "(" S S S S ")V",
               {text(playerObjId), text(userId), text(password), text(fileName)});
}

void updateSaveDataJNI(const char* cloudObjId, const char* userId, const char* password,
                       const char* fileName) {
    callStatic("updateSaveData", "(" S S S S ")V",
               {text(cloudObjId), text(userId), text(password), text(fileName)});
}

void checkSaveDataJNI(const char* userId, const char* password) {
    callStatic("checkSaveData", "(" S S ")V", {text(userId), text(password)});
}

void updateRestoreFlgJNI(const char* cloudObjId) {
    callStatic("updateRestoreFlg", "(" S ")V", {text(cloudObjId)});
}

// The local path goes first, then the new remote name, then the previous one; a null previous name
// reaches the host as an empty text.
void sendFileJNI(const char* localPath, const char* remoteName, const char* previousRemoteName) {
    callStatic("sendFile", "(" S S S ")V", {text(localPath), text(remoteName), text(previousRemoteName)});
}

void getFileJNI(const char* localPath, const char* remoteName) {
    callStatic("getFile", "(" S S ")V", {text(localPath), text(remoteName)});
}
