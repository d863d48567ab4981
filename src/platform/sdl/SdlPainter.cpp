#include "platform/sdl/SdlPainter.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "platform/AssetFile.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/PointerRouter.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng::sdl {

namespace {
// What only a developer reads (names, labels, captions, the overlay's lines)
// comes from the pack and may be of any length: it is cut to a line a
// screen can show, on a character's boundary, before it is rendered.
constexpr size_t DEVELOPER_TEXT_BYTES = 160;

std::string DeveloperText(const std::string& text) {
    if (text.size() <= DEVELOPER_TEXT_BYTES) return text;
    size_t cut = DEVELOPER_TEXT_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "\u2026";
}

constexpr Color TAP_OUTLINE{1.0f, 0.2f, 0.85f, 1};
constexpr Color PANEL{0, 0, 0, 0.65f};
constexpr Color DEVELOPER_INK{1.0f, 0.95f, 0.55f, 1};
constexpr size_t BATCH_LOOKBACK = 16;

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Dark ink on light fills, white on dark ones.
Color InkOn(Color fill) {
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
void Turn(float degrees, float& c, float& s) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    c = std::cos(r);
    s = std::sin(r);
}
int Even(int pixels) { return pixels & ~1; }
} // namespace

Vec2 SdlPainter::Placement::Apply(Vec2 p) const {
    float x = p.x * scale.x, y = p.y * scale.y;
    return {origin.x + x * cos - y * sin, origin.y + x * sin + y * cos};
}

SdlPainter::SdlPainter(SDL_Renderer* renderer, SdlFont& font)
    : mRenderer(renderer), mTexts(renderer, font) {
    if (SdlRasterWorker::Available()) mWorker = std::make_unique<SdlRasterWorker>();
    mTexts.SetBeforeWipe([this] { Flush(); });
}

SdlPainter::~SdlPainter() {
    for (auto& [path, image] : mImages)
        if (image.texture) SDL_DestroyTexture(image.texture);
}

// ---- Gathering what to draw ----

