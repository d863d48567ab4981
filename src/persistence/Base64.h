#pragma once
// Standard Base64 (A–Z, a–z, 0–9, "+", "/", "=" padding) on one line.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::string Base64Encode(std::span<const unsigned char> bytes);

// Blanks and line breaks anywhere are skipped; anything else outside the
// alphabet, a length that is not a multiple of 4 or misplaced padding gives
// std::nullopt.
std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text);
