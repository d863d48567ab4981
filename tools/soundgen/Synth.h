// Placeholder sounds drawn from their names: the same name always gives the
// same sound, and a word in the name ("Click", "Walk", "Thunder", "Cat" …)
// picks its kind.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

// "background_music", "background_music2" … are looping music, all else effects.
bool IsMusicName(const std::string& name);

// A short effect (0.15–1.5 s) unless made for the length of its use, mono
// samples in [-1, 1] at SAMPLE__RATE, starting and ending in silence. The
// steps and the talk behind the door, which the game loops, run from their
// end into their start: their join falls in one of their usual pauses.
std::vector<float> SynthesizeEffect(const std::string& name);

// A loop of 8–16 s whose end runs into its start: notes held over the last bar
// ring on into the first, nothing fades at the join, and the loop starts where
// it passes through zero, within 5 ms of its downbeat. The folder sets key, tempo
// and chords; "background_music2" and "…3" are fuller arrangements of the same
// piece at the same length, so the game can switch between them mid-play.
std::vector<float> SynthesizeMusic(const std::string& folder, const std::string& name);

} // namespace soundgen
