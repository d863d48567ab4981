#pragma once
// The game's fonts: one TrueType file read once and opened at each pixel size
// the text needs, with the comic lettering of speech beside it; the measurer
// the engine sizes text by; and rendered lines of text kept as textures
// while they are in use.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Text.h"

#include <SDL2/SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

// The default font: DejaVu Sans where fonts-dejavu-core put it, else what
// fontconfig offers for it; empty when neither has one.
std::string FindDefaultFont();
// The comic lettering of speech and narration: Comic Neue where
// fonts-comic-neue put it, else what fontconfig lists by that name; empty
// when neither has it.
std::string FindLetteringFont();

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
    // This font for the body face; for lettering, the lettering font, opened
    // when first asked for. Without one the body font serves, with one warning.
    SdlFont& Face(TextFace face);

private:
    SdlFont() = default;
    std::string mPath;
    std::unique_ptr<SdlFont> mLettering;
    bool mLetteringSought = false;
    std::vector<unsigned char> mBytes;
    std::map<int, TTF_Font*> mSizes;
    std::list<int> mRecent;  // sizes, most recently used first
};

// Widths from the font's real advances, measured once at a reference size.
class SdlTextMeasurer : public TextMeasurer {
public:
    static constexpr int REFERENCE_PIXELS = 100;
    explicit SdlTextMeasurer(SdlFont& font) : mFont(font) {}
    using TextMeasurer::Width;
    float Width(const std::string& text, float fontSize, TextFace face) const override;

private:
    SdlFont& mFont;
    // At the reference size, by face and text.
    mutable std::unordered_map<std::string, float> mWidths[2];
};

enum class TextAlignment { Left, Center, Right };

// White text rendered once per (text, size, wrap, alignment, face) and tinted when
// drawn. Texts share one atlas texture, which also holds a white patch for
// flat colour, so that fills, outlines and text go to the renderer as one
// batch; a text too large for it gets a texture of its own.
class TextTextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        SDL_FRect uv{0, 0, 1, 1};  // the text's part of its texture
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        bool own = false;  // its own texture, not the atlas
    };

    TextTextureCache(SDL_Renderer* renderer, SdlFont& font);
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // Null for empty text or when it cannot be rendered. `wrapPixels` 0
    // breaks lines only at newlines. An entry stays valid until the next Get.
    const Entry* Get(const std::string& text, int pixels, int wrapPixels, TextAlignment align,
                     TextFace face = TextFace::Body);
    // The atlas and the point of it that is plain white, for flat colour.
    SDL_Texture* Atlas() const { return mAtlas; }
    SDL_FRect WhiteUv() const { return mWhite; }
    // Called before the atlas is wiped to make room, while drawn quads may still point into it.
    void SetBeforeWipe(std::function<void()> flush) { mBeforeWipe = std::move(flush); }
    // Drops what was not drawn for a while.
    void EndFrame();
    size_t Size() const { return mEntries.size(); }
    // Counts the wipes of the atlas and the texts' own textures let go: where
    // a text was drawn from may hold another since.
    uint64_t Goings() const { return mGoings; }

private:
    using Key = std::tuple<std::string, int, int, int, int>;
    bool Place(int w, int h, SDL_Rect& area);
    void Wipe();

    SDL_Renderer* mRenderer;
    SdlFont& mFont;
    std::map<Key, Entry> mEntries;
    uint64_t mFrame = 0;
    SDL_Texture* mAtlas = nullptr;
    int mAtlasSize = 0;
    SDL_FRect mWhite{0, 0, 0, 0};
    // Shelf packing: texts fill rows left to right, rows top to bottom.
    int mShelfX = 0, mShelfY = 0, mShelfHeight = 0;
    std::function<void()> mBeforeWipe;
    uint64_t mGoings = 0;
};

} // namespace eng::sdl
