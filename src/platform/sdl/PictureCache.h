#pragma once
// The pictures the painter draws, as textures: picture files read once, and
// vector pictures rasterised at the sizes they are drawn at, small ones at
// once while the frame has time, large ones on the raster worker's thread
// while a raster of another size (or nothing) stands in. Rasters nobody drew
// for a while are let go.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <SDL2/SDL.h>

#include "platform/Math.h"
#include "platform/sdl/SdlRasterWorker.h"

namespace eng::sdl {

class PictureCache {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // no pixel lets anything through
        bool raster = false;  // a vector picture at one size
        SDL_FRect content{0, 0, 1, 1};  // where its visible pixels lie, 0..1 from the top left
        uint64_t lastDrawn = 0;
    };
    // A picture as a scene names it, found under the images or the clips.
    struct Named {
        std::string path;
        bool vector = false;  // an SVG, rasterised at the size it is drawn at
    };

    explicit PictureCache(SDL_Renderer* renderer);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // At the start of a frame: the folders names are found in, and the
    // worker's finished rasters become textures.
    void BeginFrame(const std::string& images, const std::string& clips);
    // After each presented frame: rasters not drawn for a while are let go.
    void EndFrame();

    // A name under the images, ".png" added when it has none; under the clips as it is.
    const Named& Image(const std::string& name);
    const std::string& Clip(const std::string& name);

    // A picture file, kept. Null when it cannot be loaded, reported once.
    const Picture* File(const std::string& path);
    // A vector picture rasterised at `width` × `height` pixels. Null when it
    // cannot be read; while its raster is being made, a raster of another
    // size, or Waiting().
    const Picture* Rastered(const std::string& path, int width, int height);
    // A picture drawn `width` × `height` pixels large: a vector picture at the
    // raster step above that, any other as it is.
    const Picture* Sized(const Named& picture, float width, float height);
    // What a picture waiting for its raster draws: nothing.
    const Picture* Waiting() const { return &mWaiting; }
    // A vector picture's own size, its viewBox; zero when it has none.
    Vec2 OwnSize(const std::string& path);

    // Vector pictures are rasterised at sizes in steps of about a fifth,
    // rounded up: a picture zooming or drawn at two sizes at once is
    // rasterised at a few sizes, each once, and drawn at most a fifth
    // smaller than its raster.
    static int RasterStep(float pixels);

    // Picture files read so far; a vector picture counts once for each raster
    // size it is drawn at, again only after it went undrawn for a while.
    int Loads() const { return mLoads; }
    // Pictures asked for this frame that were still waiting for their raster.
    int StandIns() const { return mStandIns; }
    // Counts the textures let go: a texture made later may take the place of
    // one that went, so what was drawn from that place is no longer known.
    uint64_t Goings() const { return mGoings; }

private:
    const Picture* StandIn(const std::string& path);
    const Picture* Adopt(Raster& made, bool raster);
    void ForgetUnused();

    static constexpr int MAX_RASTER = 4096;  // pixels a side for a vector picture
    static constexpr const char* RASTER_MARK = "@";
    // Rasterising in one frame past this waits (one picture a frame at least);
    // pictures larger than this go to the worker.
    static constexpr double RASTER_BUDGET_MS = 6;
    static constexpr int SMALL_RASTER_PIXELS = 256 * 256;
    // A raster not drawn for this many frames is let go.
    static constexpr uint64_t RASTER_KEEP_FRAMES = 600;

    SDL_Renderer* mRenderer;
    // By path, vector pictures by path and raster size; failed loads as empty entries.
    std::map<std::string, Picture> mPictures;
    std::set<std::string> mUnreadable;  // vector pictures that failed at some size
    std::map<std::string, Vec2> mOwnSizes;
    const Picture mWaiting{};
    std::unique_ptr<SdlRasterWorker> mWorker;  // none in the browser
    std::set<std::string> mRequested;          // rasters the worker is making
    std::string mImages, mClips;
    std::map<std::string, Named> mImageNames;
    std::map<std::string, std::string> mClipNames;
    int mRastersThisFrame = 0;
    double mRasterMilliseconds = 0;
    uint64_t mFrame = 0;
    int mLoads = 0;
    int mStandIns = 0;
    uint64_t mGoings = 0;
};

} // namespace eng::sdl
