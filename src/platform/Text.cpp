#include "platform/Text.h"

namespace eng {

size_t CodePointCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Without a font at hand: the average advance of a proportional sans font,
// whichever face is asked for.
float TextMeasurer::Width(const std::string& text, float fontSize, TextFace) const {
    return float(CodePointCount(text)) * fontSize * 0.55f;
}

} // namespace eng
