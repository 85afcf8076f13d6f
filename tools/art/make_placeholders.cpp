// Writes a placeholder PNG for every image the manifests list.
//
//   make_placeholders [--manifests DIR] [--out ASSETS_DIR] [--font FILE] [--emoji FILE]
//                     [--only DIR/NAME] [--names] [--quiet]
//
// Manifests are the *.csv files of DIR (read in name order), columns
// dir,name,width,height,kind[,window[,caption[,icon]]]:
// - window "x:y:w:h" (pixels from the top left, may be empty) is left transparent, for a screen
//   frame through which what lies below shows, or for the rows under an icon that stay clear (an
//   icon lays itself out above a window across its whole bottom);
// - caption is the Japanese word the image shows (a button's label, a title, a glyph);
// - icon is one colour emoji, drawn from the emoji font at its 109-pixel size and scaled.
// Each kind has its own style (see drawImage). Sprites the game mirrors (characters, monsters,
// weapons, effects) never carry text. --names adds the file name small, for debugging.
// Marks are the *.marks files of DIR, columns dir,name,x,y,w,h,icon: a dark rounded box at x,y
// (pixels from the top left) of w x h inside an image the manifests list, with the icon at its left
// end, drawn over the image in file and line order; a screen writes a number into the box.
// The first manifest row of a dir/name wins; a later row that names the same file with another
// size is reported. Rows that are not a plain relative directory, a bare .png name and a size of
// 1-4096 are rejected with a message. The output depends only on the manifests and the fonts.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Mark {
    int x = 0, y = 0, w = 0, h = 0;
    std::string icon;
};

struct Image {
    std::string dir, name, kind, caption, icon, source;  // source: manifest file and line
    int width = 0, height = 0;
    int holeX = 0, holeY = 0, holeW = 0, holeH = 0;  // transparent window (none when holeW is 0)
    std::vector<Mark> marks;
};

// ---------------------------------------------------------------- colours and the canvas

struct Col {
    float r, g, b, a;
};

Col rgb(int r, int g, int b, float a = 1) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Col mix(Col x, Col y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Col scaleRgb(Col c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

Col lighten(Col c, float t) {
    return mix(c, Col{1, 1, 1, c.a}, t);
}

Col withAlpha(Col c, float a) {
    return {c.r, c.g, c.b, a};
}

// h in turns (0-1), s and v 0-1.
Col hsv(float h, float s, float v) {
    h -= std::floor(h);
    const float i = std::floor(h * 6), f = h * 6 - i;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (int(i) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// The number a name ends with ("chara_12.png" -> 12), or -1.
int trailingNumber(const std::string& name) {
    std::string stem = name.substr(0, name.rfind('.'));
    size_t end = stem.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(stem[end - 1]))) --end;
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(stem[start - 1]))) --start;
    if (start == end || end - start > 6) return -1;
    return std::stoi(stem.substr(start, end - start));
}

// Premultiplied RGBA, 0-1.
struct Canvas {
    int w = 0, h = 0;
    std::vector<float> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0.0f) {}
    float* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    void blend(int x, int y, Col c, float cover) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
        if (a <= 0) return;
        float* p = at(x, y);
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }
    // Draws a premultiplied source over this one at (dx, dy), its alpha times opacity.
    void draw(const Canvas& src, int dx, int dy, float opacity = 1, bool flipX = false) {
        for (int y = 0; y < src.h; ++y) {
            const int ty = dy + y;
            if (ty < 0 || ty >= h) continue;
            for (int x = 0; x < src.w; ++x) {
                const int tx = dx + x;
                if (tx < 0 || tx >= w) continue;
                const float* s = src.at(flipX ? src.w - 1 - x : x, y);
                const float a = s[3] * opacity;
                if (a <= 0) continue;
                float* p = at(tx, ty);
                for (int k = 0; k < 3; ++k) p[k] = s[k] * opacity + p[k] * (1 - a);
                p[3] = a + p[3] * (1 - a);
            }
        }
    }
    void clearRect(int x0, int y0, int cw, int ch) {
        for (int y = std::max(0, y0); y < std::min(h, y0 + ch); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x0 + cw); ++x) std::fill_n(at(x, y), 4, 0.0f);
    }
};

// Area-averaged resize (premultiplied, so edges stay clean).
Canvas resized(const Canvas& src, int nw, int nh) {
    Canvas out(std::max(1, nw), std::max(1, nh));
    const float sx = float(src.w) / out.w, sy = float(src.h) / out.h;
    for (int y = 0; y < out.h; ++y) {
        const float y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < out.w; ++x) {
            const float x0 = x * sx, x1 = (x + 1) * sx;
            float acc[4] = {0, 0, 0, 0}, area = 0;
            for (int yy = int(y0); yy < std::min(src.h, int(std::ceil(y1))); ++yy) {
                const float wy = std::min(y1, float(yy + 1)) - std::max(y0, float(yy));
                for (int xx = int(x0); xx < std::min(src.w, int(std::ceil(x1))); ++xx) {
                    const float wx = std::min(x1, float(xx + 1)) - std::max(x0, float(xx));
                    const float wgt = wx * wy;
                    const float* s = src.at(xx, yy);
                    for (int k = 0; k < 4; ++k) acc[k] += s[k] * wgt;
                    area += wgt;
                }
            }
            float* d = out.at(x, y);
            for (int k = 0; k < 4; ++k) d[k] = area > 0 ? acc[k] / area : 0;
        }
    }
    return out;
}

Canvas fromSurface(SDL_Surface* surface) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    Canvas c(s ? s->w : 1, s ? s->h : 1);
    if (!s) return c;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const float a = row[x * 4 + 3] / 255.0f;
            float* p = c.at(x, y);
            for (int k = 0; k < 3; ++k) p[k] = row[x * 4 + k] / 255.0f * a;
            p[3] = a;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return c;
}

// ---------------------------------------------------------------- shapes by signed distance

using Dist = std::function<float(float, float)>;  // < 0 inside, in pixels
using Paint = std::function<Col(float, float)>;

void fill(Canvas& c, const Dist& d, const Paint& paint, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = c.w;
    if (y1 < 0) y1 = c.h;
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float cover = std::clamp(0.5f - d(fx, fy), 0.0f, 1.0f);
            if (cover > 0) c.blend(x, y, paint(fx, fy), cover);
        }
}

void fill(Canvas& c, const Dist& d, Col col) {
    fill(c, d, [col](float, float) { return col; });
}

