/*
 * Turns the engine's live objects into one back-to-front list of draw commands: sky, world
 * sprites, lowered interface parts, raised sprites, then the rest of the interface tree. World
 * positions pass through the main camera, and its upward y is turned into a y counted down from
 * the top of the screen. When an opaque picture fills the screen, what lies before it in the order
 * is left out, while the movement of hidden characters is still followed. The helpers read the
 * pass number, screen height, text scale and hiding flags that Draw sets first, so they depend on
 * being called from it.
 */
#include "render/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "render/Bitmap.h"
#include "render/ComponentLookup.h"

namespace pt {
namespace {

Color Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The weights add up to 1, so white gives 1 and black 0; callers compare the result with a
// threshold near the middle to give only light text a shadow.
float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Rotations about z simply add up along the parent chain, so the object's own angle and those of
// its ancestors are summed in degrees.
float WorldRotation(const GameObject& object) {
    float degrees = 0;
    for (const GameObject* o = &object; o; o = o->Parent()) degrees += o->RotationZ();
    return degrees;
}

// A dark rim for text on pictures of any colour: the text drawn in the rim's colour at the eight
// places around its own, then the text. Made of plain texts, so every renderer draws it alike.
void AddText(DrawList& out, DrawText d, bool outline) {
    if (outline) {
        DrawText rim = d;
        rim.shadow = false;
        rim.color = {0.12f, 0.08f, 0.05f, 0.9f * d.color.a};
        // The rim grows with the text but is at least one pixel: size 54 moves the copies by 3
        // pixels, size 10 by 1.
        const float step = std::max(1.0f, std::round(d.size / 18));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                // The centre place is left for the text itself, which is added last so that it
                // lies over all eight copies.
                if (dx == 0 && dy == 0) continue;
                rim.x = d.x + static_cast<float>(dx) * step;
                rim.y = d.y + static_cast<float>(dy) * step;
                out.Add(rim);
            }
        d.shadow = false;  // the rim already parts it from what is behind
    }
    out.Add(d);
}

}  // namespace

