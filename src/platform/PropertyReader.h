#pragma once
// Reads the properties a scene gives an object or a component, noting
// unknown keys and mistyped values. Each component kind reads its own in
// its ReadProperties; a key it does not ask for is an unknown property.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace eng {

class Behaviour;
class Button;
class SceneBuilder;
class World;

// What a number of a scene may be, besides finite and within ±MAX_NUMBER.
enum class Range { Any, NotNegative, Positive, Fraction };

class PropertyReader {
public:
    // Far beyond any position, size or count a scene needs; keeps every sum
    // and product of the drawing finite and every conversion to pixels defined.
    static constexpr double MAX_NUMBER = 1e6;

    PropertyReader(const nlohmann::json& json, SceneBuilder& builder, std::vector<std::string>& errors,
                   std::string where);
    // Notes the keys nobody asked for.
    ~PropertyReader();
    PropertyReader(const PropertyReader&) = delete;
    PropertyReader& operator=(const PropertyReader&) = delete;

    bool Has(const char* key);
    void Skip(const char* key);
    // Each leaves `out` as it was when the key is missing, mistyped or out of range.
    void Float(const char* key, float& out, Range range = Range::Any);
    // A whole number: 1.5 or true is refused, never converted.
    void Int(const char* key, int& out);
    void Bool(const char* key, bool& out);
    void String(const char* key, std::string& out);
    // A picture's path in the asset folder, refused when it leads out of it.
    void Picture(const char* key, std::string& out);
    void Vector2(const char* key, Vec2& out, Range range = Range::Any);
    void Vector3(const char* key, Vec3& out, bool scalarAllowed = false);
    // Three or four numbers from 0 to 1.
    void Colour(const char* key, Color& out);
    // A value the kind does not accept; `what` says what it must be.
    void Fail(const std::string& what);

    // Bindings made once every object of the scene exists: the button's
    // click method, the behaviour's fields.
    void ClickBinding(const char* key, Button& button);
    void FieldBinding(const char* key, Behaviour& behaviour);

    // The world the scene is built in (its clip library, say).
    World& GetWorld() const;

private:
    static bool Numbers(const nlohmann::json& v, size_t min, size_t max, Range range);
    void Bad(const char* key, const char* expected);

    const nlohmann::json& mJson;
    SceneBuilder& mBuilder;
    std::vector<std::string>& mErrors;
    std::string mWhere;
    std::set<std::string> mKnown;
};

} // namespace eng