Dist roundRect(float x, float y, float w, float h, float r) {
    r = std::min({r, w / 2, h / 2});
    const float cx = x + w / 2, cy = y + h / 2, hw = w / 2 - r, hh = h / 2 - r;
    return [=](float px, float py) {
        const float qx = std::fabs(px - cx) - hw, qy = std::fabs(py - cy) - hh;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Dist ellipse(float cx, float cy, float rx, float ry) {
    return [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
}

Dist segment(float ax, float ay, float bx, float by, float radius) {
    return [=](float px, float py) {
        const float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
        const float len2 = vx * vx + vy * vy;
        const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0;
        const float dx = wx - vx * t, dy = wy - vy * t;
        return std::sqrt(dx * dx + dy * dy) - radius;
    };
}

Paint vertical(float y0, float y1, Col top, Col bottom) {
    return [=](float, float y) {
        return mix(top, bottom, std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f));
    };
}

Paint radial(float cx, float cy, float r, Col inner, Col outer) {
    return [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        return mix(inner, outer, std::clamp(d, 0.0f, 1.0f));
    };
}

// A soft glow: alpha falls from a at the centre to 0 at r.
void glow(Canvas& c, float cx, float cy, float r, Col col) {
    fill(c, ellipse(cx, cy, r, r), [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        const float t = std::clamp(1 - d, 0.0f, 1.0f);
        return withAlpha(col, col.a * t * t);
    });
}

// ---------------------------------------------------------------- text and emoji

struct Fonts {
    std::string textPath, emojiPath;
    TTF_Font* emoji = nullptr;
    std::map<int, TTF_Font*> text;
    std::map<std::string, std::unique_ptr<Canvas>> emojiCache;
    TTF_Font* textAt(int size) {
        auto it = text.find(size);
        if (it != text.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(textPath.c_str(), size);
        text[size] = f;
        return f;
    }
    ~Fonts() {
        for (auto& [size, f] : text)
            if (f) TTF_CloseFont(f);
        if (emoji) TTF_CloseFont(emoji);
    }
};

Fonts* gFonts = nullptr;

// The emoji at its native size; null when it cannot be drawn (logged once).
const Canvas* emojiGlyph(const std::string& icon) {
    auto it = gFonts->emojiCache.find(icon);
    if (it != gFonts->emojiCache.end()) return it->second.get();
    std::unique_ptr<Canvas> out;
    if (gFonts->emoji) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(gFonts->emoji, icon.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
            out = std::make_unique<Canvas>(fromSurface(s));
            SDL_FreeSurface(s);
        }
    }
    if (!out) std::fprintf(stderr, "make_placeholders: cannot draw the emoji \"%s\"\n", icon.c_str());
    const Canvas* raw = out.get();
    gFonts->emojiCache[icon] = std::move(out);
    return raw;
}

// Draws the emoji fitted into a size x size box centred at (cx, cy).
void drawEmoji(Canvas& c, const std::string& icon, float cx, float cy, float size, float opacity = 1,
               bool flipX = false) {
    if (icon.empty() || size < 2) return;
    const Canvas* g = emojiGlyph(icon);
    if (!g) return;
    const float k = size / std::max(g->w, g->h);
    const int w = std::max(1, int(std::lround(g->w * k))), h = std::max(1, int(std::lround(g->h * k)));
    Canvas small = resized(*g, w, h);
    c.draw(small, int(std::lround(cx - w / 2.0f)), int(std::lround(cy - h / 2.0f)), opacity, flipX);
}

Canvas renderText(TTF_Font* font, const std::string& text, Col col, int outline) {
    TTF_SetFontOutline(font, 0);
    SDL_Surface* fg = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!fg) return Canvas(1, 1);
    Canvas face = fromSurface(fg);
    SDL_FreeSurface(fg);
    Canvas out(face.w + 2 * outline, face.h + 2 * outline);
    if (outline > 0) {
        TTF_SetFontOutline(font, outline);
        SDL_Surface* bg = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_SetFontOutline(font, 0);
        if (bg) {
            Canvas edge = fromSurface(bg);
            SDL_FreeSurface(bg);
            Canvas dark(edge.w, edge.h);
            const Col ec = rgb(24, 20, 30);
            for (size_t i = 0; i < edge.px.size(); i += 4) {
                const float a = edge.px[i + 3] * 0.9f;
                dark.px[i] = ec.r * a, dark.px[i + 1] = ec.g * a, dark.px[i + 2] = ec.b * a,
                dark.px[i + 3] = a;
            }
            out.draw(dark, (out.w - dark.w) / 2, (out.h - dark.h) / 2);
        }
    }
    for (size_t i = 0; i < face.px.size(); i += 4) {
        const float a = face.px[i + 3] * col.a;
        face.px[i] = col.r * a, face.px[i + 1] = col.g * a, face.px[i + 2] = col.b * a, face.px[i + 3] = a;
    }
    out.draw(face, outline, outline);
    return out;
}

// The largest size up to maxSize at which the text fits a bw x bh box, with its drawn width.
struct Fit {
    int size = 6, width = 0, outline = 1;
    float ink = 0;  // the glyphs' own height (ascent and outline)
};

Fit fitText(const std::string& text, float bw, float bh, int maxSize, bool withOutline) {
    Fit fit;
    for (int size = std::max(6, maxSize); size >= 6; --size) {
        TTF_Font* font = gFonts->textAt(size);
        if (!font) return fit;
        int tw = 0, th = 0;
        TTF_SizeUTF8(font, text.c_str(), &tw, &th);
        fit = {size, tw, withOutline ? std::max(1, size / 9) : 0, 0};
        fit.ink = TTF_FontAscent(font) + 2.0f * fit.outline;
        fit.width = tw + 2 * fit.outline;
        if (fit.width <= bw && fit.ink <= bh) break;
    }
    return fit;
}

// Draws the text centred in the box, at the largest size up to maxSize that fits.
void drawText(Canvas& c, const std::string& text, float bx, float by, float bw, float bh, int maxSize,
              Col col = {1, 1, 1, 1}, bool withOutline = true) {
    if (text.empty()) return;
    const Fit fit = fitText(text, bw, bh, maxSize, withOutline);
    TTF_Font* font = gFonts->textAt(fit.size);
    if (!font) return;
    Canvas t = renderText(font, text, col, fit.outline);
    // Centre on the ink (ascent), not on the line box with its descent.
    c.draw(t, int(std::lround(bx + (bw - t.w) / 2)), int(std::lround(by + (bh - fit.ink) / 2)));
}

// ---------------------------------------------------------------- styles

// A label's colour family, chosen by what the caption does.
Col buttonColour(const std::string& caption, const std::string& icon) {
    static const std::map<std::string, Col> table = {
        {"出撃", rgb(214, 74, 48)},        {"撤退", rgb(150, 90, 60)},
        {"閉じる", rgb(112, 118, 132)},    {"戻る", rgb(112, 118, 132)},
        {"いいえ", rgb(150, 78, 84)},      {"キャンセル", rgb(112, 118, 132)},
        {"OFF", rgb(104, 108, 118)},       {"ON", rgb(64, 160, 88)},
        {"OK", rgb(58, 150, 92)},          {"はい", rgb(58, 150, 92)},
        {"決定", rgb(58, 150, 92)},        {"使用", rgb(58, 150, 92)},
        {"購入", rgb(214, 150, 40)},       {"ショップ", rgb(214, 150, 40)},
        {"ガチャ", rgb(206, 70, 150)},     {"転生", rgb(150, 80, 200)},
        {"覚醒", rgb(200, 120, 40)},       {"売却", rgb(190, 130, 40)},
        {"動画を見る", rgb(60, 130, 210)}, {"スキップ", rgb(100, 110, 130)},
    };
    auto it = table.find(caption);
    if (it != table.end()) return it->second;
    static const Col palette[] = {rgb(52, 112, 196), rgb(40, 140, 150), rgb(92, 96, 196),
                                  rgb(60, 140, 90),  rgb(170, 100, 60), rgb(140, 80, 170)};
    return palette[hashOf(caption.empty() ? icon : caption) % 6];
}

void drawNameTag(Canvas& c, const Image& img) {
    drawText(c, img.name, 0, c.h - std::min(12.0f, c.h / 3.0f), c.w, std::min(12.0f, c.h / 3.0f), 10,
             rgb(255, 255, 120));
}

// A rounded plate with a light top-to-bottom gradient, an edge and a gloss.
void plate(Canvas& c, float x, float y, float w, float h, float r, Col base, float edgeW) {
    fill(c, roundRect(x + 1, y + 2, w - 2, h - 2, r), withAlpha(rgb(0, 0, 0), 0.35f));  // shadow
    fill(c, roundRect(x, y, w, h - 2, r), scaleRgb(base, 0.5f));
    fill(c, roundRect(x + edgeW, y + edgeW, w - 2 * edgeW, h - 2 - 2 * edgeW, std::max(1.0f, r - edgeW)),
         vertical(y, y + h, lighten(base, 0.45f), scaleRgb(base, 0.85f)));
    const float gy = y + edgeW + 1, gh = (h - 2 * edgeW) * 0.42f;
    fill(c, roundRect(x + edgeW + 2, gy, w - 2 * edgeW - 4, gh, std::max(1.0f, r - edgeW - 1)),
         vertical(gy, gy + gh, withAlpha(rgb(255, 255, 255), 0.38f), withAlpha(rgb(255, 255, 255), 0.05f)));
}

// Caption and/or icon laid out inside a box: side by side when wide, stacked when square.
void drawContent(Canvas& c, const Image& img, float x, float y, float w, float h, int maxText) {
    const bool hasIcon = !img.icon.empty(), hasText = !img.caption.empty();
    if (hasIcon && hasText) {
        if (w >= h * 1.6f) {  // icon and caption side by side, centred together
            const float s = h * 0.78f, gap = s * 0.12f;
            const Fit fit = fitText(img.caption, w - s - gap, h, maxText, true);
            const float left = x + (w - (s + gap + fit.width)) / 2;
            drawEmoji(c, img.icon, left + s / 2, y + h / 2, s);
            drawText(c, img.caption, left + s + gap, y, float(fit.width), h, fit.size);
        } else {
            const float s = h * 0.55f;
            drawEmoji(c, img.icon, x + w / 2, y + s / 2 + h * 0.04f, s);
            drawText(c, img.caption, x, y + s * 0.98f, w, h - s * 1.02f, maxText);
        }
    } else if (hasIcon) {
        drawEmoji(c, img.icon, x + w / 2, y + h / 2, std::min(w, h) * 0.86f);
    } else if (hasText) {
        drawText(c, img.caption, x, y, w, h, maxText);
    }
}

void drawButton(Canvas& c, const Image& img) {
    // The bottom-bar buttons stand 10 points closer than their width: each leaves 5 clear at both sides.
    const float side = img.name.rfind("underBtn", 0) == 0 ? 5.0f : 0.0f;
    const float W = c.w - 2 * side, H = c.h;
    const float r = std::min(H * 0.32f, 18.0f);
    const float edge = std::max(1.5f, std::min(W, H) / 26);
    plate(c, side, 0, W, H, r, buttonColour(img.caption, img.icon), edge);
    const float pad = edge + std::max(2.0f, H * 0.08f);
    // A button the game puts a badge on at its right keeps its caption to the left 70%.
    const float contentW = img.kind == "badgedbutton" ? W * 0.7f - pad : W - 2 * pad;
    drawContent(c, img, side + pad, pad * 0.8f, contentW, H - 2 - 1.6f * pad,
                int(H * (H <= 40 ? 0.62f : 0.5f)));
}

void drawLogo(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    const Col base = rgb(176, 46, 60);
    // Ribbon ends, then the band with a gold edge.
    for (int side = 0; side < 2; ++side) {
        const float x0 = side ? W - H * 0.7f : 0;
        fill(c, roundRect(x0, H * 0.25f, H * 0.7f, H * 0.62f, 3), scaleRgb(base, 0.6f));
    }
    fill(c, roundRect(H * 0.3f, 1, W - H * 0.6f, H - 3, H * 0.2f), rgb(232, 190, 80));
    fill(c, roundRect(H * 0.3f + 3, 4, W - H * 0.6f - 6, H - 9, H * 0.16f),
         vertical(0, H, lighten(base, 0.35f), scaleRgb(base, 0.8f)));
    drawContent(c, img, H * 0.45f, 6, W - H * 0.9f, H - 12, int(H * 0.62f));
}

// A rank medal: a dark metal disc with a light rim, for the white number written on it.
void drawMedal(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    const Col metal = img.icon == "🟡" ? rgb(150, 108, 12)
                      : img.icon == "🔘"  ? rgb(96, 100, 114)
                                         : rgb(118, 66, 32);
    fill(c, ellipse(W / 2, H / 2, W / 2 - 1, H / 2 - 1), lighten(metal, 0.5f));
    fill(c, ellipse(W / 2, H / 2, W / 2 - 4, H / 2 - 4), vertical(0, H, metal, scaleRgb(metal, 0.7f)));
}

void drawIcon(Canvas& c, const Image& img) {
    const float W = c.w, s = std::min(W, float(c.h));
    // A window across the whole width at the bottom stays clear: the icon and caption go above it.
    const bool clearBelow = img.holeW == c.w && img.holeX == 0 && img.holeY + img.holeH == c.h;
    const float H = clearBelow ? float(img.holeY) : float(c.h);
    if (!img.icon.empty() && !img.caption.empty() && s >= 56 && clearBelow) {
        // A short box gives the caption a larger share, to stay readable.
        drawEmoji(c, img.icon, W / 2, H * 0.31f, H * 0.62f);
        drawText(c, img.caption, 0, H * 0.6f, W, H * 0.4f, int(H * 0.38f));
    } else if (!img.icon.empty() && !img.caption.empty() && s >= 56) {
        drawEmoji(c, img.icon, W / 2, H * 0.4f, s * 0.72f);
        drawText(c, img.caption, 0, H * 0.68f, W, H * 0.32f, int(H * 0.3f));
    } else if (!img.icon.empty()) {
        drawEmoji(c, img.icon, W / 2, H / 2, s * 0.94f);
    } else {
        fill(c, ellipse(W / 2, H / 2, W / 2 - 1, H / 2 - 1),
             vertical(0, H, rgb(250, 214, 96), rgb(196, 140, 40)));
        drawText(c, img.caption, 2, 2, W - 4, H - 4, int(H * 0.6f));
    }
}

// A pointing hand: the emoji (pointing up) in the upper 60% of the picture, its fingertip (the middle
// of its topmost ink row) at the top edge above the centre, so that a hand placed half its height
// below a button touches the button with its tip; the lower part stays clear.
void drawPointer(Canvas& c, const Image& img) {
    const Canvas* g = emojiGlyph(img.icon);
    if (!g) return;
    int top = -1, bottom = 0;
    float tipX = g->w / 2.0f;
    for (int y = 0; y < g->h; ++y) {
        float sum = 0, n = 0;
        for (int x = 0; x < g->w; ++x)
            if (g->at(x, y)[3] > 0.5f) sum += x, n += 1;
        if (n == 0) continue;
        if (top < 0) top = y, tipX = sum / n;
        bottom = y;
    }
    if (top < 0) return;
    const float W = c.w, H = c.h;
    const float k = std::min(H * 0.6f / float(bottom + 1 - top), (W / 2 - 1) / std::max(tipX, g->w - tipX));
    const int w = std::max(1, int(std::lround(g->w * k))), h = std::max(1, int(std::lround(g->h * k)));
    Canvas small = resized(*g, w, h);
    c.draw(small, int(std::lround(W / 2 - tipX * k)), int(std::lround(1 - top * k)));
}

// One glyph page of a bitmap font: the character, outlined, on nothing.
void drawGlyph(Canvas& c, const Image& img) {
    Col col = rgb(255, 255, 255);
    if (img.dir.find("kaihuku") != std::string::npos) col = rgb(120, 255, 140);
    if (img.dir.find("levelup") != std::string::npos) col = rgb(255, 214, 80);
    drawText(c, img.caption, 0, 0, c.w, c.h, c.h, col);
}

void drawPanel(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    const float r = std::min({W, H, 48.0f}) * 0.28f;
    fill(c, roundRect(0, 0, W, H, r), withAlpha(rgb(206, 170, 96), 0.95f));
    const float e = std::max(1.0f, std::min(W, H) / 80);
    fill(c, roundRect(e, e, W - 2 * e, H - 2 * e, std::max(1.0f, r - e)),
         vertical(0, H, rgb(17, 21, 38, 0.96f), rgb(10, 12, 24, 0.96f)));
    if (!img.caption.empty() || !img.icon.empty())
        drawContent(c, img, e * 3, e * 2, W - 6 * e, std::min(H - 4 * e, 40.0f), 24);
}

// A speech balloon or a text field: light, so that the dark text written in it reads.
void drawLightBox(Canvas& c, const Image&) {
    const float W = c.w, H = c.h;
    const float r = std::min(W, H) * 0.3f;
    const float e = std::max(1.5f, std::min(W, H) / 40);
    fill(c, roundRect(0, 0, W, H, r), rgb(90, 70, 50));
    fill(c, roundRect(e, e, W - 2 * e, H - 2 * e, std::max(1.0f, r - e)),
         vertical(0, H, rgb(255, 252, 240), rgb(236, 228, 206)));
}

void drawFrame(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    if (W >= 400 && H >= 400) {  // a whole-screen frame: stone with a carved edge
        fill(c, roundRect(0, 0, W, H, 0), vertical(0, H, rgb(58, 50, 64), rgb(30, 26, 36)));
        for (int y = 0; y < c.h; y += 40) fill(c, roundRect(0, y, W, 2, 0), withAlpha(rgb(0, 0, 0), 0.25f));
        if (img.holeW > 0) {
            fill(c, roundRect(img.holeX - 0, img.holeY - 8, img.holeW, img.holeH + 16, 0), rgb(200, 160, 80));
        }
        return;
    }
    // Small corners and a thin edge: the game writes close to a frame's corners.
    const float r = std::min(std::min(W, H) * 0.16f, 10.0f);
    const float e = std::max(2.0f, std::min({W, H, 120.0f}) / 30);
    fill(c, roundRect(0, 0, W, H, r), rgb(214, 170, 86));
    fill(c, roundRect(e * 0.5f, e * 0.5f, W - e, H - e, r),
         vertical(0, H, rgb(250, 220, 140), rgb(170, 120, 50)));
    fill(c, roundRect(e, e, W - 2 * e, H - 2 * e, std::max(1.0f, r - e)),
         [&](float, float) { return rgb(10, 11, 18, 0.97f); });
    // A titled frame carries its title at the left, leaving the rest to what the game writes.
    if (!img.caption.empty() || !img.icon.empty()) {
        const float h = H - 2 * e, x = e * 2;
        float textX = x;
        if (!img.icon.empty()) {
            drawEmoji(c, img.icon, x + h * 0.4f, H / 2, h * 0.75f);
            textX += h * 0.85f;
        }
        if (!img.caption.empty()) {
            const Fit fit = fitText(img.caption, W * 0.4f, h * 0.6f, int(h * 0.5f), true);
            drawText(c, img.caption, textX, e, float(fit.width), h, fit.size);
        }
    }
}

void drawBar(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    // A gauge (its name says bar) fills green or gold; any other bar is a ruled line.
    std::string lower = img.name;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    Col base = img.kind == "turnbar" ? rgb(250, 200, 60) : rgb(80, 210, 100);
    if (img.kind == "bar" && lower.find("bar") == std::string::npos) base = rgb(214, 180, 110);
    fill(c, roundRect(0, 0, W, H, H / 2), vertical(0, H, lighten(base, 0.4f), scaleRgb(base, 0.75f)));
}

// Places n decorations with a fixed pseudo-random sequence seeded by the name.
struct Scatter {
    uint32_t s;
    explicit Scatter(const std::string& seed) : s(hashOf(seed) | 1) {}
    float next() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return (s % 10000) / 10000.0f;
    }
};

