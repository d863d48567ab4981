#pragma once
// `adrian --check-assets`: loads every scene and template of an asset folder
// the way the game would (fields, objects, sequences, buttons), and checks
// what each screen's code asks of the assets (its Needs()) against the pack:
// clip sequences, localisation terms and sound files. Every gap is named.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// The gaps found in the asset folder, one sentence each; empty when the
// pack has everything.
std::vector<std::string> CheckAssets(const std::filesystem::path& assets);

// Prints the gaps and a summary to `out`; 0 when nothing is missing, 1 otherwise.
int RunAssetCheck(const std::filesystem::path& assets, std::ostream& out = std::cout);
