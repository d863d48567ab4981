/*
 * Collects a frame's quads and hands them to SDL in few geometry calls without changing what
 * covers what. Begin sets the screen and empties the queue, Add puts corners already in screen
 * pixels into it, and Flush or Draw sorts the queue into batches that Send submits. Draw leaves
 * the queue as it is, so the same quads can be sent in two parts, the chosen and the rest; Flush
 * empties it. The draw call and pixel totals run on across frames until they are taken.
 */
#include "platform/sdl/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace eng::sdl {

namespace {
// How many batches back a quad looks for one to join. Past this it starts a new one, which costs a
// draw call but leaves the picture the same.
constexpr size_t BATCH_LOOKBACK = 16;
} // namespace

bool Quad::Same(const Quad& other) const {
    // Bounds and area follow from the corners and need no comparing. SDL_Vertex has no padding, so
    // its bytes can be compared; 0 and -0 count as different although they draw alike.
    return texture == other.texture && opaque == other.opaque &&
           std::memcmp(corners, other.corners, sizeof corners) == 0;
}

uint64_t Quad::Hash() const {
    // FNV-1a over the texture, the blending and the corners' bytes.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    // Field by field, since the padding after `opaque` may hold anything and would make equal
    // quads hash differently. These are the fields Same compares, so quads that are the same share
    // a hash.
    mix(&texture, sizeof texture);
    mix(&opaque, sizeof opaque);
    mix(corners, sizeof corners);
    return h;
}

void QuadBatch::Begin(Vec2 screen, SDL_Color background, bool clear) {
    mScreen = screen;
    mBackground = background;
    mClear = clear;
    mQuads.clear();
}

void QuadBatch::Add(SDL_Texture* texture, const SDL_Vertex (&corners)[4], bool opaque, bool unturned) {
    Quad q;
    q.texture = texture;
    q.opaque = opaque;
    std::copy(std::begin(corners), std::end(corners), q.corners);
    q.x0 = q.x1 = corners[0].position.x;
    q.y0 = q.y1 = corners[0].position.y;
    for (auto& corner : corners) {
        q.x0 = std::min(q.x0, corner.position.x);
        q.x1 = std::max(q.x1, corner.position.x);
        q.y0 = std::min(q.y0, corner.position.y);
        q.y1 = std::max(q.y1, corner.position.y);
    }
    // Tested on the bounds, so a turned quad just past a screen corner may still be queued.
    // Touching an edge from outside counts as off.
    if (q.x1 <= 0 || q.y1 <= 0 || q.x0 >= mScreen.x || q.y0 >= mScreen.y) return;
    // Nothing queued so far would show through an unturned opaque quad over
    // every pixel's centre, not even the background.
    if (opaque && unturned && q.x0 < 0.5f && q.y0 < 0.5f && q.x1 > mScreen.x - 0.5f && q.y1 > mScreen.y - 0.5f) {
        // On a screen 1920 wide a quad from 0.4 to 1919.6 qualifies, as the outermost centres lie
        // at 0.5 and 1919.5. A turned quad can leave corners of its bounds bare, so for it the
        // bounds would prove nothing.
        mQuads.clear();
        mClear = false;
    }
    // The quad's area: half the cross product of its diagonals.
    SDL_FPoint a = corners[0].position, b = corners[1].position, c = corners[2].position, d = corners[3].position;
    float d1x = c.x - a.x, d1y = c.y - a.y, d2x = d.x - b.x, d2y = d.y - b.y;
    // A quad of 10 × 4 has diagonals (10, 4) and (-10, 4): 10·4 - 4·(-10) = 80, half of it 40.
    // Parts beyond the screen's edges count too.
    q.area = std::abs(d1x * d2y - d1y * d2x) / 2;
    mQuads.push_back(q);
}

void QuadBatch::Clear(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, mBackground.r, mBackground.g, mBackground.b, 255);
    SDL_RenderClear(renderer);
}

