// The native callbacks through which the host activity answers the requests of NativeLauncher.
// Each converts its arguments into the game's values or records and calls one ExLayer callback on
// the running scene's main layer (dropped when there is none). They always run on the main thread:
// a call from another thread is converted there and handed to the main thread for the next frame.
//
// The host reaches them through the registry (eng::HostRegistry natives of the host activity's
// class), or directly as the C functions below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerRecords.h"
#include "engine/HostRegistry.h"

using DbRow = std::vector<std::string>;
using DbRows = eng::TextTable;
using DbRowView = eng::TextTable::Row;

// Registers every callback below in the registry under the host activity's class. Idempotent;
// the bridge runs it before its first call to the host.
void installNativeCallbacks();

extern "C" {
void dbDataCreateComplete();
void dbDataCreateError();
void dbDataCreateUserIdUniqueComplete(const char* objId);
void dbDataUpdateComplete();
void dbError();
void completeGetDB(const DbRows& rows);
void completeGetDSoulDB(const DbRows& rows);
void dbDataCheckBattleIdComplete();
void dbBattleIdUniqueError();
void dbBattleIdUpdateComplete();
void dbDataCheckVersionSuc();
void dbDataCheckVersionFail();
void dbCreateOffceComplete();
void dbDataCheckOfficeUniqueComplete(const char* objId);
void dbGetOfficeComplete(const DbRows& rows);
void dbGetOfficeInfoComplete(const DbRow& cells);
void dbAddOfficeComplete();
void dbOfficeLogComplete();
void dbUpdateOfficeStockComplete();
void updateInvestComplete();
void updateInvestError();
void dbUpdateOfficeCommentComplete();
void dbOfficeExitComplete();
void dbOfficeCloseComplete();
void dbDRankingDataCreateComplete(const char* objId);
void dbDRankingDataUpdateComplete();
void rewardVideoCallBack();
void rewardVideoCloseCallBack();
void dbGetHotenCodeComplete(const DbRow& cells);
void dbCodeError();
void dbCreateSaveDataSuc(const char* objId);
void dbSendFileSuc();
void dbSendFileSucDeleteErr();
void dbUpdateSaveDataSuc();
void dbCheckSaveDataSuc(const DbRow& cells);
void dbCheckSaveDataErr();
void dbGetFileSuc();
void dbUpdateRestoreFlgSuc();
void dbUnknownPlayer(int32_t lostIdentity);
void dbUnknownOffice();
}

// The conversions, for the callbacks and their tests. Host answers are outside input: a missing
// cell reads as an empty text or 0, and nothing is read out of range.
namespace dbconv {

constexpr size_t kPlayerCells = 77;
constexpr size_t kDailyCells = 13;
constexpr size_t kOfficeCells = 11;

// The leading decimal number of a text (optional blanks and sign first); 0 when there is none,
// clamped to the int32 range.
int32_t leadingInt(std::string_view text);
// Cell i of a row: its text, or "" when the row is shorter.
std::string cellText(const DbRow& row, size_t i);
std::string cellText(DbRowView row, size_t i);
int32_t cellInt(const DbRow& row, size_t i);
int32_t cellInt(DbRowView row, size_t i);

// Empty records: every text empty, every integer 0, the empty marker set.
playerSt emptyPlayer();    // maxFloor -1
officeInfo emptyOffice();  // stockGold -1

// One row by its map: a row of a list answer, or (a guild) the cells of a single-record answer.
playerSt playerFromRow(DbRowView row);
playerSt dailyPlayerFromRow(DbRowView row);
officeInfo officeFromRow(const DbRow& row);  // officeRank stays 0
officeInfo officeFromRow(DbRowView row);

// 70 records: the first rows (at most 70) by the map, the rest empty. Guild list records get
// officeRank -1.
std::vector<playerSt> playersFromRows(const DbRows& rows);
std::vector<playerSt> dailyPlayersFromRows(const DbRows& rows);
std::vector<officeInfo> officesFromRows(const DbRows& rows);

CodoInputResultInfo codeResultFromCells(const DbRow& cells);

}  // namespace dbconv
