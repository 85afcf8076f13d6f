/*
 * Builds a modal popup out of small pieces (labels, sprites, buttons) and offers ready-made
 * dialogs assembled from them. A caller initialises the layer, then calls one of the builders,
 * which lay things out from the size stored by init. Buttons made here all report to pushBtn,
 * which uses the tag to decide whether the main layer or the parent layer is called and whether
 * the popup closes before, after or not at all. A reward movie takes a longer path: the press
 * offers it, and update polls each frame for its closing and its grant, which goes to the parent
 * layer.
 */
#include "core/ui/AlertLayer.h"

#include <cstdio>
#include <iterator>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"

using eng::Color3B;
using eng::Vec2;

namespace {

// Anchors for labels: kMiddle centres the text on its position, while kMiddleLeft starts it there
// and lets it grow to the right.
const Vec2 kMiddle(0.5f, 0.5f);
const Vec2 kMiddleLeft(0.0f, 0.5f);

// The icon and the name of each kind of interstitial-ad reward.
struct AdBonusKind {
    const char* icon;
    const char* name;
};
// Indexed by the kind given to createAdBonust, so the order of the rows is part of the meaning:
// kind 0 shows coinMoney.png and kind 3 shows crystalCube.png.
constexpr AdBonusKind kAdBonusKinds[] = {
    {"coinMoney.png", "ゴールド"},   {"gem_all.png", "宝石"},           {"magicSand.png", "秘薬"},
    {"crystalCube.png", "キューブ"}, {"crystalSphere.png", "スフィア"},
};

// What a cost confirmation shows and tests, by material kind.
struct MaterialKindInfo {
    const char* icon;
    // The tag of the release button, which decides in pushBtn who is told and whether the popup
    // closes.
    int releaseTag;
};
// Indexed by the kind given to materialConfirm, so the rows must keep the order of kCrystal, kSoul
// and kMagicStone, which its switch tests. The first two tell the main layer and close; the magic
// stone tells the parent and stays open.
constexpr MaterialKindInfo kMaterialKinds[] = {
    {"crystalCube.png", AlertLayer::kTagYesMain},
    {"crystalSphere.png", AlertLayer::kTagYesMain},
    {"magicStone.png", AlertLayer::kTagReleaseMagicStone},
};

}  // namespace

bool AlertLayer::init() {
    if (!ExLayer::init()) return false;
    // Stored before anything is built, because the builders and changeBkSp place their nodes from
    // it.
    size_ = popup::visibleSize();
    eng::TouchListener* listener = ExLayer::makeModal(this);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    popup::addDim(this);
    // The tag lets changeBkSp find this panel later and replace it.
    popup::addPanel(this, "cmModalLayer_s.png", 1, kFrameTag);
    // Starts the per-frame update that watches the reward movie.
    scheduleUpdate();
    return true;
}

// Answers true wherever the touch lands, so a touch outside the panel is taken as well.
bool AlertLayer::onTouchBegan(eng::Touch*) {
    return true;
}

// --- building blocks ---

eng::Label* AlertLayer::createOnlyTx(const std::string& text, const Vec2& pos, float size,
                                     const Color3B& color, const Vec2& anchor) {
    eng::Label* label = popup::makeLabel(text, size, color, anchor);
    label->setPosition(pos);
    // Order 2 puts the text above the panel, which sits at order 1.
    addChild(label, 2);
    return label;
}

eng::Label* AlertLayer::createOnlyTx(const std::string& text, const Vec2& pos, float size,
                                     const Color3B& color) {
    return createOnlyTx(text, pos, size, color, kMiddle);
}

eng::Label* AlertLayer::createOnlyTx(const std::string& text, const Vec2& pos, float size) {
    return createOnlyTx(text, pos, size, Color3B::WHITE);
}

eng::Label* AlertLayer::createOnlyTx(const std::string& text, const Vec2& pos) {
    return createOnlyTx(text, pos, 35);
}

eng::Label* AlertLayer::createAutoNextLineTx(const std::string& text, const Vec2& pos, float size,
                                             const Color3B& color, const Vec2& anchor, float width) {
    eng::Label* label = createOnlyTx(text, pos, size, color, anchor);
    // The label is measured unwrapped first, and a width is set only when it is exceeded. With a
    // width of 400, a text 520 wide is wrapped, while one 300 wide keeps its natural size.
    if (label->getContentSize().width > width) label->setWidth(width);
    return label;
}

