// Textures (decoded with SDL2_image), the texture cache, sprite frames, sprites and animations.
#include "Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Director.h"
#include "Services.h"

namespace eng {

// Both the handle and its free function must be set for anything to be released.
Texture::~Texture() {
    if (backendFree && backendHandle) backendFree(backendHandle);
}

// The result is autoreleased, so a caller that wants to keep it must hold a reference. The pixel
// count has to equal w * h exactly, because pixelAt() indexes without a bounds check.
Texture* Texture::createFromPixels(int w, int h, std::vector<uint32_t> pixels, const std::string& name) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || pixels.size() != size_t(w) * size_t(h)) {
        log("texture %s: bad pixel data (%d x %d, %zu pixels)", name.c_str(), w, h, pixels.size());
        return nullptr;
    }
    auto* t = new Texture();
    t->setPixels(w, h, std::move(pixels));
    t->path_ = name;
    t->autorelease();
    return t;
}

void Texture::setPixels(int w, int h, std::vector<uint32_t> pixels) {
    w_ = w;
    h_ = h;
    fill(std::move(pixels));
}

// Const so that the first pixels() or opaque() call on a const texture can store what it decodes;
// the members it writes are mutable. Clearing undecoded_ is what stops decode() from reading the
// file again.
void Texture::fill(std::vector<uint32_t> pixels) const {
    undecoded_ = false;
    pixels_ = std::move(pixels);
    // Alpha is the top byte, so one comparison tests it: 0xff000000 passes, 0xfeffffff does not.
    opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return p >= 0xff000000u; });
}

// ---------------------------------------------------------------------------------------------
namespace {

struct CachedTexture {
    RefPtr<Texture> tex;
    uint64_t lastUse = 0;
};

// Never destroyed: textures stay reachable until the process ends.
std::map<std::string, CachedTexture>& textureMap() {
    static auto* m = new std::map<std::string, CachedTexture>();
    return *m;
}

// A running count rather than a time: a larger stamp means a later addImage() call.
uint64_t g_textureUses = 0;

// Decodes an image file into 0xAARRGGBB rows; false when it is not a readable image.
bool decodeImage(const std::string& path, int& w, int& h, std::vector<uint32_t>& out, std::string& err) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        err = IMG_GetError();
        return false;
    }
    // ARGB8888 is a packed format, so each texel reads as 0xAARRGGBB in a uint32_t whatever the
    // byte order of the machine.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) {
        err = SDL_GetError();
        return false;
    }
    bool ok = c->w > 0 && c->h > 0 && c->w <= 16384 && c->h <= 16384;
    if (ok) {
        w = c->w;
        h = c->h;
        out.resize(size_t(w) * h);
        SDL_LockSurface(c);
        // Copied row by row because a surface's pitch may be larger than w * 4 bytes, while the
        // output has no padding.
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + size_t(y) * w,
                        static_cast<const uint8_t*>(c->pixels) + size_t(y) * c->pitch, size_t(w) * 4);
        SDL_UnlockSurface(c);
    } else {
        err = "bad image size";
    }
    SDL_FreeSurface(c);
    return ok;
}

// The size a PNG file's header gives; false when it is no PNG or the header is cut or unusable.
bool pngSize(const std::string& path, int& w, int& h) {
    // 8 signature bytes, 4 of chunk length, 4 of chunk type, then width at 16 and height at 20, 4
    // bytes each.
    unsigned char b[24];
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
    if (!read || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    // PNG stores numbers with the high byte first: bytes 00 00 01 00 give 256.
    auto be = [&](int at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    const uint32_t pw = be(16), ph = be(20);
    // The same limits as in decodeImage(). Checking the unsigned values first also keeps the casts
    // to int in range.
    if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
    w = int(pw);
    h = int(ph);
    return true;
}

// Non-finite values become 0 and negative sizes become 0. The origin may stay negative and the
// rectangle may reach past the texture; nothing is clipped here.
Rect sanitizeRect(const Rect& r) {
    auto fin = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    Rect o(fin(r.origin.x), fin(r.origin.y), std::max(0.0f, fin(r.size.width)),
           std::max(0.0f, fin(r.size.height)));
    return o;
}

}  // namespace

// A file that its header promised as readable but that does not decode draws nothing (transparent
// texels of its size), logged once.
void Texture::decodeFile() const {
    // Locals, because w_ and h_ were already given out from the header and sprites may have taken
    // their size from them. A decoded image of another size is therefore refused.
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    std::string err;
    if (!decodeImage(path_, w, h, px, err) || w != w_ || h != h_) {
        logOnce("image:" + path_, "cannot read image %s: %s", path_.c_str(),
                err.empty() ? "size differs" : err.c_str());
        fill(std::vector<uint32_t>(size_t(w_) * size_t(h_), 0));
        return;
    }
    fill(std::move(px));
}

TextureCache* TextureCache::get() {
    static TextureCache cache;
    return &cache;
}

// The returned pointer is not retained for the caller; the cache holds the reference. Entries are
// keyed by the resolved path, so two names that lead to the same file share one texture.
Texture* TextureCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    std::string full = Files::get()->fullPathForFilename(file);
    if (full.empty()) {
        logOnce("image:" + file, "image not found: %s", file.c_str());
        return nullptr;
    }
    auto& m = textureMap();
    auto it = m.find(full);
    if (it != m.end()) {
        it->second.lastUse = ++g_textureUses;
        return it->second.tex.get();
    }
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    std::string err;
    // A PNG is decoded when its pixels are first needed (drawn); its header gives the size now.
    const bool later = pngSize(full, w, h);
    if (!later && !decodeImage(full, w, h, px, err)) {
        logOnce("image:" + full, "cannot read image %s: %s", full.c_str(), err.c_str());
        return nullptr;
    }
    auto* t = new Texture();  // the cache keeps this first reference
    if (later) {
        t->w_ = w;
        t->h_ = h;
        t->undecoded_ = true;
    } else {
        t->setPixels(w, h, std::move(px));
    }
    t->path_ = full;
    // held takes its own reference before release() gives up the one from new; the other order
    // would destroy the texture. Once held goes out of scope the map's reference is the only one,
    // which removeUnusedTextures() relies on when it looks for a count of 1.
    RefPtr<Texture> held(t);
    t->release();
    m[full] = CachedTexture{held, ++g_textureUses};
    return t;
}

