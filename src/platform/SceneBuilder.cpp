#include "platform/SceneBuilder.h"

#include <set>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng {

namespace {

// Reads a component's or object's properties, noting unknown keys and bad values.
class Props {
public:
    Props(const nlohmann::json& j, std::vector<std::string>& errors, std::string where)
        : mJson(j), mErrors(errors), mWhere(std::move(where)) {}
    ~Props() {
        for (auto& [key, value] : mJson.items())
            if (!mKnown.contains(key)) mErrors.push_back(mWhere + ": unknown property \"" + key + "\"");
    }

    bool Has(const char* key) {
        mKnown.insert(key);
        return mJson.contains(key);
    }
    void Skip(const char* key) { mKnown.insert(key); }

    void Float(const char* key, float& out) {
        if (!Has(key)) return;
        if (!mJson[key].is_number()) return Bad(key, "a number");
        out = mJson[key].get<float>();
    }
    void Int(const char* key, int& out) {
        if (!Has(key)) return;
        if (!mJson[key].is_number_integer()) return Bad(key, "a whole number");
        out = mJson[key].get<int>();
    }
    void Bool(const char* key, bool& out) {
        if (!Has(key)) return;
        if (!mJson[key].is_boolean()) return Bad(key, "true or false");
        out = mJson[key].get<bool>();
    }
    void String(const char* key, std::string& out) {
        if (!Has(key)) return;
        if (!mJson[key].is_string()) return Bad(key, "a string");
        out = mJson[key].get<std::string>();
    }
    void Vector2(const char* key, Vec2& out) {
        if (!Has(key)) return;
        auto& v = mJson[key];
        if (!Numbers(v, 2, 2)) return Bad(key, "[x, y]");
        out = {v[0].get<float>(), v[1].get<float>()};
    }
    void Vector3(const char* key, Vec3& out, bool scalarAllowed = false) {
        if (!Has(key)) return;
        auto& v = mJson[key];
        if (scalarAllowed && v.is_number()) {
            float s = v.get<float>();
            out = {s, s, s};
            return;
        }
        if (!Numbers(v, 2, 3)) return Bad(key, "[x, y] or [x, y, z]");
        out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : out.z};
    }
    void Colour(const char* key, Color& out) {
        if (!Has(key)) return;
        auto& v = mJson[key];
        if (!Numbers(v, 3, 4)) return Bad(key, "[r, g, b] or [r, g, b, a] from 0 to 1");
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
    }

private:
    static bool Numbers(const nlohmann::json& v, size_t min, size_t max) {
        if (!v.is_array() || v.size() < min || v.size() > max) return false;
        for (auto& n : v)
            if (!n.is_number()) return false;
        return true;
    }
    void Bad(const char* key, const char* expected) {
        mErrors.push_back(mWhere + ": property \"" + key + "\" must be " + expected + ", got " + mJson[key].dump());
    }

    const nlohmann::json& mJson;
    std::vector<std::string>& mErrors;
    std::string mWhere;
    std::set<std::string> mKnown;
};

void ReadRect(RectTransform& rect, Props& p) {
    Vec2 anchor{0.5f, 0.5f};
    if (p.Has("anchor")) {
        p.Vector2("anchor", anchor);
        rect.mAnchorMin = rect.mAnchorMax = anchor;
    }
    bool stretch = false;
    p.Bool("stretch", stretch);
    if (stretch) {
        rect.mAnchorMin = {0, 0};
        rect.mAnchorMax = {1, 1};
        rect.mSizeDelta = {0, 0};
    }
    p.Vector2("anchorMin", rect.mAnchorMin);
    p.Vector2("anchorMax", rect.mAnchorMax);
    p.Vector2("pivot", rect.mPivot);
    p.Vector2("position", rect.mAnchoredPosition);
    p.Vector2("size", rect.mSizeDelta);
}

RectTransform& EnsureRect(SceneObject& owner) {
    if (auto* r = owner.GetComponent<RectTransform>()) return *r;
    return *owner.AddComponent<RectTransform>();
}

} // namespace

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
}

SceneBuilder::SceneBuilder(World& world, std::string sourceName)
    : mWorld(world), mSource(std::move(sourceName)), mWasBuilding(world.mBuilding) {
    mWorld.mBuilding = true;
}

SceneBuilder::~SceneBuilder() { mWorld.mBuilding = mWasBuilding; }

void SceneBuilder::Fail(const std::string& where, const std::string& what) {
    mErrors.push_back(mSource + ", " + where + ": " + what);
}

SceneObject* SceneBuilder::Build(const nlohmann::json& object, SceneObject* parent, int sceneId) {
    SceneObject* root = BuildObject(object, parent, sceneId, parent ? parent->Path() : "");
    if (root) mRoots.push_back(root);
    return root;
}

