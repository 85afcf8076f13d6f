// Software rasteriser, headless and window backends, PNG output.
#include <SDL.h>
#include <SDL_image.h>
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include "RenderBackends.h"

namespace eng {

ShowAll ShowAll::compute(float frameW, float frameH, float designW, float designH) {
    ShowAll m;
    if (!(frameW > 0) || !(frameH > 0) || !(designW > 0) || !(designH > 0)) return m;
    m.scale = std::min(frameW / designW, frameH / designH);
    m.offsetX = (frameW - designW * m.scale) / 2;
    m.offsetY = (frameH - designH * m.scale) / 2;
    return m;
}

namespace {

// x * y / 255 rounded, exact for 0..255 (t is the product).
inline uint32_t div255(uint32_t t) {
    t += 128;
    return (t + (t >> 8)) >> 8;
}
inline uint32_t mul255(uint32_t x, uint32_t y) {
    return div255(x * y);
}

// Texel (0xAARRGGBB) times a colour, per channel.
inline uint32_t modulate(uint32_t t, const Color4B& c) {
    uint32_t a = mul255(t >> 24, c.a);
    uint32_t r = mul255((t >> 16) & 0xff, c.r);
    uint32_t g = mul255((t >> 8) & 0xff, c.g);
    uint32_t b = mul255(t & 0xff, c.b);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Normal: dst = src * a + dst * (1 - a), and the same for alpha with src alpha taken as 1.
inline void blendNormal(uint32_t& d, uint32_t s) {
    uint32_t a = s >> 24;
    if (a == 0) return;
    if (a == 255) {
        d = s;
        return;
    }
    uint32_t ia = 255 - a;
    uint32_t r = div255(((s >> 16) & 0xff) * a + ((d >> 16) & 0xff) * ia);
    uint32_t g = div255(((s >> 8) & 0xff) * a + ((d >> 8) & 0xff) * ia);
    uint32_t b = div255((s & 0xff) * a + (d & 0xff) * ia);
    uint32_t oa = div255(255 * a + (d >> 24) * ia);
    d = (oa << 24) | (r << 16) | (g << 8) | b;
}

// Additive: dst = dst + src * a (saturating); alpha adds a.
inline void blendAdd(uint32_t& d, uint32_t s) {
    uint32_t a = s >> 24;
    if (a == 0) return;
    uint32_t r = std::min<uint32_t>(255, ((d >> 16) & 0xff) + mul255((s >> 16) & 0xff, a));
    uint32_t g = std::min<uint32_t>(255, ((d >> 8) & 0xff) + mul255((s >> 8) & 0xff, a));
    uint32_t b = std::min<uint32_t>(255, (d & 0xff) + mul255(s & 0xff, a));
    uint32_t oa = std::min<uint32_t>(255, (d >> 24) + a);
    d = (oa << 24) | (r << 16) | (g << 8) | b;
}

template <bool Add>
inline void blend(uint32_t& d, uint32_t s) {
    if constexpr (Add) {
        blendAdd(d, s);
    } else {
        blendNormal(d, s);
    }
}

inline uint32_t packColor(const Color4B& c) {
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

// --- four pixels at a time (SSE2), the same arithmetic as the scalar forms above ---
inline __m128i div255x8(__m128i t) {
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i colorLanes(const Color4B& c) {
    return _mm_set_epi16(c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b);  // memory order b, g, r, a
}

// Two pixels in 16-bit lanes: source (already modulated) over / onto destination.
template <bool Add>
inline __m128i blendHalf(__m128i s, __m128i d) {
    const __m128i alphaOne = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    s = _mm_or_si128(_mm_and_si128(s, rgb), alphaOne);
    if constexpr (Add) {
        return div255x8(_mm_mullo_epi16(s, a));
    } else {
        __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
    }
}

// Colour modes of the span loops: texels as they are, times a colour, or (white tint) only their
// alpha times the colour's; the last gives the same pixels as the second for white, with less work.
enum : int { kModNone = 0, kModAll = 1, kModAlpha = 2 };

// Four texels with their alpha times a (the low lane of every 32-bit lane of a32).
inline __m128i alphaTimes(__m128i s8, __m128i a32) {
    __m128i a = div255x8(_mm_mullo_epi16(_mm_srli_epi32(s8, 24), a32));
    return _mm_or_si128(_mm_and_si128(s8, _mm_set1_epi32(0x00ffffff)), _mm_slli_epi32(a, 24));
}

template <int Mod, bool Add>
inline __m128i blend4(__m128i s8, __m128i d8, __m128i c16) {
    const __m128i z = _mm_setzero_si128();
    if constexpr (Mod == kModAlpha) s8 = alphaTimes(s8, c16);  // c16: the alpha in every 32-bit lane
    __m128i sl = _mm_unpacklo_epi8(s8, z), sh = _mm_unpackhi_epi8(s8, z);
    if constexpr (Mod == kModAll) {
        sl = div255x8(_mm_mullo_epi16(sl, c16));
        sh = div255x8(_mm_mullo_epi16(sh, c16));
    }
    if constexpr (Add) {
        return _mm_adds_epu8(d8, _mm_packus_epi16(blendHalf<true>(sl, z), blendHalf<true>(sh, z)));
    } else {
        __m128i dl = _mm_unpacklo_epi8(d8, z), dh = _mm_unpackhi_epi8(d8, z);
        return _mm_packus_epi16(blendHalf<false>(sl, dl), blendHalf<false>(sh, dh));
    }
}

inline bool allTransparent(__m128i s8) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s8, 24), _mm_setzero_si128())) == 0xffff;
}
inline bool allOpaque(__m128i s8) {
    const __m128i ones = _mm_set1_epi32(-1);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(s8, _mm_set1_epi32(0x00ffffff)), ones)) == 0xffff;
}

// The colour in the lanes blend4 takes for the mode.
template <int Mod>
inline __m128i modLanes(const Color4B& c) {
    return Mod == kModAlpha ? _mm_set1_epi32(c.a) : colorLanes(c);
}

// Blends four source texels onto dst[0..3].
template <int Mod, bool Add>
inline void put4(uint32_t* dst, __m128i s8, __m128i c16) {
    if (allTransparent(s8)) return;
    if (Mod == kModNone && !Add && allOpaque(s8)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s8);
        return;
    }
    __m128i d8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), blend4<Mod, Add>(s8, d8, c16));
}

template <int Mod, bool Add>
inline void put1(uint32_t& d, uint32_t t, const Color4B& c) {
    if (t < 0x01000000u) return;  // fully transparent texel
    if constexpr (Mod == kModAll) t = modulate(t, c);
    if constexpr (Mod == kModAlpha) t = (t & 0x00ffffffu) | (mul255(t >> 24, c.a) << 24);
    blend<Add>(d, t);
}

// Span loops: every fill's inner loop, instantiated per colour mode and blend; c16 is the colour in
// the lanes put4 takes (modLanes).
// Texels of one row, one per pixel left to right.
template <int Mod, bool Add>
inline void spanRun(uint32_t* dst, const uint32_t* src, int n, __m128i c16, const Color4B& c) {
    int i = 0;
    for (; i + 4 <= n; i += 4)
        put4<Mod, Add>(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), c16);
    for (; i < n; ++i) put1<Mod, Add>(dst[i], src[i], c);
}

// Texels of one row picked through a column table.
template <int Mod, bool Add>
inline void spanPicked(uint32_t* dst, const uint32_t* row, const int* cols, int n, __m128i c16,
                       const Color4B& c) {
    int i = 0;
    for (; i + 4 <= n; i += 4)
        put4<Mod, Add>(dst + i,
                       _mm_set_epi32(int(row[cols[i + 3]]), int(row[cols[i + 2]]), int(row[cols[i + 1]]),
                                     int(row[cols[i]])),
                       c16);
    for (; i < n; ++i) put1<Mod, Add>(dst[i], row[cols[i]], c);
}

