#pragma once
// Value animations in game time. A tween starts on the frame after it was
// made (after its delay), takes its start value then, and ends on its target
// value. Tweens of a destroyed target end silently.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace eng {

class SceneObject;
class Colored;
class AudioChannel;
class RectTransform;

class Tween {
public:
    using Values = std::array<float, 4>;
    using Getter = std::function<Values()>;
    using Setter = std::function<void(const Values&)>;

    Tween() = default;

    // A generic tween of up to four floats, belonging to `targetId`.
    static Tween Make(uint64_t targetId, int count, Getter get, Setter set, Values to, float duration);

    static Tween MoveLocal(SceneObject& object, Vec3 to, float duration);
    static Tween MoveLocalX(SceneObject& object, float x, float duration);
    static Tween MoveLocalY(SceneObject& object, float y, float duration);
    static Tween Move(SceneObject& object, Vec3 to, float duration);
    static Tween MoveX(SceneObject& object, float x, float duration);
    static Tween MoveY(SceneObject& object, float y, float duration);
    static Tween Scale(SceneObject& object, Vec3 to, float duration);
    static Tween Scale(SceneObject& object, float to, float duration);
    // Turns the shorter way round to the target angles (degrees).
    static Tween RotateLocal(SceneObject& object, Vec3 to, float duration);
    static Tween Color(Colored& target, eng::Color to, float duration);
    static Tween Alpha(Colored& target, float to, float duration);
    static Tween AnchorPosition(RectTransform& rect, Vec2 to, float duration);
    static Tween Volume(AudioChannel& channel, float to, float duration);

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween; with complete, it first jumps to its end and calls back.
    void Kill(bool complete = false) const;
    bool IsActive() const;
    uint64_t Id() const { return mId; }

    // Kills every tween that belongs to the target (object or component).
    static int KillAll(uint64_t targetId, bool complete = false);

private:
    friend class TweenSequence;
    explicit Tween(uint64_t id) : mId(id) {}
    uint64_t mId = 0;
};

// Tweens played one after another. The delay of an appended tween becomes a
// pause before it inside the sequence.
class TweenSequence {
public:
    static TweenSequence Create();

    TweenSequence& Append(Tween tween);
    TweenSequence& AppendInterval(float seconds);
    // Starts with the tween appended last.
    TweenSequence& Join(Tween tween);
    TweenSequence& Insert(float atSeconds, Tween tween);
    TweenSequence& SetDelay(float seconds);
    TweenSequence& OnComplete(std::function<void()> callback);

    void Kill(bool complete = false) const;
    bool IsActive() const;
    uint64_t Id() const { return mId; }

private:
    uint64_t mId = 0;
};

// Owns and advances all tweens; one per world.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    void Step(float deltaTime);
    bool IsActive(uint64_t id) const;
    int ActiveCount() const;
    void Clear();

    struct Core;
    Core* Find(uint64_t id) const;
    uint64_t Add(std::unique_ptr<Core> core);
    void Kill(uint64_t id, bool complete);
    int KillAll(uint64_t targetId, bool complete);

private:
    std::vector<std::unique_ptr<Core>> mTweens;
    std::vector<std::unique_ptr<Core>> mAdded;
};

TweenManager& Tweens();

} // namespace eng
