/*
 * Reads clip files into definitions and plays them on scene objects. ClipLibrary::Get parses a
 * file once through ParseClip, which takes the sequences either from the file's own list or from
 * the tags of a sprite sheet, and keeps the result for later callers. A MovieClip points into such
 * a definition: SetSequence picks a sequence, Advance counts its frames and raises the started and
 * stopped signals, and Draw turns the current frame into pictures, using PoseAt for figures that
 * stand or walk. The definition must therefore outlive the clip, and its list of sequences must
 * not change. mGeneration counts changes of sequence and pauses, so that code which has called
 * handlers can tell whether they stepped in.
 */
#include "platform/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/AssetFile.h"
#include "platform/Localization.h"
#include "platform/PropertyReader.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace eng {

// Searches from the front, so the first of two sequences with the same name wins. The pointer aims
// into the definition's own list and holds only while that list stays as it is.
const ClipSequence* ClipDefinition::Find(const std::string& sequence) const {
    for (auto& s : sequences)
        if (s.name == sequence) return &s;
    return nullptr;
}

namespace {

constexpr float BOB_HEIGHT = 0.04f;  // of the figure's height, at the top of a step
constexpr int FRAMES_A_STEP = 10;

// A named object rather than a temporary, so that ParseClip can loop over either this or the
// file's list by reference.
const nlohmann::json EMPTY = nlohmann::json::array();

// Bounds of the whole numbers of a clip file: well past any real clip, and far
// enough from the int range that drawing arithmetic on them cannot overflow.
constexpr int MAX_FRAME = 1 << 16;
constexpr int MAX_PIXELS = 1 << 14;
constexpr int MAX_DURATION_MS = 60'000;
constexpr int MAX_SHOWN = 1 << 30;

// A number that is not a whole number in its range.
struct BadNumber : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole number in [lo, hi]; a fraction, a bool or a number out of range is
// refused, never converted.
template <class Json>
int WholeNumber(const Json& j, const std::string& what, int lo, int hi) {
    // An unsigned number is compared as unsigned first: one too large for a signed 64-bit integer
    // would otherwise turn negative in the cast. This needs an upper bound of at least 0.
    bool inRange = false;
    if (j.is_number_unsigned())
        inRange = j.template get<uint64_t>() <= uint64_t(hi) && int64_t(j.template get<uint64_t>()) >= lo;
    else if (j.is_number_integer()) inRange = j.template get<int64_t>() >= lo && j.template get<int64_t>() <= hi;
    if (!inRange)
        throw BadNumber(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", got " + j.dump());
    return int(j.template get<int64_t>());
}

// The same for a key that may be left out. The fallback is returned as given, without a range
// check; a key that is present but null is refused like other values that are no whole number.
template <class Json>
int WholeNumber(const Json& object, const char* key, int fallback, int lo, int hi) {
    return object.contains(key) ? WholeNumber(object[key], std::string("\"") + key + "\"", lo, hi) : fallback;
}

// Far beyond any clip's size or place, in clip units; keeps the drawing's sums finite.
constexpr double MAX_CLIP_UNITS = 1e6;

// A number in [lo, hi]; anything else is refused, never converted. The
// bounds are whole numbers.
template <class Json>
float Number(const Json& j, const std::string& what, double lo, double hi) {
    // Written as a negation so that a NaN, which fails both comparisons, is refused as well.
    if (!j.is_number() || !(j.template get<double>() >= lo && j.template get<double>() <= hi))
        throw BadNumber(what + " must be a number from " + std::to_string(int64_t(lo)) + " to " +
                        std::to_string(int64_t(hi)) + ", got " + j.dump());
    return j.template get<float>();
}

Vec2 ReadVec2(const nlohmann::json& j, const std::string& what = "a point") {
    if (!j.is_array() || j.size() != 2) throw BadNumber(what + " must be [x, y], got " + j.dump());
    return {Number(j[0], what, -MAX_CLIP_UNITS, MAX_CLIP_UNITS), Number(j[1], what, -MAX_CLIP_UNITS, MAX_CLIP_UNITS)};
}

// A sequence's pose picture and its cycle; false with the reason in `why`.
bool FindPose(PoseCycles* cycles, ClipSequence& seq, std::string& why) {
    if (!StaysInsideFolder(seq.pose)) {
        why = "has the pose \"" + seq.pose + "\", which leaves the images folder";
        return false;
    }
    std::string unusable;
    // Cleared first, because an outfit's copy of a sequence arrives here with the cycle of the
    // pose it has just given up. It stays null when there is no pose, no cache to ask, or no cycle
    // for this picture.
    seq.cycle = nullptr;
    if (cycles && !seq.pose.empty() && !cycles->Find(seq.pose, seq.cycle, unusable)) {
        why = "has the pose \"" + seq.pose + "\", whose cycle cannot be used: " + unusable;
        return false;
    }
    return true;
}

// The storyboard fields of one sequence; false with the reason in `why`.
bool ReadStoryboard(const nlohmann::json& s, const ClipDefinition& def, PoseCycles* cycles, ClipSequence& seq,
                    std::string& why) {
    auto fail = [&](const std::string& reason) {
        why = "sequence '" + seq.name + "' " + reason;
        return false;
    };
    seq.pose = s.value("pose", std::string());
    seq.caption = s.value("caption", std::string());
    if (s.contains("figure")) {
        seq.figure = ReadVec2(s["figure"]);
        // PoseAt takes a figure whose width is above 0 as the sequence's own and otherwise falls
        // back to the clip's, so a size of zero or less must not get through.
        if (!(seq.figure.x > 0 && seq.figure.y > 0)) return fail("has a \"figure\" that is not a positive size");
    }
    bool moves = s.contains("from") || s.contains("to");
    if (s.contains("at") && moves) return fail("both stands \"at\" a place and goes \"from\"/\"to\" one");
    if (s.contains("path") && !moves) return fail("has a \"path\" but no \"from\" and \"to\"");
    if (moves && !(s.contains("from") && s.contains("to"))) return fail("needs both \"from\" and \"to\"");
    // The length of the route tells the rest of the code what the sequence is: none is a picture
    // without a figure, one place is standing, two or more is a walk. From "a" by the path "b",
    // "c" to "d" becomes a, b, c, d.
    if (s.contains("at")) {
        seq.route.push_back(s["at"].get<std::string>());
    } else if (moves) {
        seq.route.push_back(s["from"].get<std::string>());
        for (auto& via : s.value("path", nlohmann::json::array())) seq.route.push_back(via.get<std::string>());
        seq.route.push_back(s["to"].get<std::string>());
    }
    // The clip's places must have been read before this, and PoseAt looks the same names up again
    // on each call.
    for (auto& place : seq.route)
        if (!def.places.contains(place)) return fail("names the place \"" + place + "\", which \"places\" lacks");
    std::string facing = s.value("facing", std::string());
    if (facing == "left") seq.facing = Facing::Left;
    else if (facing == "right") seq.facing = Facing::Right;
    else if (!facing.empty()) return fail("faces \"" + facing + "\": it must be left or right");
    std::string unusable;
    if (!FindPose(cycles, seq, unusable)) return fail(unusable);
    return true;
}

// One cycle of a cycles file, its pictures named from `folder` (the file's,
// under the pictures folder `root`); false with the reason in `why`.
bool ReadCycle(const nlohmann::json& j, const std::filesystem::path& root, const std::string& folder, PoseCycle& cycle,
               std::string& why) {
    if (!j.is_object()) {
        why = "must be an object with a \"walk\", an \"idle\" or both";
        return false;
    }
    for (auto& [key, value] : j.items())
        if (key != "walk" && key != "idle") {
            why = "has \"" + key + "\": a cycle has a \"walk\", an \"idle\" or both";
            return false;
        }
    // Writes the name as seen from the pictures root, so "1.png" in the folder "hero" becomes
    // "hero/1.png". The outside check is made on the name as given, before the folder is put in
    // front. An empty name is refused with the same message.
    auto picture = [&](const nlohmann::json& name, std::string& out) {
        std::string given = name.get<std::string>();
        out = folder.empty() ? given : folder + "/" + given;
        if (given.empty() || !StaysInsideFolder(given))
            why = "names the picture \"" + given + "\", which leaves its folder";
        else if (std::error_code unreadable; !std::filesystem::is_regular_file(root / out, unreadable))
            why = "names the picture \"" + given + "\", which is not in " + (root / folder).string();
        else return true;
        return false;
    };
    if (j.contains("walk")) {
        auto& walk = j["walk"];
        cycle.stride = walk.at("stride").get<float>();
        // PoseAt divides by the stride, so zero must be kept out here.
        if (!std::isfinite(cycle.stride) || cycle.stride <= 0) {
            why = "has a walk whose \"stride\" is not a positive number of figure widths";
            return false;
        }
        for (auto& name : walk.at("pictures"))
            if (!picture(name, cycle.walk.emplace_back())) return false;
        if (cycle.walk.empty()) {
            why = "has a walk without pictures";
            return false;
        }
    }
    if (j.contains("idle")) {
        for (auto& beat : j["idle"]) {
            PoseCycle::Beat& b = cycle.idle.emplace_back();
            if (!picture(beat.at("picture"), b.picture)) return false;
            b.frames = WholeNumber(beat.at("frames"), "an idle's \"frames\"", 1, MAX_FRAME);
            cycle.idleFrames += b.frames;
            // Checked after each beat, not at the end: a beat adds at most 65536 to a total of at
            // most 65536, so the sum cannot overflow before it is refused.
            if (cycle.idleFrames > MAX_FRAME) {
                why = "has an idle longer than " + std::to_string(MAX_FRAME) + " frames";
                return false;
            }
        }
        // An idle that is present has at least one beat of at least one frame, which keeps
        // idleFrames above 0 for the remainder taken in IdleBeat.
        if (cycle.idle.empty()) {
            why = "has an idle without pictures";
            return false;
        }
    }
    return true;
}

// The frames and tags of an Aseprite export, either form: the frames as an
// array, or as an object in the file's order.
bool ReadSheetFrames(const nlohmann::ordered_json& sheet, ClipDefinition& def, bool fpsGiven, const std::string& where,
                     std::string& why) {
    auto fail = [&](const std::string& reason) {
        why = where + reason;
        return false;
    };
    auto& frames = sheet.at("frames");
    if (!frames.is_array() && !frames.is_object()) return fail("\"frames\" must be an array or an object");
    // The position in this loop becomes the frame's number, which the tags refer to. Looping over
    // an object gives its values in key order, hence the order-keeping JSON type.
    for (auto& f : frames) {
        if (f.value("rotated", false)) return fail("has a rotated frame; export without rotation");
        auto& r = f.at("frame");
        SheetFrame frame;
        frame.x = WholeNumber(r.at("x"), "a frame's x", 0, MAX_PIXELS);
        frame.y = WholeNumber(r.at("y"), "a frame's y", 0, MAX_PIXELS);
        frame.width = WholeNumber(r.at("w"), "a frame's w", 0, MAX_PIXELS);
        frame.height = WholeNumber(r.at("h"), "a frame's h", 0, MAX_PIXELS);
        nlohmann::ordered_json whole = {{"w", frame.width}, {"h", frame.height}};
        nlohmann::ordered_json placed = {{"x", 0}, {"y", 0}, {"w", frame.width}, {"h", frame.height}};
        auto& source = f.contains("sourceSize") ? f["sourceSize"] : whole;
        auto& inside = f.contains("spriteSourceSize") ? f["spriteSourceSize"] : placed;
        auto pixels = [](const auto& at, const char* key) {
            return float(WholeNumber(at.at(key), std::string("a frame's ") + key, 0, MAX_PIXELS));
        };
        float w = pixels(source, "w"), h = pixels(source, "h");
        if (frame.width <= 0 || frame.height <= 0 || w <= 0 || h <= 0) return fail("has a frame without area");
        // The edges are fractions of the untrimmed picture. A picture of 100 by 50 whose kept part
        // is 60 by 40 at (10, 5) gives left 0.1, top 0.1, right 0.7 and bottom 0.9.
        frame.left = pixels(inside, "x") / w;
        frame.top = pixels(inside, "y") / h;
        frame.right = (pixels(inside, "x") + pixels(inside, "w")) / w;
        frame.bottom = (pixels(inside, "y") + pixels(inside, "h")) / h;
        frame.durationMs = WholeNumber(f, "duration", 100, 0, MAX_DURATION_MS);
        // A duration of 0 passes the range above and is stopped here, because the frame rate may
        // be worked out by dividing by it.
        if (frame.durationMs <= 0) return fail("has a frame of duration " + std::to_string(frame.durationMs));
        def.sheetFrames.push_back(frame);
    }
    if (def.sheetFrames.empty()) return fail("has no frames");
    auto& meta = sheet.at("meta");
    std::string image = meta.at("image").get<std::string>();
    // The sheet names its image from its own folder: the sheet "hero/run.json" with the image
    // "run.png" gives "hero/run.png", seen from the clips folder.
    def.sheetImage = (std::filesystem::path(def.sheet).parent_path() / image).generic_string();
    if (!StaysInsideFolder(def.sheetImage)) return fail("image \"" + image + "\" leaves the clips folder");
    int last = int(def.sheetFrames.size()) - 1;
    for (auto& tag : meta.value("frameTags", nlohmann::ordered_json::array())) {
        ClipSequence seq;
        seq.name = tag.at("name").get<std::string>();
        seq.firstFrame = WholeNumber(tag.at("from"), "tag '" + seq.name + "' \"from\"", 0, MAX_FRAME);
        seq.lastFrame = WholeNumber(tag.at("to"), "tag '" + seq.name + "' \"to\"", 0, MAX_FRAME);
        std::string direction = tag.value("direction", std::string("forward"));
        if (direction != "forward")
            return fail("tag '" + seq.name + "' plays " + direction + "; only forward tags play");
        // Both ends are included and count from 0, so in a sheet of 8 frames the last one a tag
        // may name is 7.
        if (seq.firstFrame < 0 || seq.lastFrame < seq.firstFrame || seq.lastFrame > last)
            return fail("tag '" + seq.name + "' is not a range of its " + std::to_string(last + 1) + " frames");
        def.sequences.push_back(seq);
    }
    if (def.sequences.empty()) return fail("has no frame tags, so no sequences");
    // One rate serves the whole clip, taken from the first frame: 100 ms gives 10 frames a second.
    // An "fps" in the clip file takes precedence.
    if (!fpsGiven) def.frameRate = 1000.0f / float(def.sheetFrames[0].durationMs);
    return true;
}

// An Aseprite export, parsed keeping the order of its keys.
bool ReadSheet(const std::string& folder, ClipDefinition& def, bool fpsGiven, std::string& why) {
    if (!StaysInsideFolder(def.sheet)) {
        why = "sheet \"" + def.sheet + "\" leaves the clips folder";
        return false;
    }
    std::filesystem::path file = std::filesystem::path(folder) / def.sheet;
    // The file is read twice. The first pass reports a missing or malformed file, but its JSON
    // type sorts keys, which would put "run 10" before "run 2"; the text is then parsed again into
    // the type that keeps the file's order.
    nlohmann::json checked;
    std::string text;
    if (!ReadAssetJson(file, "sheet", checked, why) || !ReadAssetText(file, "sheet", text, why)) return false;
    std::string where = "sheet " + file.string() + ": ";
    try {
        return ReadSheetFrames(nlohmann::ordered_json::parse(text), def, fpsGiven, where, why);
    } catch (const nlohmann::json::exception& e) {
        why = where + e.what();
        return false;
    } catch (const BadNumber& e) {
        why = where + e.what();
        return false;
    }
}


} // namespace

