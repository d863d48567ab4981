/*
 * Turns a JSON description into live objects in three steps that must run in order: Build, Finish,
 * Create. Build walks the tree, making objects and components while the property readers queue
 * field and click bindings; an error is collected and the walk goes on, so one run can report
 * several. Finish resolves the queued bindings once all roots stand, and destroys the roots again
 * if either step collected an error. Create then hands the new components to the world. The
 * world's building flag is on from the constructor until Create or the destructor puts back its
 * earlier value.
 */
#include "platform/SceneBuilder.h"

#include <algorithm>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/FocusShade.h"
#include "platform/MovieClip.h"
#include "platform/PropertyReader.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng {

// Must run before a description is built: BuildComponent makes components by type name through
// this registry, and a type it can't make is an error that fails the whole build.
void RegisterBuiltinComponents(ComponentRegistry& registry) {
    registry.Register<RectTransform>();
    registry.Register<UiImage>();
    registry.Register<TextLabel>();
    registry.Register<SpriteImage>();
    registry.Register<PointerTrigger>();
    registry.Register<Button>();
    registry.Register<Canvas>();
    registry.Register<CanvasScaler>();
    registry.Register<Camera>();
    registry.Register<MovieClip>();
    registry.Register<AudioChannel>();
    registry.Register<FocusShade>();
}

SceneBuilder::SceneBuilder(World& world, std::string sourceName)
    : mWorld(world), mSource(std::move(sourceName)), mWasBuilding(world.mBuilding) {
    // The earlier value was saved in the initializer list, so a builder used while another is at
    // work does not end the outer one's building state.
    mWorld.mBuilding = true;
}

// Covers the paths that never reach Create, such as a failed Finish; after Create it sets the same
// value again.
SceneBuilder::~SceneBuilder() { mWorld.mBuilding = mWasBuilding; }

void SceneBuilder::Fail(const std::string& where, const std::string& what) {
    mErrors.push_back(mSource + ", " + where + ": " + what);
}

SceneObject* SceneBuilder::Build(const nlohmann::json& object, SceneObject* parent, int sceneId) {
    // Depth counts from the object handed in, not from the top of the world: the root is level 1,
    // so level 40 is still built and level 41 refused.
    SceneObject* root = BuildObject(object, parent, sceneId, parent ? parent->Path() : "", 1);
    if (root) mRoots.push_back(root);
    return root;
}

SceneObject* SceneBuilder::BuildObject(const nlohmann::json& j, SceneObject* parent, int sceneId,
                                       const std::string& parentPath, int depth) {
    if (depth > MAX_OBJECT_DEPTH) {
        Fail("under '" + parentPath + "'", "objects nest deeper than " + std::to_string(MAX_OBJECT_DEPTH) + " levels");
        // Null drops only this subtree. The caller's loop goes on with the siblings, and the
        // recorded error makes Finish fail later.
        return nullptr;
    }
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        // The offending JSON is cut to 80 characters, as it could be a whole subtree.
        Fail("under '" + parentPath + "'", "an object needs a \"name\" string, got " + j.dump().substr(0, 80));
        return nullptr;
    }
    std::string name = j["name"].get<std::string>();
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    SceneObject* object = parent ? parent->AddChild(name) : mWorld.CreateObject(name);
    // Set explicitly because the id passed in decides, not the one AddChild copies from the
    // parent.
    object->SetSceneId(sceneId);
    // Unknown keys are noted when the reader goes, at the end of the block.
    std::vector<std::string> errors;
    {
        PropertyReader p(j, *this, errors, "object '" + path + "'");
        p.Skip("name");
        bool active = true;
        p.Bool("active", active);
        // Written straight to the field, not through SetActive, so no change of activity is
        // announced for an object still being built.
        object->mActiveSelf = active;
        bool developer = false;
        p.Bool("developer", developer);
        object->SetDeveloperOnly(developer);
        Vec3 v = object->LocalPosition();
        p.Vector3("position", v);
        object->SetLocalPosition(v);
        Vec3 s = object->LocalScale();
        p.Vector3("scale", s, true);
        object->SetLocalScale(s);
        if (p.Has("rotation")) {
            // A plain number turns about z alone: 90 gives {0, 0, 90}. The list form sets the axes
            // one by one.
            Vec3 r{};
            if (j["rotation"].is_number()) r.z = j["rotation"].get<float>();
            else p.Vector3("rotation", r);
            object->SetLocalRotation(r);
        }
        // Comes before the components, so a "RectTransform" entry among them finds this one and
        // reads into it.
        if (p.Has("rect")) {
            PropertyReader rect(j["rect"], *this, errors, "rect of '" + path + "'");
            RectTransform::Ensure(*object).ReadProperties(rect);
        }
        if (p.Has("components")) {
            if (!j["components"].is_array()) errors.push_back("object '" + path + "': \"components\" must be a list");
            else
                for (auto& c : j["components"]) BuildComponent(*object, c, path);
        }
        // Children come last, so a parent's components stand ahead of its children's in mCreated,
        // the order handed to the world.
        if (p.Has("children")) {
            if (!j["children"].is_array()) errors.push_back("object '" + path + "': \"children\" must be a list");
            else
                for (auto& c : j["children"]) BuildObject(c, object, sceneId, path, depth + 1);
        }
    }
    // Runs only after the reader's block has closed, or the unknown keys would be missed. Errors
    // from components and children are already in mErrors by then, so they stand ahead of the
    // object's own.
    for (auto& e : errors) mErrors.push_back(mSource + ", " + e);
    return object;
}

