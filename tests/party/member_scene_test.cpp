// The member screen driven headless: its cards and numbers, the class-up result, the skill picker
// and the order-set picker in both kinds, and the way back from the tactics editor.
#include "PartyFixture.h"
#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "party/ClassUpLayer.h"
#include "party/EquipmentLvUpLayer.h"
#include "party/FormationScene.h"
#include "party/MemberCard.h"
#include "party/MemberScene.h"
#include "party/SkillSelectLayer.h"
#include "party/TacticsScene.h"
#include "party/TacticsSelectLayer.h"

namespace party_test {
namespace {

using eng::Vec2;

// Helpers for the three party cards. Rows count from 0 for the main member, and the tests use them
// to build both card and button tags.
class MemberSceneTest : public PartyFixture {
protected:
    static eng::Node* card(MemberScene* m, int row) { return m->getChildByTag(MemberScene::kTagCard0 + row); }
    // Lists the star pictures of one card. Star tags start one above kStarTag0, and any child of
    // the picture frame with a higher tag has to be a sprite, since the cast is used without a
    // check.
    static std::vector<std::string> stars(MemberScene* m, int row) {
        std::vector<std::string> files;
        for (eng::Node* c : card(m, row)->getChildByTag(MemberScene::kTagPictureFrame)->getChildren())
            if (c->getTag() > MemberCard::kStarTag0)
                files.push_back(dynamic_cast<eng::Sprite*>(c)->getFileName());
        return files;
    }
    static void setKey(const char* prefix, int n, int v) {
        store()->setInt(StoreKeys::indexed(prefix, n), v);
    }
};

// Everything is stored before the screen opens, then each card is compared with numbers worked out
// by the same CommonUtils functions from the same inputs. The second half feeds a class-up result
// into the open screen and expects the card to follow.
TEST_F(MemberSceneTest, CardsShowTheStoredMembersAndNumbers) {
    // Sub 1 is character 4 at class level 45, level 12, a rank-7 weapon at level 3 and master points.
    setKey(StoreKeys::kMemberStPre, 1, 1);
    // This state puts character 4 in sub 1's place, and the line above takes character 1 out of
    // it. Both are needed, or two characters would claim one row.
    setKey(StoreKeys::kMemberStPre, 4, 12);
    setKey(StoreKeys::kCharaClassLvPre, 4, 45);
    setKey(StoreKeys::kCharaLvPre, 4, 12);
    setKey(StoreKeys::kCharaWeaponLvPre, 4, 3);
    store()->setString(StoreKeys::indexed(StoreKeys::kCharaWeaponInfoPre, 4), "0000000000000000000000000007");
    store()->setInt(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, 4, 1), 2);
    // The order set is stored by party row, not by character: row 2 uses set 5 whoever stands
    // there.
    setKey(StoreKeys::kPartyMemberTacticsPre, 2, 5);
    store()->setInt("key_st_money", 12345);
    store()->setInt("key_st_money_mega", 0);
    store()->setInt("key_st_sphere", 250);
    store()->setInt("key_st_sphere_mega", 3);
    store()->setInt(StoreKeys::kStMagicStone, 1234567);
    useOffscreenView();
    MemberScene* m = openScreen<MemberScene>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->partyCharaNo, (std::array<int32_t, 3>{0, 4, 2}));

    // Class level 0: no "+" text and no stars.
    EXPECT_EQ(labelText(card(m, 0), MemberScene::kTagClassLv), "");
    EXPECT_TRUE(stars(m, 0).empty());
    const std::vector<std::string> main = labelsOf(card(m, 0));
    EXPECT_NE(std::find(main.begin(), main.end(), "素早さ:7.0"), main.end());
    EXPECT_NE(std::find(main.begin(), main.end(), "Lv.1"), main.end());