// --- eight pixels at a time (AVX2, where the CPU has it): the arithmetic of the four-pixel forms in
// both 128-bit halves, so the pixels are the same bit for bit ---
#define TERVOLK_AVX2 __attribute__((target("avx2")))

TERVOLK_AVX2 inline __m256i div255x16(__m256i t) {
    t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

template <bool Add>
TERVOLK_AVX2 inline __m256i blendHalf8(__m256i s, __m256i d) {
    const __m256i alphaOne = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i rgb = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    s = _mm256_or_si256(_mm256_and_si256(s, rgb), alphaOne);
    if constexpr (Add) {
        return div255x16(_mm256_mullo_epi16(s, a));
    } else {
        __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
        return div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)));
    }
}

template <int Mod, bool Add>
TERVOLK_AVX2 inline __m256i blend8(__m256i s8, __m256i d8, __m256i c16) {
    const __m256i z = _mm256_setzero_si256();
    static_assert(Mod != kModAlpha, "eight at a time, white is multiplied as any colour");
    __m256i sl = _mm256_unpacklo_epi8(s8, z), sh = _mm256_unpackhi_epi8(s8, z);
    if constexpr (Mod == kModAll) {
        sl = div255x16(_mm256_mullo_epi16(sl, c16));
        sh = div255x16(_mm256_mullo_epi16(sh, c16));
    }
    if constexpr (Add) {
        return _mm256_adds_epu8(d8, _mm256_packus_epi16(blendHalf8<true>(sl, z), blendHalf8<true>(sh, z)));
    } else {
        __m256i dl = _mm256_unpacklo_epi8(d8, z), dh = _mm256_unpackhi_epi8(d8, z);
        return _mm256_packus_epi16(blendHalf8<false>(sl, dl), blendHalf8<false>(sh, dh));
    }
}

// Blends eight source texels onto dst[0..7].
template <int Mod, bool Add>
TERVOLK_AVX2 inline void put8(uint32_t* dst, __m256i s8, __m256i c16) {
    const __m256i alpha = _mm256_srli_epi32(s8, 24);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256())) == -1) return;
    if (Mod == kModNone && !Add &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s8);
        return;
    }
    __m256i d8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), blend8<Mod, Add>(s8, d8, c16));
}

// spanRun eight pixels at a time; c16x2 is c16 in both halves.
template <int Mod, bool Add>
TERVOLK_AVX2 inline void spanRunAvx2(uint32_t* dst, const uint32_t* src, int n, __m256i c16x2, __m128i c16,
                                     const Color4B& c) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        put8<Mod, Add>(dst + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), c16x2);
    if (i + 4 <= n) {
        put4<Mod, Add>(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), c16);
        i += 4;
    }
    for (; i < n; ++i) put1<Mod, Add>(dst[i], src[i], c);
}

// Texels stepped in 16.16 fixed point along the span (rotated or sheared triangles).
template <int Mod, bool Add>
void spanTexturedUV(uint32_t* dst, const uint32_t* pix, int stride, int n, int64_t u, int64_t v, int64_t du,
                    int64_t dv, int uLo, int uHi, int vLo, int vHi, const Color4B& c) {
    const __m128i c16 = modLanes<Mod>(c);
    // Coordinates are affine along the span: when both ends fall inside the texel range, no texel
    // in between needs clamping.
    const int64_t uEnd = u + du * (n - 1), vEnd = v + dv * (n - 1);
    auto within = [](int64_t a, int lo, int hi) { return (a >> 16) >= lo && (a >> 16) <= hi; };
    const bool inRange =
        within(u, uLo, uHi) && within(uEnd, uLo, uHi) && within(v, vLo, vHi) && within(vEnd, vLo, vHi);
    auto texel = [&]() {
        int tx, ty;
        if (inRange) {
            tx = int(u >> 16);
            ty = int(v >> 16);
        } else {
            tx = int(std::clamp<int64_t>(u >> 16, uLo, uHi));
            ty = int(std::clamp<int64_t>(v >> 16, vLo, vHi));
        }
        u += du;
        v += dv;
        return pix[size_t(ty) * stride + tx];
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t t0 = texel(), t1 = texel(), t2 = texel(), t3 = texel();
        put4<Mod, Add>(dst + i, _mm_set_epi32(int(t3), int(t2), int(t1), int(t0)), c16);
    }
    for (; i < n; ++i) put1<Mod, Add>(dst[i], texel(), c);
}

// Texel indices (row * stride + column) along a span stepped in 16.16 fixed point from (u, v):
// four at a time when every coordinate along it lies within the texel range (so none needs clamping
// and all fit 32 bits), otherwise one at a time, clamped into the range.
void texelIndices(int32_t* at, int stride, int n, int64_t u, int64_t v, int64_t du, int64_t dv, int uLo,
                  int uHi, int vLo, int vHi) {
    constexpr int64_t kStepLimit = int64_t(1) << 28;  // four steps still fit a 32-bit lane
    const int64_t uEnd = u + du * (n - 1), vEnd = v + dv * (n - 1);
    auto within = [](int64_t a, int lo, int hi) { return (a >> 16) >= lo && (a >> 16) <= hi; };
    const bool inRange =
        within(u, uLo, uHi) && within(uEnd, uLo, uHi) && within(v, vLo, vHi) && within(vEnd, vLo, vHi);
    int i = 0;
    if (inRange && du > -kStepLimit && du < kStepLimit && dv > -kStepLimit && dv < kStepLimit &&
        stride <= 16384) {
        // Whole groups of four: at has room for up to three more, whose values are never used.
        // (Lanes past the span's end wrap harmlessly.)
        __m128i uu = _mm_add_epi32(_mm_set1_epi32(int32_t(u)),
                                   _mm_set_epi32(int32_t(3 * du), int32_t(2 * du), int32_t(du), 0));
        __m128i vv = _mm_add_epi32(_mm_set1_epi32(int32_t(v)),
                                   _mm_set_epi32(int32_t(3 * dv), int32_t(2 * dv), int32_t(dv), 0));
        const __m128i du4 = _mm_set1_epi32(int32_t(4 * du)), dv4 = _mm_set1_epi32(int32_t(4 * dv));
        // column + row * stride, from (column, row) in the 16-bit halves of each lane.
        const __m128i weights = _mm_set1_epi32(int32_t(1u | (uint32_t(stride) << 16)));
        for (; i < n; i += 4) {
            const __m128i cols = _mm_srai_epi32(uu, 16), rows = _mm_srai_epi32(vv, 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i),
                             _mm_madd_epi16(_mm_or_si128(cols, _mm_slli_epi32(rows, 16)), weights));
            uu = _mm_add_epi32(uu, du4);
            vv = _mm_add_epi32(vv, dv4);
        }
    }
    for (; i < n; ++i) {
        const int64_t ui = u + du * i, vi = v + dv * i;
        const int tx = int(std::clamp<int64_t>(ui >> 16, uLo, uHi)),
                  ty = int(std::clamp<int64_t>(vi >> 16, vLo, vHi));
        at[i] = ty * stride + tx;
    }
}

