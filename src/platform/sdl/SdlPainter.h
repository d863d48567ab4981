#pragma once
// Draws a world with SDL_Renderer: the camera's view of clips, sprites and
// world-space text in drawing order, then the canvases in their sort order
// (the overlay canvas on top), then, when asked, the debug overlay.
// Clips without an atlas and images without a picture get placeholders.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/Math.h"
#include "platform/sdl/SdlRasterWorker.h"
#include "platform/sdl/SdlText.h"

namespace eng {
class Camera;
class Canvas;
class Component;
class MovieClip;
class SceneObject;
class TextLabel;
class UiImage;
class World;
struct ClipDefinition;
} // namespace eng

namespace eng::sdl {

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, SdlFont& font);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears to the camera's background (unless an opaque backdrop covers
    // the whole screen anyway) and draws the world.
    void Draw(World& world);
    // The developer view (F1) also draws what a player never reads: object
    // labels, each clip's sequence, frame, progress and caption, and the
    // objects kept for developers.
    void SetDeveloperView(bool on) { mDeveloperView = on; }
    // Outlines and names the images that take taps now (as found by the last
    // Draw) and lists `lines` at the top left.
    void DrawDebugOverlay(const std::vector<std::string>& lines);
    // After each presented frame: text nobody drew for a while is let go.
    void EndFrame();
    // Draw calls of the last finished frame, and the pixels it covered in
    // screens (2 means every pixel drawn twice over, on average).
    int DrawCalls() const { return mLastDrawCalls; }
    float ScreensDrawn() const { return mLastScreens; }

    TextTextureCache& Texts() { return mTexts; }
    // Picture files read so far; a vector picture counts once for each raster
    // size it is drawn at (sizes step by about a fifth), again only after it
    // went undrawn for a while.
    int PictureLoads() const { return mPictureLoads; }
    // Whether the last Draw showed every picture at its own size: none was
    // still waiting for its raster.
    bool PicturesSettled() const { return mStandInsDrawn == 0; }

