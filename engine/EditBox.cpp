// Single-line edit box.
//
// The text is UTF-8; the maximum length counts code points. Input (typed through SDL text input,
// an IME included, or given by tests through insertText) is appended at the end: text that holds a
// control character, or a non-digit in numeric mode, is refused whole; text longer than the room
// left is cut to fit. The URL mode only picks the keyboard on a phone and takes any text here.
// setText() is the program's own text: it is cut to the maximum length but not filtered.
// In masked mode the drawn label holds one dot per character; the real text is never logged nor
// given to any label.
#include <SDL.h>

#include <algorithm>

#include "Widgets.h"

namespace eng {

namespace {

constexpr float kPad = 8;
const char* const kDot = "\xE2\x97\x8F";  // U+25CF BLACK CIRCLE

EditBox* gFocused = nullptr;  // retained while focused

// Code points of valid UTF-8 (no overlongs, no surrogates); false on a broken sequence.
bool decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return false;
        }
        if (i + size_t(extra) >= s.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const uint32_t minFor[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < minFor[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return true;
}

void appendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

// Code points in s (a byte that does not continue a sequence starts one).
int countCodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the first n code points of s.
size_t prefixBytes(const std::string& s, int n) {
    size_t i = 0;
    int seen = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) break;
            ++seen;
        }
    }
    return i;
}

bool isControl(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

bool videoUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& backgroundFile) {
    return makeRef<EditBox>(size, backgroundFile);
}

bool EditBox::init(const Size& size, const std::string& backgroundFile) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    Node::setContentSize(size);
    if (!backgroundFile.empty()) {
        bg_ = Sprite::create(backgroundFile);
        if (bg_) {
            Size bs = bg_->getContentSize();
            if (bs.width > 0 && bs.height > 0) bg_->setScale(size.width / bs.width, size.height / bs.height);
            bg_->setAnchorPoint(Vec2(0.5f, 0.5f));
            bg_->setPosition(Vec2(size.width / 2, size.height / 2));
            addChild(bg_, -1);
        }
    }
    clip_ = ClippingRectNode::create(Rect(kPad / 2, 0, std::max(0.0f, size.width - kPad), size.height));
    addChild(clip_, 1);
    fontFile_ = TERVOLK_FONT_FALLBACK;
    fontSize_ = std::clamp(size.height * 0.55f, 12.0f, 40.0f);
    setFont(fontFile_, fontSize_);

    auto* l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t) {
        Vec2 p = convertToNodeSpace(t->getLocation());
        if (Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p)) return true;
        if (editing_) endEditing(false);  // a tap elsewhere ends editing
        return false;
    };
    l->onTouchEnded = [this](Touch* t) {
        Vec2 p = convertToNodeSpace(t->getLocation());
        if (Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p)) beginEditing();
    };
    addTouchListener(l);
    return true;
}

void EditBox::setText(const std::string& t) {
    text_ = maxLength_ > 0 ? t.substr(0, prefixBytes(t, maxLength_)) : t;
    refreshLabel();
}

void EditBox::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& c) {
    placeholderColor_ = c;
    refreshLabel();
}

void EditBox::setFont(const std::string& file, float size) {
    fontFile_ = file.empty() ? std::string(TERVOLK_FONT_FALLBACK) : file;
    if (size > 0) fontSize_ = size;
    if (label_) label_->removeFromParentAndCleanup(true);
    label_ = Label::createWithTTF("", fontFile_, fontSize_);
    label_->setAnchorPoint(Vec2(0, 0.5f));
    clip_->addChild(label_);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& c) {
    fontColor_ = c;
    refreshLabel();
}

void EditBox::setMaxLength(int codePoints) {
    maxLength_ = codePoints > 0 ? codePoints : 0;
    if (maxLength_ > 0 && countCodePoints(text_) > maxLength_) setText(text_);
}

void EditBox::setPasswordMode(bool masked) {
    masked_ = masked;
    refreshLabel();
}

