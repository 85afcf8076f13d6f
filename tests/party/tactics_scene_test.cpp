// The tactics editor driven headless: taps, drags, the order editor and its element picker, the
// save on back and the battle that reads what it saved.
#include <filesystem>

#include "PartyFixture.h"
#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "party/OrderEditLayer.h"
#include "party/OrderElementsLayer.h"
#include "party/TacticsScene.h"

namespace party_test {
namespace {

using eng::Vec2;

// Drives the editor the way a player does. A test may store sets first, opens the scene, touches
// the resting point of a place and works in the popup that appears, then compares the frame texts
// with orderList. The helpers look nodes up afresh by tag or type at each call, because popups
// come and go and frames change places during a test.
class TacticsSceneTest : public PartyFixture {
protected:
    // Opens the editor on set n.
    TacticsScene* openEditor(int n = 0) {
        // The scene takes no argument; the set number reaches it through the manager, so it has to
        // be written before the scene opens.
        gm()->editTacticsNo = n;
        return openScreen<TacticsScene>();
    }
    // The tag belongs to the place, not to the order. After a deletion or a drag the same call
    // gives the frame that now stands there.
    static eng::Node* frame(TacticsScene* t, int place) {
        return t->getChildByTag(TacticsScene::kTagFrame0 + place);
    }
    // Reads the resting point of the place, not the current position of a frame, so it stays a
    // valid target while a frame is being dragged.
    static Vec2 framePoint(TacticsScene* t, int place) { return t->framePos[place]; }
    // The labels on the frame of a place ({} when it is empty).
    static std::vector<std::string> frameTexts(TacticsScene* t, int place) {
        return labelsOf(frame(t, place));
    }
    // Null when no order editor is open. After a tap that closes it, the tests call step() before
    // they expect null.
    static OrderEditLayer* editor(TacticsScene* t) { return popupOf<OrderEditLayer>(t); }
    // Searches the direct children of the editor, since the picker is opened on top of it and not
    // on the scene. Null when no picker is open.
    static OrderElementsLayer* picker(OrderEditLayer* e) {
        for (eng::Node* c : e->getChildren())
            if (auto* p = dynamic_cast<OrderElementsLayer*>(c)) return p;
        return nullptr;
    }
    // Opens the picker of the editor row and taps the list row (scrolled into view first).
    static void pick(OrderEditLayer* e, int editorRow, int listRow) {
        tap(findButton(e, editorRow));
        OrderElementsLayer* p = picker(e);
        ASSERT_NE(p, nullptr);
        // A row that the side filter left out has no button, so a null here means that the list
        // did not offer it.
        eng::MenuItem* item = findButton(p, OrderElementsLayer::kTagRow0 + listRow);
        ASSERT_NE(item, nullptr) << "row " << listRow << " not offered";
        auto* view = p->getChildByTag<eng::ScrollView>(OrderElementsLayer::kTagList);
        const float viewH = view->getViewSize().height;
        // Shifts the content until the row lies in the middle of the view. With a view 400 high
        // and a row at y 700, the offset is -500 and the row appears at 200.
        view->setContentOffset(Vec2(0, viewH / 2 - item->getPositionY()));
        tap(item);
    }
    static std::vector<int> listedRows(OrderElementsLayer* p) {
        std::vector<int> rows;
        collect(p, [&](eng::Node* n) {
            // Row buttons are tagged 101 plus the row number, so tag 106 reads as row 5. Tags up
            // to 100 are left out, which keeps the close button from being counted.
            if (dynamic_cast<eng::MenuItem*>(n) && n->getTag() > 100) rows.push_back(n->getTag() - 101);
        });
        return rows;
    }
    static std::string rowText(OrderEditLayer* e, int row) {
        return labelText(findButton(e, row), OrderEditLayer::kTagRowLabel);
    }
    // A set of n orders: place i targets the enemy with condition "HP i*5+5 % or less" and attacks.
    static OrderSets setsWith(int set, int n) {
        OrderSets sets = OrderSetStore::makeUnsetSets();
        // Even places get action 0 and odd places action 7, and each detail occurs once. An order
        // can thus be recognised after a move: detail 20 with action 7 started at place 3. The
        // sets other than the chosen one stay unset.
        for (int i = 0; i < n; ++i) sets[set][i] = order(2, 0, 5 + 5 * i, i % 2 == 0 ? 0 : 7);
        return sets;
    }
};

TEST_F(TacticsSceneTest, FullSetShowsFourteenFramesAndDeleteShiftsUp) {
    storeSets(setsWith(0, 14));
    useOffscreenView();
    TacticsScene* t = openEditor(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->orderCnt, 14);
    EXPECT_EQ(frameTexts(t, 0), (std::vector<std::string>{"1", "HPが5％以下の", "敵 →", "攻撃"}));
    EXPECT_EQ(frameTexts(t, 13), (std::vector<std::string>{"14", "HPが70％以下の", "敵 →", "呪い"}));
    // With all 14 places taken there is none for a new order, which reads as -1.
    EXPECT_EQ(t->getNewOrderPushSuffix(), -1);
    // Checks that something was drawn, not how it looks: an empty picture would not reach more
    // than eight colours.
    EXPECT_GT(colourCount(screenshot("tactics_full_set.png")), 8u);

    // Frame 4 (place 3): a tap opens its order; delete moves 4..13 up and leaves 13 empty.
    tapAt(framePoint(t, 3));
    OrderEditLayer* e = editor(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->orderNo, 3);
    // Place 3 was given detail 5 + 5 * 3 = 20 and, being odd, action 7.
    EXPECT_EQ(rowText(e, OrderEditLayer::kTagCondition), "HPが20％以下の");
    EXPECT_EQ(labelText(findButton(e, OrderEditLayer::kTagAction), OrderEditLayer::kTagRowDetail),
              CommonUtils::getOrderActionDetail(7));
    EXPECT_TRUE(findButton(e, OrderEditLayer::kTagDelete)->isEnabled());
    tap(findButton(e, OrderEditLayer::kTagDelete));
    step();
    EXPECT_EQ(editor(t), nullptr);
    EXPECT_EQ(t->orderCnt, 13);
    // The number label stays with the place while the order moves: place 3 still shows 4 but now
    // has detail 25 and action 0 from the old place 4.
    EXPECT_EQ(frameTexts(t, 3), (std::vector<std::string>{"4", "HPが25％以下の", "敵 →", "攻撃"}));
    EXPECT_EQ(frameTexts(t, 12), (std::vector<std::string>{"13", "HPが70％以下の", "敵 →", "呪い"}));
    EXPECT_TRUE(frameTexts(t, 13).empty());
    EXPECT_EQ(t->orderList[0][13].target, -1);
}

TEST_F(TacticsSceneTest, ATapOnAnEmptyFrameRegistersIntoTheFirstEmptyPlace) {
    OrderSets sets = setsWith(0, 4);
    // Leaves places 0, 1 and 3 filled, so the count starts at three and the first empty place lies
    // between filled ones.
    sets[0][2].target = sets[0][2].condKbn = sets[0][2].condDetail = sets[0][2].action = -1;  // a gap at 2
    storeSets(sets);
    TacticsScene* t = openEditor(0);
    tapAt(framePoint(t, 9));
    OrderEditLayer* e = editor(t);
    ASSERT_NE(e, nullptr);
    // The editor isn't tied to the tapped place 9; -1 marks a new order whose place is found on
    // registering.
    EXPECT_EQ(e->orderNo, -1);
    EXPECT_FALSE(findButton(e, OrderEditLayer::kTagDelete)->isEnabled()) << "a new order cannot be deleted";
    EXPECT_EQ(findButton(e, OrderEditLayer::kTagDelete)->getColor(), popup::kDisabledTint);

    // The three checks, in their order, each keeping the popup open.
    tap(findButton(e, OrderEditLayer::kTagRegister));
    pick(e, OrderEditLayer::kTagTarget, 7);
    tap(findButton(e, OrderEditLayer::kTagRegister));
    pick(e, OrderEditLayer::kTagCondition, 21);  // the last row of the package: kind 4, detail 100
    tap(findButton(e, OrderEditLayer::kTagRegister));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"ターゲットを入力してください。", "条件を入力してください。",
                                        "アクションを入力してください。"}));
    step();
    // Compares the pointer, not just the presence of a popup: it must be the same editor, still
    // holding the parts picked so far.
    ASSERT_EQ(editor(t), e);
    EXPECT_EQ(rowText(e, OrderEditLayer::kTagTarget), "ボス以外");
    EXPECT_EQ(rowText(e, OrderEditLayer::kTagCondition), "HPが100％以上の");

    pick(e, OrderEditLayer::kTagAction, 8);
    tap(findButton(e, OrderEditLayer::kTagRegister));
    step();
    EXPECT_EQ(editor(t), nullptr);
    // Action 8 and target 7 are both on the other side, so the target survives the pick. The order
    // lands in the gap at place 2, not in the tapped place 9.
    EXPECT_EQ(frameTexts(t, 2), (std::vector<std::string>{"3", "HPが100％以上の", "ボス以外 →", "毒"}));
    EXPECT_TRUE(frameTexts(t, 9).empty());
    EXPECT_EQ(t->orderCnt, 4);
}