    // The level, class level and points repeat the values stored above; change them together or
    // the card and the expectation drift apart.
    const charaStatusInfo sub = CommonUtils::getCharaInfo(4, 45, 12, 0, 0, 0, 2, 0, true);
    const int weapon = CommonUtils::getWeaponCorrectValue(3, 7, 0);
    // With a weapon value of 0 the attack check below would pass even if the card left the weapon
    // out.
    ASSERT_GT(weapon, 0);
    EXPECT_EQ(labelText(card(m, 1), MemberScene::kTagClassLv), "+45");
    // Class level 45 gives two stars, one for each full 20 levels.
    EXPECT_EQ(stars(m, 1), (std::vector<std::string>{"starIcon_0.png", "starIcon_0.png"}));
    EXPECT_EQ(labelText(card(m, 1), MemberScene::kTagHp), "HP:" + std::to_string(sub.hp));
    EXPECT_EQ(labelText(card(m, 1), MemberScene::kTagAttack),
              "攻撃力:" + std::to_string(sub.attack + weapon));
    EXPECT_EQ(labelText(card(m, 1), MemberScene::kTagDefence), "防御力:" + std::to_string(sub.deffence));
    // Row 1 has no stored set here, so it shows the first-run choice, set 2, which has a name of
    // its own; set 5 goes by its number.
    EXPECT_EQ(labelText(card(m, 1), MemberScene::kTagSetName), "作戦:援護重視");
    EXPECT_EQ(labelText(card(m, 2), MemberScene::kTagSetName), "作戦:命令セット5");
    // The bracketed master level is looked for only when it is above 0.
    if (sub.msLv > 0) {
        const std::vector<std::string> texts = labelsOf(card(m, 1));
        EXPECT_NE(std::find(texts.begin(), texts.end(), "(" + std::to_string(sub.msLv) + ")"), texts.end());
    }
    EXPECT_EQ(labelText(m, MemberScene::kTagGold), CommonUtils::formatNumber(0, 12345));
    // The two stored parts make one number: 3 million and 250 spheres.
    EXPECT_EQ(labelText(m, MemberScene::kTagSphere), CommonUtils::formatNumber(3, 250));
    EXPECT_EQ(labelText(m, MemberScene::kTagMagicStone), "1,234,567");
    EXPECT_GT(colourCount(screenshot("member_screen.png")), 8u);

    // A class-up result: the text and stars appear on the card as it stands.
    m->selectRow = 0;
    m->afterClassUpLayer(20, 0);
    EXPECT_EQ(labelText(card(m, 0), MemberScene::kTagClassLv), "+20");
    EXPECT_EQ(stars(m, 0), (std::vector<std::string>{"starIcon_0.png"}));
    const charaStatusInfo up = CommonUtils::getCharaInfo(0, 20, 1, 0, 0, 0, 0, 0, true);
    EXPECT_EQ(labelText(card(m, 0), MemberScene::kTagHp), "HP:" + std::to_string(up.hp));
    // An awakening keeps the count (one star) but changes its picture.
    m->afterClassUpLayer(120, 1);
    EXPECT_EQ(stars(m, 0), (std::vector<std::string>{"starIcon_1.png"}));
    // The update must leave the rest of the member's data alone, here its order set.
    EXPECT_EQ(m->partyCharaInfo[0].tacticsNo, 0);
}

// Opened from a card, the picker is of kind 0 and a tap assigns the set to that row. The store,
// the card's label and the picker's removal are checked after one tap.
TEST_F(MemberSceneTest, TheMembersSetPickerWritesAtOnce) {
    useOffscreenView();
    MemberScene* m = openScreen<MemberScene>();
    // Each row's button has its own tag, so the row is added twice: once to find the card and once
    // to find the button on it.
    tap(findButton(card(m, 1), MemberScene::kTagSetBtn0 + 1));
    auto* picker = popupOf<TacticsSelectLayer>(m);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->layerKbn, 0);
    // First run: row 1 uses set 2.
    for (int i = 0; i < 6; ++i) {
        eng::MenuItem* b = findButton(picker, TacticsSelectLayer::kTagSet0 + i);
        EXPECT_EQ(b->getChildByTag(TacticsSelectLayer::kTagSelected) != nullptr, i == 2) << i;
    }
    EXPECT_EQ(
        labelText(findButton(picker, TacticsSelectLayer::kTagSet0 + 3), TacticsSelectLayer::kTagSetName),
        "命令セット3");
    step();
    EXPECT_GT(colourCount(screenshot("member_set_picker_one.png")), 8u);
    tap(findButton(picker, TacticsSelectLayer::kTagSet0 + 4));
    step();
    EXPECT_EQ(popupOf<TacticsSelectLayer>(m), nullptr);
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kPartyMemberTacticsPre, 1), -1), 4);
    EXPECT_EQ(labelText(card(m, 1), MemberScene::kTagSetName), "作戦:命令セット4");
    // The same object is still running: the card was updated in place, not by opening the screen
    // anew.
    EXPECT_EQ(runningMain<MemberScene>(), m);

    // Closing the picker changes nothing.
    tap(findButton(card(m, 0), MemberScene::kTagSetBtn0));
    tap(findButton(popupOf<TacticsSelectLayer>(m), TacticsSelectLayer::kTagClose));
    step();
    EXPECT_EQ(popupOf<TacticsSelectLayer>(m), nullptr);
    // The default of -1 shows that row 0 really has a stored 0 and not a missing key.
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kPartyMemberTacticsPre, 0), -1), 0);
}

