#pragma once
// What a frame shows, as the drawable kinds (clips, sprites, UI images and
// text) ask for it: pictures, flat fills, placeholder boxes and lines of
// text, placed in screen pixels, in the order they are drawn. The window's
// painter turns the list into textured quads; nothing here knows how.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Text.h"

namespace eng {

class Camera;
class Canvas;
class Component;
class DrawList;
class SceneObject;
class World;

// Local pixels (y up) to screen pixels (origin bottom left): scaled, turned, then moved to the origin.
struct DrawPlacement {
    Vec2 origin;
    Vec2 scale{1, 1};
    float cos = 1, sin = 0;
    Vec2 Apply(Vec2 local) const;
};

// A rectangle in local pixels.
struct DrawBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The placement with its scale's size folded into the box, for drawing that
// keeps its line widths and text sizes (placeholders, outlines, tags).
void Unscale(DrawPlacement& placement, DrawBox& box);

// What only a developer reads (names, labels, captions, the overlay's lines)
// comes from the pack and may be of any length: it is cut to a line a screen
// can show, on a character's boundary, before it is drawn.
std::string DeveloperText(const std::string& text);
// The developer view's panels and their ink.
inline constexpr Color DEVELOPER_PANEL{0, 0, 0, 0.65f};
inline constexpr Color DEVELOPER_INK{1.0f, 0.95f, 0.55f, 1};

// An object under the camera: at its world position, scale and turn.
DrawPlacement PlaceInWorld(const Camera& camera, const SceneObject& object);
// An object on its canvas: its rectangle about its pivot, turned if asked,
// and the screen pixels of one canvas unit; false when it is on no canvas.
bool PlaceOnScreen(const SceneObject& object, bool turned, DrawPlacement& placement, DrawBox& box,
                   float& unitPixels);

// One frame of a clip cut from a picture file: its rectangle in the
// picture's pixels and, for an artist's sheet, where that lies in the
// untrimmed frame (0..1 from the top left). A grid atlas's frame fills the box.
struct PictureFrame {
    int index = 0;  // the clip's frame, for the warning when the picture lacks it
    int x = 0, y = 0, width = 0, height = 0;
    bool sheet = false;
    float left = 0, top = 0, right = 1, bottom = 1;
};

struct DrawItem {
    enum class Kind {
        // A picture over the box: a name under the images, a vector picture
        // rasterised at the size drawn; or a clip's frame cut from a file
        // beside the clips; or a sliced picture whose corners keep their size.
        Picture,
        Fill,   // flat colour over the box
        Frame,  // a placeholder: its fill inside a darker outline, the caption on it
        Text,   // a line (or wrapped lines) of text in the box, centred vertically
    };
    Kind kind = Kind::Fill;
    // An alternative, drawn only when the item before it was not: that one's
    // picture is missing or cannot be cut as asked, or is still being made
    // and that one `waitHandsOn` (else nothing shows while it is made).
    bool orElse = false;
    bool waitHandsOn = false;
    DrawPlacement placement;
    DrawBox box;
    Color color;

    std::string picture;
    bool mirrored = false;
    bool framed = false;
    PictureFrame frame;
    const std::string* clipName = nullptr;  // a framed picture's clip, for the warning
    // Sliced: the picture units from each side that keep their size, drawn
    // at `unitPixels` screen pixels a unit.
    bool sliced = false;
    Vec2 sliceBorder{};
    float unitPixels = 1;
    // A picture to have made at this size too, before a later frame shows it.
    std::string ready;

    // Text, or a placeholder's caption.
    std::string text;
    int pixels = 0;
    int wrap = 0;  // pixels; 0 breaks lines only at newlines
    // A text that would wrap is drawn as one line when that line is no wider than `wrap`.
    bool oneLineIfItFits = false;
    TextAlign align = TextAlign::Center;
    TextFace face = TextFace::Body;
};

// Where an object's drawing goes this frame.
struct DrawSpot {
    const World& world;
    DrawPlacement placement;
    // On a canvas, the object's rectangle; in the world each kind sizes its own.
    DrawBox box;
    float unitPixels = 1;  // screen pixels a canvas unit, or a world unit
    bool onCanvas = false;
    bool developerView = false;
};

// Where a kind's drawing goes among the frame's.
struct DrawLayer {
    enum class Space { None, World, Canvas };
    Space space = Space::None;
    int order = 0;  // in the world: its drawing order
    // On a canvas: an object's images, then its clips, then its text.
    int slot = 0;
};

// The one face every drawable kind shows the painter.
class Drawable {
public:
    virtual ~Drawable() = default;
    // Where it is drawn, on a canvas or not.
    virtual DrawLayer DrawsIn(bool onCanvas) const = 0;
    virtual void Draw(const DrawSpot& spot, DrawList& out) const = 0;
};

class DrawList {
public:
    // The world's drawing this frame: under the camera, clips, sprites and
    // world-space text by drawing order (then by their place in the
    // hierarchy); then the enabled canvases by rank, each object's drawing in
    // hierarchy order. Objects kept for developers only in the developer view.
    void Gather(World& world, bool developerView);

    std::span<const DrawItem> Items() const { return {mItems.data(), mCount}; }
    // What the frame is cleared to: the camera's background.
    Color Background() const { return mBackground; }

    // Alternatives: of the items added from here until EndChoice, the first
    // that can be drawn is.
    void BeginChoice() { mChoice = Choice::First; }
    void EndChoice() { mChoice = Choice::None; }

    DrawItem& Picture(const DrawPlacement& placement, const DrawBox& box, Color color, const std::string& picture);
    DrawItem& Fill(const DrawPlacement& placement, const DrawBox& box, Color color);
    DrawItem& Frame(const DrawPlacement& placement, const DrawBox& box, Color fill, const std::string& caption = {});
    DrawItem& Text(const DrawPlacement& placement, const DrawBox& box, const std::string& text, int pixels,
                   TextAlign align, Color color, TextFace face = TextFace::Body);

private:
    enum class Choice { None, First, Rest };
    struct Entry {
        const Drawable* drawable;
        Component* component;
        int order;
        int sequence;
    };
    struct CanvasEntries {
        Canvas* canvas;
        int sequence;
        std::vector<Entry> entries;
    };
    void Collect(SceneObject& object, int canvas, int& sequence, bool developerView);
    DrawItem& Add(DrawItem::Kind kind, const DrawPlacement& placement, const DrawBox& box, Color color);

    // Kept from frame to frame, with their strings' storage; the first mCount are this frame's.
    std::vector<DrawItem> mItems;
    size_t mCount = 0;
    Choice mChoice = Choice::None;
    Color mBackground{0, 0, 0, 1};
    std::vector<Entry> mWorldEntries;
    std::vector<CanvasEntries> mCanvases;
    size_t mCanvasCount = 0;
};

} // namespace eng
