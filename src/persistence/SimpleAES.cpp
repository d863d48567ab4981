/*
 * Enciphers text into a Base64 string that carries its own initialisation vector, and reverses
 * that. Encrypting checks the arguments, derives the key, draws a random vector and writes length,
 * vector and cipher text into one buffer. Decrypting peels off the same parts in that order
 * through ReadByteArray, which moves the caller's view forward. It checks the framing before
 * deriving the key, so malformed input fails before the costly step. Key and cipher context are
 * released by their destructors, also when an exception is thrown.
 */
#include "persistence/SimpleAES.h"

#include <cstdint>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "persistence/Base64.h"

namespace {

// The derived key, wiped however the cipher work ends.
struct SaveKey {
    unsigned char bytes[SimpleAES::KEY__SIZE];
    SaveKey(const std::string& sharedSecret, const std::string& salt) {
        int ok = PKCS5_PBKDF2_HMAC_SHA1(sharedSecret.data(), static_cast<int>(sharedSecret.size()),
                                        reinterpret_cast<const unsigned char*>(salt.data()),
                                        static_cast<int>(salt.size()), SimpleAES::KEY__ITERATIONS,
                                        SimpleAES::KEY__SIZE, bytes);
        if (ok != 1) {
            // A constructor that throws gets no destructor call, so the partly filled bytes have
            // to be wiped here.
            OPENSSL_cleanse(bytes, sizeof bytes);
            throw std::runtime_error("The key could not be derived");
        }
    }
    ~SaveKey() { OPENSSL_cleanse(bytes, sizeof bytes); }
    // Without copies there is just this one array to wipe.
    SaveKey(const SaveKey&) = delete;
    SaveKey& operator=(const SaveKey&) = delete;
};

// Freeing the context also wipes its key schedule.
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw std::runtime_error("The cipher could not be created");
    return context;
}