void villageScene(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h, horizon = H * 0.22f;
    fill(c, roundRect(0, 0, W, horizon + 2, 0), vertical(0, horizon, rgb(40, 80, 150), rgb(120, 170, 225)));
    fill(c, ellipse(W * 0.25f, horizon + 10, W * 0.4f, 60), rgb(120, 170, 110));
    fill(c, ellipse(W * 0.8f, horizon + 16, W * 0.45f, 70), rgb(104, 156, 100));
    fill(c, roundRect(0, horizon, W, H - horizon, 0),
         vertical(horizon, H, rgb(130, 190, 100), rgb(86, 150, 70)));
    // A winding path and a pond.
    fill(c, segment(W * 0.5f, horizon, W * 0.45f, H * 0.55f, 26), rgb(214, 190, 140));
    fill(c, segment(W * 0.45f, H * 0.55f, W * 0.58f, H, 30), rgb(214, 190, 140));
    fill(c, ellipse(W * 0.18f, H * 0.62f, 70, 34),
         vertical(H * 0.58f, H * 0.66f, rgb(120, 190, 240), rgb(70, 140, 210)));
    Scatter rnd(img.name);
    const char* houses[] = {"🏠", "🏡", "🏘️", "⛪"};
    for (int i = 0; i < 4; ++i)
        drawEmoji(c, houses[i], W * (0.12f + 0.25f * i), horizon + 24 + 20 * (i % 2), 64);
    for (int i = 0; i < 12; ++i) {
        const float x = rnd.next() * W, y = horizon + 90 + rnd.next() * (H - horizon - 140);
        if (std::fabs(x - W * 0.5f) < 60) continue;
        drawEmoji(c, i % 3 ? "🌳" : "🌲", x, y, 44 + 16 * rnd.next());
    }
    for (int i = 0; i < 10; ++i)
        drawEmoji(c, "🌼", rnd.next() * W, horizon + 60 + rnd.next() * (H - horizon - 80), 16);
    drawEmoji(c, "☀️", W * 0.86f, horizon * 0.24f, 60);  // clear of the counters
}

