// A tiny world of test behaviours for the driver's unit tests: every kind of field, a list, an operation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/HeadlessGame.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class Probe : public pt::Behaviour {
    PT_BEHAVIOUR(Probe)
    float speed = 1.5f;
    int32_t count = 3;
    int64_t total = 0;
    double wallet = 5;  // a double, like every gold amount
    bool ready = true;
    std::string label = "hello";
    pt::Vec2 anchor{0.25f, 1};
    pt::Ref<Probe> next;
    pt::Ref<pt::GameObject> marker;
    std::vector<pt::Ref<Probe>> friends;
    std::vector<float> weights{0.5f, 2};
    int32_t growth = 0;  // added to count every frame
    int32_t taps = 0;

    void Update() override { count += growth; }
    void OnTap() override { ++taps; }
    void Add(int32_t n) { count += n; }
    float Twice(float v) { return 2 * v; }
    void Pay(double amount) { wallet += amount; }
    std::vector<int32_t> Range(int32_t n) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    void Reflect(pt::Fields& f) override {
        f.Scene("speed", speed)
            .Scene("count", count)
            .Scene("total", total)
            .Scene("wallet", wallet)
            .Scene("ready", ready)
            .Scene("label", label)
            .Scene("anchor", anchor)
            .Scene("next", next)
            .Scene("marker", marker)
            .Scene("friends", friends)
            .Scene("weights", weights)
            .Scene("growth", growth)
            .Scene("taps", taps)
            .ReadOnly("Friends", [this] { return friends; })
            .Method("Add", this, &Probe::Add)
            .Method("Twice", this, &Probe::Twice)
            .Method("Pay", this, &Probe::Pay)
            .Method("Range", this, &Probe::Range);
    }
};

// Shares an object with a Probe, so lookups that fall through to the object's other behaviours show.
class Caption : public pt::Behaviour {
    PT_BEHAVIOUR(Caption)
    std::string caption = "first";
    void Clear() { caption.clear(); }
    void Reflect(pt::Fields& f) override { f.Scene("caption", caption).Method("Clear", this, &Caption::Clear); }
};

// Objects, in creation order: "A" (Probe, Caption), "B" (Probe, child of A), "Marker" (plain),
// and a template "Pattern" with a Probe, which the driver must never count.
struct ProbeWorld : HeadlessGame {
    ProbeWorld() : HeadlessGame(Setup{{}, 7, false}) {
        Load(
            [](pt::Engine& e) {
                pt::GameObject* a = e.CreateObject("A");
                auto* first = a->AddComponent<Probe>();
                a->AddComponent<Caption>();
                pt::GameObject* b = e.CreateObject("B", a);
                b->SetLocalPosition({1, 2, 3});
                auto* second = b->AddComponent<Probe>();
                second->label = "second";
                pt::GameObject* marker = e.CreateObject("Marker");
                marker->SetTag("Spot");
                pt::GameObject* pattern = e.CreateTemplate("Pattern");
                pattern->AddComponent<Probe>();
                first->next = second;
                first->marker = marker;
                first->friends = {second, first};
            },
            0);
    }

    Probe& First() { return *static_cast<Probe*>(engine.LiveBehaviours()[0]); }
    Probe& Second() { return *static_cast<Probe*>(engine.LiveBehaviours()[2]); }
};