bool EditBox::insertText(const std::string& utf8) {
    std::vector<uint32_t> cps;
    if (utf8.empty() || !decodeUtf8(utf8, cps)) return false;
    for (uint32_t cp : cps) {
        if (isControl(cp)) return false;
        if (mode_ == InputMode::Numeric && (cp < '0' || cp > '9')) return false;
    }
    size_t take = cps.size();
    if (maxLength_ > 0) {
        int room = maxLength_ - countCodePoints(text_);
        if (room <= 0) return false;
        take = std::min(take, size_t(room));
    }
    for (size_t i = 0; i < take; ++i) appendUtf8(text_, cps[i]);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    return true;
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::beginEditing() {
    if (editing_) return;
    if (gFocused && gFocused != this) gFocused->endEditing(false);
    editing_ = true;
    retain();
    gFocused = this;
    if (videoUp()) {
        // Where the IME shows its candidates: the box, in window pixels.
        View* v = Director::get()->getView();
        if (v) {
            Size fs = v->getFrameSize(), ds = Director::get()->getWinSize();
            float sc = std::min(fs.width / ds.width, fs.height / ds.height);
            float ox = (fs.width - ds.width * sc) / 2, oy = (fs.height - ds.height * sc) / 2;
            Rect bb =
                applyToRect(getNodeToWorldTransform(), Rect(0, 0, contentSize_.width, contentSize_.height));
            SDL_Rect r{int(ox + bb.getMinX() * sc), int(oy + (ds.height - bb.getMaxY()) * sc),
                       int(bb.size.width * sc), int(bb.size.height * sc)};
            SDL_SetTextInputRect(&r);
        }
        SDL_StartTextInput();
    }
    refreshLabel();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing(bool returnKey) {
    if (!editing_) return;
    editing_ = false;
    if (gFocused == this) {
        gFocused = nullptr;
        if (videoUp()) SDL_StopTextInput();
    }
    refreshLabel();
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
        if (returnKey) delegate_->editBoxReturn(this);
    }
    release();  // last: the delegate may have removed the box
}

EditBox* EditBox::focused() {
    return gFocused;
}

void EditBox::refreshLabel() {
    if (!label_) return;
    bool empty = text_.empty();
    std::string shown;
    if (empty) {
        shown = placeholder_;
    } else if (masked_) {
        int n = countCodePoints(text_);
        shown.reserve(size_t(n) * 3);
        for (int i = 0; i < n; ++i) shown += kDot;
    } else {
        shown = text_;
    }
    label_->setString(shown);
    const Color3B& c = empty ? placeholderColor_ : fontColor_;
    label_->setTextColor(Color4B(c, 255));
    float inner = std::max(0.0f, contentSize_.width - 2 * kPad);
    float w = label_->getContentSize().width;
    // While typing, a long text shows its end.
    float x = kPad - ((editing_ && !empty && w > inner) ? w - inner : 0);
    label_->setPosition(Vec2(x, contentSize_.height / 2));
}

void EditBox::draw(Renderer& r, const DrawState& s) {
    if (!editing_ || !label_) return;
    // A blinking caret after the text.
    if ((Director::get()->getTotalFrames() / 30) % 2 == 1) return;
    float x = text_.empty() ? kPad : label_->getPositionX() + label_->getContentSize().width + 1;
    x = std::min(x, contentSize_.width - kPad / 2);
    float y0 = contentSize_.height * 0.2f, y1 = contentSize_.height * 0.8f;
    Color4B col(fontColor_, uint8_t(s.opacity));
    col.r = uint8_t(col.r * s.color.r / 255);
    col.g = uint8_t(col.g * s.color.g / 255);
    col.b = uint8_t(col.b * s.color.b / 255);
    Vec2 p[4] = {s.world.apply(Vec2(x, y0)), s.world.apply(Vec2(x + 2, y0)), s.world.apply(Vec2(x + 2, y1)),
                 s.world.apply(Vec2(x, y1))};
    Vertex v[6];
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        v[i].pos = p[idx[i]];
        v[i].color = col;
    }
    r.drawTriangles(nullptr, v, 2, BlendMode::Normal);
}

void EditBox::onExit() {
    if (editing_) endEditing(false);
    Node::onExit();
}

}  // namespace eng