// Fills the definition step by step, and the order matters: the size gives the default figure,
// places must be known before exits and routes name them, and outfits copy the finished sequences.
// On failure the definition is left partly filled and should be dropped, as ClipLibrary::Get does.
bool ParseClip(const nlohmann::json& j, const std::string& path, const std::string& folder, ClipDefinition& def,
               std::string& error, PoseCycles* cycles) {
    auto fail = [&](const std::string& why) {
        error = "clip file " + path + ": " + why;
        return false;
    };
    std::string why;
    try {
        def.frameRate = j.value("fps", 25.0f);
        if (j.contains("size")) def.size = ReadVec2(j["size"], "\"size\"");
        if (!(def.size.x > 0 && def.size.y > 0)) return fail("\"size\" must be a positive size");
        if (j.contains("places"))
            for (auto& [place, at] : j["places"].items()) def.places[place] = ReadVec2(at, "place \"" + place + "\"");
        // Without a figure of its own the clip assumes one as tall as the clip and half as wide as
        // it is tall: a clip of 2 by 1 gets a figure of 0.5 by 1.
        def.figure = j.contains("figure") ? ReadVec2(j["figure"]) : Vec2{def.size.y / 2, def.size.y};
        def.closeUp = j.value("closeUp", false);
        for (auto& exit : j.value("exits", nlohmann::json::array())) {
            std::string place = exit.get<std::string>();
            if (!def.places.contains(place)) return fail("names the exit \"" + place + "\", which \"places\" lacks");
            def.exits.insert(place);
        }
        if (!def.exits.empty() && !def.closeUp) return fail("has \"exits\" but is not a \"closeUp\"");
        def.sheet = j.value("sheet", std::string());
        if (!def.sheet.empty()) {
            if (j.contains("sequences"))
                return fail("names a sheet and lists sequences: the sheet's tags are its sequences");
            if (!ReadSheet(folder, def, j.contains("fps"), why)) return fail(why);
        }
        // A missing "sequences" throws here, and is reported as an error, only when no sheet is
        // named; with a sheet the loop has nothing to do, as the tags have already filled the
        // list.
        for (auto& s : def.sheet.empty() ? j.at("sequences") : EMPTY) {
            ClipSequence seq;
            seq.name = s.at("name").get<std::string>();
            seq.firstFrame = WholeNumber(s.at("first"), "sequence '" + seq.name + "' \"first\"", 0, MAX_FRAME);
            seq.lastFrame = WholeNumber(s.at("last"), "sequence '" + seq.name + "' \"last\"", 0, MAX_FRAME);
            if (seq.lastFrame < seq.firstFrame) return fail("sequence '" + seq.name + "' ends before it starts");
            if (!ReadStoryboard(s, def, cycles, seq, why)) return fail(why);
            def.sequences.push_back(seq);
        }
        // An empty list of sequences is accepted; the default name is then empty too, unless the
        // file gives one.
        def.defaultSequence = j.value("default", def.sequences.empty() ? "" : def.sequences[0].name);
        const nlohmann::json outfits = j.value("outfits", nlohmann::json::object());
        if (!outfits.is_object()) return fail("\"outfits\" must map outfit names to their poses");
        for (auto& [outfit, swaps] : outfits.items()) {
            if (!swaps.is_object()) return fail("outfit \"" + outfit + "\" must map poses to poses");
            std::vector<ClipSequence>& dressed = def.outfits[outfit];
            // A full copy in the same order, because MovieClip::Shown finds the dressed sequence
            // by the index of the plain one. Adding, removing or sorting sequences after this
            // point would pair the wrong ones.
            dressed = def.sequences;
            for (ClipSequence& seq : dressed) {
                // A pose the outfit does not mention keeps its picture and its cycle.
                if (!swaps.contains(seq.pose)) continue;
                seq.pose = swaps[seq.pose].get<std::string>();
                if (!FindPose(cycles, seq, why)) return fail("outfit \"" + outfit + "\" " + why);
            }
        }
        if (j.contains("color")) {
            auto& c = j["color"];
            if (!c.is_array() || c.size() < 3 || c.size() > 4) return fail("\"color\" must list 3 or 4 numbers");
            // Each part is checked to lie between 0 and 1; a fourth number is the alpha, which is
            // 1 when left out.
            auto part = [&c](size_t i) { return Number(c[i], "\"color\"", 0, 1); };
            def.tint = {part(0), part(1), part(2), c.size() > 3 ? part(3) : 1.0f};
        }
        def.label = j.value("label", std::string());
        def.atlas = j.value("atlas", std::string());
        def.frameWidth = WholeNumber(j, "frameWidth", 0, 0, MAX_PIXELS);
        def.frameHeight = WholeNumber(j, "frameHeight", 0, 0, MAX_PIXELS);
        def.columns = WholeNumber(j, "columns", 1, 1, MAX_PIXELS);
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    } catch (const BadNumber& e) {
        return fail(e.what());
    }
    // Beyond a thousand frames a second a clip is a typo, and a frame step would count for ever.
    if (!std::isfinite(def.frameRate) || def.frameRate <= 0 || def.frameRate > MAX_FRAME_RATE) {
        // The message quotes the file's own "fps" where there is one, since the parsed value has
        // already been through a float.
        std::string given = j.contains("fps") ? j["fps"].dump() : std::to_string(def.frameRate);
        return fail("fps must be a number above 0 and at most 1000, got " + given);
    }
    if (!StaysInsideFolder(def.atlas)) return fail("atlas \"" + def.atlas + "\" leaves the clips folder");
    return true;
}

