// 16-bit PCM mono WAV files of the placeholder sound pack.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

constexpr int SAMPLE__RATE = 22050;

// Every file we write carries this in its INFO chunk, so the generator never
// overwrites or deletes a sound that somebody put there by hand.
constexpr const char* GENERATOR__MARK = "adrian_soundgen";

// Samples in [-1, 1] as a RIFF/WAVE byte image.
std::vector<unsigned char> EncodeWav(const std::vector<float>& samples);

// Writes beside the target and renames over it, so a reader (the game, or a
// second build folder running the generator at the same time) never sees a
// half-written file. Returns false with a reason on failure, leaving no temp.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                         std::string& error);

// Whether the file at path was written by this generator.
bool IsGeneratedWav(const std::filesystem::path& path);

} // namespace soundgen
