/*
 * Builds an asset folder's scenes and templates without starting the game, and collects a sentence
 * for each thing found absent or broken. The terms of the bundled languages are loaded first; then
 * the scene and template files are built into one World and kept by file name; last, the needs
 * declared by the game's code are looked up in what was built. The steps share the gap list, the
 * built objects and the loaded terms, so their order matters. A gap does not end the check: it
 * joins the list, which RunAssetCheck prints and turns into an exit status.
 */
#include "app/AssetCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "app/GameComponents.h"
#include "core/AppConfigurationScript.h"
#include "flow/AssetNeeds.h"
#include "flow/PageBaseScript.h"
#include "flow/ScreenTable.h"
#include "flow/ScreensManager.h"
#include "platform/AssetFile.h"
#include "platform/Audio.h"
#include "platform/Fields.h"
#include "platform/Localization.h"
#include "platform/MovieClip.h"
#include "platform/RegularFile.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconScript.h"

namespace fs = std::filesystem;

namespace {

const std::string GENERAL_SOUNDS = "General";

// What each part's code asks of the assets: every screen, the in-game
// overlay and the loading view (made from templates once per run).
struct NeedsRow {
    std::string name;
    AssetNeeds needs;
};

// Reads the current screen table, so UseScreens must have run before; screens added by the caller
// of RunApp are then checked like the game's own.
std::vector<NeedsRow> NeedsTable() {
    std::vector<NeedsRow> rows;
    for (const ScreenRow& screen : GameScreens()) rows.push_back({screen.pageType, NeedsOf(screen)});
    rows.push_back({GameMenuCanvasScript::TYPE_NAME, GameMenuCanvasScript::Needs()});
    rows.push_back({LoadingIconScript::TYPE_NAME, LoadingIconScript::Needs()});
    return rows;
}

std::vector<fs::path> JsonFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder or an unreadable file by that name is reported when it is read.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the gaps in the same order from run to run.
    // A folder that cannot be opened gives an empty list.
    std::sort(files.begin(), files.end());
    return files;
}

// Well-formed JSON is not enough: a file holding just [] is read but refused here, because the
// callers look up keys in the result. On failure error holds the reason.
bool ReadJson(const fs::path& file, const std::string& what, nlohmann::json& out, std::string& error) {
    if (!eng::ReadAssetJson(file, what, out, error)) return false;
    if (!out.is_object()) {
        error = what + " file " + file.string() + " must hold a JSON object";
        return false;
    }
    return true;
}


// What was built from one scene or template, kept for the needs check.
struct Built {
    // Plain pointers that own nothing. They are used long after the SceneBuilder that made them is
    // gone, up to the needs check, while the checker's World is still alive.
    std::vector<eng::SceneObject*> roots;
};

class AssetChecker {
public:
    // mWorld is made from mAssets, mAudio and mText, so those three must stay declared before it.
    // The game's component types are registered before any scene is built, since scenes name them.
    explicit AssetChecker(fs::path assets)
        : mAssets(std::move(assets)), mWorld(eng::WorldSettings{mAssets, {1920, 1080}}, mAudio, mText) {
        RegisterGameComponents(mWorld.Registry());
    }

    // The terms must be loaded first, because CheckTerm reports nothing while mLanguages is empty.
    // Scenes and templates must be built before the needs are looked up in them. The translations
    // come last so they can skip lines already reported. The gaps are moved out at the end, so a
    // checker serves for one run.
    std::vector<std::string> Run() {
        LoadLocalisation();
        for (auto& file : JsonFilesIn(mAssets / "scenes")) CheckScene(file);
        for (auto& file : JsonFilesIn(mAssets / "templates")) CheckTemplate(file);
        for (auto& row : NeedsTable()) CheckNeeds(row.name, row.needs);
        CheckTranslations();
        return std::move(mGaps);
    }

private:
    void Gap(std::string text) { mGaps.push_back(std::move(text)); }

