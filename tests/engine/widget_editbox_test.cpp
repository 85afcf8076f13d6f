// Edit box: length in code points, input modes, masked text, the delegate, taps and SDL input.
#include <gtest/gtest.h>

#include "widget_support.h"

using eng::EditBox;
using eng_test::LogCapture;

namespace {

// Turns each delegate call into a string in one list, so a single comparison checks the kind, the
// payload and the order of the calls.
struct Recorder : eng::EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    // The text is stored as it was at the moment of the call, for example "changed:ab", so later
    // edits can't hide a wrong value.
    void editBoxTextChanged(EditBox*, const std::string& t) override { calls.push_back("changed:" + t); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
};

struct EditBoxTest : ::testing::Test {
    eng::Scene* scene = nullptr;
    EditBox* box = nullptr;
    void SetUp() override {
        scene = eng_test::freshScene();
        box = EditBox::create(eng::Size(400, 60), "");
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use box
        // without a null check.
        ASSERT_NE(box, nullptr);
        box->setPosition(320, 600);
        scene->addChild(box);
    }
    // The director is shared by all tests in the process. TearDown also runs after a failed
    // ASSERT, so the next test doesn't inherit this scene.
    void TearDown() override { eng::Director::get()->reset(); }
};

// Sixteen kana are 48 bytes in UTF-8. A limit of 16 counted in bytes would already stop at the
// sixth character, so the string tells the two ways of counting apart.
const char* const kKana16 = "あいうえおかきくけこさしすせそた";

}  // namespace

TEST_F(EditBoxTest, SixteenJapaneseCharactersFitAndTheSeventeenthIsRefused) {
    box->setMaxLength(16);
    const char* p = kKana16;
    int accepted = 0;
    // Steps of three bytes land exactly on the terminator after 48 bytes. A character of another
    // width in kKana16 would make p step past it.
    while (*p) {
        std::string one(p, 3);  // each kana is 3 bytes
        if (box->insertText(one)) ++accepted;
        p += 3;
    }
    EXPECT_EQ(accepted, 16);
    EXPECT_EQ(box->getText(), kKana16);
    EXPECT_FALSE(box->insertText("ち"));
    // A one-byte letter is refused too: a full box has no room for any character, however few
    // bytes it takes.
    EXPECT_FALSE(box->insertText("a"));
    EXPECT_EQ(box->getText(), kKana16);

    // A longer commit (an IME) is cut to the room left.
    EditBox* other = EditBox::create(eng::Size(400, 60), "");
    other->setMaxLength(16);
    EXPECT_TRUE(other->insertText("あいう"));
    // Three characters are in, so 13 of the 17 offered fit. The call still returns true because
    // something was inserted; false is for a box with no room at all.
    EXPECT_TRUE(other->insertText(std::string(kKana16) + "ち"));
    // substr counts bytes, hence 13 * 3 = 39 bytes for 13 kana.
    EXPECT_EQ(other->getText(), "あいう" + std::string(kKana16).substr(0, 13 * 3));
    // setText is cut too; a lower maximum cuts the text.
    other->setText(std::string(kKana16) + "ちつ");
    // Eighteen characters are given and the first 16 stay. The old text is replaced, not appended
    // to.
    EXPECT_EQ(other->getText(), kKana16);
    other->setMaxLength(2);
    EXPECT_EQ(other->getText(), "あい");
}

TEST_F(EditBoxTest, InputModesAndBrokenInput) {
    // Each input goes to insertText in one call, and the expected result is all or nothing.
    struct Case {
        EditBox::InputMode mode;
        std::string in;
        bool accepted;
    } cases[] = {
        {EditBox::InputMode::Numeric, "0123456789", true},
        {EditBox::InputMode::Numeric, "12a", false},
        {EditBox::InputMode::Numeric, "-5", false},
        {EditBox::InputMode::Numeric, "４", false},  // a full-width digit is not a digit here
        {EditBox::InputMode::Any, "ギルド名 abc", true},
        {EditBox::InputMode::Url, "https://example.com/a?b=1", true},
        {EditBox::InputMode::Any, "two\nlines", false},
        {EditBox::InputMode::Any, "tab\there", false},
        {EditBox::InputMode::Any, "\xE3\x81", false},      // cut UTF-8
        {EditBox::InputMode::Any, "\xC0\xAF", false},      // overlong
        {EditBox::InputMode::Any, "\xED\xA0\x80", false},  // surrogate
        {EditBox::InputMode::Any, "", false},
    };
    for (const auto& c : cases) {
        // A new box for each case keeps the text or mode of one case from affecting the next.
        EditBox* b = EditBox::create(eng::Size(200, 40), "");
        b->setInputMode(c.mode);
        EXPECT_EQ(b->insertText(c.in), c.accepted) << c.in;
        // A refused input must leave no trace: "12a" in numeric mode gives an empty box, not "12".
        EXPECT_EQ(b->getText(), c.accepted ? c.in : "") << c.in;
    }
}

