#pragma once
// The tests' temporary folders. Those a test makes go when it passes and are
// kept, and named, when it fails, so that its saves, traces and screenshots
// can be looked at; those shared by tests go when the program ends, unless
// some test failed.
#include <filesystem>
#include <string>

// A fresh, empty folder under the system's temporary folder, for the running
// test; made outside any test (a suite's set-up), it is shared by the run.
std::filesystem::path TempFolder(const std::string& name);

// A fresh, empty folder that later tests go on using (a cache), kept until the
// program ends.
std::filesystem::path RunTempFolder(const std::string& name);

// Has the folders swept: after each test, and at the end of the program.
void SweepTempFolders();
