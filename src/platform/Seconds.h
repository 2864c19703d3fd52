// A number of seconds that knows which time it counts: game time or real time.
#pragma once

#include <compare>
#include <type_traits>

namespace pt {

// Game time runs at the engine's time scale (waits, moves, the per-frame step of behaviours, ad
// cooldowns); real time does not (the frame's unscaled length, the driver's `seconds`, play time
// for the backups, time away from the game). Both used to be bare floats, and passing one where
// the other was meant compiled and ran a little wrong during every speed boost. A Seconds of one
// timeline is made only on purpose (an explicit constructor) and never turns into the other.
struct GameTimeline {};
struct RealTimeline {};

// Rep is double for times that add up (the clocks, play time, waits) and float for what a frame
// has always handed out as float (its step, a tween's length), so reading `.count()` gives the
// same number in the same type as before and game arithmetic stays bit for bit. A float Seconds
// widens into a double one of the same timeline by itself; the other way is written out.
template <class Timeline, class Rep = double>
class Seconds {
    static_assert(std::is_floating_point_v<Rep>);

public:
    constexpr Seconds() = default;
    constexpr explicit Seconds(Rep count) : count_(count) {}
    template <class From>
    requires(sizeof(From) < sizeof(Rep)) constexpr Seconds(Seconds<Timeline, From> narrower)
        : count_(narrower.count()) {}
    template <class From>
    requires(sizeof(From) > sizeof(Rep)) constexpr explicit Seconds(Seconds<Timeline, From> wider)
        : count_(static_cast<Rep>(wider.count())) {}

    constexpr Rep count() const { return count_; }

    constexpr Seconds& operator+=(Seconds o) {
        count_ += o.count_;
        return *this;
    }
    constexpr Seconds& operator-=(Seconds o) {
        count_ -= o.count_;
        return *this;
    }
    friend constexpr Seconds operator+(Seconds a, Seconds b) { return Seconds(a.count_ + b.count_); }
    friend constexpr Seconds operator-(Seconds a, Seconds b) { return Seconds(a.count_ - b.count_); }
    friend constexpr Seconds operator-(Seconds a) { return Seconds(-a.count_); }
    friend constexpr Seconds operator*(Seconds a, Rep k) { return Seconds(a.count_ * k); }
    friend constexpr Seconds operator*(Rep k, Seconds a) { return Seconds(k * a.count_); }
    friend constexpr Seconds operator/(Seconds a, Rep k) { return Seconds(a.count_ / k); }
    friend constexpr Rep operator/(Seconds a, Seconds b) { return a.count_ / b.count_; }
    friend constexpr bool operator==(Seconds a, Seconds b) { return a.count_ == b.count_; }
    friend constexpr auto operator<=>(Seconds a, Seconds b) { return a.count_ <=> b.count_; }

private:
    Rep count_ = 0;
};

using GameSeconds = Seconds<GameTimeline>;
using RealSeconds = Seconds<RealTimeline>;
// One frame's step, as the engine keeps it.
using GameStep = Seconds<GameTimeline, float>;
using RealStep = Seconds<RealTimeline, float>;

}  // namespace pt
