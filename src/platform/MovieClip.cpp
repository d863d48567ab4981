#include "platform/MovieClip.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/AssetFile.h"
#include "platform/PropertyReader.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace eng {

const ClipSequence* ClipDefinition::Find(const std::string& sequence) const {
    for (auto& s : sequences)
        if (s.name == sequence) return &s;
    return nullptr;
}

ClipLibrary::ClipLibrary(std::string clipsFolder) : mFolder(std::move(clipsFolder)) {}

const ClipDefinition* ClipLibrary::Get(const std::string& name, std::string* error) {
    if (auto it = mClips.find(name); it != mClips.end()) return it->second.get();
    auto fail = [&](const std::string& why) -> const ClipDefinition* {
        if (error) *error = why;
        return nullptr;
    };
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return fail("bad clip name '" + name + "'");
    std::string path = mFolder + "/" + name + ".json";
    nlohmann::json j;
    std::string unread;
    if (!ReadAssetJson(path, "clip", j, unread)) return fail(unread);
    if (!j.is_object()) return fail("clip file " + path + " must hold a JSON object");
    auto def = std::make_unique<ClipDefinition>();
    def->name = name;
    try {
        def->frameRate = j.value("fps", 25.0f);
        for (auto& s : j.at("sequences")) {
            ClipSequence seq{s.at("name").get<std::string>(), s.at("first").get<int>(), s.at("last").get<int>()};
            if (seq.lastFrame < seq.firstFrame)
                return fail("clip file " + path + ": sequence '" + seq.name + "' ends before it starts");
            def->sequences.push_back(seq);
        }
        def->defaultSequence = j.value("default", def->sequences.empty() ? "" : def->sequences[0].name);
        if (j.contains("size")) def->size = {j["size"][0].get<float>(), j["size"][1].get<float>()};
        if (j.contains("color")) {
            auto& c = j["color"];
            def->tint = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
        }
        def->label = j.value("label", std::string());
        def->atlas = j.value("atlas", std::string());
        def->frameWidth = j.value("frameWidth", 0);
        def->frameHeight = j.value("frameHeight", 0);
        def->columns = std::max(1, j.value("columns", 1));
    } catch (const nlohmann::json::exception& e) {
        return fail("clip file " + path + ": " + e.what());
    }
    // Beyond a thousand frames a second a clip is a typo, and a frame step would count for ever.
    if (!std::isfinite(def->frameRate) || def->frameRate <= 0 || def->frameRate > MAX_FRAME_RATE)
        return fail("clip file " + path + ": fps must be a number above 0 and at most 1000, got " + j["fps"].dump());
    if (!StaysInsideFolder(def->atlas))
        return fail("clip file " + path + ": atlas \"" + def->atlas + "\" leaves the clips folder");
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

void MovieClip::SetDefinition(const ClipDefinition* definition) {
    mDefinition = definition;
    mSequence = nullptr;
    mPlaying = false;
    if (definition) mFrameRate = definition->frameRate;
}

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
    Color color = GetColor();
    p.Colour("color", color);
    SetColor(color);
    if (mDefinition && mDefinition->Find(mStartSequence) == nullptr && !mStartSequence.empty())
        p.Fail("clip " + clipName + " has no sequence \"" + mStartSequence + "\"");
    HoldStartSequence();
}

void MovieClip::OnCreate() {
    // Plays the start sequence unless the page has set another one meanwhile.
    if (mPlayOnStart && mSequence && mGeneration == mStartGeneration) SetSequence(mSequence->name, true);
}

void MovieClip::Raise(Signal<MovieClip&>& signal, const char* event) {
    if (Trace::Enabled())
        Trace::Emit("clip", {{"object", Owner() ? Owner()->Name() : ""}, {"event", event},
                             {"sequence", SequenceName()}});
    signal.Raise(*this);
}

void MovieClip::SetSequence(const std::string& sequence, bool play) {
    if (!mDefinition) return;
    const ClipSequence* seq = mDefinition->Find(sequence);
    if (!seq) return;
    mSequence = seq;
    ++mGeneration;
    mFrame = seq->firstFrame;
    mAccumulator = 0;
    if (Trace::Enabled())
        Trace::Emit("clip", {{"object", Owner() ? Owner()->Name() : ""}, {"event", play ? "play" : "set"},
                             {"sequence", seq->name}});
    mPlaying = play;
    if (play) Raise(OnStartedPlaying, "started");
}

void MovieClip::PlayDefault() {
    if (mDefinition) SetSequence(mDefinition->defaultSequence, true);
}

void MovieClip::Play() {
    if (mPlaying || !mSequence) return;
    mPlaying = true;
    Raise(OnStartedPlaying, "started");
}

void MovieClip::Pause() {
    if (!mPlaying) return;
    ++mGeneration;
    mPlaying = false;
    Raise(OnStoppedPlaying, "stopped");
}

const std::string& MovieClip::SequenceName() const {
    static const std::string none;
    return mSequence ? mSequence->name : none;
}

bool MovieClip::HasSequence(const std::string& sequence) const {
    return mDefinition && mDefinition->Find(sequence);
}

float MovieClip::SequenceProgress() const {
    if (!mSequence || mSequence->lastFrame == mSequence->firstFrame) return mSequence ? 1.0f : 0.0f;
    return float(mFrame - mSequence->firstFrame) / float(mSequence->lastFrame - mSequence->firstFrame);
}

void MovieClip::Advance(float deltaTime) {
    if (!mPlaying || !mSequence || !(deltaTime > 0)) return;
    // However long the frame, it advances at most a second's worth of frames at the highest rate.
    mAccumulator = std::min(mAccumulator + double(deltaTime) * mFrameRate, double(MAX_FRAME_RATE));
    Ref<MovieClip> self(this);
    // One long frame may cross several frames and cycle ends: raise each in order.
    while (mPlaying && mAccumulator >= 1.0 - 1e-6) {
        mAccumulator -= 1.0;
        const ClipSequence* seq = mSequence;
        if (mFrame < seq->lastFrame) {
            ++mFrame;
            if (mWrapMode == WrapMode::Once && mFrame == seq->lastFrame) {
                mPlaying = false;
                Raise(OnStoppedPlaying, "stopped");
            }
        } else if (mWrapMode == WrapMode::Once) {
            mPlaying = false;
            Raise(OnStoppedPlaying, "stopped");
        } else {
            mFrame = seq->firstFrame;
            uint32_t generation = mGeneration;
            Raise(OnStoppedPlaying, "stopped");
            if (!self) return;
            // A handler may have switched the sequence or paused the clip.
            if (generation != mGeneration || !mPlaying) break;
            Raise(OnStartedPlaying, "started");
        }
        if (!self) return;
    }
}

} // namespace eng