void SdlPainter::Collect(SceneObject& object, int layer, int& sequence) {
    if (!object.ActiveSelf() || (object.DeveloperOnly() && !mDeveloperView)) return;
    int here = layer;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        mLayers.push_back({canvas, sequence, {}});
        here = int(mLayers.size()) - 1;
    }
    int at = sequence++;
    Item ui[3]{};  // image, clip, text: the order they are drawn in on one object
    bool has[3]{};
    for (auto& c : object.Components()) {
        if (!c->Enabled()) continue;
        Component* component = c.get();
        auto onCanvas = [&](int slot, Kind kind) {
            ui[slot] = {kind, component, 0, at};
            has[slot] = true;
        };
        if (auto* clip = dynamic_cast<MovieClip*>(component)) {
            if (here >= 0) onCanvas(1, Kind::Clip);
            else mWorldItems.push_back({Kind::Clip, component, clip->EffectiveDrawOrder(), at});
        } else if (auto* sprite = dynamic_cast<SpriteImage*>(component)) {
            mWorldItems.push_back({Kind::Sprite, component, sprite->mDrawOrder, at});
        } else if (auto* label = dynamic_cast<TextLabel*>(component)) {
            if (label->mWorldSpace) mWorldItems.push_back({Kind::Text, component, label->mDrawOrder, at});
            else if (here >= 0) onCanvas(2, Kind::Text);
        } else if (dynamic_cast<UiImage*>(component) && here >= 0) {
            onCanvas(0, Kind::Image);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (has[i]) mLayers[size_t(here)].items.push_back(ui[i]);
    for (auto* child : object.Children()) Collect(*child, here, sequence);
}

SdlPainter::Placement SdlPainter::WorldPlacement(const SceneObject& object) const {
    Placement p;
    p.origin = mCamera->WorldToScreen(object.Position());
    Vec3 scale = object.WorldScale();
    p.scale = {scale.x, scale.y};
    Turn(object.WorldRotationZ(), p.cos, p.sin);
    return p;
}

bool SdlPainter::UiPlacement(const SceneObject& object, bool turned, Placement& p, Box& box, float& unitPixels) const {
    CanvasPlacement cp;
    Canvas* canvas = nullptr;
    if (!PlaceOnCanvas(object, cp, &canvas) || !canvas) return false;
    float k = canvas->ScaleFactor();
    unitPixels = k;
    p = {};
    p.origin = cp.pivot * k;
    p.scale = cp.scale;
    if (turned) Turn(object.WorldRotationZ(), p.cos, p.sin);
    box = {-cp.size.x * cp.pivotNorm.x * k, -cp.size.y * cp.pivotNorm.y * k, cp.size.x * (1 - cp.pivotNorm.x) * k,
           cp.size.y * (1 - cp.pivotNorm.y) * k};
    return true;
}

// ---- Drawing the world and the canvases ----

void SdlPainter::Draw(World& world) {
    mWorld = &world;
    mScreen = world.ScreenSize();
    mRastersThisFrame = 0;
    mRasterMilliseconds = 0;
    mStandInsDrawn = 0;
    TakeRasters();
    mWorldItems.clear();
    mLayers.clear();
    int sequence = 0;
    for (auto* root : world.Roots()) Collect(*root, -1, sequence);

    mCamera = world.MainCamera();
    Color background = mCamera ? mCamera->mBackground : Color{0, 0, 0, 1};
    SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(mRenderer, bg.r, bg.g, bg.b, 255);
    mClearPending = true;

    if (mCamera) {
        std::stable_sort(mWorldItems.begin(), mWorldItems.end(), [](const Item& a, const Item& b) {
            return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
        });
        for (auto& item : mWorldItems) DrawWorldItem(item);
    }
    std::stable_sort(mLayers.begin(), mLayers.end(), [](const CanvasLayer& a, const CanvasLayer& b) {
        int rankA = a.canvas->Rank(), rankB = b.canvas->Rank();
        return rankA != rankB ? rankA < rankB : a.sequence < b.sequence;
    });
    for (auto& layer : mLayers) {
        if (!layer.canvas->Enabled()) continue;
        for (auto& item : layer.items) DrawUiItem(item);
    }
    Flush();
}

void SdlPainter::DrawWorldItem(const Item& item) {
    SceneObject& object = *item.component->Owner();
    Placement p = WorldPlacement(object);
    float ppu = mCamera->PixelsPerUnit();
    auto centred = [ppu](Vec2 size) {
        return Box{-size.x * ppu / 2, -size.y * ppu / 2, size.x * ppu / 2, size.y * ppu / 2};
    };
    switch (item.kind) {
    case Kind::Clip: {
        auto& clip = static_cast<MovieClip&>(*item.component);
        if (clip.Definition()) DrawClip(clip, p, centred(clip.Definition()->size));
        break;
    }
    case Kind::Sprite: {
        auto& sprite = static_cast<SpriteImage&>(*item.component);
        Box box = centred(sprite.mSize);
        const Image* image = PictureOf(sprite.mSprite, p, box);
        if (image == &mWaiting) break;
        if (image) DrawPicture(p, box, sprite.mColor, *image, false);
        else DrawCaptioned(p, box, sprite.mColor, sprite.mLabel.empty() ? sprite.mSprite : sprite.mLabel);
        break;
    }
    case Kind::Text: {
        auto& label = static_cast<TextLabel&>(*item.component);
        DrawLabel(label, p, centred(label.mWorldSize), ppu / 100.0f, label.mWorldSize * 100.0f);
        break;
    }
    case Kind::Image: break;
    }
}

void SdlPainter::DrawUiItem(const Item& item) {
    SceneObject& object = *item.component->Owner();
    Placement p;
    Box box{};
    float k = 1;
    if (!UiPlacement(object, true, p, box, k)) return;
    switch (item.kind) {
    case Kind::Image: {
        auto& image = static_cast<UiImage&>(*item.component);
        DrawMark(image, p, box, k);
        if (image.Sliced() && DrawSliced(image, p, box, k)) break;
        const Image* picture = PictureOf(image.mSprite, p, box);
        if (picture == &mWaiting) break;
        if (picture) DrawPicture(p, box, image.mColor, *picture, false);
        else Quad(p, box, image.mColor);
        break;
    }
    case Kind::Clip: DrawClip(static_cast<MovieClip&>(*item.component), p, box); break;
    case Kind::Text: {
        auto& label = static_cast<TextLabel&>(*item.component);
        DrawLabel(label, p, box, k, {(box.x1 - box.x0) / k, (box.y1 - box.y0) / k});
        break;
    }
    case Kind::Sprite: break;
    }
}

void SdlPainter::DrawMark(const UiImage& image, const Placement& placement, const Box& box, float unitPixels) {
    if (image.mMark.empty() || !TakesTaps(*mWorld, image)) return;
    float x = box.x0 + (box.x1 - box.x0) * image.mMarkAt.x, y = box.y0 + (box.y1 - box.y0) * image.mMarkAt.y;
    float w = image.mMarkSize.x * unitPixels / 2, h = image.mMarkSize.y * unitPixels / 2;
    Box at{x - w, y - h, x + w, y + h};
    const Image* picture = PictureOf(image.mMark, placement, at);
    if (!picture || picture == &mWaiting) return;
    // A slow breath of brightness, on the game's clock, so that a paused game holds it still.
    double phase = std::sin(2 * std::numbers::pi * mWorld->Time() / MARK_PULSE_SECONDS);
    DrawPicture(placement, at, {1, 1, 1, float(MARK_ALPHA_MID + MARK_ALPHA_SWING * phase)}, *picture, false);
}

void SdlPainter::DrawClip(MovieClip& clip, const Placement& placement, const Box& box) {
    const ClipDefinition* def = clip.Definition();
    if (!def) return;
    Box drawn = box;
    if (!DrawClipArt(clip, *def, placement, box, drawn)) {
        Placement p = placement;
        Box b = drawn;
        Unscale(p, b);
        Color fill = Times(def->tint, clip.GetColor());
        if (b.x1 - b.x0 >= 1 && b.y1 - b.y0 >= 1 && fill.a > 0) Frame(p, b, fill);
    }
    if (mDeveloperView) DrawClipTag(clip, *def, placement, drawn);
}

bool SdlPainter::DrawClipArt(MovieClip& clip, const ClipDefinition& def, const Placement& placement, const Box& box,
                             Box& drawn) {
    Color color = clip.GetColor();
    if (!def.sheetFrames.empty() && DrawSheetFrame(clip, def, placement, box, color)) return true;
    if (!def.atlas.empty() && def.frameWidth > 0 && def.frameHeight > 0) {
        std::string path = (std::filesystem::path(mWorld->Clips().Folder()) / def.atlas).string();
        if (const Image* atlas = LoadImage(path)) {
            int frame = std::max(0, clip.CurrentFrame());
            int x = (frame % def.columns) * def.frameWidth, y = (frame / def.columns) * def.frameHeight;
            if (x + def.frameWidth <= atlas->width && y + def.frameHeight <= atlas->height) {
                float w = float(atlas->width), h = float(atlas->height);
                Quad(placement, box, color, atlas->texture,
                     {float(x) / w, float(y) / h, float(def.frameWidth) / w, float(def.frameHeight) / h},
                     atlas->opaque);
                return true;
            }
            if (mWarned.insert(path + "#" + std::to_string(frame)).second)
                Log::Warning("Clip " + def.name + " has no frame " + std::to_string(frame) + " in its atlas " + path);
        }
    }
    // Storyboard form: the sequence's picture (or its cycle's now), or the box, at its place on the path.
    const ClipSequence* seq = clip.Sequence();
    bool facesLeft = seq && seq->facing == Facing::Left;
    const std::string* pose = seq ? &seq->pose : nullptr;
    ClipPose posed;
    if (def.size.x > 0 && def.size.y > 0 && clip.CurrentPose(posed)) {
        // A close-up whose figure has gone shows only its place, drawn by the panel.
        if (clip.FigureGone()) return true;
        float ux = (box.x1 - box.x0) / def.size.x, uy = (box.y1 - box.y0) / def.size.y;
        float x = box.x0 + posed.feet.x * ux, y = box.y0 + (posed.feet.y + posed.bob) * uy;
        drawn = {x - posed.figure.x * ux / 2, y, x + posed.figure.x * ux / 2, y + posed.figure.y * uy};
        facesLeft = posed.facesLeft;
        pose = posed.picture;
    }
    if (!pose || pose->empty()) return false;
    const Image* picture = PictureOf(*pose, placement, drawn);
    // A cycle's next picture is made at this size before it is due, and until
    // one is, the sequence's own picture stands in for it.
    if (posed.next && *posed.next != *pose) PictureOf(*posed.next, placement, drawn);
    if ((!picture || picture == &mWaiting) && *pose != seq->pose) picture = PictureOf(seq->pose, placement, drawn);
    if (picture == &mWaiting) return true;
    if (!picture) return false;
    DrawPicture(placement, drawn, color, *picture, facesLeft);
    return true;
}

bool SdlPainter::DrawSheetFrame(MovieClip& clip, const ClipDefinition& def, const Placement& placement,
                                const Box& box, Color color) {
    std::string path = (std::filesystem::path(mWorld->Clips().Folder()) / def.sheetImage).string();
    const Image* sheet = LoadImage(path);
    int frame = clip.CurrentFrame();
    if (!sheet || frame < 0 || size_t(frame) >= def.sheetFrames.size()) return false;
    const SheetFrame& f = def.sheetFrames[size_t(frame)];
    if (f.x < 0 || f.y < 0 || f.x + f.width > sheet->width || f.y + f.height > sheet->height) {
        if (mWarned.insert(path + "#" + std::to_string(frame)).second)
            Log::Warning("Clip " + def.name + ": frame " + std::to_string(frame) + " lies outside its sheet " + path);
        return false;
    }
    // A trimmed frame keeps its place in the untrimmed one; the sheet's rows run down, the box's up.
    float w = box.x1 - box.x0, h = box.y1 - box.y0;
    Box at{box.x0 + f.left * w, box.y1 - f.bottom * h, box.x0 + f.right * w, box.y1 - f.top * h};
    float sw = float(sheet->width), sh = float(sheet->height);
    Quad(placement, at, color, sheet->texture,
         {float(f.x) / sw, float(f.y) / sh, float(f.width) / sw, float(f.height) / sh}, sheet->opaque);
    return true;
}

void SdlPainter::DrawClipTag(MovieClip& clip, const ClipDefinition& def, const Placement& placement,
                              const Box& box) {
    Placement p = placement;
    Box b = box;
    Unscale(p, b);
    float w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w < 24 || h < 18) return;
    float pad = std::clamp(std::min(w, h) * 0.06f, 2.0f, 8.0f);
    // Even sizes only, so that clips of about the same size share their texts.
    int pixels = Even(std::clamp(int(h * 0.12f), 10, 18));
    float line = float(pixels) * 1.3f;
    std::vector<std::string> lines{def.label.empty() ? def.name : def.label,
                                   clip.SequenceName().empty()
                                       ? std::string("no sequence")
                                       : clip.SequenceName() + "  " + std::to_string(clip.CurrentFrame())};
    // Looked up in the table, not through the game's term lookup: drawing is not playing.
    if (const ClipSequence* seq = clip.Sequence(); seq && !seq->caption.empty()) {
        auto& table = Localization::Table();
        auto it = table.find(seq->caption);
        lines.push_back(it != table.end() ? it->second : seq->caption);
    }
    float bar = std::clamp(h * 0.04f, 3.0f, 8.0f);
    float height = std::min(h, pad * 3 + bar + line * float(lines.size()));
    Box tag{b.x0, b.y0, b.x1, b.y0 + height};
    Quad(p, tag, PANEL);
    Box track{tag.x0 + pad, tag.y0 + pad, tag.x1 - pad, tag.y0 + pad + bar};
    Box done = track, rest = track;
    done.x1 = rest.x0 = track.x0 + (track.x1 - track.x0) * std::clamp(clip.SequenceProgress(), 0.0f, 1.0f);
    Quad(p, done, clip.IsPlaying() ? DEVELOPER_INK : Color{1, 1, 1, 0.45f});
    Quad(p, rest, Color{1, 1, 1, 0.2f});
    float top = tag.y1 - pad;
    for (auto& text : lines) {
        if (top - line < track.y1) break;
        Text(p, {tag.x0 + pad, top - line, tag.x1 - pad, top}, DeveloperText(text), pixels, 0, TextAlignment::Center,
             DEVELOPER_INK, true);
        top -= line;
    }
}

