/*
 * Finds and opens the fonts, measures text and keeps rendered texts as textures. One font object
 * holds the file's bytes and a small set of opened sizes, which the measurer and the texture cache
 * share. A text asked for the first time is rendered in white and packed into the atlas, or given
 * its own texture if it does not fit there; later requests find it by its key. Ending each frame
 * moves the clock by which unused texts are let go.
 */
#include "platform/sdl/SdlText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Log.h"

namespace eng::sdl {

namespace {
// Each opened size costs a font object, so the least recently used one is closed beyond this
// count.
constexpr size_t FONT_SIZES_KEPT = 24;
constexpr size_t WIDTHS_KEPT = 8192;
// Counted in calls of EndFrame: about five seconds at 60 frames a second.
constexpr uint64_t TEXT_FRAMES_KEPT = 300;
constexpr size_t TEXTS_KEPT = 4000;

bool IsFile(const std::string& path) {
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The first of the usual places that holds the font, else the first file
// fontconfig's command gives.
std::string FindFont(std::initializer_list<const char*> places, [[maybe_unused]] const char* fontconfigCommand) {
    for (const char* path : places)
        if (IsFile(path)) return path;
#if defined(__unix__)
    if (FILE* pipe = popen(fontconfigCommand, "r")) {
        std::string found;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) found.append(buffer, n);
        pclose(pipe);
        // The command may list several files, one per line, and the first is taken. Without a
        // newline, find gives npos and the whole output is kept.
        found = found.substr(0, found.find('\n'));
        if (IsFile(found)) return found;
    }
#endif
    return {};
}
} // namespace

std::string FindDefaultFont() {
    return FindFont({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                     "/usr/share/fonts/dejavu/DejaVuSans.ttf"},
                    "fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null");
}

// fc-match would offer a stand-in for a missing font; fc-list names only the font itself.
std::string FindLetteringFont() {
    return FindFont({"/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
                     "/usr/share/fonts/OTF/ComicNeue-Regular.otf", "/usr/share/fonts/comic-neue/ComicNeue-Regular.otf"},
                    "fc-list -f '%{file}\\n' 'Comic Neue:style=Regular' 2>/dev/null");
}

std::unique_ptr<SdlFont> SdlFont::Open(const std::string& path, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("the font library cannot start: ") + TTF_GetError();
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in || !IsFile(path)) {
        error = "font file " + path + " cannot be read";
        return nullptr;
    }
    std::unique_ptr<SdlFont> font(new SdlFont);
    font->mPath = path;
    font->mBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Opening one size proves that the bytes are a font; the size stays in the cache.
    if (!font->AtSize(16)) {
        error = "font file " + path + " is not a usable font: " + TTF_GetError();
        return nullptr;
    }
    return font;
}

SdlFont::~SdlFont() {
    // The open fonts read from mBytes, so they are closed here, before the members are destroyed.
    for (auto& [size, font] : mSizes) TTF_CloseFont(font);
}

SdlFont& SdlFont::Face(TextFace face) {
    if (face == TextFace::Body) return *this;
    if (!mLetteringSought) {
        // Set before the search, so that a failed one is neither repeated nor warned of again.
        mLetteringSought = true;
        std::string path = FindLetteringFont();
        std::string error = "no comic lettering font found (fonts-comic-neue)";
        if (!path.empty()) mLettering = Open(path, error);
        if (!mLettering) Log::Warning(error + "; speech is set in " + mPath);
    }
    return mLettering ? *mLettering : *this;
}

