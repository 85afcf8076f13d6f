// TTF labels (SDL2_ttf, with the installed Japanese font as fallback) and BMFont labels.
//
// A label lays out its code points into lines (explicit "\n", wrap width, alignment) and draws
// either one texture of the whole text (TTF) or one quad per glyph (BMFont). Once a letter is
// asked for, every code point gets a child sprite and the label draws through those instead, so
// the text is drawn exactly once either way.
#include "Label.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "Director.h"
#include "RenderBackends.h"
#include "Services.h"

namespace eng {

namespace {

// ---------------------------------------------------------------------------------------------
// UTF-8 and character classes

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    // Bad input never stops the decoding of what follows, apart from a sequence cut off by the end
    // of the string. Each fault puts U+FFFD in the output, so a damaged string still gives a
    // usable list of code points. Example: E3 81 82 starts as 3, becomes (3 << 6) | 1 = 0xC1, then
    // (0xC1 << 6) | 2 = 0x3042.
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        uint8_t c = uint8_t(s[i]);
        uint32_t cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            len = 2;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            len = 3;
        } else if ((c & 0xf8) == 0xf0) {
            cp = c & 0x07;
            len = 4;
        } else {
            // A stray continuation byte or an impossible lead byte costs one U+FFFD and one byte,
            // so decoding picks up again at the next byte.
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The sequence would run past the end of the string. This check must come before the loop
        // below, which reads s[i + k] without a bound of its own. Whatever is left becomes a
        // single U+FFFD.
        if (i + len > n) {
            out.push_back(0xfffd);
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            uint8_t cc = uint8_t(s[i + k]);
            if ((cc & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Four-byte leads can spell values above U+10FFFF, and three-byte ones the surrogates, so
        // both are refused after assembly. Only one byte is skipped: ED A0 80 (U+D800) yields
        // three U+FFFD, because A0 and 80 are then met as stray continuation bytes.
        if (!ok || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

// The newline is left out on purpose of layout: relayout() splits paragraphs on it before spaces
// matter. What counts as a space here adds nothing to a line's width at its end and may run past
// the wrap width.
bool isSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break between any two of their characters.
bool isCJK(uint32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) ||  // radicals, CJK punctuation, kana, unified ideographs
           (c >= 0xac00 && c <= 0xd7af) ||  // hangul
           (c >= 0xf900 && c <= 0xfaff) ||  // compatibility ideographs
           (c >= 0xfe30 && c <= 0xfe4f) ||  // compatibility forms
           (c >= 0xff00 && c <= 0xffef) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3ffff);  // extension planes
}

// Characters that never start a line, and those that never end one.
bool noLineStart(uint32_t c) {
    static const char32_t kSet[] =
        U"、。，．・：；？！ー～…‥）」』】〕〉》］｝’”ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.!?:;)]}";
    // The array ends with the literal's terminating zero; testing k first keeps code point 0 from
    // matching it.
    for (char32_t k : kSet)
        if (k && uint32_t(k) == c) return true;
    return false;
}
bool noLineEnd(uint32_t c) {
    static const char32_t kSet[] = U"（「『【〔〈《［｛‘“([{";
    for (char32_t k : kSet)
        if (k && uint32_t(k) == c) return true;
    return false;
}

// May a line break before cps[j] (j > line start)?
bool breakBefore(const std::vector<uint32_t>& cps, size_t j) {
    // Looks at the pair around the gap, so j must be at least 1. In "ab cd" the gap before "c"
    // qualifies and the one before the space does not. One ideograph or kana on either side is
    // enough to allow a break, unless the pair would strand a closing mark at a line start or an
    // opening bracket at a line end.
    uint32_t a = cps[j - 1], b = cps[j];
    if (isSpace(a) && !isSpace(b)) return true;
    if (isCJK(a) || isCJK(b)) return !noLineStart(b) && !noLineEnd(a) && !isSpace(b);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Fonts and glyphs (SDL2_ttf). Caches live for the whole process.

struct Glyph {
    // Filled in two stages: glyphMetrics() sets the advance, which is all that layout needs, and
    // glyphInk() adds the mask when the glyph is first drawn.
    int advance = 0;
    // True once the ink has been tried or is known not to exist. A glyph with rendered set and w
    // == 0 has nothing to draw, whether it is blank or failed to load.
    bool rendered = false;
    // Ink mask (alpha), cropped: its left edge is ox from the pen, its top oy above the baseline.
    int ox = 0, oy = 0, w = 0, h = 0;
    // w * h coverage bytes, row by row from the top, without padding between rows.
    std::vector<uint8_t> mask;
};

// One file at two sizes is two fonts, so both parts make up the key.
struct FontKey {
    std::string path;
    int px;
    bool operator<(const FontKey& o) const { return px != o.px ? px < o.px : path < o.path; }
};

struct TtfState {
    bool initOk = false;
    std::map<FontKey, TTF_Font*> fonts;  // null: the file cannot be opened
    std::map<TTF_Font*, FontKey> keys;   // the file and size of each open font
    // The font pointer stands for file and size together. A std::map does not move its entries as
    // it grows, which matters because Stamp keeps pointers to these glyphs while other glyphs are
    // still being added.
    std::map<std::pair<TTF_Font*, uint32_t>, Glyph> glyphs;
    // Glyph ink comes from FreeType itself: SDL_ttf cuts ink that runs past the font's ascent or
    // descent (an underscore, the tops of some ideographs).
    FT_Library ft = nullptr;
    std::map<TTF_Font*, FT_Face> faces;  // null: the file cannot be opened
};

// Built on the first call and kept on the heap without being freed. The two libraries can fail
// separately: without SDL_ttf openFont() returns null for every request, while without FreeType
// the text is still measured and laid out but no glyph has ink.
TtfState& ttf() {
    static auto* s = [] {
        auto* st = new TtfState();
        st->initOk = TTF_WasInit() || TTF_Init() == 0;
        if (!st->initOk) log("fonts: cannot start SDL_ttf: %s", TTF_GetError());
        if (FT_Init_FreeType(&st->ft) != 0) {
            log("fonts: cannot start FreeType; text stays empty");
            st->ft = nullptr;
        }
        return st;
    }();
    return *s;
}

// Returns null when the font cannot be opened. Failures are cached as well, so a bad file is tried
// once per size; err is written only by the call that does the trying, and a later cached null
// leaves it untouched.
TTF_Font* openFont(const std::string& path, int px, std::string* err = nullptr) {
    TtfState& st = ttf();
    if (!st.initOk || path.empty()) return nullptr;
    FontKey k{path, px};
    auto it = st.fonts.find(k);
    if (it != st.fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f && err) *err = TTF_GetError();
    st.fonts[k] = f;
    // faceOf() and sameFontAt() find their way back from a font pointer to its file through this
    // entry.
    if (f) st.keys[f] = k;
    return f;
}

// The FreeType face of an open font, at the size SDL_ttf gives it (the size in pixels at 72 dpi).
FT_Face faceOf(TTF_Font* font) {
    // The result is cached even when null, so an unreadable file is not opened again for every
    // glyph.
    TtfState& st = ttf();
    auto it = st.faces.find(font);
    if (it != st.faces.end()) return it->second;
    FT_Face face = nullptr;
    auto key = st.keys.find(font);
    if (st.ft && key != st.keys.end()) {
        if (FT_New_Face(st.ft, key->second.path.c_str(), 0, &face) != 0) {
            // The size is given in 26.6 fixed point, 64 units to the point, and at 72 dpi one
            // point is one pixel: 24 px becomes 1536. A width of 0 means the same as the height.
            face = nullptr;
        } else if (FT_Set_Char_Size(face, 0, FT_F26Dot6(key->second.px) * 64, 72, 72) != 0) {
            // The face was already created when setting its size failed, so it has to be released
            // before the pointer is dropped.
            FT_Done_Face(face);
            face = nullptr;
        }
        if (!face)
            logOnce("face:" + key->second.path, "font %s: FreeType cannot read it", key->second.path.c_str());
    }
    st.faces[font] = face;
    return face;
}

// The same file as an open font at another size (null when it cannot be opened).
TTF_Font* sameFontAt(TTF_Font* font, int px) {
    // Lets bake() rasterise at another scale without changing typeface: a character that layout
    // gave to the fallback font stays with that file.
    auto it = ttf().keys.find(font);
    return it == ttf().keys.end() ? nullptr : openFont(it->second.path, px);
}

// Turns a requested size into whole pixels from 1 to 512: 12.5 gives 13, 0.3 gives 1 and 600 gives
// 512. Zero, negative and non-finite sizes give 12, the same default that createWithTTF() uses.
int fontPixels(float size) {
    if (!std::isfinite(size) || size <= 0) return 12;
    return std::clamp(int(std::lround(size)), 1, 512);
}

// The font for a label: its own file when found and readable, else the installed Japanese font.
TTF_Font* fontFor(const std::string& name, float size) {
    int px = fontPixels(size);
    if (!name.empty()) {
        std::string full = Files::get()->fullPathForFilename(name);
        // An unknown name and an unreadable file both fall through to the fallback below, with one
        // message per font name, so the caller sees no difference apart from the typeface.
        if (!full.empty()) {
            std::string err;
            if (TTF_Font* f = openFont(full, px, &err)) return f;
            logOnce("font:" + name, "font %s cannot be read (%s), using %s", full.c_str(), err.c_str(),
                    TERVOLK_FONT_FALLBACK);
        } else {
            logOnce("font:" + name, "font %s not found, using %s", name.c_str(), TERVOLK_FONT_FALLBACK);
        }
    }
    // Last resort. The result can still be null, and relayout() then takes its path for labels
    // without a font.
    std::string err;
    TTF_Font* f = openFont(TERVOLK_FONT_FALLBACK, px, &err);
    if (!f)
        logOnce("font-fallback", "fallback font %s cannot be opened (%s); text stays empty",
                TERVOLK_FONT_FALLBACK, err.c_str());
    return f;
}

// Creates the cache entry on first use and fills in the advance alone. The reference stays good
// while more glyphs are added. When SDL_ttf cannot measure the character, the advance remains 0.
Glyph& glyphMetrics(TTF_Font* font, uint32_t cp) {
    auto& m = ttf().glyphs;
    auto key = std::make_pair(font, cp);
    auto it = m.find(key);
    if (it != m.end()) return it->second;
    Glyph g;
    if (cp == '\t') {
        // A tab is as wide as four spaces, whatever its column: with a 6 pixel space it advances
        // 24. It is marked rendered so that no ink is looked up for it.
        int minx, maxx, miny, maxy, adv = 0;
        if (TTF_GlyphMetrics32(font, ' ', &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv * 4;
        g.rendered = true;
    } else if (cp < 0x20 || cp == 0x7f) {
        g.rendered = true;  // control characters take no room
    } else {
        int minx, maxx, miny, maxy, adv = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
    }
    return m.emplace(key, std::move(g)).first->second;
}

// Completes the entry made by glyphMetrics() with the cropped ink mask. Any failure returns the
// glyph with w == 0, which callers read as nothing to draw.
const Glyph& glyphInk(TTF_Font* font, uint32_t cp) {
    Glyph& g = glyphMetrics(font, cp);
    if (g.rendered) return g;
    // Set before the attempt, so a glyph that fails is not loaded again on each later call.
    g.rendered = true;
    FT_Face face = faceOf(font);
    // Hinted as SDL_ttf hints; a glyph that this hinting leaves without a single row (the
    // underscore of the Japanese font at many sizes) is hinted lightly instead, which keeps it.
    auto render = [&](FT_Int32 target, FT_Render_Mode mode) {
        return FT_Load_Char(face, cp, FT_LOAD_DEFAULT | target) == 0 &&
               FT_Render_Glyph(face->glyph, mode) == 0;
    };
    if (!face || !render(FT_LOAD_TARGET_NORMAL, FT_RENDER_MODE_NORMAL)) return g;
    // An outline with points but an empty bitmap has lost its shape to hinting and gets the second
    // attempt. A space has no outline points, so it is not rendered twice.
    if ((face->glyph->bitmap.rows == 0 || face->glyph->bitmap.width == 0) &&
        face->glyph->outline.n_points > 0 && !render(FT_LOAD_TARGET_LIGHT, FT_RENDER_MODE_LIGHT))
        return g;
    const FT_Bitmap& b = face->glyph->bitmap;
    // The loops below read one coverage byte per pixel, which holds for the gray format alone; any
    // other format is treated as having no ink.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || !b.buffer) return g;
    auto px = [&](int x, int y) { return b.buffer[ptrdiff_t(y) * b.pitch + x]; };
    // The bounds start inside out, so the first inked pixel sets all four, and x1 is still -1 if
    // there was none. Example: ink in columns 2 to 7 and rows 3 to 9 gives w = 6 and h = 7; with
    // bitmap_left 1 and bitmap_top 11 the crop sits at ox = 3 and oy = 8.
    int x0 = int(b.width), y0 = int(b.rows), x1 = -1, y1 = -1;
    for (int y = 0; y < int(b.rows); ++y)
        for (int x = 0; x < int(b.width); ++x)
            if (px(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return g;
    g.w = x1 - x0 + 1;
    g.h = y1 - y0 + 1;
    g.ox = face->glyph->bitmap_left + x0;
    g.oy = face->glyph->bitmap_top - y0;
    g.mask.resize(size_t(g.w) * g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) g.mask[size_t(y) * g.w + x] = px(x0 + x, y0 + y);
    return g;
}

// ---------------------------------------------------------------------------------------------
// BMFont (text format)

struct BMChar {
    // The rectangle x, y, w, h is in page pixels from the top left. The offsets run from the pen
    // and from the top of the line cell, yoff downwards. All of it is unscaled; Impl::bmScale is
    // applied where the values are used.
    int x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0, xadv = 0, page = 0;
};

// Not changed after parseFnt() has returned it, so layout items may point straight into chars.
// Every character left in chars has a valid page index, and drawing relies on that when it indexes
// pages unchecked.
struct BMFontData {
    int lineHeight = 0, base = 0;
    std::vector<RefPtr<Texture>> pages;
    std::unordered_map<uint32_t, BMChar> chars;
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;
};

// Splits "tag key=value key="quoted value"" into the tag and its pairs.
std::string parseFntLine(const std::string& line, std::map<std::string, std::string>& kv) {
    // Example: char id=65 name="My Font" returns "char" and fills id with 65 and name with My
    // Font. Quotes let a value hold spaces but have no escapes; an unclosed one takes the rest of
    // the line. A word without "=" is stored with an empty value, and a repeated key keeps its
    // last value.
    size_t i = 0, n = line.size();
    auto skipWs = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipWs();
    size_t s = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    std::string tag = line.substr(s, i - s);
    while (true) {
        skipWs();
        if (i >= n) break;
        s = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(s, i - s);
        std::string val;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                s = i;
                while (i < n && line[i] != '"') ++i;
                val = line.substr(s, i - s);
                if (i < n) ++i;
            } else {
                s = i;
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                val = line.substr(s, i - s);
            }
        }
        // A stray "=" leaves the key empty; its value has been read past by now and is dropped.
        if (!key.empty()) kv[key] = val;
    }
    return tag;
}

// Reads a whole number within lo to hi, both included. On failure out keeps its old value, so a
// caller that ignores the result keeps its default.
bool toInt(const std::map<std::string, std::string>& kv, const char* key, int& out, int lo, int hi) {
    auto it = kv.find(key);
    if (it == kv.end()) return false;
    const std::string& s = it->second;
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The number must use up the whole value, so "12px" is refused. strtol answers an overflow
    // with the largest or smallest long, which the range test then rejects.
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// Faults in the frame of the font (line height, page lines, page images) give up the whole font
// and return null. Bad char lines are skipped and counted, and unusable kerning lines are ignored,
// so a font with a few broken entries still loads.
std::shared_ptr<BMFontData> parseFnt(const std::string& full, const std::string& text) {
    auto f = std::make_shared<BMFontData>();
    std::vector<std::string> pageFiles;
    // -1 stands for "no page count given" and switches off the comparison further down.
    int declaredPages = -1;
    int badChars = 0, firstBad = 0;
    std::string dir = std::filesystem::path(full).parent_path().string();
    size_t pos = 0;
    int lineNo = 0;
    // The <= lets the last line through when it has no newline: e becomes text.size(), pos moves
    // one past it and the loop ends. After a final newline one more empty line is parsed, whose
    // empty tag matches nothing.
    while (pos <= text.size()) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(pos, e - pos);
        pos = e + 1;
        ++lineNo;
        std::map<std::string, std::string> kv;
        std::string tag = parseFntLine(line, kv);
        if (tag == "common") {
            if (!toInt(kv, "lineHeight", f->lineHeight, 1, 4096)) {
                log("bmfont %s:%d: bad lineHeight", full.c_str(), lineNo);
                return nullptr;
            }
            toInt(kv, "base", f->base, 0, 4096);
            toInt(kv, "pages", declaredPages, 0, 64);
        } else if (tag == "page") {
            int id = -1;
            auto file = kv.find("file");
            if (!toInt(kv, "id", id, 0, 63) || file == kv.end() || file->second.empty()) {
                log("bmfont %s:%d: bad page line", full.c_str(), lineNo);
                return nullptr;
            }
            // Pages may be listed in any order. A skipped id leaves an empty name in the list, and
            // the image loop below then refuses the font.
            if (size_t(id) >= pageFiles.size()) pageFiles.resize(size_t(id) + 1);
            pageFiles[size_t(id)] = file->second;
        } else if (tag == "char") {
            int id = 0;
            BMChar c;
            bool ok = toInt(kv, "id", id, 0, 0x10ffff) && toInt(kv, "x", c.x, 0, 16384) &&
                      toInt(kv, "y", c.y, 0, 16384) && toInt(kv, "width", c.w, 0, 4096) &&
                      toInt(kv, "height", c.h, 0, 4096) && toInt(kv, "xoffset", c.xoff, -4096, 4096) &&
                      toInt(kv, "yoffset", c.yoff, -4096, 4096) && toInt(kv, "xadvance", c.xadv, -4096, 4096);
            // A char line without a page belongs to page 0; one that names a page outside 0 to 63
            // counts as bad.
            if (kv.count("page") && !toInt(kv, "page", c.page, 0, 63)) ok = false;
            if (!ok) {
                if (badChars++ == 0) firstBad = lineNo;
                continue;
            }
            f->chars[uint32_t(id)] = c;
        } else if (tag == "kerning") {
            int a = 0, b = 0, amount = 0;
            if (toInt(kv, "first", a, 0, 0x10ffff) && toInt(kv, "second", b, 0, 0x10ffff) &&
                toInt(kv, "amount", amount, -4096, 4096))
                f->kerning[{uint32_t(a), uint32_t(b)}] = amount;
        }
    }
    if (f->lineHeight <= 0 || pageFiles.empty()) {
        log("bmfont %s: no common line or no page", full.c_str());
        return nullptr;
    }
    if (declaredPages >= 0 && size_t(declaredPages) != pageFiles.size())
        log("bmfont %s: declares %d pages, lists %zu", full.c_str(), declaredPages, pageFiles.size());
    for (const std::string& pf : pageFiles) {
        Texture* t = nullptr;
        if (!pf.empty()) {
            std::string p = (std::filesystem::path(dir) / pf).string();
            // An image lying beside the .fnt file is preferred; otherwise the bare name goes to
            // the texture cache.
            t = TextureCache::get()->addImage(std::filesystem::exists(p) ? p : pf);
        }
        if (!t) {
            log("bmfont %s: page image %s missing", full.c_str(), pf.c_str());
            return nullptr;
        }
        f->pages.emplace_back(t);
    }
    if (badChars)
        log("bmfont %s: %d bad char lines skipped (first on line %d)", full.c_str(), badChars, firstBad);
    // Drop characters that point outside their page.
    for (auto it = f->chars.begin(); it != f->chars.end();) {
        // This has to wait until the images are loaded, since their sizes are not known earlier.
        // The page index is tested first because the other two tests use it. Example: x = 500 with
        // width 20 ends at 520 and is dropped from a page 512 wide.
        const BMChar& c = it->second;
        bool ok = size_t(c.page) < f->pages.size() && c.x + c.w <= f->pages[size_t(c.page)]->width() &&
                  c.y + c.h <= f->pages[size_t(c.page)]->height();
        if (!ok) {
            log("bmfont %s: char %u lies outside its page, dropped", full.c_str(), it->first);
            it = f->chars.erase(it);
        } else {
            ++it;
        }
    }
    return f;
}

// Labels that use the same file share one BMFontData. Null means that the font cannot be used.
std::shared_ptr<BMFontData> loadFnt(const std::string& name) {
    static auto* cache = new std::map<std::string, std::shared_ptr<BMFontData>>();
    std::string full = Files::get()->fullPathForFilename(name);
    if (full.empty()) {
        logOnce("bmfont:" + name, "bitmap font not found: %s", name.c_str());
        return nullptr;
    }
    // Keyed by the resolved path, so two names for one file meet here. A font that failed to parse
    // is stored as null and not parsed again.
    auto it = cache->find(full);
    if (it != cache->end()) return it->second;
    std::string text = Files::get()->getStringFromFile(full);
    std::shared_ptr<BMFontData> f;
    if (text.empty()) {
        log("bitmap font %s is empty or unreadable", full.c_str());
    } else {
        f = parseFnt(full, text);
    }
    (*cache)[full] = f;
    return f;
}

// ---------------------------------------------------------------------------------------------
// Colour helpers

inline uint32_t mul255(uint32_t x, uint32_t y) {
    // Rounded x * y / 255 for values from 0 to 255, without a division. Example: 128 * 128 + 128 =
    // 16512, and (16512 + 64) >> 8 = 64, where the exact quotient is 64.25.
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Straight-alpha "over" of (r, g, b, a) onto dst.
inline void over(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    uint32_t da = dst >> 24;
    // An opaque source hides what was there, and an empty destination has no colour worth mixing
    // in, so both cases simply store the source.
    if (a == 255 || da == 0) {
        dst = (a << 24) | (r << 16) | (g << 8) | b;
        return;
    }
    // Here a is above 0, so oa is too and the division is defined. Example: white at alpha 128
    // over opaque black gives oa = 128 + 127 = 255 and each channel (255 * 128 + 127) / 255 = 128.
    uint32_t oa = a + mul255(da, 255 - a);
    auto ch = [&](uint32_t s, uint32_t d) { return (s * a + d * mul255(da, 255 - a) + oa / 2) / oa; };
    uint32_t nr = ch(r, (dst >> 16) & 0xff), ng = ch(g, (dst >> 8) & 0xff), nb = ch(b, dst & 0xff);
    dst = (oa << 24) | (std::min(nr, 255u) << 16) | (std::min(ng, 255u) << 8) | std::min(nb, 255u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
struct Label::Impl {
    // One laid-out code point.
    struct Item {
        uint32_t cp = 0;
        float x = 0;     // pen position (node space)
        float top = 0;   // top of its line's glyph cell (node space, y up)
        float base = 0;  // its line's baseline (TTF)
        float advance = 0;
        TTF_Font* font = nullptr;  // TTF: the font that draws it
        // BMFont: points into bm->chars, or is null when the font has no such character.
        const BMChar* bm = nullptr;
    };
    // Null for a BMFont label, and for a TTF label when not even the fallback font could be
    // opened.
    TTF_Font* font = nullptr;
    TTF_Font* fallback = nullptr;  // for code points the label's font lacks
    TTF_Font* tilde = nullptr;     // for "~", which the Japanese font draws as an overline
    // Keeps alive the characters that the items point to. Null if the .fnt file could not be
    // loaded.
    std::shared_ptr<BMFontData> bm;
    float bmScale = 1;
    // 0 means that the font's own line height applies.
    float lineHeightOverride = 0;
    // One entry per code point except newlines, in text order. Letter indices refer to this list:
    // in "ab\ncd" the letter "c" has index 2.
    std::vector<Item> items;

    // Whole-text texture (TTF), built on first draw after a change.
    RefPtr<Texture> tex;
    // Set by every relayout() and cleared by draw() when it bakes, even if the bake gives no
    // texture.
    bool texDirty = true;
    Rect texRect;        // node-space rectangle the texture covers
    float texScale = 1;  // its texels per node unit
    // Returns null when no character has ink or the texture would be too large.
    Texture* bake(float k, const Size& box, const Color4B& text, float size, Rect& covers) const;

    // Letter sprites (children of the label), once asked for.
    bool lettersOn = false;
    // While lettersOn is set this runs parallel to items, one sprite each. The pointers go stale
    // once relayout() has removed the children, which is why it clears the list.
    std::vector<Sprite*> letters;
    // The text of the last layout. relayout() compares it with text_ to tell a change of style
    // from a change of text.
    std::string laidOutText;

    Color4B outline{0, 0, 0, 0};
    int outlineWidth = 0;
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 128};
    // In node space with y upwards, so a negative height drops the shadow below the text.
    Size shadowOffset{2, -2};

    // The distance from line to line, which can differ from cellHeight(), the height of the glyph
    // cell. relayout() centres the second within the first.
    float fontLineHeight() const {
        if (bm) return float(bm->lineHeight) * bmScale;
        if (font) return float(TTF_FontLineSkip(font));
        return 0;
    }
    float lineHeight() const { return lineHeightOverride > 0 ? lineHeightOverride : fontLineHeight(); }
    float cellHeight() const {
        if (bm) return float(bm->lineHeight) * bmScale;
        return font ? float(TTF_FontHeight(font)) : 0;
    }
    float ascent() const { return font ? float(TTF_FontAscent(font)) : 0; }
    // Room around the ink for a letter sprite's outline and shadow, at one texel per node unit.
    // Outline 2 with shadow (2, -2) gives 3 + 2 = 5. bake() works out its own padding from the
    // scaled values.
    int pad() const {
        int p = outlineWidth + 1;
        if (shadow)
            p += int(std::ceil(std::max(std::fabs(shadowOffset.width), std::fabs(shadowOffset.height))));
        return std::min(p, 64);
    }
};

// Stamps glyph masks into one ARGB texture with shadow, outline and text colour.
namespace {

// The glyph belongs to the glyph cache. Coordinates are in texels of the texture being made:
// getLetter() passes node units unchanged, bake() multiplies them by k first.
struct Stamp {
    const Glyph* g;
    int x, base;  // pen x and baseline, node space (integers)
};

Texture* bakeText(const std::vector<Stamp>& stamps, int left, int bottom, int w, int h, const Color4B& text,
                  int outlineWidth, const Color4B& outline, bool shadow, const Color4B& shadowColor,
                  const Size& shadowOffset) {
    // Callers must be ready for null: getLetter() then makes an empty sprite, and draw() draws
    // nothing.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
    // Alpha of the text, rows top to bottom.
    std::vector<uint8_t> a(size_t(w) * h, 0);
    const int topRow = bottom + h;  // node y of texture row 0
    for (const Stamp& s : stamps) {
        const Glyph& g = *s.g;
        // From y upwards to rows downwards. Example: with left = -2, a pen at 5 and ox = 1 give
        // column 8; with topRow = 27, a baseline at 6 and oy = 20 give row 1.
        int gx = s.x + g.ox - left;
        int gy = topRow - (s.base + g.oy);
        for (int y = 0; y < g.h; ++y) {
            int ty = gy + y;
            if (ty < 0 || ty >= h) continue;
            for (int x = 0; x < g.w; ++x) {
                int tx = gx + x;
                if (tx < 0 || tx >= w) continue;
                uint8_t& d = a[size_t(ty) * w + tx];
                // The stronger coverage wins where glyphs overlap; adding them up would thicken
                // the edges of touching letters.
                d = std::max(d, g.mask[size_t(y) * g.w + x]);
            }
        }
    }
    std::vector<uint8_t> o;
    if (outlineWidth > 0) {
        // Dilate by a disc of the outline width.
        o.assign(a.size(), 0);
        // The extra outlineWidth in the limit rounds the disc out. For width 2 the limit is 6, so
        // (2, 1) with 5 is in and the corner (2, 2) with 8 is out, leaving 21 of the 25 offsets.
        std::vector<std::pair<int, int>> disc;
        for (int dy = -outlineWidth; dy <= outlineWidth; ++dy)
            for (int dx = -outlineWidth; dx <= outlineWidth; ++dx)
                if (dx * dx + dy * dy <= outlineWidth * outlineWidth + outlineWidth)
                    disc.emplace_back(dx, dy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t v = a[size_t(y) * w + x];
                if (!v) continue;
                // The offset (0, 0) is in the disc, so the outline mask also covers the glyph
                // itself.
                for (auto [dx, dy] : disc) {
                    int tx = x + dx, ty = y + dy;
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                    uint8_t& d = o[size_t(ty) * w + tx];
                    d = std::max(d, v);
                }
            }
    }
    // The shadow is cast by the outlined shape when there is an outline, otherwise by the bare
    // text.
    const std::vector<uint8_t>& body = outlineWidth > 0 ? o : a;
    std::vector<uint32_t> px(size_t(w) * h, 0);
    if (shadow) {
        // The vertical offset changes sign because texture rows run downwards: (2, -2) becomes sx
        // = 2, sy = 2. The loop then fetches, for each target pixel, the one that casts its shadow
        // there.
        int sx = int(std::lround(shadowOffset.width)), sy = -int(std::lround(shadowOffset.height));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int fx = x - sx, fy = y - sy;
                if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
                uint8_t v = body[size_t(fy) * w + fx];
                if (v)
                    over(px[size_t(y) * w + x], shadowColor.r, shadowColor.g, shadowColor.b,
                         mul255(v, shadowColor.a));
            }
    }
    // Order matters: shadow first, then outline, then text, each laid over the last. As the
    // outline mask runs beneath the glyphs too, half-transparent text shows the outline colour
    // through it.
    if (outlineWidth > 0)
        for (size_t i = 0; i < px.size(); ++i)
            if (o[i]) over(px[i], outline.r, outline.g, outline.b, mul255(o[i], outline.a));
    for (size_t i = 0; i < px.size(); ++i)
        if (a[i]) over(px[i], text.r, text.g, text.b, mul255(a[i], text.a));
    return Texture::createFromPixels(w, h, std::move(px), "label");
}

}  // namespace

// The whole text at k texels per node unit, each glyph from its font at the size the text has
// there; covers is the node-space rectangle of the texture (the box, the ink and the padding).
Texture* Label::Impl::bake(float k, const Size& box, const Color4B& text, float size, Rect& covers) const {
    const int px = fontPixels(size * k);
    // An outline that is switched on stays at least one texel wide: width 1 at k = 0.3 rounds to 0
    // and is raised to 1.
    const int ow = outlineWidth > 0 ? std::max(1, int(std::lround(float(outlineWidth) * k))) : 0;
    const Size so(shadowOffset.width * k, shadowOffset.height * k);
    int pad = ow + 1;
    if (shadow) pad += int(std::ceil(std::max(std::fabs(so.width), std::fabs(so.height))));
    pad = std::min(pad, 64);
    std::vector<Stamp> stamps;
    // Starts from the content box, so the texture covers at least that, and grows below where ink
    // sticks out. Texel units, y upwards.
    int left = 0, right = int(std::ceil(box.width * k)), bottom = 0, top = int(std::ceil(box.height * k));
    for (const Item& it : items) {
        // At k == 1 the layout's own font fits; otherwise the same file is opened at the scaled
        // size. A character whose file cannot be opened at that size is left out.
        TTF_Font* f = k == 1 || !it.font ? it.font : sameFontAt(it.font, px);
        if (!f) continue;
        const Glyph& g = glyphInk(f, it.cp);
        if (g.w == 0) continue;
        // Positions are the laid-out ones multiplied by k, not summed from the scaled font's
        // advances, so line breaks and alignment stay the same at every scale.
        const int x = int(std::lround(it.x * k)), b = int(std::lround(it.base * k));
        stamps.push_back(Stamp{&g, x, b});
        left = std::min(left, x + g.ox);
        right = std::max(right, x + g.ox + g.w);
        top = std::max(top, b + g.oy);
        bottom = std::min(bottom, b + g.oy - g.h);
    }
    // Text of spaces alone ends here, and covers keeps its old value.
    if (stamps.empty()) return nullptr;
    left -= pad;
    right += pad;
    bottom -= pad;
    top += pad;
    Texture* t = bakeText(stamps, left, bottom, right - left, top - bottom, text, ow, outline, shadow,
                          shadowColor, so);
    // Back from texels to node units: a left edge at -3 with k = 1.5 lies at -2.
    covers = Rect(float(left) / k, float(bottom) / k, float(right - left) / k, float(top - bottom) / k);
    return t;
}

// ---------------------------------------------------------------------------------------------
bool Label::init() {
    // The other methods use impl_ without a check, so it has to exist before any of them runs.
    impl_ = std::make_shared<Impl>();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size,
                            const Size& dimensions, TextHAlign h, TextVAlign v) {
    auto* l = makeRef<Label>();
    l->font_ = fontFile;
    // An unusable size becomes 12, and unusable or negative dimensions become 0, which relayout()
    // reads as "no limit in this direction".
    l->fontSize_ = std::isfinite(size) && size > 0 ? size : 12;
    l->dimensions_ = Size(std::isfinite(dimensions.width) ? std::max(0.0f, dimensions.width) : 0,
                          std::isfinite(dimensions.height) ? std::max(0.0f, dimensions.height) : 0);
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->impl_->font = fontFor(fontFile, l->fontSize_);
    l->text_ = text;
    // Comes last because it reads all the fields set above; they are assigned directly, so the
    // text is laid out once and not once per property.
    l->relayout();
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlign h,
                               float maxLineWidth) {
    auto* l = makeRef<Label>();
    // Decides which branch relayout() and draw() take, so it must be set before the layout below.
    l->bmfont_ = true;
    l->font_ = fntFile;
    l->hAlign_ = h;
    // 0 turns wrapping off. The height stays free and follows the number of lines.
    l->dimensions_.width = std::isfinite(maxLineWidth) ? std::max(0.0f, maxLineWidth) : 0;
    l->impl_->bm = loadFnt(fntFile);
    l->text_ = text;
    l->relayout();
    return l;
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs nothing: texture and letter sprites are left as they are.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& c) {
    if (c == textColor_) return;
    textColor_ = c;
    // No glyph moves, but the colour is baked into the TTF textures, so the label's texture and
    // its letters have to be made again.
    relayout();
}

void Label::setWidth(float w) {
    setDimensions(w, dimensions_.height);
}

void Label::setDimensions(float w, float h) {
    // A width of 0 switches off wrapping and lets the content size follow the text; the height
    // works likewise. NaN, infinity and negative values count as 0.
    dimensions_ = Size(std::isfinite(w) ? std::max(0.0f, w) : 0, std::isfinite(h) ? std::max(0.0f, h) : 0);
    relayout();
}

void Label::setAlignment(TextHAlign h) {
    hAlign_ = h;
    relayout();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

void Label::setLineHeight(float h) {
    // Zero, negative or non-finite input brings back the font's own line height.
    impl_->lineHeightOverride = std::isfinite(h) && h > 0 ? h : 0;
    relayout();
}

float Label::getLineHeight() const {
    return impl_->lineHeight();
}

void Label::setSystemFontSize(float s) {
    if (bmfont_ || !std::isfinite(s) || s <= 0) return;
    fontSize_ = s;
    impl_->font = fontFor(font_, s);
    // These two were opened at the old size. Cleared, they are opened again by relayout() at the
    // new one.
    impl_->fallback = nullptr;
    impl_->tilde = nullptr;
    relayout();
}

void Label::enableOutline(const Color4B& c, int width) {
    impl_->outline = c;
    // Held to 0 to 16; a width of 0 removes the outline.
    impl_->outlineWidth = std::clamp(width, 0, 16);
    relayout();
}

void Label::enableShadow(const Color4B& c, const Size& offset) {
    impl_->shadow = true;
    impl_->shadowColor = c;
    // Each component is kept within 32 units either way, and a non-finite one becomes 0. With the
    // outline limit this bounds Impl::pad() at 16 + 1 + 32 = 49.
    auto fin = [](float v) { return std::isfinite(v) ? std::clamp(v, -32.0f, 32.0f) : 0.0f; };
    impl_->shadowOffset = Size(fin(offset.width), fin(offset.height));
    relayout();
}

void Label::setBMFontScale(float s) {
    // Advances, kerning and line height all scale with it, so lines may break elsewhere
    // afterwards.
    impl_->bmScale = std::isfinite(s) && s > 0 ? s : 1;
    relayout();
}

int Label::getStringLength() const {
    // Counts code points, not bytes, and leaves out newlines, so it is also the number of valid
    // getLetter() indices.
    return int(impl_->items.size());
}

// Lays the code points out into lines and sets the content size. Rebuilds the letter sprites
// when they are in use.
void Label::relayout() {
    Impl& m = *impl_;
    // Letter sprites in use are rebuilt; when only the style changed they keep what the game set.
    struct Keep {
        bool visible;
        uint8_t opacity;
        Color3B color;
    };
    std::vector<Keep> keep;
    // Both flags must be read here, before the members they come from are overwritten below.
    const bool letters = m.lettersOn;
    const bool sameText = m.laidOutText == text_;
    for (Sprite* s : m.letters) {
        keep.push_back(Keep{s->isVisible(), s->getOpacity(), s->getColor()});
        removeChild(s, true);
    }
    m.letters.clear();
    m.lettersOn = false;
    m.laidOutText = text_;
    // A lambda, so that the early return for a missing font leaves only the layout and the letter
    // sprites are still rebuilt afterwards.
    auto layoutItems = [&]() {
        m.items.clear();
        m.texDirty = true;
        m.tex.reset();
        if (!m.font && !bmfont_) m.font = fontFor(font_, fontSize_);

        std::vector<uint32_t> cps = decodeUtf8(text_);
        const bool haveFont = bmfont_ ? bool(m.bm) : m.font != nullptr;
        if (!haveFont) {
            // No usable font: every code point still has an index, nothing has a size.
            for (uint32_t c : cps)
                if (c != '\n') m.items.push_back(Impl::Item{c, 0, 0, 0, 0, nullptr, nullptr});
            setContentSize(Size());
            return;
        }
        // Opened at the label's size. If the label itself uses the fallback font, the cache hands
        // back the very same pointer, and the "~" rule further down depends on that comparison.
        if (!bmfont_ && !m.fallback) m.fallback = openFont(TERVOLK_FONT_FALLBACK, fontPixels(fontSize_));
        if (!bmfont_ && !m.tilde) m.tilde = openFont(TERVOLK_FONT_TILDE, fontPixels(fontSize_));

        // Per code point: font and advance (kerning is added while placing).
        struct Cell {
            uint32_t cp;
            float adv;
            TTF_Font* font;
            const BMChar* bm;
        };
        // One cell per code point, newlines included, so that an index into cells is also one into
        // cps. breakBefore() is called with such an index.
        std::vector<Cell> cells;
        cells.reserve(cps.size());
        for (uint32_t c : cps) {
            Cell cell{c, 0, nullptr, nullptr};
            if (c != '\n') {
                if (bmfont_) {
                    auto it = m.bm->chars.find(c);
                    // A tab or full-width space that the font lacks borrows the plain space. Any
                    // other missing character keeps advance 0 and draws nothing, but still becomes
                    // an item.
                    if (it == m.bm->chars.end() && isSpace(c)) it = m.bm->chars.find(' ');
                    if (it != m.bm->chars.end()) {
                        cell.bm = &it->second;
                        cell.adv = float(it->second.xadv) * m.bmScale;
                    }
                } else {
                    TTF_Font* f = m.font;
                    // The fallback takes over only when it really has the character; if neither
                    // font does, the label's own font keeps it.
                    if (c >= 0x20 && !TTF_GlyphIsProvided32(f, c) && m.fallback &&
                        TTF_GlyphIsProvided32(m.fallback, c))
                        f = m.fallback;
                    if (c == '~' && f == m.fallback && m.tilde) f = m.tilde;
                    cell.font = f;
                    cell.adv = float(glyphMetrics(f, c).advance);
                }
            }
            cells.push_back(cell);
        }
        // The adjustment between cell i - 1 and cell i. TTF pairs count only when both come from
        // the same font, since a kerning table knows nothing of another font's glyphs.
        auto kern = [&](size_t i) -> float {
            if (i == 0) return 0;
            const Cell& a = cells[i - 1];
            const Cell& b = cells[i];
            if (bmfont_) {
                auto it = m.bm->kerning.find({a.cp, b.cp});
                return it == m.bm->kerning.end() ? 0 : float(it->second) * m.bmScale;
            }
            if (a.font && a.font == b.font && a.cp >= 0x20 && b.cp >= 0x20)
                return float(TTF_GetFontKerningSizeGlyphs32(a.font, a.cp, b.cp));
            return 0;
        };

        // Lines: [begin, end) over cells; width without trailing spaces.
        struct Line {
            size_t begin, end;
            float width;
        };
        std::vector<Line> lines;
        const float wrap = dimensions_.width;
        // Remembers the position after the last character that is not a space: advances 10, 10 and
        // a space of 5 give 20. Alignment uses this width, so spaces at a line's end do not push
        // the text off centre.
        auto widthOf = [&](size_t b, size_t e) {
            float x = 0, w = 0;
            for (size_t i = b; i < e; ++i) {
                if (i > b) x += kern(i);
                x += cells[i].adv;
                if (!isSpace(cells[i].cp)) w = x;
            }
            return w;
        };
        size_t para = 0;
        // The <= gives a trailing newline its empty last line: for "a\n" para reaches 2, equal to
        // cells.size(), and a second line is added.
        while (para <= cells.size()) {
            size_t paraEnd = para;
            while (paraEnd < cells.size() && cells[paraEnd].cp != '\n') ++paraEnd;
            size_t i = para;
            if (i == paraEnd) lines.push_back(Line{i, i, 0});
            while (i < paraEnd) {
                float x = 0;
                size_t lastOpp = 0, j = i;
                bool overflow = false;
                for (; j < paraEnd; ++j) {
                    float adv = cells[j].adv + (j > i ? kern(j) : 0);
                    // Noted before the overflow test, so that a break directly before the
                    // character that does not fit is still found.
                    if (j > i && breakBefore(cps, j)) lastOpp = j;
                    // With j > i a line takes at least one character even when the wrap width is
                    // smaller than it, without which the loop would not advance. The 0.01 absorbs
                    // float error when a line fits exactly, and spaces may run over the edge.
                    if (wrap > 0 && j > i && x + adv > wrap + 0.01f && !isSpace(cells[j].cp)) {
                        overflow = true;
                        break;
                    }
                    x += adv;
                }
                if (!overflow) {
                    lines.push_back(Line{i, paraEnd, widthOf(i, paraEnd)});
                    break;
                }
                // Breaks at the last opportunity, or inside the word if the line had none.
                // Example: "ab cd" with letters of 10, a space of 5 and wrap 30 overflows at "c"
                // (25 + 10 = 35), breaks before it and gives a first line of width 20.
                size_t b = lastOpp > i ? lastOpp : j;
                size_t e = b;
                // Spaces at the break hang at the end of the line.
                while (e < paraEnd && isSpace(cells[e].cp)) ++e;
                lines.push_back(Line{i, e, widthOf(i, b)});
                i = e;
            }
            if (paraEnd >= cells.size()) break;
            para = paraEnd + 1;
        }
        // The paragraph loop makes one blank line even for empty text; without this an empty label
        // would be a line high.
        if (cells.empty()) lines.clear();

        const float lh = m.lineHeight();
        float maxW = 0;
        for (const Line& l : lines) maxW = std::max(maxW, l.width);
        const float textH = float(lines.size()) * lh;
        const float cw = dimensions_.width > 0 ? dimensions_.width : maxW;
        const float ch = dimensions_.height > 0 ? dimensions_.height : textH;
        // Top of the first line, measured from the bottom of the box. With a box of 100 and text
        // of 40 it is 100 for top, 70 for centre and 40 for bottom alignment. Text taller than its
        // box is not clipped: centred, it sticks out at both ends.
        float textTop = ch;
        if (vAlign_ == TextVAlign::Center) textTop = ch - (ch - textH) / 2;
        if (vAlign_ == TextVAlign::Bottom) textTop = textH;
        const float cellShift = (lh - m.cellHeight()) / 2;  // centre the glyph cell in the line
        const float ascent = m.ascent();

        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& l = lines[li];
            float x = 0;
            if (hAlign_ == TextHAlign::Center) x = (cw - l.width) / 2;
            if (hAlign_ == TextHAlign::Right) x = cw - l.width;
            // Lines start on whole units. TTF advances and kerning are whole numbers too, so the
            // casts to int in getLetter() lose nothing.
            x = std::round(x);
            float top = std::round(textTop - float(li) * lh - cellShift);
            for (size_t i = l.begin; i < l.end; ++i) {
                if (cells[i].cp == '\n') continue;
                if (i > l.begin) x += kern(i);
                // The baseline lies one ascent below the cell top. For BMFont the ascent is 0 and
                // base is not used.
                m.items.push_back(
                    Impl::Item{cells[i].cp, x, top, top - ascent, cells[i].adv, cells[i].font, cells[i].bm});
                x += cells[i].adv;
            }
        }
        setContentSize(Size(cw, ch));
    };
    layoutItems();
    // getLetter(0) is called for its side effect of building all the sprites, so it has to stand
    // before the sameText test: new text needs its letters too. The saved looks go back only if
    // each sprite still stands for the same character.
    if (letters && getLetter(0) && sameText && keep.size() == m.letters.size()) {
        for (size_t i = 0; i < keep.size(); ++i) {
            m.letters[i]->setVisible(keep[i].visible);
            m.letters[i]->setOpacity(keep[i].opacity);
            m.letters[i]->setColor(keep[i].color);
        }
    }
}

Sprite* Label::getLetter(int index) {
    Impl& m = *impl_;
    // The first call builds every sprite, whatever the index, and from then on draw() leaves the
    // text to these children. Later calls are a plain lookup until relayout() clears the list.
    if (!m.lettersOn) {
        m.lettersOn = true;
        m.letters.clear();
        const float cellH = m.cellHeight();
        for (const Impl::Item& it : m.items) {
            Sprite* s = nullptr;
            if (it.bm && !m.bm->pages.empty()) {
                const BMChar& c = *it.bm;
                s = Sprite::createWithTexture(m.bm->pages[size_t(c.page)].get(),
                                              Rect(float(c.x), float(c.y), float(c.w), float(c.h)));
                s->setScale(m.bmScale);
                // Gives the centre of the glyph rectangle. Example: a pen at 10 with xoff 2, width
                // 8 and scale 1 puts it at 16.
                s->setPosition(it.x + (float(c.xoff) + float(c.w) / 2) * m.bmScale,
                               it.top - (float(c.yoff) + float(c.h) / 2) * m.bmScale);
            } else if (it.font) {
                // The sprite covers the character's cell (its advance by the font height) and its ink.
                const Glyph& g = glyphInk(it.font, it.cp);
                Texture* t = nullptr;
                int p = m.pad();
                int x = int(it.x), ct = int(it.top), b = int(it.base), adv = std::max(0, int(it.advance));
                // The wider of cell and ink on each side, plus the padding. Example: x = 10,
                // advance 12, ox = 1, ink width 9 and p = 1 give left = 9 and right = 23.
                int left = std::min(x, x + g.ox) - p, right = std::max(x + adv, x + g.ox + g.w) + p;
                int top = std::max(ct, b + g.oy) + p;
                int bottom = std::min(ct - int(cellH), b + g.oy - g.h) - p;
                if (g.w > 0 && g.h > 0) {
                    std::vector<Stamp> st{Stamp{&g, x, b}};
                    t = bakeText(st, left, bottom, right - left, top - bottom, textColor_, m.outlineWidth,
                                 m.outline, m.shadow, m.shadowColor, m.shadowOffset);
                }
                if (t) {
                    s = Sprite::createWithTexture(t);
                    s->setPosition(float(left + right) / 2, float(top + bottom) / 2);
                }
            }
            if (!s) {
                // Spaces and code points without ink: an empty sprite where the character sits.
                s = Sprite::create();
                s->setContentSize(Size(std::max(0.0f, it.advance), cellH));
                s->setPosition(it.x + std::max(0.0f, it.advance) / 2, it.top - cellH / 2);
            }
            // Reached for every item, with or without ink; skipping one would shift the index of
            // all later letters.
            addChild(s);
            m.letters.push_back(s);
        }
    }
    if (index < 0 || size_t(index) >= m.letters.size()) return nullptr;
    return m.letters[size_t(index)];
}

void Label::draw(Renderer& r, const DrawState& state) {
    Impl& m = *impl_;
    // With letters in use the children do the drawing, and going on here would show the text
    // twice.
    if (m.lettersOn || r.isHeadless() || state.opacity == 0 || m.items.empty()) return;
    const Size cs = getContentSize();
    // Flips mirror the text within its content box.
    Affine world = state.world;
    // A flip sends x to width - x, and y likewise, so the content box lands on itself and the
    // label does not move.
    if (flipX_ || flipY_) {
        Affine mirror;
        if (flipX_) {
            mirror.a = -1;
            mirror.tx = cs.width;
        }
        if (flipY_) {
            mirror.d = -1;
            mirror.ty = cs.height;
        }
        world = world * mirror;
    }
    const Color4B base(state.color, state.opacity);

    if (bmfont_) {
        if (!m.bm) return;
        // BMFont pages hold untinted glyphs, so the text colour is multiplied into the vertices
        // here. The TTF path has it in the texture already and passes only the node's colour and
        // opacity.
        Color4B c(uint8_t(mul255(base.r, textColor_.r)), uint8_t(mul255(base.g, textColor_.g)),
                  uint8_t(mul255(base.b, textColor_.b)), uint8_t(mul255(base.a, textColor_.a)));
        // Quads are gathered by page, so each page that is used costs one draw call however many
        // glyphs it supplies.
        std::vector<std::vector<Vertex>> perPage(m.bm->pages.size());
        for (const Impl::Item& it : m.items) {
            if (!it.bm || it.bm->w == 0 || it.bm->h == 0) continue;
            const BMChar& g = *it.bm;
            const Texture* t = m.bm->pages[size_t(g.page)].get();
            float x0 = it.x + float(g.xoff) * m.bmScale;
            float y1 = it.top - float(g.yoff) * m.bmScale;
            float x1 = x0 + float(g.w) * m.bmScale, y0 = y1 - float(g.h) * m.bmScale;
            // v0 belongs to the top edge of the glyph, as page rows count downwards while node y
            // counts upwards.
            float u0 = float(g.x) / float(t->width()), u1 = float(g.x + g.w) / float(t->width());
            float v0 = float(g.y) / float(t->height()), v1 = float(g.y + g.h) / float(t->height());
            Vertex bl{world.apply(Vec2(x0, y0)), u0, v1, c}, br{world.apply(Vec2(x1, y0)), u1, v1, c};
            Vertex tl{world.apply(Vec2(x0, y1)), u0, v0, c}, tr{world.apply(Vec2(x1, y1)), u1, v0, c};
            auto& vs = perPage[size_t(g.page)];
            vs.insert(vs.end(), {bl, br, tl, tl, br, tr});
        }
        for (size_t p = 0; p < perPage.size(); ++p)
            if (!perPage[p].empty())
                r.drawTriangles(m.bm->pages[p].get(), perPage[p].data(), perPage[p].size() / 3,
                                BlendMode::Normal);
        return;
    }

    // Pixels per node unit: the text is rasterised at the size it is drawn, so that a label drawn
    // smaller (or larger) keeps every stroke, and along the pixel grid it lands on whole pixels.
    const Size design = Director::get()->getWinSize();
    const Size frame = Director::get()->getView() ? Director::get()->getView()->getFrameSize() : design;
    const ShowAll map = ShowAll::compute(frame.width, frame.height, design.width, design.height);
    // Screen pixels per design unit. Without a view the frame equals the design size, so the text
    // is rasterised as if the window had that size.
    const float p = map.scale > 0 ? map.scale : 1;
    const bool aligned = world.b == 0 && world.c == 0;
    // The square root of the area scale, which a rotation leaves alone. Uneven scaling gives one
    // middle value: 4 by 1 becomes 2.
    float k = std::sqrt(std::fabs(world.a * world.d - world.b * world.c)) * p;
    // Text shrunk to almost nothing is not drawn, which also keeps bake() from dividing by a k
    // near zero.
    if (!std::isfinite(k) || k < 1e-3f) return;
    // Snapped to exactly 1 because bake() compares with ==, and then uses the layout's own fonts
    // directly.
    if (std::fabs(k - 1) < 1e-3f) k = 1;
    // Keeps the scaled size within the 512 pixels that fontPixels() allows: a 64 unit font stops
    // at k = 8, and beyond that the texture is stretched.
    k = std::min(k, 512 / std::max(1.0f, fontSize_));
    // A new scale needs new glyph sizes, so a label whose scale is being animated bakes again in
    // each frame where k differs.
    if (m.texDirty || k != m.texScale) {
        // Cleared before the bake and whatever its outcome, so that text without ink is not tried
        // again every frame.
        m.texDirty = false;
        m.texScale = k;
        m.tex.reset();
        m.tex.reset(m.bake(k, cs, textColor_, fontSize_, m.texRect));
    }
    if (!m.tex) return;
    if (aligned) {
        // The texture's corner on a whole pixel: its texels fall one on each pixel.
        const Vec2 corner = world.apply(Vec2(m.texRect.getMinX(), m.texRect.getMaxY()));
        // Y is measured from the top of the window, hence design.height - corner.y and the
        // opposite sign in the correction of ty. Example: X = 10.3 with p = 2 shifts tx by -0.3 /
        // 2 = -0.15. A rotated or skewed label skips this, as its texels cannot match the pixel
        // grid.
        const float X = map.offsetX + corner.x * p, Y = map.offsetY + (design.height - corner.y) * p;
        world.tx += (std::round(X) - X) / p;
        world.ty -= (std::round(Y) - Y) / p;
    }
    const Rect& q = m.texRect;
    // Row 0 of the texture is its top, so the bottom corners take v = 1.
    Vertex bl{world.apply(Vec2(q.getMinX(), q.getMinY())), 0, 1, base};
    Vertex br{world.apply(Vec2(q.getMaxX(), q.getMinY())), 1, 1, base};
    Vertex tl{world.apply(Vec2(q.getMinX(), q.getMaxY())), 0, 0, base};
    Vertex tr{world.apply(Vec2(q.getMaxX(), q.getMaxY())), 1, 0, base};
    Vertex v[6] = {bl, br, tl, tl, br, tr};
    r.drawTriangles(m.tex.get(), v, 2, BlendMode::Normal);
}

void Label::visit(Renderer& r, const DrawState& parentState) {
    Node::visit(r, parentState);
}

}  // namespace eng
