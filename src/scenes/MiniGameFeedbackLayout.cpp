#include "scenes/MiniGameFeedbackLayout.h"

#include <string>

#include "camera/SaveArea.h"
#include "flow/GoldPopups.h"
#include "minigames/catcher/PlayerMove.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "scenes/SceneParts.h"

namespace {

pt::GameObject* Payer(pt::Engine& e) {
    // The catcher pays as the tray catches; the maker as a pizza is finished on its board.
    if (auto* tray = e.FindObjectOfType<PlayerMove>()) return &tray->Object();
    for (pt::GameObject* o : e.LiveObjects())
        if (o->Name() == "Pizza" && !o->Parent()) return o;
    return nullptr;
}

}  // namespace

void MiniGameFeedbackLayout::Build(pt::Engine& e) {
    auto* safe = e.FindObjectOfType<SaveArea>();
    pt::GameObject* payer = Payer(e);
    if (!safe || !payer) return;
    // Over the whole panel and drawn last on it; its texts are empty, so nothing shows until a payment.
    pt::GameObject* area = SceneParts::Rect(e, "GoldPopupArea", &safe->Object(), {0, 0}, {1, 1});
    auto* popups = area->AddComponent<GoldPopups>();
    popups->anchor = area;
    popups->worldAnchor = payer;
    popups->rise = 120;
    for (int i = 0; i < 4; ++i) {
        // Centred on the area, so the offset from its centre places it over the payer.
        pt::Text* t = SceneParts::Label(e, "GoldPopup" + std::to_string(i), area, {0.3f, 0.47f}, {0.7f, 0.53f}, "");
        t->color = {1.0f, 0.86f, 0.25f, 1};
        t->fontSize = 48;
        t->outline = true;
        popups->popups.push_back(t);
    }
}