// Splits a pose into folder and picture: "hero/stand.png" looks up "stand.png" in the cycles of
// "hero". True with a null cycle means the picture simply has none. False means that the folder's
// cycles file is bad, and then each pose in that folder fails, even one the file does not mention.
bool PoseCycles::Find(const std::string& pose, std::shared_ptr<const PoseCycle>& cycle, std::string& error) {
    std::filesystem::path picture(pose);
    const File& file = Read(picture.parent_path().generic_string());
    if (!file.error.empty()) {
        error = file.error;
        return false;
    }
    auto it = file.cycles.find(picture.filename().generic_string());
    cycle = it == file.cycles.end() ? nullptr : it->second;
    return true;
}

const PoseCycles::File& PoseCycles::Read(const std::string& folder) {
    if (auto it = mFiles.find(folder); it != mFiles.end()) return it->second;
    // The entry is made before the file is read, so a missing or bad file is remembered as well
    // and is not opened again for the next pose. A missing file leaves it empty, without an error.
    File& file = mFiles[folder];
    std::filesystem::path path = std::filesystem::path(mFolder) / folder / "cycles.json";
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) return file;
    nlohmann::json j;
    std::string why;
    if (!ReadAssetJson(path, "cycles", j, why)) {
        file.error = why;
        return file;
    }
    // Follows the loop below, so that an exception thrown deep inside a cycle can still be
    // reported with the pose it belongs to.
    std::string name;
    try {
        if (!j.is_object() || !j.contains("cycles") || !j["cycles"].is_object())
            why = "must hold an object with \"cycles\", an object of the poses' cycles";
        else
            for (auto& [pose, given] : j["cycles"].items()) {
                name = pose;
                auto cycle = std::make_shared<PoseCycle>();
                if (!ReadCycle(given, mFolder, folder, *cycle, why)) break;
                file.cycles[pose] = std::move(cycle);
            }
    } catch (const nlohmann::json::exception& e) {
        why = e.what();
    } catch (const BadNumber& e) {
        why = e.what();
    }
    if (!why.empty()) {
        file.error = "cycles file " + path.string() + ": " + (name.empty() ? "" : "cycle \"" + name + "\" ") + why;
        // One bad cycle discards the whole file, so that no caller works with the part that
        // happened to come before it.
        file.cycles.clear();
    }
    return file;
}

