// A behaviour that writes "name:Hook" to a shared log for each hook, and can run an action in any hook.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"

namespace pt {

class RecordingBehaviour : public Behaviour {
    PT_BEHAVIOUR(RecordingBehaviour)

    // Where every recorder writes; the fixture points it at its own log.
    static inline std::vector<std::string>* log = nullptr;

    std::string label;       // written instead of the object's name when set
    bool logUpdates = true;  // per-frame entries get noisy in long runs
    // Runs after the entry for that hook is written ("Load", "FirstFrame", "Update", ...).
    std::map<std::string, std::function<void()>> actions;

    void Reflect(Fields& f) override { f.Scene("label", label).Scene("logUpdates", logUpdates); }

    RecordingBehaviour& Do(const std::string& hook, std::function<void()> action) {
        actions[hook] = std::move(action);
        return *this;
    }

    void OnLoad() override { Record("Load"); }
    void OnEnable() override { Record("Enable"); }
    void OnDisable() override { Record("Disable"); }
    void FirstFrame() override { Record("FirstFrame"); }
    void Update() override {
        if (logUpdates)
            Record("Update");
        else
            Run("Update");
    }
    void OnTap() override { Record("Tap"); }
    void OnTriggerEnter(Collider2D& other) override { Record("Trigger(" + other.Object().Name() + ")"); }
    void OnCollisionEnter(Collider2D& other) override { Record("Collision(" + other.Object().Name() + ")"); }
    void OnSceneEnd() override { Record("SceneEnd"); }
    void OnDestroy() override { Record("Destroy"); }

private:
    void Record(const std::string& hook) {
        if (log) log->push_back((label.empty() ? Object().Name() : label) + ":" + hook);
        const auto paren = hook.find('(');
        Run(paren == std::string::npos ? hook : hook.substr(0, paren));
    }
    void Run(const std::string& hook) {
        auto it = actions.find(hook);
        if (it == actions.end()) return;
        auto action = it->second;  // a copy: the action may replace itself
        action();
    }
};

}  // namespace pt