SceneObject* SceneBuilder::BuildObject(const nlohmann::json& j, SceneObject* parent, int sceneId,
                                       const std::string& parentPath) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        Fail("under '" + parentPath + "'", "an object needs a \"name\" string, got " + j.dump().substr(0, 80));
        return nullptr;
    }
    std::string name = j["name"].get<std::string>();
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    SceneObject* object = parent ? parent->AddChild(name) : mWorld.CreateObject(name);
    object->SetSceneId(sceneId);
    // Unknown keys are noted when the reader goes, at the end of the block.
    std::vector<std::string> errors;
    {
        Props p(j, errors, "object '" + path + "'");
        p.Skip("name");
        bool active = true;
        p.Bool("active", active);
        object->mActiveSelf = active;
        Vec3 v = object->LocalPosition();
        p.Vector3("position", v);
        object->SetLocalPosition(v);
        Vec3 s = object->LocalScale();
        p.Vector3("scale", s, true);
        object->SetLocalScale(s);
        if (p.Has("rotation")) {
            Vec3 r{};
            if (j["rotation"].is_number()) r.z = j["rotation"].get<float>();
            else p.Vector3("rotation", r);
            object->SetLocalRotation(r);
        }
        if (p.Has("rect")) {
            std::vector<std::string> rectErrors;
            {
                Props rp(j["rect"], rectErrors, "rect of '" + path + "'");
                ReadRect(EnsureRect(*object), rp);
            }
            errors.insert(errors.end(), rectErrors.begin(), rectErrors.end());
        }
        if (p.Has("components")) {
            if (!j["components"].is_array()) errors.push_back("object '" + path + "': \"components\" must be a list");
            else
                for (auto& c : j["components"]) BuildComponent(*object, c, path);
        }
        if (p.Has("children")) {
            if (!j["children"].is_array()) errors.push_back("object '" + path + "': \"children\" must be a list");
            else
                for (auto& c : j["children"]) BuildObject(c, object, sceneId, path);
        }
    }
    for (auto& e : errors) mErrors.push_back(mSource + ", " + e);
    return object;
}