namespace {
// The picture of an idle's round `count` frames in, and the one after it.
void IdleBeat(const PoseCycle& cycle, int count, const std::string*& picture, const std::string*& next) {
    int beat = count % cycle.idleFrames;
    size_t at = 0;
    while (beat >= cycle.idle[at].frames) beat -= cycle.idle[at++].frames;
    picture = &cycle.idle[at].picture;
    next = &cycle.idle[(at + 1) % cycle.idle.size()].picture;
}
} // namespace

// Works out where a figure stands at a given frame, how large it is, which way it faces and which
// picture shows it. False means there is no figure to place, because the sequence has no route or
// names an unknown place. The pictures in the result are pointers into the sequence and its cycle
// and must not outlive them.
bool PoseAt(const ClipDefinition& clip, const ClipSequence& sequence, int frame, ClipPose& pose, int shown) {
    if (sequence.route.empty()) return false;
    std::vector<Vec2> points;
    for (auto& place : sequence.route) {
        auto it = clip.places.find(place);
        if (it == clip.places.end()) return false;
        points.push_back(it->second);
    }
    // The number of steps between frames, one less than the number of frames. From frame 10 to 30
    // there are 20, so frame 15 is a quarter of the way and frame 30 is the end.
    int frames = sequence.lastFrame - sequence.firstFrame;
    // A one-frame walk has arrived.
    float t = frames > 0 ? std::clamp(float(frame - sequence.firstFrame) / float(frames), 0.0f, 1.0f) : 1.0f;
    auto length = [](Vec2 d) { return std::sqrt(d.x * d.x + d.y * d.y); };
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += length(points[i] - points[i - 1]);
    pose = {};
    pose.picture = &sequence.pose;
    pose.feet = points.front();
    pose.figure = sequence.figure.x > 0 ? sequence.figure : clip.figure;
    // The overall direction decides the facing until a piece of the path moves sideways. After
    // that the latest such piece counts, so a figure keeps its facing while going straight up or
    // down.
    float heading = points.back().x - points.front().x;
    // Evenly along the path's length, so that a walk keeps its pace round corners.
    float left = t * total;
    // Uses up the distance piece by piece. On a path (0,0), (3,0), (3,4) of length 7, half way is
    // 3.5: the first piece takes 3 and leaves 0.5, an eighth of the second, so the feet are at (3,
    // 0.5).
    for (size_t i = 1; i < points.size(); ++i) {
        Vec2 d = points[i] - points[i - 1];
        float piece = length(d);
        // Two equal places in a row make a piece of no length, which would divide by zero below.
        if (piece <= 0) continue;
        heading = d.x != 0 ? d.x : heading;
        // The cap keeps the feet from passing the end of a piece; on the last one, rounding may
        // leave slightly more distance than there is path.
        float k = std::min(left / piece, 1.0f);
        pose.feet = points[i - 1] + d * k;
        if (left <= piece) break;
        left -= piece;
    }
    pose.facesLeft = sequence.facing == Facing::Left || (sequence.facing == Facing::Unset && heading < 0);
    const PoseCycle* cycle = sequence.cycle.get();
    if (points.size() > 1 && cycle && !cycle->walk.empty()) {
        // A round of pictures each stride gone, the nearest to where he is:
        // the foot on the floor stays where it was put down.
        float strides = total > 0 ? t * total / (cycle->stride * pose.figure.x) : 0;
        // The stride is in figure widths: 0.5 with a figure 0.4 wide means a round every 0.2
        // units. After 0.25 units that is 1.25 rounds, which with 4 pictures is the fifth, so
        // index 1 after wrapping. A path of no length stays on the first picture.
        size_t count = cycle->walk.size(), at = size_t(std::lround(strides * float(count))) % count;
        pose.picture = &cycle->walk[at];
        pose.next = &cycle->walk[(at + 1) % count];
    } else if (points.size() > 1) {
        // A walk without pictures hops instead. 25 frames round to 3 steps, each a half wave of
        // the sine; a whole number of steps puts the figure back on the floor at both ends of the
        // walk.
        int steps = std::max(1, int(std::lround(float(frames) / float(FRAMES_A_STEP))));
        pose.bob = BOB_HEIGHT * pose.figure.y * std::abs(std::sin(std::numbers::pi_v<float> * float(steps) * t));
    } else if (cycle && cycle->idleFrames > 0) {
        // The count of frames shown goes on when a sequence loops, so an idle longer than its
        // sequence still plays through. A negative count stands for none, and the idle then
        // follows the frame within the sequence.
        IdleBeat(*cycle, shown >= 0 ? shown : std::max(0, frame - sequence.firstFrame), pose.picture, pose.next);
    }
    return true;
}