// Opened from the screen's own button, the picker is of kind 1: a tap on a set opens the editor
// for it and assigns nothing. A flag in the game manager carries the wish to reopen the picker
// across the scene change, and the third opening shows that it works a single time.
TEST_F(MemberSceneTest, ThePartysSetPickerOpensTheEditorAndComesBackOnce) {
    // Links the scene's name to its factory before any scene change can ask for it by name.
    SceneRegistry::add("MemberScene", &MemberScene::createScene);
    useOffscreenView();
    MemberScene* m = openScreen<MemberScene>();
    tap(findButton(m, MemberScene::kTagTactics));
    auto* picker = popupOf<TacticsSelectLayer>(m);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->layerKbn, 1);
    // Rows 0 and 2 use set 0, row 1 set 2 (first run): their pictures sit on those sets.
    eng::MenuItem* set0 = findButton(picker, TacticsSelectLayer::kTagSet0);
    EXPECT_NE(set0->getChildByTag(TacticsSelectLayer::kTagPicture0 + 0), nullptr);
    EXPECT_EQ(set0->getChildByTag(TacticsSelectLayer::kTagPicture0 + 1), nullptr);
    EXPECT_NE(set0->getChildByTag(TacticsSelectLayer::kTagPicture0 + 2), nullptr);
    EXPECT_NE(findButton(picker, TacticsSelectLayer::kTagSet0 + 2)
                  ->getChildByTag(TacticsSelectLayer::kTagPicture0 + 1),
              nullptr);
    // No row uses set 5, and its name is the one text on the button.
    EXPECT_EQ(labelsOf(findButton(picker, TacticsSelectLayer::kTagSet0 + 5)),
              (std::vector<std::string>{"命令セット5"}));
    step();
    EXPECT_GT(colourCount(screenshot("member_set_picker_party.png")), 8u);

    tap(findButton(picker, TacticsSelectLayer::kTagSet0 + 3));
    step();
    TacticsScene* t = runningMain<TacticsScene>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->crTacticsNo, 3);
    // Raised on the way to the editor and back at 0 once the member screen has reopened the
    // picker. Left at 1, it would bring the picker up at every later visit.
    EXPECT_EQ(gm()->reOpenTacticsSelectFlg, 1);

    // Back from the editor: the member screen opens with the party's picker, once.
    tap(findButton(t, TacticsScene::kTagBack));
    step();
    MemberScene* again = runningMain<MemberScene>();
    ASSERT_NE(again, nullptr);
    auto* reopened = popupOf<TacticsSelectLayer>(again);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->layerKbn, 1);
    EXPECT_EQ(gm()->reOpenTacticsSelectFlg, 0);
    tap(findButton(reopened, TacticsSelectLayer::kTagClose));
    step();
    EXPECT_EQ(popupOf<TacticsSelectLayer>(again), nullptr);
    // A plain opening with the flag at 0 must show no picker.
    MemberScene* third = openScreen<MemberScene>();
    EXPECT_EQ(popupOf<TacticsSelectLayer>(third), nullptr);
}

