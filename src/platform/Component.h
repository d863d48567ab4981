#pragma once
// Components live on scene objects. Behaviours are the game's scripts: they
// are told when they are created, every frame, on app pause and when they go.
#include <string>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace eng {

class SceneObject;
class Fields;
class PropertyReader;

// Gives a component class its type name, used by scene files and messages.
#define ENG_COMPONENT(Class)                                       \
public:                                                            \
    static constexpr const char* TYPE_NAME = #Class;               \
    const char* TypeName() const override { return TYPE_NAME; }

class Component : public Object {
public:
    virtual const char* TypeName() const = 0;
    SceneObject* Owner() const { return mOwner; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The properties a scene sets on this kind; a kind without any reads none.
    virtual void ReadProperties(PropertyReader&) {}

    // Hooks, called by the world.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    friend class SceneBuilder;
    SceneObject* mOwner = nullptr;
    bool mEnabled = true;
    bool mCreated = false;
};

class Behaviour : public Component {
public:
    // A scene sets a behaviour's fields through Bind alone.
    void ReadProperties(PropertyReader& p) final;
    // Declares the fields a scene sets and the methods a button may call.
    virtual void Bind(Fields&) {}
    virtual void Update() {}
    virtual void OnAppPause(bool /*paused*/) {}

    // Starts a routine on this behaviour; it stops when the object is
    // deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();
};

} // namespace eng
