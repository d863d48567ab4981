#pragma once
// Draws a world with SDL_Renderer. The world's drawable kinds say what they
// show (platform/DrawList.h): the camera's view of clips, sprites and
// world-space text in drawing order, then the canvases in their sort order
// (the overlay canvas on top). The painter finds their pictures (the picture
// cache) and text, turns each into quads (the quad batch), and draws the
// frame over the still part of it kept from earlier frames (the static
// layer); then, when asked, the debug overlay.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/QuadBatch.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/StaticLayer.h"

namespace eng {
class World;
} // namespace eng

namespace eng::sdl {

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, SdlFont& font);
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
    int PictureLoads() const { return mPictures.Loads(); }
    // Whether the last Draw showed every picture at its own size: none was
    // still waiting for its raster.
    bool PicturesSettled() const { return mPictures.StandIns() == 0; }

private:
    using Picture = PictureCache::Picture;
    // How an item came out: drawn (or nothing to draw), its picture missing,
    // or still being made.
    enum class Outcome { Drawn, Missing, Waiting };

    Outcome Show(const DrawItem& item);
    Outcome DrawPicture(const DrawItem& item);
    // An artist's sheet frame in its place in the box, or a grid atlas's over it.
    Outcome DrawClipFrame(const DrawItem& item);
    // A sliced vector picture as nine quads, rasterised at its own size so
    // that its corners are drawn as drawn; missing when it cannot be (not a
    // vector picture, no size of its own), for the whole picture instead.
    Outcome DrawSliced(const DrawItem& item, const PictureCache::Named& named);
    void DrawPlaceholder(const DrawItem& item);
    void DrawText(const DrawItem& item);

    // Primitives. A picture over `box`, mirrored if asked; only its visible
    // part is drawn, so transparent margins cost no pixels.
    void PlacePicture(const DrawPlacement& placement, const DrawBox& box, Color color, const Picture& picture,
                      bool mirrored);
    void Quad(const DrawPlacement& placement, const DrawBox& box, Color color, SDL_Texture* texture = nullptr,
              SDL_FRect uv = {0, 0, 1, 1}, bool opaqueTexture = false);
    void Outline(const DrawPlacement& placement, const DrawBox& box, float thickness, Color color);
    // A placeholder's box: its fill inside a darker outline, each pixel drawn once.
    void Boxed(const DrawPlacement& placement, const DrawBox& box, Color fill);
    // Text inside `box`, centred vertically; shrunk to the box width when `fit`.
    void Text(const DrawPlacement& placement, const DrawBox& box, const std::string& text, int pixels, int wrap,
              TextAlignment align, Color color, bool fit, TextFace face = TextFace::Body);

    SDL_Renderer* mRenderer;
    TextTextureCache mTexts;
    PictureCache mPictures;
    QuadBatch mQuads;
    StaticLayer mLayer;
    DrawList mList;
    World* mWorld = nullptr;
    Vec2 mScreen{};
    bool mDeveloperView = false;
    // The text atlas was wiped while this frame was being drawn: what came
    // before went to the screen then, so the rest follows it there.
    bool mWipedInFrame = false;
    // Textures let go, as last seen: when more have gone, the layer is forgotten.
    uint64_t mGoings = 0;
    std::set<std::string> mWarned;
    int mLastDrawCalls = 0;
    float mLastScreens = 0;
};

} // namespace eng::sdl