// Texels picked by index. With room after the span (wide), its last few pixels go as a group of
// four too, the lanes past the end fully transparent (their pixels stay exactly as they are).
template <int Mod, bool Add>
__attribute__((always_inline)) inline void spanIndexed(uint32_t* dst, const uint32_t* pix, const int32_t* at,
                                                       int n, bool wide, const Color4B& c) {
    const __m128i c16 = modLanes<Mod>(c);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        put4<Mod, Add>(
            dst + i,
            _mm_set_epi32(int(pix[at[i + 3]]), int(pix[at[i + 2]]), int(pix[at[i + 1]]), int(pix[at[i]])),
            c16);
    if (i == n) return;
    if (wide) {
        const int left = n - i;
        const uint32_t t1 = left > 1 ? pix[at[i + 1]] : 0, t2 = left > 2 ? pix[at[i + 2]] : 0;
        put4<Mod, Add>(dst + i, _mm_set_epi32(0, int(t2), int(t1), int(pix[at[i]])), c16);
        return;
    }
    for (; i < n; ++i) put1<Mod, Add>(dst[i], pix[at[i]], c);
}

using SpanUVFn = void (*)(uint32_t*, const uint32_t*, int, int, int64_t, int64_t, int64_t, int64_t, int, int,
                          int, int, const Color4B&);

// Texel coordinate to 16.16 fixed point (bounded, so nothing overflows).
inline int64_t toFixed(float t) {
    return std::isfinite(t) ? int64_t(std::clamp(t, -1.0e6f, 1.0e6f) * 65536.0f) : 0;
}

// The colour modulates the texels unless it is opaque white.
inline bool modulates(const Color4B& c) {
    return (c.r & c.g & c.b & c.a) != 255;
}

// A white tint at reduced opacity changes only the texels' alpha.
inline bool alphaOnly(const Color4B& c) {
    return (c.r & c.g & c.b) == 255;
}

// The blend spans of this CPU: AVX2 where it has it (unless told otherwise), SSE2 otherwise.
bool gAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// A textured rectangle's rows (texel rows from rows), one texel per pixel from column col0, eight
// pixels at a time.
template <int Mod, bool Add>
TERVOLK_AVX2 void rectRunAvx2(uint32_t* dst, int dstStride, int nRows, const uint32_t* pix, int tw,
                              const int* rows, int col0, int n, const Color4B& c) {
    const __m128i c16 = modLanes<Mod>(c);
    const __m256i c16x2 = _mm256_broadcastsi128_si256(c16);
    const uint32_t* src = pix + col0;
    for (int j = 0; j < nRows; ++j, dst += dstStride)
        spanRunAvx2<Mod, Add>(dst, src + size_t(rows[j]) * size_t(tw), n, c16x2, c16, c);
}

// Every row of a textured rectangle: its texel columns one per pixel from cols[0] (run), or picked
// through the table cols.
template <int Mod, bool Add>
void rectTextured(uint32_t* dst, int dstStride, int nRows, const uint32_t* pix, int tw, const int* rows,
                  const int* cols, bool run, int n, const Color4B& c) {
    if (run && gAvx2) {
        // Eight at a time, a white tint's alpha is multiplied with the other channels: the same
        // pixels, sooner than the alpha on its own.
        constexpr int kWideMod = Mod == kModAlpha ? kModAll : Mod;
        rectRunAvx2<kWideMod, Add>(dst, dstStride, nRows, pix, tw, rows, cols[0], n, c);
        return;
    }
    const __m128i c16 = modLanes<Mod>(c);
    for (int j = 0; j < nRows; ++j, dst += dstStride) {
        const uint32_t* row = pix + size_t(rows[j]) * size_t(tw);
        if (run) {
            spanRun<Mod, Add>(dst, row + cols[0], n, c16, c);
        } else {
            spanPicked<Mod, Add>(dst, row, cols, n, c16, c);
        }
    }
}

SpanUVFn pickSpanUV(const Color4B& c, bool add) {
    if (!modulates(c)) return add ? spanTexturedUV<kModNone, true> : spanTexturedUV<kModNone, false>;
    if (alphaOnly(c)) return add ? spanTexturedUV<kModAlpha, true> : spanTexturedUV<kModAlpha, false>;
    return add ? spanTexturedUV<kModAll, true> : spanTexturedUV<kModAll, false>;
}

// A plain colour (straight alpha) over a span.
void spanSolid(uint32_t* dst, int n, uint32_t s, bool add) {
    const uint32_t a = s >> 24;
    if (a == 0) return;
    if (!add && a == 255) {
        std::fill(dst, dst + n, s);
        return;
    }
    const __m128i s8 = _mm_set1_epi32(int(s));
    const __m128i white = _mm_set1_epi16(255);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i d8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i r = add ? blend4<kModNone, true>(s8, d8, white) : blend4<kModNone, false>(s8, d8, white);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
    for (; i < n; ++i) {
        if (add) {
            blendAdd(dst[i], s);
        } else {
            blendNormal(dst[i], s);
        }
    }
}

// Floor and ceiling of a / b for b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
inline int64_t ceilDiv(int64_t a, int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Pixel columns whose centres lie in [a, b) (pixel units): [first, last).
inline void centreSpan(float a, float b, int& first, int& last) {
    first = int(std::ceil(a - 0.5f));
    last = int(std::ceil(b - 0.5f));
}

// Coordinates beyond this (in pixels) are dropped rather than rasterised.
constexpr float kMaxCoord = 1.0e6f;

inline bool sane(float v) {
    return std::isfinite(v) && std::fabs(v) < kMaxCoord;
}

// Texel index along one axis for a pixel centre, clamped to [lo, hi].
inline int texelAt(float t, int size, int lo, int hi) {
    float f = std::floor(t * float(size));
    int i = f < float(lo) ? lo : (f > float(hi) ? hi : int(f));
    return i;
}

// The same for n pixel columns from cx0 (texture coordinate uL + (centre - x0) * du), four at a
// time with the same float steps: false (nothing written) unless both ends are finite and small, so
// that every column lies between them and the integer floor is exact.
inline bool texelsAt4(int* out, int n, float first, float last, int cx0, float x0, float uL, float du,
                      int size, int lo, int hi) {
    const float a = first * float(size), b = last * float(size);
    if (!(std::fabs(a) < 1.0e9f) || !(std::fabs(b) < 1.0e9f) || std::abs(cx0) > (1 << 23)) return false;
    const __m128 half = _mm_set1_ps(0.5f), vx0 = _mm_set1_ps(x0), vdu = _mm_set1_ps(du),
                 vuL = _mm_set1_ps(uL);
    const __m128 vsize = _mm_set1_ps(float(size)), vlo = _mm_set1_ps(float(lo)), vhi = _mm_set1_ps(float(hi));
    const __m128 one = _mm_set1_ps(1.0f);
    __m128i x = _mm_add_epi32(_mm_set1_epi32(cx0), _mm_set_epi32(3, 2, 1, 0));
    for (int i = 0; i < n; i += 4) {
        const __m128 xc = _mm_add_ps(_mm_cvtepi32_ps(x), half);
        const __m128 f = _mm_mul_ps(_mm_add_ps(vuL, _mm_mul_ps(_mm_sub_ps(xc, vx0), vdu)), vsize);
        __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(f));
        t = _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, f), one));  // floor
        t = _mm_max_ps(_mm_min_ps(t, vhi), vlo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_cvttps_epi32(t));
        x = _mm_add_epi32(x, _mm_set1_epi32(4));
    }
    return true;
}

// Texel range [lo, hi] covered by texture coordinates a..b along an axis of the given size.
inline void texelRange(float a, float b, int size, int& lo, int& hi) {
    float mn = std::min(a, b), mx = std::max(a, b);
    lo = std::clamp(int(std::floor(mn * size + 1e-3f)), 0, size - 1);
    hi = std::clamp(int(std::ceil(mx * size - 1e-3f)) - 1, lo, size - 1);
}

}  // namespace