void SdlPainter::DrawCaptioned(const Placement& placement, const Box& box, Color fill, const std::string& caption) {
    Placement p = placement;
    Box b = box;
    Unscale(p, b);
    float w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w < 1 || h < 1 || fill.a <= 0) return;
    Frame(p, b, fill);
    if (!mDeveloperView || caption.empty() || w < 24 || h < 14) return;
    float pad = std::clamp(std::min(w, h) * 0.06f, 2.0f, 10.0f);
    Text(p, {b.x0 + pad, b.y0, b.x1 - pad, b.y1}, DeveloperText(caption), Even(std::clamp(int(h * 0.18f), 10, 28)), 0,
         TextAlignment::Center, InkOn(fill), true);
}

void SdlPainter::DrawLabel(const TextLabel& label, const Placement& placement, const Box& box, float unitPixels,
                           Vec2 boxUnits) {
    if (label.mText.empty() || label.mColor.a <= 0) return;
    float size = label.DrawnFontSize(boxUnits.x, boxUnits.y) * unitPixels;
    Placement p = placement;
    Box b = box;
    // Evenly scaled text (a bubble popping up) is rendered at the size it is
    // seen at, so it stays sharp; the atlas is sampled pixel for pixel.
    float sx = std::abs(p.scale.x), sy = std::abs(p.scale.y);
    if (sx > 0 && std::abs(sx - sy) <= 0.01f * sx && sx != 1) {
        size *= sx;
        b = {b.x0 * sx, b.y0 * sy, b.x1 * sx, b.y1 * sy};
        p.scale = {p.scale.x < 0 ? -1.0f : 1.0f, p.scale.y < 0 ? -1.0f : 1.0f};
    }
    int pixels = int(std::lround(size));
    if (pixels < 1) return;
    // Auto-sized text is one line by design; other text wraps at its box,
    // with a little room for rounding between measured and drawn widths.
    int wrap = label.mAutoSize ? 0 : std::max(0, int(std::ceil((b.x1 - b.x0) * 1.04f + 2)));
    // A line can draw a little wider than its width measured at the reference
    // size. Text that stays one line is drawn as that line, fitted to its box
    // rather than spilled past it (over a speech bubble's margins); a wrapped
    // rendering is as wide as its wrap, so it cannot tell.
    TextAlignment align = AlignOf(label.mAlign);
    if (wrap > 0 && label.mText.find('\n') == std::string::npos)
        if (const TextTextureCache::Entry* line = mTexts.Get(label.mText, pixels, 0, align, label.mFace))
            if (line->width <= wrap) wrap = 0;
    Text(p, b, label.mText, pixels, wrap, align, label.mColor, wrap == 0, label.mFace);
}

