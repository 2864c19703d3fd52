/*
 * Builds a frozen copy of a live engine's tower and then plays it frame by frame without the
 * engine. The constructor turns each live object into a node, links the parents, and picks an
 * updater for each active behaviour that has a per-frame hook or is a worker. After that, RunFrame
 * calls the updaters in order, and they share state only through the nodes, the counters' gold and
 * the tower's wallet. Gold passes from cooks to floor counters, by the lift to the unloading
 * counter, and by delivery men to the wallet. Nothing reads the engine again once construction
 * ends.
 */
#include "ReferenceTower.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "core/Currency.h"
#include "core/Deposit.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "production/BaseChef.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "upgrades/ShaftUi.h"

namespace bench {

struct ReferenceTower::Node {
    // Virtual because counters are owned and deleted through pointers to Node.
    virtual ~Node() = default;
    Node* parent = nullptr;
    pt::Vec3 local{};
    pt::Vec3 scale{1, 1, 1};

    // Maps a point from this node's space to the world by scaling, shifting and handing the result
    // up the chain; rotation plays no part. A point at x 2 under scale 0.5 and local x 10 lands at
    // 11 before the parent's turn.
    pt::Vec3 ToWorld(pt::Vec3 p) const {
        p = {p.x * scale.x + local.x, p.y * scale.y + local.y, p.z * scale.z + local.z};
        return parent ? parent->ToWorld(p) : p;
    }
    pt::Vec3 World() const { return parent ? parent->ToWorld(local) : local; }
    pt::Vec3 WorldScale() const {
        pt::Vec3 s = scale;
        for (const Node* p = parent; p; p = p->parent) s = {s.x * p->scale.x, s.y * p->scale.y, s.z * p->scale.z};
        return s;
    }
};

struct ReferenceTower::Counter : Node {
    float gold = 0;
    pt::Vec2 offset{}, size{};
    // Whether the lift's box met this counter at the last test. Lift reads it to act only on the
    // frame the overlap begins.
    bool touching = false;
};

class ReferenceTower::Updater {
public:
    explicit Updater(Node* node) : node_(node) {}
    virtual ~Updater() = default;
    virtual void Update(ReferenceTower& tower, float dt) = 0;

protected:
    // Friendship with ReferenceTower is not inherited, so derived updaters reach its private
    // members through these two accessors.
    static double& Wallet(ReferenceTower& tower) { return tower.wallet_; }
    static const std::vector<Counter*>& FloorCounters(ReferenceTower& tower) { return tower.floorCounters_; }
    Node* node_;
};

namespace {

using Node = ReferenceTower::Node;
using Counter = ReferenceTower::Counter;

// What the engine updates but the reference has no work for (upgrades, managers, widgets of
// the interface): the call itself and a look at one field, as such an update does at least.
class Idle : public ReferenceTower::Updater {
public:
    using Updater::Updater;
    void Update(ReferenceTower&, float) override {
        // Reads the node through its pointer, so the call touches the object's memory as well as
        // making the virtual jump.
        if (node_->local.z != 0) ++calls_;
    }

private:
    int calls_ = 0;
};

// A floor's figures, formatted again only when the counter's stock changed.
class FloorWidget : public ReferenceTower::Updater {
public:
    FloorWidget(Node* node, Counter* counter) : Updater(node), counter_(counter) {}
    void Update(ReferenceTower&, float) override {
        if (counter_->gold == shown_) return;
        shown_ = counter_->gold;
        text_ = Currency::ToFCurrency(shown_);
    }

private:
    Counter* counter_;
    // Starts at a value that a stock of zero or more cannot equal, so the first frame formats the
    // text even for an empty counter.
    float shown_ = -1;
    std::string text_;
};

// A cook or a delivery man: walks between two places in a fixed time, waits two seconds at the
// far one, and carries a load from one counter to another (or to the wallet).
class Walker : public ReferenceTower::Updater {
public:
    Walker(Node* node, float farX, float nearX, float walkTime, float load, Counter* take, Counter* give)
        : Updater(node), farX_(farX), nearX_(nearX), walkTime_(walkTime), load_(load), take_(take), give_(give) {
        StartWalk(farX_);
    }
    void Update(ReferenceTower& tower, float dt) override {
        if (waiting_ > 0) {
            waiting_ -= dt;
            if (waiting_ <= 0) {
                // Cooks make their load; men take theirs from the elevator's counter.
                carried_ = take_ ? std::min(take_->gold, load_) : load_;
                if (take_) take_->gold -= carried_;
                node_->scale.x = -node_->scale.x;
                StartWalk(nearX_);
            }
            return;
        }
        elapsed_ += dt;
        // Capped at 1 so that a long last step cannot carry the worker past the target.
        const float f = std::min(1.0f, elapsed_ / walkTime_);
        node_->local.x = fromX_ + (toX_ - fromX_) * f;
        if (f < 1.0f) return;
        // An exact float comparison works here because StartWalk stores farX_ itself, not a
        // computed value.
        if (toX_ == farX_) {
            waiting_ = 2.0f;
        } else {
            if (give_)
                give_->gold += carried_;
            else
                Wallet(tower) += carried_;
            carried_ = 0;
            node_->scale.x = -node_->scale.x;
            StartWalk(farX_);
        }
    }

private:
    // Starts from wherever the node stands, so the first leg takes the full walkTime_ whatever its
    // distance.
    void StartWalk(float x) {
        fromX_ = node_->local.x;
        toX_ = x;
        elapsed_ = 0;
    }
    float farX_, nearX_, walkTime_, load_;
    Counter* take_;
    Counter* give_;
    float fromX_ = 0, toX_ = 0, elapsed_ = 0, waiting_ = 0, carried_ = 0;
};

// The cabin: climbs to the roof, stops at each floor counter with gold that its box meets,
// falls to the foot and unloads there.
class Lift : public ReferenceTower::Updater {
public:
    Lift(Node* node, Node* roof, Node* foot, Counter* unload, pt::Vec2 size, float speed, float capacity, float rate)
        : Updater(node),
          roof_(roof),
          foot_(foot),
          unload_(unload),
          size_(size),
          speed_(speed),
          capacity_(capacity),
          rate_(rate) {}
    void Update(ReferenceTower& tower, float dt) override {
        // A stop freezes both movement and the contact test. When it ends at the foot the load is
        // handed over and the lift turns upward; when it ends at a floor, up_ is still true and
        // the climb simply resumes.
        if (stopped_ > 0) {
            stopped_ -= dt;
            if (stopped_ <= 0 && !up_) {
                unload_->gold += load_;
                load_ = 0;
                up_ = true;
            }
            return;
        }
        const float targetY = up_ ? roof_->World().y - 0.45f : foot_->World().y;
        const pt::Vec3 at = node_->World();
        const float step = speed_ * dt;
        const float dy = targetY - at.y;
        const float moved = std::fabs(dy) <= step ? dy : std::copysign(step, dy);
        // The step is in world units but local.y is in the parent's, hence the division: under a
        // parent scale of 0.5, a world step of 0.1 adds 0.2. The cabin's node must have a parent
        // with a non-zero y scale.
        node_->local.y += moved / node_->parent->WorldScale().y;
        if (std::fabs(dy) <= step) {
            if (up_) {
                up_ = false;
            } else {
                stopped_ = rate_ > 0 ? load_ / rate_ : 0;
                // An empty cabin still needs a stop above zero, because only the end of a stop
                // sets up_ again. With zero it would stay at the foot for good.
                if (stopped_ <= 0) stopped_ = 1e-6f;
            }
        }
        // The box against every floor counter's box, both through their parent chains.
        const pt::Vec3 c = node_->World();
        const pt::Vec3 s = node_->WorldScale();
        // Half extents; fabs keeps them positive when a scale in the chain is negative.
        const float hx = std::fabs(size_.x * s.x) * 0.5f, hy = std::fabs(size_.y * s.y) * 0.5f;
        for (Counter* counter : FloorCounters(tower)) {
            const pt::Vec3 cc = counter->ToWorld({counter->offset.x, counter->offset.y, 0});
            const pt::Vec3 cs = counter->WorldScale();
            const float cx = std::fabs(counter->size.x * cs.x) * 0.5f, cy = std::fabs(counter->size.y * cs.y) * 0.5f;
            const bool overlap = std::fabs(c.x - cc.x) < hx + cx && std::fabs(c.y - cc.y) < hy + cy;
            // Loading happens only while climbing, on first contact, and with room left. A counter
            // that was empty on contact is passed over even if gold arrives while the boxes still
            // overlap.
            if (overlap && !counter->touching && up_ && counter->gold > 0 && load_ < capacity_) {
                // With capacity 100, load 70 and 50 on the counter, 30 is taken, 20 stays, and the
                // stop lasts 30 / rate_ seconds.
                const float taken = std::min(counter->gold, capacity_ - load_);
                counter->gold -= taken;
                load_ += taken;
                stopped_ = rate_ > 0 ? taken / rate_ : 0;
            }
            counter->touching = overlap;
        }
    }

private:
    Node* roof_;
    Node* foot_;
    Counter* unload_;
    pt::Vec2 size_;
    float speed_, capacity_, rate_;
    float load_ = 0, stopped_ = 0;
    bool up_ = true;
};

}  // namespace

ReferenceTower::ReferenceTower(pt::Engine& engine) {
    // Maps engine objects to their copies during construction only. Raw node pointers stay valid
    // as nodes_ grows, since each node has its own allocation.
    std::unordered_map<const pt::GameObject*, Node*> copy;
    const auto objects = engine.LiveObjects();
    for (pt::GameObject* o : objects) {
        std::unique_ptr<Node> node;
        if (o->GetComponent<Deposit>()) {
            auto counter = std::make_unique<Counter>();
            counter->gold =
                static_cast<float>(o->GetComponent<Deposit>()->CurrentGold());  // a timing model: float will do
            if (auto* box = o->GetComponent<pt::Collider2D>()) {
                counter->offset = box->Offset();
                counter->size = box->Size();
                // Only counters with a collider on an active object can stop the lift; others
                // still hold gold for the updaters that point to them.
                if (o->ActiveInHierarchy()) floorCounters_.push_back(counter.get());
            }
            node = std::move(counter);
        } else {
            node = std::make_unique<Node>();
        }
        node->local = o->LocalPosition();
        node->scale = o->LocalScale();
        copy[o] = node.get();
        nodes_.push_back(std::move(node));
    }
    // A second pass, because a parent may come later in the list than its child. A parent that is
    // not among the live objects makes at() throw.
    for (pt::GameObject* o : objects)
        if (o->Parent()) copy[o]->parent = copy.at(o->Parent());
    // The cast is unchecked: the object must carry a Deposit, since only those were copied as
    // Counter.
    auto counterOf = [&](const pt::GameObject& o) { return static_cast<Counter*>(copy.at(&o)); };

    // Every behaviour the engine calls each frame, and every worker (the engine moves those by
    // tweens and routines rather than by their own per-frame hook).
    for (pt::Behaviour* b : engine.LiveBehaviours()) {
        if (!b->IsActive() || !(b->HasUpdate() || dynamic_cast<BaseChef*>(b))) continue;
        Node* node = copy.at(&b->Object());
        std::unique_ptr<Updater> u;
        if (auto* cook = dynamic_cast<ShaftChef*>(b)) {
            // MoveSpeed is passed as the walk time, so a larger value means a slower cook. With no
            // counter to take from, the cook makes a full load each trip.
            u = std::make_unique<Walker>(node, cook->miningLocation->LocalPosition().x,
                                         cook->depositLocation->LocalPosition().x, cook->MoveSpeed(),
                                         cook->CollectCapacity(), nullptr, counterOf(cook->FloorDeposit->Object()));
        } else if (auto* man = dynamic_cast<Delivery_Man*>(b)) {
            // The places are swapped compared with a cook: a man's far end is the deposit
            // location, where he collects, and the null last argument sends his load to the
            // wallet.
            u = std::make_unique<Walker>(node, man->depositLocation->LocalPosition().x,
                                         man->miningLocation->LocalPosition().x, man->MoveSpeed(),
                                         man->CollectCapacity(), counterOf(man->BrickDeposit->Object()), nullptr);
        } else if (auto* lift = dynamic_cast<Elevetor*>(b)) {
            auto* box = b->Object().GetComponent<pt::Collider2D>();
            u = std::make_unique<Lift>(node, copy.at(engine.FindWithTag("RoofLocation")),
                                       copy.at(lift->DepositLocation.Get()), counterOf(lift->elevetorDeposit->Object()),
                                       box->Size(), lift->speed, lift->InitialCapacity(), lift->GoldPerSec());
        } else if (const Shaft* floor = b->Object().GetComponent<Shaft>(); dynamic_cast<ShaftUi*>(b) && floor) {
            // Only a ShaftUi whose object also has a Shaft gets here; one without falls through to
            // Idle.
            u = std::make_unique<FloorWidget>(node, counterOf(floor->ShaftDeposit().Object()));
        } else {
            u = std::make_unique<Idle>(node);
        }
        updaters_.push_back(std::move(u));
    }
}

// Defined here because the header only declares Node and Updater, and unique_ptr needs the
// complete types to delete them.
ReferenceTower::~ReferenceTower() = default;

// Order matters within a frame: an updater sees gold already moved by those before it.
void ReferenceTower::RunFrame(float dt) {
    for (auto& u : updaters_) u->Update(*this, dt);
}

}  // namespace bench
