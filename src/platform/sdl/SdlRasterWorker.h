#pragma once
// Rasterises vector pictures on a thread of its own, so that a large picture
// (a sky the size of the screen takes tens of milliseconds) never holds up a
// frame. The painter asks for a picture at a size and collects what is done
// at the start of each frame; textures are made on the painter's thread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>

namespace eng::sdl {

// An RGBA32 surface of a picture at one size, or the reason there is none.
struct Raster {
    std::string key, path;
    SDL_Surface* surface = nullptr;  // owned by whoever takes it
    bool opaque = false;             // no pixel lets anything through
    SDL_Rect content{0, 0, 0, 0};    // the pixels not fully transparent lie inside
    std::string error;
};

// Whether every pixel of a picture is fully opaque.
bool IsOpaque(SDL_Surface* surface);
// The smallest rectangle holding every pixel of an RGBA32 surface that is not
// fully transparent (empty for a blank one), and whether all are opaque.
SDL_Rect Coverage(SDL_Surface* rgba, bool& opaque);

// Reads and rasterises an SVG file at `width` × `height` pixels, as RGBA32.
Raster RasteriseSvg(const std::string& key, const std::string& path, int width, int height);

class SdlRasterWorker {
public:
    // False where the platform runs no threads (the browser build).
    static bool Available();

    SdlRasterWorker();
    ~SdlRasterWorker();
    SdlRasterWorker(const SdlRasterWorker&) = delete;
    SdlRasterWorker& operator=(const SdlRasterWorker&) = delete;

    void Request(const std::string& key, const std::string& path, int width, int height);
    // The rasters finished since the last call, in the order asked for.
    std::vector<Raster> TakeFinished();

private:
    struct Job {
        std::string key, path;
        int width = 0, height = 0;
    };
    void Run();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    std::vector<Raster> mFinished;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace eng::sdl