void SceneDrawer::Draw(Engine& engine, DrawList& out, RealSeconds now) {
    const double seconds = now.count();
    // A new number for each pass lets the end of Draw tell the tracks used in this pass from stale
    // ones.
    ++pass_;
    const Vec2 screen = engine.ScreenSize();
    screenHeight_ = screen.y;
    // Interface sizes are authored for a 1080-pixel-wide screen.
    textScale_ = screen.x > 0 ? screen.x / 1080.0f : 1.0f;

    std::vector<GameObject*> objects = engine.LiveObjects();
    // The last cover found wins, both among the roots and inside FindCover. That is the order
    // DrawInterface walks in, so the winner is the topmost one and everything drawn before it can
    // be dropped.
    cover_ = nullptr;
    for (GameObject* o : objects)
        if (!o->Parent() && o->ActiveInHierarchy())
            if (const GameObject* c = FindCover(engine, *o)) cover_ = c;
    hidden_ = cover_ != nullptr;
    // Not on the cover's first frame: that one is on the screen soonest with the cover alone.
    paintedAhead_ = cover_ != lastCover_;
    lastCover_ = cover_;
    if (!hidden_) DrawBackground(engine, out);

    std::vector<Behaviour*> live = engine.LiveBehaviours();
    std::vector<SpriteRenderer*> sprites, underlays, raised;
    std::vector<GameObject*> lowered;
    for (Behaviour* b : live) {
        // These bits stand in for a type check: the static_casts below are valid only because the
        // matching bit was tested first.
        const uint8_t kinds = parts_.KindsOf(*b);
        if (kinds & ComponentLookup::kSprite)
            if (auto* s = static_cast<SpriteRenderer*>(b); s->IsActive() && !s->sprite.empty())
                (s->underlay ? underlays : s->overLowered ? raised : sprites).push_back(s);
        if (kinds & ComponentLookup::kRect)
            if (auto* r = static_cast<RectTransform*>(b); r->lowered && r->IsActive()) lowered.push_back(&r->Object());
    }
    auto byOrder = [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; };
    // A stable sort keeps sprites of equal order in the sequence the engine listed them, so
    // overlapping ones are not reshuffled by the sort itself.
    std::stable_sort(sprites.begin(), sprites.end(), byOrder);
    std::stable_sort(raised.begin(), raised.end(), byOrder);
    // Underlays (the roof) go over the backdrop and the shaft, under the floors.
    if (Camera* cam = engine.MainCamera()) {
        // The underlays go in once, just before the first sprite of order 0 or more: with orders
        // -5, -1, 0 and 3 they land between -1 and 0.
        bool underlaid = false;
        for (SpriteRenderer* s : sprites) {
            if (!underlaid && s->sortingOrder >= 0) {
                underlaid = true;
                for (SpriteRenderer* u : underlays) hidden_ ? KeepHidden(engine, *u) : DrawUnderlay(*cam, *u, out);
            }
            hidden_ ? KeepHidden(engine, *s) : DrawSprite(engine, *s, out, seconds);
        }
    }

    // The lowered parts, then what is drawn over them, then the rest of the interface (which
    // leaves the lowered parts out). A cover hides them as it hides the world.
    const bool coverAhead = hidden_;
    for (GameObject* o : lowered) {
        // DrawInterface clears hidden_ when it reaches the cover and does not set it again, so
        // each lowered part has to start from the saved value.
        hidden_ = coverAhead;
        drawingLowered_ = true;
        DrawInterface(engine, *o, out);
        drawingLowered_ = false;
    }
    // This tests coverAhead and not hidden_, which the walk over the lowered parts may have
    // cleared.
    if (Camera* cam = engine.MainCamera(); cam && !raised.empty())
        for (SpriteRenderer* s : raised) coverAhead ? KeepHidden(engine, *s) : DrawSprite(engine, *s, out, seconds);
    hidden_ = coverAhead;
    for (GameObject* o : objects)
        if (!o->Parent() && o->ActiveInHierarchy()) DrawInterface(engine, *o, out);

    // Tracks not followed in this pass are dropped, because their keys are bare object addresses
    // that must not outlive the objects. Characters off the screen or under a cover still go
    // through Follow and keep theirs.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.seen == pass_ ? std::next(it) : tracks_.erase(it);
}

// Returns the last object in drawing order, in this subtree, whose picture hides the whole screen,
// or null. Children are searched after their parent because they are painted over it.
const GameObject* SceneDrawer::FindCover(Engine& engine, GameObject& object) {
    const GameObject* found = nullptr;
    constexpr uint8_t kPicture = ComponentLookup::kRect | ComponentLookup::kImage;
    const bool picture = (parts_.KindsIn(object) & kPicture) == kPicture;
    const RectTransform* rect = picture ? parts_.Get<RectTransform>(object) : nullptr;
    const Image* image = picture ? parts_.Get<Image>(object) : nullptr;
    // Only backdrops cover: other pictures keep their shape inside their rectangle.
    if (rect && image && image->IsActive() && art_.IsCover(image->sprite)) {
        const ScreenRect r = rect->ScreenRectangle();
        const float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
        if (w > 0 && h > 0) {
            // The picture is drawn into a scratch list and the resulting command is examined, so
            // the test uses the very placement that DrawPicture will produce later. Anything other
            // than a single image command, such as a plain rectangle, does not count as a cover.
            scratch_.Clear();
            DrawPicture(*image, r.min.x, screenHeight_ - r.max.y, w, h, WorldRotation(object), scratch_);
            const auto* d = scratch_.Size() == 1 ? std::get_if<DrawImage>(&scratch_.Commands()[0]) : nullptr;
            const Vec2 screen = engine.ScreenSize();
            // Placed on whole pixels as every renderer places it, so "covers" is exact.
            if (d && d->tint.a >= 1 && d->fill >= 1 && std::fabs(d->rotation) <= 0.01f && d->tileHeight <= 0 &&
                ToPixel(d->x) <= 0 && ToPixel(d->y) <= 0 && ToPixel(d->x + d->w) >= ToPixel(screen.x) &&
                ToPixel(d->y + d->h) >= ToPixel(screen.y) && art_.Opaque(d->image))
                found = &object;
        }
    }
    for (GameObject* child : object.Children())
        if (child->ActiveInHierarchy())
            if (const GameObject* c = FindCover(engine, *child)) found = c;
    return found;
}

