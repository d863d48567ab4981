#pragma once
// Measuring text, provided by the backend that draws it.
#include <string>

namespace eng {

// Which of the game's fonts a text is set in: the body font of menus and
// signs, or the comic lettering of speech and narration.
enum class TextFace { Body, Lettering };

// Where the lines of a text stand across its box.
enum class TextAlign { Left, Center, Right };

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of one line of text at a font size, in the same units as the size.
    virtual float Width(const std::string& text, float fontSize, TextFace face) const;
    float Width(const std::string& text, float fontSize) const { return Width(text, fontSize, TextFace::Body); }
};

// UTF-8 code points in a string.
size_t CodePointCount(const std::string& text);

} // namespace eng
