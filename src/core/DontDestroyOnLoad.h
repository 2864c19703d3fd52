// Keeps one scene object alive across scene loads and removes the duplicate a reloaded scene brings.
#pragma once

#include "platform/Behaviour.h"

class DontDestroyOnLoad : public pt::Behaviour {
    PT_BEHAVIOUR(DontDestroyOnLoad)
    static DontDestroyOnLoad* Ins() { return ins.Get(); }

    void OnLoad() override;
    void Update() override {}

private:
    static inline pt::Ref<DontDestroyOnLoad> ins;
};