TTF_Font* SdlFont::AtSize(int pixels) {
    pixels = std::clamp(pixels, 1, 400);
    if (auto it = mSizes.find(pixels); it != mSizes.end()) {
        // Every size in mSizes is also in mRecent, so the list cannot be empty here.
        if (mRecent.front() != pixels) {
            mRecent.remove(pixels);
            mRecent.push_front(pixels);
        }
        return it->second;
    }
    // The font keeps reading from this memory while it is open, so mBytes must not change after
    // loading. The 1 passed below hands the stream to the font, which closes it.
    SDL_RWops* rw = SDL_RWFromConstMem(mBytes.data(), int(mBytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
    if (!font) return nullptr;
    // Light hinting keeps advances close to linear in the size, so widths
    // measured at one size hold at the others.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    mSizes[pixels] = font;
    mRecent.push_front(pixels);
    // The new size is at the front, so it is not the one closed. A pointer returned earlier can
    // dangle once enough other sizes have been opened: use it before asking for more.
    if (mSizes.size() > FONT_SIZES_KEPT) {
        int oldest = mRecent.back();
        mRecent.pop_back();
        TTF_CloseFont(mSizes[oldest]);
        mSizes.erase(oldest);
    }
    return font;
}

// The width of the widest line, scaled from the reference size: a text 250 wide at 100 pixels is
// 60 wide at font size 24.
float SdlTextMeasurer::Width(const std::string& text, float fontSize, TextFace face) const {
    if (text.empty()) return 0;
    auto& widths = mWidths[face == TextFace::Lettering ? 1 : 0];
    auto it = widths.find(text);
    if (it == widths.end()) {
        TTF_Font* font = mFont.Face(face).AtSize(REFERENCE_PIXELS);
        // Without a font the base class's width serves, and it is not cached.
        if (!font) return TextMeasurer::Width(text, fontSize, face);
        int widest = 0;
        size_t start = 0;
        for (;;) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            int w = 0, h = 0;
            if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // The whole cache is emptied when full; doing so before the insertion keeps the new
        // iterator valid.
        if (widths.size() >= WIDTHS_KEPT) widths.clear();
        it = widths.emplace(text, float(widest)).first;
    }
    return it->second * fontSize / float(REFERENCE_PIXELS);
}

namespace {
constexpr int ATLAS_LARGEST = 2048;
constexpr int WHITE_PATCH = 4;
constexpr int GAP = 1;  // between texts, so that no edge is shared
} // namespace

TextTextureCache::TextTextureCache(SDL_Renderer* renderer, SdlFont& font) : mRenderer(renderer), mFont(font) {
    SDL_RendererInfo info;
    int largest = ATLAS_LARGEST;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0)
        largest = std::min({largest, info.max_texture_width, info.max_texture_height});
    mAtlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, largest, largest);
    // Without an atlas its size stays 0, Place refuses every text, and each gets its own texture.
    if (!mAtlas) return;
    mAtlasSize = largest;
    SDL_SetTextureBlendMode(mAtlas, SDL_BLENDMODE_BLEND);
    // Text is drawn pixel for pixel and fills are one colour: nearest
    // sampling looks the same and costs a software renderer far less. It
    // also never reads outside a text's own rectangle, so the rest of the
    // atlas may hold anything.
    SDL_SetTextureScaleMode(mAtlas, SDL_ScaleModeNearest);
    std::vector<Uint32> white(WHITE_PATCH * WHITE_PATCH, 0xFFFFFFFFu);
    SDL_Rect patch{0, 0, WHITE_PATCH, WHITE_PATCH};
    SDL_UpdateTexture(mAtlas, &patch, white.data(), WHITE_PATCH * 4);
    float centre = float(WHITE_PATCH) / 2 / float(largest);
    // The rectangle has no width or height, so all corners of a flat quad sample the same point,
    // well inside the patch.
    mWhite = {centre, centre, 0, 0};
    Wipe();
}

TextTextureCache::~TextTextureCache() {
    for (auto& [key, entry] : mEntries)
        if (entry.own) SDL_DestroyTexture(entry.texture);
    if (mAtlas) SDL_DestroyTexture(mAtlas);
}

// Forgets the atlas texts but leaves their pixels; texts with their own textures stay. Packing
// restarts at x = 5, right of the white patch, and the first row is at least as high as the patch,
// so later rows pass below it.
void TextTextureCache::Wipe() {
    ++mGoings;
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (it->second.own) {
            ++it;
        } else {
            it = mEntries.erase(it);
        }
    }
    mShelfX = WHITE_PATCH + GAP;
    mShelfY = 0;
    mShelfHeight = WHITE_PATCH;
}