eng::Sprite* AlertLayer::createSp(const std::string& file, const Vec2& pos, float scale) {
    eng::Sprite* sp = eng::Sprite::create(file);
    sp->setPosition(pos);
    sp->setScale(scale);
    addChild(sp, 2);
    return sp;
}

void AlertLayer::changeBkSp(const std::string& file) {
    // The default place, used when no panel carries the frame tag.
    Vec2 pos(size_.width / 2, size_.height / 2 - popup::kPanelDrop);
    if (eng::Node* old = getChildByTag(kFrameTag)) {
        // The position is copied before the old panel is removed, so the new one lands in the same
        // spot.
        pos = old->getPosition();
        old->removeFromParent();
    }
    eng::Sprite* frame = eng::Sprite::create(file);
    frame->setPosition(pos);
    // Reusing the tag and order 1 lets the panel be changed again and keeps it beneath the texts
    // and buttons.
    addChild(frame, 1, kFrameTag);
}

void AlertLayer::createParticle(const Vec2& pos) {
    popup::addStarParticle(this, pos, 3);
}

eng::MenuItemSprite* AlertLayer::button(const std::string& file, int tag, const Vec2& pos) {
    // The common way in for the buttons of this popup: they differ only by tag, so a new button
    // also needs a case in pushBtn.
    return popup::makeButton(file, tag, pos, [this](eng::Ref* sender) { pushBtn(sender); });
}

void AlertLayer::createOKBtn(const Vec2& pos) {
    popup::addMenu(this, {button("cmConfirmBtn.png", kTagOk, pos)}, 2);
}

void AlertLayer::createOKBtn() {
    createOKBtn(Vec2(size_.width / 2, 270));
}

void AlertLayer::createCloseBtn(const Vec2& pos) {
    // This menu has its own tag so that pushBtn can disable it while a magic stone release is
    // under way.
    popup::addMenu(this, {button("cmCloseBtn.png", kTagClose, pos)}, 2, kCloseMenuTag);
}

void AlertLayer::createCloseBtn() {
    createCloseBtn(Vec2(size_.width / 2, 270));
}

void AlertLayer::createAlertTx(const std::string& text, const Vec2& pos) {
    createOnlyTx(text, pos, 35, Color3B::WHITE);
    createOKBtn();
}

void AlertLayer::createAlertTx(const std::string& text) {
    createAlertTx(text, Vec2(size_.width / 2, size_.height / 2 - popup::kPanelDrop));
}

// Type 2 sends the yes to the parent layer, type 3 sends it to the main layer and leaves the popup
// open, and other types send it to the main layer and close. The no button carries the close tag,
// so refusing calls nobody.
void AlertLayer::createCommonConfirmBtn(int type) {
    int yesTag = kTagYesMain;
    if (type == 2) yesTag = kTagYesParent;
    if (type == 3) yesTag = kTagYesMainStay;
    popup::addMenu(this,
                   {button("cmYesBtn.png", yesTag, Vec2(size_.width / 2 + 120, 360)),
                    button("cmNoBtn.png", kTagClose, Vec2(size_.width / 2 - 120, 360))},
                   2);
}

void AlertLayer::createMoviePlayBtn(const Vec2& pos) {
    popup::addMenu(this, {button("movieWatchBtn.png", kTagMovie, pos)}, 2);
}

// --- ready-made dialogs ---

void AlertLayer::createEscapeBtn() {
    popup::addMenu(this, {button("escapeBtn_sq.png", kTagEscape, Vec2(size_.width / 2, 410))}, 2);
    createCloseBtn();
}

void AlertLayer::createReinBtn() {
    popup::addMenu(this, {button("reinBtn.png", kTagRein, Vec2(size_.width / 2, 410))}, 2);
    createCloseBtn();
}

void AlertLayer::createDRankingBtn() {
    float cx = size_.width / 2;
    createOnlyTx("デイリーランキングに参加しますか？", Vec2(cx, 600), 30, Color3B::WHITE);
    createOnlyTx("※デイリーランキングでは", Vec2(cx, 530), 23, Color3B::WHITE);
    createOnlyTx("順位に応じた報酬が付与されます。", Vec2(cx, 500), 23, Color3B::WHITE);
    popup::addMenu(this, {button("cmJoinBtn.png", kTagDRanking, Vec2(cx, 410))}, 2);
    createCloseBtn();
}

