#pragma once
// The game's painter on an offscreen SDL window with the software renderer,
// for the tests that read drawn pixels in this process.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"

class OffscreenDisplay : public ::testing::Test {
protected:
    // A window of exactly `width` x `height` pixels, the default font, its
    // measurer and the painter: a fatal failure when one cannot be had.
    void OpenDisplay(int width, int height) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        std::string error;
        mFont = eng::sdl::SdlFont::Open(eng::sdl::FindDefaultFont(), error);
        ASSERT_TRUE(mFont) << error;
        eng::sdl::WindowOptions options;
        options.size = {float(width), float(height)};
        options.vsync = false;
        mWindow = eng::sdl::SdlWindow::Open(options, error);
        ASSERT_TRUE(mWindow) << error;
        ASSERT_EQ(mWindow->PixelSize(), (eng::Vec2{float(width), float(height)}));
        mMeasurer = std::make_unique<eng::sdl::SdlTextMeasurer>(*mFont);
        mPainter = std::make_unique<eng::sdl::SdlPainter>(mWindow->Renderer(), *mFont);
    }

    // After the fixture's world, which measures with the font: each part
    // before what it was made from, then SDL.
    void CloseDisplay() {
        mPainter.reset();
        mMeasurer.reset();
        mWindow.reset();
        mFont.reset();
        TTF_Quit();
        SDL_Quit();
    }

    eng::AudioDevice mSilence;
    std::unique_ptr<eng::sdl::SdlFont> mFont;
    std::unique_ptr<eng::sdl::SdlWindow> mWindow;
    std::unique_ptr<eng::sdl::SdlTextMeasurer> mMeasurer;
    std::unique_ptr<eng::sdl::SdlPainter> mPainter;
};
