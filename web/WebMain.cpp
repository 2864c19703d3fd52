// pizza-tower.wasm: the browser build's entry points, called by the page's JavaScript glue (pizza-tower.js).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "audio/SoundSynth.h"
#include "backends/web/WebBackend.h"
#include "core/Currency.h"
#include "driver/Driver.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/WebStoreBackend.h"
#include "render/AppIcon.h"
#include "saves/SaveFile.h"
#include "scenes/SceneCatalog.h"
#include "session/GameSession.h"
#include "session/SessionStorage.h"

#define PT_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#define PT_IMPORT(name) extern "C" __attribute__((import_module("pizza"), import_name(#name)))

// What the page provides.
PT_IMPORT(store_read) int32_t js_store_read();  // byte length of the stored text, -1 when unreadable
PT_IMPORT(store_copy) void js_store_copy(char* into);
PT_IMPORT(store_write) int32_t js_store_write(const char* text, int32_t length);
// Why the last read or write failed, in the browser's words (at most `capacity` bytes); its length.
PT_IMPORT(store_error) int32_t js_store_error(char* into, int32_t capacity);
// One line of the log at its level (LogLevel's order), for the console's matching method.
PT_IMPORT(log_line) void js_log_line(int32_t level, const char* line, int32_t length);
// Copies a text under a side key beside the store; the key's name goes into `name` (at most
// `capacity` bytes) and its length is returned, -1 when the browser refused the copy.
PT_IMPORT(store_set_aside)
int32_t js_store_set_aside(const char* text, int32_t length, char* name, int32_t capacity);
// Keeps the store's text as it was before an import replaces it; 0 when the browser refused.
PT_IMPORT(store_keep) int32_t js_store_keep(const char* text, int32_t length);
// Hands the player the save as a file, and asks for one to import (it comes to pt_import_save).
PT_IMPORT(save_download) void js_save_download(const char* text, int32_t length);
PT_IMPORT(save_choose) void js_save_choose();
PT_IMPORT(play_sound) void js_play_sound(const char* clip, int32_t length);
// Local time minus UTC in seconds at a UTC instant, from the page's Date (its time zone and
// daylight saving rules); the C library here knows only UTC.
PT_IMPORT(zone_offset) int32_t js_zone_offset(double utcSeconds);

// The compiler runtime of this toolchain is built with stack protection.
extern "C" {
uintptr_t __stack_chk_guard = 0x5a17c0de;
[[noreturn]] void __stack_chk_fail() { std::abort(); }
}

namespace {

struct Game {
    CommandLine::Options options;
    std::unique_ptr<GameSession> session;
    pt::Engine* engine = nullptr;
    std::unique_ptr<pt::WebBackend> backend;
    std::unique_ptr<Driver> driver;
    std::FILE* driverOut = nullptr;
    char* driverText = nullptr;
    size_t driverSize = 0;
    bool stopped = false;
};

Game* game = nullptr;
std::string result;
std::vector<int16_t> clip;

std::string StoreError() {
    char cause[256];
    const int32_t n = js_store_error(cause, static_cast<int32_t>(sizeof cause));
    return std::string(cause, static_cast<size_t>(std::clamp<int32_t>(n, 0, sizeof cause)));
}

// The page's localStorage, through the page's glue.
class BrowserStorage final : public SessionStorage {
public:
    std::unique_ptr<pt::StoreBackend> MakeBackend() override {
        return std::make_unique<pt::WebStoreBackend>(
            [](std::string& text, std::string& cause) {
                const int32_t n = js_store_read();
                if (n < 0) {
                    cause = StoreError();
                    return false;
                }
                text.assign(static_cast<size_t>(n), '\0');
                if (n > 0) js_store_copy(text.data());
                return true;
            },
            [](const std::string& text, std::string& cause) {
                if (js_store_write(text.data(), static_cast<int32_t>(text.size())) != 0) return true;
                cause = StoreError();
                return false;
            },
            [](const std::string& text, std::string& where) {
                char name[256];
                const int32_t n = js_store_set_aside(text.data(), static_cast<int32_t>(text.size()), name,
                                                     static_cast<int32_t>(sizeof name));
                if (n < 0) return false;
                where.assign(name, static_cast<size_t>(std::min<int32_t>(n, sizeof name)));
                return true;
            });
    }
};

}  // namespace

PT_EXPORT(pt_alloc) char* pt_alloc(int32_t size) {
    return static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
}
PT_EXPORT(pt_free) void pt_free(char* p) { std::free(p); }