namespace {

// The pictures folder beside a clips folder, both under the pack's assets.
std::string ImagesBeside(const std::string& clipsFolder) {
    std::filesystem::path clips(clipsFolder);
    // A trailing slash leaves the path without a last name: "assets/clips/" must first become
    // "assets/clips", or the result would be "assets/clips/images" instead of "assets/images".
    if (!clips.has_filename()) clips = clips.parent_path();
    return (clips.parent_path() / "images").string();
}

} // namespace

// The second member is built from the first, not from the parameter, which has been moved from by
// then. This relies on mFolder being declared before mCycles.
ClipLibrary::ClipLibrary(std::string clipsFolder) : mFolder(std::move(clipsFolder)), mCycles(ImagesBeside(mFolder)) {}

// The library owns the definition and hands out a plain pointer. Only successes are kept, so a
// clip that failed is read again on the next request and its error is reported anew.
const ClipDefinition* ClipLibrary::Get(const std::string& name, std::string* error) {
    if (auto it = mClips.find(name); it != mClips.end()) return it->second.get();
    auto fail = [&](const std::string& why) -> const ClipDefinition* {
        if (error) *error = why;
        return nullptr;
    };
    // The name becomes part of a path, so it must be a bare file name without folders.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return fail("bad clip name '" + name + "'");
    std::string path = mFolder + "/" + name + ".json";
    nlohmann::json j;
    std::string unread;
    if (!ReadAssetJson(path, "clip", j, unread)) return fail(unread);
    if (!j.is_object()) return fail("clip file " + path + " must hold a JSON object");
    auto def = std::make_unique<ClipDefinition>();
    def->name = name;
    if (!ParseClip(j, path, mFolder, *def, unread, &mCycles)) return fail(unread);
    auto* raw = def.get();
    mClips[name] = std::move(def);
    return raw;
}

