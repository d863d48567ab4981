#pragma once
// String tables: assets/localization/<Language>.json, a flat object of
// term -> text, together with every <Language>.<part>.json beside it (each
// screen keeps its lines in a file of its own). A missing term reads as the
// term itself.
#include <map>
#include <string>
#include <vector>

namespace eng::Localization {

// Loads a language's table; false with a reason when the file is missing or bad.
bool Load(const std::string& folder, const std::string& language, std::string* error = nullptr);
// The languages a folder holds: every <Language>.json, sorted by name.
std::vector<std::string> Languages(const std::string& folder);
// The language and folder last loaded; empty before the first load.
const std::string& Language();
const std::string& Folder();
std::string Get(const std::string& term);
bool Has(const std::string& term);
const std::map<std::string, std::string>& Table();

} // namespace eng::Localization