// Starts the game with the desktop program's command line (`--seed 7 --clock ...`); with
// --headless it runs on a simulated clock and only moves with driver commands, as the
// native driver does, so scripts print the same in both. 0, or 2 with the message in the
// result text.
PT_EXPORT(pt_start)
int32_t pt_start(const char* argsText, int32_t length, double nowMicros, uint32_t seedLo, uint32_t seedHi) {
    if (game) return 0;
    // Before the command line: --clock is a local time.
    pt::Clock::SetZone(
        [](int64_t utcSeconds) { return static_cast<int>(js_zone_offset(static_cast<double>(utcSeconds))); });
    const std::string text(argsText, static_cast<size_t>(length));
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        const size_t end = std::min(text.find(' ', i), text.size());
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    std::vector<std::string_view> args(words.begin(), words.end());
    auto g = std::make_unique<Game>();
    if (!CommandLine::Parse(args, g->options, result)) return 2;
    const CommandLine::Options& o = g->options;
    const auto now = static_cast<int64_t>(nowMicros);
    // The game's log lines are information, not errors: the console gets each at its level.
    pt::Log::SetSink([](pt::LogLevel level, std::string_view line) {
        js_log_line(static_cast<int32_t>(level), line.data(), static_cast<int32_t>(line.size()));
    });
    GameSession::Options so;
    so.storage = std::make_unique<BrowserStorage>();
    if (o.headless) so.simulatedStartUtcMicros = o.clockUtcSeconds ? *o.clockUtcSeconds * 1'000'000 : now;
    so.seed = o.seed       ? *o.seed
              : o.headless ? static_cast<uint64_t>(*so.simulatedStartUtcMicros)
                           : (static_cast<uint64_t>(seedHi) << 32 | seedLo);
    so.ads = o.ads;
    so.devKeys = o.devKeys;
    if (o.headless) {
        so.frameSeconds = pt::RealSeconds(o.frameSeconds);
        so.screen = o.screen;
        so.safeArea = o.safeArea;
    }
    g->session = GameSession::Open(std::move(so));
    g->engine = &g->session->Engine();
    GameSession* session = g->session.get();
    g->backend = std::make_unique<pt::WebBackend>(*g->engine, [session] { return &session->Ads().Current(); });
    if (o.headless) {
        g->session->Start();
    } else {
        g->engine->onPlaySound = [](const std::string& name) {
            js_play_sound(name.data(), static_cast<int32_t>(name.size()));
        };
    }
    // The settings panel's export and import of the save, in the text of `saves export`.
    pt::SettingsStore* store = &g->session->Store();
    g->engine->onExportSave = [store] {
        store->SaveNow();
        const std::string text = SaveFile::Write(store->Values());
        js_save_download(text.data(), static_cast<int32_t>(text.size()));
    };
    g->engine->onImportSave = [] { js_save_choose(); };
    g->driverOut = open_memstream(&g->driverText, &g->driverSize);
    g->driver = std::make_unique<Driver>(*g->session, pt::RealSeconds(o.frameSeconds), g->driverOut);
    game = g.release();
    return 0;
}

// The canvas size and safe-area insets in device pixels; the first call loads the first
// scene of a played game, laid out for that screen.
PT_EXPORT(pt_layout) void pt_layout(int32_t w, int32_t h, int32_t top, int32_t right, int32_t bottom, int32_t left) {
    if (!game || game->options.headless) return;
    game->backend->Layout(w, h, top, right, bottom, left);
    if (game->engine->ActiveScene() < 0) game->session->Start();
}

PT_EXPORT(pt_headless) int32_t pt_headless() { return game && game->options.headless ? 1 : 0; }

// kind: 0 down, 1 move, 2 up; canvas pixels from the top-left.
PT_EXPORT(pt_pointer) void pt_pointer(int32_t kind, float x, float y) {
    if (!game || game->stopped || kind < 0 || kind > 2) return;
    game->backend->Pointer(static_cast<pt::PointerEvent::Kind>(kind), x, y);
}
PT_EXPORT(pt_wheel) void pt_wheel(float x, float y, float steps) {
    if (game && !game->stopped) game->backend->Wheel(x, y, steps);
}
// The view's keys, in ViewKey's order; 1 when an overlay took the key.
PT_EXPORT(pt_key) int32_t pt_key(int32_t key) {
    if (game && !game->stopped && key >= 0 && key <= static_cast<int32_t>(pt::ViewKey::PageDown))
        return game->backend->Key(static_cast<pt::ViewKey>(key)) ? 1 : 0;
    return 0;
}
// The mini-games' keys: 0 Escape, 1 left arrow, 2 right arrow, 3 A, 4 D; `down` 1 or 0.
PT_EXPORT(pt_game_key) void pt_game_key(int32_t key, int32_t down) {
    static constexpr pt::Key kKeys[] = {pt::Key::Escape, pt::Key::Left, pt::Key::Right, pt::Key::A, pt::Key::D};
    if (!game || game->stopped || key < 0 || key >= static_cast<int32_t>(std::size(kKeys))) return;
    game->backend->GameKey(kKeys[key], down != 0);
}
PT_EXPORT(pt_toggle_inspector) void pt_toggle_inspector() {
    if (game) game->backend->View().ToggleInspector(*game->engine);
}