// Takes the place of DrawSprite while a cover is up. Following the character here keeps its
// position and facing current, so it does not start afresh when the cover goes away.
void SceneDrawer::KeepHidden(Engine& engine, SpriteRenderer& sprite) {
    GameObject& object = sprite.Object();
    if (art_.IsCharacter(sprite.sprite)) Follow(engine, object, object.LossyScale().x < 0);
    // Sprite is called for its side effect of preparing the picture, and the flag limits this to
    // one unpainted picture per pass, which spreads the work over the frames the cover is shown.
    if (!paintedAhead_ && !art_.Painted(sprite.sprite)) {
        art_.Sprite(sprite.sprite);
        paintedAhead_ = true;
    }
}

// Works out whether a character is moving, and which way it faces, by comparing its position with
// the one stored in an earlier frame.
SceneDrawer::Track& SceneDrawer::Follow(Engine& engine, GameObject& object, bool flipX) {
    Track& t = tracks_[&object];
    const Vec3 p = object.Position();
    // On first sight there is nothing to compare with, so the facing comes from the caller's
    // scale.
    if (t.seen == 0) {
        t.position = p;
        t.flip = flipX;
        t.frame = engine.FrameIndex();
    } else if (t.frame != engine.FrameIndex()) {
        // This runs once per engine frame. If a second pass in the same frame compared again, the
        // difference would be zero and a walking character would appear to stand still.
        const float dx = p.x - t.position.x, dy = p.y - t.position.y;
        t.moving = std::fabs(dx) + std::fabs(dy) > 1e-4f;
        // Only sideways movement turns the character, so one riding straight up keeps its last
        // facing. Moving right sets the flip, moving left clears it.
        if (std::fabs(dx) > 1e-4f) t.flip = dx > 0;
        t.position = p;
        t.frame = engine.FrameIndex();
    }
    t.seen = pass_;
    return t;
}

void SceneDrawer::DrawBackground(Engine& engine, DrawList& out) {
    const Vec2 screen = engine.ScreenSize();
    DrawRect sky;
    sky.w = screen.x, sky.h = screen.y;
    sky.color = Hex(0x3F86D6);
    // The higher the camera climbs over the tower, the deeper the blue.
    if (Camera* cam = engine.MainCamera()) {
        // Screen y grows upward for the camera, so screen.y is the top edge and 0 the bottom one.
        const float top = cam->ScreenToWorldPoint({0, screen.y, 0}).y;
        const float bottom = cam->ScreenToWorldPoint({0, 0, 0}).y;
        // The blend runs from world height 8 to 68 and is clamped outside: at 38, t is 0.5 and the
        // colour lies halfway between the two blues.
        auto at = [](float y) {
            const float t = std::clamp((y - 8.0f) / 60.0f, 0.0f, 1.0f);
            const Color low = Hex(0x3F86D6), high = Hex(0x14306E);
            return Color{low.r + (high.r - low.r) * t, low.g + (high.g - low.g) * t, low.b + (high.b - low.b) * t, 1};
        };
        sky.color = at(top);
        sky.bottom = at(bottom);
        sky.gradient = true;
    } else {
        sky.color = Hex(0x202020);
    }
    out.Add(sky);
}