// textName puts the caller's own parameter name into the message. The checks run before any cipher
// work, and an empty text is refused in both directions.
void CheckArguments(const std::string& text, const char* textName, const std::string& sharedSecret,
                    const std::string& salt) {
    if (text.empty()) throw std::invalid_argument(std::string(textName) + " is empty");
    if (sharedSecret.empty()) throw std::invalid_argument("sharedSecret is empty");
    if (salt.size() < SimpleAES::SALT__MIN_SIZE)
        throw std::invalid_argument("The salt is shorter than 8 bytes");
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::span<const unsigned char> bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = bytes[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        uint32_t lowest;
        uint32_t point;
        // The lead byte gives the sequence length and the first bits of the code point; `lowest`
        // is the smallest code point that needs that length. E2 82 AC starts with 2, then becomes
        // 0x82 and finally 0x20AC.
        if ((c & 0xE0) == 0xC0) {
            length = 2, lowest = 0x80, point = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, lowest = 0x800, point = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, lowest = 0x10000, point = c & 0x07u;
        } else {
            // A continuation byte with no lead byte, or a lead byte of F8 and above.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (bytes.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        // C0 80 decodes to 0, below 0x80, and is refused as overlong; ED A0 80 decodes to the
        // surrogate 0xD800.
        if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::string SimpleAES::EncryptStringAES(const std::string& plainText,
                                        const std::string& sharedSecret, const std::string& salt) {
    CheckArguments(plainText, "plainText", sharedSecret, salt);
    SaveKey key(sharedSecret, salt);
    unsigned char iv[IV__SIZE];
    if (RAND_bytes(iv, IV__SIZE) != 1)
        throw std::runtime_error("No random bytes for the initialisation vector");

    // Padding adds 1 to 16 bytes, so one extra block is always enough. A 100-byte text gets 136
    // bytes here; its cipher text is 112 bytes, and the resize below cuts the buffer to 132.
    std::vector<unsigned char> buffer(4 + IV__SIZE + plainText.size() + IV__SIZE);
    buffer[0] = IV__SIZE; // little-endian 16: the other three bytes stay 0
    std::copy(iv, iv + IV__SIZE, buffer.begin() + 4);
    // Points into the buffer, which must not be resized until enciphering has finished.
    unsigned char* out = buffer.data() + 4 + IV__SIZE;

    CipherContext context = NewContext();
    int written = 0;
    int finalWritten = 0;
    // The || chain stops at the first failure and fixes the order: `written` has its value from
    // the update before the final call uses it as an offset.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.bytes, iv) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &written,
                          reinterpret_cast<const unsigned char*>(plainText.data()),
                          static_cast<int>(plainText.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1)
        throw std::runtime_error("The text could not be enciphered");
    buffer.resize(4 + IV__SIZE + static_cast<size_t>(written + finalWritten));
    return Base64Encode(buffer);
}

std::string SimpleAES::DecryptStringAES(const std::string& cipherText,
                                        const std::string& sharedSecret, const std::string& salt) {
    CheckArguments(cipherText, "cipherText", sharedSecret, salt);
    std::optional<std::vector<unsigned char>> bytes = Base64Decode(cipherText);
    if (!bytes) throw std::runtime_error("The input is not a valid Base-64 string");
    // A view into *bytes, which must outlive it. After ReadByteArray takes the vector off the
    // front, only the cipher text remains in view.
    std::span<const unsigned char> stream(*bytes);
    std::vector<unsigned char> iv = ReadByteArray(stream);
    if (iv.size() != IV__SIZE)
        throw std::runtime_error("The initialisation vector is " + std::to_string(iv.size()) +
                                 " bytes long instead of 16");
    // Padding is added even to a text that fills its last block, so genuine cipher text has at
    // least one block.
    if (stream.empty() || stream.size() % 16 != 0)
        throw std::runtime_error("The cipher text is not a whole number of blocks");

    SaveKey key(sharedSecret, salt);
    // OpenSSL may write up to one block more than its input during an update, hence the extra 16
    // bytes; the resize below trims to what was produced.
    std::vector<unsigned char> plain(stream.size() + IV__SIZE);
    CipherContext context = NewContext();
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.bytes, iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), plain.data(), &written, stream.data(),
                          static_cast<int>(stream.size())) != 1)
        throw std::runtime_error("The text could not be deciphered");
    // The final call checks the padding, which is where a wrong pass phrase or salt usually shows.
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + written, &finalWritten) != 1)
        throw std::runtime_error("Padding is invalid and cannot be removed");
    plain.resize(static_cast<size_t>(written + finalWritten));

    std::span<const unsigned char> text(plain);
    static constexpr unsigned char BYTE_ORDER_MARK[] = {0xEF, 0xBB, 0xBF};
    // A leading byte order mark is dropped so that the caller's text begins with its first real
    // character.
    if (text.size() >= 3 && std::equal(BYTE_ORDER_MARK, BYTE_ORDER_MARK + 3, text.begin()))
        text = text.subspan(3);
    // A wrong key can by chance still leave well-formed padding; this check is a second hurdle for
    // the resulting bytes.
    if (!IsUtf8(text)) throw std::runtime_error("The deciphered text is not UTF-8");
    return std::string(text.begin(), text.end());
}

// The bytes 10 00 00 00 announce 16 bytes, which are copied out. A length of zero is valid and
// gives an empty block, so callers that need a certain size must check it, as DecryptStringAES
// does.
std::vector<unsigned char> SimpleAES::ReadByteArray(std::span<const unsigned char>& stream) {
    if (stream.size() < 4)
        throw std::runtime_error("Stream did not contain properly formatted byte array");
    // Assembled byte by byte, the value does not depend on the machine's byte order. The casts
    // come before the shifts because a byte promoted to int could overflow when shifted by 24.
    uint32_t raw = static_cast<uint32_t>(stream[0]) | static_cast<uint32_t>(stream[1]) << 8 |
                   static_cast<uint32_t>(stream[2]) << 16 | static_cast<uint32_t>(stream[3]) << 24;
    auto length = static_cast<int32_t>(raw);
    // FF FF FF FF reads as -1. It has to be refused before the cast to size_t below, which would
    // turn it into a huge length.
    if (length < 0)
        throw std::runtime_error("Stream did not contain properly formatted byte array");
    stream = stream.subspan(4);
    // Checked before anything is allocated: the length comes from the file.
    if (stream.size() < static_cast<size_t>(length))
        throw std::runtime_error("Did not read byte array properly");
    std::vector<unsigned char> block(stream.begin(), stream.begin() + length);
    stream = stream.subspan(static_cast<size_t>(length));
    return block;
}