// One frame of `seconds` of real time (a played game) or a redraw only (a headless one).
PT_EXPORT(pt_frame) void pt_frame(double seconds) {
    if (!game || game->stopped || game->engine->Paused()) return;
    if (game->options.headless)
        game->backend->Draw();
    else
        game->backend->Frame(seconds);
}
PT_EXPORT(pt_frame_pixels) const void* pt_frame_pixels() {
    return game ? game->backend->GameFrame().Pixels().data() : nullptr;
}
PT_EXPORT(pt_frame_width) int32_t pt_frame_width() { return game ? game->backend->GameFrame().Width() : 0; }
PT_EXPORT(pt_frame_height) int32_t pt_frame_height() { return game ? game->backend->GameFrame().Height() : 0; }
PT_EXPORT(pt_banner_pixels) const void* pt_banner_pixels() {
    return game ? game->backend->BannerFrame().Pixels().data() : nullptr;
}
PT_EXPORT(pt_banner_width) int32_t pt_banner_width() { return game ? game->backend->BannerFrame().Width() : 0; }
PT_EXPORT(pt_banner_height) int32_t pt_banner_height() { return game ? game->backend->BannerFrame().Height() : 0; }
// Frames drawn by the page's WebGL (1) or as pixels (0, the default); see web/device-drawing.js.
PT_EXPORT(pt_device_drawing) void pt_device_drawing(int32_t on) {
    if (game) game->backend->SetDeviceDrawing(on != 0);
}
// A part's geometry after a frame: part 0 the game, 1 the banner strip; fields as WebGeometry's.
PT_EXPORT(pt_geometry) int32_t pt_geometry(int32_t part, int32_t field) {
    return game ? game->backend->Geometry().Answer(part, field) : 0;
}
// Draws the current state again without advancing it, the way frames are drawn.
PT_EXPORT(pt_redraw) void pt_redraw() {
    if (game) game->backend->Draw();
}
// Rasterizes the current state into pt_frame_pixels, without advancing (comparisons).
PT_EXPORT(pt_software_frame) void pt_software_frame() {
    if (game) game->backend->DrawSoftware();
}
// The game area in canvas pixels: 0 x, 1 y, 2 width, 3 height, 4 the banner strip's height.
PT_EXPORT(pt_box) int32_t pt_box(int32_t i) {
    if (!game) return 0;
    const pt::Letterbox& b = game->backend->Box();
    const int32_t v[] = {b.x, b.y, b.w, b.h, game->backend->BannerHeight()};
    return i >= 0 && i < 5 ? v[i] : 0;
}

// The full-screen ad card the page shows as HTML over the canvas: 0 when none is up; else 1,
// with the result text holding its lines: slot, title, body, reward (may be empty), count,
// progress (0 to 1), button kind (wait, skip or close) and the button's text.
PT_EXPORT(pt_ad_card) int32_t pt_ad_card() {
    if (!game) return 0;
    const pt::AdCard& card = game->backend->View().Ads();
    if (!card.Showing()) return 0;
    const pt::AdCard::Content c = card.Describe(*game->engine);
    using B = pt::AdCard::Content::Button;
    const char* kind = c.kind == B::Wait ? "wait" : c.kind == B::Skip ? "skip" : "close";
    char progress[16];
    std::snprintf(progress, sizeof progress, "%.4f", static_cast<double>(c.progress));
    result = card.Slot() + "\n" + c.title + "\n" + c.body + "\n" + c.reward + "\n" + c.count + "\n" + progress + "\n" +
             kind + "\n" + c.button;
    return 1;
}
// The card's button was pressed: 1 when that closed it (a waiting interstitial stays).
PT_EXPORT(pt_ad_press) int32_t pt_ad_press() {
    return game && !game->stopped && game->backend->PressAdButton() ? 1 : 0;
}

