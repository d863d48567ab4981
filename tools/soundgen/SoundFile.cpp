#include "SoundFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include <vorbis/vorbisenc.h>

namespace soundgen {

namespace {
// Variable bit rate, -0.1 (smallest) to 1 (best). The best: the noise the
// encoder leaves in an effect's first samples, where it rises from silence,
// stays well short of a click here (at some lower qualities it does not),
// the loops' joins stay smooth, and the pack is still a seventh of its size
// as 16-bit PCM.
constexpr float VORBIS__QUALITY = 1.0f;
// One logical stream per file; a fixed number keeps a rebuilt pack byte for
// byte the same.
constexpr int STREAM__SERIAL = 0x61647269;
constexpr size_t FEED__FRAMES = 1024;

// The encoder's state, torn down in reverse order however encoding ends.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool analysing = false;
    std::vector<unsigned char> out;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void Append(const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    // Every packet the encoder has ready goes into pages; a page is written
    // when full, the last one (carrying the end's granule position) at the end.
    void Drain() {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Append(page);
            }
        }
    }
};
} // namespace

std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, std::string& error) {
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, 1, SAMPLE__RATE, VORBIS__QUALITY) != 0) {
        error = "the Vorbis encoder refuses mono at " + std::to_string(SAMPLE__RATE) + " Hz";
        return {};
    }
    vorbis_comment_add_tag(&enc.comment, "ENCODER", GENERATOR__MARK);
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    ogg_stream_init(&enc.stream, STREAM__SERIAL);
    enc.analysing = true;

    // The three headers on pages of their own, before any audio, as decoders expect.
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&enc.stream, &identification);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&enc.stream, &page)) enc.Append(page);

    for (size_t first = 0; first < samples.size(); first += FEED__FRAMES) {
        const size_t count = std::min(FEED__FRAMES, samples.size() - first);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, int(count));
        for (size_t i = 0; i < count; ++i) buffer[0][i] = std::clamp(samples[first + i], -1.0f, 1.0f);
        vorbis_analysis_wrote(&enc.dsp, int(count));
        enc.Drain();
    }
    vorbis_analysis_wrote(&enc.dsp, 0);
    enc.Drain();
    while (ogg_stream_flush(&enc.stream, &page)) enc.Append(page);
    return std::move(enc.out);
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                         std::string& error) {
    // The pid keeps the temps of two generators running at once apart.
    auto temp = path;
    temp += "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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

bool IsGeneratedSound(const std::filesystem::path& path) {
    // The Vorbis comment follows the identification page and the encoder's
    // name, within the first few hundred bytes.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> head(512);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    const char* mark = GENERATOR__MARK;
    return std::search(head.begin(), head.end(), mark, mark + std::strlen(mark)) != head.end();
}

} // namespace soundgen
