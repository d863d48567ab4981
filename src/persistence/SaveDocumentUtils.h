#pragma once
// Value readers and text forms of the save document. Every text form is the
// same on every machine ("True"/"False", decimal integers, "." as decimal
// point), whatever the user's locale, so a save moves between machines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

class SaveDocumentUtils {
public:
    // A missing element (an empty node) gives defValue; a present one gives
    // its whole text parsed, or the type's zero when the text does not parse.
    static void setBoolValue(const pugi::xml_node& element, bool& outValue, bool defValue);
    static void setFloatValue(const pugi::xml_node& element, float& outValue, float defValue);
    static void setUintlValue(const pugi::xml_node& element, uint32_t& outValue, uint32_t defValue);
    static void setIntlValue(const pugi::xml_node& element, int& outValue, int defValue);
    static void setLonglValue(const pugi::xml_node& element, int64_t& outValue, int64_t defValue);

    // "1" per true element, "0" per false one; back: true exactly where "1" is.
    static std::string boolArrayIntoString(const std::vector<bool>& arr);
    static std::vector<bool> stringIntoBoolArray(const std::string& str);

    static std::string BoolText(bool value);
    static std::string IntText(int64_t value);
    // At most 7 significant digits; exponent form ("1E+07") only for very
    // large or very small values.
    static std::string FloatText(float value);

    // Blanks around the text are allowed in all of these.
    // "True" or "False" in any letter case.
    static std::optional<bool> ParseBool(std::string_view text);
    // An optional sign and decimal digits, within the type's range.
    static std::optional<int32_t> ParseInt32(std::string_view text);
    static std::optional<uint32_t> ParseUint32(std::string_view text);
    static std::optional<int64_t> ParseInt64(std::string_view text);
    // An optional sign, digits with "," between thousands, an optional "."
    // fraction and an optional exponent; infinities and NaN are refused.
    static std::optional<float> ParseFloat(std::string_view text);

    // All text below the element, in document order.
    static std::string ElementText(const pugi::xml_node& element);
};