// Being switched on makes a new drawing-order value take effect; both
// switches are traced, since a clip's visibility is part of the story.
void MovieClip::OnEnable() {
    mEffectiveDrawOrder = mDrawOrder;
    if (Trace::Enabled()) Trace::Emit("clip", {{"object", Owner()->Name()}, {"event", "shown"}, {"sequence", SequenceName()}});
}

void MovieClip::OnDisable() {
    if (Trace::Enabled()) Trace::Emit("clip", {{"object", Owner()->Name()}, {"event", "hidden"}, {"sequence", SequenceName()}});
}

// The sequence and the outfit point into the old definition, so both are dropped with it. The
// frame number is left as it was until a sequence is set. A null definition is accepted and leaves
// a clip that neither plays nor draws.
void MovieClip::SetDefinition(const ClipDefinition* definition) {
    mDefinition = definition;
    mOutfit = nullptr;
    mSequence = nullptr;
    mPlaying = false;
    if (definition) mFrameRate = definition->frameRate;
}

// Shows the first frame of the start sequence without playing it, and notes the generation so that
// OnCreate can tell whether anything has changed since.
void MovieClip::HoldStartSequence() {
    if (!mDefinition) return;
    std::string start = mStartSequence.empty() ? mDefinition->defaultSequence : mStartSequence;
    SetSequence(start, false);
    mStartGeneration = mGeneration;
}

void MovieClip::ReadProperties(PropertyReader& p) {
    std::string clipName;
    p.String("clip", clipName);
    if (clipName.empty()) {
        p.Fail("a MovieClip needs \"clip\", the name of its clip file");
    } else {
        std::string error;
        const ClipDefinition* def = p.GetWorld().Clips().Get(clipName, &error);
        if (!def) p.Fail(error);
        // Must come before the start sequence is checked and held below, both of which look it up
        // in the definition. After a failure this stores null, and those steps then do nothing.
        SetDefinition(def);
    }
    p.String("sequence", mStartSequence);
    p.Bool("play", mPlayOnStart);
    std::string wrap = "Loop";
    p.String("wrap", wrap);
    if (wrap == "Once") SetWrapMode(WrapMode::Once);
    else if (wrap == "Loop") SetWrapMode(WrapMode::Loop);
    else p.Fail("\"wrap\" must be Once or Loop");
    int order = 0;
    p.Int("drawOrder", order);
    SetDrawOrder(order);
    // Starts from the present colour, so that it stays in place when the property is absent.
    Color color = GetColor();
    p.Colour("color", color);
    SetColor(color);
    if (mDefinition && mDefinition->Find(mStartSequence) == nullptr && !mStartSequence.empty())
        p.Fail("clip " + clipName + " has no sequence \"" + mStartSequence + "\"");
    HoldStartSequence();
}

// Setting the same sequence again goes back to its first frame and raises OnStartedPlaying. A
// pause since loading also counts as a change and keeps the clip from starting.
void MovieClip::OnCreate() {
    // Plays the start sequence unless the page has set another one meanwhile.
    if (mPlayOnStart && mSequence && mGeneration == mStartGeneration) SetSequence(mSequence->name, true);
}

// Traces before it signals, so the event stands in the trace ahead of whatever the handlers do. A
// handler may change or destroy this clip: a caller that goes on afterwards must check first, as
// Advance does.
void MovieClip::Raise(Signal<MovieClip&>& signal, const char* event) {
    if (Trace::Enabled())
        Trace::Emit("clip", {{"object", Owner() ? Owner()->Name() : ""}, {"event", event},
                             {"sequence", SequenceName()}});
    signal.Raise(*this);
}

void MovieClip::SetSequence(const std::string& sequence, bool play) {
    if (!mDefinition) return;
    const ClipSequence* seq = mDefinition->Find(sequence);
    if (!seq) {
        // An unknown name leaves the present sequence, frame and playing state alone. In a
        // close-up it also means that the figure is now elsewhere, until a known sequence is set.
        LetFigureGo();
        return;
    }
    mFigureGone = false;
    mSequence = seq;
    // Raised even when the same sequence is set again, so that the loop in Advance notices a
    // restart made by a handler.
    ++mGeneration;
    mFrame = seq->firstFrame;
    mShown = 0;
    mAccumulator = 0;
    if (Trace::Enabled())
        Trace::Emit("clip", {{"object", Owner() ? Owner()->Name() : ""}, {"event", play ? "play" : "set"},
                             {"sequence", seq->name}});
    // Everything is in place before the handlers run, as they may set another sequence themselves.
    // Replacing a sequence that is still playing raises no stopped signal for it.
    mPlaying = play;
    if (play) Raise(OnStartedPlaying, "started");
}

void MovieClip::PlayDefault() {
    if (mDefinition) SetSequence(mDefinition->defaultSequence, true);
}

// Goes on from the present frame. A clip that plays once and already stands on its last frame
// stops again at the next step; SetSequence is the way to start it over.
void MovieClip::Play() {
    if (mPlaying || !mSequence) return;
    mPlaying = true;
    Raise(OnStartedPlaying, "started");
}

void MovieClip::Pause() {
    if (!mPlaying) return;
    // Lets Advance notice a pause even when the handler has called Play again right after it.
    ++mGeneration;
    mPlaying = false;
    Raise(OnStoppedPlaying, "stopped");
}

const std::string& MovieClip::SequenceName() const {
    // Gives the reference something lasting to refer to when no sequence is set.
    static const std::string none;
    return mSequence ? mSequence->name : none;
}

bool MovieClip::HasSequence(const std::string& sequence) const {
    return mDefinition && mDefinition->Find(sequence);
}

// From 0 on the first frame to 1 on the last: frame 15 of 10 to 20 gives 0.5. A sequence of one
// frame counts as finished, and no sequence at all as 0.
float MovieClip::SequenceProgress() const {
    if (!mSequence || mSequence->lastFrame == mSequence->firstFrame) return mSequence ? 1.0f : 0.0f;
    return float(mFrame - mSequence->firstFrame) / float(mSequence->lastFrame - mSequence->firstFrame);
}

