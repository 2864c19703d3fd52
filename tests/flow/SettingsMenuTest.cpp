// The settings panel: the sound setting saved at once and read by the next start, and export and
// import offered only where the platform hands the player files.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/SettingsMenu.h"
#include "flow/Sounds.h"
#include "platform/AudioSource.h"

namespace {

using pt::StoredValue;

class Settings : public ::testing::Test {
protected:
    void Start() {
        ASSERT_GT(w.RunUntil([this] { return w.Find<GameDataManager>()->GameIsStarted; }), 0);
        heard = 0;
        w.engine->onPlaySound = [this](const std::string&) { ++heard; };
    }
    SettingsMenu& Menu() { return *w.Find<SettingsMenu>(); }
    std::optional<int32_t> SavedSound() {
        auto it = w.backend->Saved().find("SOUND_ON");
        if (it == w.backend->Saved().end() || !it->second.IntIf()) return std::nullopt;
        return *it->second.IntIf();
    }

    FlowWorld w{FlowOptions{.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}}}};
    int heard = 0;
};

TEST_F(Settings, TheSoundSettingIsSavedAtOnceSilencesEverySoundAndIsReadByTheNextStart) {
    Start();
    EXPECT_EQ(Menu().SoundText->text, "Sound: On");
    EXPECT_FALSE(SavedSound().has_value());  // nothing stored until the player chooses
    Menu().Open();
    EXPECT_TRUE(Menu().SettingsPanel->ActiveInHierarchy());
    ASSERT_EQ(heard, 1);  // the click

    Menu().ToggleSound();
    EXPECT_EQ(SavedSound(), 0);
    EXPECT_EQ(Menu().SoundText->text, "Sound: Off");
    const int32_t plays = Sounds::Instance().Update->playCount;
    Sounds::Instance().PlayUpdate();
    EXPECT_EQ(Sounds::Instance().Update->playCount, plays + 1);  // the game played it ...
    EXPECT_EQ(heard, 1);                                         // ... and nobody heard it

    w.Reopen(1);
    Start();
    EXPECT_FALSE(w.engine->SoundOn());
    EXPECT_EQ(Menu().SoundText->text, "Sound: Off");
    Sounds::Instance().PlayClick();
    EXPECT_EQ(heard, 0);
    Menu().ToggleSound();
    EXPECT_EQ(SavedSound(), 1);
    EXPECT_EQ(heard, 1);  // switched on: its own click is heard
    Menu().Close();
    EXPECT_FALSE(Menu().SettingsPanel->ActiveInHierarchy());
}

TEST_F(Settings, ExportAndImportAreOfferedOnlyWhereThePlatformHandsOverFiles) {
    Start();
    Menu().Open();
    EXPECT_FALSE(Menu().TransferButtons->ActiveInHierarchy());
    Menu().ExportSave();  // nothing to call: nothing happens
    int exports = 0, imports = 0;
    w.engine->onExportSave = [&] { ++exports; };
    w.engine->onImportSave = [&] { ++imports; };
    Menu().Close();
    Menu().Open();
    EXPECT_TRUE(Menu().TransferButtons->ActiveInHierarchy());
    Menu().ExportSave();
    Menu().ImportSave();
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(imports, 1);
}

}  // namespace

namespace {

// The music has its own toggle beside the sound's, saved at once under its own key and read
// by the next start; a backend that found no sound device has both say so instead of "On".
TEST_F(Settings, TheMusicToggleIsItsOwnSettingAndNoDeviceIsSaid) {
    Start();
    EXPECT_TRUE(w.engine->MusicOn()) << "on for a new player";
    EXPECT_EQ(Menu().MusicText->text, "Music: On");
    EXPECT_TRUE(w.engine->MusicPlays());
    // The sound setting silences the music too, which keeps its own setting.
    Menu().ToggleSound();
    EXPECT_FALSE(w.engine->MusicPlays());
    EXPECT_EQ(Menu().MusicText->text, "Music: On");
    Menu().ToggleSound();
    EXPECT_TRUE(w.engine->MusicPlays());
    Menu().ToggleMusic();
    EXPECT_FALSE(w.engine->MusicPlays());
    EXPECT_FALSE(w.engine->MusicOn());
    EXPECT_TRUE(w.engine->SoundOn()) << "the sound stays as it was";
    EXPECT_EQ(Menu().MusicText->text, "Music: Off");
    const auto saved = w.backend->Saved().find("MUSIC_ON");
    ASSERT_NE(saved, w.backend->Saved().end()) << "saved at once";
    EXPECT_EQ(*saved->second.IntIf(), 0);

    w.Reopen(1);
    Start();
    EXPECT_FALSE(w.engine->MusicOn());
    EXPECT_EQ(Menu().MusicText->text, "Music: Off");
    EXPECT_EQ(Menu().SoundText->text, "Sound: On");

    w.engine->SetHasSoundDevice(false);
    Menu().Open();
    EXPECT_EQ(Menu().SoundText->text, SettingsMenu::kNoDeviceText);
    EXPECT_EQ(Menu().MusicText->text, SettingsMenu::kNoDeviceText);
}

}  // namespace