// Skills 0, 3 and 5 are owned and 3 sits in the first place, which gives one example of each kind
// of entry: 3 is equipped, 7 is not owned, 5 can be picked.
TEST_F(MemberSceneTest, TheSkillPickerGreysMarksAndWritesAtOnce) {
    for (int s : {0, 3, 5}) setKey(StoreKeys::kSkillKeyPre, s, 1);
    setKey(StoreKeys::kSetSkillPre, 0, 3);
    // Marks the skill tutorial as past both in the store and in memory, so that no tutorial page
    // lies over the picker. Index 3 is tutorial 4, since the array counts from 0.
    store()->setInt("key_tutorial_4_no", 5);
    gm()->tutorialNo[3] = 5;
    useOffscreenView();
    MemberScene* m = openScreen<MemberScene>();
    eng::MenuItem* slot0 = findButton(m, MemberScene::kTagSkill0);
    auto* pic0 = slot0->getChildByTag<eng::Sprite>(MemberScene::kTagSkillPicture);
    ASSERT_NE(pic0, nullptr);
    EXPECT_EQ(pic0->getFileName(), CommonUtils::getSkillData(3).fileName);
    EXPECT_EQ(findButton(m, MemberScene::kTagSkill0 + 1)->getChildByTag(MemberScene::kTagSkillPicture),
              nullptr);

    tap(findButton(m, MemberScene::kTagSkill0 + 1));
    auto* picker = popupOf<SkillSelectLayer>(m);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->haveSkillCnt, 3);
    // All 46 skills are listed whether owned or not; haveSkillCnt counts the owned ones alone.
    ASSERT_EQ(picker->skillList.size(), 46u);
    // The list is sorted by order, and equal values may stand side by side, hence "less or equal".
    for (size_t k = 1; k < picker->skillList.size(); ++k)
        EXPECT_LE(picker->skillList[k - 1].order, picker->skillList[k].order);
    // Because of that sorting, an entry's tag follows its place in the list and not the skill
    // number, so the number is searched first. The picker is captured by reference: when the
    // variable is given the second picker below, this lambda looks into that one.
    auto entryOf = [&](int skillNo) -> eng::MenuItem* {
        for (size_t k = 0; k < picker->skillList.size(); ++k)
            if (picker->skillList[k].no == skillNo)
                return findButton(picker, SkillSelectLayer::kTagEntry0 + static_cast<int>(k));
        return nullptr;
    };
    // Equipped: disabled and marked; not owned: disabled, hidden; owned and free: can be picked.
    EXPECT_FALSE(entryOf(3)->isEnabled());
    std::vector<std::string> texts = labelsOf(entryOf(3));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "セット済み"), texts.end());
    EXPECT_FALSE(entryOf(7)->isEnabled());
    texts = labelsOf(entryOf(7));
    // Name and text are each hidden on both the normal and the pressed image, which makes 2 x 2
    // matches.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "?????????"), 4);  // name and text, both images
    EXPECT_TRUE(entryOf(5)->isEnabled());
    texts = labelsOf(entryOf(5));
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "セット済み"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), CommonUtils::getSkillData(5).name), texts.end());
    step(10);
    EXPECT_GT(colourCount(screenshot("member_skill_picker.png")), 8u);

    tap(entryOf(5));
    step();
    EXPECT_EQ(popupOf<SkillSelectLayer>(m), nullptr);
    // The second place stored skill 5 with the tap itself, and its picture appears on the open
    // screen.
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kSetSkillPre, 1), -1), 5);
    auto* pic1 =
        findButton(m, MemberScene::kTagSkill0 + 1)->getChildByTag<eng::Sprite>(MemberScene::kTagSkillPicture);
    ASSERT_NE(pic1, nullptr);
    EXPECT_EQ(pic1->getFileName(), CommonUtils::getSkillData(5).fileName);

    // The skill in the place being changed is itself marked and cannot be picked again.
    tap(findButton(m, MemberScene::kTagSkill0 + 1));
    picker = popupOf<SkillSelectLayer>(m);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(entryOf(5)->isEnabled());
    // Skill 0 is owned and in neither place, so it stays open to choice while 5 and 3 are taken.
    EXPECT_TRUE(entryOf(0)->isEnabled());
}

