#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/AdService.h"
#include "platform/AdViewer.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Collider2D.h"
#include "platform/Log.h"
#include "platform/PhysicsSystem.h"
#include "platform/RunningHook.h"
#include "platform/SettingsStore.h"
#include "platform/TapTargets.h"

namespace pt {
namespace {

// Engines nest: each constructor remembers the engine that was current in previous_, and the
// destructor hands the place back to it.
Engine* gCurrent = nullptr;

// Lists a subtree with each parent before its children, an order Instantiate needs to find a
// copied parent already in its map.
void PreOrder(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* c : o->Children()) PreOrder(c, out);
}

}  // namespace

GameSeconds CurrentGameTime() { return Engine::Current().GameTime(); }
uint64_t CurrentFrame() { return Engine::Current().FrameIndex(); }

Engine::Engine(SettingsStore& store, Clock& clock, AdService& ads, uint64_t seed)
    : store_(store), clock_(clock), ads_(ads), random_(seed), physics_(std::make_unique<PhysicsSystem>()) {
    previous_ = gCurrent;
    gCurrent = this;
    soundOn_ = store_.GetInt(kSoundKey, 1) != 0;
    musicOn_ = store_.GetInt(kMusicKey, 1) != 0;
}

Engine::~Engine() {
    // Routines and tweens go before the objects they work on, and the raw pointer lists go before
    // objects_, which owns what they point at. No disable or destroy hooks are called from here.
    routines_.Clear();
    tweens_.Clear();
    physics_.reset();
    // Children before parents is not needed: objects only point at each other, nothing is freed twice.
    startQueue_.clear();
    updateList_.clear();
    behaviours_.clear();
    objects_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::Current() {
    if (!gCurrent) {
        std::fprintf(stderr, "engine: no engine is running\n");
        std::abort();
    }
    return *gCurrent;
}

bool Engine::HasCurrent() { return gCurrent != nullptr; }

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(int buildNumber, SceneBuilder builder) { scenes_[buildNumber] = std::move(builder); }

// Only records the wish; RunFrame acts on it near its end. If several loads are asked for in one
// frame, the last one wins.
void Engine::LoadScene(int buildNumber) { pendingScene_ = buildNumber; }

// The number is looked up before anything is unloaded, so an unknown one returns false and leaves
// the current scene running.
bool Engine::LoadSceneNow(int buildNumber) {
    auto it = scenes_.find(buildNumber);
    if (it == scenes_.end()) {
        Log::Error("engine", "no scene with build number " + std::to_string(buildNumber));
        return false;
    }
    if (activeScene_ >= 0) UnloadScene();
    // Kept objects stay at the front of objects_, so everything from this index on belongs to the
    // new scene. Kept ones are therefore not activated a second time.
    const size_t firstNew = objects_.size();
    building_ = true;
    it->second(*this);
    building_ = false;
    activeScene_ = buildNumber;
    std::vector<GameObject*> created;
    for (size_t i = firstNew; i < objects_.size(); ++i)
        if (objects_[i]->ActiveInHierarchy()) created.push_back(objects_[i].get());
    Activated(created);
    return true;
}

// Works in two rounds: every ending behaviour gets OnSceneEnd while the scene still stands, and
// only then are the roots destroyed. A kept root protects its whole subtree.
void Engine::UnloadScene() {
    std::vector<Behaviour*> ending;
    // Only behaviours that loaded: one never activated has nothing of its own to put back.
    for (Behaviour* b : behaviours_)
        if (!b->IsDestroyed() && b->loadRan_ && !b->Object().Root()->keptAcrossLoads_ && !b->Object().InTemplate())
            ending.push_back(b);
    // An earlier OnSceneEnd may have destroyed a later entry. Its pointer is still readable,
    // because memory is freed only in FreeDestroyed below, but its hook must be skipped.
    for (Behaviour* b : ending)
        if (!b->IsDestroyed()) {
            RunningHook hook(*b, "OnSceneEnd");
            b->OnSceneEnd();
        }
    // Collected first because destroy hooks may create objects, which can reallocate objects_
    // under a running loop.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && !o->keptAcrossLoads_) roots.push_back(o.get());
    for (GameObject* r : roots) Destroy(r);
    FreeDestroyed();
    // What the ending scene put back into the store becomes durable with the switch.
    store_.SaveNow();
}

void Engine::Shutdown() {
    for (Behaviour* b : LiveBehaviours())
        if (!b->IsDestroyed() && b->loadRan_) {
            RunningHook hook(*b, "OnSceneEnd");
            b->OnSceneEnd();
        }
    store_.SaveAtClose();
}

void Engine::SetSoundOn(bool on) {
    soundOn_ = on;
    store_.SetInt(kSoundKey, on ? 1 : 0);
    store_.Save();
}

void Engine::SetScreen(Vec2 size, SafeArea safe) {
    const bool same = size.x == screen_.x && size.y == screen_.y && safe.x == safeArea_.x && safe.y == safeArea_.y &&
                      safe.width == safeArea_.width && safe.height == safeArea_.height;
    screen_ = size;
    safeArea_ = safe;
    input_.SetScreen(size);
    if (same) return;
    for (Behaviour* b : LiveBehaviours())
        if (!b->IsDestroyed() && b->loadRan_ && !b->Object().InTemplate()) {
            RunningHook hook(*b, "OnScreenChange");
            b->OnScreenChange();
        }
    tweens_.CarryWithParents();
}

void Engine::SetMusicOn(bool on) {
    musicOn_ = on;
    store_.SetInt(kMusicKey, on ? 1 : 0);
    store_.Save();
}

void Engine::Pause() {
    if (paused_) return;
    // Set before the hooks run, so a Pause called from inside one returns at once instead of
    // starting a second round.
    paused_ = true;
    for (Behaviour* b : LiveBehaviours())
        if (b->loadRan_ && b->IsActive()) {
            RunningHook hook(*b, "OnAppPause");
            b->OnAppPause();
        }
    // A phone ends a background app without a word: what the pause wrote must be durable now.
    store_.SaveNow();
}

void Engine::Resume() {
    if (!paused_) return;
    paused_ = false;
    for (Behaviour* b : LiveBehaviours())
        if (b->loadRan_ && b->IsActive()) {
            RunningHook hook(*b, "OnAppResume");
            b->OnAppResume();
        }
    store_.SaveNow();
}

void Engine::DestroyEverything() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_) roots.push_back(o.get());
    for (GameObject* r : roots) Destroy(r);
    FreeDestroyed();
    routines_.Clear();
    tweens_.Clear();
    activeScene_ = -1;
    pendingScene_ = -1;
    timeScale_ = 1;
    paused_ = false;
    // A reopened app reads the player's settings again (an import may have brought others).
    soundOn_ = store_.GetInt(kSoundKey, 1) != 0;
    musicOn_ = store_.GetInt(kMusicKey, 1) != 0;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    // Each object has its own allocation, so pointers to it stay valid when this vector grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    o->creationIndex_ = nextCreation_++;
    if (parent) o->SetParent(parent, false);
    return o;
}

