// Broken asset packs: each case is one small mutation of a copy of the
// bundled pack. Playing it ends with a message that names the file and what
// is wrong, and exit status 2; `--check-assets` reports it on a "gap:" line.
// Never an abort, a signal or a hang (every run is bounded by `timeout`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "ShellTestSupport.h"
#include "TempFolders.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A hang fails the case instead of the whole run.
ShellRun Shell(const std::string& command) { return RunShell("timeout 120 " + command); }

// A missing file reads as an empty stream, which the parser rejects by throwing, so a wrong path
// in a case fails the test instead of editing nothing.
json ReadJson(const fs::path& file) { return json::parse(std::ifstream(file)); }
// Binary mode keeps every byte as given, which the cases with broken UTF-8 and the PNG header
// need. Old content is dropped, and the temporary stream is closed at the end of the statement, so
// a run started afterwards sees the whole file.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
// The library throws when it has to write a string that is not UTF-8, and it has no way to write a
// number beyond a double. Cases that need such text go through Replace instead.
void WriteJson(const fs::path& file, const json& j) { WriteText(file, j.dump(1)); }

// The edit works on the whole parsed document, and the file is then written anew. The result is
// well-formed JSON again, so what the game rejects is the changed value and not the syntax.
void EditJson(const fs::path& file, const std::function<void(json&)>& edit) {
    json j = ReadJson(file);
    edit(j);
    WriteJson(file, j);
}

// Works on raw bytes and changes only the first match. The searched text must match the pack's own
// spacing, such as one blank between "objects": and the bracket.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = text.find(from);
    // Without this check a pack that is formatted differently would leave the file unbroken, and
    // the case would fail later with a far less clear message.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    WriteText(file, text);
}

void FileBecomesFolder(const fs::path& file) {
    // The name has to be free first: create_directory does not replace a regular file.
    fs::remove(file);
    fs::create_directory(file);
}

// A link to itself: opening it loops.
void FileBecomesLinkLoop(const fs::path& file) {
    fs::remove(file);
    // The target is the bare file name, which the system resolves from the folder that holds the
    // link. It therefore leads back to the link itself, wherever the pack copy lies.
    fs::create_symlink(file.filename(), file);
}

// A reader would wait for a writer for ever.
void FileBecomesFifo(const fs::path& file) {
    fs::remove(file);
    // mkfifo refuses a name that exists, hence the removal before it. The result is checked
    // because a file system without fifos would otherwise leave the case testing a missing file.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
}

