#include "platform/sdl/StaticLayer.h"

#include <algorithm>

namespace eng::sdl {

namespace {
bool SameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The format OpenGL reads the screen in and takes textures in without
// converting: the layer is read and sent back in about half the time of others.
constexpr Uint32 LAYER_FORMAT = SDL_PIXELFORMAT_ARGB8888;
} // namespace

StaticLayer::StaticLayer(SDL_Renderer* renderer) : mRenderer(renderer) {}

StaticLayer::~StaticLayer() {
    if (mTexture) SDL_DestroyTexture(mTexture);
}

void StaticLayer::Forget() {
    mHolding = false;
    mStill.clear();
    mWasStill.clear();
    mClearStill = 0;
}

void StaticLayer::Draw(QuadBatch& quads) {
    const std::vector<Quad>& list = quads.Quads();
    std::swap(mStill, mWasStill);
    mStill.clear();
    mAges.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        uint64_t hash = list[i].Hash();
        auto was = mWasStill.find(hash);
        int age = was == mWasStill.end() ? 0 : std::min(was->second + 1, SETTLED_FRAMES);
        mAges[i] = age;
        mStill.emplace(hash, age);
    }
    bool clear = quads.ClearPending();
    SDL_Color background = quads.Background();
    bool sameClear = clear && mLastClear && SameColour(background, mLastBackground);
    mClearStill = sameClear ? std::min(mClearStill + 1, STILL_FRAMES) : 0;
    mLastClear = clear;
    mLastBackground = background;

    // The layer covers the screen exactly, or it is not used.
    Vec2 screen = quads.Screen();
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(mRenderer, &outputWidth, &outputHeight);
    if (screen.x != float(outputWidth) || screen.y != float(outputHeight) || outputWidth <= 0 || outputHeight <= 0) {
        mHolding = false;
        quads.Flush(mRenderer);
        return;
    }
    if (outputWidth != mWidth || outputHeight != mHeight) mHolding = false;
    double screenPixels = double(outputWidth) * double(outputHeight);

    double held = mHolding ? Choose(quads, true, mHeldChoice) : -1;
    double fresh = Choose(quads, false, mNewChoice);
    // Quads settled since the layer was made, which it would hold if made anew.
    bool settledOutside = false;
    for (size_t i = 0; i < list.size() && held >= 0 && !settledOutside; ++i)
        settledOutside = mNewChoice[i] && !mHeldChoice[i] && mAges[i] >= SETTLED_FRAMES;
    if (held >= 0 && fresh < held + GROWTH_SCREENS * screenPixels && !settledOutside) {
        SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
        quads.Count(1, screenPixels);
        quads.Draw(mRenderer, mHeldChoice, false);
        return;
    }
    mHolding = false;
    if (fresh >= WORTH_SCREENS * screenPixels && Make(quads, mNewChoice)) return;
    quads.Flush(mRenderer);
}

double StaticLayer::Choose(const QuadBatch& quads, bool held, std::vector<bool>& chosen) {
    const std::vector<Quad>& list = quads.Quads();
    chosen.assign(list.size(), false);
    mOver.clear();
    bool clear = quads.ClearPending();
    if (held && (clear != mHeldClear || (clear && !SameColour(quads.Background(), mHeldBackground)))) return -1;
    // Everything lies over the clear: while it changes, nothing is still.
    if (!held && clear && mClearStill < STILL_FRAMES) return 0;
    // The bounds of the quads drawn over the layer so far, to pass most quads at a glance.
    Quad over;
    over.x0 = over.y0 = 1e30f;
    over.x1 = over.y1 = -1e30f;
    auto covered = [&](const Quad& q) {
        if (!q.Overlaps(over, MARGIN)) return false;
        return std::any_of(mOver.begin(), mOver.end(), [&](const Quad* o) { return o->Overlaps(q, MARGIN); });
    };
    size_t next = 0;
    double pixels = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Quad& q = list[i];
        bool candidate = held ? next < mHeld.size() && q.Same(mHeld[next]) : mAges[i] >= STILL_FRAMES;
        if (candidate && !covered(q)) {
            chosen[i] = true;
            pixels += q.area;
            ++next;
            continue;
        }
        // One of the layer's own under something drawn over it: the layer no longer fits.
        if (held && candidate) return -1;
        mOver.push_back(&q);
        over.x0 = std::min(over.x0, q.x0);
        over.y0 = std::min(over.y0, q.y0);
        over.x1 = std::max(over.x1, q.x1);
        over.y1 = std::max(over.y1, q.y1);
    }
    if (held && next != mHeld.size()) return -1;
    return pixels;
}

bool StaticLayer::Make(QuadBatch& quads, const std::vector<bool>& chosen) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(mRenderer, &width, &height);
    if (!mTexture || width != mWidth || height != mHeight) {
        if (mTexture) SDL_DestroyTexture(mTexture);
        mTexture = SDL_CreateTexture(mRenderer, LAYER_FORMAT, SDL_TEXTUREACCESS_STATIC, width, height);
        mWidth = mTexture ? width : 0;
        mHeight = mTexture ? height : 0;
        if (!mTexture) return false;
        // Copied pixel for pixel, without blending.
        SDL_SetTextureScaleMode(mTexture, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
    }
    bool clear = quads.ClearPending();
    if (clear) quads.Clear(mRenderer);
    quads.Draw(mRenderer, chosen, true);
    int pitch = width * 4;
    mPixels.resize(size_t(pitch) * size_t(height));
    mHolding = SDL_RenderReadPixels(mRenderer, nullptr, LAYER_FORMAT, mPixels.data(), pitch) == 0 &&
               SDL_UpdateTexture(mTexture, nullptr, mPixels.data(), pitch) == 0;
    if (mHolding) {
        mHeld.clear();
        for (size_t i = 0; i < chosen.size(); ++i)
            if (chosen[i]) mHeld.push_back(quads.Quads()[i]);
        mHeldClear = clear;
        mHeldBackground = quads.Background();
    }
    quads.Draw(mRenderer, chosen, false);
    return true;
}

} // namespace eng::sdl
