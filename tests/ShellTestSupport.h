#pragma once
// Runs a command through the shell, as a player or a packager would type it,
// with its error output folded into its output.
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

struct ShellRun {
    int status = -1;  // the exit status; -1 when the command did not exit
    std::string output;
};

inline ShellRun RunShell(const std::string& command) {
    ShellRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.output.append(buffer.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}