struct DungeonLook {
    Col wall, floor;
    const char* deco;
    Col deep;  // the dark the enemies come out of, where their labels stand
};

DungeonLook dungeonLook(const std::string& icon) {
    static const std::map<std::string, DungeonLook> looks = {
        {"🕯️", {rgb(92, 84, 80), rgb(70, 60, 52), "🕯️", rgb(23, 19, 17)}},
        {"🌿", {rgb(60, 96, 64), rgb(60, 70, 40), "🌿", rgb(10, 23, 11)}},
        {"💧", {rgb(50, 84, 120), rgb(40, 60, 84), "💧", rgb(5, 21, 37)}},
        {"🔥", {rgb(120, 50, 36), rgb(80, 36, 24), "🔥", rgb(44, 7, 0)}},
        {"❄️", {rgb(150, 190, 220), rgb(110, 140, 170), "❄️", rgb(13, 21, 27)}},
        {"💀", {rgb(70, 60, 84), rgb(46, 40, 56), "💀", rgb(24, 17, 32)}},
        {"🌌", {rgb(40, 30, 80), rgb(24, 18, 50), "✨", rgb(19, 6, 69)}},
    };
    auto it = looks.find(icon);
    if (it != looks.end()) return it->second;
    const float h = (hashOf(icon) % 360) / 360.0f;
    const Col wall = hsv(h, 0.35f, 0.45f);
    return {wall, scaleRgb(wall, 0.7f), nullptr, hsv(h, 0.5f, 0.08f)};
}

