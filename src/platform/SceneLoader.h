#pragma once
// Loads scenes (assets/scenes/<Name>.json) and instantiates templates
// (assets/templates/<Name>.json) into the world. A load replaces every loaded
// scene, destroying all objects not kept across loads; loads asked for are
// done one a frame, in the order asked.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class SceneObject;
class World;

// An asynchronous scene load: done on a later frame than it was asked in.
struct SceneLoad {
    std::string sceneName;
    bool isDone = false;
    bool failed = false;
    std::string error;
};

class SceneLoader {
public:
    SceneLoader(World& world, std::filesystem::path assets);

    // The first scene loads at once.
    bool LoadFirst(const std::string& name, std::string& error);
    std::shared_ptr<SceneLoad> LoadAsync(const std::string& name);
    // Does the next load asked for, if any; once a frame.
    void StepLoads();
    bool HasScene(const std::string& name) const;
    // Made at once; null on error.
    SceneObject* Instantiate(const std::string& templateName, SceneObject* parent);

    const std::string& ActiveSceneName() const { return mActiveScene; }
    // The scene that objects made at run time belong to.
    int ActiveSceneId() const { return mActiveSceneId; }
    // Errors of the run's asset loads (scene, template, clip files).
    const std::vector<std::string>& AssetErrors() const { return mAssetErrors; }

private:
    void Perform(SceneLoad& load);
    static bool ReadDescription(const std::filesystem::path& file, const std::string& what, nlohmann::json& out,
                                std::string& error);

    World& mWorld;
    std::filesystem::path mAssets;
    std::string mActiveScene;
    int mActiveSceneId = 0;
    int mNextSceneId = 1;
    std::deque<std::shared_ptr<SceneLoad>> mPendingLoads;
    std::vector<std::string> mAssetErrors;
};

} // namespace eng
