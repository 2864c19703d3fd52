#include "flow/GoldPopups.h"

#include <algorithm>
#include <cmath>

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"

void GoldPopups::Reflect(pt::Fields& f) {
    f.Scene("anchor", anchor).Scene("worldAnchor", worldAnchor).Scene("popups", popups).Scene("rise", rise);
}

void GoldPopups::OnEnable() {
    if (!GoldManager::HasInstance()) return;
    last_ = GoldManager::Instance().CurrentGold();
    primed_ = true;
}

void GoldPopups::FirstFrame() {
    if (!primed_) last_ = GoldManager::Instance().CurrentGold();
    ages_.assign(popups.size(), kSeconds);
    starts_.assign(popups.size(), {});
    amounts_.assign(popups.size(), 0);
    for (auto& p : popups)
        if (p) p->text = "";
}

void GoldPopups::Update() {
    const GoldAmount gold = GoldManager::Instance().CurrentGold();
    // Half a unit hides float noise; a NaN wallet shows nothing.
    if (gold > last_ + 0.5) Show(gold - last_);
    last_ = gold;

    pt::Engine& engine = GetEngine();
    const float scale = engine.ScreenSize().x / 1080.0f;
    for (size_t i = 0; i < popups.size(); ++i) {
        pt::Text* text = popups[i].Get();
        if (!text || ages_[i] >= kSeconds) continue;
        ages_[i] += engine.UnscaledDeltaTime().count();
        const float t = std::min(1.0f, ages_[i] / kSeconds);
        if (t >= 1) {
            text->text = "";
            continue;
        }
        if (auto* rect = text->Object().GetComponent<pt::RectTransform>()) {
            const pt::Vec2 at{starts_[i].x, starts_[i].y + rise * scale * t};
            rect->offsetMin = at;
            rect->offsetMax = at;
        }
        text->color.a = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
    }
}

void GoldPopups::Show(GoldAmount gained) {
    if (popups.empty()) return;
    pt::Engine& engine = GetEngine();
    const auto* box = anchor ? anchor->GetComponent<pt::RectTransform>() : nullptr;
    pt::Vec2 start{};
    const pt::GameObject* world = worldAnchor.Get();
    const pt::Camera* cam = engine.MainCamera();
    if (world && cam && box) {
        // From the rectangle's centre to the paying object's place on the screen.
        const pt::ScreenRect r = box->ScreenRectangle();
        const pt::Vec3 s = cam->WorldToScreenPoint(world->Position());
        start = {s.x - (r.min.x + r.max.x) / 2, s.y - (r.min.y + r.max.y) / 2};
    }
    // Gold that comes while the youngest text still stands within a line of where a new one
    // would start joins it: two texts never draw over each other. Once it has risen a line
    // clear, the next gain starts a text of its own, which rises as fast below it.
    const float scale = engine.ScreenSize().x / 1080.0f;
    size_t youngest = popups.size();
    for (size_t i = 0; i < popups.size(); ++i)
        if (popups[i] && ages_[i] < kSeconds && (youngest == popups.size() || ages_[i] < ages_[youngest])) youngest = i;
    if (youngest < popups.size()) {
        pt::Text& text = *popups[youngest];
        const float line = text.fontSize * scale;
        const pt::Vec2 at{starts_[youngest].x, starts_[youngest].y + rise * scale * ages_[youngest] / kSeconds};
        const auto* rect = text.Object().GetComponent<pt::RectTransform>();
        const pt::ScreenRect r = rect ? rect->ScreenRectangle() : pt::ScreenRect{};
        const float width = std::max(line, r.max.x - r.min.x);
        if (std::fabs(at.y - start.y) < line && std::fabs(at.x - start.x) < width) {
            amounts_[youngest] += gained;
            text.text = "+" + Currency::ToFCurrency(amounts_[youngest]);
            return;
        }
    }
    const size_t i = next_++ % popups.size();
    pt::Text* text = popups[i].Get();
    if (!text) return;
    amounts_[i] = gained;
    text->text = "+" + Currency::ToFCurrency(gained);
    text->color.a = 1;
    ages_[i] = 0;
    starts_[i] = start;
    if (auto* rect = text->Object().GetComponent<pt::RectTransform>()) rect->offsetMin = rect->offsetMax = starts_[i];
}
