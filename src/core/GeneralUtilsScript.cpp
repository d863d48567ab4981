/*
 * Helpers that switch a whole object tree on or off, parent before children, and set a named
 * label's text.
 */
#include "core/GeneralUtilsScript.h"

#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/World.h"

void GeneralUtilsScript::ActivateChildren(eng::SceneObject* g, bool a) {
    if (!g) return;
    g->SetActive(a);
    for (auto* child : g->Children()) ActivateChildren(child, a);
}

void GeneralUtilsScript::ReplaceLocalizedText(const std::string& name, const std::string& newText) {
    eng::SceneObject* object = eng::World::Current().Find(name);
    auto* label = object ? object->GetComponent<eng::TextLabel>() : nullptr;
    // A world-space label is refused just like a missing object or label: a warning, and no text
    // changes.
    if (!label || label->mWorldSpace) {
        eng::Log::Warning("Did not manage to set " + newText + " to " + name);
        return;
    }
    label->SetText(newText);
}