bool TextTextureCache::Place(int w, int h, SDL_Rect& area) {
    // A text taller than about a quarter of the atlas would waste too much of its row: at 2048 the
    // limit is 511 pixels.
    if (!mAtlas || w + GAP > mAtlasSize || h + GAP > mAtlasSize / 4) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The row is full, as when 200 pixels are wanted at x = 1900 of 2048: the next row starts
        // below the tallest text of this one.
        if (mShelfX + w > mAtlasSize) {
            mShelfY += mShelfHeight + GAP;
            mShelfX = 0;
            mShelfHeight = 0;
        }
        if (mShelfY + h <= mAtlasSize) {
            area = {mShelfX, mShelfY, w, h};
            mShelfX += w + GAP;
            mShelfHeight = std::max(mShelfHeight, h);
            return true;
        }
        // Full: start again from an empty atlas; the texts still in use come back as they are drawn.
        if (mBeforeWipe) mBeforeWipe();
        Wipe();
    }
    return false;
}

const TextTextureCache::Entry* TextTextureCache::Get(const std::string& text, int pixels, int wrapPixels,
                                                     TextAlignment align, TextFace face) {
    if (text.empty() || pixels < 1) return nullptr;
    // A negative wrap width becomes 0 here; the rendering below takes it from the key, since a
    // negative one would turn into a huge unsigned number.
    Key key{text, pixels, std::max(0, wrapPixels), int(align), int(face)};
    auto it = mEntries.find(key);
    if (it == mEntries.end()) {
        Entry entry;
        if (TTF_Font* font = mFont.Face(face).AtSize(pixels)) {
            // Alignment is a setting of the shared font object, so it is set before each
            // rendering.
            TTF_SetFontWrappedAlign(font, align == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                          : align == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                          : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* rendered =
                TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(std::get<2>(key)));
            SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            if (rendered) SDL_FreeSurface(rendered);
            if (surface) {
                entry.width = surface->w;
                entry.height = surface->h;
                SDL_Rect area;
                // Place may wipe the atlas and erase entries, so the new entry joins the map only
                // after it has its place.
                if (Place(surface->w, surface->h, area)) {
                    SDL_UpdateTexture(mAtlas, &area, surface->pixels, surface->pitch);
                    float size = float(mAtlasSize);
                    entry.texture = mAtlas;
                    // As fractions of the atlas: x = 512 and width 256 in 2048 give 0.25 and
                    // 0.125.
                    entry.uv = {float(area.x) / size, float(area.y) / size, float(area.w) / size, float(area.h) / size};
                } else if ((entry.texture = SDL_CreateTextureFromSurface(mRenderer, surface))) {
                    entry.own = true;
                    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                }
                SDL_FreeSurface(surface);
            }
        }
        // A text that cannot be rendered is remembered too, so it is not retried every frame.
        it = mEntries.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = mFrame;
    // A remembered failure has no texture and gives null again.
    return it->second.texture ? &it->second : nullptr;
}

void TextTextureCache::EndFrame() {
    ++mFrame;
    bool crowded = mEntries.size() > TEXTS_KEPT;
    // The sweep walks the whole map, so it runs every 60th frame unless there are too many texts.
    if (!crowded && mFrame % 60 != 0) return;
    // Texts in the atlas cost nothing while they wait; they go when it is wiped.
    uint64_t keep = crowded ? 2 : TEXT_FRAMES_KEPT;
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        // A text with its own texture last used in frame 100 is due from frame 401 and goes at the
        // sweep of frame 420. When crowded, whatever was not used in the last two frames goes,
        // atlas texts included.
        if (it->second.lastUsed + keep < mFrame && (it->second.own || crowded)) {
            if (it->second.own) {
                SDL_DestroyTexture(it->second.texture);
                // Atlas texts dropped here are not counted: their pixels stay until a wipe, so
                // quads drawn from them still show the right text.
                ++mGoings;
            }
            it = mEntries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng::sdl
