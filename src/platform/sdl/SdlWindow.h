#pragma once
// The game's window and its SDL_Renderer, and pictures of what it shows.
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "platform/Math.h"

namespace eng::sdl {

struct WindowOptions {
    Vec2 size{1280, 720};  // in screen points
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Adrian";
};

class SdlWindow {
public:
    // Starts SDL's video and opens the window; null with a reason on failure.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return mWindow; }
    SDL_Renderer* Renderer() const { return mRenderer; }
    // The drawable size in pixels (the game's screen size).
    Vec2 PixelSize() const;
    // The window's size in screen points, as it is when not full screen.
    Vec2 Size() const;
    bool IsFullscreen() const;
    // Full screen on the desktop's own mode, or back to the window.
    void SetFullscreen(bool fullscreen);
    std::string RendererName() const;
    bool HasVsync() const;

    void Present() { SDL_RenderPresent(mRenderer); }
    // Saves what has been drawn since the last Present as a PNG.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    SdlWindow() = default;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    int mWindowedWidth = 0, mWindowedHeight = 0;  // given back on leaving full screen
};

} // namespace eng::sdl