void QuadBatch::Flush(SDL_Renderer* renderer) {
    if (mClear) Clear(renderer);
    mClear = false;
    static const std::vector<bool> none;
    // A quad past the end of `chosen` counts as not chosen, so an empty list with `pick` false
    // sends them all.
    Draw(renderer, none, false);
    mQuads.clear();
}

void QuadBatch::Draw(SDL_Renderer* renderer, const std::vector<bool>& chosen, bool pick) {
    mBatchCount = 0;
    for (size_t q = 0; q < mQuads.size(); ++q) {
        if ((q < chosen.size() && chosen[q]) != pick) continue;
        const Quad& quad = mQuads[q];
        Batch* batch = nullptr;
        // Walks back from the newest batch. With quads A, B, C where A and C share a texture, C
        // joins A if it is clear of B: two calls instead of three. If it overlaps B it must be
        // drawn after B, so the walk ends there.
        for (size_t i = mBatchCount, looked = 0; i > 0 && looked < BATCH_LOOKBACK; --i, ++looked) {
            Batch& earlier = mBatches[i - 1];
            if (earlier.texture == quad.texture) {
                if (earlier.opaque == quad.opaque) {
                    batch = &earlier;
                    break;
                }
                // Blended, an opaque quad comes out the same: it goes with the
                // blending batch unless an unblended one is found further back.
                if (quad.opaque && !batch) batch = &earlier;
            }
            // A batch's bounds span the gaps between its quads, so this may see an overlap where
            // there is none; that costs a batch, never the order.
            if (quad.x0 < earlier.x1 && earlier.x0 < quad.x1 && quad.y0 < earlier.y1 && earlier.y0 < quad.y1) break;
        }
        if (!batch) {
            if (mBatchCount == mBatches.size()) mBatches.emplace_back();
            // Taken after the vector has grown, which may have moved the batches.
            batch = &mBatches[mBatchCount++];
            batch->texture = quad.texture;
            batch->opaque = quad.opaque;
            batch->vertices.clear();
            batch->indices.clear();
            batch->x0 = quad.x0;
            batch->y0 = quad.y0;
            batch->x1 = quad.x1;
            batch->y1 = quad.y1;
        }
        batch->x0 = std::min(batch->x0, quad.x0);
        batch->y0 = std::min(batch->y0, quad.y0);
        batch->x1 = std::max(batch->x1, quad.x1);
        batch->y1 = std::max(batch->y1, quad.y1);
        // Indices count from the batch's first vertex: its second quad starts at 4 and gets 4 5 6
        // and 4 6 7.
        int base = int(batch->vertices.size());
        batch->vertices.insert(batch->vertices.end(), std::begin(quad.corners), std::end(quad.corners));
        for (int i : {0, 1, 2, 0, 2, 3}) batch->indices.push_back(base + i);
        mPixels += quad.area;
    }
    Send(renderer);
}

void QuadBatch::Send(SDL_Renderer* renderer) {
    for (size_t i = 0; i < mBatchCount; ++i) {
        Batch& b = mBatches[i];
        // The renderer takes the blend mode as the quads are queued; the
        // textures are left blending, as they are made.
        SDL_BlendMode blend = b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (b.texture) SDL_SetTextureBlendMode(b.texture, blend);
        else SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_RenderGeometry(renderer, b.texture, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                           int(b.indices.size()));
        if (b.texture) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
        else SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        ++mDrawCalls;
    }
    mBatchCount = 0;
}

void QuadBatch::Count(int drawCalls, double pixels) {
    mDrawCalls += drawCalls;
    mPixels += pixels;
}

// Reading resets the count, so each call is reported once.
int QuadBatch::TakeDrawCalls() { return std::exchange(mDrawCalls, 0); }

double QuadBatch::TakePixels() { return std::exchange(mPixels, 0.0); }

} // namespace eng::sdl