TEST_F(TacticsSceneTest, ActionListFollowsTheTargetsSide) {
    storeSets(OrderSetStore::makeUnsetSets());
    TacticsScene* t = openEditor(3);
    tapAt(framePoint(t, 0));
    OrderEditLayer* e = editor(t);
    ASSERT_NE(e, nullptr);

    // No target: all 14 actions; a self-side action then sets the target to self.
    tap(findButton(e, OrderEditLayer::kTagAction));
    // An unset target has no side, so nothing is filtered out.
    EXPECT_EQ(listedRows(picker(e)).size(), 14u);
    tap(findButton(picker(e), OrderElementsLayer::kTagRow0 + 2));
    step();
    EXPECT_EQ(picker(e), nullptr);
    // Action 2 has side 0, and that side fills the unset target with 0.
    EXPECT_EQ(rowText(e, OrderEditLayer::kTagTarget), "自分");
    EXPECT_EQ(rowText(e, OrderEditLayer::kTagAction), "タメ");

    // The boss: only other-side actions; picking one keeps the boss.
    pick(e, OrderEditLayer::kTagTarget, 6);
    EXPECT_EQ(e->editOrder.action, -1) << "a change of target clears the action";
    EXPECT_EQ(rowText(e, OrderEditLayer::kTagAction), "");
    tap(findButton(e, OrderEditLayer::kTagAction));
    EXPECT_EQ(listedRows(picker(e)), (std::vector<int>{0, 1, 5, 7, 8, 10}));
    tap(findButton(picker(e), OrderElementsLayer::kTagRow0 + 5));
    // The boss already is on the side of action 5, so it must not be replaced by the general
    // enemy, target 2.
    EXPECT_EQ(e->editOrder.target, 6);
    EXPECT_EQ(e->editOrder.action, 5);

    // The same target again keeps the action; an own-side target clears it.
    pick(e, OrderEditLayer::kTagTarget, 6);
    EXPECT_EQ(e->editOrder.action, 5);
    pick(e, OrderEditLayer::kTagTarget, 4);
    // Action 5 belongs to the other side and target 4 to the own side. Clearing the action on a
    // change of target keeps such a pair from being registered.
    EXPECT_EQ(e->editOrder.action, -1);
    tap(findButton(e, OrderEditLayer::kTagAction));
    EXPECT_EQ(listedRows(picker(e)), (std::vector<int>{3, 4, 9, 11}));
    // Closing the picker changes nothing.
    tap(findButton(picker(e), OrderElementsLayer::kTagClose));
    step();
    EXPECT_EQ(picker(e), nullptr);
    EXPECT_EQ(e->editOrder.target, 4);
    // Closing the editor registers nothing.
    tap(findButton(e, OrderEditLayer::kTagClose));
    step();
    EXPECT_EQ(editor(t), nullptr);
    // The picks were made in the editor's own editOrder. The scene's list is touched on
    // registering, so the pending target 4 is gone with the popup.
    EXPECT_EQ(t->orderCnt, 0);
}

