/*
 * Fills a behaviour's fields from the JSON values and objects of its scene. Each field method
 * first goes through Value, which records the name and looks up the JSON entry, then checks the
 * type and writes the field. Object fields go on through Resolve and ResolvePath to a search of
 * the tree. Problems are added to the error list and the pass carries on. A describing pass takes
 * the same calls but only gathers names and methods.
 */
#include "platform/Fields.h"

#include "platform/Component.h"

namespace eng {

namespace {
// A bare "m" is kept, so a field's name never turns into an empty one.
std::string DefaultObjectName(const char* field) {
    std::string name = field;
    if (name.size() > 1 && name[0] == 'm') name.erase(0, 1);
    return name;
}
} // namespace

// Only the address of `errors` is kept, so the list must outlive this object, as must the JSON
// that the context points to.
Fields::Fields(Behaviour& behaviour, Context context, std::vector<std::string>& errors)
    : mBehaviour(behaviour), mBinding(true), mContext(std::move(context)), mErrors(&errors) {}

Fields::Fields(Behaviour& behaviour) : mBehaviour(behaviour), mBinding(false) {}

// The leading slash is dropped, so "/All/Canvas" looks for a root "All" and then "Canvas" below
// it. Among several matches the earliest root wins.
SceneObject* Fields::FindIn(const std::vector<SceneObject*>& roots, const std::string& pathOrName) {
    std::string path = pathOrName;
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    size_t slash = path.find('/');
    if (slash != std::string::npos) {
        std::string first = path.substr(0, slash);
        for (auto* root : roots)
            if (root->Name() == first)
                if (auto* found = root->Find(path.substr(slash + 1))) return found;
        // No root matched as the first part, so the whole path is tried below each root:
        // "Canvas/UI" can be found under a root "All".
        for (auto* root : roots)
            if (auto* found = root->Find(path)) return found;
        return nullptr;
    }
    for (auto* root : roots)
        if (auto* found = root->FindDescendant(path)) return found;
    return nullptr;
}

// The name is recorded before anything can return, since the describing pass relies on it. A null
// pointer means no value was given; a JSON null comes back as a real pointer and is for the caller
// to handle.
const nlohmann::json* Fields::Value(const char* name) {
    mFieldNames.push_back(name);
    if (!mBinding || !mContext.values || !mContext.values->is_object()) return nullptr;
    auto it = mContext.values->find(name);
    return it == mContext.values->end() ? nullptr : &*it;
}

void Fields::Error(const char* name, const std::string& what) {
    if (mErrors)
        mErrors->push_back(mContext.sceneName + ": behaviour " + mBehaviour.TypeName() + " on '" +
                           (mBehaviour.Owner() ? mBehaviour.Owner()->Path() : std::string()) + "', field " +
                           name + ": " + what);
}

void Fields::WrongType(const char* name, SceneObject* object, const char* type) {
    Error(name, "object '" + object->Path() + "' has no " + type);
}

// A path without a leading slash is tried below the behaviour's own object first, then from the
// roots; one with a slash starts at the roots.
SceneObject* Fields::ResolvePath(const char* name, const std::string& path) {
    SceneObject* found = nullptr;
    if (!path.empty() && path[0] != '/' && mBehaviour.Owner()) found = mBehaviour.Owner()->Find(path);
    if (!found) found = FindIn(mContext.roots, path);
    if (!found) Error(name, "no object at path '" + path + "'");
    return found;
}

SceneObject* Fields::Resolve(const char* name, bool optional) {
    // Must come before the mBinding test, or the describing pass would miss the name.
    const nlohmann::json* v = Value(name);
    if (!mBinding) return nullptr;
    if (v) {
        // An explicit null means no object: there is no search by name and no error, even for a
        // field that is not optional.
        if (v->is_null()) return nullptr;
        if (!v->is_string()) {
            Error(name, "expected an object path, got " + v->dump());
            return nullptr;
        }
        // A path that was given must lead somewhere; `optional` excuses only a missing value.
        return ResolvePath(name, v->get<std::string>());
    }
    std::string fallback = DefaultObjectName(name);
    // The behaviour's own subtree first, so that two copies of one part in a
    // scene (two speech boxes) each find their own objects.
    SceneObject* found = mBehaviour.Owner() ? mBehaviour.Owner()->FindDescendant(fallback) : nullptr;
    if (!found) found = FindIn(mContext.roots, fallback);
    if (!found && !optional) Error(name, "no object named '" + fallback + "' and no path given");
    return found;
}

// When nothing is found the field keeps the value it had.
void Fields::Object(const char* name, SceneObject*& field, bool optional) {
    if (SceneObject* o = Resolve(name, optional)) field = o;
}

void Fields::Objects(const char* name, std::vector<SceneObject*>& field) {
    const nlohmann::json* v = Value(name);
    if (!mBinding) return;
    // Unlike a single object, a list has no default name to fall back on, so leaving it out is an
    // error.
    if (!v) {
        Error(name, "the scene gives no list of object paths");
        return;
    }
    if (!v->is_array()) {
        Error(name, "expected a list of object paths, got " + v->dump());
        return;
    }
    // A path that finds nothing is reported and skipped, so later objects move up and positions
    // may differ from the scene's list. An item that is not a string ends the loop with the
    // objects found so far.
    field.clear();
    for (auto& item : *v) {
        if (!item.is_string()) {
            Error(name, "expected an object path, got " + item.dump());
            return;
        }
        if (auto* o = ResolvePath(name, item.get<std::string>())) field.push_back(o);
    }
}

// A missing value counts as success and leaves the field at its default. A conversion that throws
// becomes a message for the caller to report.
template <class T>
static bool ReadValue(const nlohmann::json* v, T& field, std::string& error) {
    if (!v) return true;
    try {
        field = v->get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        error = "bad value " + v->dump();
        return false;
    }
}

void Fields::Float(const char* name, float& field) {
    std::string error;
    const nlohmann::json* v = Value(name);
    // Checked first because the JSON library would also turn a boolean into a number, reading true
    // as 1.
    if (v && !v->is_number()) return Error(name, "expected a number, got " + v->dump());
    if (!ReadValue(v, field, error)) Error(name, error);
}
void Fields::Int(const char* name, int& field) {
    std::string error;
    const nlohmann::json* v = Value(name);
    // Conversion alone would cut 2.5 down to 2. A number written as 2.0 is refused as well, since
    // it is stored as a float.
    if (v && !v->is_number_integer()) return Error(name, "expected a whole number, got " + v->dump());
    if (!ReadValue(v, field, error)) Error(name, error);
}
void Fields::Bool(const char* name, bool& field) {
    std::string error;
    const nlohmann::json* v = Value(name);
    if (v && !v->is_boolean()) return Error(name, "expected true or false, got " + v->dump());
    if (!ReadValue(v, field, error)) Error(name, error);
}
void Fields::String(const char* name, std::string& field) {
    std::string error;
    const nlohmann::json* v = Value(name);
    if (v && !v->is_string()) return Error(name, "expected a string, got " + v->dump());
    if (!ReadValue(v, field, error)) Error(name, error);
}
void Fields::Vector(const char* name, Vec3& field) {
    const nlohmann::json* v = Value(name);
    if (!v) return;
    if (!v->is_array() || v->size() < 2 || v->size() > 3)
        return Error(name, "expected [x, y] or [x, y, z], got " + v->dump());
    // All the numbers are checked before the field is written, so a bad one leaves it whole.
    for (auto& n : *v)
        if (!n.is_number()) return Error(name, "expected numbers, got " + v->dump());
    // Two numbers set z to 0 rather than keeping the old one: [1, 2] gives {1, 2, 0}.
    field = {(*v)[0].get<float>(), (*v)[1].get<float>(), v->size() > 2 ? (*v)[2].get<float>() : 0.0f};
}

// Recorded in both kinds of pass; a second method of the same name replaces the first.
void Fields::Method(const char* name, std::function<void()> method) { mMethods[name] = std::move(method); }

} // namespace eng
