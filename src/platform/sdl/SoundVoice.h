#pragma once
// One sound being mixed: reads interleaved 16-bit stereo frames of a decoded
// clip from a play position, at a rate (the pitch) and with a gain, looping
// or not. It knows nothing of SDL, so the mixing can be checked on its own.
#include <cstddef>
#include <cstdint>

namespace eng::sdl {

struct SoundVoice {
    const int16_t* samples = nullptr;  // interleaved left/right
    size_t frames = 0;
    double position = 0;  // in frames, fractional between two
    float pitch = 1;
    float gain = 1;
    bool loop = false;
    bool ended = false;

    // Writes `count` frames into `out`, silence once the sound has ended.
    void Render(int16_t* out, size_t count);
};

} // namespace eng::sdl
