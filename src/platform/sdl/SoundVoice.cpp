/*
 * Resamples a clip by stepping a fractional position through its frames and blending linearly
 * between neighbours. Position and the ended flag persist between calls, so consecutive buffers
 * join without a gap.
 */
#include "platform/sdl/SoundVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::sdl {

namespace {
int16_t Clamp16(float v) { return int16_t(std::clamp(v, -32768.0f, 32767.0f)); }
} // namespace

void SoundVoice::Render(int16_t* out, size_t count) {
    size_t i = 0;
    if (frames == 0) ended = true;
    // A stalled voice (pitch 0) holds its place in silence.
    if (!ended && frames > 0 && pitch > 0) {
        for (; i < count; ++i) {
            if (position >= double(frames)) {
                if (!loop) {
                    ended = true;
                    break;
                }
                // Keeps the overshoot so the loop stays in time: in a clip of 100 frames, position
                // 100.5 becomes 0.5.
                position = std::fmod(position, double(frames));
            }
            size_t a = size_t(position);
            // The last frame blends into the first when looping, otherwise with itself, so nothing
            // past the clip is read.
            size_t b = a + 1 < frames ? a + 1 : (loop ? 0 : a);
            float t = float(position - double(a));
            for (int c = 0; c < 2; ++c) {
                float sa = samples[a * 2 + c], sb = samples[b * 2 + c];
                out[i * 2 + c] = Clamp16((sa + (sb - sa) * t) * gain);
            }
            position += pitch;
        }
    }
    if (i < count) std::memset(out + i * 2, 0, (count - i) * 2 * sizeof(int16_t));
}

} // namespace eng::sdl
