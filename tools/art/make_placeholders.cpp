// Writes a placeholder PNG for every image the manifests list.
//
//   make_placeholders [--manifests DIR] [--out ASSETS_DIR] [--font FILE] [--only DIR/NAME] [--quiet]
//
// Manifests are the *.csv files of DIR (read in name order), columns dir,name,width,height,kind.
// Each image is written to ASSETS_DIR/<dir>/<name>: a rectangle coloured by its kind with a darker
// border and its name drawn on it. The first manifest row of a dir/name wins; a later row that
// names the same file with another size is reported. Rows that are not a plain relative
// directory, a bare .png name and a size of 1-4096 are rejected with a message.
// An optional sixth column "x:y:w:h" (may be empty), then caption and icon columns.
// The window (pixels, from the top left) leaves that window transparent,
// for a screen frame through which what lies below shows.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Image {
    std::string dir, name, kind, source;  // source: manifest file and line
    int width = 0, height = 0;
    int holeX = 0, holeY = 0, holeW = 0, holeH = 0;  // transparent window (none when holeW is 0)
};

struct Rgba {
    Uint8 r, g, b, a;
};

// The colour of a kind; kinds not in the table get a colour from their name.
Rgba kindColour(const std::string& kind) {
    static const std::map<std::string, Rgba> table = {
        {"button", {52, 112, 196, 255}},   {"frame", {176, 140, 84, 255}},
        {"icon", {224, 176, 56, 255}},     {"character", {84, 164, 104, 255}},
        {"monster", {172, 64, 64, 255}},   {"boss", {120, 30, 120, 255}},
        {"background", {44, 56, 88, 255}}, {"panel", {36, 46, 74, 235}},
        {"logo", {196, 76, 152, 255}},     {"effect", {250, 240, 200, 150}},
        {"bar", {70, 190, 90, 255}},       {"weapon", {150, 150, 165, 255}},
        {"armor", {110, 120, 150, 255}},   {"treasure", {212, 150, 40, 255}},
        {"skill", {70, 150, 210, 255}},    {"tile", {120, 140, 100, 255}},
        {"badge", {220, 90, 60, 255}},
    };
    auto it = table.find(kind);
    if (it != table.end()) return it->second;
    uint32_t h = 2166136261u;
    for (unsigned char c : kind) h = (h ^ c) * 16777619u;
    return {Uint8(60 + h % 160), Uint8(60 + (h >> 8) % 160), Uint8(60 + (h >> 16) % 160), 255};
}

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

bool parseSize(const std::string& s, int& v) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    v = std::stoi(s);
    return v >= 1 && v <= 4096;
}

// Reads every manifest; returns false when a row was rejected.
bool readManifests(const fs::path& dir, std::vector<Image>& images) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".csv") files.push_back(e.path());
    }
    if (ec) {
        std::fprintf(stderr, "make_placeholders: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    std::map<std::string, size_t> seen;
    for (const auto& f : files) {
        std::ifstream in(f);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            if (lineNo == 1 && line.rfind("dir,", 0) == 0) continue;  // header
            const std::string where = f.filename().string() + ":" + std::to_string(lineNo);
            const auto cells = splitComma(line);
            Image img;
            // Columns 7 and 8 (caption, icon) are read by nothing yet.
            if (cells.size() < 5 || cells.size() > 8 || !safeDir(cells[0]) || !safeName(cells[1]) ||
                !parseSize(cells[2], img.width) || !parseSize(cells[3], img.height) || cells[4].empty() ||
                (cells.size() >= 6 && !cells[5].empty() && !parseHole(cells[5], img))) {
                std::fprintf(stderr, "make_placeholders: %s: rejected row \"%s\"\n", where.c_str(),
                             line.c_str());
                ok = false;
                continue;
            }
            img.dir = cells[0];
            img.name = cells[1];
            img.kind = cells[4];
            img.source = where;
            const std::string key = img.dir + "/" + img.name;
            auto it = seen.find(key);
            if (it != seen.end()) {
                const Image& first = images[it->second];
                if (first.width != img.width || first.height != img.height) {
                    std::fprintf(stderr, "make_placeholders: %s: %s is %dx%d at %s; kept that one\n",
                                 where.c_str(), key.c_str(), first.width, first.height, first.source.c_str());
                }
                continue;
            }
            seen[key] = images.size();
            images.push_back(img);
        }
    }
    return ok;
}

