#include "app/AssetCheck.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "core/AppConfigurationScript.h"
#include "flow/AssetNeeds.h"
#include "flow/PageBaseScript.h"
#include "flow/ScreensManager.h"
#include "platform/Audio.h"
#include "platform/Fields.h"
#include "platform/Localization.h"
#include "platform/MovieClip.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconScript.h"
#include "screens/ScreensCatalogue.h"

namespace fs = std::filesystem;

namespace {

const std::string GENERAL_SOUNDS = "General";

// What each part's code asks of the assets: every screen, the in-game
// overlay and the loading view (made from templates once per run).
struct NeedsRow {
    const char* name;
    AssetNeeds (*needs)();
};

std::vector<NeedsRow> NeedsTable() {
    std::vector<NeedsRow> rows;
    for (const ScreenEntry& entry : ScreensCatalogue()) rows.push_back({entry.pageType, entry.needs});
    rows.push_back({GameMenuCanvasScript::TYPE_NAME, &GameMenuCanvasScript::Needs});
    rows.push_back({LoadingIconScript::TYPE_NAME, &LoadingIconScript::Needs});
    return rows;
}

std::vector<fs::path> JsonFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadJson(const fs::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    try {
        out = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("is not valid JSON: ") + e.what();
        return false;
    }
    if (!out.is_object()) {
        error = "must hold a JSON object";
        return false;
    }
    return true;
}

int ScreenIndexOf(const std::string& sceneName) {
    for (int i = 0; i < ScreensManager::SCREEN_COUNT; ++i)
        if (ScreensManager::SCENE_NAMES[size_t(i)] == sceneName) return i;
    return -1;
}

// What was built from one scene or template, kept for the needs check.
struct Built {
    std::vector<eng::SceneObject*> roots;
};

class AssetChecker {
public:
    explicit AssetChecker(fs::path assets)
        : mAssets(std::move(assets)), mWorld(eng::WorldSettings{mAssets, {1920, 1080}}, mAudio, mText) {
        RegisterGameComponents(mWorld.Registry());
    }

    std::vector<std::string> Run() {
        LoadLocalisation();
        for (auto& file : JsonFilesIn(mAssets / "scenes")) CheckScene(file);
        for (auto& file : JsonFilesIn(mAssets / "templates")) CheckTemplate(file);
        for (auto& row : NeedsTable()) CheckNeeds(row.name, row.needs());
        return std::move(mGaps);
    }

private:
    void Gap(std::string text) { mGaps.push_back(std::move(text)); }

    void LoadLocalisation() {
        std::string error;
        if (!eng::Localization::Load((mAssets / "localization").string(), AppConfigurationScript::DefaultLanguage,
                                     &error))
            Gap(error);
    }

    // Builds the description and binds every field and button, without
    // creating the components: nothing of the game starts.
    bool Build(const std::string& source, const std::vector<const nlohmann::json*>& objects, Built& built) {
        eng::SceneBuilder builder(mWorld, source);
        for (const nlohmann::json* object : objects) builder.Build(*object, nullptr, ++mSceneId);
        if (!builder.Finish()) {
            for (auto& e : builder.Errors()) Gap(e);
            return false;
        }
        built.roots = builder.Roots();
        CheckTerms(source, built);
        return true;
    }

    // Every text a player reads must have its line.
    void CheckTerms(const std::string& source, const Built& built) {
        std::vector<eng::TextLabel*> labels;
        for (auto* root : built.roots) root->GetComponentsInChildren(labels, true);
        for (auto* label : labels)
            if (!label->mTerm.empty() && !eng::Localization::Has(label->mTerm))
                Gap(source + ", object '" + label->Owner()->Path() + "': term \"" + label->mTerm +
                    "\" has no " + AppConfigurationScript::DefaultLanguage + " line");
    }

    void CheckScene(const fs::path& file) {
        std::string name = file.stem().string();
        std::string source = "scene " + name;
        nlohmann::json description;
        std::string error;
        if (!ReadJson(file, description, error)) return Gap(source + ": file " + error);
        if (!description.contains("objects") || !description["objects"].is_array())
            return Gap(source + ": has no \"objects\" list");
        std::vector<const nlohmann::json*> objects;
        for (auto& object : description["objects"]) objects.push_back(&object);
        Built built;
        if (!Build(source, objects, built)) return;
        mScenes[name] = built;

        int screen = ScreenIndexOf(name);
        if (screen < 0) return;
        // The screen flow counts a scene's pages by its build index.
        int buildIndex = description.value("buildIndex", 0);
        if (buildIndex != screen)
            Gap(source + ": buildIndex is " + std::to_string(buildIndex) + ", the scene of screen " +
                std::to_string(screen));
        std::vector<PageBaseScript*> pages;
        for (auto* root : built.roots) root->GetComponentsInChildren(pages, true);
        if (pages.size() != 1)
            Gap(source + ": holds " + std::to_string(pages.size()) + " page objects, the screen flow waits for one");
        const ScreenEntry* entry = nullptr;
        for (const ScreenEntry& row : ScreensCatalogue())
            if (row.screen == screen) entry = &row;
        if (!entry)
            Gap(source + ": screen " + std::to_string(screen) + " has no page in the game's screens catalogue");
        for (auto* page : pages)
            if (entry && std::string(page->TypeName()) != entry->pageType)
                Gap(source + ": page object '" + page->Owner()->Path() + "' is a " + page->TypeName() +
                    ", the screen's page is a " + entry->pageType);
        // Taps that miss every hot spot land on the page's background image.
        for (auto* page : pages) {
            eng::SceneObject* canvas = page->Owner()->Find("Canvas");
            if (!canvas || !canvas->Find("BackgroundImage"))
                Gap(source + ": page object '" + page->Owner()->Path() + "' has no Canvas/BackgroundImage");
        }
        if (std::none_of(built.roots.begin(), built.roots.end(), [](auto* r) { return r->Name() == "All"; }))
            Gap(source + ": has no root object \"All\"");
    }