// A small PNG whose header claims a picture larger than a phone holds.
void PngClaims(const fs::path& file, uint32_t width, uint32_t height) {
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 8 bytes of signature, 4 of chunk length (13) and 4 of chunk name make 16.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores its sizes with the highest byte first, so 16384 becomes 00 00 40 00.
    for (uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png += char((side >> shift) & 0xff);
    // Bit depth 8 and colour type 6 (RGBA) complete the 13 header bytes. Only zeros follow, with
    // no computed checksum and no picture data, so the size message has to come from the header
    // alone.
    png += std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
    WriteText(file, png);
}

// The first object (depth first) that has a component of `type`.
json* FirstWith(json& object, const std::string& type) {
    // value() returns a copy of the list, or an empty one if the object has no components. That is
    // why the address of the object is returned and not that of the component, which would dangle.
    for (auto& c : object.value("components", json::array()))
        if (c["type"] == type) return &object;
    // Indexing a missing key of a mutable object would insert a null "children" into the scene, so
    // its presence is tested first.
    if (object.contains("children"))
        for (auto& child : object["children"])
            if (json* found = FirstWith(child, type)) return found;
    // Null tells the caller to try the next root. A pointer that is found points into the caller's
    // document and holds only until the arrays around it change.
    return nullptr;
}

// Root objects are searched in file order, the same order FirstClipOf uses. A key the component
// lacks is added, one it has is overwritten.
void SetOnFirstComponent(json& scene, const std::string& type, const std::string& key, const json& value) {
    for (auto& root : scene["objects"])
        if (json* object = FirstWith(root, type)) {
            // If the found object has several components of the type, all of them get the value;
            // objects after it stay as they were.
            for (auto& c : (*object)["components"])
                if (c["type"] == type) c[key] = value;
            return;
        }
    FAIL() << "no " << type << " in the scene";
}

// Looks at the top level only; a child with the same name is not found. The children of the
// removed root go with it.
void RemoveRoot(json& scene, const std::string& name) {
    auto& roots = scene["objects"];
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if ((*it)["name"] == name) {
            // Erasing invalidates the iterator, so the function returns at once. A second root of
            // the same name would stay.
            roots.erase(it);
            return;
        }
    FAIL() << "no root object " << name;
}

// The clip that the first MovieClip of a scene plays.
std::string FirstClipOf(const fs::path& scene) {
    // The clip name is read from the scene instead of being written into the cases, so they break
    // a clip the scene refers to even when the pack's content changes.
    json j = ReadJson(scene);
    for (auto& root : j["objects"])
        if (json* object = FirstWith(root, "MovieClip"))
            for (auto& c : (*object)["components"])
                if (c["type"] == "MovieClip") return c["clip"];
    return {};
}

// A WAV's "fmt " chunk: format code at +8, channels at +10, rate at +12, bits at +22.
void PatchWav(const fs::path& file, size_t offset, std::initializer_list<unsigned char> bytes) {
    // Opening for both reading and writing keeps the content; writing alone would empty the file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string head(64, '\0');
    f.read(head.data(), 64);
    // Offsets count from the "f" of the chunk name. In a file from HandMadeWav that is byte 12, so
    // offset 10 patches the channel count at byte 22.
    size_t fmt = head.find("fmt ");
    ASSERT_NE(fmt, std::string::npos);
    // A file shorter than 64 bytes leaves the stream in a failed state, in which the seek and the
    // writes would do nothing.
    f.clear();
    f.seekp(std::streamoff(fmt + offset));
    for (unsigned char b : bytes) f.put(char(b));
}

// A hand-made WAV beside the pack's Ogg of the same name, which the game
// takes first: 16-bit mono PCM, a tenth of a second of silence.
fs::path HandMadeWav(const fs::path& file) {
    // WAV numbers are stored lowest byte first: 22050 is 0x5622 and becomes 22 56 00 00 in four
    // bytes.
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // A tenth of 22050 samples is 2205, at two bytes each 4410 bytes.
    const uint32_t data = 2205 * 2;
    std::string wav = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 44 bytes of header and 4410 of data
    // make 4454, and 36 + 4410 is 4446.
    le(wav, 36 + data, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    // Format code 1 is PCM; the next field is the channel count, also 1.
    le(wav, 1, 2);
    le(wav, 1, 2);
    le(wav, 22050, 4);
    // Bytes per second: 22050 samples of 2 bytes, 44100. This is the field at offset 16 of the
    // "fmt " chunk.
    le(wav, 22050 * 2, 4);
    le(wav, 2, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, data, 4);
    wav += std::string(data, '\0');
    std::ofstream(file, std::ios::binary) << wav;
    // Returning the path lets a case pass the new file straight to PatchWav.
    return file;
}

// A pack sound's bytes, counted from its start (the Vorbis identification
// header: channels at +39, rate at +40) or from its last page (whose granule
// position, the length in samples, is at +6).
enum class From { Start, LastPage };
// Overwrites bytes in place and does not recalculate the checksum of the Ogg page, so the patched
// page no longer matches its own.
void PatchOgg(const fs::path& file, From from, size_t offset, std::initializer_list<unsigned char> bytes) {
    std::string data;
    {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Each Ogg page begins with "OggS", so the last match is taken as the start of the last page.
    // Without a match the base is npos, which the next check catches before it enters a sum.
    const size_t base = from == From::Start ? 0 : data.rfind("OggS");
    ASSERT_NE(base, std::string::npos);
    // The patch must lie inside the file, because writing past the end would make it grow and
    // break something other than what the case names.
    ASSERT_LE(base + offset + bytes.size(), data.size());
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // For a length patch at offset 6 + 4 this is byte 4 of the 64-bit granule position, stored
    // lowest byte first: 0x40 there adds 64 times 2^32, which is 2^38.
    f.seekp(std::streamoff(base + offset));
    for (unsigned char b : bytes) f.put(char(b));
}

// Play: the run stops with exit status 2 and the message. PlayOn: a sound or
// a picture the run can do without: a warning with the message, and the page
// goes on (its script's wait-log must match). Check: a gap line.
enum class Mode { Play, PlayOn, Check };

// The name is used for both the working folder and the test, so it must be unique and hold only
// letters, digits or underscores. The message is a fragment that must occur as written. For PlayOn
// it is looked for in the warnings of the trace, not in the output. Check cases leave the scene
// empty, as their run does not use it.
struct Case {
    const char* name;
    Mode mode;
    const char* scene;                                 // the first scene of a play
    std::function<void(const fs::path& pack)> mutate;
    const char* message;                               // on the error output, or on a gap line
    const char* script = "wait 2\n";                   // of a play
};

// Page 1 reaches its first idle: its start did not stop on what is broken.
constexpr const char* PAGE1_STARTS = "wait-log to:\\sStartIdle$ 15\n";

// Each row gets its own pack copy, so the order of rows does not matter and a mutation need not be
// undone. Play and PlayOn rows break what MainScreenScene or Page1Scene uses; many Check rows
// break Page 2, which the check must find without being told a scene.
const Case CASES[] = {
    {"PropertyOfTheWrongType", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         EditJson(p / "scenes/Page1Scene.json", [](json& j) { SetOnFirstComponent(j, "UiImage", "taps", "yes"); });
     },
     "property \"taps\" must be true or false, got \"yes\""},
    {"SceneIsAFolder", Mode::Play, "MainScreenScene",
     [](const fs::path& p) { FileBecomesFolder(p / "scenes/MainScreenScene.json"); }, "MainScreenScene.json is a folder"},
    {"TemplateIsAFolder", Mode::Play, "MainScreenScene",
     [](const fs::path& p) { FileBecomesFolder(p / "templates/GameMenuCanvas.json"); }, "GameMenuCanvas.json is a folder"},
    {"ClipIsAFolder", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // The clip's name depends on the pack, so the expected message holds only the part that
         // is the same for any clip.
         FileBecomesFolder(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"));
     },
     ".json is a folder"},
    {"BytesThatAreNotUtf8", Mode::Play, "Page1Scene",
     [](const fs::path& p) { Replace(p / "scenes/Page1Scene.json", "\"KickStart\"", "\"Kick\xff\xfeStart\""); },
     "Page1Scene.json is not valid JSON"},
    {"NumberBeyondADouble", Mode::Play, "Page1Scene",
     [](const fs::path& p) { Replace(p / "scenes/Page1Scene.json", "\"objects\": [", "\"scale\": 1e99999, \"objects\": ["); },
     "Page1Scene.json is not valid JSON"},
    {"NestingTwentyThousandLevelsDeep", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // Built as text and put in front of the first real object, hence the comma after it. Each
         // level opens an object and an array, so the brackets nest 40000 deep while the syntax
         // stays correct.
         std::string deep;
         for (int i = 0; i < 20000; ++i) deep += R"({"name": "n", "children": [)";
         for (int i = 0; i < 20000; ++i) deep += "]}";
         Replace(p / "scenes/Page1Scene.json", "\"objects\": [", "\"objects\": [" + deep + ",");
     },
     "Page1Scene.json nests deeper than 128 levels"},
    {"ObjectsNestedDeeperThanAnyScene", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         EditJson(p / "scenes/Page1Scene.json", [](json& j) {
             json deep = {{"name", "n"}};
             // Fifty wraps around the innermost object make 51 nested objects, over the limit of
             // 40. Together with their arrays and the scene around them that is 103 JSON levels,
             // still under 128, so the object limit must answer and not the parser's. The explicit
             // json::array keeps the one-element list from being taken as the object itself.
             for (int i = 0; i < 50; ++i) deep = {{"name", "n"}, {"children", json::array({deep})}};
             j["objects"].push_back(deep);
         });
     },
     "objects nest deeper than 40 levels"},
    {"HugeFrameRate", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // A valid JSON number, so the range check has to reject it, not the parser.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"), [](json& j) { j["fps"] = 1e20; });
     },
     "fps must be a number above 0 and at most 1000, got 1e+20"},
    {"FrameRateOfZero", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // The lower bound itself is excluded, which this value tests.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"), [](json& j) { j["fps"] = 0; });
     },
     "fps must be a number above 0 and at most 1000, got 0"},
    {"FrameRateThatIsNotANumber", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // The expected text is the JSON library's own type error.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"), [](json& j) { j["fps"] = "fast"; });
     },
     "type must be number"},
    {"FrameBeyondAnyClip", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // Larger than any 64-bit integer, so the range has to be checked while the value is still
         // a floating-point number; converting it first would be undefined.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["sequences"][0]["last"] = 1e20; });
     },
     "\"last\" must be a whole number from 0 to 65536, got 1e+20"},
    {"FrameFarBelowZero", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["sequences"][0]["first"] = -1e20; });
     },
     "\"first\" must be a whole number from 0 to 65536, got -1e+20"},
    {"FrameThatIsAFraction", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // Inside the allowed range, so only the test for a whole number can catch it.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["sequences"][0]["last"] = 1.5; });
     },
     "\"last\" must be a whole number from 0 to 65536, got 1.5"},
    {"AtlasFrameWiderThanAnyPicture", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // The largest signed 32-bit integer: it fits an int, but any sum or product with it would
         // overflow.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["frameWidth"] = 2147483647; });
     },
     "\"frameWidth\" must be a whole number from 0 to 16384, got 2147483647"},
    {"ColourOfTwoNumbers", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // A braced list of plain numbers becomes a JSON array, here one too short for a colour.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["color"] = {0.5, 0.5}; });
     },
     "\"color\" must list 3 or 4 numbers"},
    {"PictureOutsideTheAssets", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // Sprites are looked up under images, so two steps up leave the pack copy altogether.
         EditJson(p / "scenes/Page1Scene.json", [](json& j) { SetOnFirstComponent(j, "UiImage", "sprite", "../../x"); });
     },
     "picture \"../../x\" leaves the asset folder"},
    {"AtlasOutsideTheAssets", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["atlas"] = "../../etc/x.png"; });
     },
     "atlas \"../../etc/x.png\" leaves the clips folder"},

    {"ColourAboveOne", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // Only the red part is out of range; the count of four is valid.
         EditJson(p / "scenes/Page1Scene.json", [](json& j) { SetOnFirstComponent(j, "UiImage", "color", {2, 0, 0, 1}); });
     },
     "property \"color\" must be [r, g, b] or [r, g, b, a] from 0 to 1, got [2,0,0,1]"},
    {"NegativeFontSize", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         EditJson(p / "scenes/Page1Scene.json", [](json& j) { SetOnFirstComponent(j, "TextLabel", "fontSize", -3); });
     },
     "property \"fontSize\" must be a number above 0, at most 1000000, got -3"},
    {"SizeBeyondAFloat", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // A float ends near 3.4e38, so 1e39 would turn into infinity there, yet it fits a double
         // and passes the parser.
         EditJson(p / "scenes/Page1Scene.json",
                  [](json& j) { SetOnFirstComponent(j, "SpriteImage", "size", {1e39, 1}); });
     },
     "property \"size\" must be [x, y] of numbers from 0 to 1000000"},
    {"DrawOrderThatIsTrue", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // The JSON library turns true into 1 when asked for an int, so the type must be looked at
         // before the conversion.
         EditJson(p / "scenes/Page1Scene.json", [](json& j) { SetOnFirstComponent(j, "MovieClip", "drawOrder", true); });
     },
     "property \"drawOrder\" must be a whole number from -1000000 to 1000000, got true"},
    {"DrawOrderThatIsAFraction", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // A plain conversion to int would cut this to 1 without a word.
         EditJson(p / "scenes/Page1Scene.json", [](json& j) { SetOnFirstComponent(j, "SpriteImage", "drawOrder", 1.5); });
     },
     "property \"drawOrder\" must be a whole number from -1000000 to 1000000, got 1.5"},
    {"PositionBeyondAnyScene", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         EditJson(p / "scenes/Page1Scene.json", [](json& j) { j["objects"][0]["position"] = {4e9, 0, -10}; });
     },
     "property \"position\" must be [x, y] or [x, y, z] of numbers from -1000000 to 1000000"},
    {"ClipOfNegativeSize", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["size"] = {-4, 2}; });
     },
     "\"size\" must be a positive size"},
    {"ClipColourAboveOne", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // Three numbers are a valid count, so the message must come from the 7 in the middle.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["color"] = {0.5, 7, 0.5}; });
     },
     "\"color\" must be a number from 0 to 1, got 7"},
    {"ClipPlaceBeyondAFloat", Mode::Play, "Page1Scene",
     [](const fs::path& p) {
         // Indexing creates "Far", and "places" too if the clip has none, so the case does not
         // depend on the clip it meets.
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page1Scene.json") + ".json"),
                  [](json& j) { j["places"]["Far"] = {1e39, 0}; });
     },
     "place \"Far\" must be a number from -1000000 to 1000000, got 1e+39"},
    {"SceneIsAFifo", Mode::Play, "MainScreenScene",
     [](const fs::path& p) { FileBecomesFifo(p / "scenes/MainScreenScene.json"); },
     "MainScreenScene.json is not a regular file"},
    {"SceneIsALinkThatLoops", Mode::Play, "MainScreenScene",
     [](const fs::path& p) { FileBecomesLinkLoop(p / "scenes/MainScreenScene.json"); },
     "MainScreenScene.json cannot be opened: Too many levels of symbolic links"},
    {"SoundIsAFolder", Mode::PlayOn, "Page1Scene",
     [](const fs::path& p) { FileBecomesFolder(p / "sounds/General/ButtonClick.ogg"); },
     "ButtonClick.ogg is a folder", PAGE1_STARTS},
    {"GeneralSoundIsALinkThatLoops", Mode::PlayOn, "Page1Scene",
     [](const fs::path& p) { FileBecomesLinkLoop(p / "sounds/General/ButtonClick.ogg"); },
     "ButtonClick.ogg cannot be opened: Too many levels of symbolic links", PAGE1_STARTS},
    {"PageMusicIsALinkThatLoops", Mode::PlayOn, "Page1Scene",
     [](const fs::path& p) { FileBecomesLinkLoop(p / "sounds/Page01/background_music.ogg"); },
     "background_music.ogg cannot be opened", PAGE1_STARTS},
    {"SoundIsAFifo", Mode::PlayOn, "Page1Scene",
     [](const fs::path& p) { FileBecomesFifo(p / "sounds/Page01/D_Fall.ogg"); }, "D_Fall.ogg is not a regular file",
     PAGE1_STARTS},
    {"SoundLongerThanTenMinutes", Mode::PlayOn, "Page1Scene",
     // A length of 2^38 samples: days.
     [](const fs::path& p) { PatchOgg(p / "sounds/General/ButtonClick.ogg", From::LastPage, 6 + 4, {0x40}); },
     "ButtonClick.ogg: lasts longer than 10 minutes", PAGE1_STARTS},
    {"HandMadeWavLongerThanTenMinutes", Mode::PlayOn, "Page1Scene",
     // A byte rate of one byte a second: its samples would last for hours.
     [](const fs::path& p) {
         // The 4410 data bytes at one byte a second give 4410 seconds, 73.5 minutes, against a
         // limit of 10.
         PatchWav(HandMadeWav(p / "sounds/General/ButtonClick.wav"), 16, {0x01, 0x00, 0x00, 0x00});
     },
     "ButtonClick.wav: lasts longer than 10 minutes", PAGE1_STARTS},
    {"SoundOfAHundredMegabytes", Mode::PlayOn, "Page1Scene",
     [](const fs::path& p) { fs::resize_file(p / "sounds/General/ButtonClick.ogg", 100u * 1024 * 1024); },
     "ButtonClick.ogg is larger than 67108864 bytes", PAGE1_STARTS},

    {"CheckFindsASceneThatIsAFolder", Mode::Check, "",
     [](const fs::path& p) { FileBecomesFolder(p / "scenes/Page2Scene.json"); }, "Page2Scene.json is a folder"},
    {"CheckFindsALocalisationTableThatIsAFolder", Mode::Check, "",
     [](const fs::path& p) { FileBecomesFolder(p / "localization/English.json"); }, "English.json is a folder"},
    {"CheckFindsMissingBackgroundMusic", Mode::Check, "",
     [](const fs::path& p) { fs::remove(p / "sounds/Page02/background_music.ogg"); },
     "scene Page2Scene: background music \"background_music\" is not in sounds/Page02"},
    {"CheckFindsAMissingPicture", Mode::Check, "",
     [](const fs::path& p) {
         EditJson(p / "scenes/Page2Scene.json", [](json& j) { SetOnFirstComponent(j, "UiImage", "sprite", "nothing"); });
     },
     "picture \"nothing\" is not in"},
    {"CheckFindsAMissingAtlas", Mode::Check, "",
     [](const fs::path& p) {
         EditJson(p / "clips" / (FirstClipOf(p / "scenes/Page2Scene.json") + ".json"), [](json& j) {
             j["atlas"] = "none.png";
             // Sets a frame size within the allowed range, so that the missing atlas picture is
             // what is left to report.
             j["frameWidth"] = 8;
             j["frameHeight"] = 8;
         });
     },
     "names the atlas \"none.png\", which is not in"},
    {"CheckFindsASceneWithoutItsStartUpObject", Mode::Check, "",
     [](const fs::path& p) { EditJson(p / "scenes/Page2Scene.json", [](json& j) { RemoveRoot(j, "KickStart"); }); },
     "scene Page2Scene: has no start-up object"},
    {"CheckFindsASceneWithoutACamera", Mode::Check, "",
     [](const fs::path& p) { EditJson(p / "scenes/Page2Scene.json", [](json& j) { RemoveRoot(j, "Main Camera"); }); },
     "scene Page2Scene: has no camera"},
    {"CheckFindsASoundWithoutChannels", Mode::Check, "",
     [](const fs::path& p) { PatchOgg(p / "sounds/General/ButtonClick.ogg", From::Start, 39, {0}); },
     "ButtonClick.ogg: Vorbis stream without channels"},
    {"CheckFindsASoundWithARateOfZero", Mode::Check, "",
     [](const fs::path& p) { PatchOgg(p / "sounds/General/ButtonClick.ogg", From::Start, 40, {0, 0, 0, 0}); },
     "ButtonClick.ogg: Vorbis stream with a sample rate of 0"},
    {"CheckFindsASoundThatIsNotVorbis", Mode::Check, "",
     [](const fs::path& p) { PatchOgg(p / "sounds/General/ButtonClick.ogg", From::Start, 29, {'x'}); },
     "ButtonClick.ogg: no Vorbis header"},
    {"CheckFindsAHandMadeWavWithoutChannels", Mode::Check, "",
     [](const fs::path& p) { PatchWav(HandMadeWav(p / "sounds/General/ButtonClick.wav"), 10, {0, 0}); },
     "ButtonClick.wav: WAVE format without channels"},
    {"CheckFindsAHandMadeWavWithARateOfZero", Mode::Check, "",
     [](const fs::path& p) { PatchWav(HandMadeWav(p / "sounds/General/ButtonClick.wav"), 12, {0, 0, 0, 0}); },
     "ButtonClick.wav: WAVE format with a sample rate of 0"},
    {"CheckFindsAHandMadeWavOfAnUnknownFormat", Mode::Check, "",
     [](const fs::path& p) { PatchWav(HandMadeWav(p / "sounds/General/ButtonClick.wav"), 8, {0x55, 0}); },
     "ButtonClick.wav: unknown WAVE sample format 85"},
    {"CheckFindsASoundThatIsAFolder", Mode::Check, "",
     [](const fs::path& p) { FileBecomesFolder(p / "sounds/General/ButtonClick.ogg"); },
     "sound \"ButtonClick\" cannot be read: "},
    {"CheckFindsASceneThatIsALinkThatLoops", Mode::Check, "",
     [](const fs::path& p) { FileBecomesLinkLoop(p / "scenes/Page2Scene.json"); },
     "Page2Scene.json cannot be opened: Too many levels of symbolic links"},
    {"CheckFindsAPictureThatIsAFifo", Mode::Check, "",
     [](const fs::path& p) { FileBecomesFifo(p / "images/overlay/pause_button.svg"); },
     "pause_button.svg is not a regular file"},
    {"CheckFindsAPictureLinkedToADevice", Mode::Check, "",
     [](const fs::path& p) {
         fs::remove(p / "images/overlay/pause_button.svg");
         // The device yields zeros without end, so reading it to the end would never finish. The
         // type check must look at the target of the link, not at the link.
         fs::create_symlink("/dev/zero", p / "images/overlay/pause_button.svg");
     },
     "pause_button.svg is not a regular file"},
    {"CheckFindsAPngLargerThanAPhoneHolds", Mode::Check, "",
     [](const fs::path& p) {
         // The scene has to name the picture first, without its extension, so that the check has a
         // reason to open images/huge.png.
         EditJson(p / "scenes/Page2Scene.json", [](json& j) { SetOnFirstComponent(j, "UiImage", "sprite", "huge"); });
         // At four bytes a pixel, 16384 x 16384 would take 1 GiB once decoded, though the file
         // itself has under 100 bytes.
         PngClaims(p / "images/huge.png", 16384, 16384);
     },
     "huge.png is 16384 x 16384 pixels, more than 4096 a side"},
    {"CheckFindsAPictureNameLongerThanAFileName", Mode::Check, "",
     [](const fs::path& p) {
         // With the extension the name has 304 characters, beyond the usual limit of 255 bytes for
         // one file name, so the system itself refuses to open it.
         EditJson(p / "scenes/Page2Scene.json",
                  [](json& j) { SetOnFirstComponent(j, "UiImage", "sprite", std::string(300, 'x') + ".svg"); });
     },
     "cannot be opened: File name too long"},
    {"CheckFindsAPictureOutsideTheAssets", Mode::Check, "",
     [](const fs::path& p) {
         // Joining a folder with an absolute path in std::filesystem drops the folder, so this
         // form needs refusing as much as one with "..".
         EditJson(p / "scenes/Page2Scene.json", [](json& j) { SetOnFirstComponent(j, "UiImage", "sprite", "/etc/x"); });
     },
     "picture \"/etc/x\" leaves the asset folder"},
};

