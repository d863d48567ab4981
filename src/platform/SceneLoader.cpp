/*
 * Reads scene and template files and puts their objects into the world through a SceneBuilder.
 * LoadFirst and Instantiate work at once, while LoadAsync only queues a record that StepLoads
 * later takes up. Both ways of loading a scene end in Perform, which builds the new scene beside
 * the old one and removes the old one only when the build has succeeded. Failures are logged and
 * added to mAssetErrors.
 */
#include "platform/SceneLoader.h"

#include "platform/AssetFile.h"
#include "platform/RegularFile.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace eng {

namespace {
// The name becomes part of a file path, so separators and two dots in a row are refused anywhere
// in it: "Page04" passes, "../Page04" and "a..b" do not.
bool SafeAssetName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}
} // namespace

SceneLoader::SceneLoader(World& world, std::filesystem::path assets) : mWorld(world), mAssets(std::move(assets)) {}

// On failure the reason is in error, which the callers test afterwards; out may already hold the
// parsed value, so it counts only when the result is true.
bool SceneLoader::ReadDescription(const std::filesystem::path& file, const std::string& what, nlohmann::json& out,
                                  std::string& error) {
    if (!ReadAssetJson(file, what, out, error)) return false;
    if (!out.is_object()) {
        error = what + " file " + file.string() + " must hold a JSON object";
        return false;
    }
    return true;
}

SceneObject* SceneLoader::Instantiate(const std::string& templateName, SceneObject* parent) {
    std::string error;
    nlohmann::json description;
    auto file = mAssets / "templates" / (templateName + ".json");
    // The name is checked before the file is touched; the path above is only put together, not
    // opened.
    if (!SafeAssetName(templateName)) error = "bad template name '" + templateName + "'";
    else if (ReadDescription(file, "template", description, error) && !description.contains("object"))
        error = "template file " + file.string() + " has no \"object\"";
    if (!error.empty()) {
        mAssetErrors.push_back(error);
        Log::Error(error);
        return nullptr;
    }
    SceneBuilder builder(mWorld, "template " + templateName);
    // The new object joins its parent's scene, or the active one without a parent, so it goes when
    // that scene is replaced. A null root needs no check here, as it always comes with an error
    // that makes Finish fail.
    SceneObject* root = builder.Build(description["object"], parent, parent ? parent->SceneId() : mActiveSceneId);
    if (!builder.Finish()) {
        for (auto& e : builder.Errors()) {
            mAssetErrors.push_back(e);
            Log::Error(e);
        }
        return nullptr;
    }
    builder.Create();
    return root;
}

// Skips the queue and runs Perform directly, with a record of its own; error is empty on success.
bool SceneLoader::LoadFirst(const std::string& name, std::string& error) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = name;
    Perform(*load);
    error = load->error;
    return !load->failed;
}

bool SceneLoader::HasScene(const std::string& name) const {
    // Whatever is there counts: loading it says what is wrong with it.
    return SafeAssetName(name) && CheckRegularFile(mAssets / "scenes" / (name + ".json"), MAX_TEXT_ASSET_BYTES).problem !=
                                      FileProblem::Missing;
}

// The caller and the queue share the record, so the caller can watch isDone. A bad name is not
// noticed here, only when its turn comes.
std::shared_ptr<SceneLoad> SceneLoader::LoadAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = name;
    mPendingLoads.push_back(load);
    Trace::Emit("scene_load", {{"scene", name}, {"event", "start"}});
    return load;
}

void SceneLoader::StepLoads() {
    if (mPendingLoads.empty()) return;
    auto load = std::move(mPendingLoads.front());
    // Taken off before the work starts, so a load requested during Perform lines up behind the
    // others; the local pointer keeps the record alive even if the caller has let go of it.
    mPendingLoads.pop_front();
    Perform(*load);
}

void SceneLoader::Perform(SceneLoad& load) {
    std::string error;
    nlohmann::json description;
    auto file = mAssets / "scenes" / (load.sceneName + ".json");
    if (!SafeAssetName(load.sceneName)) error = "bad scene name '" + load.sceneName + "'";
    else if (ReadDescription(file, "scene", description, error) &&
             (!description.contains("objects") || !description["objects"].is_array()))
        error = "scene file " + file.string() + " has no \"objects\" list";
    // Used up even by a load that fails, so ids are not reused. The first is 1, which keeps 0 for
    // objects outside any loaded scene.
    int sceneId = mNextSceneId++;
    SceneBuilder builder(mWorld, "scene " + load.sceneName);
    if (error.empty()) {
        for (auto& object : description["objects"]) builder.Build(object, nullptr, sceneId);
        if (!builder.Finish()) {
            // Finish returns false only with at least one error collected, so front() is valid;
            // the rest follow, one per line.
            error = builder.Errors().front();
            for (size_t i = 1; i < builder.Errors().size(); ++i) error += "\n" + builder.Errors()[i];
        }
    }
    if (!error.empty()) {
        load.failed = true;
        load.error = error;
        // Set on failure too, or whoever waits for the load would wait forever; failed tells the
        // two ends apart.
        load.isDone = true;
        mAssetErrors.push_back(error);
        Log::Error("Scene '" + load.sceneName + "' could not be loaded: " + error);
        Trace::Emit("scene_load", {{"scene", load.sceneName}, {"event", "failed"}, {"error", error}});
        return;
    }
    // Replace every loaded scene: all but the kept objects and the new ones go.
    for (auto* root : std::vector<SceneObject*>(mWorld.Roots())) {
        // The loop runs over a copy of the root list, so destroying roots can't upset it. Only the
        // roots' ids and kept flags count; children go with their root.
        if (root->IsKeptAcrossLoads() || root->SceneId() == sceneId) continue;
        mWorld.DestroyNow(root);
    }
    // Name and id change before Create, so templates instantiated from a creation hook already
    // belong to the new scene.
    mActiveScene = load.sceneName;
    mActiveSceneId = sceneId;
    builder.Create();
    load.isDone = true;
    Trace::Emit("scene_load", {{"scene", load.sceneName}, {"event", "done"}});
}

} // namespace eng