// In a battle picture the party's side shows the stage's wall and decorations and the enemies' side
// (from 0.6 of the width) fades into the look's deep colour, dark enough for the white and purple
// labels above the enemies. Other pictures of a stage (a tile) show the wall all across.
void dungeonScene(Canvas& c, const Image& img, bool battle) {
    const float W = c.w, H = c.h, floorY = H * 0.62f;
    const DungeonLook look = dungeonLook(img.icon);
    const float fadeFrom = W * 0.44f, fadeTo = W * 0.6f;
    const auto faded = [=](const Paint& near, const Paint& far) -> Paint {
        if (!battle) return near;
        return [=](float x, float y) {
            const float t = std::clamp((x - fadeFrom) / (fadeTo - fadeFrom), 0.0f, 1.0f);
            return mix(near(x, y), far(x, y), t * t * (3 - 2 * t));
        };
    };
    fill(c, roundRect(0, 0, W, floorY, 0),
         faded(vertical(0, floorY, scaleRgb(look.wall, 0.55f), look.wall),
               vertical(0, floorY, scaleRgb(look.deep, 0.7f), look.deep)));
    // Bricks.
    const float bh = std::max(12.0f, H / 14), bw = bh * 2.4f;
    int row = 0;
    for (float y = 0; y < floorY; y += bh, ++row) {
        const float off = (row % 2) * bw / 2;
        fill(c, roundRect(0, y, W, 1.5f, 0), withAlpha(rgb(0, 0, 0), 0.35f));
        for (float x = -off; x < W; x += bw)
            fill(c, roundRect(x, y, 1.5f, bh, 0), withAlpha(rgb(0, 0, 0), 0.3f));
    }
    fill(c, roundRect(0, floorY, W, H - floorY, 0),
         faded(vertical(floorY, H, look.floor, scaleRgb(look.floor, 0.6f)),
               vertical(floorY, H, look.deep, scaleRgb(look.deep, 0.6f))));
    fill(c, roundRect(0, floorY - 2, W, 4, 0), withAlpha(rgb(0, 0, 0), 0.4f));
    // The decorations and their glows stay clear of the dark side.
    const char* deco = look.deco ? look.deco : img.icon.c_str();
    for (int i = 0; i < 3; ++i) {
        const float x = W * (battle ? 0.06f + 0.22f * i : 0.18f + 0.32f * i), y = floorY * 0.35f;
        glow(c, x, y, bh * 2.2f, rgb(255, 220, 150, 0.35f));
        drawEmoji(c, deco, x, y, bh * 1.6f);
    }
}

void plainScene(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    if (img.icon == "🌙" || img.icon == "✨") {  // night: near black with a few stars
        fill(c, roundRect(0, 0, W, H, 0), vertical(0, H, rgb(6, 6, 14), rgb(0, 0, 0)));
        Scatter rnd(img.name);
        for (int i = 0; i < 40; ++i)
            glow(c, rnd.next() * W, rnd.next() * H, 2 + 3 * rnd.next(), rgb(255, 255, 230, 0.5f));
        return;
    }
    if (img.icon == "📄") {  // light paper: for the dark texts written on it
        fill(c, roundRect(0, 0, W, H, 0),
             radial(W / 2, H / 2, std::max(W, H) * 0.7f, rgb(248, 236, 206), rgb(214, 192, 150)));
        for (float y = 80; y < H - 60; y += 44)
            fill(c, roundRect(30, y, W - 60, 1.5f, 0), withAlpha(rgb(120, 90, 50), 0.2f));
        return;
    }
    if (img.icon == "📜") {  // dark leather: the white and red texts of the screens read on it
        fill(c, roundRect(0, 0, W, H, 0),
             radial(W / 2, H / 2, std::max(W, H) * 0.7f, rgb(56, 42, 29), rgb(30, 22, 15)));
        for (float y = 80; y < H - 60; y += 44)
            fill(c, roundRect(60, y, W - 120, 1.5f, 0), withAlpha(rgb(150, 115, 70), 0.25f));
        return;
    }
    const float hue = (hashOf(img.icon + img.caption) % 360) / 360.0f;
    fill(c, roundRect(0, 0, W, H, 0), vertical(0, H, hsv(hue, 0.4f, 0.35f), hsv(hue, 0.5f, 0.15f)));
    // A small tile is a picture of its icon; a large background keeps it faint behind the screen.
    const bool small = std::max(W, H) < 300;
    drawEmoji(c, img.icon, W / 2, H / 2, std::min(W, H) * (small ? 0.75f : 0.4f), small ? 1.0f : 0.25f);
    if (!img.caption.empty()) drawText(c, img.caption, 0, H * 0.05f, W, std::min(60.0f, H * 0.15f), 48);
}

void drawBackground(Canvas& c, const Image& img) {
    static const char* village[] = {"🏘️", "🏡", "🏠"};
    for (const char* v : village)
        if (img.icon == v) return villageScene(c, img);
    const bool battle = img.name.rfind("bkDungeon", 0) == 0 || img.dir == "game";
    if (battle || dungeonLook(img.icon).deco) return dungeonScene(c, img, battle);
    plainScene(c, img);
}

// ---------------------------------------------------------------- figures

// A character's look, from its number: outfit and hair colours, hair style.
struct Look {
    Col outfit, trim, hair, skin;
    int hairStyle;
};

Look lookFor(int n, const std::string& seed) {
    const uint32_t h = hashOf(seed);
    const int k = n >= 0 ? n : int(h % 1000);
    Look l;
    l.outfit = hsv(k * 0.381966f, 0.62f, 0.82f);  // the golden angle spreads the hues
    l.trim = hsv(k * 0.381966f + 0.5f, 0.4f, 0.95f);
    static const Col hairs[] = {rgb(60, 40, 30),   rgb(230, 200, 110), rgb(200, 70, 40),
                                rgb(40, 40, 50),   rgb(220, 220, 230), rgb(120, 70, 160),
                                rgb(70, 130, 200), rgb(150, 90, 50),   rgb(230, 130, 170)};
    l.hair = hairs[(k * 4 + 1) % 9];
    static const Col skins[] = {rgb(250, 220, 190), rgb(236, 196, 160), rgb(200, 150, 110)};
    l.skin = skins[(k / 3) % 3];
    l.hairStyle = (k * 7 + 3) % 4;
    return l;
}

