// The engine's drawing backends (internal to the engine): the software rasteriser that the
// off-screen surface and the window share, and the headless backend that draws nothing.
#pragma once

#include <memory>

#include "Director.h"

struct SDL_Window;

namespace eng {

// Show-all mapping of the design area into a frame: scale and offset of the design area's top
// left corner, in frame pixels.
struct ShowAll {
    float scale = 1, offsetX = 0, offsetY = 0;
    static ShowAll compute(float frameW, float frameH, float designW, float designH);
};

// Rasterises textured, colour-modulated triangles (straight alpha, nearest texels) into an
// ARGB buffer of the frame size. Design space is mapped into the buffer with show-all; the bars
// outside the design area stay black.
class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(int w, int h);
    void resize(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    const uint32_t* data() const { return buf_.data(); }

    void beginFrame(const Color4B& clear) override;
    void endFrame() override { flushClear(); }
    void drawTriangles(const Texture* tex, const Vertex* v, size_t count, BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    bool readPixels(int& w, int& h, std::vector<uint32_t>& out) override;
    // Draws as the plain paths do (the pixels the faster ones must match): every triangle on its
    // own, its row ends searched for and its texels fetched one at a time, every frame cleared.
    void setReferencePaths(bool on) { reference_ = on; }
    // Blend spans eight pixels at a time (AVX2) where the CPU has it, the default; off, four (SSE2).
    // Both give the same pixels. Returns whether AVX2 is now used.
    static bool setAvx2(bool on);
    static bool avx2();

    struct IRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, x1/y1 exclusive
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };

    struct PV {
        float x, y, u, v;
        Color4B c;
    };
    struct Tri;

private:
    void toPixels(const Vertex& in, PV& out) const;
    struct Quad {
        float x0, y0, x1, y1, uL, uR, vT, vB;
        Color4B c;
    };
    bool findQuad(const Vertex* v, Quad& q) const;
    bool tryQuad(const Texture* tex, const Vertex* v, BlendMode blend);
    void fillRect(const Texture* tex, float x0, float y0, float x1, float y1, float uL, float uR, float vT,
                  float vB, Color4B c, BlendMode blend);
    bool setupTri(const Texture* tex, const PV* in, Tri& t) const;
    void drawTriangle(const Texture* tex, const PV* p, BlendMode blend);
    void drawUniform(const Texture* tex, const Tri* tris, int n, BlendMode blend);
    void updateMapping();
    void flushClear();

    int w_ = 0, h_ = 0;
    std::vector<uint32_t> buf_;
    std::vector<IRect> clips_;
    ShowAll map_;
    float designH_ = 1136;
    std::vector<int> cols_;    // scratch: texel column per pixel column of a quad
    std::vector<int> rows_;    // and texel row per pixel row
    std::vector<int32_t> at_;  // scratch: texel index per pixel of a row
    bool drawn_ = false;       // a frame has been drawn since the last resize
    bool reference_ = false;
    // The frame's clear, put off until the first draw: skipped when that draw covers it opaquely.
    bool clearPending_ = false;
    uint32_t clearColor_ = 0;
};

// A renderer that draws nothing (headless runs and tests).
std::unique_ptr<Renderer> makeHeadlessRenderer();

// The software rasteriser whose frames are shown in an SDL window, letter-boxed; null (and a log
// line) when SDL cannot make a renderer for the window.
std::unique_ptr<SoftwareRenderer> makeWindowRenderer(SDL_Window* window, int w, int h);

}  // namespace eng
