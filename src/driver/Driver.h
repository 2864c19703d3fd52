// The headless driver: runs one command line of the driver language against the live game.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Seconds.h"
#include "platform/Vec.h"
#include "session/Tokenizer.h"

namespace pt {
class Engine;
}

class GameSession;
class ReopenableAdService;

// Only the printing commands write to `out`, one line each, flushed at once so a program
// that drives the game through a pipe sees every answer as soon as it is given.
class Driver {
public:
    // Guards against a typo like `seconds 1e9` running for days; an hour of play at 60
    // frames a second is 216000 frames.
    static constexpr uint64_t kMaxFrames = 1'000'000'000;

    // Drives the session's game; `restart` restarts it through the session.
    // The engine's frames are `frame` long: `seconds` and `until ... max` count real time in them.
    Driver(GameSession& session, pt::RealSeconds frame, std::FILE* out);

    // Runs one script line (blank and comment lines do nothing). False, with the message
    // for `error: line N: MESSAGE`, when the command is malformed or cannot be done.
    bool Run(std::string_view line, std::string& error);
    bool QuitRequested() const { return quit_; }
    // Each command is printed, after "> ", before what it prints: a transcript.
    void SetTranscript(bool on) { transcript_ = on; }

    // ceil(time / frame), less a relative billionth so that 1 / (1/60) is 60 frames and not 61;
    // any time above zero is at least one frame. False for a negative, non-finite or too long a
    // time.
    static bool FramesFor(pt::RealSeconds time, pt::RealSeconds frame, uint64_t& frames);

private:
    using Words = std::vector<Tokenizer::Word>;

    bool Frames(const Words& w, std::string& error);
    bool Seconds(const Words& w, std::string& error);
    bool Until(const Words& w, std::string& error);
    bool Get(const Words& w, std::string& error);
    bool Set(const Words& w, std::string& error);
    bool Call(const Words& w, std::string& error);
    bool Tap(const Words& w, std::string& error);
    bool Pointer(const Words& w, std::string& error);
    bool Key(const Words& w, std::string& error);
    bool Store(const Words& w, std::string& error);
    bool ClockCommand(const Words& w, std::string& error);
    bool Ads(const Words& w, std::string& error);
    bool Scene(const Words& w, std::string& error);
    bool Restart(const Words& w, std::string& error);
    bool Pause(const Words& w, std::string& error);
    bool Resume(const Words& w, std::string& error);
    // False, with the reason, for a command that runs frames while the app is in the background.
    bool Running(std::string_view command, std::string& error) const;
    bool Quit(const Words& w, std::string& error);
    bool Dump(const Words& w, std::string& error);
    bool Format(const Words& w, std::string& error);
    bool Screenshot(const Words& w, std::string& error);

    void RunFrames(uint64_t n);
    void Print(std::string_view line);

    GameSession& session_;
    pt::Engine& engine_;
    ReopenableAdService& ads_;
    pt::RealSeconds frame_;
    std::FILE* out_;
    pt::Vec2 pointer_{};  // where `pointer up` lifts the pointer
    bool quit_ = false;
    bool transcript_ = false;
};
