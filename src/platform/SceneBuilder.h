#pragma once
// Builds objects from a scene or template description (JSON), binds the
// behaviours' fields and the buttons' methods, then creates the components.
// Each component kind reads its own properties (Component::ReadProperties).
//
// An object:    {"name": "Canvas", "active": true, "position": [x, y, z],
//                "scale": 1 | [x, y, z], "rotation": z | [x, y, z],
//                "rect": {RectTransform}, "components": [...], "children": [...]}
// A component:  {"type": "UiImage", ...its properties}
//               {"type": "Page04Script", "fields": {"mBossGAF": "All/Boss"}}
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class Behaviour;
class Button;
class Component;
class ComponentRegistry;
class SceneObject;
class World;

void RegisterBuiltinComponents(ComponentRegistry& registry);

// The JSON given to Build must live until Finish has run: fields are bound from it.
class SceneBuilder {
public:
    SceneBuilder(World& world, std::string sourceName);
    ~SceneBuilder();

    // Builds one object tree; null on errors (collected).
    SceneObject* Build(const nlohmann::json& object, SceneObject* parent, int sceneId);
    // Binds fields and buttons; on errors everything built is destroyed.
    bool Finish();
    // Creation hooks of the new components, once all objects exist.
    void Create();

    const std::vector<std::string>& Errors() const { return mErrors; }
    const std::vector<SceneObject*>& Roots() const { return mRoots; }

private:
    // Far deeper than any real scene; a deeper one is refused, not walked.
    static constexpr int MAX_OBJECT_DEPTH = 40;
    SceneObject* BuildObject(const nlohmann::json& object, SceneObject* parent, int sceneId, const std::string& path,
                             int depth);
    void BuildComponent(SceneObject& owner, const nlohmann::json& component, const std::string& path);
    void Fail(const std::string& where, const std::string& what);
    void DestroyBuilt();
    // Bindings that component readers ask for, made in Finish.
    friend class PropertyReader;
    void BindClickLater(Button& button, const nlohmann::json& onClick, const std::string& where);
    void BindFieldsLater(Behaviour& behaviour, const nlohmann::json* fields);

    World& mWorld;
    std::string mSource;
    bool mWasBuilding;
    std::vector<std::string> mErrors;
    std::vector<SceneObject*> mRoots;
    std::vector<Component*> mCreated;
    std::vector<std::pair<Behaviour*, const nlohmann::json*>> mBehaviours;
    struct ButtonBinding {
        Button* button;
        nlohmann::json onClick;
        std::string where;
    };
    std::vector<ButtonBinding> mButtons;
};

} // namespace eng
