#pragma once
// The save cipher: a key from the pass phrase and salt (PBKDF2-HMAC-SHA1,
// 1000 iterations, 32 bytes), AES-256-CBC with PKCS#7 padding and a fresh
// random 16-byte initialisation vector per text. The enciphered form is
// [int32 little-endian 16][the vector][cipher text], in Base64.
// Failures throw: std::invalid_argument for an empty argument or a salt
// under 8 bytes, std::runtime_error for a text that does not decipher.
#include <span>
#include <string>
#include <vector>

class SimpleAES {
public:
    static std::string EncryptStringAES(const std::string& plainText,
                                        const std::string& sharedSecret, const std::string& salt);
    static std::string DecryptStringAES(const std::string& cipherText,
                                        const std::string& sharedSecret, const std::string& salt);

    // One length-prefixed byte block from the front of `stream`, which then
    // starts after it.
    static std::vector<unsigned char> ReadByteArray(std::span<const unsigned char>& stream);

    static constexpr int KEY__ITERATIONS = 1000;
    static constexpr int KEY__SIZE = 32;
    static constexpr int IV__SIZE = 16;
    static constexpr size_t SALT__MIN_SIZE = 8;
};