    void CheckTemplate(const fs::path& file) {
        std::string name = file.stem().string();
        std::string source = "template " + name;
        nlohmann::json description;
        std::string error;
        if (!ReadJson(file, description, error)) return Gap(source + ": file " + error);
        if (!description.contains("object")) return Gap(source + ": has no \"object\"");
        Built built;
        if (Build(source, {&description["object"]}, built)) mTemplates[name] = built;
    }

    void CheckNeeds(const std::string& who, const AssetNeeds& needs) {
        std::string source = (needs.isTemplate ? "template " : "scene ") + needs.owner;
        std::string prefix = source + " (needed by " + who + ")";
        auto& library = needs.isTemplate ? mTemplates : mScenes;
        auto found = library.find(needs.owner);
        if (found == library.end()) {
            // Either missing or already reported as broken.
            fs::path file = mAssets / (needs.isTemplate ? "templates" : "scenes") / (needs.owner + ".json");
            if (!fs::exists(file)) Gap(prefix + ": the file " + file.string() + " is missing");
        } else {
            CheckSequences(prefix, found->second, needs.sequences);
        }
        for (auto& term : needs.terms)
            if (!eng::Localization::Has(term))
                Gap(prefix + ": term \"" + term + "\" has no " + AppConfigurationScript::DefaultLanguage + " line");
        CheckSounds(prefix, needs);
    }

    void CheckSequences(const std::string& prefix, const Built& built, const std::vector<ClipSequenceNeed>& sequences) {
        for (auto& need : sequences) {
            eng::SceneObject* object = eng::Fields::FindIn(built.roots, need.clipObject);
            if (!object) {
                Gap(prefix + ": no object '" + need.clipObject + "' for the sequence \"" + need.sequence + "\"");
                continue;
            }
            auto* clip = object->GetComponent<eng::MovieClip>();
            if (!clip || !clip->Definition()) {
                Gap(prefix + ": object '" + object->Path() + "' has no MovieClip for the sequence \"" + need.sequence +
                    "\"");
                continue;
            }
            if (!clip->HasSequence(need.sequence))
                Gap(prefix + ": clip " + clip->Definition()->name + " on '" + object->Path() + "' has no sequence \"" +
                    need.sequence + "\"");
        }
    }

    // A screen's sounds come from its own folder or the general one, as the
    // audio manager finds them; templates use only the general folder.
    void CheckSounds(const std::string& prefix, const AssetNeeds& needs) {
        std::vector<std::string> folders;
        int screen = needs.isTemplate ? -1 : ScreenIndexOf(needs.owner);
        if (screen >= 0) folders.push_back(AudioManager::ScreenNames[size_t(screen)]);
        folders.push_back(GENERAL_SOUNDS);
        for (auto& sound : needs.sounds) {
            std::string found, error;
            for (auto& folder : folders)
                for (const char* ext : {".wav", ".ogg"}) {
                    fs::path path = mAssets / "sounds" / folder / (sound + ext);
                    if (found.empty() && fs::is_regular_file(path)) found = path.string();
                }
            std::string where = "sounds/" + folders.front() + (folders.size() > 1 ? " or sounds/" + folders.back() : "");
            if (found.empty()) {
                Gap(prefix + ": sound \"" + sound + "\" is not in " + where + " (WAV or OGG)");
                continue;
            }
            float seconds = 0;
            if (!eng::ReadSoundDuration(found, seconds, error))
                Gap(prefix + ": sound \"" + sound + "\" cannot be read: " + error);
        }
    }

    fs::path mAssets;
    eng::AudioDevice mAudio;
    eng::TextMeasurer mText;
    eng::World mWorld;
    int mSceneId = 0;
    std::map<std::string, Built> mScenes;
    std::map<std::string, Built> mTemplates;
    std::vector<std::string> mGaps;
};

} // namespace

std::vector<std::string> CheckAssets(const fs::path& assets) {
    AssetChecker checker(assets);
    return checker.Run();
}

int RunAssetCheck(const fs::path& assets, std::ostream& out) {
    std::vector<std::string> gaps = CheckAssets(assets);
    for (auto& gap : gaps) out << "gap: " << gap << "\n";
    if (gaps.empty()) {
        out << "Asset check of " << assets.string() << ": nothing is missing\n";
        return 0;
    }
    out << "Asset check of " << assets.string() << ": " << gaps.size() << (gaps.size() == 1 ? " gap" : " gaps") << "\n";
    return 1;
}
