/*
 * Turns SVG files into RGBA32 surfaces on one background thread. Requests wait in a queue, the
 * thread takes them one at a time, and finished rasters gather in a list until the owner collects
 * them; one mutex guards both and the stop flag. The lock is let go while a picture is made, so
 * asking and collecting do not wait for it. The reading and pixel scanning are free functions that
 * touch none of this shared state.
 */
#include "platform/sdl/SdlRasterWorker.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <utility>

#include "platform/AssetFile.h"

namespace eng::sdl {

bool IsOpaque(SDL_Surface* surface) {
    Uint32 key = 0;
    // A colour key makes one colour see-through, so the answer is no without checking whether a
    // pixel uses it.
    if (SDL_GetColorKey(surface, &key) == 0) return false;
    // Palette colours can carry alpha of their own, so a paletted surface goes on to the pixel
    // scan.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette) return true;
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    if (rgba != surface) SDL_FreeSurface(rgba);
    return opaque;
}

SDL_Rect Coverage(SDL_Surface* rgba, bool& opaque) {
    opaque = true;
    // The box starts inside out; x1 stays -1 if no pixel shows. Visible columns 2 to 5 give x 2
    // and width 4.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            Uint8 alpha = row[x * 4 + 3];
            if (alpha != 255) opaque = false;
            if (alpha == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Raster RasteriseSvg(const std::string& key, const std::string& path, int width, int height) {
    Raster raster;
    raster.key = key;
    raster.path = path;
    std::string bytes;
    if (!ReadPictureFile(path, bytes, raster.error)) return raster;
    // The stream reads `bytes` in place, so the string must outlive the load.
    SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* surface = file ? IMG_LoadSizedSVG_RW(file, width, height) : nullptr;
    if (file) SDL_RWclose(file);
    if (surface) {
        raster.surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
    }
    // SDL keeps its error message per thread.
    if (!raster.surface) raster.error = IMG_GetError();
    else raster.content = Coverage(raster.surface, raster.opaque);
    return raster;
}

bool SdlRasterWorker::Available() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

// The thread starts at once; mThread is declared last so that the members Run uses exist by then.
SdlRasterWorker::SdlRasterWorker() : mThread([this] { Run(); }) {}

SdlRasterWorker::~SdlRasterWorker() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
        // Waiting jobs are dropped, but one already being rasterised is finished before join
        // returns.
        mJobs.clear();
    }
    mWake.notify_all();
    mThread.join();
    for (auto& raster : mFinished)
        if (raster.surface) SDL_FreeSurface(raster.surface);
}

void SdlRasterWorker::Request(const std::string& key, const std::string& path, int width, int height) {
    {
        std::lock_guard lock(mMutex);
        mJobs.push_back({key, path, width, height});
    }
    mWake.notify_one();
}

std::vector<Raster> SdlRasterWorker::TakeFinished() {
    std::lock_guard lock(mMutex);
    // The surfaces pass to the caller, who must free them.
    return std::exchange(mFinished, {});
}

void SdlRasterWorker::Run() {
    std::unique_lock lock(mMutex);
    for (;;) {
        // The condition is tested before sleeping, so a request made while the thread was busy is
        // not missed.
        mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
        if (mStopping) return;
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        lock.unlock();
        Raster raster = RasteriseSvg(job.key, job.path, job.width, job.height);
        lock.lock();
        // Stopping may have been set while the lock was released.
        if (mStopping) {
            if (raster.surface) SDL_FreeSurface(raster.surface);
            return;
        }
        mFinished.push_back(std::move(raster));
    }
}

} // namespace eng::sdl
