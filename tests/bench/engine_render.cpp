// Engine figures: 2,000 sprites, each running a move and a fade. Headless update cost per frame
// (actions, scheduler, tree walk) and software render cost of one 640 x 1136 frame, each render
// beside its limit: a plain loop drawing the same number of faded 32 x 32 sprites with the same
// blend (SSE2, straight alpha), unrotated and rotated; timed in runs of their own, and frame by
// frame one after the other; faded and tinted sprites also beside the same plain loop eight pixels at
// a time (AVX2, where the CPU has it); and opaque squares that never fade, alone. Google Benchmark; the pairs
// are printed side by side at the end, in CPU time of the drawing thread (pin it to one core: taskset -c 3).
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "bench_pairs.h"
#include "bench_util.h"
#include "engine/Engine.h"

namespace {

// A 32 x 32 soft disc: opaque centre, fading edge, transparent corners.
std::vector<uint32_t> discPixels() {
    const int n = 32;
    std::vector<uint32_t> px(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = float(x) + 0.5f - n / 2.0f, dy = float(y) + 0.5f - n / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy) / (n / 2.0f);
            uint32_t a = d >= 1 ? 0 : d < 0.7f ? 255 : uint32_t(255 * (1 - d) / 0.3f);
            px[size_t(y) * n + x] =
                (a << 24) | (uint32_t(120 + x * 4) << 16) | (uint32_t(80 + y * 5) << 8) | 200u;
        }
    return px;
}

eng::Texture* discTexture() {
    return eng::Texture::createFromPixels(32, 32, discPixels(), "disc");
}

// The disc's colours over the whole square, every texel opaque.
eng::Texture* squareTexture() {
    std::vector<uint32_t> px = discPixels();
    for (uint32_t& p : px) p |= 0xff000000u;
    return eng::Texture::createFromPixels(32, 32, px, "square");
}

// A tint that changes every channel (the sprites' colour times this).
const eng::Color3B kTint(255, 180, 120);

// How the sprites look: faded discs, turned, tinted as well, or opaque squares that never fade.
enum class Look { Faded, Rotated, Tinted, Opaque };

eng::Scene* buildScene(int count, Look look) {
    using namespace eng;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 30, 50, 255)));
    const bool opaque = look == Look::Opaque;
    Texture* tex = opaque ? squareTexture() : discTexture();
    std::mt19937 rng = Random::fresh();
    std::uniform_real_distribution<float> ux(0, 640), uy(0, 1136), ud(0.5f, 2.0f), uo(0, 255);
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(ux(rng), uy(rng));
        const uint8_t opacity = uint8_t(uo(rng));
        if (!opaque) s->setOpacity(opacity);
        if (look == Look::Rotated) s->setRotation(ux(rng));
        if (look == Look::Tinted) s->setColor(kTint);
        float d = ud(rng);
        Vec2 step(ux(rng) / 8 - 40, uy(rng) / 14 - 40);
        s->runAction(
            RepeatForever::create(Sequence::create(MoveBy::create(d, step), MoveBy::create(d, step * -1))));
        if (!opaque)
            s->runAction(RepeatForever::create(
                Sequence::create(FadeTo::create(d * 0.7f, 40), FadeTo::create(d * 0.7f, 255))));
        scene->addChild(s);
    }
    return scene;
}

constexpr int kSprites = 2000;

// A director running the sprite scene on a view of the given kind.
void startScene(eng::ViewKind kind, Look look) {
    using namespace eng;
    Director* d = Director::get();
    d->reset();
    View::setDefaultKind(kind);
    d->setView(View::create("bench"));
    d->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    d->runWithScene(buildScene(kSprites, look));
    d->stepFrames(30);  // warm up
}

// The drawing of one frame alone (the update between frames is not timed).
void drawFrames(benchmark::State& state, Look look) {
    startScene(eng::ViewKind::Offscreen, look);
    eng::Director* d = eng::Director::get();
    for (auto _ : state) {
        d->stepFrame();
        const double a = bench::threadCpuSeconds();
        d->drawScene();
        state.SetIterationTime(bench::threadCpuSeconds() - a);
    }
    d->reset();
}