void fillRect(SDL_Surface* s, int x, int y, int w, int h, Rgba c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
}

Rgba shade(Rgba c, float f) {
    auto ch = [f](Uint8 v) { return Uint8(std::clamp(int(v * f), 0, 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Draws the text centred, shrinking the font until it fits (two lines when it must).
// Containers (panels, frames, backgrounds) carry their name small in the top-left corner, so that
// what the game draws on them stays readable; everything else has it centred.
void drawName(SDL_Surface* s, const std::string& fontPath, const std::string& text, bool corner, int border) {
    const int w = s->w, h = s->h;
    const int maxSize = corner ? 12 : 28;
    for (int size = std::min(maxSize, std::max(6, h / 3)); size >= 6; --size) {
        TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
        if (!font) return;
        int tw = 0, th = 0;
        TTF_SizeUTF8(font, text.c_str(), &tw, &th);
        const bool fits = tw <= w - 4 && th <= h - 2;
        const bool last = size == 6;
        if (fits || last) {
            SDL_Surface* shadow = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 200});
            SDL_Surface* label = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            if (label && shadow) {
                SDL_Rect r{(w - label->w) / 2, (h - label->h) / 2, label->w, label->h};
                if (corner) r = SDL_Rect{border + 2, border + 1, label->w, label->h};
                SDL_Rect rs{r.x + 1, r.y + 1, r.w, r.h};
                SDL_SetSurfaceBlendMode(shadow, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceBlendMode(label, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(shadow, nullptr, s, &rs);
                SDL_BlitSurface(label, nullptr, s, &r);
            }
            if (label) SDL_FreeSurface(label);
            if (shadow) SDL_FreeSurface(shadow);
            TTF_CloseFont(font);
            return;
        }
        TTF_CloseFont(font);
    }
}

bool writeImage(const Image& img, const fs::path& out, const std::string& fontPath) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const Rgba c = kindColour(img.kind);
    const int b = std::max(1, std::min(img.width, img.height) / 24);
    fillRect(s, 0, 0, img.width, img.height, shade(c, 0.55f));
    fillRect(s, b, b, img.width - 2 * b, img.height - 2 * b, c);
    // Sprite sheets of 50 x 75 frames (character sheets) show their frame grid.
    if (img.kind == "character" && img.width % 50 == 0 && img.height % 75 == 0 &&
        (img.width > 50 || img.height > 75)) {
        for (int x = 50; x < img.width; x += 50) fillRect(s, x - 1, 0, 2, img.height, shade(c, 0.55f));
        for (int y = 75; y < img.height; y += 75) fillRect(s, 0, y - 1, img.width, 2, shade(c, 0.55f));
    }
    std::string label = img.name.substr(0, img.name.size() - 4);
    const bool corner =
        img.kind == "panel" || img.kind == "frame" || img.kind == "background" || img.kind == "tile";
    drawName(s, fontPath, label, corner, b);
    if (img.holeW > 0) fillRect(s, img.holeX, img.holeY, img.holeW, img.holeH, Rgba{0, 0, 0, 0});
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
    std::string only;
    bool quiet = false;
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
        } else if (a == "--only" && value(v)) {
            only = v.string();
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr,
                         "usage: make_placeholders [--manifests DIR] [--out ASSETS_DIR] [--font FILE] "
                         "[--only DIR/NAME] [--quiet]\n");
            return 2;
        }
    }
    std::vector<Image> images;
    const bool manifestsOk = readManifests(manifests, images);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "make_placeholders: TTF_Init failed: %s\n", TTF_GetError());
        return 1;
    }
    if (!fs::exists(font))
        std::fprintf(stderr, "make_placeholders: font %s not found; no names drawn\n", font.c_str());
    int written = 0, failed = 0;
    for (const Image& img : images) {
        if (!only.empty() && only != img.dir + "/" + img.name) continue;
        if (writeImage(img, outRoot / img.dir / img.name, font)) {
            ++written;
        } else {
            ++failed;
        }
    }
    TTF_Quit();
    if (!quiet) std::printf("make_placeholders: %d images written under %s\n", written, outRoot.c_str());
    return (failed || !manifestsOk) ? 1 : 0;
}
