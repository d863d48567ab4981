#pragma once
// Field binding: a behaviour lists, in its Bind, the fields its scene sets
// and the methods a button may call. Object and component fields are found
// by the path the scene gives, or else by the field's name without its "m"
// (mUICatA -> an object named "UICatA" in the same scene).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace eng {

class Behaviour;
class Component;

class Fields {
public:
    struct Context {
        std::string sceneName;            // for messages
        std::vector<SceneObject*> roots;  // where default names are looked for
        const nlohmann::json* values = nullptr;
    };
    // A binding pass over one behaviour; errors collect in `errors`.
    Fields(Behaviour& behaviour, Context context, std::vector<std::string>& errors);
    // A describing pass: only collects names (asset checks, buttons).
    explicit Fields(Behaviour& behaviour);

    void Object(const char* name, SceneObject*& field, bool optional = false);
    void Objects(const char* name, std::vector<SceneObject*>& field);
    template <class T>
    void Component(const char* name, T*& field, bool optional = false) {
        SceneObject* object = Resolve(name, optional);
        if (!object) return;
        T* c = object->GetComponent<T>();
        if (!c) return WrongType(name, object, T::TYPE_NAME);
        field = c;
    }
    template <class T>
    void Components(const char* name, std::vector<T*>& field) {
        std::vector<SceneObject*> objects;
        Objects(name, objects);
        field.clear();
        for (auto* o : objects) {
            T* c = o->GetComponent<T>();
            if (!c) return WrongType(name, o, T::TYPE_NAME);
            field.push_back(c);
        }
    }
    void Float(const char* name, float& field);
    void Int(const char* name, int& field);
    void Bool(const char* name, bool& field);
    void String(const char* name, std::string& field);
    void Vector(const char* name, Vec3& field);
    void Method(const char* name, std::function<void()> method);

    // What the describing pass found.
    const std::vector<std::string>& FieldNames() const { return mFieldNames; }
    const std::map<std::string, std::function<void()>>& Methods() const { return mMethods; }

    // Finds an object by path from the roots ("/All/Canvas" or "Canvas/UI"),
    // or by name anywhere under them.
    static SceneObject* FindIn(const std::vector<SceneObject*>& roots, const std::string& pathOrName);

private:
    SceneObject* Resolve(const char* name, bool optional);
    SceneObject* ResolvePath(const char* name, const std::string& path);
    void WrongType(const char* name, SceneObject* object, const char* type);
    void Error(const char* name, const std::string& what);
    const nlohmann::json* Value(const char* name);

    Behaviour& mBehaviour;
    bool mBinding;
    Context mContext;
    std::vector<std::string>* mErrors = nullptr;
    std::vector<std::string> mFieldNames;
    std::map<std::string, std::function<void()>> mMethods;
};

} // namespace eng
