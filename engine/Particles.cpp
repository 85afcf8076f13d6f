// Particle systems from a property list of our own keys (listed with their defaults in Widgets.h).
//
// Particles live in the system's node space (they move with the emitter). Each frame: living
// particles age and move (velocity plus gravity), dead ones go; then, while the system is active,
// new ones are emitted at the emission rate up to maxParticles. After "duration" seconds the system
// stops emitting; once the last particle has died a system set to auto-remove leaves its parent.
// All chance comes from the display random source, so drawn and headless runs of a battle stay
// the same.
#include <algorithm>
#include <cmath>
#include <set>

#include "Services.h"
#include "Widgets.h"

namespace eng {

namespace {

// Turns a property list into a checked Config, simulates particles from it and draws them as one
// batch of textured triangles. create runs initWithFile, which parses through Reader, picks a
// texture and stores the finished Impl in impl_ only when nothing has failed. From then on update
// alone ages, removes and adds particles, while draw only reads them and works out size and colour
// from their age. The active_ flag gates emission, not movement, so a stopped system still needs
// its updates to run empty.
constexpr float kPi = 3.14159265358979f;
constexpr int kMaxParticlesLimit = 10000;

// The defaults stand for keys the file leaves out. The -1 of emissionRate and endSize cannot come
// from a file, as their allowed ranges start at 0; parseConfig replaces it with a derived value.
struct Config {
    std::string texture;
    int maxParticles = 100;
    float emissionRate = -1;  // -1: maxParticles / life
    // Negative means no end. 0 stops the system at the end of its first active update, after that
    // update has emitted.
    float duration = -1;
    float life = 1, lifeVariance = 0;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0;
    float gravityX = 0, gravityY = 0;
    float startSize = 16, endSize = -1;  // -1: startSize
    float startColor[4] = {1, 1, 1, 1};
    float endColor[4] = {1, 1, 1, 0};
    float positionVarianceX = 0, positionVarianceY = 0;
    bool additive = false;
};

// Must list the same names parseConfig reads: a key missing here would take effect and still be
// reported as ignored, and a file holding only that key would be rejected.
const std::set<std::string>& knownKeys() {
    static const std::set<std::string> k{"texture",
                                         "maxParticles",
                                         "emissionRate",
                                         "duration",
                                         "life",
                                         "lifeVariance",
                                         "speed",
                                         "speedVariance",
                                         "angle",
                                         "angleVariance",
                                         "gravityX",
                                         "gravityY",
                                         "startSize",
                                         "endSize",
                                         "startColor",
                                         "endColor",
                                         "positionVarianceX",
                                         "positionVarianceY",
                                         "additive"};
    return k;
}

// Reads keys of a particle file; a value of the wrong type or out of range makes the file bad.
struct Reader {
    // Both references are borrowed, so a Reader must not outlive the map or the file name.
    const ValueMap& m;
    const std::string& file;
    // Once false it stays false, but reading goes on, so one load reports each bad key.
    bool ok = true;