GameObject* Engine::CreateTemplate(std::string name, GameObject* parent) {
    GameObject* o = CreateObject(std::move(name), parent);
    o->isTemplate_ = true;
    o->activeInHierarchy_ = false;
    return o;
}

namespace {

struct CloneMap {
    std::vector<std::pair<GameObject*, GameObject*>> objects;
    GameObject* Find(GameObject* o) const {
        for (auto& [from, to] : objects)
            if (from == o) return to;
        return nullptr;
    }
};

// Translates one field value for a copy. A link into the copied subtree moves to the matching
// copy, while a link to anything outside keeps its target. Behaviours are matched by position: a
// link to the second behaviour of a copied child becomes the second behaviour of that child's
// copy.
FieldValue Remap(const FieldValue& v, const CloneMap& map) {
    if (const auto* link = v.As<ObjectLink>()) {
        ObjectLink out = *link;
        if (link->behaviour) {
            GameObject* owner = &link->behaviour->Object();
            if (GameObject* to = map.Find(owner)) {
                const auto& from = owner->Behaviours();
                for (size_t i = 0; i < from.size(); ++i)
                    if (from[i].get() == link->behaviour) out = {to, to->Behaviours()[i].get()};
            }
        } else if (link->object) {
            if (GameObject* to = map.Find(link->object)) out = {to, nullptr};
        }
        return out;
    }
    if (const auto* list = v.As<ListLink>()) {
        // Items are translated now into a vector that both functions below share, so the new list
        // no longer reads from the source list and lives as long as either function does.
        auto items = std::make_shared<std::vector<FieldValue>>();
        const size_t n = list->count();
        for (size_t i = 0; i < n; ++i) items->push_back(Remap(list->at(i), map));
        ListLink copy;
        copy.count = [items] { return items->size(); };
        copy.at = [items](size_t i) { return (*items)[i]; };
        return copy;
    }
    return v;
}

}  // namespace

