// The view: headless, off-screen software surface, or an SDL window showing that surface.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RenderBackends.h"
#include "Widgets.h"

namespace eng {

namespace {
// Read by View::create when a view is made, so a change affects later views only.
ViewKind gDefaultKind = ViewKind::Headless;
GLContextAttrs gAttrs;
bool gMouseDown = false;  // the left button is held (one window at a time)
}  // namespace

void View::setDefaultKind(ViewKind k) {
    gDefaultKind = k;
}
ViewKind View::defaultKind() {
    return gDefaultKind;
}
void View::setGLContextAttrs(const GLContextAttrs& a) {
    gAttrs = a;
}
GLContextAttrs View::getGLContextAttrs() {
    return gAttrs;
}

// Builds the view from the default kind and the initial frame size. When a window or its renderer
// cannot be had, kind_ is changed to Offscreen, so kind_ tells what was really set up and not what
// was asked for.
View* View::create(const std::string& title) {
    auto* v = makeRef<View>();
    v->title_ = title;
    v->kind_ = gDefaultKind;
    const int fw = int(v->frame_.width), fh = int(v->frame_.height);
    if (v->kind_ == ViewKind::Window) {
        SDL_Window* win = nullptr;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("view: cannot start SDL video: %s", SDL_GetError());
        } else {
            // Fit the design aspect into the desktop's usable area.
            SDL_Rect usable{0, 0, fw, fh};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, fw, fh};
            // The window may be smaller than the frame but is not enlarged, and it fills at most
            // 95% of the usable area. For example, a 640 x 1136 frame on a 1920 x 1040 area gets s
            // = 988 / 1136, about 0.87, and a 557 x 988 window.
            float s =
                std::min({1.0f, float(usable.w) * 0.95f / float(fw), float(usable.h) * 0.95f / float(fh)});
            int ww = std::max(1, int(std::lround(fw * s))), wh = std::max(1, int(std::lround(fh * s)));
            win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!win) {
                log("view: cannot open a window: %s", SDL_GetError());
            } else {
                // SDL falls back to invisible drivers when there is no display; only take them when
                // asked for by name.
                std::string drv = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
                const char* asked = std::getenv("SDL_VIDEODRIVER");
                // A variable that is set but empty counts as not asking for a driver.
                if ((drv == "offscreen" || drv == "dummy") && !(asked && *asked)) {
                    log("view: no display (SDL chose the %s driver)", drv.c_str());
                    SDL_DestroyWindow(win);
                    win = nullptr;
                } else {
                    log("view: window %d x %d (%s)", ww, wh, drv.c_str());
                }
            }
        }
        // An empty r stands for every failure above as well as a failed renderer, so one branch
        // below handles the fallback.
        std::unique_ptr<SoftwareRenderer> r;
        if (win) r = makeWindowRenderer(win, fw, fh);
        if (r) {
            v->window_ = win;
            v->renderer_ = std::move(r);
            SDL_StartTextInput();
        } else {
            // The window opened but got no renderer. The view has not taken it over yet, so it
            // must be destroyed here.
            if (win) SDL_DestroyWindow(win);
            log("view: no window; drawing off-screen instead");
            v->kind_ = ViewKind::Offscreen;
        }
    }
    if (!v->renderer_) {
        if (v->kind_ == ViewKind::Offscreen) {
            v->renderer_ = std::make_unique<SoftwareRenderer>(fw, fh);
        } else {
            v->renderer_ = makeHeadlessRenderer();
        }
    }
    return v;
}

View::~View() {
    // The renderer was made for the window, so it is released before the window is destroyed.
    renderer_.reset();
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        window_ = nullptr;
        // A button still held at this point would otherwise make the next window treat plain mouse
        // motion as a drag.
        gMouseDown = false;
    }
}

void View::setFrameSize(float w, float h) {
    // NaN would pass all four comparisons, hence the finite checks. A refused size leaves the
    // frame, the surface and the window as they were.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > 8192 || h > 8192) {
        log("view: frame size %g x %g refused", double(w), double(h));
        return;
    }
    // Rounded first, so the int casts below lose nothing and the surface has exactly the size held
    // in frame_.
    frame_ = Size(std::round(w), std::round(h));
    if (auto* sw = dynamic_cast<SoftwareRenderer*>(renderer_.get()))
        sw->resize(int(frame_.width), int(frame_.height));
    if (window_) {
        SDL_Window* win = static_cast<SDL_Window*>(window_);
        SDL_Rect usable{0, 0, int(frame_.width), int(frame_.height)};
        // Asks about the display the window is on now, which may differ from display 0 used at
        // creation.
        SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(win), &usable);
        float s =
            std::min({1.0f, float(usable.w) * 0.95f / frame_.width, float(usable.h) * 0.95f / frame_.height});
        SDL_SetWindowSize(win, std::max(1, int(std::lround(frame_.width * s))),
                          std::max(1, int(std::lround(frame_.height * s))));
    }
}

// Undoes the fit of the design into the frame: subtracts the offset, divides by the scale and
// flips y, which grows downwards in the frame and upwards in the design. With scale 2, offsets (0,
// 100) and design height 960, pixel (200, 300) becomes (100, 860). A point outside the fitted area
// gives coordinates outside the design.
Vec2 View::frameToDesign(const Vec2& framePx) const {
    Size design = Director::get()->getWinSize();
    ShowAll m = ShowAll::compute(frame_.width, frame_.height, design.width, design.height);
    // Written as a negation so that a NaN scale is caught along with zero, before the divisions.
    if (!(m.scale > 0)) return Vec2();
    return Vec2((framePx.x - m.offsetX) / m.scale, design.height - (framePx.y - m.offsetY) / m.scale);
}

// Returns false once a quit or close event is seen, but still handles the rest of the queue.
// Without a window it returns true, so the caller keeps running.
bool View::pollEvents() {
    if (!window_) return true;
    Director* d = Director::get();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                // The release may go to another window, so the touch is cancelled now. With the
                // flag cleared, a late release is ignored and does not end the touch a second
                // time.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && gMouseDown) {
                    gMouseDown = false;
                    d->getTouchDispatcher()->touchCancelled(0);
                }
                break;
            // With the renderer's logical size set, mouse positions arrive in frame pixels.
            case SDL_MOUSEBUTTONDOWN:
                // The flag pairs one began with one ended or cancelled; motion with no button held
                // sends nothing.
                if (e.button.button == SDL_BUTTON_LEFT && !gMouseDown) {
                    gMouseDown = true;
                    d->injectTouchBegan(frameToDesign(Vec2(float(e.button.x), float(e.button.y))));
                }
                break;
            case SDL_MOUSEMOTION:
                if (gMouseDown)
                    d->injectTouchMoved(frameToDesign(Vec2(float(e.motion.x), float(e.motion.y))));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && gMouseDown) {
                    gMouseDown = false;
                    d->injectTouchEnded(frameToDesign(Vec2(float(e.button.x), float(e.button.y))));
                }
                break;
            case SDL_TEXTINPUT:
                if (EditBox* box = EditBox::focused()) box->insertText(e.text.text);
                break;
            case SDL_KEYDOWN:
                // Characters arrive through SDL_TEXTINPUT; only keys that produce no text to
                // insert are handled here.
                if (EditBox* box = EditBox::focused()) {
                    SDL_Keycode k = e.key.keysym.sym;
                    if (k == SDLK_BACKSPACE) box->deleteBackward();
                    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) box->endEditing(true);
                }
                break;
            default:
                break;
        }
    }
    return open;
}

}  // namespace eng
