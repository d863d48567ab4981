#pragma once
// A world for the engine's tests: its own temporary asset folder that a test
// fills with scenes, templates, clips and sounds (or the fixture folder), and
// a frame clock at 60 frames a second.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TempFolders.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace enginetest {

namespace fs = std::filesystem;
using nlohmann::json;

inline constexpr float FRAME = 1.0f / 60.0f;

using ::TempFolder;

inline void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 8-bit mono PCM at 1000 bytes a second, so the data length is the duration.
inline void WriteWav(const fs::path& file, float seconds) {
    auto le32 = [](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::string& out, uint16_t v) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    };
    uint32_t bytes = uint32_t(seconds * 1000 + 0.5f);
    std::string wav = "RIFF";
    le32(wav, 36 + bytes);
    wav += "WAVEfmt ";
    le32(wav, 16);
    le16(wav, 1);     // PCM
    le16(wav, 1);     // mono
    le32(wav, 1000);  // samples a second
    le32(wav, 1000);  // bytes a second
    le16(wav, 1);
    le16(wav, 8);
    wav += "data";
    le32(wav, bytes);
    wav += std::string(bytes, char(0x80));
    WriteText(file, wav);
}

inline fs::path FixtureAssets() { return fs::path(ADRIAN_TEST_FIXTURES) / "engine"; }

class TestWorld {
public:
    // An empty asset folder of its own unless `assets` names one.
    explicit TestWorld(fs::path assets = {}, eng::Vec2 screen = {1920, 1080})
        : mAssets(assets.empty() ? TempFolder("assets") : std::move(assets)),
          mWorld(std::make_unique<eng::World>(eng::WorldSettings{mAssets, screen}, mAudio, mText)) {}

    eng::World& operator*() { return *mWorld; }
    eng::World* operator->() { return mWorld.get(); }
    const fs::path& Assets() const { return mAssets; }

    void AddScene(const std::string& name, const json& scene) { Write("scenes", name, scene); }
    void AddTemplate(const std::string& name, const json& object) { Write("templates", name, {{"object", object}}); }
    void AddClip(const std::string& name, const json& clip) { Write("clips", name, clip); }
    // A scene of these root objects (or of this one), loaded at once; fails
    // the test on errors.
    void Load(const json& objects, const std::string& name = "TestScene") {
        AddScene(name, {{"objects", objects.is_array() ? objects : json::array({objects})}});
        std::string error;
        ASSERT_TRUE(mWorld->LoadFirstScene(name, error)) << error;
    }

    void Frames(int count, float deltaTime = FRAME) {
        for (int i = 0; i < count; ++i) mWorld->Step(deltaTime);
    }
    // Any object by name or path; fails the test when missing.
    eng::SceneObject& Object(const std::string& pathOrName) {
        eng::SceneObject* o = mWorld->FindAny(pathOrName);
        EXPECT_NE(o, nullptr) << "no object " << pathOrName;
        return *o;
    }
    template <class T>
    T& Get(const std::string& pathOrName) {
        T* c = Object(pathOrName).GetComponent<T>();
        EXPECT_NE(c, nullptr) << pathOrName << " has no " << T::TYPE_NAME;
        return *c;
    }

private:
    void Write(const std::string& folder, const std::string& name, const json& j) {
        WriteText(mAssets / folder / (name + ".json"), j.dump(2));
    }

    fs::path mAssets;
    eng::AudioDevice mAudio;
    eng::TextMeasurer mText;
    std::unique_ptr<eng::World> mWorld;
};

} // namespace enginetest