    // Null for an absent key; the readers below then return and leave the default in place.
    const Value* find(const char* key) const {
        auto it = m.find(key);
        return it == m.end() ? nullptr : &it->second;
    }
    void bad(const char* key, const char* what) {
        log("ParticleSystem: %s: \"%s\" must be %s", file.c_str(), key, what);
        ok = false;
    }
    void real(const char* key, float& out, float lo, float hi, const char* what) {
        const Value* v = find(key);
        if (!v) return;
        auto d = v->realValue();
        // The finite test is needed for NaN, which would pass both range comparisons.
        if (!d || !std::isfinite(*d) || *d < lo || *d > hi) return bad(key, what);
        out = float(*d);
    }
    void integer(const char* key, int& out, int lo, int hi, const char* what) {
        const Value* v = find(key);
        if (!v) return;
        auto i = v->intValue();
        if (!i || *i < lo || *i > hi) return bad(key, what);
        out = int(*i);
    }
    void boolean(const char* key, bool& out) {
        const Value* v = find(key);
        if (!v) return;
        if (auto b = v->boolValue()) {
            // Integers 0 and 1 are accepted as well; other integers are bad.
            out = *b;
        } else if (auto i = v->intValue(); i && (*i == 0 || *i == 1)) {
            out = *i == 1;
        } else {
            bad(key, "a boolean");
        }
    }
    void text(const char* key, std::string& out) {
        const Value* v = find(key);
        if (!v) return;
        if (const std::string* s = v->stringValue())
            out = *s;
        else
            bad(key, "a text");
    }
    void color(const char* key, float (&out)[4]) {
        const Value* v = find(key);
        if (!v) return;
        const ValueVector* a = v->vectorValue();
        if (!a || a->size() != 4) return bad(key, "an array of 4 reals from 0 to 1");
        // Collected here first, so a bad fourth element does not leave the caller's colour half
        // changed.
        float c[4];
        for (int i = 0; i < 4; ++i) {
            auto d = (*a)[i].realValue();
            // Written as a negated range so that NaN fails too.
            if (!d || !(*d >= 0 && *d <= 1)) return bad(key, "an array of 4 reals from 0 to 1");
            c[i] = float(*d);
        }
        std::copy(c, c + 4, out);
    }
};

// On false, c may hold a mix of file values and defaults and has to be dropped.
bool parseConfig(const ValueMap& m, const std::string& file, Config& c) {
    const float big = 1e6f;
    Reader r{m, file};
    r.text("texture", c.texture);
    r.integer("maxParticles", c.maxParticles, 1, kMaxParticlesLimit, "an integer from 1 to 10000");
    r.real("emissionRate", c.emissionRate, 0, big, "a real >= 0");
    r.real("duration", c.duration, -big, big, "a real (< 0 for no end)");
    r.real("life", c.life, 0.001f, big, "a real > 0");
    r.real("lifeVariance", c.lifeVariance, 0, big, "a real >= 0");
    r.real("speed", c.speed, -big, big, "a real");
    r.real("speedVariance", c.speedVariance, 0, big, "a real >= 0");
    r.real("angle", c.angle, -big, big, "a real (degrees)");
    r.real("angleVariance", c.angleVariance, 0, big, "a real >= 0");
    r.real("gravityX", c.gravityX, -big, big, "a real");
    r.real("gravityY", c.gravityY, -big, big, "a real");
    r.real("startSize", c.startSize, 0, big, "a real >= 0");
    r.real("endSize", c.endSize, 0, big, "a real >= 0");
    r.color("startColor", c.startColor);
    r.color("endColor", c.endColor);
    r.real("positionVarianceX", c.positionVarianceX, 0, big, "a real >= 0");
    r.real("positionVarianceY", c.positionVarianceY, 0, big, "a real >= 0");
    r.boolean("additive", c.additive);
    if (!r.ok) return false;
    // Must follow the reading of life and maxParticles. With the defaults this is 100 / 1 = 100
    // per second, which replaces particles about as fast as they die when the system is full. life
    // is never 0 here, as its lower limit is above 0.
    if (c.emissionRate < 0) c.emissionRate = float(c.maxParticles) / c.life;
    if (c.endSize < 0) c.endSize = c.startSize;
    std::string unknown;
    for (const auto& [k, v] : m)
        if (!knownKeys().count(k)) unknown += (unknown.empty() ? "" : ", ") + k;
    if (!unknown.empty())
        logOnce("particles-unknown:" + file, "ParticleSystem: %s: ignoring unknown keys %s", file.c_str(),
                unknown.c_str());
    return true;
}

// [-1, 1) from the display source.
float spread() {
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so rounding cannot reach
    // 1. A draw of 0 gives -1, 0x80000000 gives 0.
    return float(Random::displayNext() >> 8) / 8388608.0f - 1.0f;
}

// A soft white dot for systems without a texture of their own.
Texture* defaultDot() {
    // The heap-held reference keeps the texture alive, so the raw pointer returned stays valid for
    // later systems.
    static RefPtr<Texture>* dot = nullptr;  // never destroyed
    if (!dot) {
        const int n = 32;
        std::vector<uint32_t> px(size_t(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres mapped to -1..1 around the middle: x = 0 gives (0.5 - 16) / 16 =
                // -0.96875, x = 31 gives +0.96875.
                float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f), dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
                // The corners lie about 1.37 from the middle, so without the clamp they would go
                // negative and then turn visible again when squared.
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Only alpha varies; the colour stays white so that the particle's own colour sets
                // the tint.
                px[size_t(y) * n + x] = (uint32_t(a * a * 255) << 24) | 0xFFFFFF;
            }
        dot = new RefPtr<Texture>(Texture::createFromPixels(n, n, std::move(px), "<particle dot>"));
    }
    return dot->get();
}

}  // namespace

struct ParticleSystem::Impl {
    struct Particle {
        Vec2 pos, vel;
        // life is set per particle and must stay above 0, because draw divides by it.
        float age = 0, life = 1;
    };
    Config cfg;
    std::vector<Particle> ps;
    // Particles owed but not yet emitted, including the fraction carried between frames.
    float emitDebt = 0;
    // Seconds spent active since the start or the last reset; it does not advance while stopped.
    float elapsed = 0;
    RefPtr<Texture> tex;
};

// Returns null on failure. The result is autoreleased, so the caller must retain it or add it to a
// parent to keep it.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    if (!p->initWithFile(plistFile)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    ValueMap m = Files::get()->readPlistMap(plistFile);
    if (m.empty()) {
        log("ParticleSystem: cannot load %s (missing, empty or not a property list)", plistFile.c_str());
        return false;
    }
    // Since every key has a default, an unrelated property list would otherwise load as a
    // plausible system.
    bool any = false;
    for (const auto& [k, v] : m) any = any || knownKeys().count(k) > 0;
    if (!any) {
        log("ParticleSystem: %s holds none of the particle keys", plistFile.c_str());
        return false;
    }
    // Built aside, so a failed load leaves any earlier impl_ as it was.
    auto impl = std::make_shared<Impl>();
    if (!parseConfig(m, plistFile, impl->cfg)) {
        log("ParticleSystem: %s rejected", plistFile.c_str());
        return false;
    }
    // A texture that cannot be loaded does not fail the system; it falls back to the dot.
    Texture* t = impl->cfg.texture.empty() ? nullptr : TextureCache::get()->addImage(impl->cfg.texture);
    impl->tex.reset(t ? t : defaultDot());
    // update never holds more than maxParticles, so adding particles does not reallocate.
    impl->ps.reserve(size_t(impl->cfg.maxParticles));
    impl_ = impl;
    active_ = true;
    return true;
}

