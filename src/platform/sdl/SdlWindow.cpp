/*
 * Opens an SDL window with its renderer, moves it between a window and desktop full screen, and
 * saves the rendered picture as a PNG. Open builds the object in stages and relies on the
 * destructor to undo a half-finished one, which works because handles not yet created are still
 * null. Entering full screen stores the window's size in the object, and leaving it reads that
 * size back.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>

namespace eng::sdl {

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("the display cannot be used: ") + SDL_GetError();
        return nullptr;
    }
    // Made only after the subsystem has started, since the destructor quits that subsystem. From
    // here an early return destroys the object and so gives back what was opened.
    std::unique_ptr<SdlWindow> window(new SdlWindow);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window->mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       int(options.size.x), int(options.size.y), flags);
    if (!window->mWindow) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    window->mRenderer = SDL_CreateRenderer(window->mWindow, -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!window->mRenderer) {
        error = std::string("the window has no renderer: ") + SDL_GetError();
        return nullptr;
    }
    // The window is first created at the requested size, so SetFullscreen can record that as the
    // size to return to.
    if (options.fullscreen) window->SetFullscreen(true);
    IMG_Init(IMG_INIT_PNG);
    return window;
}

SdlWindow::~SdlWindow() {
    // The renderer goes first, while the window it draws to still exists.
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mWindow) SDL_DestroyWindow(mWindow);
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 SdlWindow::PixelSize() const {
    int w = 0, h = 0;
    // Can be larger than Size() on a high-density display: at a scale of 2, 1280 by 720 points are
    // 2560 by 1440 pixels.
    SDL_GetRendererOutputSize(mRenderer, &w, &h);
    return {float(w), float(h)};
}

Vec2 SdlWindow::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    return {float(w), float(h)};
}

bool SdlWindow::IsFullscreen() const { return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void SdlWindow::SetFullscreen(bool fullscreen) {
    // A repeated request for full screen must stop here, or the display's size would be stored as
    // the windowed one.
    if (fullscreen == IsFullscreen()) return;
    if (!fullscreen) {
        SDL_SetWindowFullscreen(mWindow, 0);
        SDL_SetWindowSize(mWindow, mWindowedWidth, mWindowedHeight);
        SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    // Has to be read before the resize below replaces it.
    SDL_GetWindowSize(mWindow, &mWindowedWidth, &mWindowedHeight);
    // Under X without a window manager nobody resizes the window to the
    // display: SDL would lay out for the display while the window kept its
    // size. So the window covers the display itself before it asks.
    SDL_Rect display;
    // A failed index lookup is negative, and max turns it into display 0.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(mWindow)), &display) == 0) {
        SDL_SetWindowPosition(mWindow, display.x, display.y);
        SDL_SetWindowSize(mWindow, display.w, display.h);
    }
    SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(mRenderer, &info) == 0 ? info.name : "unknown";
}

bool SdlWindow::HasVsync() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(mRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

bool SdlWindow::SavePng(const std::string& path, std::string& error) const {
    Vec2 size = PixelSize();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(size.x), int(size.y), 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        error = std::string("screenshot: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) == 0;
    if (!ok) error = std::string("screenshot: the window cannot be read: ") + SDL_GetError();
    if (ok) {
        std::error_code ec;
        auto folder = std::filesystem::path(path).parent_path();
        // A bare file name has no folder to create. A failure to create one goes into ec without
        // throwing, and then shows up as a failed save.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
        if (!ok) error = "screenshot " + path + " cannot be written: " + IMG_GetError();
    }
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace eng::sdl
