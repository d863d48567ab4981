#pragma once
// Small helpers shared by the screens.
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

class GeneralUtilsScript {
public:
    // The same colour with alpha 0.
    static eng::Color GetColorTransparent(eng::Color c) { return {c.r, c.g, c.b, 0}; }
    // Sets the active flag of g and of every descendant.
    static void ActivateChildren(eng::SceneObject* g, bool a);
    // Puts text into the screen-space label of the active object `name`.
    static void ReplaceLocalizedText(const std::string& name, const std::string& newText);
};

// The T on `child`'s object, attached first when there is none.
template <class T>
T* GetOrAddComponent(eng::Component* child) {
    eng::SceneObject* owner = child->Owner();
    if (T* existing = owner->GetComponent<T>()) return existing;
    return owner->AddComponent<T>();
}