bool SoftwareRenderer::setAvx2(bool on) {
    gAvx2 = on && __builtin_cpu_supports("avx2");
    return gAvx2;
}

bool SoftwareRenderer::avx2() {
    return gAvx2;
}

// ---------------------------------------------------------------------------------------------
SoftwareRenderer::SoftwareRenderer(int w, int h) {
    resize(w, h);
}

void SoftwareRenderer::resize(int w, int h) {
    w = std::clamp(w, 0, 8192);
    h = std::clamp(h, 0, 8192);
    if (w == w_ && h == h_ && !buf_.empty()) return;
    w_ = w;
    h_ = h;
    buf_.assign(size_t(w_) * h_, 0xff000000u);
    drawn_ = false;
    clearPending_ = false;
    updateMapping();
}

void SoftwareRenderer::updateMapping() {
    Size design = Director::get()->getWinSize();
    if (!(design.width > 0) || !(design.height > 0)) design = Size(640, 1136);
    designH_ = design.height;
    map_ = ShowAll::compute(float(w_), float(h_), design.width, design.height);
    IRect base;
    centreSpan(map_.offsetX, map_.offsetX + design.width * map_.scale, base.x0, base.x1);
    centreSpan(map_.offsetY, map_.offsetY + design.height * map_.scale, base.y0, base.y1);
    base.x0 = std::clamp(base.x0, 0, w_);
    base.x1 = std::clamp(base.x1, 0, w_);
    base.y0 = std::clamp(base.y0, 0, h_);
    base.y1 = std::clamp(base.y1, 0, h_);
    clips_.assign(1, base);
}

void SoftwareRenderer::beginFrame(const Color4B& clear) {
    updateMapping();
    const IRect& base = clips_.front();
    bool bars = base.x0 > 0 || base.y0 > 0 || base.x1 < w_ || base.y1 < h_;
    if (bars) std::fill(buf_.begin(), buf_.end(), 0xff000000u);
    clearColor_ = packColor(clear);
    clearPending_ = true;
    if (reference_) flushClear();
    drawn_ = true;
}

void SoftwareRenderer::flushClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    const IRect& base = clips_.front();
    for (int y = base.y0; y < base.y1; ++y) {
        uint32_t* row = buf_.data() + size_t(y) * w_;
        std::fill(row + base.x0, row + base.x1, clearColor_);
    }
}

bool SoftwareRenderer::readPixels(int& w, int& h, std::vector<uint32_t>& out) {
    if (w_ == 0 || h_ == 0) return false;
    flushClear();
    w = w_;
    h = h_;
    out = buf_;
    return true;
}

void SoftwareRenderer::pushClip(const Rect& r) {
    IRect top = clips_.empty() ? IRect{0, 0, w_, h_} : clips_.back();
    IRect c{0, 0, 0, 0};
    float x0 = map_.offsetX + r.getMinX() * map_.scale;
    float x1 = map_.offsetX + r.getMaxX() * map_.scale;
    float y0 = map_.offsetY + (designH_ - r.getMaxY()) * map_.scale;
    float y1 = map_.offsetY + (designH_ - r.getMinY()) * map_.scale;
    if (sane(x0) && sane(x1) && sane(y0) && sane(y1) && r.size.width > 0 && r.size.height > 0) {
        centreSpan(x0, x1, c.x0, c.x1);
        centreSpan(y0, y1, c.y0, c.y1);
        c.x0 = std::max(c.x0, top.x0);
        c.y0 = std::max(c.y0, top.y0);
        c.x1 = std::min(c.x1, top.x1);
        c.y1 = std::min(c.y1, top.y1);
        if (c.empty()) c = IRect{0, 0, 0, 0};
    }
    clips_.push_back(c);
}

void SoftwareRenderer::popClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

void SoftwareRenderer::toPixels(const Vertex& in, PV& out) const {
    out.x = map_.offsetX + in.pos.x * map_.scale;
    out.y = map_.offsetY + (designH_ - in.pos.y) * map_.scale;
    out.u = in.u;
    out.v = in.v;
    out.c = in.color;
}

// A triangle ready for its rows: integer edge functions in 1/16 pixel (E(P) = A*Px + B*Py + C >= 0
// inside; pixel centres exactly on an edge belong to left and top edges only, so triangles that
// share an edge never draw a pixel twice), its rows and columns within the clip, and its texture
// coordinates as planes in texels over pixel space.
struct SoftwareRenderer::Tri {
    const PV* p[3];
    int64_t A[3], B[3], C[3];
    int yStart, yEnd, xClip0, xClip1;
    float x0, y0, den, ex1, ey1, ex2, ey2;
    float u0 = 0, v0 = 0, dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    int uLo = 0, uHi = 0, vLo = 0, vHi = 0, tw = 0, th = 0;

    // The plane of an attribute given at the three vertices.
    void plane(float a0, float a1, float a2, float& ddx, float& ddy) const {
        ddx = ((a1 - a0) * ey2 - (a2 - a0) * ey1) / den;
        ddy = ((a2 - a0) * ex1 - (a1 - a0) * ex2) / den;
    }
    // Texel coordinates (16.16) at the centre of pixel (x, y), and their step along a row.
    void texelsAt(int x, int y, int64_t& u, int64_t& v) const {
        const float fx = float(x) + 0.5f - x0, fy = float(y) + 0.5f - y0;
        u = toFixed(u0 + dudx * fx + dudy * fy);
        v = toFixed(v0 + dvdx * fx + dvdy * fy);
    }
    void rowSteps(int64_t& du, int64_t& dv) const {
        du = toFixed(dudx);
        dv = toFixed(dvdx);
    }
};

void SoftwareRenderer::drawTriangles(const Texture* tex, const Vertex* v, size_t count, BlendMode blend) {
    if (w_ == 0 || h_ == 0 || !v || count == 0 || clips_.empty() || clips_.back().empty()) return;
    if (tex && (tex->width() <= 0 || tex->height() <= 0)) return;
    size_t i = 0;
    while (i < count) {
        if (i + 1 < count && tryQuad(tex, v + 3 * i, blend)) {
            i += 2;
            continue;
        }
        flushClear();
        PV p[6];
        const Vertex* tri = v + 3 * i;
        for (int k = 0; k < 3; ++k) toPixels(tri[k], p[k]);
        if (reference_ || !(p[0].c == p[1].c && p[0].c == p[2].c)) {
            drawTriangle(tex, p, blend);
            ++i;
            continue;
        }
        // Uniform colour: one triangle, or the two of a quad (sharing an edge, one colour) in one
        // pass over their rows.
        Tri t[2];
        int n = setupTri(tex, p, t[0]) ? 1 : 0;
        size_t used = 1;
        if (i + 1 < count) {
            for (int k = 0; k < 3; ++k) toPixels(tri[3 + k], p[3 + k]);
            // (Not when the next two make a rectangle: they are drawn as one, as ever.)
            Quad next;
            const bool shared = tri[3].pos == tri[2].pos && tri[4].pos == tri[1].pos &&
                                !(i + 2 < count && findQuad(tri + 3, next));
            if (shared && p[3].c == p[0].c && p[4].c == p[0].c && p[5].c == p[0].c) {
                used = 2;
                if (setupTri(tex, p + 3, t[n])) ++n;
            }
        }
        if (n > 0 && p[0].c.a > 0) drawUniform(tex, t, n, blend);
        i += used;
    }
}

// Two triangles that together form an axis-aligned rectangle whose texture coordinates follow the
// axes and whose colour is uniform: drawn as one rectangle.
bool SoftwareRenderer::tryQuad(const Texture* tex, const Vertex* v, BlendMode blend) {
    Quad q;
    if (!findQuad(v, q)) return false;
    fillRect(tex, q.x0, q.y0, q.x1, q.y1, q.uL, q.uR, q.vT, q.vB, q.c, blend);
    return true;
}

