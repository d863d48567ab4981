/*
 * Switches components on and off with their hooks, and passes a behaviour's routines to the
 * current world's scheduler under that behaviour as owner.
 */
#include "platform/Component.h"

#include "platform/PropertyReader.h"
#include "platform/RoutineScheduler.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace eng {

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // Under an inactive or absent owner only the flag changes and no hook runs.
    if (!mOwner || !mOwner->ActiveInHierarchy()) return;
    if (enabled) OnEnable();
    else OnDisable();
}

bool Component::IsActiveAndEnabled() const { return mEnabled && mOwner && mOwner->ActiveInHierarchy(); }

void Behaviour::ReadProperties(PropertyReader& p) { p.FieldBinding("fields", *this); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return RoutineHandle(World::Current().Routines().Start(*this, std::move(routine)));
}

void Behaviour::StopAllRoutines() { World::Current().Routines().StopAllOf(*this); }

} // namespace eng