// Only announces the bonus; no timer or multiplier is set here.
void AlertLayer::createReinBonusTime() {
    float cx = size_.width / 2;
    createOnlyTx("転生後のボーナスタイム開始!!", Vec2(cx, 650), 32, Color3B::WHITE);
    createOnlyTx("・取得経験値2倍(30分間)", Vec2(cx, 530), 28, Color3B::GREEN);
    createOnlyTx("※残り時間はステータス画面に表示されます。", Vec2(cx, 427), 23, Color3B::WHITE);
    createCloseBtn();
}

// Both outcomes use the same button tag, so the main layer gets the same call whether or not the
// rank rose.
void AlertLayer::createOfficeStockAddAfter(bool rankUp) {
    float cx = size_.width / 2;
    if (rankUp) createSp("officeRankUpTitle.png", Vec2(cx, 707), 1.0f);
    createOnlyTx(rankUp ? "ランクアップしました。" : "寄付が完了しました。", Vec2(cx, size_.height / 2 + 70),
                 35, Color3B::WHITE);
    popup::addMenu(this, {button("cmConfirmBtn.png", kTagOfficeStockAdd, Vec2(cx, 270))}, 2);
}

void AlertLayer::materialConfirm(int kind, int cost, const std::string& message) {
    // Checked before the table is indexed. An unknown kind leaves a popup with just a close
    // button, so the player can still get out.
    if (kind < 0 || kind >= int(std::size(kMaterialKinds))) {
        eng::log("AlertLayer::materialConfirm: unknown material kind %d", kind);
        createCloseBtn();
        return;
    }
    const MaterialKindInfo& info = kMaterialKinds[kind];
    eng::Store* store = eng::Store::get();
    bool enough = true;
    switch (kind) {
        case kCrystal:
            // Holding exactly the cost is enough: 5 held against a cost of 5 leaves the button
            // enabled.
            enough = store->getInt(StoreKeys::kStCrystal, 0) >= cost;
            break;
        case kSoul:
            // This amount is kept in two store values, a mega part and the rest, so both are
            // handed over with the cost instead of being compared directly.
            enough = CommonUtils::getHaveValue(store->getInt(StoreKeys::kStSphereMega, 0),
                                               store->getInt(StoreKeys::kStSphere, 0), cost);
            break;
        case kMagicStone:
            enough = store->getInt(StoreKeys::kStMagicStone, 0) >= cost;
            break;
    }

    float cx = size_.width / 2;
    eng::Sprite* frame = createSp("cmSFrame.png", Vec2(cx - 45, 600), 1.0f);
    eng::Sprite* icon = eng::Sprite::create(info.icon);
    eng::Size fs = frame->getContentSize();
    // The icon is a child of the frame, so its position is measured from the frame's own corner,
    // not from the screen.
    icon->setPosition(fs.width / 2, fs.height / 2);
    frame->addChild(icon);
    char buf[32];
    std::snprintf(buf, sizeof buf, "x %d", cost);
    // Left-anchored at 5 to the right of the centre, so a longer cost grows to the right and does
    // not move its start.
    createOnlyTx(buf, Vec2(cx - 45 + 50, 600), 30, Color3B::WHITE, kMiddleLeft);
    createOnlyTx(message, Vec2(cx, 500), 35, Color3B::WHITE);
    eng::MenuItemSprite* release = button("cmReleaseBtn.png", info.releaseTag, Vec2(cx, 360));
    popup::addMenu(this, {release}, 2, kReleaseMenuTag);
    // A player who cannot pay still sees the dialog and its cost, and the close button added below
    // keeps working.
    if (!enough) popup::setButtonEnabled(release, false);
    createCloseBtn();
}

void AlertLayer::confirmAd(const std::string& text) {
    (void)text;
    float cx = size_.width / 2;
    createSp("adTitleLogo.png", Vec2(cx, 726), 1.0f);
    // The three lines hang from this height at steps of 50, so they follow the screen size; the
    // other pieces stand at fixed heights.
    float y = size_.height / 2 + 70;
    createOnlyTx("おすすめアプリ情報を見て", Vec2(cx, y), 30, Color3B::WHITE);
    createOnlyTx("ボーナスをゲット!!", Vec2(cx, y - 50), 30, Color3B::WHITE);
    createOnlyTx("(広告が表示されます)", Vec2(cx, y - 100), 30, Color3B::WHITE);
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    frame->setPosition(cx, 450);
    addChild(frame, 6);
    eng::Sprite* box = eng::Sprite::create("takarabako_2.png");
    box->setScale(0.8f);
    box->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(box);
    createParticle(frame->getPosition());
    popup::addMenu(this, {button("cmWatchBtn.png", kTagAdConfirm, Vec2(cx, 360))}, 2);
    createCloseBtn();
}

