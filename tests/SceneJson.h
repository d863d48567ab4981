#pragma once
// The pack's scene and template files as tests read them: the file as JSON,
// the first object of a name, a component of a type, and where an object of
// a full-screen canvas lies on the 1920 × 1080 reference screen.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace scenejson {

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The first object named `name` at or under `object`.
inline const nlohmann::json* FindNamed(const nlohmann::json& object, const std::string& name) {
    if (object.value("name", "") == name) return &object;
    auto children = object.find("children");
    if (children == object.end()) return nullptr;
    for (auto& child : *children)
        if (const nlohmann::json* found = FindNamed(child, name)) return found;
    return nullptr;
}

inline const nlohmann::json* ComponentOf(const nlohmann::json& object, const std::string& type) {
    auto components = object.find("components");
    if (components == object.end()) return nullptr;
    for (auto& c : *components)
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// A rectangle of the reference screen, origin bottom left.
struct Box {
    float x0, y0, x1, y1;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    Box Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

// The rectangle of a full-screen canvas object named `name` in `scene`: its
// "rect" is anchored at the middle of the screen. False when there is none.
inline bool CanvasBox(const std::filesystem::path& scene, const std::string& name, Box& out) {
    nlohmann::json j = ReadJson(scene);
    for (auto& root : j["objects"])
        if (const nlohmann::json* found = FindNamed(root, name)) {
            const nlohmann::json& rect = (*found)["rect"];
            float x = 960 + rect["position"][0].get<float>(), y = 540 + rect["position"][1].get<float>();
            float w = rect["size"][0].get<float>(), h = rect["size"][1].get<float>();
            out = {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
            return true;
        }
    return false;
}

} // namespace scenejson
