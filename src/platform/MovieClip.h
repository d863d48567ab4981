#pragma once
// A baked frame animation: named sequences on one timeline of frames.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Colored.h"
#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/Signal.h"

namespace eng {

enum class WrapMode { Once, Loop };

enum class Facing { Unset, Left, Right };

// How a pose picture moves, from the cycles.json beside it: a sequence that
// walks shows `walk` evenly along each `stride` (in figure widths) it goes, so
// that its feet keep their place on the floor; one that stands shows `idle`
// (a breath, a blink now and then), each picture for its frames, over and over.
struct PoseCycle {
    struct Beat {
        std::string picture;
        int frames = 1;
    };
    std::vector<std::string> walk;
    float stride = 0;
    std::vector<Beat> idle;
    int idleFrames = 0;  // the beats' frames together
};

struct ClipSequence {
    std::string name;
    int firstFrame = 0;
    int lastFrame = 0;
    // Storyboard form, all optional: the picture under assets/images, the
    // places it stands at (one) or goes through (from, path…, to), which way
    // it faces (else the way it goes), a localisation term saying what
    // happens, and its own figure size where the clip's does not fit (lying down).
    std::string pose;
    std::vector<std::string> route;
    Facing facing = Facing::Unset;
    std::string caption;
    Vec2 figure{};
    std::shared_ptr<const PoseCycle> cycle;  // null when the pose has none
};

// One frame of an artist's sheet: its rectangle in the sheet's picture, and
// where that rectangle lies in the untrimmed frame (0..1 from the top left).
struct SheetFrame {
    int x = 0, y = 0, width = 0, height = 0;
    float left = 0, top = 0, right = 1, bottom = 1;
    int durationMs = 100;
};

// The highest frame rate a clip file may give.
inline constexpr float MAX_FRAME_RATE = 1000;

// A clip as stored in assets/clips/<name>.json.
struct ClipDefinition {
    std::string name;
    float frameRate = 25;
    std::vector<ClipSequence> sequences;
    std::string defaultSequence;
    Vec2 size{2, 2};         // drawn size in world units
    Color tint{0.8f, 0.8f, 0.9f, 1};  // placeholder colour
    std::string label;       // placeholder caption; the clip's name when empty
    std::string atlas;       // optional PNG of frames, relative to assets/clips
    int frameWidth = 0, frameHeight = 0, columns = 1;
    // Storyboard places, in clip units from the box's lower-left corner, where
    // a picture of `figure` size stands with its feet.
    std::map<std::string, Vec2> places;
    Vec2 figure{};
    // A close-up shows its figure only while the figure is in it: asked for a
    // sequence it lacks (the action goes on elsewhere), told to let its figure
    // go, or holding it at one of its `exits` (places off the panel's edge),
    // it draws its place without the figure.
    bool closeUp = false;
    std::set<std::string> exits;
    // An Aseprite export (relative to assets/clips) whose tags are the
    // sequences and whose frames are the pictures, from `sheetImage`.
    std::string sheet;
    std::string sheetImage;
    std::vector<SheetFrame> sheetFrames;
    // Other clothes for the same story: by outfit, every sequence again (in
    // the same order) with the poses the outfit's `"outfits"` entry swaps.
    std::map<std::string, std::vector<ClipSequence>> outfits;

    const ClipSequence* Find(const std::string& sequence) const;
};

// Where a storyboard sequence's picture stands at one of its frames.
struct ClipPose {
    const std::string* picture = nullptr;  // the pose or its cycle's picture now; empty for the placeholder box
    Vec2 feet;                             // clip units from the box's lower-left corner
    Vec2 figure;                           // the size drawn there, in clip units
    bool facesLeft = false;
    float bob = 0;  // clip units up, while walking in a pose without a walk of its own
    const std::string* next = nullptr;     // the cycle's picture after this one, to have ready
};

// False when the sequence names no place. A walk is at `from` on its first
// frame and at `to` on its last, moving evenly along its path in between.
// `shown` counts the frames shown since the sequence began, loops and all
// (the frame's place in the sequence when negative): it paces an idle.
bool PoseAt(const ClipDefinition& clip, const ClipSequence& sequence, int frame, ClipPose& pose, int shown = -1);

// The cycles files of the pictures folder, each read once when a clip first
// names a pose beside it, and kept.
class PoseCycles {
public:
    explicit PoseCycles(std::string imagesFolder) : mFolder(std::move(imagesFolder)) {}
    // The cycle of `pose` (a picture under the folder) in the cycles.json of
    // its own folder; null when there is no such file or it names no cycle
    // for the pose. False with a sentence naming the file when it is malformed.
    bool Find(const std::string& pose, std::shared_ptr<const PoseCycle>& cycle, std::string& error);

private:
    struct File {
        std::map<std::string, std::shared_ptr<const PoseCycle>> cycles;  // by picture name in the folder
        std::string error;
    };
    const File& Read(const std::string& folder);

