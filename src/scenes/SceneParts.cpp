/*
 * Assembles the objects scenes are made of, from bare game objects up to buttons, the canvas and
 * the camera. Labels, pictures and buttons build on Rect, which builds on Make, and each returns
 * the component its caller goes on to set up. Nothing is kept here between calls. The board's half
 * height, worked out from the screen's shape, sizes the camera here and drives BoardFit later.
 */
#include "scenes/SceneParts.h"

#include <algorithm>

#include "camera/SaveArea.h"
#include "flow/StoreNotice.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"

pt::GameObject* SceneParts::Make(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec3 local,
                                 bool active) {
    pt::GameObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(local);
    if (!active) o->SetActive(false);
    return o;
}

pt::SpriteRenderer* SceneParts::Sprite(pt::GameObject* o, const std::string& picture, int order) {
    auto* s = o->AddComponent<pt::SpriteRenderer>();
    s->sprite = picture;
    s->sortingOrder = order;
    return s;
}

// Anchors are fractions of the parent's box, so {0, 0} to {1, 1} covers it whole.
pt::GameObject* SceneParts::Rect(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                                 pt::Vec2 anchorMax, bool active) {
    pt::GameObject* o = Make(e, name, parent, {}, active);
    auto* rect = o->AddComponent<pt::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    return o;
}

pt::Text* SceneParts::Label(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                            pt::Vec2 anchorMax, const std::string& text) {
    auto* t = Rect(e, name, parent, anchorMin, anchorMax)->AddComponent<pt::Text>();
    t->text = text;
    return t;
}

pt::Image* SceneParts::Picture(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                               pt::Vec2 anchorMax, const std::string& picture) {
    auto* image = Rect(e, name, parent, anchorMin, anchorMax)->AddComponent<pt::Image>();
    image->sprite = picture;
    return image;
}

// Comes without handlers, which the caller adds to the returned button; the caption is a child
// object filling it.
pt::Button* SceneParts::Button(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                               pt::Vec2 anchorMax, const std::string& caption) {
    pt::GameObject* o = Rect(e, name, parent, anchorMin, anchorMax);
    o->AddComponent<pt::Image>()->sprite = "button";
    auto* button = o->AddComponent<pt::Button>();
    Label(e, name + "Caption", o, {0, 0}, {1, 1}, caption);
    return button;
}

void SceneParts::StoreNoticeBand(pt::Engine& e, pt::GameObject* parent) {
    // The notice sits on an object of its own, active from the start, while the band it is given
    // starts hidden.
    auto* notice = Make(e, "StoreNotice", nullptr, {})->AddComponent<StoreNotice>();
    pt::GameObject* band = Rect(e, "StoreNoticePanel", parent, {0.03f, 0.11f}, {0.97f, 0.19f}, false);
    band->AddComponent<pt::Image>()->sprite = "panel_dark";
    band->AddComponent<pt::Button>()->onClick.push_back(Call(notice, &StoreNotice::Dismiss));
    pt::Text* text = Label(e, "StoreNoticeText", band, {0.03f, 0.05f}, {0.97f, 0.95f}, "");
    text->fontSize = 30;
    notice->NoticePanel = band;
    notice->NoticeText = text;
}

// Returns the inner panel, not the canvas, so what scenes add goes under the object carrying
// SaveArea.
pt::GameObject* SceneParts::Canvas(pt::Engine& e) {
    pt::GameObject* canvas = Make(e, "Canvas", nullptr, {});
    canvas->AddComponent<pt::RectTransform>();
    pt::GameObject* panel = Make(e, "MainPanel", canvas, {});
    panel->AddComponent<pt::RectTransform>();
    panel->AddComponent<SaveArea>();
    return panel;
}

pt::GameObject* SceneParts::MainCamera(pt::Engine& e) {
    // Ten units back from the boards, which lie at depth 0.
    pt::GameObject* o = Make(e, "Main Camera", nullptr, {0, 0, -10});
    o->SetTag("MainCamera");
    o->AddComponent<pt::Camera>()->orthographicSize = BoardHalfHeight(e);
    return o;
}

float SceneParts::BoardHalfHeight(const pt::Engine& e) {
    const pt::Vec2 s = e.ScreenSize();
    // Without a usable size the 9:16 half height stands in, which also avoids a division by zero.
    if (s.x <= 0 || s.y <= 0) return 5;
    // Exactly 1 on a 9:16 screen (1080x1920 gives 17280 / 17280), so such a board is unchanged.
    const float tallness = s.y * 9 / (s.x * 16);
    // A 1080x2400 screen gives 21600 / 17280 = 1.25, so 6.25, and the view still reaches 2.8125 to
    // either side; a wider 1536x2048 gives 0.75 and is held at 5.
    return 5 * std::max(1.0f, tallness);
}