// Copies in two passes: first all objects with empty behaviours, then the field values. A field
// may link to an object that comes later in the walk, so no link can be translated until every
// copy exists.
GameObject* Engine::Instantiate(GameObject& templ, GameObject* parent, Vec3 worldPosition) {
    // Inside a scene builder the flag is already set and must stay set afterwards. LoadSceneNow
    // then activates these copies with the rest, since they too sit at the end of objects_.
    const bool wasBuilding = building_;
    building_ = true;
    CloneMap map;
    std::vector<GameObject*> source;
    PreOrder(&templ, source);
    for (GameObject* from : source) {
        GameObject* toParent = from == &templ ? parent : map.Find(from->parent_);
        GameObject* to = CreateObject(from->name_, nullptr);
        to->tag_.clear();
        to->SetTag(from->tag_);
        to->activeSelf_ = from->activeSelf_;
        to->localPosition_ = from->localPosition_;
        to->localScale_ = from->localScale_;
        to->rotationZ_ = from == &templ ? 0.0f : from->rotationZ_;
        if (toParent) to->SetParent(toParent, false);
        map.objects.emplace_back(from, to);
        // Attached in source order, because Remap and the field pass below pair behaviours by
        // index.
        for (auto& b : from->behaviours_) to->AddBehaviour(b->MakeEmpty());
    }
    for (auto& [from, to] : map.objects) {
        for (size_t i = 0; i < from->behaviours_.size(); ++i) {
            auto src = from->behaviours_[i]->FieldList();
            // Only fields with the Scene role are carried over; the others keep what MakeEmpty
            // gave them.
            auto dst = to->behaviours_[i]->FieldList();
            for (size_t k = 0; k < src.size() && k < dst.size(); ++k)
                if (src[k].role == FieldRole::Scene && dst[k].set) dst[k].set(Remap(src[k].get(), map));
        }
    }
    GameObject* root = map.objects.front().second;
    // Placed before Activated runs, so on-load hooks already see the copy at its final position.
    root->SetPosition(worldPosition);
    std::vector<GameObject*> on, off;
    root->RefreshActiveInHierarchy(on, off);
    ++lookupEpoch_;  // the copies' flags were set in place, not all through a refresh
    building_ = wasBuilding;
    if (!building_) {
        std::vector<GameObject*> active;
        for (auto& [from, to] : map.objects)
            if (to->ActiveInHierarchy()) active.push_back(to);
        Activated(active);
    }
    return root;
}

// Unlinks the object from its parent and marks its whole subtree; the memory stays until
// FreeDestroyed. Null or a second destroy of the same object does nothing, so hooks may call this
// again on something already going.
void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    if (object->parent_) {
        auto& sib = object->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), object), sib.end());
        object->parent_ = nullptr;
    }
    MarkDestroyed(*object);
    anyDestroyed_ = true;
}

void Engine::MarkDestroyed(GameObject& object) {
    // Read before any hook can change it, as it decides whether OnDisable is due.
    const bool wasActive = object.ActiveInHierarchy();
    object.destroyed_ = true;
    ++lookupEpoch_;
    if (object.hasColliders_) physics_->ActiveSetChanged();
    tweens_.Forget(object);
    for (size_t i = 0; i < object.behaviours_.size(); ++i) {
        Behaviour& b = *object.behaviours_[i];
        if (b.destroyed_) continue;
        b.destroyed_ = true;
        if (wasActive && b.enabled_) {
            b.enabled_ = false;
            RunningHook hook(b, "OnDisable");
            b.OnDisable();
        }
        // OnDestroy is the counterpart of OnLoad: a behaviour that never loaded is not told.
        if (b.loadRan_) {
            RunningHook hook(b, "OnDestroy");
            b.OnDestroy();
        }
        b.anchor_->LoseBehaviour();
    }
    object.anchor_->LoseObject();
    auto it = tagIndex_.find(object.tag_);
    if (it != tagIndex_.end()) std::erase(it->second, &object);
    // Index loop: a child's hooks may destroy a sibling or put a new child on this object,
    // which then goes too rather than outliving its parent.
    for (size_t i = 0; i < object.children_.size(); ++i) MarkDestroyed(*object.children_[i]);
}

