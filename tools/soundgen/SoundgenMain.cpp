// adrian_soundgen SOUNDS_JSON OUTPUT_DIR
//
// Writes the placeholder sound pack: for every name listed under a folder in
// SOUNDS_JSON, OUTPUT_DIR/<Folder>/<name>.ogg. A file newer than both the list
// and this program is left alone, so a rebuild costs next to nothing; files
// that were not written by this program are never touched.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Synth.h"
#include "SoundFile.h"

namespace fs = std::filesystem;

namespace {

// Names become file and folder names: nothing that could leave the output folder.
bool IsSafeName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\:") == std::string::npos;
}

bool ReadSoundList(const fs::path& file, std::map<std::string, std::set<std::string>>& folders, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    auto list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.is_object()) {
        error = file.string() + " is not a JSON object of folders";
        return false;
    }
    for (const auto& [folder, names] : list.items()) {
        if (!IsSafeName(folder) || !names.is_array()) {
            error = file.string() + ": folder \"" + folder + "\" must be a plain name holding an array of sound names";
            return false;
        }
        for (const auto& name : names) {
            if (!name.is_string() || !IsSafeName(name.get<std::string>())) {
                error = file.string() + ": folder \"" + folder + "\" holds an entry that is not a plain sound name";
                return false;
            }
            folders[folder].insert(name.get<std::string>());
        }
    }
    return true;
}

fs::file_time_type ModifiedOrOldest(const fs::path& path) {
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    return ec ? fs::file_time_type::min() : time;
}

// This program's own file, so that a changed generator rewrites its sounds.
fs::path OwnExecutable(const char* argv0) {
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(argv0) : self;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOUNDS_JSON OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const fs::path listFile = argv[1], outDir = argv[2];

    std::map<std::string, std::set<std::string>> folders;
    std::string error;
    if (!ReadSoundList(listFile, folders, error)) {
        std::fprintf(stderr, "adrian_soundgen: %s\n", error.c_str());
        return 1;
    }
    const auto inputsChanged = std::max(ModifiedOrOldest(listFile), ModifiedOrOldest(OwnExecutable(argv[0])));

    int written = 0, current = 0, kept = 0, removed = 0, failed = 0;
    for (const auto& [folder, names] : folders) {
        std::error_code ec;
        fs::create_directories(outDir / folder, ec);
        if (ec) {
            std::fprintf(stderr, "adrian_soundgen: cannot create %s: %s\n", (outDir / folder).c_str(),
                         ec.message().c_str());
            ++failed;
            continue;
        }
        for (const auto& name : names) {
            const auto path = outDir / folder / (name + ".ogg");
            const bool exists = fs::exists(path, ec);
            if (exists && ModifiedOrOldest(path) > inputsChanged) {
                ++current;
                continue;
            }
            if (exists && !soundgen::IsGeneratedSound(path)) {
                std::printf("adrian_soundgen: keeping %s, it was not made by this generator\n", path.c_str());
                ++kept;
                continue;
            }
            auto samples = soundgen::IsMusicName(name) ? soundgen::SynthesizeMusic(folder, name)
                                                       : soundgen::SynthesizeEffect(name);
            const auto bytes = soundgen::EncodeOgg(samples, error);
            if (bytes.empty() || !soundgen::WriteFileAtomically(path, bytes, error)) {
                std::fprintf(stderr, "adrian_soundgen: %s\n", error.c_str());
                ++failed;
                continue;
            }
            ++written;
        }
    }

    // A generated sound whose name left the list would still be loaded with its
    // folder, so it goes, and so does a WAV of an earlier build: the game would
    // take it over the Ogg of the same name. Hand-made files stay.
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(outDir, ec)) {
        if (!folder.is_directory()) continue;
        const auto listed = folders.find(folder.path().filename().string());
        for (const auto& file : fs::directory_iterator(folder.path(), ec)) {
            const auto extension = file.path().extension();
            const bool isListed = listed != folders.end() && listed->second.count(file.path().stem().string());
            const bool stale = extension == ".wav" || (extension == ".ogg" && !isListed);
            if (stale && soundgen::IsGeneratedSound(file.path()) && fs::remove(file.path(), ec)) {
                std::printf("adrian_soundgen: removed %s, %s\n", file.path().c_str(),
                            isListed ? "now made as Ogg Vorbis" : "no longer listed");
                ++removed;
            }
        }
    }

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::printf("adrian_soundgen: %d written, %d up to date, %d kept, %d removed, %d failed in %lld ms\n", written,
                current, kept, removed, failed, static_cast<long long>(ms.count()));
    return failed ? 1 : 0;
}
