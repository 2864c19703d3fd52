// Whether this machine has anything to play sound on, asked once before SDL's audio starts.
#pragma once

#include <functional>
#include <string>

namespace pt {

// SDL's audio start tries every sound system it knows, and each one that finds nothing
// writes its own complaints to standard error (ALSA alone writes several lines). Looking
// first lets the window say one line and play silent instead.
class SoundDeviceProbe {
public:
    // `getenv` reads the environment and `root` prefixes every path (tests use a scratch tree).
    using Environment = std::function<const char*(const char*)>;

    // True when a sound server's socket or a kernel sound device exists, or when the player
    // chose SDL's driver (SDL_AUDIODRIVER), which is then left to decide.
    static bool Found(const Environment& getenv, const std::string& root = "");
    static bool Found();
};

}  // namespace pt