namespace {

inline bool samePV(const SoftwareRenderer::PV& a, const SoftwareRenderer::PV& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.c == b.c;
}

// A rectangle's triangles as sprites give them: corners a, b, c, then c, b, d, where a-b and c-d
// are rows, a-c and b-d columns, one colour and texture coordinates along the axes, exactly. Found
// with a few comparisons; the corners the texture coordinates are taken from are the ones the
// general search below ends on.
bool spriteQuad(const SoftwareRenderer::PV* p, float& x0, float& y0, float& x1, float& y1, float& uL,
                float& uR, float& vT, float& vB) {
    const SoftwareRenderer::PV &a = p[0], &b = p[1], &c = p[2], &d = p[5];
    if (!samePV(p[3], c) || !samePV(p[4], b)) return false;
    if (!(a.y == b.y && c.y == d.y && a.x == c.x && b.x == d.x)) return false;
    if (!(a.u == c.u && b.u == d.u && a.v == b.v && c.v == d.v)) return false;
    if (!(a.c == b.c && a.c == c.c && a.c == d.c)) return false;
    if (!sane(a.x) || !sane(b.x) || !sane(a.y) || !sane(c.y)) return false;
    const float eps = 1e-3f;
    if (std::fabs(b.x - a.x) < eps || std::fabs(c.y - a.y) < eps) return false;
    const bool aLeft = a.x < b.x, aTop = a.y < c.y;
    x0 = std::min(a.x, b.x);
    x1 = std::max(a.x, b.x);
    y0 = std::min(a.y, c.y);
    y1 = std::max(a.y, c.y);
    uL = aLeft ? c.u : d.u;
    uR = aLeft ? d.u : c.u;
    vT = aTop ? b.v : d.v;
    vB = aTop ? d.v : b.v;
    return true;
}

}  // namespace

bool SoftwareRenderer::findQuad(const Vertex* v, Quad& q) const {
    PV p[6];
    for (int k = 0; k < 6; ++k) toPixels(v[k], p[k]);
    if (spriteQuad(p, q.x0, q.y0, q.x1, q.y1, q.uL, q.uR, q.vT, q.vB)) {
        q.c = p[0].c;
        return true;
    }
    for (int k = 1; k < 6; ++k)
        if (!(p[k].c == p[0].c)) return false;
    float xmin = p[0].x, xmax = p[0].x, ymin = p[0].y, ymax = p[0].y;
    for (int k = 1; k < 6; ++k) {
        xmin = std::min(xmin, p[k].x);
        xmax = std::max(xmax, p[k].x);
        ymin = std::min(ymin, p[k].y);
        ymax = std::max(ymax, p[k].y);
    }
    if (!sane(xmin) || !sane(xmax) || !sane(ymin) || !sane(ymax)) return false;
    const float eps = 1e-3f;
    if (xmax - xmin < eps || ymax - ymin < eps) return false;
    float uL = 0, uR = 0, vT = 0, vB = 0;
    bool hasL = false, hasR = false, hasT = false, hasB = false;
    int corners[2] = {0, 0};  // bit mask of corners per triangle: bit (xbit + 2 * ybit)
    for (int k = 0; k < 6; ++k) {
        int xb, yb;
        if (std::fabs(p[k].x - xmin) < eps) {
            xb = 0;
            if (hasL && std::fabs(p[k].u - uL) > 1e-6f) return false;
            uL = p[k].u;
            hasL = true;
        } else if (std::fabs(p[k].x - xmax) < eps) {
            xb = 1;
            if (hasR && std::fabs(p[k].u - uR) > 1e-6f) return false;
            uR = p[k].u;
            hasR = true;
        } else {
            return false;
        }
        if (std::fabs(p[k].y - ymin) < eps) {
            yb = 0;
            if (hasT && std::fabs(p[k].v - vT) > 1e-6f) return false;
            vT = p[k].v;
            hasT = true;
        } else if (std::fabs(p[k].y - ymax) < eps) {
            yb = 1;
            if (hasB && std::fabs(p[k].v - vB) > 1e-6f) return false;
            vB = p[k].v;
            hasB = true;
        } else {
            return false;
        }
        corners[k / 3] |= 1 << (xb + 2 * yb);
    }
    // Each triangle uses three distinct corners, and the corners they leave out are opposite.
    auto missing = [](int m) {
        if (__builtin_popcount(unsigned(m)) != 3) return -1;
        return __builtin_ctz(unsigned(~m & 0xf));
    };
    int ma = missing(corners[0]), mb = missing(corners[1]);
    if (ma < 0 || mb < 0 || (ma ^ mb) != 3) return false;
    q = Quad{xmin, ymin, xmax, ymax, uL, uR, vT, vB, p[0].c};
    return true;
}

void SoftwareRenderer::fillRect(const Texture* tex, float x0, float y0, float x1, float y1, float uL,
                                float uR, float vT, float vB, Color4B c, BlendMode blend) {
    if (c.a == 0) return;
    const IRect& clip = clips_.back();
    int px0, px1, py0, py1;
    centreSpan(x0, x1, px0, px1);
    centreSpan(y0, y1, py0, py1);
    int cx0 = std::max(px0, clip.x0), cx1 = std::min(px1, clip.x1);
    int cy0 = std::max(py0, clip.y0), cy1 = std::min(py1, clip.y1);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    int n = cx1 - cx0;
    bool add = blend == BlendMode::Additive;
    if (clearPending_) {
        // The frame's first draw: when it paints every pixel of the frame opaquely, the clear
        // would be painted over.
        const IRect& base = clips_.front();
        const bool covers = clips_.size() == 1 && cx0 == base.x0 && cx1 == base.x1 && cy0 == base.y0 &&
                            cy1 == base.y1 && !add && c.a == 255 && (!tex || tex->opaque());
        if (covers) {
            clearPending_ = false;
        } else {
            flushClear();
        }
    }
    if (!tex) {
        uint32_t s = packColor(c);
        for (int y = cy0; y < cy1; ++y) spanSolid(buf_.data() + size_t(y) * w_ + cx0, n, s, add);
        return;
    }
    const int tw = tex->width(), th = tex->height();
    int uLo, uHi, vLo, vHi;
    texelRange(uL, uR, tw, uLo, uHi);
    texelRange(vT, vB, th, vLo, vHi);
    // Texel column of every pixel column (the same for every row). The columns are monotonic: when
    // the first and last are n - 1 apart, they run one texel per pixel, and only the first is needed.
    const float du = (uR - uL) / (x1 - x0);
    auto colAt = [&](int i) { return uL + ((float(cx0 + i) + 0.5f) - x0) * du; };
    cols_.resize(size_t(n) + 3);
    bool run;
    if (reference_) {
        for (int i = 0; i < n; ++i) cols_[size_t(i)] = texelAt(colAt(i), tw, uLo, uHi);
        run = cols_[size_t(n - 1)] - cols_[0] == n - 1;
    } else {
        cols_[0] = texelAt(colAt(0), tw, uLo, uHi);
        run = texelAt(colAt(n - 1), tw, uLo, uHi) - cols_[0] == n - 1;
        if (!run && !texelsAt4(cols_.data(), n, colAt(0), colAt(n - 1), cx0, x0, uL, du, tw, uLo, uHi)) {
            for (int i = 0; i < n; ++i) cols_[size_t(i)] = texelAt(colAt(i), tw, uLo, uHi);
        }
    }
    // And the texel row of every pixel row.
    const float dv = (vB - vT) / (y1 - y0);
    const int nRows = cy1 - cy0;
    rows_.resize(size_t(nRows) + 3);
    auto rowAt = [&](int j) { return vT + ((float(cy0 + j) + 0.5f) - y0) * dv; };
    if (reference_ ||
        !texelsAt4(rows_.data(), nRows, rowAt(0), rowAt(nRows - 1), cy0, y0, vT, dv, th, vLo, vHi)) {
        for (int j = 0; j < nRows; ++j) rows_[size_t(j)] = texelAt(rowAt(j), th, vLo, vHi);
    }
    const uint32_t* pix = tex->pixels();
    const int* rows = rows_.data();
    uint32_t* dst = buf_.data() + size_t(cy0) * w_ + cx0;
    // Opaque texels one per pixel, drawn as they are: each row is a copy.
    if (!reference_ && tex->opaque() && !modulates(c) && !add && n >= 4 && run) {
        for (int j = 0; j < nRows; ++j, dst += w_)
            std::memcpy(dst, pix + size_t(rows[j]) * tw + cols_[0], size_t(n) * sizeof(uint32_t));
        return;
    }
    const int* cols = cols_.data();
    auto fill = rectTextured<kModAll, false>;
    if (!modulates(c)) {
        fill = add ? rectTextured<kModNone, true> : rectTextured<kModNone, false>;
    } else if (alphaOnly(c)) {
        fill = add ? rectTextured<kModAlpha, true> : rectTextured<kModAlpha, false>;
    } else if (add) {
        fill = rectTextured<kModAll, true>;
    }
    fill(dst, w_, nRows, pix, tw, rows, cols, run, n, c);
}

