// Placeholder sounds drawn from their names: the same name always gives the
// same sound, and a word in the name ("Click", "Walk", "Thunder", "Cat" …)
// picks its kind.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

// "background_music", "background_music2" … are looping music, all else effects.
bool IsMusicName(const std::string& name);

// The kind of effect a name gets ("tick", "footsteps", … "blip" when no word matches).
std::string EffectKindOf(const std::string& name);

// The length an effect is made for its use (the title's introduction), or 0
// for a short effect.
double EffectSecondsOf(const std::string& name);

// A short effect (0.15–1.5 s) unless made for a longer use, mono samples in [-1, 1] at SAMPLE__RATE,
// starting and ending in silence.
std::vector<float> SynthesizeEffect(const std::string& name);

// A loop of 8–16 s whose end runs into its start. The folder sets key, tempo
// and chords; "background_music2" and "…3" are fuller arrangements of the same
// piece at the same length, so the game can switch between them mid-play.
std::vector<float> SynthesizeMusic(const std::string& folder, const std::string& name);

} // namespace soundgen