class BrokenPack : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The case name in the folder name keeps the files of different cases apart.
        mWork = TempFolder(std::string("broken-") + GetParam().name);
        // Creates the working folder as well if needed, which the copy below relies on: it makes
        // "pack" but not the folders above it.
        fs::create_directories(mWork / "data");
        // Mutations touch this copy only; the bundled pack stays as it is for the next case.
        fs::copy(ADRIAN_ASSETS, mWork / "pack", fs::copy_options::recursive);
    }
    fs::path mWork;
};

TEST_P(BrokenPack, EndsWithAMessageNamingTheFile) {
    const Case& c = GetParam();
    c.mutate(mWork / "pack");
    if (c.mode == Mode::Check) {
        // The check gets no scene, so it has to come upon the broken file by itself. The quotes
        // keep a path with blanks in one piece for the shell.
        ShellRun run = Shell(std::string(ADRIAN_BINARY) + " --check-assets --assets '" + (mWork / "pack").string() + "'");
        // A check that finds gaps ends with 1, apart from the 2 of a play that stops.
        EXPECT_EQ(run.status, 1) << run.output;
        bool found = false;
        // The message must stand on the same line as a "gap: ", not just anywhere in the output.
        // On a last line without a line break the computed length is huge, and substr cuts it at
        // the end of the text.
        for (size_t at = run.output.find("gap: "); at != std::string::npos; at = run.output.find("gap: ", at + 1))
            found = found || run.output.substr(at, run.output.find('\n', at) - at).find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "no gap line with: " << c.message << "\n" << run.output;
        return;
    }
    WriteText(mWork / "script.txt", c.script);
    fs::path trace = mWork / "trace.jsonl";
    // Script, trace and data folder all lie in the case's own folder, so runs share no state.
    ShellRun run = Shell(std::string(ADRIAN_BINARY) + " --headless --script '" + (mWork / "script.txt").string() +
                    "' --trace '" + trace.string() + "' --data-dir '" + (mWork / "data").string() + "' --assets '" +
                    (mWork / "pack").string() + "' --scene " + c.scene);
    // A run that has to be stopped by timeout ends with 124, so a hang fails here too.
    EXPECT_EQ(run.status, c.mode == Mode::Play ? 2 : 0) << run.output;
    if (c.mode == Mode::Play) {
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // Whatever the file held, the trace the run wrote is JSON line by line.
    std::ifstream lines(trace);
    bool warned = false;
    // A trace that was not written reads as no lines; a PlayOn case then fails below for want of
    // its warning.
    for (std::string line; std::getline(lines, line);) {
        // accept tests the line without throwing, so the parse after it cannot fail. The message
        // is cut to 200 characters because a record may be very long.
        ASSERT_TRUE(json::accept(line)) << line.substr(0, 200);
        json record = json::parse(line);
        // For a Play case the valid JSON is all that is asked of the trace; its message was
        // already looked for in the output.
        if (c.mode != Mode::PlayOn || record["type"] != "log") continue;
        EXPECT_NE(record["level"], "error") << "a sound it can do without is no error: " << record["text"];
        // Once the warning is found the flag stays true, whatever the later records say.
        warned = warned || (record["level"] == "warning" &&
                            record["text"].get<std::string>().find(c.message) != std::string::npos);
    }
    if (c.mode == Mode::PlayOn) {
        EXPECT_TRUE(warned) << "no warning with: " << c.message;
    }
}

// Uses the case's name in place of a number, so a failure names the mutation and a single case can
// be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Mutations, BrokenPack, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
