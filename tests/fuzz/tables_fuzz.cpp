// Every table loader of the package's CSV files: the first byte picks the file, the rest is its
// text, read through the search paths as the game reads it.
#include "FuzzSupport.h"
#include "core/CommonData.h"
#include "core/StoryTable.h"
#include "home/AchievementRules.h"
#include "home/EnseiRules.h"
#include "home/HihouRules.h"
#include "home/ReinRules.h"
#include "home/ShopRules.h"
#include "online/EventRules.h"
#include "online/settings/CloudSave.h"
#include "party/ClassUpRules.h"
#include "party/EquipmentRules.h"

namespace {

// Turns an input into one table file in the writable package directory and runs that table's
// loader on it. The first byte selects a row of kTables and the rest becomes the file's text. The
// initializer further down does the reverse when asked for seeds: it puts a row's index in front
// of the real file, so both sides depend on the order of kTables.
struct Table {
    const char* file;
    void (*load)(const char* file);
};

// Inserting or moving a row changes which table an existing seed reaches. With the 20 rows here,
// byte 23 selects row 3, monsterData.csv.
const Table kTables[] = {
    {"charaData.csv",
     [](const char*) {
         CommonData::initSetupCharaMst();
         CommonData::getCharaMst(34);
     }},
    {"hihouData.csv",
     [](const char*) {
         CommonData::initSetupHihouData();
         CommonData::getHihouData(0);
     }},
    {"storyHihouData.csv",
     [](const char*) {
         // The same loader as the row above; what differs is the file the input replaces and the
         // lookup that follows.
         CommonData::initSetupHihouData();
         CommonData::getStoryHihouData(3);
     }},
    {"monsterData.csv", [](const char*) { CommonData::initSetupMonsterMst(); }},
    {"skillData.csv",
     [](const char*) {
         CommonData::initSetupSkillData();
         CommonData::getSkillData(1);
     }},
    {"orderActionData.csv",
     [](const char*) {
         CommonData::initSetupOrderActionData();
         CommonData::getOrderActionInfo(1);
     }},
    {"lvData.csv",
     [](const char*) {
         CommonData::initSetupNeedExpData();
         CommonData::getNeedExpForLv(999);
     }},
    {"officeRank.csv",
     [](const char*) {
         CommonData::initOfficeRankArray();
         CommonData::getOfficeRank(1 << 30);
     }},
    {"enseiData.csv", [](const char* f) { ensei::readTable(f); }},
    {"soulRank.csv", [](const char*) { rein::loadSoulRankTable(); }},
    {"shopData.csv", [](const char*) { ShopRules::loadRows(10000); }},
    {"gatya_1_Data.csv", [](const char*) { ShopRules::loadGatyaTable(0); }},
    {"archieveData.csv", [](const char*) { achieve::loadGoalTable(); }},
    {"storyData.csv", [](const char*) { StoryTable::readStoryTable(16); }},
    {"caravanData.csv", [](const char*) { CaravanRules::loadOffers(); }},
    {"eventItemData.csv", [](const char*) { EventRules::loadOffers(); }},
    {"saveKeyData.csv", [](const char*) { CloudSave::readKeyTable(); }},
    {"sandLv.csv", [](const char* f) { SandRules::priceTableFromRows(CommonData::getCsvData(f), f); }},
    {"csLvData.csv", [](const char* f) { ClassUpRules::needTableFromRows(CommonData::getCsvData(f), f); }},
    {"equipmentData.csv",
     [](const char* f) { EquipmentRules::priceTableFromRows(CommonData::getCsvData(f), f); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    if (size == 0) return 0;
    const Table& t = kTables[data[0] % (sizeof kTables / sizeof kTables[0])];
    // Must come before the load: the loader opens the file by its bare name, and setUp puts this
    // directory first in the search paths. An input of one byte gives an empty file.
    fuzz::writeInput(std::string("package/") + t.file, data + 1, size - 1);
    t.load(t.file);
    return 0;
}

// The seeds: each table's file of the package behind its selector byte, written to the directory
// $TERVOLK_FUZZ_WRITE_SEEDS when it is set (tests/fuzz/run.sh does so), and the run ends there.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* out = std::getenv("TERVOLK_FUZZ_WRITE_SEEDS");
    if (!out || !*out) return 0;
    fuzz::setUp();
    eng::Files* f = eng::Files::get();
    // Replaces the paths from setUp, leaving out the writable package directory, so the seeds come
    // from the real tables.
    f->setSearchPaths({"data", "ensei", "koryujo", "event", "setting"});
    for (size_t n = 0; n < sizeof kTables / sizeof kTables[0]; ++n) {
        const std::string text = f->getStringFromFile(kTables[n].file);
        FILE* seed = std::fopen((std::string(out) + "/" + kTables[n].file).c_str(), "wb");
        // A table that is missing or empty ends the run with status 1 instead of leaving a useless
        // seed.
        if (!seed || text.empty()) std::exit(1);
        // fputc writes a single byte, so the index has to stay below 256.
        std::fputc(int(n), seed);
        std::fwrite(text.data(), 1, text.size(), seed);
        std::fclose(seed);
    }
    // exit also runs the handler registered in setUp, which closes the store and removes the
    // temporary directory.
    std::exit(0);
}