    std::string mFolder;
    std::map<std::string, File> mFiles;  // by folder under mFolder
};

// Reads a clip file's JSON; false with a sentence naming the file (and the
// sequence) in `error`. `folder` is where a named sheet is looked for;
// `cycles`, when given, are where its poses' cycles are.
bool ParseClip(const nlohmann::json& j, const std::string& path, const std::string& folder, ClipDefinition& def,
               std::string& error, PoseCycles* cycles = nullptr);

// Loads clip definitions on first use and keeps them.
class ClipLibrary {
public:
    explicit ClipLibrary(std::string clipsFolder);
    // Null and an error message naming the file when missing or malformed.
    const ClipDefinition* Get(const std::string& name, std::string* error = nullptr);
    const std::string& Folder() const { return mFolder; }

private:
    std::string mFolder;
    PoseCycles mCycles;  // of the pictures beside the clips folder
    std::map<std::string, std::unique_ptr<ClipDefinition>> mClips;
};

class MovieClip : public Component, public Colored, public Drawable {
    ENG_COMPONENT(MovieClip)
public:
    void SetDefinition(const ClipDefinition* definition);
    const ClipDefinition* Definition() const { return mDefinition; }

    // Plays a sequence from its first frame. An unknown name changes nothing.
    void Play(const std::string& sequence) { SetSequence(sequence, true); }
    // Sets a sequence and holds its first frame, or plays it.
    void SetSequence(const std::string& sequence, bool play);
    void PlayDefault();
    // Resumes the current sequence where it is.
    void Play();
    void Pause();

    const std::string& SequenceName() const;
    bool HasSequence(const std::string& sequence) const;
    bool IsPlaying() const { return mPlaying; }
    int CurrentFrame() const { return mFrame; }
    // 0..1 through the current sequence, for drawing.
    float SequenceProgress() const;
    // The storyboard pose of the current frame; false when it names no place.
    bool CurrentPose(ClipPose& pose) const;
    // A close-up's figure has gone: it is drawn again with the next sequence
    // the clip has. Clips that are not close-ups keep their figure.
    void LetFigureGo();
    // The figure is back in the close-up, in its current sequence's pose,
    // without a new sequence (which the trace would record).
    void BringFigureBack() { mFigureGone = false; }
    // Draws the figure in the clip's outfit of that name from now on (its
    // sequences, frames and events unchanged); false when the clip has none.
    bool WearOutfit(const std::string& outfit);
    // Whether a close-up's figure is left out now (gone, or at an exit).
    bool FigureGone() const;
    const ClipSequence* Sequence() const { return mSequence; }

    WrapMode GetWrapMode() const { return mWrapMode; }
    void SetWrapMode(WrapMode mode) { mWrapMode = mode; }
    float FrameRate() const { return mFrameRate; }
    void SetFrameRate(float fps) { mFrameRate = fps; }

    // The value as set, and the one drawn: a new value is drawn once the
    // clip's object has been switched off and on.
    int DrawOrder() const { return mDrawOrder; }
    void SetDrawOrder(int order) { mDrawOrder = order; }
    int EffectiveDrawOrder() const { return mEffectiveDrawOrder; }

    Color GetColor() const override { return mColor; }
    void SetColor(Color color) override { mColor = color; }
    uint64_t ColorTargetId() const override { return InstanceId(); }

    // In the world at its drawn order, or on its canvas: its sheet or atlas
    // frame, else its pose at its place on the path, else its placeholder
    // box; a close-up whose figure has gone draws nothing (its panel shows
    // the place). The developer view adds its tag.
    DrawLayer DrawsIn(bool onCanvas) const override;
    void Draw(const DrawSpot& spot, DrawList& out) const override;

    Signal<MovieClip&> OnStoppedPlaying;
    Signal<MovieClip&> OnStartedPlaying;

    // Advances by `deltaTime` seconds, raising every event it crosses in order.
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    // Holds the start sequence's first frame from the moment the scene is built,
    // so a clip that has never been switched on still names its sequence.
    void HoldStartSequence();
    void ReadProperties(PropertyReader& p) override;

    // Set by the scene: the sequence shown at creation, and whether it plays.
    std::string mStartSequence;
    bool mPlayOnStart = false;

private:
    void Raise(Signal<MovieClip&>& signal, const char* event);
    // The art's alternatives; false when only the placeholder is left, at `drawn`.
    bool DrawArt(const DrawSpot& spot, const DrawBox& box, DrawBox& drawn, DrawList& out) const;
    // Developer view: label, sequence and frame, caption and progress.
    void DrawTag(const DrawPlacement& placement, const DrawBox& box, DrawList& out) const;

    const ClipDefinition* mDefinition = nullptr;
    const std::vector<ClipSequence>* mOutfit = nullptr;  // null: the sequences' own poses
    // The current sequence as drawn: in the outfit worn, if any.
    const ClipSequence* Shown() const;
    const ClipSequence* mSequence = nullptr;
    int mFrame = 0;
    uint32_t mGeneration = 0;  // bumped by every change of sequence or pause
    uint32_t mStartGeneration = 0;
    int mShown = 0;  // frames shown since the sequence began, loops and all
    double mAccumulator = 0;
    bool mPlaying = false;
    bool mFigureGone = false;
    WrapMode mWrapMode = WrapMode::Loop;
    float mFrameRate = 25;
    int mDrawOrder = 0;
    int mEffectiveDrawOrder = 0;
    Color mColor{1, 1, 1, 1};
};

} // namespace eng
