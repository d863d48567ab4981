/*
 * Paints a world by gathering it into a list of draw items, turning these into textured or flat
 * quads, and passing the quads through a layer that draws them. World coordinates run up from the
 * bottom left and are flipped to SDL's in one place, as a quad is queued. The text and picture
 * caches are asked for textures along the way; when one of them lets textures go, the layer has to
 * forget what it knows. Within a frame Draw comes first, then the debug overlay if wanted, and
 * EndFrame last, which ages the caches and collects the frame's counts.
 */
#include "platform/sdl/SdlPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/PointerRouter.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng::sdl {

namespace {
constexpr Color TAP_OUTLINE{1.0f, 0.2f, 0.85f, 1};

SDL_Color ToSdl(Color c) {
    // Clamped before the cast, as 1.2 would give 306 and wrap round to 50; 0.5 becomes 128.
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Dark ink on light fills, white on dark ones.
Color InkOn(Color fill) {
    // Weighted by how bright each colour looks: pure yellow comes to 0.886 and gets dark ink, pure
    // blue to 0.114 and gets white. The fill's alpha is kept, so the ink fades with it.
    float light = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b;
    return light > 0.55f ? Color{0.08f, 0.08f, 0.1f, fill.a} : Color{1, 1, 1, fill.a};
}
TextAlignment AlignOf(TextAlign align) {
    switch (align) {
    case TextAlign::Left: return TextAlignment::Left;
    case TextAlign::Right: return TextAlignment::Right;
    case TextAlign::Center: break;
    }
    return TextAlignment::Center;
}
// Clears the lowest bit, 15 to 14, so labels come in half as many text sizes.
int Even(int pixels) { return pixels & ~1; }
} // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, SdlFont& font)
    : mRenderer(renderer), mTexts(renderer, font), mPictures(renderer), mLayer(renderer) {
    // Quads still queued refer to places in the text atlas, so they have to be sent before its
    // contents go. The callback holds `this`, so the painter must stay at one address.
    mTexts.SetBeforeWipe([this] {
        mQuads.Flush(mRenderer);
        mWipedInFrame = true;
    });
}

// ---- The frame ----

void SdlPainter::Draw(World& world) {
    mWorld = &world;
    mScreen = world.ScreenSize();
    mPictures.BeginFrame((world.Assets() / "images").string(), world.Clips().Folder());
    uint64_t goings = mPictures.Goings() + mTexts.Goings();
    // Has to come before anything is drawn: a new texture may sit at a lost one's address and pass
    // for it.
    if (goings != mGoings) mLayer.Forget();
    mGoings = goings;
    mList.Gather(world, mDeveloperView);
    mQuads.Begin(mScreen, ToSdl(mList.Background()), true);
    mWipedInFrame = false;
    // An item handed on to is drawn only while the ones before it were not.
    bool handedOn = false;
    for (const DrawItem& item : mList.Items()) {
        // Skipping leaves handedOn false, so one drawn item silences the rest of its chain: if A
        // is missing and B is drawn, C is skipped.
        if (item.orElse && !handedOn) continue;
        Outcome outcome = Show(item);
        handedOn = outcome == Outcome::Missing || (outcome == Outcome::Waiting && item.waitHandsOn);
    }
    if (mWipedInFrame) {
        // Part of the frame, its clear included, went straight to the renderer when the text was
        // wiped. The rest has to follow the same way, and the layer no longer knows what the
        // screen holds.
        mQuads.Flush(mRenderer);
        mLayer.Forget();
    } else {
        mLayer.Draw(mQuads);
        // On the screen now: nothing is left to send.
        mQuads.Begin(mScreen, mQuads.Background(), false);
    }
    // Taken again after the items are drawn. Textures that go later, in the overlay or in
    // EndFrame, show up as a difference at the next Draw.
    mGoings = mPictures.Goings() + mTexts.Goings();
}

// Only pictures can be missing or waiting; the other kinds count as drawn even when nothing shows,
// so they do not hand on.
SdlPainter::Outcome SdlPainter::Show(const DrawItem& item) {
    switch (item.kind) {
    case DrawItem::Kind::Picture: return DrawPicture(item);
    case DrawItem::Kind::Fill: Quad(item.placement, item.box, item.color); break;
    case DrawItem::Kind::Frame: DrawPlaceholder(item); break;
    case DrawItem::Kind::Text: DrawText(item); break;
    }
    return Outcome::Drawn;
}

void SdlPainter::EndFrame() {
    mTexts.EndFrame();
    mPictures.EndFrame();
    mLastDrawCalls = mQuads.TakeDrawCalls();
    double pixels = mQuads.TakePixels();
    // How many times over the screen was painted: 5,184,000 pixels on 1920 × 1080 make 2.5. An
    // empty screen gives 0 instead of a division by zero.
    mLastScreens = mScreen.x > 0 && mScreen.y > 0 ? float(pixels / (double(mScreen.x) * mScreen.y)) : 0;
}

// ---- The drawable kinds' items ----

SdlPainter::Outcome SdlPainter::DrawPicture(const DrawItem& item) {
    if (item.picture.empty()) return Outcome::Missing;
    // Comes before the image lookup, because a clip's sheet is found under another folder.
    if (item.framed) return DrawClipFrame(item);
    const PictureCache::Named& named = mPictures.Image(item.picture);
    if (item.sliced) return DrawSliced(item, named);
    const DrawBox& box = item.box;
    const Vec2 scale = item.placement.scale;
    // The scale may be negative, a raster's size may not. A box 50 wide at scale 2 asks for 100
    // pixels, which Sized takes up to 108.
    float w = std::abs((box.x1 - box.x0) * scale.x), h = std::abs((box.y1 - box.y0) * scale.y);
    const Picture* picture = mPictures.Sized(named, w, h);
    // Asked for at the same size and not drawn, so that its raster is made ahead of time.
    // `picture` stays valid, since adding to the cache's map moves no entries.
    if (!item.ready.empty()) mPictures.Sized(mPictures.Image(item.ready), w, h);
    if (!picture) return Outcome::Missing;
    // Waiting is told apart by address: the cache has a single entry for it.
    if (picture == mPictures.Waiting()) return Outcome::Waiting;
    PlacePicture(item.placement, box, item.color, *picture, item.mirrored);
    return Outcome::Drawn;
}

SdlPainter::Outcome SdlPainter::DrawClipFrame(const DrawItem& item) {
    const std::string& path = mPictures.Clip(item.picture);
    const Picture* sheet = mPictures.File(path);
    if (!sheet) return Outcome::Missing;
    const PictureFrame& f = item.frame;
    // Frame data and sheet are separate files that may disagree; reading past the edge would smear
    // or show other pixels.
    if (f.x < 0 || f.y < 0 || f.x + f.width > sheet->width || f.y + f.height > sheet->height) {
        // The insert succeeds once for each path and frame, so a looping clip does not fill the
        // log.
        if (mWarned.insert(path + "#" + std::to_string(f.index)).second) {
            std::string clip = "Clip " + (item.clipName ? *item.clipName : std::string());
            std::string frame = std::to_string(f.index);
            Log::Warning(f.sheet ? clip + ": frame " + frame + " lies outside its sheet " + path
                                 : clip + " has no frame " + frame + " in its atlas " + path);
        }
        return Outcome::Missing;
    }
    float sw = float(sheet->width), sh = float(sheet->height);
    SDL_FRect uv{float(f.x) / sw, float(f.y) / sh, float(f.width) / sw, float(f.height) / sh};
    if (!f.sheet) {
        // A frame from an atlas fills the whole box; it has no trimming to undo.
        Quad(item.placement, item.box, item.color, sheet->texture, uv, sheet->opaque);
        return Outcome::Drawn;
    }
    // A trimmed frame keeps its place in the untrimmed one; the sheet's rows run down, the box's up.
    const DrawBox& box = item.box;
    float w = box.x1 - box.x0, h = box.y1 - box.y0;
    // In a box from 0 to 100, a frame with top 0.2 and bottom 0.7 lies between 30 and 80.
    DrawBox at{box.x0 + f.left * w, box.y1 - f.bottom * h, box.x0 + f.right * w, box.y1 - f.top * h};
    Quad(item.placement, at, item.color, sheet->texture, uv, sheet->opaque);
    return Outcome::Drawn;
}

SdlPainter::Outcome SdlPainter::DrawSliced(const DrawItem& item, const PictureCache::Named& named) {
    // Invisible counts as drawn, or a fallback would appear in place of a faded picture.
    if (item.color.a <= 0.002f) return Outcome::Drawn;
    // The slices are measured in viewBox units, which only a vector picture has.
    if (!named.vector) return Outcome::Missing;
    Vec2 own = mPictures.OwnSize(named.path);
    if (own.x <= 0 || own.y <= 0) return Outcome::Missing;
    // One canvas unit a picture unit, at the pixels the canvas is seen at.
    Vec2 pixels = own * item.unitPixels;
    // Stepped here and passed to Rastered directly. A picture of 64 units at 1.5 pixels each is
    // 96, stepped to 108; going through Sized would step it again, to 128.
    int rasterWidth = PictureCache::RasterStep(pixels.x * std::abs(item.placement.scale.x));
    int rasterHeight = PictureCache::RasterStep(pixels.y * std::abs(item.placement.scale.y));
    const Picture* picture = mPictures.Rastered(named.path, rasterWidth, rasterHeight);
    if (!picture) return Outcome::Missing;
    if (picture == mPictures.Waiting()) return Outcome::Waiting;
    const DrawBox& box = item.box;
    SlicePatch patches[9];
    // Borders and size are both in canvas pixels, not in those of the raster, which may be larger.
    // The patches' uv are shares of the picture, so any raster size fits them.
    int count = NineSlice({box.x0, box.y0}, {box.x1, box.y1}, pixels, item.sliceBorder * item.unitPixels, patches);
    for (int i = 0; i < count; ++i) {
        const SlicePatch& patch = patches[i];
        SDL_FRect uv{patch.uvMin.x, patch.uvMin.y, patch.uvMax.x - patch.uvMin.x, patch.uvMax.y - patch.uvMin.y};
        Quad(item.placement, {patch.min.x, patch.min.y, patch.max.x, patch.max.y}, item.color, picture->texture, uv,
             picture->opaque);
    }
    return Outcome::Drawn;
}

void SdlPainter::DrawPlaceholder(const DrawItem& item) {
    // Copies, because Unscale changes both the placement and the box.
    DrawPlacement p = item.placement;
    DrawBox b = item.box;
    Unscale(p, b);
    float w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w < 1 || h < 1 || item.color.a <= 0) return;
    Boxed(p, b, item.color);
    // A smaller box is left unlabelled, but it is still drawn.
    if (item.text.empty() || w < 24 || h < 14) return;
    float pad = std::clamp(std::min(w, h) * 0.06f, 2.0f, 10.0f);
    // The text is 18% of the height: 85 gives 15, made even 14. What is still too wide is shrunk
    // by the fit flag.
    Text(p, {b.x0 + pad, b.y0, b.x1 - pad, b.y1}, DeveloperText(item.text), Even(std::clamp(int(h * 0.18f), 10, 28)), 0,
         TextAlignment::Center, InkOn(item.color), true);
}