// Checks that the editor and both pickers draw something. The condition list must also show all 22
// rows while no side filter applies to it.
TEST_F(TacticsSceneTest, ElementPickerScreenshot) {
    useOffscreenView();
    TacticsScene* t = openEditor(0);
    tapAt(framePoint(t, 1));
    OrderEditLayer* e = editor(t);
    ASSERT_NE(e, nullptr);
    EXPECT_GT(colourCount(screenshot("tactics_order_editor.png")), 8u);
    tap(findButton(e, OrderEditLayer::kTagCondition));
    ASSERT_NE(picker(e), nullptr);
    EXPECT_EQ(listedRows(picker(e)).size(), 22u);
    step();
    EXPECT_GT(colourCount(screenshot("tactics_condition_picker.png")), 8u);
    tap(findButton(picker(e), OrderElementsLayer::kTagClose));
    tap(findButton(e, OrderEditLayer::kTagAction));
    step();
    EXPECT_GT(colourCount(screenshot("tactics_action_picker.png")), 8u);
}

TEST_F(TacticsSceneTest, ArrowsWrapAndNamesAreKeptPerSet) {
    // The name has 12 characters and is stored before the editor opens, so the cut to 8 has to
    // happen on reading and not on typing.
    store()->setString(StoreKeys::indexed(StoreKeys::kTacticsNamePre, 2), "とても長い作戦の名前です");
    TacticsScene* t = openEditor(5);
    auto* box = t->getChildByTag<eng::EditBox>(TacticsScene::kTagNameBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), "命令セット5");
    // Emptied first because insertText adds to what is there, as typing does; without this the
    // default name would use up part of the 8 characters.
    box->setText("");
    box->insertText("ボス用");
    tap(findButton(t, TacticsScene::kTagRight));
    // Right from set 5, the last, leads to set 0; the left arrow below goes back the same way.
    EXPECT_EQ(t->crTacticsNo, 0);
    EXPECT_EQ(box->getText(), "攻撃重視");
    tap(findButton(t, TacticsScene::kTagLeft));
    EXPECT_EQ(t->crTacticsNo, 5);
    // Nothing has been saved yet, so the typed name must have been kept when the arrow left the
    // set.
    EXPECT_EQ(box->getText(), "ボス用");
    tap(findButton(t, TacticsScene::kTagLeft));
    tap(findButton(t, TacticsScene::kTagLeft));
    tap(findButton(t, TacticsScene::kTagLeft));
    EXPECT_EQ(t->crTacticsNo, 2);
    EXPECT_EQ(box->getText(), "とても長い作戦の") << "a stored name is cut at 8 characters";
    box->insertText("追加");
    EXPECT_EQ(box->getText(), "とても長い作戦の") << "typing stops at 8 characters";

    tap(findButton(t, TacticsScene::kTagBack));
    step();
    EXPECT_EQ(runningSceneName(), "MemberScene");
    const std::string expected[6] = {"攻撃重視",    "回復重視",    "とても長い作戦の",
                                     "命令セット3", "命令セット4", "ボス用"};
    // Covers all six sets, including set 1, which was never shown here. The fallback "?" exposes a
    // name missing from the store. For set 2 the stored name is now the cut one.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(store()->getString(StoreKeys::indexed(StoreKeys::kTacticsNamePre, n), "?"), expected[n])
            << n;
}

