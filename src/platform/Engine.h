// The engine runtime: scenes, objects, time, and the frame loop that delivers every hook.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/RoutineScheduler.h"
#include "platform/Seconds.h"
#include "platform/TweenSystem.h"

namespace pt {

class SettingsStore;
class Clock;
class AdService;
class Camera;
class Collider2D;
class PhysicsSystem;

struct SafeArea {
    float x = 0, y = 0, width = 0, height = 0;  // screen pixels from the bottom-left corner
};

// One frame (RunFrame) runs these phases, in this order:
//  1. Time: the unscaled frame time is added to the clocks; game time = unscaled × time scale.
//  2. First-frame hooks of behaviours that became active before this frame, in the order they
//     became active and, on one object, in the order they were attached. An object's behaviours
//     are queued before any of their on-load hooks run, so a floor that activates its counter in
//     its on-load hook still gets its first frame before the counter does (the floor numbers the
//     counter, the counter then loads its stock). Behaviours activated during this phase wait
//     for the next frame.
//  3. Advertising events, handed from the service to the game thread here and only here, so a
//     reward never lands in the middle of a hook.
//  4. Contacts: dynamic bodies move under gravity, then trigger and collision enter hooks for
//     each contact that began. Before per-frame hooks so a contact is seen in the same frame.
//  5. Pointer: taps (down and up on the same object), buttons pressed, released and clicked.
//     A press that strayed beyond the input's slop, or during which the main camera moved, is a
//     drag: its release still releases a held button but taps and clicks nothing, or a scroll
//     would buy the floor the view carried under the finger. So is a press during which a
//     full-screen ad came up over the game.
//     The one-frame pointer and key flags stay readable for the rest of the frame.
//  6. Per-frame hooks of every started, active behaviour, in the order they started.
//  7. Timed routines whose wait has passed, in start order; a wait never ends in the frame it
//     began, so a zero wait resumes at the next frame.
//  8. Tweens begun before this frame advance; completion callbacks run here.
//  9. Deferred destroys: objects destroyed during the frame already counted as gone (lookups skip
//     them, references read empty); their memory is freed now, last, because code that destroyed
//     something earlier in the frame may still hold a pointer to it until the frame ends.
// 10. Saves: every save asked for during the frame (the wallet saves at each delivery, so a
//     grown tower asks hundreds of times a second) becomes one commit here, after every hook,
//     routine, tween and destroy of the frame, so a commit is always one whole frame's
//     consistent state and a kill loses at most the frame in progress (frames their host runs
//     back to back space these commits by real time). Before the scene switch, whose scene end
//     commits at once by itself (SettingsStore.h says what commits when).
// 11. Scene switch: a load the game asked for happens here, after every step of the frame has
//     finished in the old scene.
// 12. The one-frame input flags are cleared.
class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    Engine(SettingsStore& store, Clock& clock, AdService& ads, uint64_t seed);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game thread is running (the last one constructed that is still alive).
    static Engine& Current();
    static bool HasCurrent();

