// SettingScene: the settings screen the hub's settings button opens. Three switches (music, sound
// effects, notifications), the help, hint and story-replay lists, the contact mail, the other
// app's store page, the gift-code popup and the cloud-save entry. It also runs the gift-code
// request and shows its answer.
#pragma once

#include <cstdint>
#include <string>

#include "core/ExLayer.h"

class SettingScene : public ExLayer {
public:
    EX_CREATE_FUNC(SettingScene)
    EX_CREATE_SCENE_FUNC(SettingScene)

    enum Tag {
        kTagBackground = 1,
        kTagBack = 2,
        kTagBgm = 4,
        kTagSe = 5,
        kTagNof = 6,
        kTagHow2Play = 7,
        kTagHint = 8,
        kTagMail = 9,
        kTagOtherApp = 11,
        kTagStory = 12,
        kTagCodeInput = 13,
        kTagHikitsugi = 14,
        kTagMenu = 20,
    };
    // The store page of the author's other app.
    static constexpr const char* kOtherAppUrl =
        "https://play.google.com/store/apps/details?id=org.tervolk.puzzle";

    bool init() override;
    void initSetup();
    void createBackGround();
    eng::Label* createDispLabel(const std::string& text, const eng::Vec2& pos);
    void createBgmBtn();
    void createSeBtn();
    void createNofBtn();

    void pushBtn(eng::Ref* sender);
    void pushBGMBtn();
    void pushSEBtn();
    void pushNofBtn();
    void pushHow2PlayBtn();
    void pushHintBtn();
    void pushMailBtn();
    void pushStoryBtn();
    void pushCodeInputBtn();
    void pushHikitsugiBtn();
    void pushOtherAppBtn();
    void pushBackBtn();

    // --- cloud save ---
    static constexpr int kLoadingTag = 10010;
    static constexpr int kTimeoutActionTag = 100;
    static constexpr float kTimeoutSeconds = 60;
    // A store key's value as text (read), or the text stored by type (write, flushed).
    void setUserInfo(const std::string& id, const std::string& pw);
    void createCloudSaveData(const std::string& rankingObjId);
    void updateCloudSaveData();
    void afterRestoreKeyInputLayer(const std::string& id, const std::string& pw);
    void dataLoadingStartProc(int kind);
    void createDataByUD();
    bool restoreDataForUD();
    void updateWhileDBConnect();
    void update(float dt) override;
    void dbCreateSaveDataSuc(std::string objId) override;
    void dbUpdateSaveDataSuc() override;
    void dbSendFileSuc() override;
    void dbSendFileSucDeleteErr() override;
    void dbCheckSaveDataSuc(std::string fileName, int restoredFlag) override;
    void dbCheckSaveDataErr() override;
    void dbGetFileSuc() override;
    void dbUpdateRestoreFlgSuc() override;

    // The gift code typed in the code popup.
    void afterCodeInputLayer(const std::string& code);
    void dbGetCodeComplete(CodoInputResultInfo* result) override;
    void dbCodeError() override;
    void dbError() override;

    // --- state (every member starts at zero) ---
    eng::Size visibleSize;
    eng::Vec2 bgmBtnPos{480, 930};
    eng::Vec2 seBtnPos{480, 800};
    eng::Vec2 nofBtnPos{480, 670};
    bool dbConnectFlg;
    std::string codeText;
    std::string userId;
    std::string password;  // held only for the running request
    std::string saveFileName;
    std::string oldSaveFileName;
    std::string getFilePath;
    // Removes the upload and the download of the last request (the answer has come).
    void removeTransferFiles();
    int32_t resultKbn;

private:
    void createSwitch(int tag, bool on, const eng::Vec2& pos);
    void toggleSwitch(int tag, uint8_t& flag, const char* key);
    void openPopup(ExLayer* popupLayer);
    void startRequest(int overlayKind);
    void showResult(int code);
    void forgetPassword();
    BackendWait wait_{kTimeoutSeconds, kTimeoutActionTag};
    bool checking_ = false;
    bool leaving_ = false;
};
