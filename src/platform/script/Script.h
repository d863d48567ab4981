#pragma once
// The input script that drives a run: one command a line, '#' starts a comment.
//   wait S | tap NAME | tap-at X Y | drag NAME DX DY S | shake G2 | back
//   pause | resume | wait-log REGEX S | restart | quit | screenshot PATH
//   debug-overlay   shows or hides the F1 overlay and developer view (window only)
//   tap-hotspot K   taps the centre of receiver K (modulo their number) of
//                   those that take taps now, the F1 overlay's list
//   drag-hotspot K DX DY S   the same drag from that receiver's centre
//   drag-at X Y DX DY S      the same drag from a point, as tap-at gives one
#include <string>
#include <vector>

namespace eng::script {

struct ScriptCommand {
    enum Kind {
        Wait, Tap, TapAt, TapHotspot, Drag, DragHotspot, DragAt, Shake, Back, Pause, Resume, WaitLog, Restart, Quit,
        Screenshot, DebugOverlay
    } kind;
    int line = 0;
    std::string name;     // object name, regex or path
    float x = 0, y = 0;   // tap-at position, drag distance
    float fromX = 0, fromY = 0;  // drag-at start
    float seconds = 0;    // wait, drag and wait-log time
    float value = 0;      // shake strength (g²), hot spot number
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// Parses a script; false with "FILE line N: ..." in `error`.
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error);
bool LoadScript(const std::string& path, Script& out, std::string& error);

} // namespace eng::script