// The same screen opens the picker twice, first with no skill and then with one. The tutorial step
// stays 0 after the first visit, which is why the second can still start it.
TEST_F(MemberSceneTest, TheSkillTutorialStartsWithTheFirstOwnedSkill) {
    gm()->tutorialNo[3] = 0;
    MemberScene* m = openScreen<MemberScene>();
    tap(findButton(m, MemberScene::kTagSkill0));
    auto* picker = popupOf<SkillSelectLayer>(m);
    ASSERT_NE(picker, nullptr);
    // Gives a delayed page time to appear; checking at once would prove nothing about its absence.
    step(12);
    EXPECT_TRUE(findButton(picker, SkillSelectLayer::kTagEntry0) &&
                !findButton(picker, SkillSelectLayer::kTagEntry0)->isEnabled())
        << "no skill owned: every entry grey";
    bool tutorial = false;
    // A page is recognised by its type among the picker's direct children, as its tag is of no
    // interest here.
    for (eng::Node* c : picker->getChildren()) tutorial = tutorial || dynamic_cast<AlertLayer*>(c);
    EXPECT_FALSE(tutorial) << "no skill owned: no tutorial";
    tap(findButton(picker, SkillSelectLayer::kTagClose));
    step();

    // Stored while the member screen is open: the next picker reads the owned skills when it is
    // created.
    setKey(StoreKeys::kSkillKeyPre, 0, 1);
    tap(findButton(m, MemberScene::kTagSkill0));
    picker = popupOf<SkillSelectLayer>(m);
    step(12);
    tutorial = false;
    for (eng::Node* c : picker->getChildren()) tutorial = tutorial || dynamic_cast<AlertLayer*>(c);
    EXPECT_TRUE(tutorial);
}

}  // namespace
}  // namespace party_test

namespace party_test {
namespace {

// Both growth popups must work on the row whose button was tapped, and the class-up popup must
// bring its result back to that row's card and to the store.
TEST_F(MemberSceneTest, CardButtonsOpenTheGrowthPopupsForTheirRow) {
    setKey(StoreKeys::kCharaClassLvPre, 2, 19);
    MemberScene* m = openScreen<MemberScene>();
    tap(findButton(card(m, 2), MemberScene::kTagClassUp0 + 2));
    auto* classUp = popupOf<ClassUpLayer>(m);
    ASSERT_NE(classUp, nullptr);
    // In the first-run party row 2 holds character 2, so row and character number happen to agree
    // here.
    EXPECT_EQ(classUp->charaNo, 2);
    EXPECT_EQ(m->selectRow, 2);
    // Its close hands the levels back: the card follows without being rebuilt.
    classUp->charaInfo.rank = 40;
    tap(findButton(classUp, ClassUpLayer::kTagClose));
    step();
    EXPECT_EQ(popupOf<ClassUpLayer>(m), nullptr);
    EXPECT_EQ(labelText(card(m, 2), MemberScene::kTagClassLv), "+40");
    EXPECT_EQ(stars(m, 2).size(), 2u);
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kCharaClassLvPre, 2), 0), 40);

    tap(findButton(card(m, 1), MemberScene::kTagEquipment0 + 1));
    EXPECT_NE(popupOf<EquipmentLvUpLayer>(m), nullptr);
    EXPECT_EQ(m->selectRow, 1);
}

}  // namespace
}  // namespace party_test