void BM_RenderFaded(benchmark::State& state) {
    drawFrames(state, Look::Faded);
}
void BM_RenderRotated(benchmark::State& state) {
    drawFrames(state, Look::Rotated);
}
void BM_RenderOpaque(benchmark::State& state) {
    drawFrames(state, Look::Opaque);
}

// Update and render of a frame, and the update alone on a headless view.
void BM_OffscreenFrame(benchmark::State& state) {
    startScene(eng::ViewKind::Offscreen, Look::Faded);
    for (auto _ : state) eng::Director::get()->stepFrame();
    eng::Director::get()->reset();
}
void BM_HeadlessUpdate(benchmark::State& state) {
    startScene(eng::ViewKind::Headless, Look::Faded);
    for (auto _ : state) eng::Director::get()->stepFrame();
    eng::Director::get()->reset();
}

// --- the plain reference loop ---

struct Plain {
    float x, y, angle;
    uint8_t opacity;
};

inline __m128i div255x8(__m128i t) {
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels (16-bit lanes): source alpha times opacity, then source over destination.
inline __m128i overHalf(__m128i s, __m128i d, __m128i opacity) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    a = div255x8(_mm_mullo_epi16(a, opacity));
    s = _mm_or_si128(_mm_and_si128(s, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1)),
                     _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

inline void over4(uint32_t* dst, __m128i s8, __m128i opacity) {
    const __m128i z = _mm_setzero_si128();
    const __m128i d8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i lo = overHalf(_mm_unpacklo_epi8(s8, z), _mm_unpacklo_epi8(d8, z), opacity);
    const __m128i hi = overHalf(_mm_unpackhi_epi8(s8, z), _mm_unpackhi_epi8(d8, z), opacity);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}

// The same eight pixels at a time (AVX2); colour: the texel's channels times it (b, g, r, a lanes).
#define BENCH_AVX2 __attribute__((target("avx2")))
BENCH_AVX2 inline __m256i div255x16(__m256i t) {
    t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
BENCH_AVX2 inline __m256i overHalf8(__m256i s, __m256i d, __m256i colour) {
    s = div255x16(_mm256_mullo_epi16(s, colour));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    s = _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi64x(0x0000ffffffffffffLL)),
                        _mm256_set1_epi64x(int64_t(0x00ff000000000000LL)));
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)));
}
BENCH_AVX2 inline void over8(uint32_t* dst, __m256i s8, __m256i colour) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i d8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i lo = overHalf8(_mm256_unpacklo_epi8(s8, z), _mm256_unpacklo_epi8(d8, z), colour);
    const __m256i hi = overHalf8(_mm256_unpackhi_epi8(s8, z), _mm256_unpackhi_epi8(d8, z), colour);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(lo, hi));
}
// Unrotated sprites only: clear, then every sprite eight pixels at a time, the rest one by one.
BENCH_AVX2 void plainFrameAvx2(std::vector<uint32_t>& fb, const std::vector<uint32_t>& tex,
                               const std::vector<Plain>& sprites, bool tinted) {
    const int W = 640, H = 1136, n = 32;
    std::fill(fb.begin(), fb.end(), 0xff32141eu);
    const eng::Color3B t = tinted ? kTint : eng::Color3B::WHITE;
    for (const Plain& p : sprites) {
        const __m256i colour = _mm256_set_epi16(p.opacity, t.r, t.g, t.b, p.opacity, t.r, t.g, t.b, p.opacity,
                                                t.r, t.g, t.b, p.opacity, t.r, t.g, t.b);
        const int x0 = int(p.x) - n / 2, y0 = int(p.y) - n / 2;
        const int xa = std::max(0, x0), xb = std::min(W, x0 + n);
        for (int y = std::max(0, y0); y < std::min(H, y0 + n); ++y) {
            uint32_t* d = &fb[size_t(y) * W];
            const uint32_t* tx = &tex[size_t(y - y0) * n - x0];
            int x = xa;
            for (; x + 8 <= xb; x += 8)
                over8(d + x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tx + x)), colour);
            for (; x < xb; ++x) {
                alignas(32) uint32_t one[8] = {d[x]};
                over8(one, _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, int(tx[x])), colour);
                d[x] = one[0];
            }
        }
    }
}