private:
    // Local pixels (y up) to screen pixels: scale, turn, then move to the origin.
    struct Placement {
        Vec2 origin;
        Vec2 scale{1, 1};
        float cos = 1, sin = 0;
        Vec2 Apply(Vec2 local) const;
    };
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Image {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // no pixel lets anything through
        bool raster = false;  // a vector picture at one size
        SDL_FRect content{0, 0, 1, 1};  // where its visible pixels lie, 0..1 from the top left
        uint64_t lastDrawn = 0;
    };
    enum class Kind { Image, Clip, Text, Sprite };
    struct Item {
        Kind kind;
        Component* component;
        int order = 0;
        int sequence = 0;
    };
    struct CanvasLayer {
        Canvas* canvas;
        int sequence;
        std::vector<Item> items;
    };

    void Collect(SceneObject& object, int layer, int& sequence);
    void DrawWorldItem(const Item& item);
    void DrawUiItem(const Item& item);
    Placement WorldPlacement(const SceneObject& object) const;
    bool UiPlacement(const SceneObject& object, bool turned, Placement& placement, Box& box, float& unitPixels) const;
    void DrawClip(MovieClip& clip, const Placement& placement, const Box& box);
    // The clip's sheet frame, atlas frame or pose picture; false when it has
    // none to draw. `drawn` is where its figure stands (the box unless posed).
    bool DrawClipArt(MovieClip& clip, const ClipDefinition& def, const Placement& placement, const Box& box, Box& drawn);
    // Developer view: label, sequence and frame, caption and progress.
    void DrawClipTag(MovieClip& clip, const ClipDefinition& def, const Placement& placement, const Box& box);
    void DrawLabel(const TextLabel& label, const Placement& placement, const Box& box, float unitPixels,
                   Vec2 boxUnits);
    void DrawCaptioned(const Placement& placement, const Box& box, Color fill, const std::string& caption);
    // A sliced vector picture as nine quads, rasterised at its own size so
    // that its corners are drawn as drawn; false when it cannot be (not a
    // vector picture, no size of its own), for the whole picture instead.
    bool DrawSliced(const UiImage& image, const Placement& placement, const Box& box, float unitPixels);
    void DrawMark(const UiImage& image, const Placement& placement, const Box& box, float unitPixels);
    // A vector picture's own size, its viewBox; zero when it has none.
    Vec2 PictureSize(const std::string& path);

    // Primitives. Quads of one texture go to the renderer together: a quad
    // joins the latest batch of its texture when nothing drawn since overlaps
    // it, so the picture is the same with far fewer texture switches.
    // Opaque quads (an opaque texture, or flat colour, at full alpha) are
    // drawn without blending, which costs a software renderer less a pixel;
    // one that covers the whole screen drops everything queued under it.
    void Quad(const Placement& placement, const Box& box, Color color, SDL_Texture* texture = nullptr,
              SDL_FRect uv = {0, 0, 1, 1}, bool opaqueTexture = false);
    void Outline(const Placement& placement, const Box& box, float thickness, Color color);
    void Frame(const Placement& placement, const Box& box, Color fill);
    // Text inside `box`, centred vertically; shrunk to the box width when `fit`.
    void Text(const Placement& placement, const Box& box, const std::string& text, int pixels, int wrap,
              TextAlignment align, Color color, bool fit, TextFace face = TextFace::Body);
    void Flush();
    // A picture file, kept; an SVG is rasterised at `raster` pixels, again
    // whenever it is asked for at another size. A file that cannot be loaded
    // is reported once and stays null.
    const Image* LoadImage(const std::string& path, std::optional<std::pair<int, int>> raster = std::nullopt);
    // A sprite, UI image or pose's picture: a name under assets/images, ".png"
    // added when it has no extension, an SVG at the size `box` is drawn; null
    // for an empty name or a file that cannot be loaded; a raster of another
    // size, or &mWaiting, while its own is being made.
    const Image* PictureOf(const std::string& sprite, const Placement& placement, const Box& box);
    // An artist's sheet frame in its place in `box`; false to fall back to the placeholder.
    bool DrawSheetFrame(MovieClip& clip, const ClipDefinition& def, const Placement& placement, const Box& box,
                        Color color);
    // The placement with its scale's size folded into the box, for drawing
    // that keeps its line widths and text sizes (placeholders, outlines).
    static void Unscale(Placement& placement, Box& box);

    static constexpr int MAX_RASTER = 4096;  // pixels a side for a vector picture
    // A hot spot's mark breathes between 0.65 and 1 alpha every 1.6 s.
    static constexpr double MARK_PULSE_SECONDS = 1.6;
    static constexpr double MARK_ALPHA_MID = 0.825;
    static constexpr double MARK_ALPHA_SWING = 0.175;

    SDL_Renderer* mRenderer;
    TextTextureCache mTexts;
    // By path, vector pictures by path and raster size; failed loads as empty entries.
    std::map<std::string, Image> mImages;
    std::set<std::string> mUnreadable;  // vector pictures that failed at some size
    std::map<std::string, Vec2> mPictureSizes;  // of sliced vector pictures, by path
    // What a picture waiting for its raster draws: nothing.
    const Image mWaiting{};
    static constexpr const char* RASTER_MARK = "@";
    // Rasterising in one frame past this waits (one picture a frame at least);
    // pictures larger than this go to the worker.
    static constexpr double RASTER_BUDGET_MS = 6;
    static constexpr int SMALL_RASTER_PIXELS = 256 * 256;
    std::unique_ptr<SdlRasterWorker> mWorker;  // none in the browser
    std::set<std::string> mRequested;          // rasters the worker is making
    // The largest raster there is of the picture at another size, or &mWaiting.
    const Image* StandIn(const std::string& path);
    // A picture over `box`, mirrored if asked; only its visible part is drawn,
    // so transparent margins cost no pixels.
    void DrawPicture(const Placement& placement, const Box& box, Color color, const Image& picture, bool mirrored);
    // Makes the texture of a loaded picture and keeps it under its key.
    const Image* Adopt(Raster& made, bool raster);
    // At the start of a frame: the worker's finished rasters become textures.
    void TakeRasters();
    int mRastersThisFrame = 0;
    double mRasterMilliseconds = 0;
    uint64_t mFrame = 0;
    // A raster not drawn for this many frames is let go.
    static constexpr uint64_t RASTER_KEEP_FRAMES = 600;
    void ForgetUnusedRasters();
    Vec2 mScreen{};
    World* mWorld = nullptr;
    Camera* mCamera = nullptr;
    std::set<std::string> mWarned;
    bool mDeveloperView = false;
    std::vector<Item> mWorldItems;
    std::vector<CanvasLayer> mLayers;

    struct Batch {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        double pixels = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds on the screen (SDL's way up)
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> mBatches;  // the first mBatchCount are in use; the rest keep their storage
    size_t mBatchCount = 0;
    bool mClearPending = false;  // the background, unless an opaque quad covers the screen first
    int mDrawCalls = 0, mLastDrawCalls = 0;
    int mPictureLoads = 0;
    int mStandInsDrawn = 0;
    double mPixels = 0;
    float mLastScreens = 0;
};

} // namespace eng::sdl