// False when the triangle covers no pixel of the clip (or its numbers are unusable).
bool SoftwareRenderer::setupTri(const Texture* tex, const PV* in, Tri& t) const {
    for (int k = 0; k < 3; ++k)
        if (!sane(in[k].x) || !sane(in[k].y) || !std::isfinite(in[k].u) || !std::isfinite(in[k].v))
            return false;
    const PV** p = t.p;
    p[0] = &in[0];
    p[1] = &in[1];
    p[2] = &in[2];
    int64_t X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
        X[k] = std::llround(p[k]->x * 16.0f);
        Y[k] = std::llround(p[k]->y * 16.0f);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    // Edge k from vertex k to k+1.
    for (int k = 0; k < 3; ++k) {
        int j = (k + 1) % 3;
        t.A[k] = -(Y[j] - Y[k]);
        t.B[k] = X[j] - X[k];
        t.C[k] = -(t.B[k] * Y[k]) - t.A[k] * X[k];
        bool inclusive = t.A[k] > 0 || (t.A[k] == 0 && t.B[k] > 0);
        if (!inclusive) t.C[k] -= 1;
    }
    const IRect& clip = clips_.back();
    int64_t ymn = std::min({Y[0], Y[1], Y[2]}), ymx = std::max({Y[0], Y[1], Y[2]});
    int64_t xmn = std::min({X[0], X[1], X[2]}), xmx = std::max({X[0], X[1], X[2]});
    t.yStart = int(std::max<int64_t>(clip.y0, ceilDiv(ymn - 8, 16)));
    t.yEnd = int(std::min<int64_t>(clip.y1 - 1, floorDiv(ymx - 8, 16)));
    t.xClip0 = int(std::max<int64_t>(clip.x0, ceilDiv(xmn - 8, 16)));
    t.xClip1 = int(std::min<int64_t>(clip.x1 - 1, floorDiv(xmx - 8, 16)));
    if (t.yStart > t.yEnd || t.xClip0 > t.xClip1) return false;

    t.x0 = p[0]->x;
    t.y0 = p[0]->y;
    t.ex1 = p[1]->x - t.x0;
    t.ey1 = p[1]->y - t.y0;
    t.ex2 = p[2]->x - t.x0;
    t.ey2 = p[2]->y - t.y0;
    t.den = t.ex1 * t.ey2 - t.ex2 * t.ey1;
    if (t.den == 0 || !std::isfinite(t.den)) return false;
    if (tex) {
        const int tw = t.tw = tex->width(), th = t.th = tex->height();
        t.plane(p[0]->u * tw, p[1]->u * tw, p[2]->u * tw, t.dudx, t.dudy);
        t.plane(p[0]->v * th, p[1]->v * th, p[2]->v * th, t.dvdx, t.dvdy);
        t.u0 = p[0]->u * tw;
        t.v0 = p[0]->v * th;
        float umn = std::min({p[0]->u, p[1]->u, p[2]->u}), umx = std::max({p[0]->u, p[1]->u, p[2]->u});
        float vmn = std::min({p[0]->v, p[1]->v, p[2]->v}), vmx = std::max({p[0]->v, p[1]->v, p[2]->v});
        texelRange(umn, umx, tw, t.uLo, t.uHi);
        texelRange(vmn, vmx, th, t.vLo, t.vHi);
    }
    return true;
}

// One triangle on its own: each row's ends searched for (an estimate in floating point settled with
// the integer edge functions), texels fetched one at a time, colours interpolated when they vary.
void SoftwareRenderer::drawTriangle(const Texture* tex, const PV* in, BlendMode blend) {
    Tri t;
    if (!setupTri(tex, in, t)) return;
    const PV* const* p = t.p;
    const int64_t* A = t.A;
    const int64_t* B = t.B;
    const int64_t* C = t.C;
    const int xClip0 = t.xClip0, xClip1 = t.xClip1, tw = t.tw;
    double invA[3];
    for (int k = 0; k < 3; ++k) invA[k] = A[k] != 0 ? 1.0 / double(A[k]) : 0.0;
    bool uniform = p[0]->c == p[1]->c && p[0]->c == p[2]->c;
    bool add = blend == BlendMode::Additive;
    float cd[4][2] = {};
    if (!uniform) {
        t.plane(p[0]->c.r, p[1]->c.r, p[2]->c.r, cd[0][0], cd[0][1]);
        t.plane(p[0]->c.g, p[1]->c.g, p[2]->c.g, cd[1][0], cd[1][1]);
        t.plane(p[0]->c.b, p[1]->c.b, p[2]->c.b, cd[2][0], cd[2][1]);
        t.plane(p[0]->c.a, p[1]->c.a, p[2]->c.a, cd[3][0], cd[3][1]);
    }
    const Color4B c = p[0]->c;
    if (uniform && c.a == 0) return;
    SpanUVFn fnUV = pickSpanUV(c, add);
    const uint32_t solid = packColor(c);

    for (int y = t.yStart; y <= t.yEnd; ++y) {
        const int64_t py = int64_t(y) * 16 + 8;
        int64_t lo = xClip0, hi = xClip1;
        bool emptyRow = false;
        for (int k = 0; k < 3; ++k) {
            const int64_t kk = B[k] * py + C[k];
            const int64_t a = A[k];
            // Inside where a * (16x + 8) + kk >= 0.
            auto inside = [&](int64_t x) { return a * (16 * x + 8) + kk >= 0; };
            if (a != 0) {
                // Only the crossing within the clipped columns matters: search [xClip0 - 1, xClip1 + 1].
                const double xf =
                    std::clamp((-double(kk) * invA[k] - 8.0) / 16.0, double(xClip0 - 1), double(xClip1 + 1));
                if (a > 0) {
                    int64_t x = int64_t(std::ceil(xf));
                    while (x <= xClip1 && !inside(x)) ++x;
                    while (x > xClip0 && inside(x - 1)) --x;
                    lo = std::max(lo, x);
                } else {
                    int64_t x = int64_t(std::floor(xf));
                    while (x >= xClip0 && !inside(x)) --x;
                    while (x < xClip1 && inside(x + 1)) ++x;
                    hi = std::min(hi, x);
                }
                if (lo > hi) break;
            } else if (kk < 0) {
                emptyRow = true;
            }
        }
        if (emptyRow || lo > hi) continue;
        const int xs = int(lo), n = int(hi - lo + 1);
        uint32_t* dst = buf_.data() + size_t(y) * w_ + xs;
        if (uniform) {
            if (!tex) {
                spanSolid(dst, n, solid, add);
                continue;
            }
            int64_t u, v, du, dv;
            t.texelsAt(xs, y, u, v);
            t.rowSteps(du, dv);
            fnUV(dst, tex->pixels(), tw, n, u, v, du, dv, t.uLo, t.uHi, t.vLo, t.vHi, c);
            continue;
        }
        // Colours vary across the triangle (rare): interpolate per pixel.
        const float fx = float(xs) + 0.5f - t.x0, fy = float(y) + 0.5f - t.y0;
        float base[4] = {float(p[0]->c.r), float(p[0]->c.g), float(p[0]->c.b), float(p[0]->c.a)};
        for (int i = 0; i < n; ++i) {
            float ox = fx + float(i);
            Color4B pc;
            uint8_t* ch[4] = {&pc.r, &pc.g, &pc.b, &pc.a};
            for (int q = 0; q < 4; ++q)
                *ch[q] = uint8_t(std::clamp(base[q] + cd[q][0] * ox + cd[q][1] * fy + 0.5f, 0.0f, 255.0f));
            uint32_t s;
            if (tex) {
                float u = t.u0 + t.dudx * ox + t.dudy * fy;
                float v = t.v0 + t.dvdx * ox + t.dvdy * fy;
                int tx = std::clamp(int(std::floor(u)), t.uLo, t.uHi);
                int ty = std::clamp(int(std::floor(v)), t.vLo, t.vHi);
                uint32_t tt = tex->pixelAt(tx, ty);
                if (tt < 0x01000000u) continue;
                s = modulate(tt, pc);
            } else {
                s = packColor(pc);
            }
            if (add) {
                blendAdd(dst[i], s);
            } else {
                blendNormal(dst[i], s);
            }
        }
    }
}