// The size follows the parent's scale and leaves out the sprite's own; its colour, flip and
// rotation are not applied either.
void SceneDrawer::DrawUnderlay(const Camera& cam, const SpriteRenderer& sprite, DrawList& out) {
    const GameObject& o = sprite.Object();
    const SpriteArt& art = art_.Sprite(sprite.sprite);
    const Vec3 p = o.Position();
    const Vec3 scale = o.Parent() ? o.Parent()->LossyScale() : Vec3{1, 1, 1};
    const float w = art.width * std::fabs(scale.x), h = art.height * std::fabs(scale.y);
    // a is the top left corner and b the bottom right, with y still counted upward. On a screen
    // 1920 high, a.y = 1500 and b.y = 1200 give a top of 420 and a height of 300.
    const Vec3 a = cam.WorldToScreenPoint({p.x - art.pivotX * w, p.y + (1 - art.pivotY) * h, 0});
    const Vec3 b = cam.WorldToScreenPoint({p.x + (1 - art.pivotX) * w, p.y - art.pivotY * h, 0});
    DrawImage d;
    d.image = art.image;
    d.x = a.x, d.y = screenHeight_ - a.y, d.w = b.x - a.x, d.h = a.y - b.y;
    out.Add(d);
}

// Picks the pose from the animator's activity and from the movement Follow measured; an object
// without an animator counts as walking.
Pose SceneDrawer::PoseOf(GameObject& object, bool moving) {
    using Activity = Animator::Activity;
    const Animator* animator = parts_.Get<Animator>(object);
    const Activity activity = animator ? animator->activity : Activity::Walking;
    switch (activity) {
        case Activity::Working:
            return Pose::Cook;
        case Activity::Standing:
            return Pose::Idle;
        case Activity::FromLoad:
            // The animator cannot be null here, since a missing one was given Walking above. With
            // a load this falls through to the carrying poses, without one it ends at plain
            // walking or idling.
            if (!animator->carrying) break;
            [[fallthrough]];
        case Activity::Carrying:
            return moving ? Pose::Carry : Pose::CarryIdle;
        case Activity::Walking:
            break;
    }
    return moving ? Pose::Walk : Pose::Idle;
}

