// Fuzzes the asset pack's loaders through the code the game loads them with.
// The first byte picks the file the rest of the bytes become:
//   0: a scene, loaded as the first scene and then played for a few frames;
//   1: a template, instantiated into a loaded scene;
//   2: a clip, read through the clip library and played on a clip;
//   3: the English localisation table.
// The clip files beside them are the bundled pack's, so a scene can name them.
// Whatever comes in, loading must not crash, hang or throw: it either loads
// or refuses with a sentence naming the file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Audio.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/SceneObject.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace fs = std::filesystem;

namespace {

fs::path gAssets;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// What a refusal must look like: it names the file.
void CheckRefusal(const std::string& error, const std::string& file) {
    Check(!error.empty());
    Check(error.find(file) != std::string::npos || error.find("Fuzz") != std::string::npos);
}

void Play(eng::World& world) {
    for (int frame = 0; frame < 3; ++frame) world.Step(1.0f / 60.0f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "adrian-fuzz-assets-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    gAssets = pattern;
    for (const char* folder : {"scenes", "templates", "localization", "sounds"}) fs::create_directories(gAssets / folder);
    fs::copy(fs::path(ADRIAN_ASSETS) / "clips", gAssets / "clips", fs::copy_options::recursive);
    Write(gAssets / "scenes" / "Host.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(gAssets, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    eng::AudioDevice audio;
    eng::TextMeasurer measurer;
    eng::World world(eng::WorldSettings{gAssets, {1920, 1080}}, audio, measurer);
    std::string error;
    switch (data[0] % 4) {
    case 0: {
        Write(gAssets / "scenes" / "Fuzz.json", text);
        if (world.LoadFirstScene("Fuzz", error)) Play(world);
        else CheckRefusal(error, "Fuzz.json");
        break;
    }
    case 1: {
        Write(gAssets / "templates" / "Fuzz.json", text);
        Check(world.LoadFirstScene("Host", error));
        eng::SceneObject* made = world.Instantiate("Fuzz", world.Find("Canvas"));
        Check(made != nullptr || !world.AssetErrors().empty());
        Play(world);
        break;
    }
    case 2: {
        Write(gAssets / "clips" / "Fuzz.json", text);
        const eng::ClipDefinition* clip = world.Clips().Get("Fuzz", &error);
        if (!clip) {
            CheckRefusal(error, "Fuzz.json");
            break;
        }
        Check(clip->frameRate > 0 && clip->frameRate <= eng::MAX_FRAME_RATE);
        Write(gAssets / "scenes" / "Clip.json",
              R"({"objects": [{"name": "C", "components": [{"type": "MovieClip", "clip": "Fuzz", "play": true}]}]})");
        if (world.LoadFirstScene("Clip", error)) {
            Play(world);
            world.Step(1e9f);
        }
        break;
    }
    case 3: {
        Write(gAssets / "localization" / "English.json", text);
        if (!eng::Localization::Load((gAssets / "localization").string(), "English", &error))
            CheckRefusal(error, "English.json");
        break;
    }
    }
    return 0;
}
