// The settings panel behind the small button on the tower: sound and music on or off and, where the
// platform can hand the player a file, export and import of the save.
#pragma once

#include "platform/GameObject.h"
#include "platform/Text.h"

class SettingsMenu : public pt::Behaviour {
    PT_BEHAVIOUR(SettingsMenu)
    pt::Ref<pt::GameObject> SettingsPanel;
    pt::Ref<pt::Text> SoundText;              // "Sound: On", "Sound: Off", or that there is no device
    pt::Ref<pt::Text> MusicText;              // "Music: On", "Music: Off", or that there is no device
    pt::Ref<pt::GameObject> TransferButtons;  // export and import, shown only where there are files

    void Open();
    void Close();
    // Saved at once, so the next start (on any backend) plays or stays silent as chosen.
    void ToggleSound();
    void ToggleMusic();
    static constexpr const char* kNoDeviceText = "No sound device";
    // Hand the save to the platform as a file, or ask it for one to import.
    void ExportSave();
    void ImportSave();

    void FirstFrame() override;
    void Reflect(pt::Fields& f) override;

private:
    void Show();
};