// One frame: clear, then every sprite; rotated sprites map each pixel of their box back to a texel.
void plainFrame(std::vector<uint32_t>& fb, const std::vector<uint32_t>& tex,
                const std::vector<Plain>& sprites, bool rotated) {
    const int W = 640, H = 1136, n = 32;
    std::fill(fb.begin(), fb.end(), 0xff32141eu);
    for (const Plain& p : sprites) {
        const __m128i op = _mm_set1_epi16(p.opacity);
        if (!rotated) {
            const int x0 = int(p.x) - n / 2, y0 = int(p.y) - n / 2;
            const int xa = std::max(0, x0), xb = std::min(W, x0 + n);
            for (int y = std::max(0, y0); y < std::min(H, y0 + n); ++y) {
                uint32_t* d = &fb[size_t(y) * W];
                const uint32_t* t = &tex[size_t(y - y0) * n - x0];
                int x = xa;
                for (; x + 4 <= xb; x += 4)
                    over4(d + x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x)), op);
                for (; x < xb; ++x) {
                    alignas(16) uint32_t one[4] = {d[x], 0, 0, 0};
                    over4(one, _mm_set_epi32(0, 0, 0, int(t[x])), op);
                    d[x] = one[0];
                }
            }
        } else {
            const float c = std::cos(p.angle), s = std::sin(p.angle), r = n * 0.7072f;
            const int x0 = std::max(0, int(p.x - r)), x1 = std::min(W, int(p.x + r) + 1);
            const int y0 = std::max(0, int(p.y - r)), y1 = std::min(H, int(p.y + r) + 1);
            // Texel coordinates stepped in 16.16 fixed point along each row.
            const int32_t du = int32_t(c * 65536), dv = int32_t(-s * 65536);
            for (int y = y0; y < y1; ++y) {
                uint32_t* d = &fb[size_t(y) * W];
                const float dx0 = x0 + 0.5f - p.x, dy = y + 0.5f - p.y;
                int32_t u = int32_t((c * dx0 + s * dy + n / 2.0f) * 65536);
                int32_t v = int32_t((-s * dx0 + c * dy + n / 2.0f) * 65536);
                int x = x0;
                for (; x + 4 <= x1; x += 4) {
                    int32_t px[4];
                    for (int k = 0; k < 4; ++k, u += du, v += dv) {
                        const uint32_t tu = uint32_t(u >> 16), tv = uint32_t(v >> 16);
                        px[k] = (tu < uint32_t(n) && tv < uint32_t(n)) ? int32_t(tex[tv * n + tu]) : 0;
                    }
                    if ((px[0] | px[1] | px[2] | px[3]) == 0) continue;
                    over4(d + x, _mm_set_epi32(px[3], px[2], px[1], px[0]), op);
                }
            }
        }
    }
}

// The plain loop's texture, sprites and frame.
struct PlainSet {
    std::vector<uint32_t> tex, fb;
    std::vector<Plain> sprites;
    PlainSet() : tex(discPixels()), fb(size_t(640) * 1136), sprites(static_cast<size_t>(kSprites)) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> ux(0, 640), uy(0, 1136), ua(0, 6.2832f), uo(40, 255);
        for (Plain& p : sprites) p = {ux(rng), uy(rng), ua(rng), uint8_t(uo(rng))};
    }
    // One frame; its thread CPU time.
    double frame(bool rotated) {
        const double a = bench::threadCpuSeconds();
        plainFrame(fb, tex, sprites, rotated);
        benchmark::DoNotOptimize(fb.data());
        benchmark::ClobberMemory();
        return bench::threadCpuSeconds() - a;
    }
    // One unrotated frame eight pixels at a time.
    double frameAvx2(bool tinted) {
        const double a = bench::threadCpuSeconds();
        plainFrameAvx2(fb, tex, sprites, tinted);
        benchmark::DoNotOptimize(fb.data());
        benchmark::ClobberMemory();
        return bench::threadCpuSeconds() - a;
    }
};