// Living particles vanish at once, and the duration is counted from the start again.
void ParticleSystem::resetSystem() {
    active_ = true;
    if (!impl_) return;
    impl_->ps.clear();
    impl_->elapsed = 0;
    impl_->emitDebt = 0;
}

// Living particles stay and finish their lives through update.
void ParticleSystem::stopSystem() {
    active_ = false;
    if (impl_) impl_->emitDebt = 0;
}

size_t ParticleSystem::getParticleCount() const {
    return impl_ ? impl_->ps.size() : 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    if (!impl_) return;
    Impl& s = *impl_;
    const Config& c = s.cfg;
    // Catches negative and NaN steps. The rest still runs with 0, so the removal check at the end
    // is reached.
    if (!(dt > 0)) dt = 0;

    // Age and move; drop the dead.
    for (auto& p : s.ps) {
        p.age += dt;
        // Velocity changes before position: from rest with gravityY -100 and dt 0.1, the velocity
        // becomes -10 and the particle moves by -1 in this same step.
        p.vel += Vec2(c.gravityX, c.gravityY) * dt;
        p.pos += p.vel * dt;
    }
    // Runs before emission so that freed places can be refilled in the same frame. Survivors keep
    // their order, so older particles are still drawn first.
    s.ps.erase(
        std::remove_if(s.ps.begin(), s.ps.end(), [](const Impl::Particle& p) { return p.age >= p.life; }),
        s.ps.end());

    if (active_) {
        // At 25 per second and dt 0.1 the debt is 2.5: two particles now, 0.5 carried over.
        s.emitDebt += c.emissionRate * dt;
        while (s.emitDebt >= 1 && int(s.ps.size()) < c.maxParticles) {
            s.emitDebt -= 1;
            Impl::Particle p;
            // Each particle takes five draws even where a variance is 0, so changing a variance
            // does not shift the random stream for later particles.
            p.pos = Vec2(c.positionVarianceX * spread(), c.positionVarianceY * spread());
            // Degrees counter-clockwise from +x, so the default 90 points up. A variance of 10
            // spreads it over 80 to 100.
            float a = (c.angle + c.angleVariance * spread()) * kPi / 180;
            float v = c.speed + c.speedVariance * spread();
            p.vel = Vec2(std::cos(a), std::sin(a)) * v;
            // A variance larger than life could give zero or less: 1 + 2 * -1 = -1 becomes 0.001.
            p.life = std::max(0.001f, c.life + c.lifeVariance * spread());
            s.ps.push_back(p);
        }
        // While full, debt would pile up (two seconds at 100 per second is 200) and refill places
        // in a burst later; at most one particle is kept waiting.
        if (int(s.ps.size()) >= c.maxParticles) s.emitDebt = std::min(s.emitDebt, 1.0f);
        s.elapsed += dt;
        // The tolerance absorbs rounding in the summed steps, which could otherwise cost an extra
        // frame of emission.
        if (c.duration >= 0 && s.elapsed >= c.duration - 1e-4f) stopSystem();
    }

    // Must stay last: leaving the parent may drop the final reference and destroy this object.
    if (!active_ && s.ps.empty() && autoRemove_ && getParent()) removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(Renderer& r, const DrawState& st) {
    if (!impl_ || impl_->ps.empty()) return;
    const Impl& s = *impl_;
    const Config& c = s.cfg;
    std::vector<Vertex> out;
    out.reserve(s.ps.size() * 6);
    for (const auto& p : s.ps) {
        // 0 at birth, 1 at death; size and colour run linearly along it, so sizes 16 to 0 give 8
        // at half life.
        float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        float size = c.startSize + (c.endSize - c.startSize) * t;
        if (size <= 0) continue;
        float col[4];
        for (int i = 0; i < 4; ++i) col[i] = c.startColor[i] + (c.endColor[i] - c.startColor[i]) * t;
        // Particle colours are 0 to 1 and the inherited ones 0 to 255, so the products fit a byte:
        // alpha 0.5 at full opacity is 127.5, rounded to 128.
        Color4B k(uint8_t(std::lround(col[0] * st.color.r)), uint8_t(std::lround(col[1] * st.color.g)),
                  uint8_t(std::lround(col[2] * st.color.b)), uint8_t(std::lround(col[3] * st.opacity)));
        if (k.a == 0) continue;
        float h = size / 2;
        // Corners are offset in node space and then transformed, so particles rotate and scale
        // with the node. Order: bottom left, bottom right, top right, top left.
        Vec2 q[4] = {st.world.apply(p.pos + Vec2(-h, -h)), st.world.apply(p.pos + Vec2(h, -h)),
                     st.world.apply(p.pos + Vec2(h, h)), st.world.apply(p.pos + Vec2(-h, h))};
        // v is 1 at the bottom corners because texture rows run downwards while node space runs
        // up.
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int idx : {0, 1, 2, 0, 2, 3}) {
            Vertex v;
            v.pos = q[idx];
            v.u = uv[idx][0];
            v.v = uv[idx][1];
            v.color = k;
            out.push_back(v);
        }
    }
    // Can be empty although particles live, when all were skipped as sizeless or transparent. The
    // count passed is in triangles, hence the division by 3.
    if (!out.empty())
        r.drawTriangles(s.tex.get(), out.data(), out.size() / 3,
                        c.additive ? BlendMode::Additive : BlendMode::Normal);
}

}  // namespace eng
