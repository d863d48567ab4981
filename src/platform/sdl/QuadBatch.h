#pragma once
// A frame's quads, in the order they are drawn, and how they go to the
// renderer. Quads of one texture go together: a quad joins the latest batch
// of its texture when nothing drawn since overlaps it, so the picture is the
// same with far fewer texture switches. Opaque quads (an opaque texture, or
// flat colour, at full alpha) are drawn without blending, which costs a
// software renderer less a pixel; one that covers the whole screen drops
// everything before it, the clear too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/Math.h"

namespace eng::sdl {

struct Quad {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    SDL_Vertex corners[4]{};  // screen pixels, SDL's way up
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds
    double area = 0;  // pixels covered

    bool Overlaps(const Quad& other, float margin) const {
        return x0 < other.x1 + margin && other.x0 < x1 + margin && y0 < other.y1 + margin && other.y0 < y1 + margin;
    }
    // The same texture, corners, colours and blending: drawn, the same pixels.
    bool Same(const Quad& other) const;
    uint64_t Hash() const;
};

class QuadBatch {
public:
    // New quads for `screen` pixels; a frame's are cleared to `background` first.
    void Begin(Vec2 screen, SDL_Color background, bool clear);
    // Queues a quad unless it lies off the screen. `unturned` quads that are
    // opaque and cover every pixel's centre drop what is queued before them.
    void Add(SDL_Texture* texture, const SDL_Vertex (&corners)[4], bool opaque, bool unturned);

    const std::vector<Quad>& Quads() const { return mQuads; }
    bool ClearPending() const { return mClear; }
    SDL_Color Background() const { return mBackground; }
    Vec2 Screen() const { return mScreen; }

    // Sends the queued quads to the renderer (the clear first, if it is
    // still to come) and starts the queue again, the clear done.
    void Flush(SDL_Renderer* renderer);
    // Sends the quads for which `chosen[i] == pick`, in batches, without the clear.
    void Draw(SDL_Renderer* renderer, const std::vector<bool>& chosen, bool pick);
    void Clear(SDL_Renderer* renderer);

    // Draw calls and pixels sent since the last Take.
    void Count(int drawCalls, double pixels);
    int TakeDrawCalls();
    double TakePixels();

private:
    struct Batch {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    void Send(SDL_Renderer* renderer);

    Vec2 mScreen{};
    SDL_Color mBackground{0, 0, 0, 255};
    bool mClear = false;
    std::vector<Quad> mQuads;
    std::vector<Batch> mBatches;  // the first mBatchCount are in use; the rest keep their storage
    size_t mBatchCount = 0;
    int mDrawCalls = 0;
    double mPixels = 0;
};

} // namespace eng::sdl
