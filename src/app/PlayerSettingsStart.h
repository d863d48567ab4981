#pragma once
// The player's settings at the start of a run: the language the run shows
// and the window it opens, from the command line, settings.json and, on the
// first start of the window, the system's locale.
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"

// The localisation folder's languages; `--language` must name one of them.
std::vector<std::string> BundledLanguages(const AppOptions& options);

// The language a run shows: --language, else the one settings.json keeps
// (when bundled), else the first of `locales` that a bundled language
// speaks, else English.
std::string ChooseLanguage(const std::string& given, const std::string& kept, const std::vector<std::string>& locales,
                           const std::filesystem::path& localizationFolder);

// Reads settings.json of the run's data folder, logs what it cannot use and
// loads the run's language. Before the first scene, whose texts it shows.
void StartPlayerSettings(const AppOptions& options);

// The window's size and full-screen flag from settings.json where the
// command line gave none; logs what the file's "window" cannot give.
void ApplyKeptWindow(AppOptions& options, bool sizeGiven);

// LC_ALL, LC_MESSAGES and LANG, in that order, where set and not "C" or "POSIX".
std::vector<std::string> EnvironmentLocales();