void SdlPainter::EndFrame() {
    mTexts.EndFrame();
    ++mFrame;
    if (mFrame % RASTER_KEEP_FRAMES == 0) ForgetUnusedRasters();
    mLastDrawCalls = mDrawCalls;
    mDrawCalls = 0;
    mLastScreens = mScreen.x > 0 && mScreen.y > 0 ? float(mPixels / (double(mScreen.x) * mScreen.y)) : 0;
    mPixels = 0;
}

// ---- Primitives ----

void SdlPainter::Unscale(Placement& placement, Box& box) {
    float sx = placement.scale.x, sy = placement.scale.y;
    float x0 = box.x0 * sx, x1 = box.x1 * sx, y0 = box.y0 * sy, y1 = box.y1 * sy;
    box = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    placement.scale = {1, 1};
}

void SdlPainter::Quad(const Placement& p, const Box& box, Color color, SDL_Texture* texture, SDL_FRect uv,
                      bool opaqueTexture) {
    if (color.a <= 0.002f || p.scale.x == 0 || p.scale.y == 0) return;
    SDL_Color c = ToSdl(color);
    bool opaque = c.a == 255 && (opaqueTexture || !texture);
    // Flat colour comes from the text atlas's white patch, so it batches with the text.
    if (!texture && mTexts.Atlas()) {
        texture = mTexts.Atlas();
        uv = mTexts.WhiteUv();
    }
    const Vec2 corners[4] = {p.Apply({box.x0, box.y1}), p.Apply({box.x1, box.y1}), p.Apply({box.x1, box.y0}),
                             p.Apply({box.x0, box.y0})};
    const SDL_FPoint uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
    float x0 = corners[0].x, x1 = x0, y0 = mScreen.y - corners[0].y, y1 = y0;
    for (auto& corner : corners) {
        x0 = std::min(x0, corner.x);
        x1 = std::max(x1, corner.x);
        y0 = std::min(y0, mScreen.y - corner.y);
        y1 = std::max(y1, mScreen.y - corner.y);
    }
    if (x1 <= 0 || y1 <= 0 || x0 >= mScreen.x || y0 >= mScreen.y) return;
    // Nothing queued so far would show through an unturned opaque quad over
    // every pixel's centre, not even the background.
    if (opaque && p.sin == 0 && x0 < 0.5f && y0 < 0.5f && x1 > mScreen.x - 0.5f && y1 > mScreen.y - 0.5f) {
        for (size_t i = 0; i < mBatchCount; ++i) mPixels -= mBatches[i].pixels;
        mBatchCount = 0;
        mClearPending = false;
    }
    // The quad's area: half the cross product of its diagonals.
    Vec2 d1 = corners[2] - corners[0], d2 = corners[3] - corners[1];
    double area = std::abs(d1.x * d2.y - d1.y * d2.x) / 2;
    mPixels += area;

    Batch* batch = nullptr;
    for (size_t i = mBatchCount, looked = 0; i > 0 && looked < BATCH_LOOKBACK; --i, ++looked) {
        Batch& earlier = mBatches[i - 1];
        if (earlier.texture == texture) {
            if (earlier.opaque == opaque) {
                batch = &earlier;
                break;
            }
            // Blended, an opaque quad comes out the same: it goes with the
            // blending batch unless an unblended one is found further back.
            if (opaque && !batch) batch = &earlier;
        }
        if (x0 < earlier.x1 && earlier.x0 < x1 && y0 < earlier.y1 && earlier.y0 < y1) break;
    }
    if (!batch) {
        if (mBatchCount == mBatches.size()) mBatches.emplace_back();
        batch = &mBatches[mBatchCount++];
        batch->texture = texture;
        batch->opaque = opaque;
        batch->pixels = 0;
        batch->vertices.clear();
        batch->indices.clear();
        batch->x0 = x0;
        batch->y0 = y0;
        batch->x1 = x1;
        batch->y1 = y1;
    }
    batch->x0 = std::min(batch->x0, x0);
    batch->y0 = std::min(batch->y0, y0);
    batch->x1 = std::max(batch->x1, x1);
    batch->y1 = std::max(batch->y1, y1);
    batch->pixels += area;
    int base = int(batch->vertices.size());
    for (int i = 0; i < 4; ++i) batch->vertices.push_back({{corners[i].x, mScreen.y - corners[i].y}, c, uvs[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) batch->indices.push_back(base + i);
}

// A placeholder's box: its fill inside a darker outline, each pixel drawn once.
void SdlPainter::Frame(const Placement& p, const Box& b, Color fill) {
    float t = std::clamp(std::min(b.x1 - b.x0, b.y1 - b.y0) * 0.03f, 1.0f, 3.0f);
    Outline(p, b, t, Shade(fill, 0.45f));
    if (b.x1 - b.x0 > 2 * t && b.y1 - b.y0 > 2 * t) Quad(p, {b.x0 + t, b.y0 + t, b.x1 - t, b.y1 - t}, fill);
}

void SdlPainter::Outline(const Placement& p, const Box& b, float t, Color color) {
    if (b.x1 - b.x0 <= 2 * t || b.y1 - b.y0 <= 2 * t) {
        Quad(p, b, color);
        return;
    }
    Quad(p, {b.x0, b.y1 - t, b.x1, b.y1}, color);
    Quad(p, {b.x0, b.y0, b.x1, b.y0 + t}, color);
    Quad(p, {b.x0, b.y0 + t, b.x0 + t, b.y1 - t}, color);
    Quad(p, {b.x1 - t, b.y0 + t, b.x1, b.y1 - t}, color);
}

void SdlPainter::Text(const Placement& placement, const Box& box, const std::string& text, int pixels, int wrap,
                      TextAlignment align, Color color, bool fit, TextFace face) {
    if (color.a <= 0.002f) return;
    const TextTextureCache::Entry* entry = mTexts.Get(text, pixels, wrap, align, face);
    if (!entry) return;
    float room = box.x1 - box.x0;
    // Too wide to fit: rendered again, smaller, rather than squeezed.
    if (fit && float(entry->width) > room && room > 0) {
        int smaller = std::max(6, int(float(pixels) * room / float(entry->width)));
        if (smaller < pixels && !(entry = mTexts.Get(text, smaller, wrap, align, face))) return;
    }
    float k = 1;
    if (fit && float(entry->width) > room && room > 0) k = room / float(entry->width);
    float w = float(entry->width) * k, h = float(entry->height) * k;
    float x = align == TextAlignment::Left    ? box.x0
              : align == TextAlignment::Right ? box.x1 - w
                                              : (box.x0 + box.x1 - w) / 2;
    float y = (box.y0 + box.y1 - h) / 2;
    Placement p = placement;
    // Unturned, unscaled text lands on whole pixels, so it stays sharp.
    if (k == 1 && p.scale.x == 1 && p.scale.y == 1 && p.sin == 0 && p.cos == 1) {
        p.origin = {std::round(p.origin.x), std::round(p.origin.y)};
        x = std::round(x);
        y = std::round(y);
    }
    Quad(p, {x, y, x + w, y + h}, color, entry->texture, entry->uv);
}

void SdlPainter::Flush() {
    if (mClearPending) {
        SDL_RenderClear(mRenderer);
        mClearPending = false;
    }
    for (size_t i = 0; i < mBatchCount; ++i) {
        Batch& b = mBatches[i];
        // The renderer takes the blend mode as the quads are queued; the
        // textures are left blending, as they are made.
        SDL_BlendMode blend = b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (b.texture) SDL_SetTextureBlendMode(b.texture, blend);
        else SDL_SetRenderDrawBlendMode(mRenderer, blend);
        SDL_RenderGeometry(mRenderer, b.texture, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                           int(b.indices.size()));
        if (b.texture) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
        else SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        ++mDrawCalls;
    }
    mBatchCount = 0;
}

namespace {
// Vector pictures are rasterised at sizes in steps of about a fifth, rounded
// up: a picture zooming or drawn at two sizes at once is rasterised at a few
// sizes, each once, and drawn at most a fifth smaller than its raster.
int RasterStep(float pixels, int most) {
    int wanted = std::clamp(int(std::ceil(pixels)), 1, most);
    int step = int(std::ceil(std::exp2(std::ceil(std::log2(float(wanted)) * 4.0f - 1e-4f) / 4.0f)));
    return std::clamp(std::max(step, wanted), 1, most);
}
} // namespace

bool SdlPainter::DrawSliced(const UiImage& image, const Placement& placement, const Box& box, float unitPixels) {
    if (image.mSprite.empty()) return false;
    if (image.mColor.a <= 0.002f) return true;
    std::filesystem::path file = mWorld->Assets() / "images" / image.mSprite;
    if (file.extension() != ".svg") return false;
    Vec2 own = PictureSize(file.string());
    if (own.x <= 0 || own.y <= 0) return false;
    // One canvas unit a picture unit, at the pixels the canvas is seen at.
    Vec2 pixels = own * unitPixels;
    int rasterWidth = RasterStep(pixels.x * std::abs(placement.scale.x), MAX_RASTER);
    int rasterHeight = RasterStep(pixels.y * std::abs(placement.scale.y), MAX_RASTER);
    const Image* picture = LoadImage(file.string(), std::make_pair(rasterWidth, rasterHeight));
    if (!picture) return false;
    if (picture == &mWaiting) return true;
    SlicePatch patches[9];
    int count = NineSlice({box.x0, box.y0}, {box.x1, box.y1}, pixels, image.mSliceBorder * unitPixels, patches);
    for (int i = 0; i < count; ++i) {
        const SlicePatch& patch = patches[i];
        SDL_FRect uv{patch.uvMin.x, patch.uvMin.y, patch.uvMax.x - patch.uvMin.x, patch.uvMax.y - patch.uvMin.y};
        Quad(placement, {patch.min.x, patch.min.y, patch.max.x, patch.max.y}, image.mColor, picture->texture, uv,
             picture->opaque);
    }
    return true;
}

Vec2 SdlPainter::PictureSize(const std::string& path) {
    auto it = mPictureSizes.find(path);
    if (it != mPictureSizes.end()) return it->second;
    Vec2 size{};
    std::string head, unread;
    if (ReadPictureFile(path, head, unread)) head.resize(std::min<size_t>(head.size(), 4096));
    size_t at = head.find("viewBox=\"");
    if (at != std::string::npos) {
        std::string numbers = head.substr(at + 9, head.find('"', at + 9) - (at + 9));
        std::replace(numbers.begin(), numbers.end(), ',', ' ');
        std::istringstream values(numbers);
        float x = 0, y = 0, w = 0, h = 0;
        if (values >> x >> y >> w >> h) size = {w, h};
    }
    mPictureSizes[path] = size;
    return size;
}

const SdlPainter::Image* SdlPainter::PictureOf(const std::string& sprite, const Placement& placement,
                                                const Box& box) {
    if (sprite.empty()) return nullptr;
    std::filesystem::path file = mWorld->Assets() / "images" / sprite;
    if (!file.has_extension()) file += ".png";
    if (file.extension() != ".svg") return LoadImage(file.string());
    float w = std::abs((box.x1 - box.x0) * placement.scale.x), h = std::abs((box.y1 - box.y0) * placement.scale.y);
    return LoadImage(file.string(), std::make_pair(RasterStep(w, MAX_RASTER), RasterStep(h, MAX_RASTER)));
}

const SdlPainter::Image* SdlPainter::LoadImage(const std::string& path, std::optional<std::pair<int, int>> raster) {
    std::string key = raster ? path + RASTER_MARK + std::to_string(raster->first) + "x" + std::to_string(raster->second)
                             : path;
    auto it = mImages.find(key);
    if (it != mImages.end()) {
        it->second.lastDrawn = mFrame;
        return it->second.texture ? &it->second : nullptr;
    }
    if (!raster) {
        ++mPictureLoads;
        Raster loaded;
        loaded.key = key;
        loaded.path = path;
        std::string bytes;
        if (ReadPictureFile(path, bytes, loaded.error)) {
            SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
            loaded.surface = file ? IMG_Load_RW(file, 1) : nullptr;
            loaded.opaque = loaded.surface && IsOpaque(loaded.surface);
            if (!loaded.surface) loaded.error = IMG_GetError();
        }
        return Adopt(loaded, false);
    }
    // A picture that cannot be read is not read again at another size.
    if (mUnreadable.contains(path)) return nullptr;
    if (mRequested.contains(key)) return StandIn(path);
    // Rasterising takes milliseconds a picture, tens for one the size of the
    // screen: small ones are made at once while the frame has time for them,
    // the others on the worker's thread (or, without one, in later frames),
    // drawn meanwhile from a raster of another size or not at all, never as a box.
    bool inTime = mRastersThisFrame == 0 || mRasterMilliseconds < RASTER_BUDGET_MS;
    bool small = raster->first * raster->second <= SMALL_RASTER_PIXELS;
    if (mWorker && !(small && inTime)) {
        ++mPictureLoads;
        mRequested.insert(key);
        mWorker->Request(key, path, raster->first, raster->second);
        return StandIn(path);
    }
    if (!inTime) return StandIn(path);
    ++mPictureLoads;
    auto started = std::chrono::steady_clock::now();
    Raster made = RasteriseSvg(key, path, raster->first, raster->second);
    ++mRastersThisFrame;
    mRasterMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return Adopt(made, true);
}

void SdlPainter::DrawPicture(const Placement& placement, const Box& box, Color color, const Image& picture,
                             bool mirrored) {
    const SDL_FRect& c = picture.content;
    if (c.w <= 0 || c.h <= 0) return;
    float w = box.x1 - box.x0, h = box.y1 - box.y0;
    // Texture rows run down, the box's up; mirrored, the picture's left is the box's right.
    float left = mirrored ? box.x1 - (c.x + c.w) * w : box.x0 + c.x * w;
    Box part{left, box.y1 - (c.y + c.h) * h, left + c.w * w, box.y1 - c.y * h};
    SDL_FRect uv = mirrored ? SDL_FRect{c.x + c.w, c.y, -c.w, c.h} : c;
    Quad(placement, part, color, picture.texture, uv, picture.opaque);
}

const SdlPainter::Image* SdlPainter::StandIn(const std::string& path) {
    ++mStandInsDrawn;
    const Image* other = nullptr;
    std::string prefix = path + RASTER_MARK;
    for (auto at = mImages.lower_bound(prefix); at != mImages.end() && at->first.starts_with(prefix); ++at)
        if (at->second.texture && (!other || at->second.width > other->width)) other = &at->second;
    return other ? other : &mWaiting;
}

const SdlPainter::Image* SdlPainter::Adopt(Raster& made, bool raster) {
    Image image;
    image.raster = raster;
    image.lastDrawn = mFrame;
    image.opaque = made.opaque;
    if (made.surface) {
        image.texture = SDL_CreateTextureFromSurface(mRenderer, made.surface);
        if (!image.texture) made.error = SDL_GetError();
        SDL_FreeSurface(made.surface);
        made.surface = nullptr;
    }
    if (image.texture) {
        SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
        SDL_QueryTexture(image.texture, nullptr, nullptr, &image.width, &image.height);
        if (raster && image.width > 0 && image.height > 0) {
            float w = float(image.width), h = float(image.height);
            image.content = {float(made.content.x) / w, float(made.content.y) / h, float(made.content.w) / w,
                             float(made.content.h) / h};
        }
    } else {
        Log::Warning("Image " + made.path + " cannot be loaded: " + made.error);
        if (raster) mUnreadable.insert(made.path);
    }
    auto it = mImages.insert_or_assign(made.key, image).first;
    return it->second.texture ? &it->second : nullptr;
}

void SdlPainter::TakeRasters() {
    if (!mWorker) return;
    for (Raster& made : mWorker->TakeFinished()) {
        mRequested.erase(made.key);
        Adopt(made, true);
    }
}

void SdlPainter::ForgetUnusedRasters() {
    for (auto it = mImages.begin(); it != mImages.end();) {
        if (it->second.raster && mFrame - it->second.lastDrawn > RASTER_KEEP_FRAMES) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = mImages.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Debug overlay ----

void SdlPainter::DrawDebugOverlay(const std::vector<std::string>& lines) {
    constexpr int NAME_PIXELS = 14, INFO_PIXELS = 18;
    // The same list the pointer router tests taps against.
    for (UiImage* image : TapReceivers(*mWorld)) {
        Placement p;
        Box box{};
        float k = 1;
        // The rectangle that taps test, unturned.
        if (!UiPlacement(*image->Owner(), false, p, box, k)) continue;
        Unscale(p, box);
        Outline(p, box, 2, TAP_OUTLINE);
        const std::string name = DeveloperText(image->Owner()->Name());
        if (auto* e = mTexts.Get(name, NAME_PIXELS, 0, TextAlignment::Left)) {
            // Sizes taken before the next Get, which may move the entry.
            Box tag{box.x0 + 2, box.y1 - 2 - float(e->height), box.x0 + 6 + float(e->width), box.y1 - 2};
            Quad(p, tag, PANEL);
            Text(p, {tag.x0 + 2, tag.y0, tag.x1, tag.y1}, name, NAME_PIXELS, 0, TextAlignment::Left, TAP_OUTLINE,
                 false);
        }
    }
    Placement screen;
    float top = mScreen.y - 8, widest = 0, height = 0;
    std::vector<float> heights;
    std::vector<std::string> shown;
    for (auto& line : lines) shown.push_back(line.empty() ? " " : DeveloperText(line));
    for (auto& line : shown) {
        auto* e = mTexts.Get(line, INFO_PIXELS, 0, TextAlignment::Left);
        if (e) widest = std::max(widest, float(e->width));
        heights.push_back(e ? float(e->height) : float(INFO_PIXELS));
        height += heights.back();
    }
    if (!shown.empty()) {
        Quad(screen, {8, top - height - 8, 8 + widest + 16, top}, PANEL);
        float y = top - 4;
        for (size_t i = 0; i < shown.size(); ++i) {
            float h = heights[i];
            Text(screen, {16, y - h, 16 + widest, y}, shown[i], INFO_PIXELS, 0,
                 TextAlignment::Left, {1, 1, 1, 1}, false);
            y -= h;
        }
    }
    Flush();
}

} // namespace eng::sdl
