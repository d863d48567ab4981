/*
 * Checks and converts the JSON properties of one scene object or component, collecting error
 * sentences as it goes. A getter marks its key as known through Has, tests type and range, and
 * only then writes its output; the destructor reports the keys left unmarked. A reader must
 * therefore ask for each key it accepts before it goes out of scope. It holds references, so the
 * JSON, the builder and the error list must outlive it.
 */
#include "platform/PropertyReader.h"

#include <cmath>

#include "platform/AssetFile.h"
#include "platform/SceneBuilder.h"

namespace eng {

PropertyReader::PropertyReader(const nlohmann::json& json, SceneBuilder& builder, std::vector<std::string>& errors,
                               std::string where)
    : mJson(json), mBuilder(builder), mErrors(errors), mWhere(std::move(where)) {}

PropertyReader::~PropertyReader() {
    for (auto& [key, value] : mJson.items())
        if (!mKnown.contains(key)) mErrors.push_back(mWhere + ": unknown property \"" + key + "\"");
}

// Marks the key even when it is missing, and before its value is checked, so a mistyped value is
// reported once and not again as unknown.
bool PropertyReader::Has(const char* key) {
    mKnown.insert(key);
    return mJson.contains(key);
}

void PropertyReader::Skip(const char* key) { mKnown.insert(key); }

namespace {
bool InRange(const nlohmann::json& n, Range range) {
    if (!n.is_number()) return false;
    double v = n.get<double>();
    // Written as a negated <= so that NaN, which fails each comparison, is refused too.
    if (!(std::abs(v) <= PropertyReader::MAX_NUMBER)) return false;
    switch (range) {
    case Range::Any: return true;
    case Range::NotNegative: return v >= 0;
    case Range::Positive: return v > 0;
    case Range::Fraction: return v >= 0 && v <= 1;
    }
    return false;
}

std::string Expected(const char* what, Range range) {
    // Cast to int for the message: the double itself would print as 1000000.000000.
    static const std::string LIMIT = std::to_string(int(PropertyReader::MAX_NUMBER));
    switch (range) {
    case Range::Any: return std::string(what) + " from -" + LIMIT + " to " + LIMIT;
    case Range::NotNegative: return std::string(what) + " from 0 to " + LIMIT;
    case Range::Positive: return std::string(what) + " above 0, at most " + LIMIT;
    case Range::Fraction: return std::string(what) + " from 0 to 1";
    }
    return what;
}
} // namespace

void PropertyReader::Float(const char* key, float& out, Range range) {
    if (!Has(key)) return;
    if (!InRange(mJson[key], range)) return Bad(key, Expected("a number", range).c_str());
    out = mJson[key].get<float>();
}

void PropertyReader::Int(const char* key, int& out) {
    if (!Has(key)) return;
    auto& v = mJson[key];
    // The range test must come before the conversion below: 3000000000 is a whole number but does
    // not fit an int.
    if (!v.is_number_integer() || !InRange(v, Range::Any)) return Bad(key, Expected("a whole number", Range::Any).c_str());
    out = int(v.get<int64_t>());
}

void PropertyReader::Bool(const char* key, bool& out) {
    if (!Has(key)) return;
    if (!mJson[key].is_boolean()) return Bad(key, "true or false");
    out = mJson[key].get<bool>();
}

void PropertyReader::String(const char* key, std::string& out) {
    if (!Has(key)) return;
    if (!mJson[key].is_string()) return Bad(key, "a string");
    out = mJson[key].get<std::string>();
}

void PropertyReader::Picture(const char* key, std::string& out) {
    // Starts from the present value, so after a missing or mistyped key the same path is checked
    // and written back unchanged.
    std::string path = out;
    String(key, path);
    if (!StaysInsideFolder(path)) return Fail("picture \"" + path + "\" leaves the asset folder");
    out = path;
}

void PropertyReader::Vector2(const char* key, Vec2& out, Range range) {
    if (!Has(key)) return;
    auto& v = mJson[key];
    if (!Numbers(v, 2, 2, range)) return Bad(key, Expected("[x, y] of numbers", range).c_str());
    out = {v[0].get<float>(), v[1].get<float>()};
}

void PropertyReader::Vector3(const char* key, Vec3& out, bool scalarAllowed) {
    if (!Has(key)) return;
    auto& v = mJson[key];
    if (scalarAllowed && v.is_number()) {
        if (!InRange(v, Range::Any)) return Bad(key, Expected("a number", Range::Any).c_str());
        float s = v.get<float>();
        out = {s, s, s};
        return;
    }
    if (!Numbers(v, 2, 3, Range::Any)) return Bad(key, Expected("[x, y] or [x, y, z] of numbers", Range::Any).c_str());
    // Two numbers keep the present z: [3, 4] read over a z of 5 gives (3, 4, 5). A lone number,
    // where allowed, fills all three.
    out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : out.z};
}

void PropertyReader::Colour(const char* key, Color& out) {
    if (!Has(key)) return;
    auto& v = mJson[key];
    if (!Numbers(v, 3, 4, Range::Fraction)) return Bad(key, "[r, g, b] or [r, g, b, a] from 0 to 1");
    // Three numbers mean opaque: [1, 0.5, 0] gets an alpha of 1, whatever alpha `out` had.
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
}

void PropertyReader::Fail(const std::string& what) { mErrors.push_back(mWhere + ": " + what); }

void PropertyReader::ClickBinding(const char* key, Button& button) {
    if (Has(key)) mBuilder.BindClickLater(button, mJson[key], mWhere);
}

void PropertyReader::FieldBinding(const char* key, Behaviour& behaviour) {
    // Unlike ClickBinding, a missing key still reaches the builder, as a null pointer. A value
    // that is not an object is reported and nothing is passed on.
    if (!Has(key)) return mBuilder.BindFieldsLater(behaviour, nullptr);
    if (!mJson[key].is_object()) return Fail(std::string("\"") + key + "\" must be an object");
    // Points into the scene's own JSON, not to a copy.
    mBuilder.BindFieldsLater(behaviour, &mJson[key]);
}

World& PropertyReader::GetWorld() const { return mBuilder.mWorld; }

bool PropertyReader::Numbers(const nlohmann::json& v, size_t min, size_t max, Range range) {
    if (!v.is_array() || v.size() < min || v.size() > max) return false;
    for (auto& n : v)
        if (!InRange(n, range)) return false;
    return true;
}

// Call only once Has has returned true: reading a missing key from a const JSON object is
// undefined.
void PropertyReader::Bad(const char* key, const char* expected) {
    mErrors.push_back(mWhere + ": property \"" + key + "\" must be " + expected + ", got " + mJson[key].dump());
}

} // namespace eng
