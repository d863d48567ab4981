#pragma once
// The still part of the picture, kept in a texture the size of the screen so
// that a frame draws each pixel about once: the backdrops and props that
// have not changed for a while, and whatever lies on them and is still too,
// are copied from the texture in one go; what moves, and what lies over it,
// is drawn over the copy.
//
// A frame's quads are compared with those the layer was made of: a quad
// that moves, shows, hides, changes picture or colour, or that something
// moving comes to lie under, is drawn again with the frame's own, and the
// layer is made again from quads still long enough to be worth it. Drawn
// from the layer or not, the screen shows the same pixels: the layer holds
// the screen's own pixels, read back after its quads were drawn, and it is
// used only while no quad drawn over it was drawn before, and overlaps, one
// of its own.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/sdl/QuadBatch.h"

namespace eng::sdl {

class StaticLayer {
public:
    explicit StaticLayer(SDL_Renderer* renderer);
    ~StaticLayer();
    StaticLayer(const StaticLayer&) = delete;
    StaticLayer& operator=(const StaticLayer&) = delete;

    // Draws the frame's quads: through the layer where that pays, else as they are.
    void Draw(QuadBatch& quads);
    // What the layer holds, and how long each quad has been still, is
    // forgotten: the textures it was drawn from may hold other pixels now.
    void Forget();
    // A quad is still once it has been drawn the same this many frames, and
    // goes into a layer made anew; one settled for longer is worth making
    // the layer anew for.
    static constexpr int STILL_FRAMES = 30;
    static constexpr int SETTLED_FRAMES = 120;

private:
    // Marks in `chosen` the quads of `quads` that can be drawn first, from
    // the layer: each still (or, when `held`, one of the layer's own, in
    // order) and overlapped by no quad before it that is not. Returns the
    // pixels chosen, or -1 when the held layer no longer fits the frame.
    double Choose(const QuadBatch& quads, bool held, std::vector<bool>& chosen);
    // Draws the chosen quads, reads them back into the layer, then draws the rest.
    bool Make(QuadBatch& quads, const std::vector<bool>& chosen);

    // The layer is remade when that would hold this much more, in screens.
    static constexpr double GROWTH_SCREENS = 0.25;
    // A layer is worth making when its quads cover this many screens (the clear aside).
    static constexpr double WORTH_SCREENS = 1.0;
    // Quads drawn over the layer must not come within this of its own, in
    // pixels: batching may swap quads that only touch.
    static constexpr float MARGIN = 1;

    SDL_Renderer* mRenderer;
    SDL_Texture* mTexture = nullptr;
    int mWidth = 0, mHeight = 0;
    std::vector<uint8_t> mPixels;  // read back, on their way to the texture
    // The quads the layer holds, in order, and whether it was cleared first, to which colour.
    std::vector<Quad> mHeld;
    bool mHeldClear = false;
    SDL_Color mHeldBackground{};
    bool mHolding = false;
    // How many frames each quad has been drawn the same, by its hash; the clear's apart.
    std::unordered_map<uint64_t, int> mStill, mWasStill;
    int mClearStill = 0;
    SDL_Color mLastBackground{};
    bool mLastClear = false;
    std::vector<int> mAges;
    std::vector<bool> mHeldChoice, mNewChoice;
    std::vector<const Quad*> mOver;  // quads drawn over the layer so far, while choosing
};

} // namespace eng::sdl