// Needs a main camera; Draw checks for one before calling this.
void SceneDrawer::DrawSprite(Engine& engine, SpriteRenderer& sprite, DrawList& out, double seconds) {
    Camera* cam = engine.MainCamera();
    GameObject& object = sprite.Object();
    const SpriteArt& art = art_.Sprite(sprite.sprite);
    const Vec3 p = object.Position();
    const Vec3 scale = object.LossyScale();
    const Vec3 parentScale = object.Parent() ? object.Parent()->LossyScale() : Vec3{1, 1, 1};
    const float w = art.width * std::fabs(scale.x), h = art.height * std::fabs(scale.y);
    float left = p.x - art.pivotX * w, bottom = p.y - art.pivotY * h, top = bottom + h;
    float tile = 0;
    // The padding and the tile height use the parent's scale, so the sprite's own vertical scale
    // makes a tiled picture longer without stretching its tiles.
    if (art.tile > 0) {
        bottom -= art.padBottom * std::fabs(parentScale.y);
        top += art.padTop * std::fabs(parentScale.y);
        tile = art.tile * std::fabs(parentScale.y);
    }
    if (art.bob) {
        // The sine is mapped to 0 to 1, so the sprite rises by up to 18% of its height and never
        // sinks below its place. Moving both edges alike keeps its size.
        const float lift = h * 0.18f * static_cast<float>(0.5 + 0.5 * std::sin(seconds * 6.0));
        bottom += lift, top += lift;
    }

    DrawImage d;
    d.image = art.image;
    d.tint = sprite.color;
    d.flipX = scale.x < 0;
    d.rotation = WorldRotation(object);
    d.pivotX = art.pivotX;
    // The art's pivot is measured from the bottom, but the draw command counts y downward from the
    // top.
    d.pivotY = 1 - art.pivotY;
    if (art.character) {
        // Facing and walking come from how the worker moves between frames: the game turns
        // workers by their scale at fixed points, which lags on a first trip.
        const Track& t = Follow(engine, object, d.flipX);
        if (art.facesMotion) d.flipX = t.flip;
        const Pose pose = PoseOf(object, t.moving);
        // Each worker steps at its own phase, the same in every run (pictures and screenshots repeat).
        const int phase = static_cast<int>(object.CreationIndex() & 7);
        const double rate = pose == Pose::Cook ? 6.0 : 9.0;
        // The step number grows with time: at 2 seconds a walker is at 18 plus its phase, a cook
        // at 12 plus its phase.
        d.image = art_.PoseImage(art, pose, static_cast<int>(seconds * rate) + phase);
    }
    const Vec3 a = cam->WorldToScreenPoint({left, top, 0});
    const Vec3 b = cam->WorldToScreenPoint({left + w, bottom, 0});
    d.x = a.x;
    d.y = screenHeight_ - a.y;
    d.w = b.x - a.x;
    d.h = a.y - b.y;
    if (tile > 0) {
        // Projecting two points and subtracting cancels the camera's position, which leaves the
        // tile's height in pixels.
        const Vec3 t0 = cam->WorldToScreenPoint({0, 0, 0}), t1 = cam->WorldToScreenPoint({0, tile, 0});
        d.tileHeight = t1.y - t0.y;
    }
    const Vec2 screen = engine.ScreenSize();
    // Off-screen sprites cost nothing but the test (a rotated one may reach a little further).
    const float margin = std::fabs(d.rotation) > 0.01f ? std::max(d.w, d.h) : 0.0f;
    // This comes after Follow on purpose: a character outside the screen still has its track
    // stamped and its position updated.
    if (d.x > screen.x + margin || d.x + d.w < -margin || d.y > screen.y + margin || d.y + d.h < -margin) return;
    out.Add(d);
}