// Every list of raw pointers is purged before objects_ releases the memory, since the test reads
// the behaviour itself. Pointers kept by RunUpdates and MainCamera are not purged here; both
// compare the epoch, which each destroy ticked, before using them.
void Engine::FreeDestroyed() {
    anyDestroyed_ = false;
    routines_.DropDestroyedOwners();
    auto gone = [](Behaviour* b) { return b->IsDestroyed(); };
    std::erase_if(behaviours_, gone);
    std::erase_if(startQueue_, gone);
    std::erase_if(updateList_, gone);
    physics_->Forget();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (object) object->Root()->keptAcrossLoads_ = true;
}

// Returns the earliest created active object with the tag, as TagChanged keeps each list in
// creation order.
GameObject* Engine::FindWithTag(std::string_view tag) const {
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->ActiveInHierarchy()) return o;
    return nullptr;
}

// Called with the new tag already in the object. Sorting matters when an older object is tagged
// late: creation index 5 joining a list of 3 and 9 ends up between them.
void Engine::TagChanged(GameObject& object, const std::string& oldTag) {
    ++lookupEpoch_;
    if (!oldTag.empty()) {
        auto it = tagIndex_.find(oldTag);
        if (it != tagIndex_.end()) std::erase(it->second, &object);
    }
    // A destroyed object stays out of the index: its memory goes at the end of the frame.
    if (object.tag_.empty() || object.destroyed_) return;
    auto& list = tagIndex_[object.tag_];
    list.push_back(&object);
    std::stable_sort(list.begin(), list.end(),
                     [](const GameObject* a, const GameObject* b) { return a->creationIndex_ < b->creationIndex_; });
}

// Returns a copy, so callers can run hooks over it while those hooks attach behaviours and grow
// behaviours_.
std::vector<Behaviour*> Engine::LiveBehaviours() const {
    std::vector<Behaviour*> out;
    out.reserve(behaviours_.size());
    for (Behaviour* b : behaviours_)
        if (!b->IsDestroyed() && !b->Object().InTemplate()) out.push_back(b);
    return out;
}

std::vector<GameObject*> Engine::LiveObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->InTemplate()) out.push_back(o.get());
    return out;
}

Camera* Engine::MainCamera() const {
    // Its answer changes only where the lookup epoch ticks (a tag, an activity, a behaviour
    // attached or destroyed), and several hooks and the drawing ask every frame.
    if (mainCameraEpoch_ == lookupEpoch_) {
        assert((!mainCamera_ || mainCamera_->IsActive()) && "frame: the lookup epoch missed a change of activity");
        return mainCamera_;
    }
    Camera* first = nullptr;
    Camera* found = nullptr;
    for (Behaviour* b : behaviours_) {
        auto* c = dynamic_cast<Camera*>(b);
        if (!c || !c->IsActive()) continue;
        if (c->Object().Tag() == "MainCamera") {
            found = c;
            break;
        }
        if (!first) first = c;
    }
    mainCamera_ = found ? found : first;
    mainCameraEpoch_ = lookupEpoch_;
    return mainCamera_;
}

void Engine::RegisterCollider(Collider2D* c) { physics_->Register(c); }

// ---------------------------------------------------------------- hooks

void Engine::OnAttached(Behaviour& b) {
    b.creationIndex_ = nextCreation_++;
    behaviours_.push_back(&b);
    ++lookupEpoch_;
    if (b.Object().hasColliders_) physics_->ActiveSetChanged();  // perhaps the body of a collider
    if (b.Object().IsDestroyed()) {
        // Attached to an object already gone (by a hook of its destroy): it goes with it, unseen.
        b.destroyed_ = true;
        b.anchor_->LoseBehaviour();
        return;
    }
    // Only recorded for now: Activated queues it and runs its load hooks once the building is done
    // or the object is shown.
    if (building_ || !b.Object().ActiveInHierarchy()) return;
    // Added to a running, active object: it starts now, as if the object had just been activated.
    b.startQueued_ = true;
    startQueue_.push_back(&b);
    // Set before the call, so that if OnLoad hides and shows its own object, RunLoadHooks does not
    // load it again.
    b.loadRan_ = true;
    {
        RunningHook hook(b, "OnLoad");
        b.OnLoad();
    }
    // OnLoad may have hidden or destroyed the object, or an activation inside it may have enabled
    // this behaviour already.
    if (b.IsActive() && !b.enabled_) {
        b.enabled_ = true;
        RunningHook hook(b, "OnEnable");
        b.OnEnable();
    }
}

