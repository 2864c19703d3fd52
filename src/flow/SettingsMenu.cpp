/*
 * Drives the settings panel from the engine's own state. Show rebuilds both labels and the
 * transfer buttons from the engine, and it runs at the first frame, at each opening and after each
 * toggle. The menu keeps no copy of the sound or music setting, so a change goes to the engine
 * first and is then read back.
 */
#include "flow/SettingsMenu.h"

#include "flow/Sounds.h"
#include "platform/Engine.h"

void SettingsMenu::Reflect(pt::Fields& f) {
    f.Scene("SettingsPanel", SettingsPanel)
        .Scene("SoundText", SoundText)
        .Scene("TransferButtons", TransferButtons)
        .Method("Open", this, &SettingsMenu::Open)
        .Method("Close", this, &SettingsMenu::Close)
        .Scene("MusicText", MusicText)
        .Method("ToggleSound", this, &SettingsMenu::ToggleSound)
        .Method("ToggleMusic", this, &SettingsMenu::ToggleMusic)
        .Method("ExportSave", this, &SettingsMenu::ExportSave)
        .Method("ImportSave", this, &SettingsMenu::ImportSave);
}

void SettingsMenu::FirstFrame() { Show(); }

void SettingsMenu::Show() {
    pt::Engine& engine = GetEngine();
    // Without a device neither setting can be heard: say so rather than "On".
    const bool device = engine.HasSoundDevice();
    SoundText->text = !device ? kNoDeviceText : engine.SoundOn() ? "Sound: On" : "Sound: Off";
    if (MusicText) MusicText->text = !device ? kNoDeviceText : engine.MusicOn() ? "Music: On" : "Music: Off";
    TransferButtons->SetActive(engine.CanTransferSaves());
}

// Refreshed before the panel appears, so a setting changed elsewhere since the last Show is not
// displayed stale.
void SettingsMenu::Open() {
    Show();
    SettingsPanel->SetActive(true);
    Sounds::Instance().PlayClick();
}

void SettingsMenu::Close() {
    Sounds::Instance().PlayClick();
    SettingsPanel->SetActive(false);
}

// Show must follow the setter, since it reads the new value back. Without a device the setting
// still flips, but the label keeps the no-device text.
void SettingsMenu::ToggleSound() {
    pt::Engine& engine = GetEngine();
    engine.SetSoundOn(!engine.SoundOn());
    Show();
    // Heard only when it was just switched on.
    Sounds::Instance().PlayClick();
}

void SettingsMenu::ToggleMusic() {
    pt::Engine& engine = GetEngine();
    engine.SetMusicOn(!engine.MusicOn());
    Show();
    Sounds::Instance().PlayClick();
}

void SettingsMenu::ExportSave() {
    pt::Engine& engine = GetEngine();
    // Asked again here, because the method is also registered by name and can be reached without
    // the button.
    if (engine.CanTransferSaves()) engine.onExportSave();
}

void SettingsMenu::ImportSave() {
    pt::Engine& engine = GetEngine();
    if (engine.CanTransferSaves()) engine.onImportSave();
}