// Textures that sprites or frames still hold live on, but a later addImage() of the same file
// loads a second copy.
void TextureCache::removeAllTextures() {
    textureMap().clear();
}

// Goes from the most recently used to the oldest and keeps each texture that still fits. With
// keepBytes 5000000, a 1024 x 1024 texture (4194304 bytes) stays, a 512 x 512 one (1048576) would
// exceed the limit and goes, and an older 256 x 256 one (262144) still fits and stays. With 0,
// every unused texture goes.
void TextureCache::removeUnusedTextures(size_t keepBytes) {
    auto& m = textureMap();
    // Erasing from a std::map leaves iterators to other elements valid, so these can be sorted and
    // erased one at a time.
    std::vector<std::map<std::string, CachedTexture>::iterator> unused;
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it->second.tex->getReferenceCount() == 1) unused.push_back(it);
    std::sort(unused.begin(), unused.end(),
              [](const auto& a, const auto& b) { return a->second.lastUse > b->second.lastUse; });
    size_t kept = 0;
    for (const auto& it : unused) {
        const Texture& t = *it->second.tex.get();
        // Computed from the size, so a texture not yet decoded counts as if its pixels were in
        // memory.
        const size_t bytes = size_t(t.width()) * size_t(t.height()) * 4;
        if (kept + bytes <= keepBytes)
            kept += bytes;
        else
            m.erase(it);
    }
}

// ---------------------------------------------------------------------------------------------
SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::get()->addImage(file), rect);
}

// A null texture is accepted and gives a frame with an empty rectangle, which setSpriteFrame()
// treats like no frame.
SpriteFrame* SpriteFrame::createWithTexture(Texture* tex, const Rect& rect) {
    auto* f = makeRef<SpriteFrame>();
    f->tex_.reset(tex);
    f->rect_ = tex ? sanitizeRect(rect) : Rect();
    return f;
}

// ---------------------------------------------------------------------------------------------
bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = makeRef<Sprite>();
    s->setTexture(file);
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = makeRef<Sprite>();
    s->setTexture(file);
    // Without a texture the rectangle is ignored, so a missing image keeps its zero size.
    if (s->tex_) s->setTextureRect(rect);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex) {
    auto* s = makeRef<Sprite>();
    s->setTexture(tex);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex, const Rect& rect) {
    auto* s = makeRef<Sprite>();
    s->setTexture(tex);
    if (tex) s->setTextureRect(rect);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = makeRef<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    setTexture(TextureCache::get()->addImage(file));
}

// Resets the rectangle to the whole texture, so a part has to be chosen with setTextureRect()
// afterwards.
void Sprite::setTexture(Texture* tex) {
    tex_.reset(tex);
    rect_ = tex ? Rect(0, 0, float(tex->width()), float(tex->height())) : Rect();
    setContentSize(rect_.size);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = sanitizeRect(rect);
    setContentSize(rect_.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        tex_.reset();
        rect_ = Rect();
        setContentSize(Size());
        return;
    }
    tex_.reset(frame->getTexture());
    rect_ = frame->getRect();
    setContentSize(rect_.size);
}

void Sprite::draw(Renderer& r, const DrawState& state) {
    if (!tex_ || state.opacity == 0) return;
    const float w = rect_.size.width, h = rect_.size.height;
    // Written as a negated comparison so that NaN is turned away too.
    if (!(w > 0) || !(h > 0)) return;
    const float tw = float(tex_->width()), th = float(tex_->height());
    // Texture coordinates are fractions of the texture: x 16 and width 32 in a texture 64 wide
    // give u0 = 0.25 and u1 = 0.75.
    float u0 = rect_.origin.x / tw, u1 = (rect_.origin.x + w) / tw;
    float v0 = rect_.origin.y / th, v1 = (rect_.origin.y + h) / th;  // v0 = top row
    // Flipping swaps only the texture coordinates; the corners stay in place.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    const Affine& m = state.world;
    Color4B c(state.color, state.opacity);
    // Image rows run downwards while y here grows upwards, so the bottom corners take v1, the
    // lower edge of the rectangle.
    Vertex bl{m.apply(Vec2(0, 0)), u0, v1, c};
    Vertex br{m.apply(Vec2(w, 0)), u1, v1, c};
    Vertex tl{m.apply(Vec2(0, h)), u0, v0, c};
    Vertex tr{m.apply(Vec2(w, h)), u1, v0, c};
    // Two triangles sharing the br-tl diagonal, both listed in the same turning direction.
    Vertex v[6] = {bl, br, tl, tl, br, tr};
    r.drawTriangles(tex_.get(), v, 2, blend_);
}

// ---------------------------------------------------------------------------------------------
Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    // Null frames are dropped, so the animation can have fewer frames than the list passed in.
    auto* a = makeRef<Animation>();
    for (SpriteFrame* f : frames)
        if (f) a->frames_.emplace_back(f);
    // A negative, NaN or infinite delay becomes 0, so code that divides by the delay must allow
    // for 0.
    a->delay_ = std::isfinite(delayPerUnit) && delayPerUnit > 0 ? delayPerUnit : 0;
    a->loops_ = loops;
    return a;
}

}  // namespace eng
