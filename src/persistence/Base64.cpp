/*
 * Wraps OpenSSL's block coder for whole buffers. Decoding first strips blanks and checks length,
 * padding and alphabet itself, then corrects the decoded size.
 */
#include "persistence/Base64.h"

#include <climits>

#include <openssl/evp.h>

namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::string Base64Encode(std::span<const unsigned char> bytes) {
    // EVP_EncodeBlock writes no line breaks, and a closing NUL: hence the extra byte.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    // The count leaves out the closing NUL: 4 input bytes get a buffer of 4 * 2 + 1 = 9, and 8
    // characters are returned.
    int written = EVP_EncodeBlock(out.data(), bytes.data(), static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written));
}

std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsSkipped(c)) compact += c;
    if (compact.size() % 4 != 0 || compact.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    // Counts at most two "=" at the very end. Any further one meets the alphabet test below, so
    // "A===" is refused.
    size_t padding = 0;
    while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=')
        ++padding;
    for (size_t i = 0; i < compact.size() - padding; ++i)
        if (!IsAlphabet(compact[i])) return std::nullopt;
    // Three bytes for each group of four characters. "TQ==" gets 3, and the resize below drops the
    // 2 padding bytes to leave 1.
    std::vector<unsigned char> bytes(compact.size() / 4 * 3);
    // Empty or all-blank text is valid and gives no bytes, not std::nullopt.
    if (compact.empty()) return bytes;
    int decoded =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                        static_cast<int>(compact.size()));
    if (decoded < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    bytes.resize(static_cast<size_t>(decoded) - padding);
    return bytes;
}
