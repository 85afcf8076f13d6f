// The desktop executable: runs the game through the engine's runner.
//   tervolk [runner options]    the game
//   tervolk --sample [...]      the engine's own sample scene (no game code)
//   tervolk --backend FILE ...  the game against the local backend on FILE (default: one file in
//                               the user's data home, shared by every data directory)
//   tervolk --backend-admin [--backend FILE] COMMAND ...   administers the local backend
//   tervolk --play FILE ...     the game driven by a play file (app/ScriptedPlay.h)
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "host/BackendAdmin.h"
#include "host/DesktopHost.h"

#if __has_include("core/AppDelegate.h")
#include "app/ScriptedPlay.h"
#endif

#ifndef TERVOLK_BUILD_ID
#define TERVOLK_BUILD_ID "unknown"
#endif

#if __has_include("core/AppDelegate.h")
#include "core/AppDelegate.h"
#include "core/NtpChecker.h"
#define TERVOLK_HAVE_GAME 1
#endif

namespace {

// A scene that shows what the engine draws: colour layers, a rotated and scaled sprite, Japanese
// text, a menu button and a moving node.
class SampleApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        using namespace eng;
        Director* d = Director::get();
        if (!d->getView()) d->setView(View::create("Tervolk"));
        d->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        Scene* scene = Scene::create();

        scene->addChild(LayerColor::create(Color4B(24, 40, 72, 255)));
        LayerColor* band = LayerColor::create(Color4B(255, 255, 255, 150), 640, 160);
        band->setPosition(0, 900);
        scene->addChild(band);

        Label* title = Label::createWithTTF("Engine sample", "", 56);
        title->setTextColor(Color4B(20, 20, 40, 255));
        title->setPosition(320, 980);
        scene->addChild(title);

        Label* jp = Label::createWithTTF("エンジンのサンプル画面です。日本語の文字も折り返して表示します。",
                                         "", 32, Size(520, 0), TextHAlign::Center);
        jp->enableShadow();
        jp->setPosition(320, 800);
        scene->addChild(jp);

        // A generated sprite image: a gradient square with a bright border.
        const int n = 64;
        std::vector<uint32_t> px(size_t(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                bool border = x < 4 || y < 4 || x >= n - 4 || y >= n - 4;
                uint32_t r = border ? 255 : 80 + x * 2, g = border ? 220 : 40 + y * 3, b = border ? 60 : 160;
                px[size_t(y) * n + x] = 0xff000000u | (r << 16) | (g << 8) | b;
            }
        Sprite* sprite = Sprite::createWithTexture(Texture::createFromPixels(n, n, px, "sample"));
        sprite->setPosition(200, 540);
        sprite->setRotation(30);
        sprite->setScale(2.2f, 1.6f);
        sprite->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        scene->addChild(sprite);

        // A node moving back and forth, with an additive glow.
        Sprite* mover = Sprite::createWithTexture(Texture::createFromPixels(n, n, px, "sample"));
        mover->setColor(Color3B(255, 120, 40));
        mover->setBlendMode(BlendMode::Additive);
        mover->setPosition(440, 620);
        mover->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.5f, Vec2(0, -200)), MoveBy::create(1.5f, Vec2(0, 200)))));
        scene->addChild(mover);

        // A menu button that counts its taps.
        Label* count = Label::createWithTTF("タップ: 0", "", 28);
        count->setPosition(320, 300);
        scene->addChild(count);
        LayerColor* face = LayerColor::create(Color4B(60, 160, 90, 255), 260, 80);
        face->setCascadeColorEnabled(false);
        Label* caption = Label::createWithTTF("ボタン", "", 34);
        caption->setPosition(130, 40);
        face->addChild(caption);
        auto taps = std::make_shared<int>(0);
        MenuItemSprite* button = MenuItemSprite::create(face, nullptr, [count, taps](Ref*) {
            ++*taps;
            count->setString("タップ: " + std::to_string(*taps));
        });
        button->setPosition(0, -400);
        scene->addChild(Menu::create(button));

        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { eng::Director::get()->stopAnimation(); }
    void applicationWillEnterForeground() override { eng::Director::get()->startAnimation(); }
};

#ifdef TERVOLK_HAVE_GAME
// The game, with its scripted play started once the first screen stands.
class PlayedApp : public AppDelegate {
public:
    explicit PlayedApp(std::vector<play::Step> steps) : steps_(std::move(steps)) {}
    bool applicationDidFinishLaunching() override {
        const bool ok = AppDelegate::applicationDidFinishLaunching();
        if (ok && !steps_.empty()) play::start(std::move(steps_));
        return ok;
    }

private:
    std::vector<play::Step> steps_;
};
#endif

}  // namespace

int main(int argc, char** argv) {
    bool sample = false, help = false, admin = false;
    std::string backendFile, playFile;
    std::vector<char*> args;
    std::vector<std::string> adminArgs;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--sample") == 0) {
            sample = true;
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--backend") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::cerr << "--backend needs a file\n";
                return 2;
            }
            backendFile = argv[++i];
            continue;
        }
        if (i > 0 && !admin && std::strcmp(argv[i], "--play") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::cerr << "--play needs a file\n";
                return 2;
            }
            playFile = argv[++i];
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--backend-admin") == 0) {
            admin = true;
            continue;
        }
        if (admin) {
            adminArgs.push_back(argv[i]);
            continue;
        }
        if (i > 0 && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) help = true;
        args.push_back(argv[i]);
    }
    if (backendFile.empty()) backendFile = host::defaultBackendFile();
    if (admin) return host::runBackendAdmin(backendFile, adminArgs, std::cout, std::cerr);
    bool ok = false;
    eng::RunOptions opts = eng::parseRunOptions(int(args.size()), args.data(), ok);
    if (!ok) {
        eng::log("  --sample              show the engine's sample scene instead of the game");
        eng::log("  --backend FILE        the local backend's database (default %s)",
                 host::defaultBackendFile().c_str());
        eng::log(
            "  --backend-admin CMD   administers the local backend (add-code, set-version, add-players, "
            "...)");
#ifdef TERVOLK_HAVE_GAME
        play::usage();
#endif
        return help ? 0 : 2;
    }
#ifdef TERVOLK_HAVE_GAME
    if (!sample) {
        host::registerDesktopHost(backendFile);
        // --set ntp_url=<address of the time service for the clock check>: a setting of this
        // process, never written to the player's store.
        if (auto it = opts.settings.find("ntp_url"); it != opts.settings.end()) {
            NtpChecker::setServiceUrl(it->second);
            opts.settings.erase(it);
        }
        std::vector<play::Step> steps;
        if (!playFile.empty() && !play::load(playFile, steps)) return 2;
        opts.settle = host::waitForBackend;
        opts.packageFile = "data/charaData.csv";  // the character table: no game starts without it
        eng::log("tervolk %s (build %s)", host::appVersion().c_str(), TERVOLK_BUILD_ID);
        PlayedApp app(std::move(steps));
        return eng::run(app, opts);
    }
#endif
    SampleApp app;
    return eng::run(app, opts);
}