void SdlPainter::DrawText(const DrawItem& item) {
    TextAlignment align = AlignOf(item.align);
    int wrap = item.wrap;
    // Measured unwrapped first; if that width is within the wrap limit, wrapping is switched off.
    if (item.oneLineIfItFits)
        if (const TextTextureCache::Entry* line = mTexts.Get(item.text, item.pixels, 0, align, item.face))
            if (line->width <= wrap) wrap = 0;
    // Only unwrapped text is shrunk to fit; wrapped text keeps its size.
    Text(item.placement, item.box, item.text, item.pixels, wrap, align, item.color, wrap == 0, item.face);
}

// ---- Debug overlay ----

void SdlPainter::DrawDebugOverlay(const std::vector<std::string>& lines) {
    constexpr int NAME_PIXELS = 14, INFO_PIXELS = 18;
    // No clear, as this goes over the frame already sent. The world and screen size were stored by
    // Draw, which has to have run before.
    mQuads.Begin(mScreen, {0, 0, 0, 255}, false);
    // The same list the pointer router tests taps against.
    for (UiImage* image : TapReceivers(*mWorld)) {
        DrawPlacement p;
        DrawBox box{};
        float k = 1;
        // The rectangle that taps test, unturned.
        if (!PlaceOnScreen(*image->Owner(), false, p, box, k)) continue;
        Unscale(p, box);
        Outline(p, box, 2, TAP_OUTLINE);
        const std::string name = DeveloperText(image->Owner()->Name());
        if (auto* e = mTexts.Get(name, NAME_PIXELS, 0, TextAlignment::Left)) {
            // Sizes taken before the next Get, which may move the entry.
            DrawBox tag{box.x0 + 2, box.y1 - 2 - float(e->height), box.x0 + 6 + float(e->width), box.y1 - 2};
            Quad(p, tag, DEVELOPER_PANEL);
            Text(p, {tag.x0 + 2, tag.y0, tag.x1, tag.y1}, name, NAME_PIXELS, 0, TextAlignment::Left, TAP_OUTLINE,
                 false);
        }
    }
    DrawPlacement screen;
    float top = mScreen.y - 8, widest = 0, height = 0;
    std::vector<float> heights;
    std::vector<std::string> shown;
    // An empty line becomes a space, so that it still takes up a line's height.
    for (auto& line : lines) shown.push_back(line.empty() ? " " : DeveloperText(line));
    for (auto& line : shown) {
        // Measured in a pass of its own: the panel lies under the text, so it must be queued
        // first, and its size depends on all the lines.
        auto* e = mTexts.Get(line, INFO_PIXELS, 0, TextAlignment::Left);
        if (e) widest = std::max(widest, float(e->width));
        heights.push_back(e ? float(e->height) : float(INFO_PIXELS));
        height += heights.back();
    }
    if (!shown.empty()) {
        // The text starts 8 pixels inside the panel's left edge and 4 below its top, which leaves
        // 4 under the last line.
        Quad(screen, {8, top - height - 8, 8 + widest + 16, top}, DEVELOPER_PANEL);
        float y = top - 4;
        for (size_t i = 0; i < shown.size(); ++i) {
            float h = heights[i];
            Text(screen, {16, y - h, 16 + widest, y}, shown[i], INFO_PIXELS, 0, TextAlignment::Left, {1, 1, 1, 1},
                 false);
            y -= h;
        }
    }
    // Sent at once and past the layer, which therefore learns nothing of the overlay.
    mQuads.Flush(mRenderer);
}