namespace party_test {
namespace {

// The first tutorial's pages on the member screen and the seventh's after a master-level release,
// followed as a player would: the pages in order, the hand and what it points at, the keys.
class MemberTutorialTest : public MemberSceneTest {
protected:
    // The base class must set up first. Every tutorial is then put at 99 in memory, a step at
    // which no page starts, so a test sees pages for the one it sets itself.
    void SetUp() override {
        MemberSceneTest::SetUp();
        SceneRegistry::add("MemberScene", &MemberScene::createScene);
        for (int k = 0; k < 7; ++k) gm()->tutorialNo[k] = 99;
    }
    // Tutorials are numbered from 1 while the array counts from 0, hence k - 1. Memory and store
    // are written together, because page() compares both with the wanted step.
    static void setTutorial(int k, int step) {
        gm()->tutorialNo[k - 1] = step;
        store()->setInt(StoreKeys::tutorialKey(k), step);
        store()->flush();
    }
    // A key that was never written gives -1, which no step uses.
    static int storedStep(int k) { return store()->getInt(StoreKeys::tutorialKey(k), -1); }
    // Looks at the member screen's direct children. A confirm box inside a popup is that popup's
    // child and is not counted as a page.
    static std::vector<AlertLayer*> pages(MemberScene* m) {
        std::vector<AlertLayer*> out;
        for (eng::Node* c : m->getChildren())
            if (auto* a = dynamic_cast<AlertLayer*>(c)) out.push_back(a);
        return out;
    }
    // The one page shown: it has text and is the page the step says.
    static AlertLayer* page(MemberScene* m, int k, int want) {
        const std::vector<AlertLayer*> p = pages(m);
        // ASSERT cannot be used in a function that returns a value, so the count is expected and
        // then tested again. The null returned on failure is caught by the ASSERT in ok().
        EXPECT_EQ(p.size(), 1u) << "tutorial " << k << " page " << want;
        if (p.size() != 1) return nullptr;
        EXPECT_EQ(gm()->tutorialNo[k - 1], want);
        EXPECT_EQ(storedStep(k), want);
        const std::vector<std::string> texts = labelsOf(p[0]);
        EXPECT_FALSE(texts.empty() || texts[0].empty()) << "page (" << k << ", " << want << ") has no text";
        // One above the hand's 10, so a page covers the hand.
        EXPECT_EQ(p[0]->getLocalZOrder(), 11);
        return p[0];
    }
    // Closes a page and waits long enough for the next. Eight steps cover the 0.1 s delay, while
    // three do not, as the first walk-through shows.
    static void ok(AlertLayer* a) {
        ASSERT_NE(a, nullptr);
        tap(findButton(a, AlertLayer::kTagTutorialOk));
        step(8);
    }
    static eng::Sprite* hand(MemberScene* m) { return m->getChildByTag<eng::Sprite>(tutorialHandTag); }
    // The hand stands just beside the button it shows: its point is within reach of the centre.
    static void expectHandAt(MemberScene* m, Vec2 at, float rotation, eng::Node* target) {
        eng::Sprite* h = hand(m);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->getFileName(), "pointHand.png");
        EXPECT_EQ(h->getLocalZOrder(), 10);
        EXPECT_NEAR(h->getPositionX(), at.x, 0.01);
        EXPECT_FLOAT_EQ(h->getRotation(), rotation);
        ASSERT_NE(target, nullptr);
        const Vec2 c = centreOf(target);
        EXPECT_LT(std::abs(c.x - at.x), 60.0f) << c.x << "," << c.y;
        EXPECT_LT(std::abs(c.y - at.y), 120.0f) << c.x << "," << c.y;
    }
};

// The stored step is the number of the last page shown. Starting from 5, pages 6 and 7 lead to a
// card's set button, 8 comes with the picker, and 9 to 11 follow the choice and end at the back
// button.
TEST_F(MemberTutorialTest, TheFirstTutorialWalksThroughTheMembersSetAndBackHome) {
    setTutorial(1, 5);
    useOffscreenView();
    MemberScene* m = openScreen<MemberScene>();
    step(3);
    EXPECT_TRUE(pages(m).empty()) << "the first page waits 0.1 s";
    step(5);
    AlertLayer* p = page(m, 1, 6);
    // The page swallows taps: the back button below it does nothing.
    tap(findButton(m, MemberScene::kTagBack));
    step(2);
    EXPECT_EQ(runningMain<MemberScene>(), m);
    ok(p);
    p = page(m, 1, 7);
    EXPECT_GT(colourCount(screenshot("member_tutorial_page.png")), 8u);
    ok(p);
    EXPECT_TRUE(pages(m).empty());
    // The hand shows the button of row 2, so the test follows it there.
    const int row = 2;
    expectHandAt(m, Vec2(492, 320), 0, findButton(card(m, row), MemberScene::kTagSetBtn0 + row));

    // The member's set button takes the hand away and shows page 8 over the picker.
    tap(findButton(card(m, row), MemberScene::kTagSetBtn0 + row));
    EXPECT_EQ(hand(m), nullptr);
    auto* picker = popupOf<TacticsSelectLayer>(m);
    ASSERT_NE(picker, nullptr);
    step(8);
    ok(page(m, 1, 8));
    // As before, the test taps the set the hand points at, which row 2 then keeps in the store.
    const int set = 1;
    expectHandAt(m, Vec2(340, 670), 0, findButton(picker, TacticsSelectLayer::kTagSet0 + set));
    tap(findButton(picker, TacticsSelectLayer::kTagSet0 + set));
    step();
    EXPECT_EQ(popupOf<TacticsSelectLayer>(m), nullptr);
    // The choice must remove the hand together with the picker, or it would go on pointing at a
    // set that is gone.
    EXPECT_EQ(hand(m), nullptr);
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kPartyMemberTacticsPre, row), -1), set);
    step(8);
    ok(page(m, 1, 9));
    ok(page(m, 1, 10));
    ok(page(m, 1, 11));
    EXPECT_TRUE(pages(m).empty());
    // Turned by 180 degrees, as it now points at the back button at the bottom of the screen.
    expectHandAt(m, Vec2(68, 160), 180, findButton(m, MemberScene::kTagBack));
    step(20);
    EXPECT_GT(colourCount(screenshot("member_tutorial_hand.png")), 8u);

    tap(findButton(m, MemberScene::kTagBack));
    step();
    EXPECT_EQ(runningSceneName(), "HomeScene");
    EXPECT_EQ(storedStep(1), 11);
    // Back on the member screen after the hub: nothing replays.
    m = openScreen<MemberScene>();
    step(10);
    EXPECT_TRUE(pages(m).empty());
    EXPECT_EQ(hand(m), nullptr);
    EXPECT_EQ(storedStep(1), 11);
}