// One frame of a figure in a 50 x 75 box scaled by s at (ox, oy).
// face: 0 front, 1 left, 2 right, 3 back; step: -1, 0, 1 (stride); held: the weapon emoji.
void drawFigure(Canvas& c, float ox, float oy, float s, const Look& l, int face, int step, float bob,
                const std::string& held) {
    auto X = [&](float v) { return ox + v * s; };
    auto Y = [&](float v) { return oy + (v + bob) * s; };
    const Col dark = rgb(30, 24, 30);
    const bool side = face == 1 || face == 2;
    const float dir = face == 1 ? -1.0f : 1.0f;
    fill(c, ellipse(ox + 25 * s, oy + 72 * s, 14 * s, 3 * s), withAlpha(rgb(0, 0, 0), 0.3f));
    // Legs.
    const Col legs = scaleRgb(l.outfit, 0.45f);
    if (side) {
        fill(c, segment(X(25), Y(54), X(25 + 6 * step * dir), Y(69), 3.2f * s), legs);
        fill(c, segment(X(25), Y(54), X(25 - 6 * step * dir), Y(69), 3.2f * s), scaleRgb(legs, 0.8f));
    } else {
        fill(c, segment(X(20), Y(54), X(20), Y(69 - 2 * std::max(0, step)), 3.2f * s), legs);
        fill(c, segment(X(30), Y(54), X(30), Y(69 - 2 * std::max(0, -step)), 3.2f * s), legs);
    }
    // The held weapon behind the body when seen from the back.
    const float handX = side ? 25 + 9 * dir : (face == 3 ? 14 : 37), handY = 47;
    if (face == 3) drawEmoji(c, held, X(handX), Y(handY - 6), 20 * s, 1, false);
    // Body, belt, arms.
    fill(c, roundRect(X(side ? 17 : 15), Y(33), (side ? 16 : 20) * s, 24 * s, 5 * s),
         scaleRgb(l.outfit, 0.6f));
    fill(c, roundRect(X(side ? 18 : 16), Y(34), (side ? 14 : 18) * s, 22 * s, 4 * s),
         vertical(Y(34), Y(56), lighten(l.outfit, 0.25f), l.outfit));
    fill(c, roundRect(X(side ? 18 : 16), Y(48), (side ? 14 : 18) * s, 3 * s, 0), l.trim);
    if (side) {
        fill(c, segment(X(25), Y(37), X(handX), Y(handY), 2.6f * s), scaleRgb(l.outfit, 0.8f));
    } else {
        fill(c, segment(X(15), Y(37), X(13), Y(48), 2.6f * s), scaleRgb(l.outfit, 0.8f));
        fill(c, segment(X(35), Y(37), X(37), Y(48), 2.6f * s), scaleRgb(l.outfit, 0.8f));
    }
    // Head: hair behind, face, eyes, fringe.
    const float hx = 25, hy = 22, hr = 12;
    if (l.hairStyle == 1 || face == 3)  // long hair falls behind the shoulders
        fill(c,
             roundRect(X(hx - hr - 1), Y(hy - 4), (2 * hr + 2) * s, (l.hairStyle == 1 ? 22 : 14) * s, 6 * s),
             l.hair);
    fill(c, ellipse(X(hx), Y(hy), (hr + 1) * s, (hr + 1) * s), scaleRgb(l.skin, 0.7f));
    fill(c, ellipse(X(hx), Y(hy), hr * s, hr * s), face == 3 ? l.hair : l.skin);
    if (face != 3) {
        const float ex[2] = {side ? hx + 5 * dir : hx - 4.5f, side ? hx + 5 * dir : hx + 4.5f};
        for (int e = 0; e < (side ? 1 : 2); ++e) {
            fill(c, roundRect(X(ex[e] - 1.4f), Y(hy + 0), 2.8f * s, 4.2f * s, 1.2f * s), dark);
            fill(c, ellipse(X(ex[e] - 0.3f), Y(hy + 1), 0.7f * s, 0.7f * s), rgb(255, 255, 255));
        }
        fill(c, ellipse(X(side ? hx + 7 * dir : hx - 7), Y(hy + 5), 2 * s, 1.2f * s),
             rgb(250, 150, 150, 0.6f));
        if (!side) fill(c, ellipse(X(hx + 7), Y(hy + 5), 2 * s, 1.2f * s), rgb(250, 150, 150, 0.6f));
        // Fringe: a cap over the upper half of the head.
        fill(
            c,
            [&](float px, float py) {
                const float d = ellipse(X(hx), Y(hy), (hr + 0.5f) * s, (hr + 0.5f) * s)(px, py);
                return std::max(d, py - Y(hy - (l.hairStyle == 2 ? 1 : 3)));
            },
            l.hair);
        if (side) fill(c, ellipse(X(hx - 7 * dir), Y(hy), 6 * s, 9 * s), l.hair);
    }
    if (l.hairStyle == 2)  // spikes
        for (int k = -1; k <= 1; ++k)
            fill(c, segment(X(hx + 6 * k), Y(hy - 9), X(hx + 8 * k), Y(hy - 15), 2.2f * s), l.hair);
    if (l.hairStyle == 3)  // a headband in the trim colour
        fill(c, roundRect(X(hx - hr), Y(hy - 6), 2 * hr * s, 2.5f * s, 1 * s), l.trim);
    if (held == "🪄")  // casters wear a pointed hat
        fill(
            c,
            [&](float px, float py) {
                const float t = (Y(hy - 6) - py) / (16 * s);
                if (t < 0 || t > 1) return 1.0f;
                return std::fabs(px - X(hx)) - (1 - t) * 13 * s;
            },
            scaleRgb(l.outfit, 0.7f));
    if (face != 3) drawEmoji(c, held, X(handX + (side ? 3 * dir : 0)), Y(handY - 7), 20 * s, 1, face == 1);
}

void drawCharacter(Canvas& c, const Image& img) {
    // The 35 party characters take their look from their number; anyone else (villagers, the
    // developer) from the whole name, so that they do not double a party member.
    const bool party = img.dir == "character" && img.name.rfind("chara_", 0) == 0;
    const Look look = lookFor(party ? trailingNumber(img.name) : -1, img.dir + "/" + img.name);
    const bool sheet = c.w % 50 == 0 && c.h % 75 == 0;
    if (!sheet) {  // a single portrait
        const float s = std::min(c.w / 50.0f, c.h / 75.0f);
        glow(c, c.w / 2.0f, c.h / 2.0f, std::max(c.w, c.h) * 0.6f, withAlpha(look.outfit, 0.45f));
        drawFigure(c, (c.w - 50 * s) / 2, (c.h - 75 * s) / 2, s, look, 0, 0, 0, img.icon);
        return;
    }
    const int cols = c.w / 50, rows = c.h / 75;
    static const int kStep[3] = {-1, 0, 1};
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            // A one-row strip is the battle idle (facing right, breathing); a sheet has a walk per row:
            // front, left, right, back.
            const int face = rows == 1 ? 2 : std::min(r, 3);
            const int step = rows == 1 ? 0 : kStep[k % 3];
            const float bob = rows == 1 ? float(k % 2) : (step == 0 ? 0.0f : -1.0f);
            drawFigure(c, k * 50.0f, r * 75.0f, 1, look, face, step, bob, img.icon);
        }
}

void drawMonster(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h, s = std::min(W, H);
    const bool boss = img.kind == "boss";
    const float hue = (hashOf(img.icon) % 360) / 360.0f;  // one colour per family
    fill(c, ellipse(W / 2, H * 0.9f, s * 0.34f, s * 0.06f), withAlpha(rgb(0, 0, 0), 0.35f));
    if (boss) {
        glow(c, W / 2, H * 0.52f, s * 0.5f, rgb(230, 40, 60, 0.75f));
        fill(
            c,
            [&](float x, float y) {
                const float d = std::sqrt((x - W / 2) * (x - W / 2) + (y - H * 0.52f) * (y - H * 0.52f));
                return std::fabs(d - s * 0.44f) - s * 0.012f;
            },
            rgb(255, 200, 80, 0.8f));
    } else {
        glow(c, W / 2, H * 0.55f, s * 0.48f, withAlpha(hsv(hue, 0.6f, 0.9f), 0.6f));
    }
    // The battle mirrors monsters to face the party; drawn mirrored, they show the emoji's own side.
    drawEmoji(c, img.icon, W / 2, H * (boss ? 0.55f : 0.52f), s * 0.8f, 1, true);
    if (boss) drawEmoji(c, "👑", W / 2, H * 0.13f, s * 0.24f);
}

// Equipment shows in battle in the attacker's hand too (mirrored): no plate, a soft glow.
void drawItem(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h, s = std::min(W, H);
    const Col tone = img.kind == "weapon" ? rgb(180, 210, 255, 0.55f) : rgb(255, 210, 150, 0.5f);
    // Low and to the left: the corner above it on the right is where the game writes the level.
    glow(c, W * 0.45f, H * 0.56f, s * 0.4f, tone);
    drawEmoji(c, img.icon, W * 0.45f, H * 0.56f, s * 0.72f);
}

// Treasures and skills: a tile coloured by what the icon is.
void drawTile(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    Col base =
        img.kind == "treasure" ? rgb(120, 70, 150) : hsv((hashOf(img.icon) % 360) / 360.0f, 0.5f, 0.6f);
    if (img.name.find("story") != std::string::npos) base = rgb(170, 120, 40);
    const float r = std::min(W, H) * 0.2f;
    fill(c, roundRect(0, 0, W, H, r), scaleRgb(base, 0.5f));
    fill(c, roundRect(2, 2, W - 4, H - 4, r - 1),
         radial(W / 2, H * 0.4f, std::max(W, H) * 0.7f, lighten(base, 0.5f), base));
    // The game writes the item's name beside it: the icon alone, or the caption when there is none.
    if (!img.icon.empty()) {
        drawEmoji(c, img.icon, W / 2, H / 2, std::min(W, H) * 0.8f);
    } else {
        drawText(c, img.caption, 3, 3, W - 6, H - 6, int(H * 0.3f));
    }
}