// ---- Primitives ----

void SdlPainter::PlacePicture(const DrawPlacement& placement, const DrawBox& box, Color color, const Picture& picture,
                              bool mirrored) {
    const SDL_FRect& c = picture.content;
    // A raster without visible pixels needs no quad.
    if (c.w <= 0 || c.h <= 0) return;
    float w = box.x1 - box.x0, h = box.y1 - box.y0;
    // Texture rows run down, the box's up; mirrored, the picture's left is the box's right.
    float left = mirrored ? box.x1 - (c.x + c.w) * w : box.x0 + c.x * w;
    DrawBox part{left, box.y1 - (c.y + c.h) * h, left + c.w * w, box.y1 - c.y * h};
    // A negative width runs the texture backwards, from 0.6 down to 0.1 in that case.
    SDL_FRect uv = mirrored ? SDL_FRect{c.x + c.w, c.y, -c.w, c.h} : c;
    Quad(placement, part, color, picture.texture, uv, picture.opaque);
}

void SdlPainter::Quad(const DrawPlacement& p, const DrawBox& box, Color color, SDL_Texture* texture, SDL_FRect uv,
                      bool opaqueTexture) {
    // A scale of zero leaves no area to fill.
    if (color.a <= 0.002f || p.scale.x == 0 || p.scale.y == 0) return;
    SDL_Color c = ToSdl(color);
    // Has to be settled before flat colour borrows the atlas below, since after that the texture
    // is no longer null. The rounded alpha counts, so 0.999 is opaque.
    bool opaque = c.a == 255 && (opaqueTexture || !texture);
    // Flat colour comes from the text atlas's white patch, so it batches with the text.
    if (!texture && mTexts.Atlas()) {
        texture = mTexts.Atlas();
        uv = mTexts.WhiteUv();
    }
    // Clockwise from the top left, in step with the uvs. The batch relies on this order for its
    // two triangles and for the area's diagonals.
    const Vec2 corners[4] = {p.Apply({box.x0, box.y1}), p.Apply({box.x1, box.y1}), p.Apply({box.x1, box.y0}),
                             p.Apply({box.x0, box.y0})};
    const SDL_FPoint uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
    SDL_Vertex vertices[4];
    // The flip to SDL's rows: on a screen 1080 high, y 1000 becomes 80.
    for (int i = 0; i < 4; ++i) vertices[i] = {{corners[i].x, mScreen.y - corners[i].y}, c, uvs[i]};
    mQuads.Add(texture, vertices, opaque, p.sin == 0);
}