// The player leaves once after page 7 and once after page 8. In both cases the step must outlive
// the scene change without replaying a page, and a later set choice must still bring page 9.
TEST_F(MemberTutorialTest, LeavingMidTutorialKeepsTheStepAndTheSetButtonStillLeadsOn) {
    struct Case {
        const char* name;
        int leaveAt;  // the step when the player leaves
        int button;   // bottom-bar button used to leave
    };
    for (const Case& c : {Case{"home at the set button", 7, MemberScene::kTagBack},
                          Case{"roster with the picker closed", 8, MemberScene::kTagRoster}}) {
        SCOPED_TRACE(c.name);
        // The first round ends at step 9, so both memory and store are put back to 5 before the
        // second begins.
        setTutorial(1, 5);
        MemberScene* m = openScreen<MemberScene>();
        step(8);
        ok(page(m, 1, 6));
        ok(page(m, 1, 7));
        // Closing the picker without a choice leaves the step at 8: page 8 was seen, but the
        // choice that leads to page 9 is still to come.
        if (c.leaveAt == 8) {
            tap(findButton(card(m, 0), MemberScene::kTagSetBtn0));
            step(8);
            ok(page(m, 1, 8));
            tap(findButton(popupOf<TacticsSelectLayer>(m), TacticsSelectLayer::kTagClose));
            step();
            EXPECT_EQ(gm()->tutorialNo[0], 8);
        }
        // The hand is up when the player leaves, which makes its absence after the return worth
        // checking.
        ASSERT_NE(hand(m), nullptr);
        tap(findButton(m, c.button));
        step();
        if (c.button == MemberScene::kTagRoster)
            EXPECT_NE(runningMain<FormationScene>(), nullptr);
        else
            EXPECT_EQ(runningSceneName(), "HomeScene");
        EXPECT_EQ(storedStep(1), c.leaveAt);

        // Coming back shows no page again and no stray hand; the step carries on from where it was.
        m = openScreen<MemberScene>();
        step(10);
        EXPECT_TRUE(pages(m).empty());
        EXPECT_EQ(hand(m), nullptr);
        EXPECT_EQ(storedStep(1), c.leaveAt);
        // Row 1 is used although the hand was shown for another row; any member's set button leads
        // on.
        tap(findButton(card(m, 1), MemberScene::kTagSetBtn0 + 1));
        step(8);
        // From step 7 the button brings page 8. From step 8 that page has been seen, and the
        // picker opens without it.
        if (c.leaveAt == 7) ok(page(m, 1, 8));
        EXPECT_TRUE(pages(m).empty());
        auto* picker = popupOf<TacticsSelectLayer>(m);
        ASSERT_NE(picker, nullptr);
        tap(findButton(picker, TacticsSelectLayer::kTagSet0 + 3));
        step();
        step(8);
        // The returned page is not needed, as the checks inside page() are the test: one page,
        // step 9 in memory and in the store.
        page(m, 1, 9);
        EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kPartyMemberTacticsPre, 1), -1), 3);
    }
}