// An effect sheet: frames of 96 (or of the shorter side), a burst that grows and fades.
void drawEffect(Canvas& c, const Image& img) {
    const int W = c.w, H = c.h;
    int f = (W % 96 == 0 && H % 96 == 0) ? 96 : std::min(W, H);
    if (W % f || H % f) f = std::min(W, H);
    const int cols = std::max(1, W / f), rows = std::max(1, H / f), n = cols * rows;
    const float hue = (hashOf(img.icon) % 360) / 360.0f;
    for (int i = 0; i < n; ++i) {
        const float t = n > 1 ? float(i) / (n - 1) : 0.5f;
        const float cx = (i % cols) * f + f / 2.0f, cy = (i / cols) * f + f / 2.0f;
        const float fade = n > 1 ? 1 - t * 0.8f : 1;
        glow(c, cx, cy, f * (0.25f + 0.25f * t), withAlpha(hsv(hue, 0.5f, 1), 0.8f * fade));
        fill(
            c,
            [=](float x, float y) {
                const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                return std::fabs(d - f * (0.15f + 0.3f * t)) - f * 0.02f;
            },
            [ring = withAlpha(lighten(hsv(hue, 0.6f, 1), 0.4f), 0.9f * fade)](float, float) { return ring; },
            int(cx - f / 2), int(cy - f / 2), int(cx + f / 2), int(cy + f / 2));
        drawEmoji(c, img.icon, cx, cy, f * (0.4f + 0.35f * t), fade);
    }
}

// A firework as a 5 x 5 sheet of frames read left to right, top to bottom: frame 0 the rising
// spark, then the burst opening, its sparks trailing and fading. Each frame keeps clear of its
// cell's edge, so the cells never bleed into each other.
void drawFireworks(Canvas& c, const Image& img) {
    constexpr int kCols = 5, kRows = 5, kFrames = kCols * kRows, kSparks = 20;
    const float fw = float(c.w) / kCols, fh = float(c.h) / kRows, reach = std::min(fw, fh) * 0.42f;
    const float hue = (hashOf(img.icon) % 360) / 360.0f;
    for (int i = 0; i < kFrames; ++i) {
        const float cx = (i % kCols) * fw + fw / 2, cy = (i / kCols) * fh + fh / 2;
        const int x0 = int((i % kCols) * fw) + 1, y0 = int((i / kCols) * fh) + 1;
        const int x1 = int((i % kCols + 1) * fw) - 1, y1 = int((i / kCols + 1) * fh) - 1;
        if (i == 0) {
            fill(c, segment(cx, cy + reach * 0.9f, cx, cy + reach * 0.2f, 1.5f), rgb(255, 230, 170, 0.7f));
            glow(c, cx, cy + reach * 0.2f, reach * 0.18f, rgb(255, 245, 210, 0.9f));
            continue;
        }
        const float t = float(i - 1) / (kFrames - 2);  // 0 at the burst, 1 at the last spark
        const float r = reach * (1 - (1 - t) * (1 - t) * (1 - t)), fade = 1 - 0.85f * t * t;
        if (t < 0.35f) glow(c, cx, cy, reach * (0.3f + t), rgb(255, 250, 225, 0.9f * (1 - t / 0.35f)));
        for (int ring = 0; ring < 2; ++ring) {
            const float rr = r * (ring ? 0.6f : 1.0f), trail = rr * (0.25f + 0.35f * t);
            const Col col = lighten(hsv(hue + ring * 0.5f, 0.75f, 1), 0.25f * (1 - t));
            for (int k = 0; k < kSparks; ++k) {
                const float a = 6.2831853f * (k + ring * 0.5f) / kSparks;
                const float ux = std::cos(a), uy = std::sin(a), sag = reach * 0.15f * t * t;
                const float hx = cx + ux * rr, hy = cy + uy * rr + sag;
                const float tx = cx + ux * (rr - trail), ty = cy + uy * (rr - trail) + sag * 0.5f;
                const Col body = withAlpha(col, 0.85f * fade), head = withAlpha(lighten(col, 0.6f), fade);
                fill(
                    c, segment(tx, ty, hx, hy, std::max(0.8f, reach * 0.035f * (1 - 0.5f * t))),
                    [body](float, float) { return body; }, x0, y0, x1, y1);
                fill(
                    c, ellipse(hx, hy, reach * 0.05f, reach * 0.05f), [head](float, float) { return head; },
                    x0, y0, x1, y1);
            }
        }
    }
}

// A ball of light: a soft glow with a bright core and nothing else, so it reads as light.
void drawLightBall(Canvas& c, const Image&) {
    const float W = c.w, H = c.h, r = std::min(W, H) / 2;
    glow(c, W / 2, H / 2, r, rgb(255, 236, 160, 0.9f));
    glow(c, W / 2, H / 2, r * 0.45f, rgb(255, 255, 240, 1.0f));
}

void drawDefault(Canvas& c, const Image& img) {
    const float W = c.w, H = c.h;
    const Col base = buttonColour(img.caption, img.icon + img.kind);
    fill(c, roundRect(0, 0, W, H, std::min(W, H) * 0.2f), withAlpha(base, 0.9f));
    drawContent(c, img, 3, 3, W - 6, H - 6, int(H * 0.5f));
}

// A counter's place: a dark box with a light edge, the icon at its left end.
void drawMark(Canvas& c, const Mark& m) {
    const float r = m.h * 0.45f, e = std::max(1.0f, m.h / 20.0f);
    fill(c, roundRect(m.x, m.y, m.w, m.h, r), rgb(214, 180, 110, 0.7f));
    fill(c, roundRect(m.x + e, m.y + e, m.w - 2 * e, m.h - 2 * e, std::max(1.0f, r - e)),
         rgb(12, 14, 24, 0.82f));
    drawEmoji(c, m.icon, m.x + m.h / 2.0f + e, m.y + m.h / 2.0f, m.h - 4 * e);
}

void drawImage(Canvas& c, const Image& img) {
    const std::string& k = img.kind;
    if (k == "button" || k == "badge" || k == "badgedbutton") return drawButton(c, img);
    if (k == "logo") return drawLogo(c, img);
    if (k == "icon") return drawIcon(c, img);
    if (k == "pointer") return drawPointer(c, img);
    if (k == "medal") return drawMedal(c, img);
    if (k == "glyph") return drawGlyph(c, img);
    if (k == "panel") return drawPanel(c, img);
    if (k == "frame") return drawFrame(c, img);
    if (k == "balloon" || k == "field") return drawLightBox(c, img);
    if (k == "bar" || k == "turnbar") return drawBar(c, img);
    if (k == "background" || k == "tile") return drawBackground(c, img);
    if (k == "character") return drawCharacter(c, img);
    if (k == "monster" || k == "boss") return drawMonster(c, img);
    if (k == "weapon" || k == "armor") return drawItem(c, img);
    if (k == "treasure" || k == "skill") return drawTile(c, img);
    if (k == "effect") return drawEffect(c, img);
    if (k == "lightball") return drawLightBall(c, img);
    if (k == "fireworks") return drawFireworks(c, img);
    drawDefault(c, img);
}

// ---------------------------------------------------------------- manifests