namespace {

// The bound one edge puts on the columns of each row, stepped exactly from row to row:
// floor(m / d) with m growing by s per row (d > 0).
struct EdgeBound {
    int64_t q = 0, r = 0, d = 1, sq = 0, sr = 0;
    void start(int64_t m, int64_t dd, int64_t s) {
        d = dd;
        q = floorDiv(m, d);
        r = m - q * d;
        sq = floorDiv(s, d);
        sr = s - sq * d;
    }
    // A bound that never binds (q stays put).
    void never(int64_t at) {
        q = at;
        r = sq = sr = 0;
        d = 1;
    }
    void step() {  // without a branch: the carry is as likely as not
        r += sr;
        const int64_t carry = r >= d;
        r -= d & -carry;
        q += sq + carry;
    }
};

// One triangle's rows top to bottom: the first and last column inside on each row, exactly those of
// its edge functions. Left bounds come from edges with A > 0, right bounds from A < 0 (a triangle
// has one or two of each; a missing one never binds); an edge with A == 0 only cuts rows, so it
// narrows the rows walked. Also the triangle's texture plane, evaluated as Tri::texelsAt does.
struct RowWalk {
    EdgeBound lo[2], hi[2];
    int yFirst = 0, yLast = -1;  // rows walked
    int xClip0 = 0, xClip1 = -1;
    const SoftwareRenderer::Tri* tri = nullptr;  // its texture plane and texel range
    bool tame = false;  // every value of the plane within toFixed's bounds: no clamping needed
    int64_t du = 0, dv = 0;
    // Steps small enough for four of them in 32-bit lanes, and those lanes.
    bool small = false;
    __m128i duLanes, dvLanes, du4, dv4, weights;

    void start(const SoftwareRenderer::Tri& t) {
        yFirst = t.yStart;
        yLast = t.yEnd;
        xClip0 = t.xClip0;
        xClip1 = t.xClip1;
        for (int k = 0; k < 3; ++k) {
            if (t.A[k] != 0) continue;
            // Inside on rows where B * (16y + 8) + C >= 0.
            const int64_t b = t.B[k], c = t.C[k];
            if (b > 0) {
                yFirst = int(std::max<int64_t>(yFirst, ceilDiv(-c - 8 * b, 16 * b)));
            } else if (b < 0) {
                yLast = int(std::min<int64_t>(yLast, floorDiv(c + 8 * b, -16 * b)));
            } else if (c < 0) {
                yLast = yFirst - 1;
            }
        }
        const int64_t py = int64_t(yFirst) * 16 + 8;
        int nLo = 0, nHi = 0;
        for (int k = 0; k < 3; ++k) {
            const int64_t a = t.A[k], kk = t.B[k] * py + t.C[k];
            if (a > 0) {
                // x >= ceil(-(8a + kk) / 16a)
                lo[nLo++].start(-(8 * a + kk) + 16 * a - 1, 16 * a, -16 * t.B[k]);
            } else if (a < 0) {
                // x <= floor((kk + 8a) / -16a)
                hi[nHi++].start(kk + 8 * a, -16 * a, 16 * t.B[k]);
            }
        }
        for (; nLo < 2; ++nLo) lo[nLo].never(xClip0);
        for (; nHi < 2; ++nHi) hi[nHi].never(xClip1);

        tri = &t;
        t.rowSteps(du, dv);
        // The plane over the pixel centres of the walked box, bounded in double: well inside toFixed's
        // range, the plain conversion gives the same values.
        const double fx =
            std::max(std::abs(double(xClip0) + 0.5 - t.x0), std::abs(double(xClip1) + 0.5 - t.x0)) + 1;
        const double fy =
            std::max(std::abs(double(yFirst) + 0.5 - t.y0), std::abs(double(yLast) + 0.5 - t.y0)) + 1;
        const double um =
            std::abs(double(t.u0)) + std::abs(double(t.dudx)) * fx + std::abs(double(t.dudy)) * fy;
        const double vm =
            std::abs(double(t.v0)) + std::abs(double(t.dvdx)) * fx + std::abs(double(t.dvdy)) * fy;
        tame = std::isfinite(um) && std::isfinite(vm) && um < 5.0e5 && vm < 5.0e5;
        constexpr int64_t kStepLimit = int64_t(1) << 28;
        small = du > -kStepLimit && du < kStepLimit && dv > -kStepLimit && dv < kStepLimit && t.tw <= 16384;
        duLanes = _mm_set_epi32(int32_t(3 * du), int32_t(2 * du), int32_t(du), 0);
        dvLanes = _mm_set_epi32(int32_t(3 * dv), int32_t(2 * dv), int32_t(dv), 0);
        du4 = _mm_set1_epi32(int32_t(4 * du));
        dv4 = _mm_set1_epi32(int32_t(4 * dv));
        weights = _mm_set1_epi32(int32_t(1u | (uint32_t(t.tw) << 16)));  // column + row * stride
    }
    // This row's columns [xa, xb] (false when none), then on to the next row.
    bool next(int& xa, int& xb) {
        const int64_t a = std::max({int64_t(xClip0), lo[0].q, lo[1].q});
        const int64_t b = std::min({int64_t(xClip1), hi[0].q, hi[1].q});
        lo[0].step();
        lo[1].step();
        hi[0].step();
        hi[1].step();
        xa = int(a);
        xb = int(b);
        return a <= b;
    }
    // Texel indices (row * stride + column) of n pixels from (u, v), as texelIndices gives them.
    void indices(int32_t* at, int n, int64_t u, int64_t v) const {
        const SoftwareRenderer::Tri& t = *tri;
        auto within = [](int64_t a, int lo, int hi) { return uint64_t((a >> 16) - lo) <= uint64_t(hi - lo); };
        if (small && within(u, t.uLo, t.uHi) && within(v, t.vLo, t.vHi) &&
            within(u + du * (n - 1), t.uLo, t.uHi) && within(v + dv * (n - 1), t.vLo, t.vHi)) {
            // Whole groups of four: at has room for up to three more, whose values are never used.
            __m128i uu = _mm_add_epi32(_mm_set1_epi32(int32_t(u)), duLanes);
            __m128i vv = _mm_add_epi32(_mm_set1_epi32(int32_t(v)), dvLanes);
            for (int i = 0; i < n; i += 4) {
                const __m128i cols = _mm_srai_epi32(uu, 16), rows = _mm_srai_epi32(vv, 16);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i),
                                 _mm_madd_epi16(_mm_or_si128(cols, _mm_slli_epi32(rows, 16)), weights));
                uu = _mm_add_epi32(uu, du4);
                vv = _mm_add_epi32(vv, dv4);
            }
            return;
        }
        texelIndices(at, t.tw, n, u, v, du, dv, t.uLo, t.uHi, t.vLo, t.vHi);
    }
    // Texel coordinates (16.16) at the centre of pixel (x, y), as Tri::texelsAt gives them.
    void texelsAt(int x, float fy, int64_t& u, int64_t& v) const {
        const SoftwareRenderer::Tri& t = *tri;
        const float fx = float(x) + 0.5f - t.x0;
        const float uf = t.u0 + t.dudx * fx + t.dudy * fy, vf = t.v0 + t.dvdx * fx + t.dvdy * fy;
        if (tame) {
            u = int64_t(uf * 65536.0f);
            v = int64_t(vf * 65536.0f);
        } else {
            u = toFixed(uf);
            v = toFixed(vf);
        }
    }
};

}  // namespace

