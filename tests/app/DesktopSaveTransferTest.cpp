// Tests of the desktop settings' Export and Import: a file beside the store, an import that asks first and keeps the
// old game.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/DesktopSaveTransfer.h"
#include "common/ProcessRunner.h"
#include "platform/SqliteStoreBackend.h"
#include "saves/SaveFile.h"
#include "session/DataDirStore.h"
#include "session/GameSession.h"
#include "session/StoreSnapshots.h"

namespace {

// Walks one session through export, question, late press, confirmed import and shutdown. Each step
// relies on the state left by the one before, so their order matters.
TEST(DesktopSaveTransfer, ExportsBesideTheStoreAndImportsOnlyOnceConfirmed) {
    ScratchDir dir;
    const std::string data = dir.Path() + "/data";
    GameSession::Options o;
    std::string error;
    o.storage = DataDirStore::Open(data, true, error);
    ASSERT_TRUE(o.storage) << error;
    o.simulatedStartUtcMicros = 1'700'000'000'000'000;
    o.seed = 1;
    auto session = GameSession::Open(std::move(o));
    session->Start();
    for (int i = 0; i < 3; ++i) session->Engine().RunFrame();
    // These values are what the exported file, the question ("35.8K", "floors 4") and later the
    // snapshot must show.
    session->Store().SetFloat("Gold", 35800.0f);
    session->Store().SetInt("SHAFTS_COUNT", 4);
    DesktopSaveTransfer transfer(*session, data);

    transfer.AskExport();
    EXPECT_EQ(transfer.Run(0), "Save exported to " + data + "/pizza-tower-save.txt");
    pt::StoredValues exported;
    ASSERT_TRUE(SaveFile::Parse(ProcessRunner::ReadFile(transfer.FilePath()), exported, error)) << error;
    EXPECT_TRUE(exported.at("Gold") == pt::StoredValue::Float(35800.0f));

    // Overwrites the exported file, since import reads the same path. The temporary stream closes
    // at the end of the statement, so the text is on disk before Run reads it. The closing "end 3"
    // matches the three entries.
    std::ofstream(transfer.FilePath()) << "pizza-tower-save 1\nfloat \"Gold\" 1380\nint \"SHAFTS_COUNT\" 2\n"
                                          "string \"START_FIRST_TIME\" \"1\"\nend 3\n";
    // The first press asks, naming both games; nothing changes.
    transfer.AskImport();
    const std::string question = transfer.Run(1);
    EXPECT_NE(question.find("35.8K"), std::string::npos) << question;
    EXPECT_NE(question.find("floors 4"), std::string::npos) << question;
    EXPECT_NE(question.find("1.38K"), std::string::npos) << question;
    EXPECT_NE(question.find("floors 2"), std::string::npos) << question;
    EXPECT_EQ(session->Store().GetFloat("Gold"), 35800.0f);
    // A second press too late asks again.
    transfer.AskImport();
    // The question was asked at second 1, so this press comes one second after the window has
    // passed. It counts as a new first press and restarts the wait.
    EXPECT_EQ(transfer.Run(1 + DesktopSaveTransfer::kConfirmSeconds + 1).rfind("Press Import again", 0), 0u);
    EXPECT_EQ(session->Store().GetFloat("Gold"), 35800.0f);

    // Second 15 must fall within kConfirmSeconds of the repeated question, asked at
    // kConfirmSeconds + 2. With a window of 10, for example, that is second 12, and 3 seconds have
    // passed. Changing the constant may mean changing this number.
    transfer.AskImport();
    const std::string done = transfer.Run(15);
    EXPECT_NE(done.find("pizza-tower saves restore 1"), std::string::npos) << done;
    EXPECT_EQ(session->Store().GetFloat("Gold"), 1380.0f);
    EXPECT_EQ(session->Store().GetInt("SHAFTS_COUNT"), 2);
    EXPECT_EQ(session->Engine().ActiveScene(), 0);
    // The replaced game is the newest snapshot.
    const auto snapshots = StoreSnapshots(data).List();
    // Exactly one snapshot shows that the two presses that only asked stored none. It also guards
    // the index below.
    ASSERT_EQ(snapshots.size(), 1u);
    pt::StoredValues kept;
    std::string detail;
    ASSERT_EQ(pt::SqliteStoreBackend::ReadFile(snapshots[0].path, kept, detail),
              pt::SqliteStoreBackend::FileState::Valid);
    EXPECT_TRUE(kept.at("Gold") == pt::StoredValue::Float(35800.0f));
    // Play goes on and the session ends normally, so the closing save must hold the imported 2
    // floors and not write the old 4 back over them.
    for (int i = 0; i < 3; ++i) session->Engine().RunFrame();
    session->Finish();
    pt::StoredValues saved;
    ASSERT_EQ(pt::SqliteStoreBackend::ReadFile(data + "/settings.db", saved, detail),
              pt::SqliteStoreBackend::FileState::Valid);
    EXPECT_TRUE(saved.at("SHAFTS_COUNT") == pt::StoredValue::Int(2));
}

}  // namespace
