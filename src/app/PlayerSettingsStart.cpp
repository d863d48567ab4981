/*
 * Settles the language and window of a run from options, settings.json and system locales.
 * StartPlayerSettings reads the settings, may store a first language, then picks one with
 * ChooseLanguage and loads its table. ApplyKeptWindow separately fills in window options, and
 * EnvironmentLocales supplies locale names from the environment.
 */
#include "app/PlayerSettingsStart.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/RunFolders.h"
#include "core/AppConfigurationScript.h"
#include "persistence/PlayerSettings.h"
#include "platform/Localization.h"
#include "platform/Log.h"

namespace {

// Each table names the language it speaks by its ISO 639-1 code.
const std::string LANGUAGE_CODE_TERM = "language_code";

std::filesystem::path LocalizationFolder(const AppOptions& options) { return AssetsFolder(options) / "localization"; }

std::string CodeOf(const std::filesystem::path& folder, const std::string& language) {
    std::ifstream in(folder / (language + ".json"));
    // Parsing without exceptions turns a missing or malformed file into a discarded value, which
    // is not an object, so it yields an empty code like a table without the term.
    nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (!table.is_object() || !table.contains(LANGUAGE_CODE_TERM) || !table[LANGUAGE_CODE_TERM].is_string()) return {};
    return table[LANGUAGE_CODE_TERM].get<std::string>();
}

// "es_ES.UTF-8", "es-ES" and "es" all speak "es".
std::string LanguagePart(const std::string& locale) {
    // With no separator the whole name is kept, so "DE" becomes "de"; a name starting with one,
    // such as "_ES", gives an empty code, which ChooseLanguage skips.
    std::string code = locale.substr(0, locale.find_first_of("_-.@"));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return code;
}

void LogAll(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) eng::Log::Warning(problem);
}

} // namespace

std::vector<std::string> BundledLanguages(const AppOptions& options) {
    return eng::Localization::Languages(LocalizationFolder(options).string());
}

std::string ChooseLanguage(const std::string& given, const std::string& kept, const std::vector<std::string>& locales,
                           const std::filesystem::path& localizationFolder) {
    std::vector<std::string> bundled = eng::Localization::Languages(localizationFolder.string());
    auto isBundled = [&](const std::string& name) { return std::find(bundled.begin(), bundled.end(), name) != bundled.end(); };
    if (!given.empty() && isBundled(given)) return given;
    if (!kept.empty() && isBundled(kept)) return kept;
    // The locales' order outranks the bundled order: for "fr" then "de", with tables for German
    // and English alone, "fr" matches nothing and "de" picks German. An unreadable table has an
    // empty code and cannot match.
    for (const std::string& locale : locales) {
        std::string code = LanguagePart(locale);
        if (code.empty()) continue;
        for (const std::string& language : bundled)
            if (CodeOf(localizationFolder, language) == code) return language;
    }
    return AppConfigurationScript::DefaultLanguage;
}

void StartPlayerSettings(const AppOptions& options) {
    PlayerSettingsRead read = PlayerSettings::Read(DataFolderOf(options));
    LogAll(read.fileProblems);
    LogAll(read.playerProblems);
    const std::string& kept = read.settings.language;
    std::filesystem::path folder = LocalizationFolder(options);
    std::vector<std::string> bundled = eng::Localization::Languages(folder.string());
    if (!kept.empty() && std::find(bundled.begin(), bundled.end(), kept) == bundled.end())
        eng::Log::Warning("settings.json: the language " + kept + " is not bundled; it is chosen anew");
    // An empty kept name, as on a first start, also counts as not bundled but gets no warning
    // above.
    bool keptBundled = std::find(bundled.begin(), bundled.end(), kept) != bundled.end();
    // The first start of the window keeps the system's language, so later starts need not ask again.
    if (!keptBundled && !options.systemLocales.empty()) {
        // Starts from a copy of the settings read, so the player's other values are written back
        // unchanged. No given language is passed, so --language affects this run without being
        // stored.
        PlayerSettingsVO first = read.settings;
        first.language = ChooseLanguage({}, {}, options.systemLocales, folder);
        PlayerSettings::WritePlayer(DataFolderOf(options), first);
    }
    // `kept` still holds the old value, yet an unbundled one is passed over, so this run arrives
    // at the language just stored unless --language names another.
    std::string language = ChooseLanguage(options.language, kept, options.systemLocales, folder);
    std::string error;
    // If the chosen table fails to load, the default is tried, unless it was the one that failed.
    if (eng::Localization::Load(folder.string(), language, &error)) return;
    eng::Log::Warning(error);
    if (language != AppConfigurationScript::DefaultLanguage &&
        !eng::Localization::Load(folder.string(), AppConfigurationScript::DefaultLanguage, &error))
        eng::Log::Warning(error);
}

void ApplyKeptWindow(AppOptions& options, bool sizeGiven) {
    PlayerSettingsRead read = PlayerSettings::Read(DataFolderOf(options));
    LogAll(read.windowProblems);
    const WindowSettingsVO& window = read.settings.window;
    if (!sizeGiven) options.window = {float(window.width), float(window.height)};
    // The kept flag can turn full screen on but cannot turn off one the command line asked for.
    if (!options.fullscreen) options.fullscreen = window.fullscreen;
}

std::vector<std::string> EnvironmentLocales() {
    // The first one set is the locale of messages, as for every program.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, so the next one is consulted.
        if (!value || !*value) continue;
        std::string locale = value;
        // This ends the search: LC_ALL=C with LANG=de_DE gives no locale, because the earlier
        // variable overrides the later one.
        if (locale == "C" || locale.starts_with("C.") || locale == "POSIX") return {};
        return {locale};
    }
    return {};
}