    // Scenes by build number.
    void RegisterScene(int buildNumber, SceneBuilder builder);
    void LoadScene(int buildNumber);     // at this frame's scene-switch phase
    bool LoadSceneNow(int buildNumber);  // at once: the app's start and a restart
    int ActiveScene() const { return activeScene_; }
    // Ends every live behaviour's scene (OnSceneEnd) and saves the store: the app is closing.
    void Shutdown();
    // The app goes to the background and comes back: OnAppPause of every active behaviour, then
    // a save; OnAppResume when it is back. A second pause (or a resume while running) does
    // nothing. The backend runs no frames in between.
    void Pause();
    void Resume();
    bool Paused() const { return paused_; }
    // Destroys every object, kept ones too (their disable and destroy hooks still run, but no
    // scene-end hook): a clean slate for a restart after Shutdown.
    void DestroyEverything();

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A pattern object for Instantiate: kept out of the running world (no hooks, no lookups).
    GameObject* CreateTemplate(std::string name, GameObject* parent = nullptr);
    // Copies a template subtree under a parent at a world position (no rotation). The copy's
    // on-load hooks run inside this call.
    GameObject* Instantiate(GameObject& templ, GameObject* parent, Vec3 worldPosition);
    void Destroy(GameObject* object);
    void KeepAcrossLoads(GameObject* object);
    GameObject* FindWithTag(std::string_view tag) const;
    // Ticks whenever FindWithTag's or FindObjectOfType's answer may change (an object's activity
    // in the hierarchy, a tag, a behaviour attached, a destroy), so a caller may keep what it
    // found for as long as this stays the same.
    uint64_t LookupEpoch() const { return lookupEpoch_; }
    // Every cache of the engine and of what keeps a display (see FieldWrites) is made again from
    // what it caches, as a fresh start from the same values would make it: the contact pass's
    // list and boxes, what lookups found, the targets references keep, the texts shown. What
    // the tests compare a game whose caches followed each change against.
    void DropCaches();
    template <class T>
    T* FindObjectOfType() const {
        for (Behaviour* b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b); t && b->IsActive()) return t;
        return nullptr;
    }
    // Every live (not destroyed) behaviour in creation order, active or not.
    std::vector<Behaviour*> LiveBehaviours() const;
    std::vector<GameObject*> LiveObjects() const;

    // Time.
    // The next frames' length, kept as a float step.
    void SetFrameTime(RealSeconds frame) { unscaledDelta_ = static_cast<float>(frame.count()); }
    RealStep UnscaledDeltaTime() const { return RealStep(unscaledDelta_); }
    // This frame's step of game time: its unscaled length times the time scale.
    GameStep DeltaTime() const { return GameStep(delta_); }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Since the engine was made, summed over the frames.
    GameSeconds GameTime() const { return GameSeconds(gameTime_); }
    RealSeconds UnscaledTime() const { return RealSeconds(unscaledTime_); }
    uint64_t FrameIndex() const { return frame_; }

    void RunFrame();

    // Routines and tweens (behaviours use their own wrappers).
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine) { return routines_.Start(owner, std::move(routine)); }
    void StopRoutine(RoutineHandle handle) { routines_.Stop(handle); }
    size_t RoutineCount() const { return routines_.Count(); }
    void MoveTo(GameObject& object, Vec3 target, GameSeconds duration, std::function<void()> onComplete);
    size_t TweenCount() const { return tweens_.Count(); }

    // Pointer taps: delivers the on-tap hook to every behaviour of the object.
    void Tap(GameObject& object);
    // What a pointer at a screen point taps: see TapTargets.
    GameObject* ObjectUnderScreenPoint(Vec2 screen);

    // Services.
    SettingsStore& Store() const { return store_; }
    Clock& GetClock() const { return clock_; }
    AdService& Ads() const { return ads_; }
    Random& Rand() { return random_; }
    Input& GetInput() { return input_; }
    Vec2 ScreenSize() const { return screen_; }
    SafeArea GetSafeArea() const { return safeArea_; }
    // A change of either calls every loaded behaviour's OnScreenChange (see there).
    void SetScreen(Vec2 size, SafeArea safe);
    Camera* MainCamera() const;
    // Developer keys act only when the game was started with them switched on.
    bool DevKeys() const { return devKeys_; }
    void SetDevKeys(bool on) { devKeys_ = on; }
    // Whoever plays sounds (a window backend) listens here; headless nobody does. Nothing is
    // passed on while the player has the sound off.
    std::function<void(const std::string& clip)> onPlaySound;
    // The player's sound setting, kept in the store under kSoundKey (1 on, 0 off; absent is
    // on) and read when the engine is made, so every backend starts as the player left it.
    static constexpr std::string_view kSoundKey = "SOUND_ON";
    bool SoundOn() const { return soundOn_; }
    // Writes the setting and saves at once.
    void SetSoundOn(bool on);
    // The music loop's own setting, beside the sound's: kept under kMusicKey the same way. A
    // backend that plays sound reads it every frame and starts or stops the loop.
    static constexpr std::string_view kMusicKey = "MUSIC_ON";
    bool MusicOn() const { return musicOn_; }
    void SetMusicOn(bool on);
    // The sound setting silences everything, the music too: what a backend plays the loop by.
    bool MusicPlays() const { return musicOn_ && soundOn_; }
    // A backend that looked for a sound device and found none says so, so the settings can
    // tell the player instead of offering a sound that cannot play. Assumed present otherwise.
    bool HasSoundDevice() const { return soundDevice_; }
    void SetHasSoundDevice(bool present) { soundDevice_ = present; }
    // A platform that can hand the player a file (the browser) sets both: the save goes out as
    // a file, and a file the player picks comes in to be checked and imported.
    std::function<void()> onExportSave;
    std::function<void()> onImportSave;
    bool CanTransferSaves() const { return onExportSave && onImportSave; }

    // Registration by the engine's own components.
    void RegisterCollider(Collider2D* c);
    PhysicsSystem& Physics() { return *physics_; }

