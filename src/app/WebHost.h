#pragma once
// The browser's host: the same game as the window's, in the page's canvas,
// stepped by the browser's frame callback. Built only with Emscripten; the
// page (src/platform/web/shell.html) puts the pack in /pack and keeps the
// data folder /data in the browser's storage.
#include "app/Options.h"

// Opens the canvas and starts the game; returns at once, the browser runs the frames.
// 0, or 2 when the game cannot start (told on the console and on the page).
int RunWeb(GameSetup setup);