// The two flags keep a behaviour to one queue entry at a time and one FirstFrame in its life,
// however often it is hidden and shown.
void Engine::QueueStart(GameObject& object) {
    for (auto& owned : object.behaviours_) {
        Behaviour& b = *owned;
        if (b.destroyed_ || b.startRan_ || b.startQueued_) continue;
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
}

// Each behaviour gets OnLoad and OnEnable before the next one on the object gets its OnLoad.
// Loading happens once, while enabling repeats each time the object is shown again.
void Engine::RunLoadHooks(GameObject& object) {
    // Index loop: a hook may add behaviours to its own object.
    for (size_t i = 0; i < object.behaviours_.size(); ++i) {
        if (!object.ActiveInHierarchy()) return;  // destroyed or hidden by an earlier hook
        Behaviour& b = *object.behaviours_[i];
        if (b.destroyed_) continue;
        if (!b.loadRan_) {
            b.loadRan_ = true;
            {
                RunningHook hook(b, "OnLoad");
                b.OnLoad();
            }
            if (!object.ActiveInHierarchy()) return;
        }
        if (!b.enabled_ && !b.destroyed_) {
            b.enabled_ = true;
            RunningHook hook(b, "OnEnable");
            b.OnEnable();
        }
    }
}

void Engine::Activated(std::vector<GameObject*>& objects) {
    if (building_) return;
    for (GameObject* o : objects)
        if (o->ActiveInHierarchy()) QueueStart(*o);
    for (GameObject* o : objects)
        if (o->ActiveInHierarchy()) RunLoadHooks(*o);
}

void Engine::Deactivated(std::vector<GameObject*>& objects) {
    if (building_) return;
    for (GameObject* o : objects) {
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            if (b.destroyed_ || !b.enabled_) continue;
            b.enabled_ = false;
            RunningHook hook(b, "OnDisable");
            b.OnDisable();
        }
    }
}

void Engine::RunFirstFrames() {
    // Taking the whole queue leaves an empty one behind, so whatever hooks add during this phase
    // waits for the next frame.
    std::vector<Behaviour*> batch = std::exchange(startQueue_, {});
    // Cleared up front, so one hidden and shown again by an earlier first-frame hook is queued
    // anew (it became active during this phase) instead of running on its old entry.
    for (Behaviour* b : batch) b->startQueued_ = false;
    for (Behaviour* b : batch) {
        // A set startQueued_ means it was queued anew during this batch and will run from that
        // entry.
        if (b->destroyed_ || b->startQueued_) continue;
        if (b->startRan_ || !b->IsActive()) continue;  // queued again when next activated
        b->startRan_ = true;
        // Joins before its FirstFrame runs, so it gets its first Update later in this same frame
        // if still active.
        if (b->HasUpdate()) updateList_.push_back(b);
        RunningHook hook(*b, "FirstFrame");
        b->FirstFrame();
    }
}

void Engine::DropCaches() {
    physics_->ActiveSetChanged();
    ++lookupEpoch_;
    ++Anchor::losses;
    FieldWrites::Tick();
}

void Engine::RunUpdates() {
    const size_t n = updateList_.size();
    // Which of them are active changes only where the lookup epoch ticks, so the list of those
    // that are is kept from one frame to the next, and a frame reads no object just to learn
    // that it is still active.
    if (activeUpdatesEpoch_ != lookupEpoch_ || activeUpdatesSize_ != n) {
        activeUpdates_.clear();
        for (size_t i = 0; i < n; ++i)
            if (updateList_[i]->IsActive()) activeUpdates_.push_back({updateList_[i], i});
        activeUpdatesEpoch_ = lookupEpoch_;
        activeUpdatesSize_ = n;
    }
    if (activeUpdates_.empty()) return;
    const uint64_t epoch = lookupEpoch_;
    // Nothing but this pass changes the list, and every hook leaves the running hook as it
    // found it: one running hook for the pass, moved on from behaviour to behaviour.
    const ActiveUpdate* const list = activeUpdates_.data();
    const size_t count = activeUpdates_.size();
    RunningHook hook(*list[0].behaviour, "Update");
    for (size_t k = 0; k < count; ++k) {
        if (lookupEpoch_ != epoch) {
            // A hook changed what is active: the rest are asked one by one, as they stand now.
            for (size_t i = list[k - 1].index + 1; i < n; ++i) {
                Behaviour* b = updateList_[i];
                if (b->IsActive()) {
                    hook.MoveTo(*b);
                    b->Update();
                }
            }
            return;
        }
        Behaviour* b = list[k].behaviour;
        // Debug builds (the tests) hold the kept list to what asking each behaviour gives: an
        // activity changed without the lookup epoch's tick stops here.
        assert(b->IsActive() && "frame: the lookup epoch missed a change of activity");
        hook.MoveTo(*b);
        b->Update();
    }
}

