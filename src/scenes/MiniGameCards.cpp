#include "scenes/MiniGameCards.h"

#include "minigames/MiniGameFlow.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "scenes/BoardFit.h"
#include "scenes/SceneParts.h"

using SP = SceneParts;

MiniGameFlow* MiniGameCards::Build(pt::Engine& e, pt::GameObject* panel, BoardFit* board,
                                   const std::string& instruction) {
    auto* flow = SP::Make(e, "MiniGameFlow", nullptr, {})->AddComponent<MiniGameFlow>();

    // In the middle of the board, over the game but clear of the top line and the bottom
    // buttons; the count under the one line says when play starts.
    pt::GameObject* intro = SP::Rect(e, "IntroCard", panel, {0.08f, 0.4f}, {0.92f, 0.6f});
    intro->AddComponent<pt::Image>()->sprite = "panel";
    pt::Text* line = SP::Label(e, "IntroText", intro, {0.04f, 0.58f}, {0.96f, 0.92f}, instruction);
    line->fontSize = 34;
    flow->CountText = SP::Label(e, "CountText", intro, {0.3f, 0.06f}, {0.7f, 0.56f}, "3");
    flow->CountText->fontSize = 110;
    flow->IntroCard = intro;

    // Under the top line at the right, where neither game shows anything.
    pt::Button* pause = SP::Button(e, "PauseButton", panel, {0.84f, 0.82f}, {0.97f, 0.895f}, "II");
    pause->onClick.push_back(SP::Call(flow, &MiniGameFlow::Pause));
    board->KeepFromTop(pause->Object().GetComponent<pt::RectTransform>());

    // A cover over the whole panel takes every tap the card's buttons do not.
    pt::GameObject* card = SP::Rect(e, "PauseCard", panel, {0, 0}, {1, 1}, false);
    pt::Image* cover = card->AddComponent<pt::Image>();
    cover->sprite = "panel_dark";
    cover->color = {1, 1, 1, 0.85f};
    pt::GameObject* box = SP::Rect(e, "PauseBox", card, {0.12f, 0.36f}, {0.88f, 0.64f});
    box->AddComponent<pt::Image>()->sprite = "panel";
    SP::Label(e, "PauseTitle", box, {0.1f, 0.74f}, {0.9f, 0.94f}, "Paused");
    SP::Button(e, "ResumeButton", box, {0.1f, 0.42f}, {0.9f, 0.68f}, "Resume")
        ->onClick.push_back(SP::Call(flow, &MiniGameFlow::Resume));
    SP::Button(e, "LeaveButton", box, {0.1f, 0.08f}, {0.9f, 0.34f}, "Leave")
        ->onClick.push_back(SP::Call(flow, &MiniGameFlow::Leave));
    flow->PauseCard = card;
    return flow;
}
