/*
 * Builds a mono 16-bit WAV image in memory, stores it through a temporary file and a rename, and
 * recognises such files later. EncodeWav places the mark chunk ahead of the sample data, which
 * keeps the mark inside the short prefix that IsGeneratedWav scans. Neither writing nor encoding
 * consults that check, so a caller must run it before replacing a file.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace soundgen {

namespace {
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    // Low byte first, as RIFF needs on any host: 22050 (0x5622) becomes 22 56 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

// "ISFT" sub-chunk: the mark, NUL-terminated, padded to an even size.
std::vector<unsigned char> MarkChunk() {
    std::vector<unsigned char> text(GENERATOR__MARK, GENERATOR__MARK + std::strlen(GENERATOR__MARK));
    text.push_back(0);
    if (text.size() % 2) text.push_back(0);
    std::vector<unsigned char> chunk;
    PutTag(chunk, "ISFT");
    Put32(chunk, static_cast<uint32_t>(text.size()));
    chunk.insert(chunk.end(), text.begin(), text.end());
    return chunk;
}
} // namespace

std::vector<unsigned char> EncodeWav(const std::vector<float>& samples) {
    const auto mark = MarkChunk();
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto listBytes = static_cast<uint32_t>(4 + mark.size());
    std::vector<unsigned char> out;
    out.reserve(64 + dataBytes);
    PutTag(out, "RIFF");
    // Counts everything after this field. With the 15-character mark, the mark chunk is 24 bytes
    // and listBytes 28, so one sample gives 4 + 24 + 36 + 10 = 74.
    Put32(out, 4 + (8 + 16) + (8 + listBytes) + (8 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, SAMPLE__RATE);
    Put32(out, SAMPLE__RATE * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "LIST");
    Put32(out, listBytes);
    PutTag(out, "INFO");
    out.insert(out.end(), mark.begin(), mark.end());
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // Clamping first keeps the result within int16_t: 1.5 becomes 32767, -1 becomes -32767,
        // and 0.5 rounds up to 16384.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                         std::string& error) {
    // The pid keeps the temps of two generators running at once apart.
    auto temp = path;
    temp += "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes buffered bytes, so the test below also catches a late write error, as
        // well as a failed open.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool IsGeneratedWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> head(256);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Drops the unread tail. A missing or empty file leaves nothing to search and yields false.
    head.resize(static_cast<size_t>(in.gcount()));
    const char* mark = GENERATOR__MARK;
    return std::search(head.begin(), head.end(), mark, mark + std::strlen(mark)) != head.end();
}

} // namespace soundgen