    // Every bundled language's terms; the default language is loaded last
    // and stays loaded for building the scenes.
    void LoadLocalisation() {
        const std::string folder = (mAssets / "localization").string();
        const std::string& standard = AppConfigurationScript::DefaultLanguage;
        std::vector<std::string> languages = eng::Localization::Languages(folder);
        // Taking the default out and adding it again puts it last: with English as the default,
        // {English, Spanish} becomes {Spanish, English}. It is also added when the folder does not
        // list it, so a missing default language shows up as a failed load.
        std::erase(languages, standard);
        languages.push_back(standard);
        for (const std::string& language : languages) {
            std::string error;
            if (!eng::Localization::Load(folder, language, &error)) {
                // A language that fails to load gets this one gap and stays out of mLanguages, so
                // it is not also reported once for each of its terms.
                Gap(error);
                continue;
            }
            LanguageTerms& loaded = mLanguages.emplace_back(LanguageTerms{language, {}});
            // The table holds the language loaded just now, so its terms are copied before the
            // next turn loads another.
            for (auto& [term, text] : eng::Localization::Table()) loaded.terms.insert(term);
        }
    }

    // A term the code or a scene asks for, in every bundled language.
    void CheckTerm(const std::string& prefix, const std::string& term) {
        for (const LanguageTerms& language : mLanguages)
            if (!language.terms.contains(term)) {
                // Remembered only to keep CheckTranslations quiet about the same line. It does not
                // merge gaps here: two labels asking for one missing term give two gaps, each
                // naming its own place.
                mReportedTerms.insert({language.name, term});
                Gap(prefix + ": term \"" + term + "\" has no " + language.name + " line");
            }
    }

    // Every line of the default language is translated in the others.
    void CheckTranslations() {
        auto standard = std::find_if(mLanguages.begin(), mLanguages.end(), [](const LanguageTerms& l) {
            return l.name == AppConfigurationScript::DefaultLanguage;
        });
        // Without the default language there is nothing to compare with, and its failed load is
        // already a gap.
        if (standard == mLanguages.end()) return;
        // The default language passes through the loop too, but lacks none of its own terms. A
        // term found only in another language is not reported. The insert succeeds only for a pair
        // not yet reported, so a line CheckTerm has named is left out.
        for (const LanguageTerms& language : mLanguages)
            for (const std::string& term : standard->terms)
                if (!language.terms.contains(term) && mReportedTerms.insert({language.name, term}).second)
                    Gap("localization " + language.name + ": term \"" + term + "\" has no " + language.name +
                        " line (" + standard->name + " has one)");
    }

    // Builds the description and binds every field and button, without
    // creating the components: nothing of the game starts.
    bool Build(const std::string& source, const std::vector<const nlohmann::json*>& objects, Built& built) {
        eng::SceneBuilder builder(mWorld, source);
        // The id counter runs on across scenes and templates: a scene with two objects takes 1 and
        // 2, and the next file's first object takes 3.
        for (const nlohmann::json* object : objects) builder.Build(*object, nullptr, ++mSceneId);
        // When building fails, the builder's errors become gaps and the caller keeps nothing, so
        // later steps never look into a half-built scene.
        if (!builder.Finish()) {
            for (auto& e : builder.Errors()) Gap(e);
            return false;
        }
        built.roots = builder.Roots();
        CheckTerms(source, built);
        CheckPictures(source, built);
        return true;
    }

    // Every text a player reads must have its line.
    void CheckTerms(const std::string& source, const Built& built) {
        std::vector<eng::TextLabel*> labels;
        for (auto* root : built.roots) root->GetComponentsInChildren(labels, true);
        // A label without a term has no line to look up and is skipped.
        for (auto* label : labels)
            if (!label->mTerm.empty()) CheckTerm(source + ", object '" + label->Owner()->Path() + "'", label->mTerm);
    }