// Runs driver lines; the result text is what they printed, and `error: line N: ...` for the
// first that failed (the lines after it do not run). 0 when all ran, 2 on an error.
PT_EXPORT(pt_run) int32_t pt_run(const char* text, int32_t length) {
    result.clear();
    if (!game || game->stopped) {
        result = "error: the game is not running\n";
        return 2;
    }
    const std::string_view script(text, static_cast<size_t>(length));
    int32_t code = 0;
    std::string error;
    size_t number = 1;
    for (size_t i = 0; i <= script.size() && !game->driver->QuitRequested(); ++number) {
        size_t end = script.find('\n', i);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(i, end - i);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        i = end + 1;
        if (end == script.size() && line.empty()) break;
        if (!game->driver->Run(line, error)) {
            std::fflush(game->driverOut);
            result.assign(game->driverText, game->driverSize);
            result += "error: line " + std::to_string(number) + ": " + error + "\n";
            code = 2;
            break;
        }
    }
    if (code == 0) {
        std::fflush(game->driverOut);
        result.assign(game->driverText, game->driverSize);
    }
    std::rewind(game->driverOut);
    game->driverSize = 0;
    return code;
}
PT_EXPORT(pt_result) const char* pt_result() { return result.data(); }
PT_EXPORT(pt_result_length) int32_t pt_result_length() { return static_cast<int32_t>(result.size()); }

// The home-screen icon, `size` pixels square (RGBA rows from the top): the build paints the
// web app's icons with it (web/paint-icons.mjs), so they are the game's own art.
PT_EXPORT(pt_icon) const void* pt_icon(int32_t size) {
    static pt::Bitmap icon;
    icon = pt::AppIcon::Paint(size);
    return icon.Pixels().data();
}

// The synthesized samples of clip `index` (44.1 kHz mono 16-bit); names come from pt_clip_name.
PT_EXPORT(pt_clip_count) int32_t pt_clip_count() { return static_cast<int32_t>(pt::SoundSynth::kClips.size()); }
PT_EXPORT(pt_clip_name) int32_t pt_clip_name(int32_t index) {
    if (index < 0 || index >= pt_clip_count()) return 0;
    result = std::string(pt::SoundSynth::kClips[static_cast<size_t>(index)]);
    clip = pt::SoundSynth::Clip(result);
    return static_cast<int32_t>(result.size());
}
PT_EXPORT(pt_clip_samples) const int16_t* pt_clip_samples() { return clip.data(); }
PT_EXPORT(pt_clip_length) int32_t pt_clip_length() { return static_cast<int32_t>(clip.size()); }

// The page was hidden (another tab, a phone's home screen) and shown again: the game writes its
// last-play time and saves, and on return offers the time away.
PT_EXPORT(pt_pause) void pt_pause() {
    if (game && !game->stopped) game->engine->Pause();
}
PT_EXPORT(pt_resume) void pt_resume() {
    if (game && !game->stopped) game->engine->Resume();
}

// Sound on or off, as the settings panel's toggle (the M key).
// 1 while the music loop should play: the player's music and sound settings, and a game that runs.
PT_EXPORT(pt_music_on) int32_t pt_music_on() {
    return game && !game->stopped && !game->options.headless && game->engine->MusicPlays() ? 1 : 0;
}

PT_EXPORT(pt_toggle_sound) void pt_toggle_sound() {
    if (!game || game->stopped) return;
    game->engine->SetSoundOn(!game->engine->SoundOn());
    game->backend->View().Notice(*game->engine, game->engine->SoundOn() ? "Sound on" : "Sound off (M)");
}

