#pragma once
// The browser's host: the same game as the window's, in the page's canvas,
// stepped by the browser's frame callback, or driven by a script as the
// headless game is. Built only with Emscripten; the page
// (src/platform/web/index.html) puts the pack in /pack and keeps the data
// folder /data in the browser's storage.
#include <string>

#include "app/DrawnHost.h"
#include "platform/web/WebMotion.h"

class WebHost : public DrawnHost {
public:
    explicit WebHost(GameSetup setup) : DrawnHost(std::move(setup)) {}

    // The devices, and the trace fed from the game: a save's or the
    // settings' line waits until they are in the browser's storage.
    bool Open(eng::script::TraceWriter& trace, bool scripted, std::string& error);

    // Where an object's centre is on the canvas, as JSON fractions from the
    // top left; empty when there is no such object.
    std::string Where(const std::string& name);

    // The page's life, told by the page as it happens (the frames stop while
    // it is hidden): hidden or shown is the app's pause or resume, the back
    // gesture the back key. A script plays its own pauses and keys instead.
    void PagePaused(bool paused);
    void BackGesture();
    // The drawing context came back after the browser took it: every
    // texture went with it, so the window and painter are made anew and
    // draw again from the pack. False (and why) when they cannot be.
    bool RestoreDisplay(std::string& error);
    // Whether the last frame showed every picture at its own size, none still being rasterised.
    bool PicturesSettled() const;

private:
    bool ReadAcceleration(eng::Vec3& g) override;
    void FirstFrameShown(const std::string& what) override;

    eng::web::DeviceMotion mMotion;
};

// Opens the canvas and starts the game with the options the page's address
// gives; returns at once, the browser runs the frames. 0, or 2 when the game
// cannot start (told on the console and on the page).
int RunWeb();