    // The file name without its extension is the key for everything after: the entry in mScenes,
    // the screen it belongs to and the owner that a need names.
    void CheckScene(const fs::path& file) {
        std::string name = file.stem().string();
        std::string source = "scene " + name;
        nlohmann::json description;
        std::string error;
        if (!ReadJson(file, "scene", description, error)) return Gap(source + ": " + error);
        if (!description.contains("objects") || !description["objects"].is_array())
            return Gap(source + ": has no \"objects\" list");
        // These pointers lead into description, which must stay alive and unchanged until Build
        // returns.
        std::vector<const nlohmann::json*> objects;
        for (auto& object : description["objects"]) objects.push_back(&object);
        Built built;
        if (!Build(source, objects, built)) return;
        // Stored before the page checks, so a scene with the wrong pages still has its sequences
        // checked later.
        mScenes[name] = built;
        CheckStartUp(source, built);

        const ScreenRow* screen = ScreenOfScene(name);
        // A scene that belongs to no screen has no page rules to meet and is done here.
        if (!screen) return;
        std::vector<PageBaseScript*> pages;
        for (auto* root : built.roots) root->GetComponentsInChildren(pages, true);
        if (int(pages.size()) != screen->pagesInScene)
            Gap(source + ": holds " + std::to_string(pages.size()) + " page objects, the screen flow waits for " +
                std::to_string(screen->pagesInScene));
        for (auto* page : pages)
            if (std::string(page->TypeName()) != screen->pageType)
                Gap(source + ": page object '" + page->Owner()->Path() + "' is a " + page->TypeName() +
                    ", the screen's page is a " + screen->pageType);
        // Taps that miss every hot spot land on the page's background image.
        for (auto* page : pages) {
            eng::SceneObject* canvas = page->Owner()->Find("Canvas");
            if (!canvas || !canvas->Find("BackgroundImage"))
                Gap(source + ": page object '" + page->Owner()->Path() + "' has no Canvas/BackgroundImage");
        }
        if (std::none_of(built.roots.begin(), built.roots.end(), [](auto* r) { return r->Name() == "All"; }))
            Gap(source + ": has no root object \"All\"");
        // The screen's music plays from its own folder alone.
        const std::string& folder = screen->soundFolder;
        // The list holds the screen's folder alone, so a copy of the music in the general folder
        // does not count.
        const std::string& music = AudioManager::Music_background_music;
        CheckSoundFile(source, music, {folder}, "background music \"" + music + "\"");
    }

    // Every scene starts the game's services from its start-up object and is seen through a camera.
    void CheckStartUp(const std::string& source, const Built& built) {
        // One of each is enough; further ones are not reported.
        std::vector<KickStartScript*> kickStarts;
        std::vector<eng::Camera*> cameras;
        for (auto* root : built.roots) {
            root->GetComponentsInChildren(kickStarts, true);
            root->GetComponentsInChildren(cameras, true);
        }
        if (kickStarts.empty()) Gap(source + ": has no start-up object (KickStart with a KickStartScript)");
        if (cameras.empty()) Gap(source + ": has no camera");
    }

    // A picture that an image, a sprite, a clip's atlas, sheet or pose names
    // must be there and parse; a sheet's frames share one duration, since the
    // game times a clip by frames ÷ rate; a sequence's caption is a term.
    void CheckPictures(const std::string& source, const Built& built) {
        std::vector<eng::UiImage*> images;
        std::vector<eng::SpriteImage*> sprites;
        std::vector<eng::MovieClip*> clips;
        for (auto* root : built.roots) {
            root->GetComponentsInChildren(images, true);
            root->GetComponentsInChildren(sprites, true);
            root->GetComponentsInChildren(clips, true);
        }
        // Names are looked up in the images folder, and one without an extension means a PNG:
        // "cat" becomes images/cat.png, while "cat.svg" stays as it is. An empty name asks for no
        // picture. A file that is absent and one that cannot be drawn get different sentences.
        auto check = [&](eng::Component& c, const std::string& sprite) {
            if (sprite.empty()) return;
            fs::path file = mAssets / "images" / sprite;
            if (!file.has_extension()) file += ".png";
            std::string where = source + ", object '" + c.Owner()->Path() + "': picture \"" + sprite + "\"";
            if (Missing(file)) return Gap(where + " is not in " + (mAssets / "images").string());
            if (std::string why = Unparsable(file); !why.empty()) Gap(where + why);
        };
        for (auto* image : images) check(*image, image->mSprite);
        for (auto* sprite : sprites) check(*sprite, sprite->mSprite);
        fs::path clipsFolder = mAssets / "clips";
        for (auto* clip : clips) {
            const eng::ClipDefinition* def = clip->Definition();
            if (!def) continue;
            std::string where = source + ", object '" + clip->Owner()->Path() + "': clip " + def->name;
            // Atlas and sheet images lie beside the clips, and their names must carry the
            // extension, since none is added here.
            auto checkArt = [&](const std::string& names, const std::string& picture) {
                if (picture.empty()) return;
                fs::path file = clipsFolder / picture;
                if (Missing(file))
                    return Gap(where + names + " \"" + picture + "\", which is not in " + clipsFolder.string());
                if (std::string why = Unparsable(file); !why.empty()) Gap(where + names + " \"" + picture + "\"" + why);
            };
            checkArt(" names the atlas", def->atlas);
            checkArt(": its sheet " + def->sheet + " names the image", def->sheetImage);
            // For no frames both results are the end of the list, so the test below must compare
            // with the end before reading a duration. Frames of 40, 40 and 80 ms are reported as
            // "40 to 80 ms".
            auto [shortest, longest] = std::minmax_element(
                def->sheetFrames.begin(), def->sheetFrames.end(),
                [](const eng::SheetFrame& a, const eng::SheetFrame& b) { return a.durationMs < b.durationMs; });
            if (shortest != def->sheetFrames.end() && shortest->durationMs != longest->durationMs)
                Gap(where + ": its sheet " + def->sheet + " mixes frame durations (" +
                    std::to_string(shortest->durationMs) + " to " + std::to_string(longest->durationMs) +
                    " ms); the game plays every frame for 1/fps");
            for (auto& sequence : def->sequences) {
                // A pose is an ordinary picture, so it follows the rules of the images folder and
                // not those of the clips folder.
                check(*clip, sequence.pose);
                if (!sequence.caption.empty())
                    CheckTerm(where + ", sequence '" + sequence.name + "'", sequence.caption);
            }
            for (auto& [outfit, sequences] : def->outfits)
                for (auto& sequence : sequences) check(*clip, sequence.pose);
        }
    }