// Takes a rectangle in pixels from the top left and draws by one of three routes: a plain
// rectangle when there is no sprite name, rounded rectangles for shape and bar panels, or a
// picture. Only the picture route uses the rotation.
void SceneDrawer::DrawPicture(const Image& image, float x, float y, float w, float h, float rotation, DrawList& out) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const PanelArt* panel = image.sprite.empty() ? nullptr : art_.Panel(image.sprite);
    using Mode = PanelArt::Mode;
    if (image.sprite.empty()) {
        // No picture: a plain rectangle of the image's colour.
        DrawRect d;
        d.x = x, d.y = y, d.w = w * fill, d.h = h;
        d.color = image.color;
        out.Add(d);
        return;
    }
    if (panel && (panel->mode == Mode::Shape || panel->mode == Mode::Bar)) {
        // Border and radius are fractions of the shorter side, so a long button has the same
        // corners as a square one of its height.
        const float side = std::min(w, h);
        const float border = std::max(1.0f, panel->borderWidth * side);
        const float radius = panel->radius * side;
        if (panel->mode == Mode::Bar) {
            // The track shows how far the bar has to go.
            out.Add(DrawRect{x, y, w, h, Times(Hex(panel->track), image.color), radius});
            // An empty bar still shows its track, whereas an empty shape further down draws
            // nothing.
            if (fill <= 0) return;
            // The filled part is never narrower than its two rounded ends: with w 200, radius 10
            // and fill 0.05, the 10 pixels become 20.
            const float fw = std::max(w * fill, 2 * radius);
            out.Add(DrawRect{x + border, y + border, fw - 2 * border, h - 2 * border,
                             Times(Hex(panel->fill), image.color), std::max(0.0f, radius - border)});
            out.Add(DrawRect{x + border * 2,
                             y + border * 1.5f,
                             fw - 4 * border,
                             (h - 2 * border) * 0.35f,
                             {1, 1, 1, 0.3f * image.color.a},
                             std::max(0.0f, radius - 2 * border)});
            return;
        }
        if (fill <= 0) return;
        const float fw = std::max(w * fill, 2 * radius);
        out.Add(DrawRect{x, y, fw, h, Times(Hex(panel->border), image.color), radius});
        const DrawRect inner{x + border,
                             y + border,
                             fw - 2 * border,
                             h - 2 * border,
                             Times(Hex(panel->fill), image.color),
                             std::max(0.0f, radius - border)};
        out.Add(inner);
        // A soft highlight on the upper part reads as a raised button.
        if (panel->shine)
            out.Add(DrawRect{inner.x + border,
                             inner.y + border * 0.5f,
                             inner.w - 2 * border,
                             std::min((inner.h - border) * 0.42f, side * 0.5f),
                             {1, 1, 1, 0.16f * image.color.a},
                             std::max(0.0f, inner.radius - border)});
        return;
    }
    DrawImage d;
    d.tint = image.color;
    d.fill = fill;
    d.rotation = rotation;
    bool keepShape = true, cover = false;
    if (panel) {
        d.image = panel->image;
        cover = panel->mode == Mode::Cover;
    } else {
        const SpriteArt& art = art_.Sprite(image.sprite);
        d.image = art.image;
        // Fallback art has no proportions worth keeping, so it is stretched over the whole
        // rectangle.
        keepShape = !art.fallback;
    }
    // The image number is checked against the list before indexing; without a usable picture the
    // rectangle's own size is kept.
    const Bitmap* picture = d.image >= 0 && static_cast<size_t>(d.image) < art_.Images().size()
                                ? &art_.Images()[static_cast<size_t>(d.image)]
                                : nullptr;
    float dw = w, dh = h;
    if (picture && !picture->Empty() && keepShape) {
        // Kept in proportion: inside the rectangle, or covering it for backdrops.
        const float aspect = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
        // For a square picture in a 200 by 100 rectangle, fitting inside gives 100 by 100, while
        // covering gives 200 by 200, which reaches 50 pixels past the top and bottom once centred.
        if ((w / h > aspect) != cover)
            dw = h * aspect;
        else
            dh = w / aspect;
    }
    d.x = x + (w - dw) / 2, d.y = y + (h - dh) / 2, d.w = dw, d.h = dh;
    out.Add(d);
}

void SceneDrawer::DrawWorldImage(Engine& engine, GameObject& object, DrawList& out) {
    Camera* cam = engine.MainCamera();
    const Image* image = parts_.Get<Image>(object);
    if (!cam || !image || !image->IsActive()) return;
    // An interface image placed in the world: as large as its picture would be as a sprite.
    const SpriteArt& art = art_.Sprite(image->sprite.empty() ? "white" : image->sprite);
    const Vec3 p = object.Position();
    const Vec3 scale = object.LossyScale();
    const float w = art.width * std::fabs(scale.x), h = art.height * std::fabs(scale.y);
    const Vec3 a = cam->WorldToScreenPoint({p.x - art.pivotX * w, p.y + (1 - art.pivotY) * h, 0});
    const Vec3 b = cam->WorldToScreenPoint({p.x + (1 - art.pivotX) * w, p.y - art.pivotY * h, 0});
    // The image is passed on as it is, so one without a sprite name becomes a plain coloured
    // rectangle of the size that "white" would have.
    DrawPicture(*image, a.x, screenHeight_ - a.y, b.x - a.x, a.y - b.y, WorldRotation(object), out);
}