namespace {

// A save file's text checked whole, as `saves import` checks it, and for what the browser's
// store can hold (UTF-8 text only); false with one line, "line N: ...", in `error`.
bool CheckImport(std::string_view text, pt::StoredValues& values, std::string& error) {
    SaveFile::Lines lines;
    if (!SaveFile::Parse(text, values, error, &lines) || !SaveFile::CheckForGame(values, lines, error)) return false;
    if (const std::string* key = pt::WebStoreBackend::FirstNotUtf8(values)) {
        const auto line = lines.keys.find(*key);
        error = (line != lines.keys.end() ? "line " + std::to_string(line->second) + ": " : std::string()) +
                "the text is not UTF-8, which the browser's storage cannot keep";
        values.clear();
        return false;
    }
    return true;
}

// "<gold>\n<floors>" of a store's values, as the import's question names them.
std::string GoldAndFloors(const pt::StoredValues& values) {
    float gold = 0;
    if (const auto g = values.find("Gold"); g != values.end()) {
        if (const float* f = g->second.FloatIf()) gold = *f;
        if (const int32_t* i = g->second.IntIf()) gold = static_cast<float>(*i);
    }
    int32_t floors = 1;
    if (const auto n = values.find("SHAFTS_COUNT"); n != values.end() && n->second.IntIf())
        floors = std::max<int32_t>(1, *n->second.IntIf());
    return Currency::ToFCurrency(gold) + "\n" + std::to_string(floors);
}

// Replaces the whole store with `values` (the game it replaces kept aside first, where the page
// keeps such copies) and starts the game again from them, as a reopened app.
bool ReplaceStore(const pt::StoredValues& values, const std::string& what) {
    Game& g = *game;
    pt::SettingsStore& store = g.session->Store();
    store.SaveNow();
    const std::string before = pt::WebStoreBackend::Encode(store.Values());
    if (!js_store_keep(before.data(), static_cast<int32_t>(before.size()))) {
        pt::Log::Warn("saves", what + ": the current save could not be kept aside; nothing was replaced");
        g.backend->View().Notice(*g.engine, what == "import" ? "Import refused: the browser's storage is full"
                                                             : "Not brought back: the browser's storage is full");
        return false;
    }
    // Closed first: the scene's last save must not land over the new values.
    g.session->Close();
    store.DeleteAll();
    for (const auto& [key, value] : values) store.SetValue(key, value);
    store.SaveNow();
    g.session->Restart();
    return true;
}

// The file the page passed, checked whole; a refusal is one log line and one notice, nothing changed.
bool CheckedImport(const char* text, int32_t length, pt::StoredValues& values) {
    std::string error;
    if (CheckImport(std::string_view(text, static_cast<size_t>(length)), values, error)) return true;
    pt::Log::Warn("saves", "import: the file was refused: " + error + "; nothing was imported");
    game->backend->View().Notice(*game->engine, "Import refused: " + error);
    return false;
}

}  // namespace

// A save file the player chose, checked before anything is asked: 1 when it can be imported,
// with the result text "<this game's gold>\n<its floors>\n<the file's gold>\n<its floors>" for
// the page's question; 0 when it is refused (one notice and one log line; nothing changed).
PT_EXPORT(pt_import_check) int32_t pt_import_check(const char* text, int32_t length) {
    result.clear();
    if (!game || game->stopped) return 0;
    pt::StoredValues values;
    if (!CheckedImport(text, length, values)) return 0;
    result = GoldAndFloors(game->session->Store().Values()) + "\n" + GoldAndFloors(values);
    return 1;
}

// The player said yes: the file replaces the store (the old text kept aside first) and the game
// starts again from it; a bad file changes nothing. Either way one notice and one log line.
PT_EXPORT(pt_import_save) int32_t pt_import_save(const char* text, int32_t length) {
    if (!game || game->stopped) return 0;
    pt::StoredValues values;
    if (!CheckedImport(text, length, values)) return 0;
    if (!ReplaceStore(values, "import")) return 0;
    pt::Log::Info("saves", "import: " + std::to_string(values.size()) + " keys imported; the game starts from them");
    game->backend->View().Notice(*game->engine, "Save imported");
    return 1;
}

// Brings back a game the page kept (the store's own text, as store_keep got it): the way back
// from an import. 1 when it replaced the store.
PT_EXPORT(pt_restore_kept) int32_t pt_restore_kept(const char* text, int32_t length) {
    if (!game || game->stopped) return 0;
    pt::StoredValues values;
    std::string error;
    if (!pt::WebStoreBackend::Decode(std::string(text, static_cast<size_t>(length)), values, error)) {
        pt::Log::Warn("saves", "the kept game could not be read: " + error + "; nothing was replaced");
        game->backend->View().Notice(*game->engine, "The kept game could not be read");
        return 0;
    }
    if (!ReplaceStore(values, "bring back")) return 0;
    pt::Log::Info("saves", "the game kept before the import is back (" + std::to_string(values.size()) + " keys)");
    game->backend->View().Notice(*game->engine, "The replaced game is back");
    return 1;
}

// What the player is told about the save, as the store says it on every backend (the game shows
// it itself): 1 when it changed since the last call, with the text (empty: nothing to tell) in
// the result text. For the page's tests.
PT_EXPORT(pt_store_notice) int32_t pt_store_notice() {
    static uint64_t shown = 0;
    if (!game || game->session->Store().NoticeVersion() == shown) return 0;
    shown = game->session->Store().NoticeVersion();
    result = game->session->Store().Notice();
    return 1;
}

// Another tab took the save without this one answering: stop at once and write nothing more.
PT_EXPORT(pt_stop) void pt_stop() {
    if (game) game->stopped = true;
}

// The page is going away: end the scene and save, as closing the app does.
PT_EXPORT(pt_shutdown) void pt_shutdown() {
    if (!game || game->stopped) return;
    game->stopped = true;
    game->session->Close();
}