void SdlPainter::Boxed(const DrawPlacement& p, const DrawBox& b, Color fill) {
    // 3% of the shorter side, from 1 to 3 pixels: 50 gives 1.5, and 200 would give 6 but stops at
    // 3.
    float t = std::clamp(std::min(b.x1 - b.x0, b.y1 - b.y0) * 0.03f, 1.0f, 3.0f);
    Outline(p, b, t, Shade(fill, 0.45f));
    // The inside starts where the border ends, so a translucent fill is not blended twice. When
    // there is no inside, Outline has already filled the box.
    if (b.x1 - b.x0 > 2 * t && b.y1 - b.y0 > 2 * t) Quad(p, {b.x0 + t, b.y0 + t, b.x1 - t, b.y1 - t}, fill);
}

void SdlPainter::Outline(const DrawPlacement& p, const DrawBox& b, float t, Color color) {
    if (b.x1 - b.x0 <= 2 * t || b.y1 - b.y0 <= 2 * t) {
        Quad(p, b, color);
        return;
    }
    Quad(p, {b.x0, b.y1 - t, b.x1, b.y1}, color);
    Quad(p, {b.x0, b.y0, b.x1, b.y0 + t}, color);
    // The sides run between the top and bottom bars, so a translucent outline has no darker
    // corners.
    Quad(p, {b.x0, b.y0 + t, b.x0 + t, b.y1 - t}, color);
    Quad(p, {b.x1 - t, b.y0 + t, b.x1, b.y1 - t}, color);
}