    // Nothing at all is there (a folder, a link that loops or a FIFO is there,
    // and is reported as what it is).
    static bool Missing(const fs::path& file) {
        // Any other problem counts as being there, and Unparsable then gives the reason.
        return eng::CheckRegularFile(file, eng::MAX_PICTURE_BYTES).problem == eng::FileProblem::Missing;
    }

    // Why a picture file cannot be drawn, to follow the name of what uses it,
    // or nothing: it must pass the picture checks, and an SVG must be
    // well-formed XML with an <svg> root.
    static std::string Unparsable(const fs::path& file) {
        // The text returned is glued straight onto the picture's name, so it begins with ": " or "
        // (" as the sentence needs. An empty string means that no problem was found.
        std::string bytes, error;
        if (!eng::ReadPictureFile(file, bytes, error)) return ": " + error;
        if (file.extension() == ".svg") {
            pugi::xml_document svg;
            pugi::xml_parse_result parsed = svg.load_buffer(bytes.data(), bytes.size());
            if (!parsed) return " (" + file.string() + ") does not parse: " + parsed.description();
            // document_element passes over the XML declaration and comments to the first element.
            // With no element its name is empty, which is reported as well.
            if (std::string(svg.document_element().name()) != "svg")
                return " (" + file.string() + ") does not parse: its root is not <svg>";
        }
        return "";
    }

    // A template holds a single root object, and unlike a scene it needs no start-up object or
    // camera of its own.
    void CheckTemplate(const fs::path& file) {
        std::string name = file.stem().string();
        std::string source = "template " + name;
        nlohmann::json description;
        std::string error;
        if (!ReadJson(file, "template", description, error)) return Gap(source + ": " + error);
        if (!description.contains("object")) return Gap(source + ": has no \"object\"");
        Built built;
        if (Build(source, {&description["object"]}, built)) mTemplates[name] = built;
    }

    void CheckNeeds(const std::string& who, const AssetNeeds& needs) {
        std::string source = (needs.isTemplate ? "template " : "scene ") + needs.owner;
        std::string prefix = source + " (needed by " + who + ")";
        auto& library = needs.isTemplate ? mTemplates : mScenes;
        auto found = library.find(needs.owner);
        // A file that exists but is not in the library failed to build and already has its gap, so
        // only a truly absent file is reported here.
        if (found == library.end()) {
            // Either missing or already reported as broken.
            fs::path file = mAssets / (needs.isTemplate ? "templates" : "scenes") / (needs.owner + ".json");
            if (eng::CheckRegularFile(file, eng::MAX_TEXT_ASSET_BYTES).problem == eng::FileProblem::Missing)
                Gap(prefix + ": the file " + file.string() + " is missing");
        } else {
            CheckSequences(prefix, found->second, needs.sequences);
        }
        // Terms and sounds do not depend on the built objects, so they are checked even when the
        // scene or template could not be built.
        for (auto& term : needs.terms) CheckTerm(prefix, term);
        CheckSounds(prefix, needs);
    }