// ---------------------------------------------------------------- pointer

GameObject* Engine::ObjectUnderScreenPoint(Vec2 screen) { return TapTargets::Under(*this, screen); }

void Engine::Tap(GameObject& object) {
    // Empties when a hook destroys the object, which ends the loop before the remaining behaviours
    // are asked.
    Ref<GameObject> alive(&object);
    for (size_t i = 0; alive && i < object.behaviours_.size(); ++i) {
        Behaviour& b = *object.behaviours_[i];
        if (b.IsActive()) {
            RunningHook hook(b, "OnTap");
            b.OnTap();
        }
    }
}

bool Engine::FullScreenAdShowing() {
    AdViewer* viewer = ads_.StandIn();
    if (!viewer) return false;
    for (const auto& [slot, state] : viewer->Status())
        if (slot != "banner" && state == "showing") return true;
    return false;
}

void Engine::RunPointer() {
    // A press under way when a full-screen ad came up belongs to neither: the ad's cover did not
    // see it begin, and the game under the cover must not act on its release.
    if (pressedRef_ && !adAtPress_ && FullScreenAdShowing()) pressCovered_ = true;
    for (const PointerEvent& e : input_.TakeQueued()) {
        input_.Apply(e);
        if (e.kind == PointerEvent::Kind::Down) {
            GameObject* hit = ObjectUnderScreenPoint(e.position);
            pressedRef_ = Ref<GameObject>(hit);
            adAtPress_ = FullScreenAdShowing();
            pressCovered_ = false;
            if (Camera* cam = MainCamera()) viewAtPress_ = cam->Object().Position();
            if (hit)
                if (auto* button = hit->GetComponent<Button>(); button && button->IsActive()) button->Press();
        } else if (e.kind == PointerEvent::Kind::Up) {
            GameObject* pressed = pressedRef_.Get();
            pressedRef_ = Ref<GameObject>();
            if (!pressed) continue;
            if (auto* button = pressed->GetComponent<Button>(); button && button->IsActive()) button->Release();
            const Camera* cam = MainCamera();
            const bool viewMoved = cam && cam->Object().Position() != viewAtPress_;
            if (input_.PointerDragging() || viewMoved || std::exchange(pressCovered_, false)) continue;
            if (pressed->ActiveInHierarchy() && ObjectUnderScreenPoint(e.position) == pressed) Tap(*pressed);
        }
    }
}

void Engine::MoveTo(GameObject& object, Vec3 target, GameSeconds duration, std::function<void()> onComplete) {
    tweens_.MoveTo(object, target, duration, std::move(onComplete), frame_, gameTime_);
}

// ---------------------------------------------------------------- the frame

void Engine::RunFrame() {
    store_.HoldSaves();
    ++frame_;
    delta_ = unscaledDelta_ * timeScale_;
    const double before = gameTime_;
    gameTime_ += static_cast<double>(delta_);
    // Exact as long as the sum needs no more than a double's bits (years of play at 60 frames a
    // second): the timed tweens count on it.
    if (gameTime_ - before != static_cast<double>(delta_)) gameTimeExact_ = false;
    unscaledTime_ += static_cast<double>(unscaledDelta_);
    clock_.OnFrame(RealSeconds(UnscaledDeltaTime()));

    RunFirstFrames();
    ads_.Pump();
    physics_->Step(delta_);
    RunPointer();
    RunUpdates();
    routines_.Resume(GameTime(), frame_);
    tweens_.Advance(DeltaTime(), frame_, gameTime_, gameTimeExact_);
    if (anyDestroyed_) FreeDestroyed();
    store_.CommitHeldSaves();
    if (pendingScene_ >= 0) {
        const int next = std::exchange(pendingScene_, -1);
        LoadSceneNow(next);
    }
    input_.EndFrame();
}

}  // namespace pt