void plainFrames(benchmark::State& state, bool rotated) {
    PlainSet plain;
    for (auto _ : state) state.SetIterationTime(plain.frame(rotated));
}

// The project's frame and the plain loop's, one after the other in every iteration, so that both
// see the machine as it is at that moment: their ratio holds up on a busy machine where separate
// runs drift apart. Each timed frame follows an untimed one of its own, so that it finds its frame
// buffer in the caches as a run of its own would.
void pairedWith(benchmark::State& state, const std::function<double()>& plainFrame) {
    eng::Director* d = eng::Director::get();
    double project = 0, limit = 0;
    for (auto _ : state) {
        d->stepFrame();
        d->drawScene();
        const double a = bench::threadCpuSeconds();
        d->drawScene();
        const double b = bench::threadCpuSeconds() - a;
        plainFrame();
        const double c = plainFrame();
        project += b;
        limit += c;
        state.SetIterationTime(b + c);
    }
    d->reset();
    state.counters["project_ms"] = project * 1e3 / double(state.iterations());
    state.counters["limit_ms"] = limit * 1e3 / double(state.iterations());
    state.counters["ratio"] = limit > 0 ? project / limit : 0;
}

void pairedFrames(benchmark::State& state, bool rotated) {
    startScene(eng::ViewKind::Offscreen, rotated ? Look::Rotated : Look::Faded);
    PlainSet plain;
    pairedWith(state, [&] { return plain.frame(rotated); });
}

// The project's faded or tinted frame beside the plain loop eight pixels at a time, paired the same way.
void pairedAvx2(benchmark::State& state, bool tinted) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2 on this CPU");
        return;
    }
    startScene(eng::ViewKind::Offscreen, tinted ? Look::Tinted : Look::Faded);
    PlainSet plain;
    pairedWith(state, [&] { return plain.frameAvx2(tinted); });
}
void BM_PairedFadedAvx2(benchmark::State& state) {
    pairedAvx2(state, false);
}
void BM_PairedTintedAvx2(benchmark::State& state) {
    pairedAvx2(state, true);
}

void BM_PairedFaded(benchmark::State& state) {
    pairedFrames(state, false);
}
void BM_PairedRotated(benchmark::State& state) {
    pairedFrames(state, true);
}

void BM_PlainFaded(benchmark::State& state) {
    plainFrames(state, false);
}
void BM_PlainRotated(benchmark::State& state) {
    plainFrames(state, true);
}

}  // namespace

BENCHMARK(BM_RenderFaded)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFaded)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRotated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRotated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOpaque)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairedFaded)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairedRotated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairedFadedAvx2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairedTintedAvx2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessUpdate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    eng::setLogToStderr(false);
    return bench::runWithPairs(
        argc, argv,
        {{"frame of 2,000 faded 32 x 32 sprites", "BM_RenderFaded", "BM_PlainFaded", 1.2},
         {"the same sprites rotated", "BM_RenderRotated", "BM_PlainRotated", 1.3},
         {"faded, timed frame by frame with the loop", "BM_PairedFaded", "", 1.2},
         {"rotated, timed frame by frame with the loop", "BM_PairedRotated", "", 1.3},
         {"faded, frame by frame with the AVX2 loop", "BM_PairedFadedAvx2", "", 1.15},
         {"tinted, frame by frame with the AVX2 loop", "BM_PairedTintedAvx2", "", 1.15}});
}