void SceneDrawer::DrawWorldText(Engine& engine, GameObject& object, DrawList& out) {
    Camera* cam = engine.MainCamera();
    const Text* text = parts_.Get<Text>(object);
    if (!cam || !text || !text->IsActive() || text->text.empty()) return;
    const Vec3 p = cam->WorldToScreenPoint(object.Position());
    DrawText d;
    d.text = text->text;
    d.size = text->fontSize * textScale_;
    // The box is not measured from the text but derived from its size, and centred on the
    // projected point: size 40 gives 480 by 80 pixels.
    d.w = d.size * 12, d.h = d.size * 2;
    d.x = p.x - d.w / 2;
    d.y = screenHeight_ - p.y - d.h / 2;
    d.color = text->color;
    d.shadow = Luminance(text->color) > 0.5f;
    d.shrinkToFit = false;
    // Texts in the world stand on the kitchens' and the sky's pictures.
    AddText(out, d, true);
}

// Walks the tree depth first, drawing a parent before its children so that they lie over it.
void SceneDrawer::DrawInterface(Engine& engine, GameObject& object, DrawList& out) {
    // From here on drawing is switched back on for the cover, its children and whatever follows in
    // the walk; the flag stays cleared after returning.
    if (&object == cover_) hidden_ = false;
    const uint8_t kinds = parts_.KindsIn(object);
    const RectTransform* rect = kinds & ComponentLookup::kRect ? parts_.Get<RectTransform>(object) : nullptr;
    // Drawn already, ahead of the rest.
    if (rect && rect->lowered && !drawingLowered_) return;
    // Clearing the flag at the lowered root means that another lowered part nested inside it is
    // skipped here and drawn from its own entry in Draw's list.
    if (rect && rect->lowered) drawingLowered_ = false;  // its children are its own
    if (hidden_) {
        // Under the cover: nothing of it is seen.
    } else if (!rect) {
        if (kinds & ComponentLookup::kImage) DrawWorldImage(engine, object, out);
        if (kinds & ComponentLookup::kText) DrawWorldText(engine, object, out);
    } else {
        const ScreenRect r = rect->ScreenRectangle();
        // The rectangle comes with y counted upward, so its maximum y becomes the top edge.
        const float x = r.min.x, y = screenHeight_ - r.max.y, w = r.max.x - r.min.x, h = r.max.y - r.min.y;
        const Image* image = parts_.Get<Image>(object);
        const Button* button = parts_.Get<Button>(object);
        if (image && image->IsActive() && w > 0 && h > 0) {
            DrawPicture(*image, x, y, w, h, WorldRotation(object), out);
        } else if (button && button->IsActive() && w > 0 && h > 0) {
            // A button with no picture of its own still looks pressable.
            const PanelArt* panel = art_.Panel(button->interactable ? "button" : "button_grey");
            DrawRect outer;
            outer.x = x, outer.y = y, outer.w = w, outer.h = h;
            // A 200 by 50 button gets a radius of 15 and a border of 4, which leaves the inner
            // rectangle a radius of 11.
            outer.radius = std::min(w, h) * 0.3f;
            outer.color = Hex(panel->border);
            out.Add(outer);
            const float border = std::max(2.0f, std::min(w, h) * 0.08f);
            DrawRect inner{x + border,     y + border,       w - 2 * border,
                           h - 2 * border, Hex(panel->fill), std::max(0.0f, outer.radius - border)};
            out.Add(inner);
        }
        // The text is added after the image or button of the same object, so it lies on top of it.
        const Text* text = parts_.Get<Text>(object);
        if (text && text->IsActive() && !text->text.empty() && w > 0 && h > 0) {
            DrawText d;
            d.text = text->text;
            d.x = x, d.y = y, d.w = w, d.h = h;
            d.size = text->fontSize * textScale_;
            d.color = text->color;
            d.shadow = Luminance(text->color) > 0.55f;
            AddText(out, d, text->outline);
        }
    }
    // The children are visited even while hidden_ is set, because the cover may be one of them.
    for (GameObject* child : object.Children())
        if (child->ActiveInHierarchy()) DrawInterface(engine, *child, out);
}

}  // namespace pt