private:
    friend class GameObject;
    void OnAttached(Behaviour& b);
    void Activated(std::vector<GameObject*>& objects);
    void Deactivated(std::vector<GameObject*>& objects);
    void RunLoadHooks(GameObject& object);
    void QueueStart(GameObject& object);
    void RunFirstFrames();
    void RunPointer();
    bool FullScreenAdShowing();
    void RunUpdates();
    void FreeDestroyed();
    void MarkDestroyed(GameObject& object);
    void UnloadScene();
    void TagChanged(GameObject& object, const std::string& oldTag);

    SettingsStore& store_;
    Clock& clock_;
    AdService& ads_;
    Random random_;
    Input input_;
    RoutineScheduler routines_;
    TweenSystem tweens_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::map<int, SceneBuilder> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool building_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; owns every object
    std::vector<Behaviour*> behaviours_;                // creation order
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> updateList_;  // started behaviours that update, in start order
    // Those of updateList_ that were active when the lookup epoch (and the list's length) last
    // stood as recorded here, with their place in it.
    struct ActiveUpdate {
        Behaviour* behaviour;
        size_t index;
    };
    std::vector<ActiveUpdate> activeUpdates_;
    uint64_t activeUpdatesEpoch_ = 0;
    size_t activeUpdatesSize_ = 0;
    std::unordered_map<std::string, std::vector<GameObject*>> tagIndex_;
    bool anyDestroyed_ = false;
    uint64_t nextCreation_ = 1;
    uint64_t lookupEpoch_ = 1;
    mutable Camera* mainCamera_ = nullptr;  // MainCamera's answer at the epoch beside it
    mutable uint64_t mainCameraEpoch_ = 0;

    float unscaledDelta_ = 1.0f / 60.0f;
    float delta_ = 0;
    float timeScale_ = 1;
    double gameTime_ = 0;
    bool gameTimeExact_ = true;  // no frame's step was rounded into gameTime_
    double unscaledTime_ = 0;
    uint64_t frame_ = 0;
    Vec2 screen_{1080, 1920};
    SafeArea safeArea_{0, 0, 1080, 1920};
    bool devKeys_ = false;
    bool paused_ = false;
    bool soundOn_ = true;
    bool musicOn_ = true;
    bool soundDevice_ = true;
    Ref<GameObject> pressedRef_;
    Vec3 viewAtPress_{};         // the main camera's position when the pointer went down
    bool adAtPress_ = false;     // a full-screen ad covered the screen when the pointer went down
    bool pressCovered_ = false;  // one came up during the press: its release clicks nothing
    Engine* previous_ = nullptr;
};

}  // namespace pt
