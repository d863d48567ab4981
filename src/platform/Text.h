#pragma once
// Measuring text, provided by the backend that draws it.
#include <string>

namespace eng {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of one line of text at a font size, in the same units as the size.
    virtual float Width(const std::string& text, float fontSize) const;
};

// UTF-8 code points in a string.
size_t CodePointCount(const std::string& text);

} // namespace eng