bool MovieClip::CurrentPose(ClipPose& pose) const {
    const ClipSequence* shown = Shown();
    return mDefinition && shown && PoseAt(*mDefinition, *shown, mFrame, pose, mShown);
}

const ClipSequence* MovieClip::Shown() const {
    if (!mSequence || !mOutfit || !mDefinition) return mSequence;
    // mSequence points into the definition's list, so the subtraction gives its index, and the
    // outfit's list has the same order. mSequence itself stays the plain one, which keeps names
    // and frame counting free of the outfit.
    auto index = size_t(mSequence - mDefinition->sequences.data());
    return index < mOutfit->size() ? &(*mOutfit)[index] : mSequence;
}

// Changes only what is drawn: the sequence, frame and playing state go on untouched. An unknown
// outfit leaves the present one on, and SetDefinition takes it off.
bool MovieClip::WearOutfit(const std::string& outfit) {
    if (!mDefinition) return false;
    auto it = mDefinition->outfits.find(outfit);
    if (it == mDefinition->outfits.end()) return false;
    mOutfit = &it->second;
    return true;
}

void MovieClip::LetFigureGo() {
    // Other clips keep showing their last sequence when asked for one they lack.
    if (mDefinition && mDefinition->closeUp) mFigureGone = true;
}

bool MovieClip::FigureGone() const {
    if (mFigureGone) return true;
    if (!mDefinition || !mSequence || mSequence->route.empty() || mDefinition->exits.empty()) return false;
    // Standing at an exit, or at the end of a walk out through one.
    bool there = mSequence->route.size() == 1 || mFrame >= mSequence->lastFrame;
    // The last place of the route is the destination, so a figure walking out stays visible up to
    // the last frame, while one that only passes through an exit on its way is not gone.
    return there && mDefinition->exits.contains(mSequence->route.back());
}

void MovieClip::Advance(float deltaTime) {
    // The negated comparison turns away a NaN as well as zero and negative times.
    if (!mPlaying || !mSequence || !(deltaTime > 0)) return;
    // However long the frame, it advances at most a second's worth of frames at the highest rate.
    mAccumulator = std::min(mAccumulator + double(deltaTime) * mFrameRate, double(MAX_FRAME_RATE));
    // Tells, after each signal, whether a handler has destroyed this clip; no member may be
    // touched once it is empty.
    Ref<MovieClip> self(this);
    // One long frame may cross several frames and cycle ends: raise each in order.
    while (mPlaying && mAccumulator >= 1.0 - 1e-6) {
        // The remainder carries over: 0.1 seconds at 25 frames a second is 2.5, so two steps are
        // taken and 0.5 waits for the next call. The small tolerance in the loop's condition lets
        // a sum that rounding left just short of 1 count as a step.
        mAccumulator -= 1.0;
        // Far past any idle's round, starting the count again keeps it in range.
        mShown = mShown < MAX_SHOWN ? mShown + 1 : 0;
        const ClipSequence* seq = mSequence;
        if (mFrame < seq->lastFrame) {
            ++mFrame;
            // A clip played once stops as soon as its last frame is reached, not one frame later,
            // and stays on it.
            if (mWrapMode == WrapMode::Once && mFrame == seq->lastFrame) {
                mPlaying = false;
                Raise(OnStoppedPlaying, "stopped");
            }
        } else if (mWrapMode == WrapMode::Once) {
            // Reached by a sequence of a single frame, or by a clip set playing again on its last
            // frame.
            mPlaying = false;
            Raise(OnStoppedPlaying, "stopped");
        } else {
            // Going back to the start takes a step of its own, so the last frame is held as long
            // as the others: 0, 1, 2, 0. mPlaying stays true meanwhile, and each round raises
            // stopped and then started.
            mFrame = seq->firstFrame;
            uint32_t generation = mGeneration;
            Raise(OnStoppedPlaying, "stopped");
            if (!self) return;
            // A handler may have switched the sequence or paused the clip.
            if (generation != mGeneration || !mPlaying) break;
            Raise(OnStartedPlaying, "started");
        }
        // Covers the branches above that raise a signal without checking afterwards.
        if (!self) return;
    }
}

DrawLayer MovieClip::DrawsIn(bool onCanvas) const {
    if (onCanvas) return {DrawLayer::Space::Canvas, 0, 1};
    return {DrawLayer::Space::World, mEffectiveDrawOrder, 0};
}

void MovieClip::Draw(const DrawSpot& spot, DrawList& out) const {
    if (!mDefinition) return;
    DrawBox box = spot.box;
    if (!spot.onCanvas) {
        Vec2 size = mDefinition->size;
        float ppu = spot.unitPixels;
        // In the world the box is centred on the object: a clip of 4 by 2 units at 100 pixels a
        // unit runs from -200 to 200 and from -100 to 100.
        box = {-size.x * ppu / 2, -size.y * ppu / 2, size.x * ppu / 2, size.y * ppu / 2};
    }
    DrawBox drawn = box;
    out.BeginChoice();
    // DrawArt narrows the drawn box to the figure where there is one, so the tinted frame and the
    // tag below sit on the figure and not on the whole clip. It returns true only when nothing is
    // to appear, and then the tinted frame is left out too.
    if (!DrawArt(spot, box, drawn, out)) {
        Color tint = mDefinition->tint;
        out.Frame(spot.placement, drawn, {tint.r * mColor.r, tint.g * mColor.g, tint.b * mColor.b, tint.a * mColor.a});
    }
    out.EndChoice();
    if (spot.developerView) DrawTag(spot.placement, drawn, out);
}

