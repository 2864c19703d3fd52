/*
 * Runs a mini-game's countdown and its pause. FirstFrame sets the count, and Update lowers it by
 * game time until Started() holds, then hides the intro card. Pause saves the engine's time scale
 * and sets it to 0; Resume, Leave and OnDestroy put the saved scale back, with IsPaused telling
 * whether there is one to restore.
 */
#include "minigames/MiniGameFlow.h"

#include <cmath>
#include <string>

#include "flow/Sounds.h"
#include "platform/Engine.h"
#include "platform/Input.h"

void MiniGameFlow::Reflect(pt::Fields& f) {
    f.Scene("IntroCard", IntroCard)
        .Scene("CountText", CountText)
        .Scene("PauseCard", PauseCard)
        .Code("CountdownLeft", CountdownLeft)
        .Code("IsPaused", IsPaused)
        .Method("Pause", this, &MiniGameFlow::Pause)
        .Method("Resume", this, &MiniGameFlow::Resume)
        .Method("Leave", this, &MiniGameFlow::Leave);
}

void MiniGameFlow::FirstFrame() {
    CountdownLeft = kCountdownSeconds;
    if (IntroCard) IntroCard->SetActive(true);
    if (PauseCard) PauseCard->SetActive(false);
    ShowCount();
}

void MiniGameFlow::Update() {
    pt::Engine& engine = GetEngine();
    // Escape on a desktop: the same card as the pause button's, and a second press resumes.
    if (engine.GetInput().KeyWentDown(pt::Key::Escape)) {
        if (IsPaused)
            Resume();
        else
            Pause();
    }
    if (Started()) return;
    // Game time stands still during a pause, so the count does too, while Escape above is still
    // handled.
    CountdownLeft -= engine.DeltaTime().count();
    if (Started()) {
        // The last step usually overshoots, say from 0.01 to -0.006; the field ends at exactly 0.
        CountdownLeft = 0;
        if (IntroCard) IntroCard->SetActive(false);
        return;
    }
    ShowCount();
}

void MiniGameFlow::ShowCount() {
    if (!CountText) return;
    // Whole seconds left, rounded up: "3" for the first second, "1" for the last.
    const int whole = static_cast<int>(std::ceil(CountdownLeft));
    CountText->text = std::to_string(whole < 1 ? 1 : whole);
}

void MiniGameFlow::Pause() {
    // A second Pause would save the scale 0, and Resume would then leave the game frozen.
    if (IsPaused) return;
    pt::Engine& engine = GetEngine();
    IsPaused = true;
    scaleBeforePause_ = engine.TimeScale();
    engine.SetTimeScale(0);
    if (PauseCard) PauseCard->SetActive(true);
    Sounds::Instance().PlayClick();
}

void MiniGameFlow::Resume() {
    if (!IsPaused) return;
    IsPaused = false;
    GetEngine().SetTimeScale(scaleBeforePause_);
    if (PauseCard) PauseCard->SetActive(false);
    Sounds::Instance().PlayClick();
}

void MiniGameFlow::Leave() {
    // Restores the time scale before the tower loads; does nothing when not paused.
    Resume();
    GetEngine().LoadScene(0);
}

void MiniGameFlow::OnDestroy() {
    if (IsPaused) GetEngine().SetTimeScale(scaleBeforePause_);
}