    // Each need yields at most one gap, for the first thing that fails: the object, its clip with
    // a definition, or the sequence.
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
            const eng::ClipDefinition& def = *clip->Definition();
            // For a clip drawn from a sheet the sequences are the sheet's tags, so the sentence
            // points to the sheet, as in: has no tag in its sheet cat.json named "walk". Other
            // clips just lack a sequence "walk".
            if (!clip->HasSequence(need.sequence))
                Gap(prefix + ": clip " + def.name + " on '" + object->Path() + "' has no " +
                    (def.sheet.empty() ? "sequence" : "tag in its sheet " + def.sheet + " named") + " \"" +
                    need.sequence + "\"");
        }
    }

    // A screen's sounds come from its own folder or the general one, as the
    // audio manager finds them; templates use only the general folder.
    void CheckSounds(const std::string& prefix, const AssetNeeds& needs) {
        // The screen's own folder goes in first because the search takes the first file it meets.
        // A scene without a screen, like a template, gets the general folder alone.
        std::vector<std::string> folders;
        const ScreenRow* screen = needs.isTemplate ? nullptr : ScreenOfScene(needs.owner);
        if (screen) folders.push_back(screen->soundFolder);
        folders.push_back(GENERAL_SOUNDS);
        for (auto& sound : needs.sounds) CheckSoundFile(prefix, sound, folders, "sound \"" + sound + "\"");
    }

    void CheckSoundFile(const std::string& prefix, const std::string& sound, const std::vector<std::string>& folders,
                        const std::string& what) {
        // The search goes folder by folder, WAV before OGG: for two folders A and B it tries A's
        // WAV, A's OGG, B's WAV, then B's OGG. The first file present settles it, so a broken one
        // in A is reported even if B holds a good one.
        std::string found, error;
        for (auto& folder : folders)
            for (const char* ext : {".wav", ".ogg"}) {
                fs::path path = mAssets / "sounds" / folder / (sound + ext);
                if (found.empty() &&
                    eng::CheckRegularFile(path, eng::MAX_SOUND_FILE_BYTES).problem != eng::FileProblem::Missing)
                    found = path.string();
            }
        // Names the first and last folder, which covers the lists of one or two passed here; the
        // list must not be empty.
        std::string where = "sounds/" + folders.front() + (folders.size() > 1 ? " or sounds/" + folders.back() : "");
        if (found.empty()) return Gap(prefix + ": " + what + " is not in " + where + " (WAV or OGG)");
        float seconds = 0;
        // The duration itself is not used; reading it shows whether the file can be understood as
        // sound.
        if (!eng::ReadSoundDuration(found, seconds, error)) Gap(prefix + ": " + what + " cannot be read: " + error);
    }

    fs::path mAssets;
    eng::AudioDevice mAudio;
    eng::TextMeasurer mText;
    eng::World mWorld;
    int mSceneId = 0;
    // Only files that built without errors are in these two maps.
    std::map<std::string, Built> mScenes;
    std::map<std::string, Built> mTemplates;
    std::vector<std::string> mGaps;
    struct LanguageTerms {
        std::string name;
        std::set<std::string> terms;
    };
    std::vector<LanguageTerms> mLanguages;
    // Missing lines already reported where they are asked for.
    std::set<std::pair<std::string, std::string>> mReportedTerms;
};

} // namespace

// The World and its objects end with the checker; only the sentences leave.
std::vector<std::string> CheckAssets(const fs::path& assets) {
    AssetChecker checker(assets);
    return checker.Run();
}

// Returns 0 when nothing was found and 1 when there are gaps, which keeps a failed check apart
// from the 2 that RunApp returns for a bad command line.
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
