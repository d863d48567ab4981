#pragma once
// `adrian save show`: the deciphered save document of a data folder.
#include <filesystem>
#include <iostream>

// Prints the document to `out` and returns 0; without a file, or with one
// the game could not read, tells why on `err` and returns 2.
int RunSaveShow(const std::filesystem::path& dataDir, std::ostream& out = std::cout,
                std::ostream& err = std::cerr);