// Two releases are paid from 10001 stones, leaving 5001 and then 1, so each costs 5000. The first
// must bring pages 1 to 5 and the second none, because the stored step is no longer 0.
TEST_F(MemberTutorialTest, TheMasterLevelTutorialFollowsTheFirstReleaseOnce) {
    // The main member (character 0) at level 9999 with its master level not yet released.
    setKey(StoreKeys::kCharaLvPre, 0, 9999);
    store()->setInt(StoreKeys::kStMagicStone, 10001);
    setTutorial(7, 0);
    MemberScene* m = openScreen<MemberScene>();
    // A master level of -1 means not yet released. The release turns it into 0, which is a level
    // of its own.
    ASSERT_EQ(m->partyCharaInfo[0].msLv, -1);
    // The variable m is captured by reference, so the second call works on the screen opened
    // later. A failed ASSERT in here ends the lambda, not the test.
    auto release = [&] {
        tap(findButton(card(m, 0), MemberScene::kTagClassUp0));
        auto* classUp = popupOf<ClassUpLayer>(m);
        ASSERT_NE(classUp, nullptr);
        // Kind 1 is the popup with the release button; after the release the reopened popup is of
        // kind 2.
        ASSERT_EQ(classUp->msDispKbn, 1);
        tap(findButton(classUp, ClassUpLayer::kTagRelease));
        // The confirm box belongs to the class-up popup, so it is searched below that popup and
        // not on the screen.
        tap(findButton(classUp->getChildByTag(innerPopupTag), AlertLayer::kTagReleaseMagicStone));
        step(125);  // the release closes the popup after its fade; the screen reopens it
    };
    release();
    EXPECT_EQ(store()->getInt(StoreKeys::kStMagicStone, -1), 5001);
    // The default of -5 differs from both 0 and -1, so a missing key cannot pass for either state.
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kCharaMsLvPre, 0), -5), 0);
    auto* reopened = popupOf<ClassUpLayer>(m);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->msDispKbn, 2);
    // Page 1 waits a whole second after the reopen.
    EXPECT_TRUE(pages(m).empty());
    // The page still missing above shows that the wait runs from the reopening and not from the
    // tap.
    step(60);
    AlertLayer* p = page(m, 7, 1);
    // Each turn closes the page before it, so page() also proves that the old one is gone: two at
    // once would fail its count.
    for (int want = 2; want <= 5; ++want) {
        ok(p);
        p = page(m, 7, want);
    }
    ok(p);
    EXPECT_TRUE(pages(m).empty());
    EXPECT_EQ(storedStep(7), 5);
    // This tutorial ends without a hand, unlike the first one.
    EXPECT_EQ(hand(m), nullptr);

    // A second member's release later shows no page.
    m->removeChildByTag(popupTag);
    setKey(StoreKeys::kCharaLvPre, 0, 9999);
    store()->setInt(StoreKeys::indexed(StoreKeys::kCharaMsLvPre, 0), -1);
    store()->flush();
    m = openScreen<MemberScene>();
    release();
    ASSERT_NE(popupOf<ClassUpLayer>(m), nullptr);
    // Longer than the 60 steps that were enough for page 1 the first time, so a page that was
    // coming would be up by now.
    step(90);
    EXPECT_TRUE(pages(m).empty());
    EXPECT_EQ(storedStep(7), 5);
    EXPECT_EQ(store()->getInt(StoreKeys::kStMagicStone, -1), 1);
}

}  // namespace
}  // namespace party_test
