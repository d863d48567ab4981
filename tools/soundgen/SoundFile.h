// The files of the placeholder sound pack: mono Ogg Vorbis at SAMPLE__RATE,
// written so that nobody sees half of one and marked as ours.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

constexpr int SAMPLE__RATE = 22050;

// Every file we write carries this in its header (a Vorbis comment; the WAVs
// of earlier builds in their INFO chunk), so the generator never overwrites or
// deletes a sound that somebody put there by hand.
constexpr const char* GENERATOR__MARK = "adrian_soundgen";

// Samples in [-1, 1] as an Ogg Vorbis byte image that decodes to exactly as
// many samples; empty with a reason when the encoder refuses.
std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, std::string& error);

// Writes beside the target and renames over it, so a reader (the game, or a
// second build folder running the generator at the same time) never sees a
// half-written file. Returns false with a reason on failure, leaving no temp.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                         std::string& error);

// Whether the file at path was written by this generator.
bool IsGeneratedSound(const std::filesystem::path& path);

} // namespace soundgen