namespace {

// The textured rows of drawUniform, per colour mode and blend.
template <int Mod, bool Add>
void uniformRows(uint32_t* buf, int w, RowWalk* walk, int n, int yStart, int yEnd, int32_t* at,
                 const uint32_t* pix, const Color4B& c) {
    for (int y = yStart; y <= yEnd; ++y) {
        uint32_t* row = buf + size_t(y) * w;
        int xs[2] = {0, 0}, xe[2] = {-1, -1};
        bool has[2] = {false, false};
        for (int k = 0; k < n; ++k)
            if (y >= walk[k].yFirst && y <= walk[k].yLast) has[k] = walk[k].next(xs[k], xe[k]);
        // Indices of each piece; the pieces in column order when they meet end to end.
        int order[2] = {0, 1};
        const bool joined = has[0] && has[1] && (xe[0] + 1 == xs[1] || xe[1] + 1 == xs[0]);
        if (joined && xs[1] < xs[0]) std::swap(order[0], order[1]);
        for (int j = 0; j < n; ++j) {
            const int k = order[j];
            if (!has[k]) continue;
            const RowWalk& t = walk[k];
            const int len = xe[k] - xs[k] + 1;
            int64_t u, v;
            t.texelsAt(xs[k], float(y) + 0.5f - t.tri->y0, u, v);
            t.indices(joined ? at + (xs[k] - xs[order[0]]) : at, len, u, v);
            if (!joined) spanIndexed<Mod, Add>(row + xs[k], pix, at, len, xe[k] + 4 <= w, c);
        }
        if (joined) {
            const int x0 = xs[order[0]], x1 = xe[order[1]];
            spanIndexed<Mod, Add>(row + x0, pix, at, x1 - x0 + 1, x1 + 4 <= w, c);
        }
    }
}

}  // namespace

// Triangles of one colour (one, or the two of a quad) in one pass over their rows: row ends
// stepped exactly, texel indices found four at a time, and where the two triangles' pieces of a
// row meet end to end, the row blended as one span. Each pixel sees the triangles in their order,
// so it ends as if they were drawn one after the other.
void SoftwareRenderer::drawUniform(const Texture* tex, const Tri* tris, int n, BlendMode blend) {
    const Color4B c = tris[0].p[0]->c;
    const bool add = blend == BlendMode::Additive;
    RowWalk walk[2];
    int yStart = INT_MAX, yEnd = INT_MIN;
    for (int k = 0; k < n; ++k) {
        walk[k].start(tris[k]);
        yStart = std::min(yStart, walk[k].yFirst);
        yEnd = std::max(yEnd, walk[k].yLast);
    }
    if (!tex) {
        const uint32_t solid = packColor(c);
        for (int y = yStart; y <= yEnd; ++y) {
            uint32_t* row = buf_.data() + size_t(y) * w_;
            for (int k = 0; k < n; ++k) {
                int xs, xe;
                if (y >= walk[k].yFirst && y <= walk[k].yLast && walk[k].next(xs, xe))
                    spanSolid(row + xs, xe - xs + 1, solid, add);
            }
        }
        return;
    }
    if (at_.size() < size_t(w_) + 8) at_.resize(size_t(w_) + 8);
    auto rows = uniformRows<kModAll, false>;
    if (!modulates(c)) {
        rows = add ? uniformRows<kModNone, true> : uniformRows<kModNone, false>;
    } else if (alphaOnly(c)) {
        rows = add ? uniformRows<kModAlpha, true> : uniformRows<kModAlpha, false>;
    } else if (add) {
        rows = uniformRows<kModAll, true>;
    }
    rows(buf_.data(), w_, walk, n, yStart, yEnd, at_.data(), tex->pixels(), c);
}

// ---------------------------------------------------------------------------------------------
namespace {

class HeadlessRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const Texture*, const Vertex*, size_t, BlendMode) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    bool isHeadless() const override { return true; }
};

// Rasterises in software, then shows the frame in the window through one streaming texture. The
// logical size keeps the design aspect (letter-boxed) and maps mouse events to frame pixels.
class WindowRenderer : public SoftwareRenderer {
public:
    WindowRenderer(SDL_Renderer* r, int w, int h) : SoftwareRenderer(w, h), sdl_(r) {}
    ~WindowRenderer() override {
        if (tex_) SDL_DestroyTexture(tex_);
        if (sdl_) SDL_DestroyRenderer(sdl_);
    }
    void endFrame() override {
        if (width() == 0 || height() == 0) return;
        if (!tex_ || texW_ != width() || texH_ != height()) {
            if (tex_) SDL_DestroyTexture(tex_);
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            tex_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width(),
                                     height());
            if (!tex_) {
                logOnce("window-texture", "window: cannot make the frame texture: %s", SDL_GetError());
                return;
            }
            texW_ = width();
            texH_ = height();
            SDL_RenderSetLogicalSize(sdl_, texW_, texH_);
        }
        SoftwareRenderer::endFrame();
        SDL_UpdateTexture(tex_, nullptr, data(), width() * 4);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_RenderCopy(sdl_, tex_, nullptr, nullptr);
        SDL_RenderPresent(sdl_);
    }

private:
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    int texW_ = 0, texH_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> makeHeadlessRenderer() {
    return std::make_unique<HeadlessRenderer>();
}

std::unique_ptr<SoftwareRenderer> makeWindowRenderer(SDL_Window* window, int w, int h) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("window: cannot make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RenderSetLogicalSize(r, w, h);
    return std::make_unique<WindowRenderer>(r, w, h);
}

// ---------------------------------------------------------------------------------------------
bool writePng(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
    if (w <= 0 || h <= 0 || pixels.size() < size_t(w) * size_t(h)) {
        log("writePng: no pixels for %s", path.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log("writePng: %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log("writePng: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
