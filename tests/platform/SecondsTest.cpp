#include <concepts>
#include <type_traits>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Routine.h"
#include "platform/Seconds.h"
#include "platform/TweenSystem.h"

namespace {

using pt::GameSeconds;
using pt::GameStep;
using pt::RealSeconds;
using pt::RealStep;

// The point of the two kinds is what does not compile, so these are the test.
template <class A, class B>
concept Addable = requires(A a, B b) {
    a + b;
};
template <class A, class B>
concept Comparable = requires(A a, B b) {
    a < b;
};
template <class A, class B>
concept Assignable = requires(A& a, B b) {
    a = b;
};

// Neither kind becomes the other, or a bare number, or comes from one without being named.
static_assert(!std::is_convertible_v<GameSeconds, RealSeconds>);
static_assert(!std::is_convertible_v<RealSeconds, GameSeconds>);
static_assert(!std::is_constructible_v<GameSeconds, RealSeconds>);
static_assert(!std::is_constructible_v<RealSeconds, GameSeconds>);
static_assert(!std::is_constructible_v<GameStep, RealStep>);
static_assert(!std::is_convertible_v<double, GameSeconds>);
static_assert(!std::is_convertible_v<float, RealSeconds>);
static_assert(!std::is_convertible_v<GameSeconds, double>);
static_assert(!std::is_convertible_v<RealStep, float>);
static_assert(!Addable<GameSeconds, RealSeconds>);
static_assert(!Addable<GameStep, RealSeconds>);
static_assert(!Addable<GameSeconds, double>);
static_assert(!Comparable<GameSeconds, RealSeconds>);
static_assert(!Comparable<RealSeconds, double>);
static_assert(!Assignable<GameSeconds, RealSeconds>);

// Within a kind: a frame's float step widens to the double sum by itself; back is written out.
static_assert(std::is_convertible_v<GameStep, GameSeconds>);
static_assert(!std::is_convertible_v<GameSeconds, GameStep>);
static_assert(std::is_constructible_v<GameStep, GameSeconds>);
static_assert(Addable<GameSeconds, GameStep>);
static_assert(std::same_as<decltype(GameStep().count()), float>);
static_assert(std::same_as<decltype(RealSeconds().count()), double>);

// Where time crosses the engine's interfaces, each side takes only its own kind.
static_assert(std::is_constructible_v<pt::Wait, GameSeconds>);
static_assert(std::is_constructible_v<pt::Wait, GameStep>);
static_assert(!std::is_constructible_v<pt::Wait, RealSeconds>);
static_assert(!std::is_constructible_v<pt::Wait, float>);
static_assert(std::same_as<decltype(std::declval<pt::Engine&>().GameTime()), GameSeconds>);
static_assert(std::same_as<decltype(std::declval<pt::Engine&>().UnscaledTime()), RealSeconds>);
static_assert(std::same_as<decltype(std::declval<pt::Engine&>().DeltaTime()), GameStep>);
static_assert(std::same_as<decltype(std::declval<pt::Engine&>().UnscaledDeltaTime()), RealStep>);
template <class T>
concept TakesFrameTime = requires(pt::Engine& e, T t) {
    e.SetFrameTime(t);
};
static_assert(TakesFrameTime<RealSeconds> && !TakesFrameTime<GameSeconds> && !TakesFrameTime<float>);
template <class T>
concept Advances = requires(pt::Clock& c, T t) {
    c.AdvanceBy(t);
};
static_assert(Advances<RealSeconds> && !Advances<GameSeconds> && !Advances<double>);
template <class T>
concept MovesOver = requires(pt::Engine& e, pt::GameObject& o, T t) {
    e.MoveTo(o, pt::Vec3{}, t, nullptr);
};
static_assert(MovesOver<GameSeconds> && !MovesOver<RealSeconds> && !MovesOver<float>);

}  // namespace
