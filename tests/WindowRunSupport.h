#pragma once
// Runs the windowed game on a virtual display and reads its screenshots back,
// for the window tests that play the real binary.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneJson.h"
#include "platform/FocusShade.h"

namespace windowrun {

using namespace scenejson;

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
    friend std::ostream& operator<<(std::ostream& out, Rgb c) {
        return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// A colour under the shade of a close-up whose figure has gone elsewhere.
inline Rgb Shaded(Rgb c) {
    const Rgb ink{0x1e, 0x1b, 0x24};
    auto mix = [](int a, int b) { return int(std::lround(a + (b - a) * eng::FocusShade::SHADE_ALPHA)); };
    return {mix(c.r, ink.r), mix(c.g, ink.g), mix(c.b, ink.b)};
}

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A screenshot, rows from the top.
struct Photo {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    static bool Load(const fs::path& path, Photo& out) {
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        if (!loaded) return false;
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        if (!surface) return false;
        out.width = surface->w;
        out.height = surface->h;
        out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
        for (int y = 0; y < out.height; ++y)
            std::memcpy(&out.rgb[size_t(y) * size_t(out.width) * 3],
                        static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                        size_t(out.width) * 3);
        SDL_FreeSurface(surface);
        return true;
    }

    // A pixel, rows from the top.
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    // A point of the 1920 × 1080 reference screen, origin bottom left.
    Rgb AtReference(float x, float y) const {
        return At(int(x * float(width) / 1920.0f), height - 1 - int(y * float(height) / 1080.0f));
    }
};

inline std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The windowed binary on a virtual display (Xvfb where there is one, else
// SDL's offscreen video); its exit status, its errors in `errors`.
inline int RunWindowed(const std::vector<std::string>& arguments, const fs::path& work, std::string& errors) {
    std::string command = std::system("command -v xvfb-run >/dev/null 2>&1") == 0
                              ? "xvfb-run -a -s '-screen 0 1920x1080x24' "
                              : "SDL_VIDEODRIVER=offscreen ";
    command += Quoted(ADRIAN_BINARY);
    for (auto& a : arguments) command += " " + Quoted(a);
    command += " 2>" + Quoted((work / "stderr.txt").string());
    int status = -1;
    // Two xvfb-runs starting together may pick the same display; the loser retries.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int raw = std::system(command.c_str());
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(work / "stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        errors = text.str();
        if (errors.find("Xvfb failed to start") == std::string::npos) break;
    }
    return status;
}

// How many points of `box` (a grid, every 3 units of the reference screen) are like `like`.
inline int Count(const Photo& photo, const Box& box, const std::function<bool(Rgb)>& like) {
    int n = 0;
    for (float y = box.y0; y <= box.y1; y += 3)
        for (float x = box.x0; x <= box.x1; x += 3) n += like(photo.AtReference(x, y));
    return n;
}

// The place mark's yellows (its ring and its pale middle), however far its
// breath has dimmed them over the floor; not a floor, a wall or skin.
inline bool MarkYellow(Rgb c) { return c.r > 215 && c.g > 180 && c.b < 185 && c.g - c.b > 45; }

} // namespace windowrun