TEST_F(EditBoxTest, MaskedTextNeverReachesTheLogOrTheDrawnLabel) {
    // Seven ASCII characters and two kana: 9 characters in 13 bytes. The two halves are searched
    // for separately below, so a partial leak is found as well.
    const std::string secret = "hunter2パス";
    // Capturing starts before the box is touched, so the lines logged by the tap, the typing and
    // setText are all examined.
    LogCapture log;
    Recorder rec;
    box->setDelegate(&rec);
    box->setPasswordMode(true);
    // The placeholder itself contains "パス", which the checks below forbid. They therefore also
    // fail if the placeholder is logged or is still in a label while the box holds text.
    box->setPlaceholder("パスワード");
    eng::Director::get()->injectTapOnNode(box);
    ASSERT_TRUE(box->isEditing());
    for (size_t i = 0; i < secret.size();) {
        // Reads the character's length from its lead byte. One and three are enough for this
        // secret: "h" is below 0xE0, while "パ" starts with 0xE3. Two-byte or four-byte characters
        // would be split wrongly.
        size_t n = (static_cast<unsigned char>(secret[i]) >= 0xE0) ? 3 : 1;
        EXPECT_TRUE(box->insertText(secret.substr(i, n)));
        i += n;
        // A frame after each character lets anything that is drawn or logged per frame happen with
        // every partial text.
        eng::Director::get()->stepFrame();
    }
    // Deleting the last "ス" and typing it again runs the delete path and leaves the same secret.
    box->deleteBackward();
    box->insertText("ス");
    box->endEditing(true);
    box->setText(secret);
    eng::Director::get()->stepFrames(3);

    EXPECT_EQ(box->getText(), secret);
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("パス"), std::string::npos) << line;
    }
    std::vector<std::string> shown = eng_test::labelTexts(box);
    // With no labels the loop below would pass without checking anything.
    ASSERT_FALSE(shown.empty());
    std::string dots;
    // Nine dots for nine characters; a mask built from the byte count would have 13.
    for (int i = 0; i < 9; ++i) dots += "\xE2\x97\x8F";
    bool sawDots = false;
    for (const auto& s : shown) {
        EXPECT_EQ(s.find("hunter2"), std::string::npos) << s;
        EXPECT_EQ(s.find("パス"), std::string::npos) << s;
        // One label has to equal the dots exactly. Others may exist, as long as they don't show
        // the secret.
        sawDots = sawDots || s == dots;
    }
    EXPECT_TRUE(sawDots);  // one dot per character

    // Unmasked, the same text is drawn as it is.
    box->setPasswordMode(false);
    // No frame is stepped after the mode change, so the label must be updated by setPasswordMode
    // itself or when it is read.
    shown = eng_test::labelTexts(box);
    EXPECT_NE(std::find(shown.begin(), shown.end(), secret), shown.end());
}

TEST_F(EditBoxTest, PlaceholderShowsWhileTheBoxIsEmpty) {
    box->setPlaceholder("名前を入力");
    auto shown = eng_test::labelTexts(box);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "名前を入力"), shown.end());
    // The labels are read again without stepping a frame, so the swap between placeholder and text
    // can't wait for the next frame.
    box->insertText("ア");
    shown = eng_test::labelTexts(box);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "ア"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "名前を入力"), shown.end());
    box->deleteBackward();  // a whole character goes
    // Removing only one byte of "ア" would leave two bytes of broken UTF-8 instead of an empty
    // string.
    EXPECT_EQ(box->getText(), "");
    shown = eng_test::labelTexts(box);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "名前を入力"), shown.end());
}

TEST_F(EditBoxTest, DelegateHearsTheFourNotificationsInOrder) {
    Recorder rec;
    box->setDelegate(&rec);
    // The delegate is already attached, so a notification from setText would appear as an extra
    // first entry.
    box->setText("a");  // the program's own text is no notification
    box->beginEditing();
    box->insertText("b");
    box->deleteBackward();
    box->endEditing(true);  // the done key
    box->beginEditing();
    box->endEditing(false);
    // The true argument adds "return", and it comes after "end". The second round ends with false
    // and gives "end" alone.
    std::vector<std::string> want = {"begin", "changed:ab", "changed:a", "end", "return", "begin", "end"};
    EXPECT_EQ(rec.calls, want);
}

TEST_F(EditBoxTest, ATapBeginsEditingAndATapElsewhereEndsIt) {
    Recorder rec;
    box->setDelegate(&rec);
    // Focus is one static value for all boxes, so a box left focused by an earlier test would show
    // up here.
    EXPECT_EQ(EditBox::focused(), nullptr);
    eng::Director::get()->injectTapOnNode(box);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(EditBox::focused(), box);

    // A second box takes the focus over.
    EditBox* second = EditBox::create(eng::Size(400, 60), "");
    second->setPosition(320, 300);
    scene->addChild(second);
    eng::Director::get()->injectTapOnNode(second);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(EditBox::focused(), second);

    // This point is far above both boxes, which are 60 high and placed at y 600 and y 300.
    eng::Director::get()->injectTap(eng::Vec2(20, 1100));
    EXPECT_FALSE(second->isEditing());
    EXPECT_EQ(EditBox::focused(), nullptr);
    // The recorder listens to the first box only. It hears one "end", when the second box takes
    // over, and no "return", since losing focus is not the done key.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(EditBoxTest, RemovingTheFocusedBoxEndsEditing) {
    box->beginEditing();
    // Both the box's own flag and the shared focus have to be cleared, or focused() would still
    // name a node that is out of the scene.
    box->removeFromParent();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(EditBox::focused(), nullptr);
}