std::vector<std::string> splitComma(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = line.find(',', start);
        out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

bool safeDir(const std::string& d) {
    if (d.empty() || d.front() == '/' || d.back() == '/') return false;
    for (const auto& part : fs::path(d)) {
        const std::string p = part.string();
        if (p.empty() || p == "." || p == "..") return false;
    }
    return d.find_first_of("\\:") == std::string::npos;
}

bool safeName(const std::string& n) {
    return n.size() > 4 && n.find_first_of("/\\:") == std::string::npos && n != ".." &&
           n.compare(n.size() - 4, 4, ".png") == 0 && n.front() != '.';
}

// "x:y:w:h" of a window inside a w x h image.
bool parseHole(const std::string& s, Image& img) {
    int v[4] = {};
    size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t at = s.find(':', start);
        const std::string part = s.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        v[k] = std::stoi(part);
        if ((k < 3) != (at != std::string::npos)) return false;
        start = at + 1;
    }
    if (v[2] < 1 || v[3] < 1 || v[0] + v[2] > img.width || v[1] + v[3] > img.height) return false;
    img.holeX = v[0], img.holeY = v[1], img.holeW = v[2], img.holeH = v[3];
    return true;
}

bool parseNumber(const std::string& s, int& v, int low) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    v = std::stoi(s);
    return v >= low && v <= 4096;
}

bool parseSize(const std::string& s, int& v) {
    return parseNumber(s, v, 1);
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// Calls row(where, line) for each data line of the files, in order.
void forEachRow(const std::vector<fs::path>& files,
                const std::function<void(const std::string&, const std::string&)>& row) {
    for (const auto& f : files) {
        std::ifstream in(f);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            if (lineNo == 1 && line.rfind("dir,", 0) == 0) continue;  // header
            row(f.filename().string() + ":" + std::to_string(lineNo), line);
        }
    }
}

// Reads every manifest and marks file; returns false when a row was rejected.
bool readManifests(const fs::path& dir, std::vector<Image>& images) {
    std::vector<fs::path> files, markFiles;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        if (e.path().extension() == ".csv") files.push_back(e.path());
        if (e.path().extension() == ".marks") markFiles.push_back(e.path());
    }
    if (ec) {
        std::fprintf(stderr, "make_placeholders: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    std::sort(markFiles.begin(), markFiles.end());
    bool ok = true;
    std::map<std::string, size_t> seen;
    forEachRow(files, [&](const std::string& where, const std::string& line) {
        const auto cells = splitComma(line);
        Image img;
        if (cells.size() < 5 || cells.size() > 8 || !safeDir(cells[0]) || !safeName(cells[1]) ||
            !parseSize(cells[2], img.width) || !parseSize(cells[3], img.height) || cells[4].empty() ||
            (cells.size() >= 6 && !cells[5].empty() && !parseHole(cells[5], img))) {
            std::fprintf(stderr, "make_placeholders: %s: rejected row \"%s\"\n", where.c_str(), line.c_str());
            ok = false;
            return;
        }
        img.dir = cells[0];
        img.name = cells[1];
        img.kind = cells[4];
        if (cells.size() >= 7) img.caption = trim(cells[6]);
        if (cells.size() >= 8) img.icon = trim(cells[7]);
        img.source = where;
        const std::string key = img.dir + "/" + img.name;
        auto it = seen.find(key);
        if (it != seen.end()) {
            Image& first = images[it->second];
            if (first.width != img.width || first.height != img.height) {
                std::fprintf(stderr, "make_placeholders: %s: %s is %dx%d at %s; kept that one\n",
                             where.c_str(), key.c_str(), first.width, first.height, first.source.c_str());
            }
            // A later row may fill in what the first left empty.
            if (first.caption.empty()) first.caption = img.caption;
            if (first.icon.empty()) first.icon = img.icon;
            return;
        }
        seen[key] = images.size();
        images.push_back(img);
    });
    forEachRow(markFiles, [&](const std::string& where, const std::string& line) {
        const auto cells = splitComma(line);
        auto it = cells.size() == 7 ? seen.find(cells[0] + "/" + cells[1]) : seen.end();
        Mark m;
        if (it == seen.end() || !parseNumber(cells[2], m.x, 0) || !parseNumber(cells[3], m.y, 0) ||
            !parseSize(cells[4], m.w) || !parseSize(cells[5], m.h) || m.x + m.w > images[it->second].width ||
            m.y + m.h > images[it->second].height) {
            std::fprintf(
                stderr,
                "make_placeholders: %s: rejected mark \"%s\" (an image of the manifests, a box inside it)\n",
                where.c_str(), line.c_str());
            ok = false;
            return;
        }
        m.icon = trim(cells[6]);
        images[it->second].marks.push_back(m);
    });
    return ok;
}

bool writeImage(const Image& img, const fs::path& out, bool names) {
    Canvas c(img.width, img.height);
    drawImage(c, img);
    for (const Mark& m : img.marks) drawMark(c, m);
    if (names) drawNameTag(c, img);
    if (img.holeW > 0) c.clearRect(img.holeX, img.holeY, img.holeW, img.holeH);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_LockSurface(s);
    for (int y = 0; y < c.h; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < c.w; ++x) {
            const float* p = c.at(x, y);
            const float a = std::clamp(p[3], 0.0f, 1.0f);
            for (int k = 0; k < 3; ++k)
                row[x * 4 + k] = a > 0 ? Uint8(std::lround(std::clamp(p[k] / a, 0.0f, 1.0f) * 255)) : 0;
            row[x * 4 + 3] = Uint8(std::lround(a * 255));
        }
    }
    SDL_UnlockSurface(s);
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    const bool ok = IMG_SavePNG(s, out.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "make_placeholders: cannot write %s: %s\n", out.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef TERVOLK_ART_MANIFEST_DIR
    fs::path manifests = TERVOLK_ART_MANIFEST_DIR;
#else
    fs::path manifests = "tools/art/manifest";
#endif
#ifdef TERVOLK_ASSETS_DIR
    fs::path outRoot = TERVOLK_ASSETS_DIR;
#else
    fs::path outRoot = "assets";
#endif
#ifdef TERVOLK_FONT_FALLBACK
    std::string font = TERVOLK_FONT_FALLBACK;
#else
    std::string font = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
#endif
    std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::string only;
    bool quiet = false, names = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](fs::path& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        fs::path v;
        if (a == "--manifests" && value(v)) {
            manifests = v;
        } else if (a == "--out" && value(v)) {
            outRoot = v;
        } else if (a == "--font" && value(v)) {
            font = v.string();
        } else if (a == "--emoji" && value(v)) {
            emoji = v.string();
        } else if (a == "--only" && value(v)) {
            only = v.string();
        } else if (a == "--names") {
            names = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr,
                         "usage: make_placeholders [--manifests DIR] [--out ASSETS_DIR] [--font FILE] "
                         "[--emoji FILE] [--only DIR/NAME] [--names] [--quiet]\n");
            return 2;
        }
    }
    std::vector<Image> images;
    const bool manifestsOk = readManifests(manifests, images);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "make_placeholders: TTF_Init failed: %s\n", TTF_GetError());
        return 1;
    }
    int failed = 0;
    {
        Fonts fonts;
        fonts.textPath = font;
        fonts.emojiPath = emoji;
        gFonts = &fonts;
        if (!fs::exists(font)) {
            std::fprintf(stderr, "make_placeholders: font %s not found\n", font.c_str());
            ++failed;
        }
        // The colour emoji font holds one bitmap strike, 109 pixels; drawEmoji scales from it.
        fonts.emoji = TTF_OpenFont(emoji.c_str(), 109);
        if (!fonts.emoji) {
            std::fprintf(stderr, "make_placeholders: emoji font %s: %s\n", emoji.c_str(), TTF_GetError());
            ++failed;
        }
        int written = 0;
        if (!failed) {
            for (const Image& img : images) {
                if (!only.empty() && only != img.dir + "/" + img.name) continue;
                if (writeImage(img, outRoot / img.dir / img.name, names)) {
                    ++written;
                } else {
                    ++failed;
                }
            }
        }
        gFonts = nullptr;
        if (!quiet) std::printf("make_placeholders: %d images written under %s\n", written, outRoot.c_str());
    }
    TTF_Quit();
    return (failed || !manifestsOk) ? 1 : 0;
}