TEST_F(TacticsSceneTest, ShortDragsTapLongDragsMove) {
    storeSets(setsWith(1, 5));
    TacticsScene* t = openEditor(1);
    // 20 points and back onto the frame: a tap.
    const Vec2 p0 = framePoint(t, 0);
    drag(p0, {p0 + Vec2(20, 0)});
    // A movement of exactly 20 points still counts as a tap; the frame starts to move above that.
    EXPECT_FALSE(t->movingFlg);
    ASSERT_NE(editor(t), nullptr);
    EXPECT_EQ(editor(t)->orderNo, 0);
    tap(findButton(editor(t), OrderEditLayer::kTagClose));
    step();

    // 21 points: move mode; others shake; releasing there opens nothing.
    eng::Director* d = eng::Director::get();
    d->injectTouchBegan(p0);
    EXPECT_EQ(frame(t, 0)->getColor(), eng::Color3B::YELLOW);
    d->injectTouchMoved(p0 + Vec2(21, 0));
    EXPECT_TRUE(t->movingFlg);
    // Place 3 stands for the frames that shake; the held frame must not, as it follows the finger.
    EXPECT_GT(frame(t, 3)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(frame(t, 0)->getNumberOfRunningActions(), 0u);
    d->injectTouchEnded(p0 + Vec2(21, 0));
    step();
    EXPECT_FALSE(t->movingFlg);
    EXPECT_EQ(editor(t), nullptr);
    // Ending the move must stop the shaking and take back the yellow tint, or the frames would
    // stay marked with nothing held.
    EXPECT_EQ(frame(t, 3)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(frame(t, 0)->getColor(), eng::Color3B::WHITE);

    // An empty frame never moves.
    const Vec2 p7 = framePoint(t, 7);
    // The set has five orders, so place 7 is empty. Sixty points is far beyond the tap limit, so
    // what keeps move mode off is the empty place and not the distance.
    d->injectTouchBegan(p7);
    d->injectTouchMoved(p7 + Vec2(0, -60));
    EXPECT_FALSE(t->movingFlg);
    d->injectTouchEnded(p7 + Vec2(0, -60));
    EXPECT_EQ(editor(t), nullptr) << "released on another frame";
}

TEST_F(TacticsSceneTest, DraggingReordersTheSet) {
    storeSets(setsWith(1, 5));  // details 5, 10, 15, 20, 25
    useOffscreenView();
    TacticsScene* t = openEditor(1);
    eng::Director* d = eng::Director::get();
    // Distance between neighbouring places: the frame height plus a gap of 5. Heights fall as
    // place numbers rise, so moving down subtracts multiples of it.
    const float step57 = t->framePos[0].y - t->framePos[1].y;
    EXPECT_FLOAT_EQ(step57, t->frameSize.height + 5);

    // Place 0 down one frame at a time to place 2.
    const Vec2 p0 = framePoint(t, 0);
    d->injectTouchBegan(p0);
    // Passes the 20-point limit first, so that the next events act on a frame already in move
    // mode.
    d->injectTouchMoved(p0 + Vec2(0, -25));
    ASSERT_TRUE(t->movingFlg);
    d->injectTouchMoved(p0 + Vec2(0, -step57));
    // Three points short of the resting height of place 2 is near enough to count as place 2.
    d->injectTouchMoved(p0 + Vec2(0, -2 * step57 + 3));
    EXPECT_EQ(t->movingOrderNo, 2);
    // Above the first frame it stops at the first frame's height.
    d->injectTouchMoved(p0 + Vec2(0, -2 * step57 + 3 - 0.5f));
    step(3);
    EXPECT_GT(colourCount(screenshot("tactics_mid_drag.png")), 8u);
    d->injectTouchEnded(p0 + Vec2(0, -2 * step57));
    step();
    std::vector<int> details;
    for (int i = 0; i < 5; ++i) details.push_back(t->orderList[1][i].condDetail);
    // Each step swaps the held order with its neighbour: 5, 10, 15 becomes 10, 5, 15 and then 10,
    // 15, 5. The orders passed on the way move up by one.
    EXPECT_EQ(details, (std::vector<int>{10, 15, 5, 20, 25}));
    EXPECT_EQ(frameTexts(t, 2)[1], "HPが5％以下の");

    // The held frame cannot go above place 0 nor below the lowest filled place.
    const Vec2 p3 = framePoint(t, 3);
    d->injectTouchBegan(p3);
    d->injectTouchMoved(p3 + Vec2(0, 30));
    // One event covers three places here, so just the two ends change: 10, 15, 5, 20 becomes 20,
    // 15, 5, 10. Passing the places one by one would have shifted the orders between them.
    d->injectTouchMoved(p3 + Vec2(0, 400));  // far up: a direct swap with place 0
    eng::Node* held = t->getChildByTag(TacticsScene::kTagFrame0 + t->movingOrderNo);
    EXPECT_EQ(t->movingOrderNo, 0);
    EXPECT_FLOAT_EQ(held->getPositionY(), t->framePos[0].y);
    d->injectTouchEnded(p3 + Vec2(0, 400));
    details.clear();
    for (int i = 0; i < 5; ++i) details.push_back(t->orderList[1][i].condDetail);
    EXPECT_EQ(details, (std::vector<int>{20, 15, 5, 10, 25}));

    const Vec2 p4 = framePoint(t, 4);
    d->injectTouchBegan(p4);
    d->injectTouchMoved(p4 + Vec2(0, -30));
    d->injectTouchMoved(p4 + Vec2(0, -300));
    // Place 4 is the lowest filled one, so 300 points down leaves the frame at its own resting
    // height and the sequence unchanged.
    EXPECT_FLOAT_EQ(t->getChildByTag(TacticsScene::kTagFrame0 + 4)->getPositionY(), t->framePos[4].y);
    d->injectTouchEnded(p4 + Vec2(0, -300));

    // A fast drag down past two frames ends the move with what was swapped so far.
    const Vec2 p1 = framePoint(t, 1);
    d->injectTouchBegan(p1);
    d->injectTouchMoved(p1 + Vec2(0, -21));
    d->injectTouchMoved(p1 + Vec2(0, -step57));         // one down: swapped with place 2
    // The held order is at place 2 by now, and the finger jumps to about place 4. The move ends
    // there, but the swap already made with place 2 remains.
    d->injectTouchMoved(p1 + Vec2(0, -3.2f * step57));  // two more at once: cancelled
    EXPECT_FALSE(t->movingFlg);
    // No frame is held any more, so the release that follows is neither a drop nor a tap and opens
    // no editor.
    EXPECT_EQ(t->touchFrameTag, -1);
    d->injectTouchEnded(p1 + Vec2(0, -3.2f * step57));
    details.clear();
    for (int i = 0; i < 5; ++i) details.push_back(t->orderList[1][i].condDetail);
    // From 20, 15, 5, 10, 25 the single completed swap exchanged 15 and 5.
    EXPECT_EQ(details, (std::vector<int>{20, 5, 15, 10, 25}));
    EXPECT_EQ(editor(t), nullptr);
}

TEST_F(TacticsSceneTest, BackSavesAndTheNextBattleFightsByTheEdit) {
    TacticsScene* t = openEditor(0);  // the package's default sets
    // The count also serves as the number of the first free place, as the default orders stand
    // without gaps from place 0.
    const int before = t->orderCnt;
    ASSERT_GT(before, 0);
    // A new first order for set 0: heal an ally at 40 % or less; the old first order moves down.
    tapAt(framePoint(t, before));
    OrderEditLayer* e = editor(t);
    // The target is picked before the action, because a change of target clears an action. Action
    // 4 is an own-side action like target 1, so it leaves the target as it is.
    pick(e, OrderEditLayer::kTagTarget, 1);
    pick(e, OrderEditLayer::kTagCondition, 2);  // kind 0, detail 40
    pick(e, OrderEditLayer::kTagAction, 4);
    tap(findButton(e, OrderEditLayer::kTagRegister));
    step();
    const Vec2 from = framePoint(t, before);
    eng::Director* d = eng::Director::get();
    d->injectTouchBegan(from);
    // Sends one event per place on purpose. Each swaps with the next neighbour, so the older
    // orders all move down by one and keep their sequence; a single jump to the top would only
    // exchange the first and the last.
    for (int k = before - 1; k >= 0; --k) d->injectTouchMoved(framePoint(t, k) + Vec2(0, 2));
    d->injectTouchEnded(framePoint(t, 0));
    // Copied by value because Back replaces the scene, and t must not be read after that.
    const OrderSet edited = t->orderList[0];
    ASSERT_EQ(edited[0].target, 1);
    ASSERT_EQ(edited[0].action, 4);
    ASSERT_EQ(edited[0].condDetail, 40);
    // Registering and dragging change the scene's list alone; the flag that saved sets exist is
    // still off until Back.
    EXPECT_FALSE(store()->getBool(StoreKeys::kExistTactics, false));

    tap(findButton(t, TacticsScene::kTagBack));
    step();
    EXPECT_EQ(runningSceneName(), "MemberScene");
    EXPECT_TRUE(store()->getBool(StoreKeys::kExistTactics, false));
    // Starts from unset sets, so the orders compared below can only have come from the file.
    OrderSets saved = OrderSetStore::makeUnsetSets();
    ASSERT_TRUE(OrderSetStore::readPlist(OrderSetStore::plistPath(), saved));
    const OrderSets defaults = OrderSetStore::loadDefaultSets();
    for (int n = 0; n < kTacticsCount; ++n)
        for (int k = 0; k < kOrderCount; ++k) {
            // Set 0 must match the edit, and the other five must be written as the defaults: the
            // file holds all the sets, not just the one that was open.
            const orderInfo& want = n == 0 ? edited[k] : defaults[n][k];
            EXPECT_EQ(OrderSetStore::getOrderForDB(saved[n][k]), OrderSetStore::getOrderForDB(want))
                << n << "/" << k;
        }

    // The main member uses set 0 (first run): the battle's orders are the edited set.
    finishTutorial();
    GameScene* g = startBattle();
    ASSERT_NE(g, nullptr);
    for (int k = 0; k < kOrderCount; ++k) {
        EXPECT_EQ(OrderSetStore::getOrderForDB(g->battle().orders[0][0][k]),
                  OrderSetStore::getOrderForDB(edited[k]))
            << k;
        // Holds for the empty places too: the edit must not leave an order switched off in the
        // battle.
        EXPECT_TRUE(g->battle().orders[0][0][k].enable);
    }
}

TEST_F(TacticsSceneTest, AFailedSaveTellsThePlayerAndKeepsTheEdits) {
    // A folder where the file should go: the write fails.
    storeSets(OrderSetStore::makeUnsetSets());
    std::filesystem::remove(OrderSetStore::plistPath());
    // The inner folder keeps the directory from being empty, so a plain remove cannot clear the
    // path.
    std::filesystem::create_directories(OrderSetStore::plistPath() + "/blocked");
    // Starts the flag at false, so that it can tell the failed save from the later successful one.
    store()->setBool(StoreKeys::kExistTactics, false);
    TacticsScene* t = openEditor(4);
    // Empties the set whatever was loaded, so the order registered below goes to place 0 and the
    // count becomes exactly 1.
    for (int k = 0; k < kOrderCount; ++k) TacticsRules::clearOrder(t->orderList[4][k]);
    auto* box = t->getChildByTag<eng::EditBox>(TacticsScene::kTagNameBox);
    box->setText("");
    box->insertText("新作戦");
    // Calls what the popup would report on registering, with -1 for the first empty place, and so
    // skips the taps.
    t->afterOrderEditLayerRegister(order(0, 2, 5, 6), -1);
    tap(findButton(t, TacticsScene::kTagBack));
    step();
    EXPECT_EQ(messages(), (std::vector<std::string>{TacticsScene::kSaveFailedText}));
    ASSERT_EQ(runningMain<TacticsScene>(), t) << "the editor stays";
    EXPECT_EQ(box->getText(), "新作戦");
    EXPECT_EQ(t->orderCnt, 1);
    EXPECT_FALSE(store()->getBool(StoreKeys::kExistTactics, false));
    // The store still has the default name although the box shows the new one: when the orders
    // can't be written, the new name isn't stored either.
    EXPECT_EQ(store()->getString(StoreKeys::indexed(StoreKeys::kTacticsNamePre, 4), "?"), "命令セット4");

    // Once the way is clear the same edits are saved.
    std::filesystem::remove_all(OrderSetStore::plistPath());
    // The same scene is used without typing or registering again, which proves that the first
    // attempt lost none of the edits.
    tap(findButton(t, TacticsScene::kTagBack));
    step();
    EXPECT_EQ(runningSceneName(), "MemberScene");
    EXPECT_TRUE(store()->getBool(StoreKeys::kExistTactics, false));
    EXPECT_EQ(store()->getString(StoreKeys::indexed(StoreKeys::kTacticsNamePre, 4), "?"), "新作戦");
    EXPECT_EQ(OrderSetStore::loadSets()[4][0].action, 6);
}

TEST_F(TacticsSceneTest, RegisterIntoAFullSetDoesNothing) {
    storeSets(setsWith(0, 14));
    TacticsScene* t = openEditor(0);
    const OrderSet before = t->orderList[0];
    // Target 0 and condition kind 2 occur nowhere in the stored set, so an overwritten place would
    // show in the comparison.
    t->afterOrderEditLayerRegister(order(0, 2, 0, 2), -1);
    for (int k = 0; k < kOrderCount; ++k)
        EXPECT_EQ(OrderSetStore::getOrderForDB(t->orderList[0][k]), OrderSetStore::getOrderForDB(before[k]));
    EXPECT_TRUE(logged("is full"));
    // An order out of the tables reads as empty texts, not past them.
    EXPECT_EQ(CommonUtils::getOrderTargetName(8), "");
    // The values lie just outside the valid ones: kind 5 after 4, detail 9 after 8 for kind 2,
    // action 14 after 13. The action -1 is what an order holds before one is picked.
    EXPECT_EQ(CommonUtils::getOrderConditionName(5, 0), "");
    EXPECT_EQ(CommonUtils::getOrderConditionName(2, 9), "");
    EXPECT_EQ(CommonUtils::getOrderActionName(14), "");
    EXPECT_EQ(CommonUtils::getOrderActionDetail(-1), "");
}

}  // namespace
}  // namespace party_test
