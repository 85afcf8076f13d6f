// Textures, sprites, sprite frames and frame animations.
#pragma once

#include <map>
#include <memory>

#include "Node.h"

namespace eng {

// RGBA8 pixels, rows top to bottom. Headless runs still decode images, so sizes are real.
class Texture : public Ref {
public:
    int width() const { return w_; }
    int height() const { return h_; }
    // An image file's pixels are decoded when first asked for (its size is known before).
    const uint32_t* pixels() const {
        decode();
        return pixels_.data();
    }  // 0xAARRGGBB
    uint32_t pixelAt(int x, int y) const { return pixels()[size_t(y) * w_ + x]; }
    const std::string& path() const { return path_; }
    // Every texel fully opaque (found when the pixels are set).
    bool opaque() const {
        decode();
        return opaque_;
    }
    // Makes a texture from pixels (rows top to bottom, 0xAARRGGBB).
    static Texture* createFromPixels(int w, int h, std::vector<uint32_t> pixels, const std::string& name);
    Size getContentSize() const { return Size(float(w_), float(h_)); }

    // Backend data (the window renderer keeps its own copy here).
    void* backendHandle = nullptr;
    std::function<void(void*)> backendFree;
    ~Texture() override;

private:
    friend class TextureCache;
    int w_ = 0, h_ = 0;
    mutable std::vector<uint32_t> pixels_;
    std::string path_;
    mutable bool opaque_ = false;
    mutable bool undecoded_ = false;  // an image file whose pixels are still in the file
    void setPixels(int w, int h, std::vector<uint32_t> pixels);
    void fill(std::vector<uint32_t> pixels) const;  // pixels of the known size
    void decode() const {
        if (undecoded_) decodeFile();
    }
    void decodeFile() const;
};

// Loads images by bare name through the file search paths; one texture per file.
class TextureCache {
public:
    static TextureCache* get();
    // Null (and one log line naming the file) when the file is missing or broken.
    Texture* addImage(const std::string& file);
    void removeAllTextures();
    // Drops the textures nothing else holds, but the most recently used of them up to `keepBytes`
    // of pixels.
    void removeUnusedTextures(size_t keepBytes);
};

// A rectangle of a texture (in texture pixels, origin top left as in the image file).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture* tex, const Rect& rect);
    Texture* getTexture() const { return tex_.get(); }
    const Rect& getRect() const { return rect_; }
    bool init() { return true; }

private:
    RefPtr<Texture> tex_;
    Rect rect_;
};

class Sprite : public Node {
public:
    // A missing file gives a sprite of zero size that draws nothing (logged once by name).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* tex);
    static Sprite* createWithTexture(Texture* tex, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* create() { return makeRef<Sprite>(); }
    bool init() override;

    void setTexture(const std::string& file);  // whole image
    void setTexture(Texture* tex);
    Texture* getTexture() const { return tex_.get(); }
    void setTextureRect(const Rect& rect);  // also sets the content size
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }
    const std::string& getFileName() const { return file_; }  // the name it was made from

    void draw(Renderer& r, const DrawState& state) override;

protected:
    RefPtr<Texture> tex_;
    Rect rect_;
    BlendMode blend_ = BlendMode::Normal;
    std::string file_;
};

// A sequence of frames shown for delayPerUnit seconds each.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    bool init() { return true; }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.1f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

}  // namespace eng
