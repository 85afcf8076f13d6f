// The guild screens' scene-test fixture: the launched game with a scripted host, the player
// registered in the ranking, and helpers that build the backend's guild and member rows, open a
// guild screen by its name and walk the main screen's load chain.
#pragma once

#include <string>
#include <vector>

#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "online/OfficeEntryScenes.h"
#include "online/OfficeMainScene.h"
#include "support/HomeFixture.h"

namespace office_test {

using namespace home_test;
namespace SK = StoreKeys;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kMe = "RANK_ME";
constexpr const char* kGuild = "GUILD_1";

// A guild row as the backend sends it.
inline std::vector<std::string> officeRow(const std::string& objId, const std::string& name, int gold,
                                          int flag = 0, const std::string& code = "abcde12345",
                                          const std::string& comment = "よろしく", int gem1 = 0, int gem2 = 0,
                                          int gem3 = 0, int sand = 0) {
    return {objId,
            name,
            code,
            std::to_string(gold),
            comment,
            std::to_string(flag),
            "2026-01-02",
            std::to_string(gem1),
            std::to_string(gem2),
            std::to_string(gem3),
            std::to_string(sand)};
}

// A member row (a ranking row of 77 cells): id, name, floor (-1 marks an empty record), gold given.
inline std::vector<std::string> memberRow(const std::string& objId, const std::string& name,
                                          int maxFloor = 120, int kihuGold = 0,
                                          std::vector<int> party = {0, 1, 2}, int stop = 0) {
    std::vector<std::string> c(77, "0");
    c[0] = objId;
    c[9] = std::to_string(maxFloor);
    c[12] = name;
    c[13] = "";
    for (int k = 0; k < 3; ++k) c[size_t(14 + k)] = std::to_string(party[size_t(k)]);
    c[72] = std::to_string(kihuGold);
    c[73] = std::to_string(stop);
    return c;
}

class OfficeTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        store()->setString(SK::kRankingObjId, kMe);
        store()->flush();
        eng::MessageBox::clearRecorded();
    }

    // Makes the named screen the running one; its main layer.
    template <class T>
    T* open(const std::string& scene) {
        runScene(SceneRegistry::create(scene));
        return running<T>();
    }
    template <class T>
    static T* running() {
        return dynamic_cast<T*>(ExLayer::getMainLayer());
    }
    static std::string sceneName() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        if (!s) return "";
        if (!s->getName().empty()) return s->getName();
        return SceneRegistry::requested().empty() ? "" : SceneRegistry::requested().back();
    }

    // The answers of the main screen's load chain (guild, members, own record), each once.
    void answerChain(const std::vector<std::string>& guild, const Rows& members,
                     const std::vector<std::string>& own) {
        host_->answerOnce("getOfficeInfo", {ScriptedHost::cells("dbGetOfficeInfoComplete", guild)});
        host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", members)});
        host_->answerOnce("getPlayerDataForObjId", {ScriptedHost::rows("completeGetDB", {own})});
    }
    // The player in the guild, the chain answered, the main screen built (clock answered too).
    OfficeMainScene* openMain(const std::vector<std::string>& guild, const Rows& members,
                              const std::vector<std::string>& own) {
        store()->setString(SK::kMyOfficeObjId, kGuild);
        store()->flush();
        answerChain(guild, members, own);
        open<OfficeMainScene>("OfficeMainScene");
        eng::Http::waitIdle();
        step(40);
        eng::Http::waitIdle();
        step(2);
        return running<OfficeMainScene>();
    }
    OfficeMainScene* openMain() {
        return openMain(officeRow(kGuild, "月の家", 56),
                        {memberRow(kMe, "わたし", 100, 30), memberRow("B", "ボブ")},
                        memberRow(kMe, "わたし", 100, 30));
    }

    static std::string lastMessage() {
        const auto& r = eng::MessageBox::recorded();
        return r.empty() ? std::string() : r.back();
    }
    static bool hasLabel(eng::Node* n, const std::string& text) {
        for (const auto& l : labelsOf(n))
            if (l == text) return true;
        return false;
    }
};

}  // namespace office_test
