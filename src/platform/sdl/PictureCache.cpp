/*
 * Turns picture paths into SDL textures and keeps them in one map, keyed by path alone for
 * ready-made images and by path, mark and size for vector ones. A lookup gives a texture entry,
 * null for a picture that failed, or the shared empty entry while a raster is on its way.
 * BeginFrame has to run before a frame's lookups, since it resets the time budget and takes in
 * what the worker finished; EndFrame advances the frame count that ages are measured by. Both ways
 * of loading end in Adopt, which makes the texture on the calling thread.
 */
#include "platform/sdl/PictureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/AssetFile.h"
#include "platform/Log.h"

namespace eng::sdl {

PictureCache::PictureCache(SDL_Renderer* renderer) : mRenderer(renderer) {
    if (SdlRasterWorker::Available()) mWorker = std::make_unique<SdlRasterWorker>();
}

PictureCache::~PictureCache() {
    // The renderer must still exist here: SDL destroys a renderer's textures along with it, and
    // these would then be freed twice.
    for (auto& [path, picture] : mPictures)
        if (picture.texture) SDL_DestroyTexture(picture.texture);
}

int PictureCache::RasterStep(float pixels) {
    int wanted = std::clamp(int(std::ceil(pixels)), 1, MAX_RASTER);
    // Steps are quarter powers of two: 100 has log2 6.64, times four 26.6, up to 27, and two to
    // the 27/4 is 107.6, so 108. The 1e-4 keeps an exact step such as 64 from being lifted to the
    // next one, 77, by a rounding error; the max below makes up for what it may take off.
    int step = int(std::ceil(std::exp2(std::ceil(std::log2(float(wanted)) * 4.0f - 1e-4f) / 4.0f)));
    return std::clamp(std::max(step, wanted), 1, MAX_RASTER);
}

void PictureCache::BeginFrame(const std::string& images, const std::string& clips) {
    // Only the name lookups depend on the folders; textures are kept by path and stay. References
    // handed out by Image or Clip die here when a folder changes.
    if (images != mImages || clips != mClips) {
        mImages = images;
        mClips = clips;
        mImageNames.clear();
        mClipNames.clear();
    }
    mRastersThisFrame = 0;
    mRasterMilliseconds = 0;
    mStandIns = 0;
    if (!mWorker) return;
    for (Raster& made : mWorker->TakeFinished()) {
        mRequested.erase(made.key);
        // From here on the key is found in mPictures, even for a failed raster, so it is not
        // requested again while that entry lasts.
        Adopt(made, true);
    }
}

void PictureCache::EndFrame() {
    ++mFrame;
    // The sweep runs every 600 frames, so a raster goes between 601 and 1200 frames after it was
    // last drawn.
    if (mFrame % RASTER_KEEP_FRAMES == 0) ForgetUnused();
}

const PictureCache::Named& PictureCache::Image(const std::string& name) {
    auto it = mImageNames.find(name);
    if (it != mImageNames.end()) return it->second;
    std::filesystem::path file = std::filesystem::path(mImages) / name;
    // Any extension counts: "hero" becomes "hero.png", but "boss.v2" has one already and stays as
    // it is.
    if (!file.has_extension()) file += ".png";
    return mImageNames.emplace(name, Named{file.string(), file.extension() == ".svg"}).first->second;
}

const std::string& PictureCache::Clip(const std::string& name) {
    auto it = mClipNames.find(name);
    if (it != mClipNames.end()) return it->second;
    return mClipNames.emplace(name, (std::filesystem::path(mClips) / name).string()).first->second;
}

const PictureCache::Picture* PictureCache::Sized(const Named& picture, float width, float height) {
    if (!picture.vector) return File(picture.path);
    return Rastered(picture.path, RasterStep(width), RasterStep(height));
}

const PictureCache::Picture* PictureCache::File(const std::string& path) {
    auto it = mPictures.find(path);
    if (it != mPictures.end()) {
        it->second.lastDrawn = mFrame;
        return it->second.texture ? &it->second : nullptr;
    }
    ++mLoads;
    Raster loaded;
    loaded.key = path;
    loaded.path = path;
    std::string bytes;
    if (ReadPictureFile(path, bytes, loaded.error)) {
        // SDL reads straight from `bytes`, which has to live until IMG_Load_RW has decoded it; the
        // 1 makes that call close the stream.
        SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        loaded.surface = file ? IMG_Load_RW(file, 1) : nullptr;
        loaded.opaque = loaded.surface && IsOpaque(loaded.surface);
        if (!loaded.surface) loaded.error = IMG_GetError();
    }
    return Adopt(loaded, false);
}

const PictureCache::Picture* PictureCache::Rastered(const std::string& path, int width, int height) {
    std::string key = path + RASTER_MARK + std::to_string(width) + "x" + std::to_string(height);
    auto it = mPictures.find(key);
    if (it != mPictures.end()) {
        it->second.lastDrawn = mFrame;
        return it->second.texture ? &it->second : nullptr;
    }
    // A picture that cannot be read is not read again at another size.
    if (mUnreadable.contains(path)) return nullptr;
    // Without this check every frame would queue the same raster again until the first one came
    // back.
    if (mRequested.contains(key)) return StandIn(path);
    // Rasterising takes milliseconds a picture, tens for one the size of the
    // screen: small ones are made at once while the frame has time for them,
    // the others on the worker's thread (or, without one, in later frames),
    // drawn meanwhile from a raster of another size or not at all, never as a box.
    bool inTime = mRastersThisFrame == 0 || mRasterMilliseconds < RASTER_BUDGET_MS;
    // 256 × 256 still counts as small, 257 × 256 does not.
    bool small = width * height <= SMALL_RASTER_PIXELS;
    if (mWorker && !(small && inTime)) {
        ++mLoads;
        mRequested.insert(key);
        mWorker->Request(key, path, width, height);
        return StandIn(path);
    }
    // Nothing is noted about the request: the picture asks again next frame, when the budget is
    // fresh.
    if (!inTime) return StandIn(path);
    ++mLoads;
    auto started = std::chrono::steady_clock::now();
    Raster made = RasteriseSvg(key, path, width, height);
    ++mRastersThisFrame;
    mRasterMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return Adopt(made, true);
}

Vec2 PictureCache::OwnSize(const std::string& path) {
    auto it = mOwnSizes.find(path);
    if (it != mOwnSizes.end()) return it->second;
    Vec2 size{};
    std::string head, unread;
    // Only the first 4096 bytes are searched; a viewBox further on counts as none.
    if (ReadPictureFile(path, head, unread)) head.resize(std::min<size_t>(head.size(), 4096));
    size_t at = head.find("viewBox=\"");
    if (at != std::string::npos) {
        // With viewBox="0,0,64,32" the text after the nine characters of the opening becomes "0 0
        // 64 32" and gives 64 × 32.
        std::string numbers = head.substr(at + 9, head.find('"', at + 9) - (at + 9));
        std::replace(numbers.begin(), numbers.end(), ',', ' ');
        std::istringstream values(numbers);
        float x = 0, y = 0, w = 0, h = 0;
        if (values >> x >> y >> w >> h) size = {w, h};
    }
    // Zero is remembered too, so a file without a viewBox is not read again for its size.
    mOwnSizes[path] = size;
    return size;
}

const PictureCache::Picture* PictureCache::StandIn(const std::string& path) {
    ++mStandIns;
    const Picture* other = nullptr;
    std::string prefix = path + RASTER_MARK;
    // The map is sorted, so one path's rasters lie side by side, starting at the prefix; the
    // widest wins. lastDrawn is not touched, so standing in does not keep a raster alive.
    for (auto at = mPictures.lower_bound(prefix); at != mPictures.end() && at->first.starts_with(prefix); ++at)
        if (at->second.texture && (!other || at->second.width > other->width)) other = &at->second;
    return other ? other : &mWaiting;
}

// Takes over made.surface, which is freed whether or not a texture came of it. A failed picture is
// stored as well, with a null texture, so the next lookup ends at the map.
const PictureCache::Picture* PictureCache::Adopt(Raster& made, bool raster) {
    Picture picture;
    picture.raster = raster;
    picture.lastDrawn = mFrame;
    picture.opaque = made.opaque;
    if (made.surface) {
        picture.texture = SDL_CreateTextureFromSurface(mRenderer, made.surface);
        if (!picture.texture) made.error = SDL_GetError();
        SDL_FreeSurface(made.surface);
        made.surface = nullptr;
    }
    if (picture.texture) {
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        SDL_QueryTexture(picture.texture, nullptr, nullptr, &picture.width, &picture.height);
        if (raster && picture.width > 0 && picture.height > 0) {
            float w = float(picture.width), h = float(picture.height);
            // From pixels to shares: content 64 wide starting at 32 in a raster 128 wide becomes x
            // 0.25 and w 0.5.
            picture.content = {float(made.content.x) / w, float(made.content.y) / h, float(made.content.w) / w,
                               float(made.content.h) / h};
        }
    } else {
        Log::Warning("Image " + made.path + " cannot be loaded: " + made.error);
        if (raster) mUnreadable.insert(made.path);
    }
    // Replacing an entry would lose its texture undestroyed. The callers look a key up first and
    // request it once, so it is new here.
    auto it = mPictures.insert_or_assign(made.key, picture).first;
    return it->second.texture ? &it->second : nullptr;
}

// Ready-made images are not dropped, only rasters. A pointer from an earlier lookup dangles once
// its entry goes, so none may be held across EndFrame.
void PictureCache::ForgetUnused() {
    for (auto it = mPictures.begin(); it != mPictures.end();) {
        if (it->second.raster && mFrame - it->second.lastDrawn > RASTER_KEEP_FRAMES) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                ++mGoings;
            }
            it = mPictures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng::sdl
