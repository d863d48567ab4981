#pragma once
// The game's font: one TrueType file read once and opened at each pixel size
// the text needs; the measurer the engine sizes text by; and rendered lines
// of text kept as textures while they are in use.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

// The default font: DejaVu Sans where fonts-dejavu-core put it, else what
// fontconfig offers for it; empty when neither has one.
std::string FindDefaultFont();

class SdlFont {
public:
    // Null with a reason when the file is missing or not a font.
    static std::unique_ptr<SdlFont> Open(const std::string& path, std::string& error);
    ~SdlFont();
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;

    const std::string& Path() const { return mPath; }
    // The font at a size in pixels (clamped to 1..400); null if it cannot be opened.
    TTF_Font* AtSize(int pixels);

private:
    SdlFont() = default;
    std::string mPath;
    std::vector<unsigned char> mBytes;
    std::map<int, TTF_Font*> mSizes;
    std::list<int> mRecent;  // sizes, most recently used first
};

// Widths from the font's real advances, measured once at a reference size.
class SdlTextMeasurer : public TextMeasurer {
public:
    static constexpr int REFERENCE_PIXELS = 100;
    explicit SdlTextMeasurer(SdlFont& font) : mFont(font) {}
    float Width(const std::string& text, float fontSize) const override;

private:
    SdlFont& mFont;
    mutable std::unordered_map<std::string, float> mWidths;  // at the reference size
};

enum class TextAlignment { Left, Center, Right };

// White text rendered once per (text, size, wrap, alignment) and tinted when drawn.
class TextTextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    TextTextureCache(SDL_Renderer* renderer, SdlFont& font) : mRenderer(renderer), mFont(font) {}
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // Null for empty text or when it cannot be rendered. `wrapPixels` 0
    // breaks lines only at newlines.
    const Entry* Get(const std::string& text, int pixels, int wrapPixels, TextAlignment align);
    // Drops what was not drawn for a while.
    void EndFrame();
    size_t Size() const { return mEntries.size(); }

private:
    using Key = std::tuple<std::string, int, int, int>;
    SDL_Renderer* mRenderer;
    SdlFont& mFont;
    std::map<Key, Entry> mEntries;
    uint64_t mFrame = 0;
};

} // namespace eng::sdl