void SdlPainter::Text(const DrawPlacement& placement, const DrawBox& box, const std::string& text, int pixels, int wrap,
                      TextAlignment align, Color color, bool fit, TextFace face) {
    if (color.a <= 0.002f) return;
    const TextTextureCache::Entry* entry = mTexts.Get(text, pixels, wrap, align, face);
    if (!entry) return;
    float room = box.x1 - box.x0;
    // Too wide to fit: rendered again, smaller, rather than squeezed.
    if (fit && float(entry->width) > room && room > 0) {
        // At 20 pixels and 150 wide, a room of 100 gives 13. Below 6 it goes no further, and text
        // already that small is not rendered again.
        int smaller = std::max(6, int(float(pixels) * room / float(entry->width)));
        if (smaller < pixels && !(entry = mTexts.Get(text, smaller, wrap, align, face))) return;
    }
    float k = 1;
    // Glyph widths do not shrink evenly and the size has a floor, so the text may still be too
    // wide; the rest is squeezed. A width of 104 in a room of 100 gives 0.96.
    if (fit && float(entry->width) > room && room > 0) k = room / float(entry->width);
    float w = float(entry->width) * k, h = float(entry->height) * k;
    // Text wider than its box runs over the right edge when aligned left, over the left edge when
    // aligned right, and over both when centred.
    float x = align == TextAlignment::Left    ? box.x0
              : align == TextAlignment::Right ? box.x1 - w
                                              : (box.x0 + box.x1 - w) / 2;
    float y = (box.y0 + box.y1 - h) / 2;
    DrawPlacement p = placement;
    // Unturned, unscaled text lands on whole pixels, so it stays sharp.
    if (k == 1 && p.scale.x == 1 && p.scale.y == 1 && p.sin == 0 && p.cos == 1) {
        // Origin and offset are rounded separately, so both are whole and so is their sum. The
        // width and height are whole already, since k is 1.
        p.origin = {std::round(p.origin.x), std::round(p.origin.y)};
        x = std::round(x);
        y = std::round(y);
    }
    Quad(p, {x, y, x + w, y + h}, color, entry->texture, entry->uv);
}

} // namespace eng::sdl