// Shows a reward but changes no stored amount. For an unknown kind the box still opens, without an
// icon, and the text gives the amount without a name.
void AlertLayer::createAdBonust(int amount, int kind) {
    const char* iconFile = nullptr;
    const char* name = "";
    if (kind >= 0 && kind < int(std::size(kAdBonusKinds))) {
        iconFile = kAdBonusKinds[kind].icon;
        name = kAdBonusKinds[kind].name;
    } else {
        eng::log("AlertLayer::createAdBonust: unknown reward kind %d", kind);
    }
    float cx = size_.width / 2;
    eng::Sprite* logo = eng::Sprite::create("bonusLogo.png");
    logo->setPosition(cx, 710);
    logo->setScale(1.5f);
    addChild(logo, 5);
    eng::Sprite* ribbon = eng::Sprite::create("ribon.png");
    ribbon->setPosition(cx, 680);
    addChild(ribbon, 4);
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    frame->setPosition(cx, 530);
    addChild(frame, 6);
    Vec2 centre(frame->getContentSize().width / 2, frame->getContentSize().height / 2);

    // The closed box gives way to the reward under a white flash.
    eng::Sprite* box = eng::Sprite::create("takarabako_2.png");
    box->setScale(0.8f);
    box->setPosition(centre);
    frame->addChild(box);
    // Timing of the exchange: the box waits 0.5 s and is gone at 0.6 s, while the icon and the
    // text fade in over that same 0.1 s. The flash reaches full white at 0.5 s, holds until 0.6 s
    // to cover the exchange, and has faded at 1.1 s. A change to one delay needs the others
    // changed too.
    box->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeOut::create(0.1f),
                                         eng::RemoveSelf::create()));
    if (iconFile) {
        eng::Sprite* icon = eng::Sprite::create(iconFile);
        icon->setPosition(centre);
        icon->setOpacity(0);
        frame->addChild(icon);
        icon->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeIn::create(0.1f)));
    }
    eng::Sprite* flash = eng::Sprite::create("cmSFrameW.png");
    flash->setPosition(centre);
    flash->setOpacity(0);
    // Added after the box and the icon, so it is drawn over both.
    frame->addChild(flash);
    flash->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(0.1f),
                                           eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
    createParticle(frame->getPosition());

    char buf[64];
    // In UTF-8 the fixed text takes 24 bytes and an int at most 11 characters, so 36 bytes with
    // the terminator fit the buffer.
    std::snprintf(buf, sizeof buf, "を%d個入手しました", amount);
    eng::Label* text = createOnlyTx(std::string(name) + buf, Vec2(cx, 410), 30, Color3B::WHITE);
    text->setOpacity(0);
    text->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeIn::create(0.1f)));
    createOKBtn();
}

void AlertLayer::createTutorialText(int type, int page, int sub) {
    // Progress is recorded before anything is shown, so a page seen once is never shown again.
    if (type >= 1 && type <= 7) {
        // Types count from 1 and the array from 0, so type 7 uses tutorialNo[6]. The running game
        // and the store get the same page, and the flush writes it out at once. An unknown type
        // records nothing but still tries to show its text.
        GameManager::sharedGameManager()->tutorialNo[type - 1] = page;
        eng::Store* store = eng::Store::get();
        store->setInt(StoreKeys::tutorialKey(type), page);
        store->flush();
    } else {
        eng::log("AlertLayer::createTutorialText: unknown tutorial type %d", type);
    }

    char name[64];
    // Type 2, page 1, sub 3 reads tutorial_2_1_3.txt.
    std::snprintf(name, sizeof name, "tutorial_%d_%d_%d.txt", type, page, sub);
    std::string text = eng::Files::get()->getStringFromFile(name);
    if (text.empty()) eng::log("AlertLayer::createTutorialText: %s is missing or empty", name);
    std::vector<std::string> lines = popup::splitLines(text);
    // Lines past the tenth are dropped.
    if (lines.size() > 10) lines.resize(10);
    int n = int(lines.size());
    float cx = size_.width / 2;
    // The block is centred on height 618 with 55 between lines: one line stands at 618, and three
    // stand at 673, 618 and 563.
    for (int j = 0; j < n; ++j)
        createOnlyTx(lines[j], Vec2(cx, 618 + (n - 1) * 27.5f - j * 55.0f), 35, Color3B::WHITE);
    // Added even when the text is missing, so the player can always confirm and afterTutorialOk is
    // still reached.
    popup::addMenu(this, {button("cmConfirmBtn.png", kTagTutorialOk, Vec2(cx, 400))}, 2, kTutorialMenuTag);
}