// An entry that fails the checks adds an error and leaves the object without that component; the
// rest of the list is still read.
void SceneBuilder::BuildComponent(SceneObject& owner, const nlohmann::json& j, const std::string& path) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        Fail("object '" + path + "'", "a component needs a \"type\" string");
        return;
    }
    std::string type = j["type"].get<std::string>();
    std::unique_ptr<Component> made = mWorld.Registry().Make(type);
    if (!made) {
        Fail("object '" + path + "'", "unknown component type \"" + type + "\"");
        return;
    }
    // A type may stand once per object, as the scene's fields name objects, not components.
    for (auto& existing : owner.Components())
        if (std::string(existing->TypeName()) == type && type != "RectTransform") {
            Fail("object '" + path + "'", "component " + type + " appears twice");
            return;
        }
    Component* c = made.get();
    // An object keeps a single RectTransform: if it has one already, the entry's properties go
    // into that one and the freshly made component is dropped.
    if (type == "RectTransform" && owner.GetComponent<RectTransform>()) {
        c = owner.GetComponent<RectTransform>();
    } else {
        owner.AttachComponent(std::move(made));
    }
    // Plain pointers: the object owns the component, this list only remembers what Create has to
    // pass on.
    mCreated.push_back(c);

    std::vector<std::string> errors;
    {
        PropertyReader p(j, *this, errors, "object '" + path + "', component " + type);
        p.Skip("type");
        bool enabled = true;
        p.Bool("enabled", enabled);
        c->mEnabled = enabled;
        // The component reads its own keys here and may, through the reader, call BindClickLater
        // or BindFieldsLater, since objects it names may not exist yet.
        c->ReadProperties(p);
    }
    for (auto& e : errors) mErrors.push_back(mSource + ", " + e);
}

// Keeps its own copy of the onClick value, unlike BindFieldsLater, which keeps a pointer into the
// caller's JSON.
void SceneBuilder::BindClickLater(Button& button, const nlohmann::json& onClick, const std::string& where) {
    mButtons.push_back({&button, onClick, where});
}

void SceneBuilder::BindFieldsLater(Behaviour& behaviour, const nlohmann::json* fields) {
    mBehaviours.push_back({&behaviour, fields});
}

// Behaviours are bound before buttons, because a button can only be given a method that some
// behaviour has already offered. An error does not stop the loops; the verdict falls at the end
// and includes errors left by Build.
bool SceneBuilder::Finish() {
    // Every object of the scene (or template) can be named by a field.
    std::vector<SceneObject*> roots = mRoots;
    std::map<const Behaviour*, std::map<std::string, std::function<void()>>> methods;
    for (auto& [behaviour, values] : mBehaviours) {
        Fields::Context context{mSource, roots, values};
        // Lives for one turn of the loop, so the methods are copied out into the map that the
        // button loop searches.
        Fields fields(*behaviour, context, mErrors);
        behaviour->Bind(fields);
        methods[behaviour] = fields.Methods();
        // Bind has run by now, so the field names are known and a key in the JSON that matches
        // none of them is reported, which catches misspellings.
        if (values)
            for (auto& [key, v] : values->items()) {
                auto& names = fields.FieldNames();
                if (std::find(names.begin(), names.end(), key) == names.end())
                    mErrors.push_back(mSource + ": behaviour " + behaviour->TypeName() + " on '" +
                                      behaviour->Owner()->Path() + "' has no field \"" + key + "\"");
            }
    }
    for (auto& binding : mButtons) {
        Button* button = binding.button;
        std::string method;
        SceneObject* target = nullptr;
        if (binding.onClick.is_string()) {
            method = binding.onClick.get<std::string>();
        } else if (binding.onClick.is_object() && binding.onClick.contains("method") && binding.onClick["method"].is_string()) {
            method = binding.onClick["method"].get<std::string>();
            if (binding.onClick.contains("target") && binding.onClick["target"].is_string()) {
                // Searched among the roots of this build only.
                target = Fields::FindIn(roots, binding.onClick["target"].get<std::string>());
                if (!target) {
                    mErrors.push_back(mSource + ", " + binding.where + ": no target object '" +
                                      binding.onClick["target"].get<std::string>() + "'");
                    continue;
                }
            }
        } else {
            mErrors.push_back(mSource + ", " + binding.where +
                              ": \"onClick\" must be a method name or {\"target\", \"method\"}");
            continue;
        }
        // Without a target, the nearest behaviour up the hierarchy that has the method.
        std::function<void()> fn;
        // With a target only that object is searched. Without one, a button on Canvas/Menu/Play
        // tries Play, then Menu, then Canvas, and stops at the first match. A behaviour that was
        // not bound in this call gets an empty entry in the map and so offers nothing.
        for (SceneObject* o = target ? target : button->Owner(); o && !fn; o = target ? nullptr : o->Parent())
            for (auto& c : o->Components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                    if (auto it = methods[b].find(method); it != methods[b].end()) {
                        fn = it->second;
                        break;
                    }
        if (!fn) {
            mErrors.push_back(mSource + ", " + binding.where + ": no behaviour offers the method \"" + method + "\"");
            continue;
        }
        button->mOnClick = fn;
        button->mOnClickName = method;
    }
    // All or nothing: a single error, even an unknown key, undoes the whole build.
    if (!mErrors.empty()) {
        DestroyBuilt();
        return false;
    }
    return true;
}

// The lists are emptied with the objects, as their pointers would dangle; Roots() is empty
// afterwards.
void SceneBuilder::DestroyBuilt() {
    for (auto* root : mRoots) mWorld.DestroyNow(root);
    mRoots.clear();
    mCreated.clear();
}

// Call only after Finish has returned true. The building flag goes back first, so the creation
// hooks run in the state the world had before this builder.
void SceneBuilder::Create() {
    mWorld.mBuilding = mWasBuilding;
    mWorld.CreateComponents(mCreated);
    mCreated.clear();
}

} // namespace eng