void SceneBuilder::BuildComponent(SceneObject& owner, const nlohmann::json& j, const std::string& path) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        Fail("object '" + path + "'", "a component needs a \"type\" string");
        return;
    }
    std::string type = j["type"].get<std::string>();
    std::string where = "object '" + path + "', component " + type;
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
    if (type == "RectTransform" && owner.GetComponent<RectTransform>()) {
        c = owner.GetComponent<RectTransform>();
    } else {
        owner.AttachComponent(std::move(made));
    }
    mCreated.push_back(c);

    std::vector<std::string> errors;
    {
        Props p(j, errors, where);
        p.Skip("type");
        bool enabled = true;
        p.Bool("enabled", enabled);
        c->mEnabled = enabled;
        if (auto* rect = dynamic_cast<RectTransform*>(c)) {
            ReadRect(*rect, p);
        } else if (auto* image = dynamic_cast<UiImage*>(c)) {
            EnsureRect(owner);
            p.Colour("color", image->mColor);
            p.Bool("taps", image->mReceivesTaps);
            p.String("sprite", image->mSprite);
        } else if (auto* label = dynamic_cast<TextLabel*>(c)) {
            p.String("text", label->mText);
            // Resolved now, so that behaviours find the text when they are created.
            if (p.Has("term")) {
                p.String("term", label->mTerm);
                if (!label->mTerm.empty()) label->mText = Localization::Get(label->mTerm);
            }
            p.Float("fontSize", label->mFontSize);
            p.Float("minFontSize", label->mMinFontSize);
            p.Bool("autoSize", label->mAutoSize);
            p.Bool("worldSpace", label->mWorldSpace);
            p.Vector2("worldSize", label->mWorldSize);
            p.Int("drawOrder", label->mDrawOrder);
            p.Colour("color", label->mColor);
            std::string align = "center";
            p.String("align", align);
            if (align == "left") label->mAlign = TextAlign::Left;
            else if (align == "right") label->mAlign = TextAlign::Right;
            else if (align == "center") label->mAlign = TextAlign::Center;
            else errors.push_back(where + ": \"align\" must be left, center or right");
            if (!label->mWorldSpace) EnsureRect(owner);
        } else if (auto* sprite = dynamic_cast<SpriteImage*>(c)) {
            p.String("sprite", sprite->mSprite);
            p.String("label", sprite->mLabel);
            p.Vector2("size", sprite->mSize);
            p.Int("drawOrder", sprite->mDrawOrder);
            p.Colour("color", sprite->mColor);
        } else if (auto* button = dynamic_cast<Button*>(c)) {
            p.Bool("interactable", button->mInteractable);
            if (p.Has("onClick")) mButtons.push_back({button, j["onClick"], where});
        } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
            std::string mode = "overlay";
            p.String("mode", mode);
            if (mode == "world") canvas->mMode = CanvasMode::World;
            else if (mode != "overlay") errors.push_back(where + ": \"mode\" must be overlay or world");
            p.Int("sortOrder", canvas->mSortOrder);
            EnsureRect(owner);
        } else if (auto* scaler = dynamic_cast<CanvasScaler*>(c)) {
            p.Vector2("reference", scaler->mReferenceResolution);
            p.Float("match", scaler->mMatch);
        } else if (auto* camera = dynamic_cast<Camera*>(c)) {
            p.Float("orthographicSize", camera->mOrthographicSize);
            p.Colour("background", camera->mBackground);
        } else if (auto* clip = dynamic_cast<MovieClip*>(c)) {
            std::string clipName;
            p.String("clip", clipName);
            if (clipName.empty()) {
                errors.push_back(where + ": a MovieClip needs \"clip\", the name of its clip file");
            } else {
                std::string error;
                const ClipDefinition* def = mWorld.Clips().Get(clipName, &error);
                if (!def) errors.push_back(where + ": " + error);
                clip->SetDefinition(def);
            }
            p.String("sequence", clip->mStartSequence);
            p.Bool("play", clip->mPlayOnStart);
            std::string wrap = "Loop";
            p.String("wrap", wrap);
            if (wrap == "Once") clip->SetWrapMode(WrapMode::Once);
            else if (wrap == "Loop") clip->SetWrapMode(WrapMode::Loop);
            else errors.push_back(where + ": \"wrap\" must be Once or Loop");
            int order = 0;
            p.Int("drawOrder", order);
            clip->SetDrawOrder(order);
            Color color = clip->GetColor();
            p.Colour("color", color);
            clip->SetColor(color);
            if (clip->Definition() && clip->Definition()->Find(clip->mStartSequence) == nullptr &&
                !clip->mStartSequence.empty())
                errors.push_back(where + ": clip " + clipName + " has no sequence \"" + clip->mStartSequence + "\"");
            clip->HoldStartSequence();
        } else if (auto* channel = dynamic_cast<AudioChannel*>(c)) {
            bool loop = false;
            p.Bool("loop", loop);
            channel->SetLoop(loop);
            float volume = 1;
            p.Float("volume", volume);
            channel->SetVolume(volume);
        } else if (auto* behaviour = dynamic_cast<Behaviour*>(c)) {
            if (p.Has("fields")) {
                if (!j["fields"].is_object()) errors.push_back(where + ": \"fields\" must be an object");
                else mBehaviours.push_back({behaviour, &j["fields"]});
            } else {
                mBehaviours.push_back({behaviour, nullptr});
            }
        }
    }
    for (auto& e : errors) mErrors.push_back(mSource + ", " + e);
}

bool SceneBuilder::Finish() {
    // Every object of the scene (or template) can be named by a field.
    std::vector<SceneObject*> roots = mRoots;
    std::map<const Behaviour*, std::map<std::string, std::function<void()>>> methods;
    for (auto& [behaviour, values] : mBehaviours) {
        Fields::Context context{mSource, roots, values};
        Fields fields(*behaviour, context, mErrors);
        behaviour->Bind(fields);
        methods[behaviour] = fields.Methods();
        if (values)
            for (auto& [key, v] : values->items()) {
                auto& names = fields.FieldNames();
                if (std::find(names.begin(), names.end(), key) == names.end())
                    mErrors.push_back(mSource + ": behaviour " + behaviour->TypeName() + " on '" +
                                      behaviour->Owner()->Path() + "' has no field \"" + key + "\"");
            }
    }
    for (auto& binding : mButtons) {
        auto* button = static_cast<Button*>(binding.button);
        std::string method;
        SceneObject* target = nullptr;
        if (binding.onClick.is_string()) {
            method = binding.onClick.get<std::string>();
        } else if (binding.onClick.is_object() && binding.onClick.contains("method") && binding.onClick["method"].is_string()) {
            method = binding.onClick["method"].get<std::string>();
            if (binding.onClick.contains("target") && binding.onClick["target"].is_string()) {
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
    if (!mErrors.empty()) {
        DestroyBuilt();
        return false;
    }
    return true;
}

void SceneBuilder::DestroyBuilt() {
    for (auto* root : mRoots) mWorld.DestroyNow(root);
    mRoots.clear();
    mCreated.clear();
}

void SceneBuilder::Create() {
    mWorld.mBuilding = mWasBuilding;
    mWorld.CreateComponents(mCreated);
    mCreated.clear();
}

} // namespace eng