// --- buttons ---

void AlertLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    // The main layer (or parent) is taken before the popup leaves the tree, and held through the call.
    eng::RefPtr<ExLayer> main(ExLayer::getMainLayer());
    // Null when the parent is not an ExLayer; the cases below then skip the call.
    eng::RefPtr<ExLayer> parent(dynamic_cast<ExLayer*>(getParent()));
    auto close = [this] {
        // A callback may already have taken the popup out of the tree, in which case there is
        // nothing left to remove.
        if (getParent()) removeFromParent();
    };

    switch (tag) {
        case kTagOk:
        case kTagClose:
            close();
            break;
        case kTagTutorialOk:
            // Closed first, so the main layer's callback runs with this popup already out of the
            // tree.
            close();
            if (main) main->afterTutorialOk();
            break;
        case kTagAdConfirm:
            // Called first here, so the popup is still in the tree while the main layer answers.
            if (main) main->afterAdConfirm();
            close();
            break;
        case kTagOfficeStockAdd:
            close();
            if (main) main->afterOfficeStockAddLayer();
            break;
        case kTagEscape:
            if (main) main->afterEscapeConfirmYes();
            close();
            break;
        case kTagRein:
            close();
            if (main) main->afterReinConfirm();
            break;
        case kTagDRanking:
            // A press that does not get the hold is ignored. The popup is not closed here after
            // joining.
            if (!hold_.take(this)) break;
            if (main) main->joinDRanking();
            break;
        case kTagYesMain:
            if (main) main->afterConfirmYes();
            close();
            break;
        case kTagYesMainStay:
            if (!hold_.take(this)) break;
            // The same callback as kTagYesMain, but the popup stays, so removing it is left to
            // other code.
            if (main) main->afterConfirmYes();
            break;
        case kTagYesParent:
            if (parent) parent->afterConfirmYes();
            close();
            break;
        case kTagReleaseMagicStone:
            // Both menus are disabled before the parent is told, so neither release nor close can
            // be pressed again during the release. The popup is not closed here, and a menu that
            // is not present is skipped.
            for (int menuTag : {int(kReleaseMenuTag), int(kCloseMenuTag)})
                if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(menuTag))) menu->setEnabled(false);
            if (parent) parent->afterConfirmYes();
            break;
        case kTagMovie:
            // The movie flag is tested first, so a press during a movie does not take the hold.
            if (movieUnderWay_ || !hold_.take(this)) break;
            playMovie();
            break;
        default:
            break;
    }
}

void AlertLayer::playMovie() {
    // The bonus is granted here only when the offer says so at once. For a movie being shown,
    // update picks up the grant later; when none is ready, nothing is granted.
    switch (movie_.offer([this] { movieUnderWay_ = true; })) {
        case RewardMovie::Offer::GrantNow:
            grantMovieBonus();
            break;
        case RewardMovie::Offer::Showing:
        case RewardMovie::Offer::NotReady:
            break;
    }
}

void AlertLayer::grantMovieBonus() {
    // The bonus goes to the parent, not to the main layer; without an ExLayer parent nothing is
    // called. The reference keeps the parent alive until its callback returns, even if the
    // callback takes it out of the tree.
    if (auto* parent = dynamic_cast<ExLayer*>(getParent())) {
        eng::RefPtr<ExLayer> hold(parent);
        parent->adMovieBonusFromAlertLayer();
    }
}

void AlertLayer::update(float dt) {
    (void)dt;
    const bool closed = movie_.closedFlag();
    // Both answers are read into locals before either is acted on. A close without a grant just
    // clears the flag, so the movie button works again.
    const bool grant = movie_.takeGrant();
    if (closed) movieUnderWay_ = false;
    // Kept last because the parent's callback may remove this popup; no member is used after it.
    if (grant) grantMovieBonus();
}
