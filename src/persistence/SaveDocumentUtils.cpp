/*
 * Converts values to and from the text held in save elements. The setters share SetValue, which
 * gathers an element's text, hands it to the matching parser and turns a refused text into zero.
 * The integer parsers share one template that works on a 64-bit magnitude and applies the sign
 * last. Character tests compare ASCII codes and numbers go through from_chars and to_chars, so the
 * user's locale has no influence.
 */
#include "persistence/SaveDocumentUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Only `text` is folded, and only its ASCII letters; lowerWord must already be lower case or
// nothing with capitals in it can match.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

// One parser for all integer widths: strip the sign, read the digits as uint64_t, then check the
// range of T. Reading the magnitude first lets the lowest negative value through, although it has
// no positive counterpart in T.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Refuses a second sign as well: "+-5" arrives here as "-5" and fails on the minus.
    for (char c : text)
        if (!IsDigit(c)) return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // from_chars reports an error when the digits exceed 64 bits, so an overlong number is refused
    // instead of wrapping.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!negative) {
        if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(magnitude);
    }
    // "-0" is accepted for unsigned types too; any other negative number is refused for them
    // below.
    if (magnitude == 0) return T(0);
    if constexpr (std::is_signed_v<T>) {
        // For int32_t the limit is 2147483648, one more than the maximum. "-2147483648" then
        // becomes -(2147483647) - 1, and "-2147483649" is refused.
        uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1;
        if (magnitude > limit) return std::nullopt;
        // Written so that the type's lowest value does not overflow on the way.
        return static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1);
    } else {
        return std::nullopt;
    }
}

// Two different fallbacks: defValue stands in for an absent element, T{} for one whose text the
// parser refuses.
template <class T, class Parse>
void SetValue(const pugi::xml_node& element, T& outValue, T defValue, Parse parse) {
    if (!element) {
        outValue = defValue;
        return;
    }
    outValue = parse(SaveDocumentUtils::ElementText(element)).value_or(T{});
}

// Returning true keeps the walk going, so text split by comments, CDATA sections or child elements
// is joined into one string.
struct TextCollector : pugi::xml_tree_walker {
    std::string text;
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        return true;
    }
};

} // namespace

void SaveDocumentUtils::setBoolValue(const pugi::xml_node& element, bool& outValue, bool defValue) {
    SetValue(element, outValue, defValue, ParseBool);
}

void SaveDocumentUtils::setFloatValue(const pugi::xml_node& element, float& outValue,
                                      float defValue) {
    SetValue(element, outValue, defValue, ParseFloat);
}

void SaveDocumentUtils::setUintlValue(const pugi::xml_node& element, uint32_t& outValue,
                                      uint32_t defValue) {
    SetValue(element, outValue, defValue, ParseUint32);
}

void SaveDocumentUtils::setIntlValue(const pugi::xml_node& element, int& outValue, int defValue) {
    SetValue(element, outValue, defValue, ParseInt32);
}

void SaveDocumentUtils::setLonglValue(const pugi::xml_node& element, int64_t& outValue,
                                      int64_t defValue) {
    SetValue(element, outValue, defValue, ParseInt64);
}

std::string SaveDocumentUtils::boolArrayIntoString(const std::vector<bool>& arr) {
    std::string text;
    text.reserve(arr.size());
    for (bool value : arr) text += value ? '1' : '0';
    return text;
}

// Any character other than '1' becomes false and still takes a position: "1x0" gives true, false,
// false.
std::vector<bool> SaveDocumentUtils::stringIntoBoolArray(const std::string& str) {
    std::vector<bool> arr(str.size());
    for (size_t i = 0; i < str.size(); ++i) arr[i] = str[i] == '1';
    return arr;
}

std::string SaveDocumentUtils::BoolText(bool value) { return value ? "True" : "False"; }

std::string SaveDocumentUtils::IntText(int64_t value) {
    // An int64_t needs at most 20 characters including its sign, so to_chars cannot run out of
    // room and ec is left unchecked.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// The general format changes to an exponent once the value needs more than seven integer digits:
// 1234567 stays "1234567", while 10000000 becomes "1e+07" and then "1E+07". It also does so below
// 0.0001.
std::string SaveDocumentUtils::FloatText(float value) {
    char buffer[32];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, end);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::optional<bool> SaveDocumentUtils::ParseBool(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

std::optional<int32_t> SaveDocumentUtils::ParseInt32(std::string_view text) {
    return ParseInteger<int32_t>(text);
}

std::optional<uint32_t> SaveDocumentUtils::ParseUint32(std::string_view text) {
    return ParseInteger<uint32_t>(text);
}

std::optional<int64_t> SaveDocumentUtils::ParseInt64(std::string_view text) {
    return ParseInteger<int64_t>(text);
}

// Checks the grammar by hand while copying the accepted characters into `number`, then lets
// from_chars do the conversion. "+1,234.50e2" is rebuilt as "1234.50e2" and gives 123450.
std::optional<float> SaveDocumentUtils::ParseFloat(std::string_view text) {
    text = Trim(text);
    // Rebuilt without sign "+" and thousands separators, which from_chars refuses.
    std::string number;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    // Counts digits on both sides of the point, so ".5" and "5." pass while "." alone is refused.
    int mantissaDigits = 0;
    // A comma is dropped only with a digit before and after it: "1,234" becomes 1234, but ",5" and
    // "1," are refused. The fraction loop below takes no commas.
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            number += c;
            ++mantissaDigits;
        } else if (c == ',' && mantissaDigits > 0 && i + 1 < text.size() && IsDigit(text[i + 1])) {
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        number += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            number += text[i];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return std::nullopt;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            number += text[i++];
        }
        // An exponent mark must be followed by digits, so "1e" and "1e+" are refused.
        int exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) number += text[i];
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over, as in "12px", refuses the whole text instead of yielding its leading
    // number.
    if (i != text.size()) return std::nullopt;

    const char* first = number.data();
    const char* last = number.data() + number.size();
    float value = 0.0f;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc() && end == last) return value;
    if (ec != std::errc::result_out_of_range) return std::nullopt;
    // Beyond a float's range: too small is zero, too large no number the game wrote.
    double wide = 0.0;
    auto wideResult = std::from_chars(first, last, wide, std::chars_format::general);
    // from_chars gives the same error for too large and too small, so a double decides: "1e-50"
    // fits one and is below 1, hence zero, while "1e50" is refused. "1e-400" is outside a double
    // as well, and there the exponent's sign decides.
    bool tiny = wideResult.ec == std::errc() ? std::fabs(wide) < 1.0 : negativeExponent;
    if (!tiny) return std::nullopt;
    return number.front() == '-' ? -0.0f : 0.0f;
}

std::string SaveDocumentUtils::ElementText(const pugi::xml_node& element) {
    TextCollector collector;
    // traverse is not a const member, so it needs a copy; an xml_node is a light handle and the
    // copy refers to the same element.
    pugi::xml_node node = element;
    node.traverse(collector);
    return collector.text;
}