bool MovieClip::DrawArt(const DrawSpot& spot, const DrawBox& box, DrawBox& drawn, DrawList& out) const {
    const ClipDefinition& def = *mDefinition;
    const DrawPlacement& placement = spot.placement;
    // The frame is checked against the sheet because a new definition keeps the old frame number
    // until a sequence is set.
    if (!def.sheetFrames.empty() && mFrame >= 0 && size_t(mFrame) < def.sheetFrames.size()) {
        const SheetFrame& f = def.sheetFrames[size_t(mFrame)];
        DrawItem& sheet = out.Picture(placement, box, mColor, def.sheetImage);
        sheet.framed = true;
        sheet.frame = {mFrame, f.x, f.y, f.width, f.height, true, f.left, f.top, f.right, f.bottom};
        sheet.clipName = &def.name;
    }
    if (!def.atlas.empty() && def.frameWidth > 0 && def.frameHeight > 0) {
        int frame = std::max(0, mFrame);
        DrawItem& atlas = out.Picture(placement, box, mColor, def.atlas);
        atlas.framed = true;
        // Frames are numbered along the rows: frame 6 with 4 columns of 32 by 32 is in column 2,
        // row 1, at (64, 32). ParseClip keeps the columns at 1 or more, so the division holds.
        atlas.frame = {frame, (frame % def.columns) * def.frameWidth, (frame / def.columns) * def.frameHeight,
                       def.frameWidth, def.frameHeight};
        atlas.clipName = &def.name;
    }
    // Storyboard form: the sequence's picture (or its cycle's now), or the box, at its place on the path.
    const ClipSequence* seq = Shown();
    // Serves a sequence without a figure; a posed figure takes its facing from PoseAt, which also
    // considers the direction of the walk.
    bool facesLeft = seq && seq->facing == Facing::Left;
    const std::string* pose = seq ? &seq->pose : nullptr;
    ClipPose posed;
    if (def.size.x > 0 && def.size.y > 0 && CurrentPose(posed)) {
        // A close-up whose figure has gone shows only its place, drawn by the panel.
        if (FigureGone()) return true;
        // Converts clip units to pixels, with places measured from the box's (x0, y0) corner. In a
        // box from -200 to 200 for 4 units, feet at 1 land at -100, and a figure 0.5 wide covers
        // -125 to -75. The feet mark the middle of the figure's lower edge.
        float ux = (box.x1 - box.x0) / def.size.x, uy = (box.y1 - box.y0) / def.size.y;
        float x = box.x0 + posed.feet.x * ux, y = box.y0 + (posed.feet.y + posed.bob) * uy;
        drawn = {x - posed.figure.x * ux / 2, y, x + posed.figure.x * ux / 2, y + posed.figure.y * uy};
        facesLeft = posed.facesLeft;
        pose = posed.picture;
    } else if (seq && seq->route.empty() && seq->cycle && seq->cycle->idleFrames > 0) {
        // A picture of a place that changes as its sequence plays, on the
        // sequence's own frames: one played once keeps its last picture.
        IdleBeat(*seq->cycle, std::max(0, mFrame - seq->firstFrame), pose, posed.next);
    }
    if (!pose || pose->empty()) return false;
    DrawItem& picture = out.Picture(placement, drawn, mColor, *pose);
    picture.mirrored = facesLeft;
    // A cycle's next picture is made at this size before it is due, and until
    // one is, the sequence's own picture stands in for it.
    if (posed.next && *posed.next != *pose) picture.ready = *posed.next;
    if (seq && *pose != seq->pose) {
        picture.waitHandsOn = true;
        out.Picture(placement, drawn, mColor, seq->pose).mirrored = facesLeft;
    }
    return false;
}

void MovieClip::DrawTag(const DrawPlacement& placement, const DrawBox& box, DrawList& out) const {
    DrawPlacement p = placement;
    DrawBox b = box;
    Unscale(p, b);
    float w = b.x1 - b.x0, h = b.y1 - b.y0;
    // A box this small has no room for readable text, so it gets no tag.
    if (w < 24 || h < 18) return;
    // The sizes follow the box within limits: one of 200 by 100 gets a margin of 6 and text of 12
    // pixels, and a height of 125 gives 15, made even as 14.
    float pad = std::clamp(std::min(w, h) * 0.06f, 2.0f, 8.0f);
    // Even sizes only, so that clips of about the same size share their texts.
    int pixels = std::clamp(int(h * 0.12f), 10, 18) & ~1;
    float line = float(pixels) * 1.3f;
    const ClipDefinition& def = *mDefinition;
    // Room for two fixed lines and the caption. They stand in order of importance, because the
    // loop at the end drops the last ones first.
    std::string lines[3] = {def.label.empty() ? def.name : def.label,
                            SequenceName().empty() ? std::string("no sequence")
                                                   : SequenceName() + "  " + std::to_string(mFrame)};
    size_t count = 2;
    // Looked up in the table, not through the game's term lookup: drawing is not playing.
    if (mSequence && !mSequence->caption.empty()) {
        auto& table = Localization::Table();
        auto it = table.find(mSequence->caption);
        lines[count++] = it != table.end() ? it->second : mSequence->caption;
    }
    float bar = std::clamp(h * 0.04f, 3.0f, 8.0f);
    // At a margin of 6, a bar of 4 and two lines of 15.6 this makes 53.2, and it is never taller
    // than the box.
    float height = std::min(h, pad * 3 + bar + line * float(count));
    DrawBox tag{b.x0, b.y0, b.x1, b.y0 + height};
    out.Fill(p, tag, DEVELOPER_PANEL);
    DrawBox track{tag.x0 + pad, tag.y0 + pad, tag.x1 - pad, tag.y0 + pad + bar};
    DrawBox done = track, rest = track;
    // The two parts of the bar share this edge, so they meet without a gap or an overlap, which
    // would show because the rest is translucent.
    done.x1 = rest.x0 = track.x0 + (track.x1 - track.x0) * std::clamp(SequenceProgress(), 0.0f, 1.0f);
    out.Fill(p, done, mPlaying ? DEVELOPER_INK : Color{1, 1, 1, 0.45f});
    out.Fill(p, rest, Color{1, 1, 1, 0.2f});
    float top = tag.y1 - pad;
    for (size_t i = 0; i < count; ++i) {
        // Lines are laid from the top down towards the bar, and the first one that would run into
        // it ends the tag.
        if (top - line < track.y1) break;
        out.Text(p, {tag.x0 + pad, top - line, tag.x1 - pad, top}, DeveloperText(lines[i]), pixels, TextAlign::Center,
                 DEVELOPER_INK);
        top -= line;
    }
}

} // namespace eng
