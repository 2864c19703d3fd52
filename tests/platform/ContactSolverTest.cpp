// Tests for the 2D contact layer: shape tests, begun-contact bookkeeping, pair rules and order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ContactSolver.h"

namespace pt {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The last two arguments are half extents, measured from the centre: MakeBox(0, 0, 1, 1) spans -1
// to 1 on both axes. The expected results below depend on this reading.
Shape MakeBox(float x, float y, float hx, float hy) { return Box{{x, y}, {hx, hy}}; }
Shape MakeCircle(float x, float y, float r) { return Circle{{x, y}, r}; }

// The defaults give a dynamic, solid body, so a test names only what departs from that.
// ContactProxy takes its trigger flag before its body kind, the reverse of the parameter order
// here.
ContactProxy Proxy(std::uint32_t id, Shape shape, BodyKind body = BodyKind::Dynamic, bool trigger = false) {
    return {id, shape, trigger, body};
}

// Values are exact in binary floating point so that "touching" really is distance 0.
TEST(ShapeOverlap, TableOfShapePairs) {
    struct Case {
        const char* name;
        Shape a, b;
        bool overlaps;
    };
    const Shape unitBox = MakeBox(0, 0, 1, 1);
    // Overlap is strict, so distance exactly 0 counts as apart. The touching rows are built on
    // 3-4-5 triangles: the circle at (1.75, 2) is (0.75, 1) from the corner (1, 1), a distance of
    // 1.25 that equals its radius. A size of zero is still a usable shape and overlaps what it
    // lies inside, while a negative, infinite or NaN value makes the shape overlap nothing, even a
    // box that surrounds it.
    const Case cases[] = {
        {"boxes overlapping", unitBox, MakeBox(1.5f, 0, 1, 1), true},
        {"boxes apart on x", unitBox, MakeBox(3, 0, 1, 1), false},
        {"boxes overlapping on x but apart on y", unitBox, MakeBox(0.5f, 2.5f, 1, 1), false},
        {"boxes sharing a vertical edge", unitBox, MakeBox(2, 0.5f, 1, 1), false},
        {"boxes sharing a horizontal edge", unitBox, MakeBox(0.5f, 2, 1, 1), false},
        {"boxes meeting at a corner", unitBox, MakeBox(2, 2, 1, 1), false},
        {"box inside a box", MakeBox(0, 0, 3, 3), MakeBox(0.5f, 0.5f, 0.5f, 0.5f), true},
        {"zero-height box across a box", MakeBox(0, 0, 0.5f, 0), unitBox, true},
        {"zero-height box lying on an edge", MakeBox(0, 1, 0.5f, 0), unitBox, false},
        {"circle into a side", unitBox, MakeCircle(1.5f, 0, 0.75f), true},
        {"circle touching a side", unitBox, MakeCircle(2, 0, 1), false},
        // Bounding boxes overlap here, the shapes do not: the corner is 0.707 away.
        {"circle short of a corner", unitBox, MakeCircle(1.5f, 1.5f, 0.625f), false},
        {"circle reaching a corner", unitBox, MakeCircle(1.5f, 1.5f, 0.75f), true},
        {"circle touching a corner", unitBox, MakeCircle(1.75f, 2, 1.25f), false},
        {"circle inside a box", unitBox, MakeCircle(0.25f, 0.25f, 0.125f), true},
        {"box inside a circle", unitBox, MakeCircle(0, 0, 5), true},
        {"zero-radius circle inside a box", unitBox, MakeCircle(0.5f, 0, 0), true},
        {"zero-radius circle on a box edge", unitBox, MakeCircle(1, 0, 0), false},
        {"circles overlapping", MakeCircle(0, 0, 1), MakeCircle(1.5f, 0, 1), true},
        {"circles touching", MakeCircle(0, 0, 0.5f), MakeCircle(0.75f, 1, 0.75f), false},
        {"circles apart diagonally", MakeCircle(0, 0, 1), MakeCircle(1.5f, 1.5f, 1), false},
        {"concentric circles", MakeCircle(0, 0, 1), MakeCircle(0, 0, 0.5f), true},
        {"box with a NaN centre", MakeBox(kNaN, 0, 1, 1), MakeBox(0, 0, 100, 100), false},
        {"box with infinite extents", MakeBox(0, 0, kInf, 1), unitBox, false},
        {"box with a negative extent", MakeBox(0, 0, -1, 1), MakeBox(0, 0, 5, 5), false},
        {"circle with a negative radius", MakeCircle(0, 0, -1), unitBox, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContactSolver::Overlap(c.a, c.b), c.overlaps);
        // A box against a circle and a circle against a box are different argument types, so the
        // answer is checked both ways round.
        EXPECT_EQ(ContactSolver::Overlap(c.b, c.a), c.overlaps) << "swapped";
    }
}

TEST(ShapeOverlap, PointsOnTheOutlineAreOutside) {
    struct Case {
        const char* name;
        Shape shape;
        Vec2 point;
        bool inside;
    };
    // The box spans x 0 to 2 and y 0.5 to 1.5, which puts (2, 1) on an edge and (0, 0.5) on a
    // corner. For the circle of radius 5, (3, 4) is exactly 5 away and so outside; (4, 4) lies
    // within its bounding square, but 16 + 16 = 32 exceeds 25.
    const Case cases[] = {
        {"inside a box", MakeBox(1, 1, 1, 0.5f), {1.5f, 1.25f}, true},
        {"on a box edge", MakeBox(1, 1, 1, 0.5f), {2, 1}, false},
        {"on a box corner", MakeBox(1, 1, 1, 0.5f), {0, 0.5f}, false},
        {"beside a box", MakeBox(1, 1, 1, 0.5f), {1, 1.75f}, false},
        {"inside a circle", MakeCircle(0, 0, 5), {2.5f, 3.5f}, true},
        {"on a circle", MakeCircle(0, 0, 5), {3, 4}, false},
        {"in a circle's bounding corner", MakeCircle(0, 0, 5), {4, 4}, false},
        {"NaN point", MakeBox(0, 0, 1, 1), {kNaN, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContactSolver::Overlaps(c.shape, c.point), c.inside);
    }
}

TEST(ContactSolverIntegrate, VelocityFirstThenPosition) {
    // Explicit Euler would leave the position at y = 0 after this step.
    Vec2 position{0, 0};
    Vec2 velocity{1, 0};
    // Gravity -10 at scale 2 over 0.5 s takes the vertical velocity from 0 to -10. The position
    // then moves by the new velocity, 0.5 * (1, -10), which gives (0.5, -5).
    ContactSolver::Integrate(position, velocity, 2, {0, -10}, 0.5f);
    EXPECT_EQ(velocity, (Vec2{1, -10}));
    EXPECT_EQ(position, (Vec2{0.5f, -5}));

    // A gravity scale of 0 keeps the body gliding.
    ContactSolver::Integrate(position, velocity, 0, {0, -10}, 0.5f);
    EXPECT_EQ(velocity, (Vec2{1, -10}));
    // The unchanged velocity adds another (0.5, -5) to the position.
    EXPECT_EQ(position, (Vec2{1, -10}));
}

// The solver remembers which pairs overlapped in the previous step, so successive Step calls
// within a test build on each other. GoogleTest constructs a new fixture for each test, which
// starts that memory empty.
class ContactSolverTest : public ::testing::Test {
protected:
    std::vector<ContactEvent> Step(const std::vector<ContactProxy>& proxies) { return solver.Step(proxies); }
    ContactSolver solver;
};

using Events = std::vector<ContactEvent>;

// With half widths 0.5 and 1 the two boxes overlap while the distance between centres is below
// 1.5. Moving from 1 to 1.25 to 0.5 is therefore one lasting contact; 1.5 ends it, and the return
// to 1.25 begins a new one.
TEST_F(ContactSolverTest, ReportsOnceWhileOverlapPersistsAndAgainAfterSeparation) {
    const ContactProxy wall = Proxy(2, MakeBox(0, 0, 1, 1), BodyKind::Static);
    const auto bodyAt = [](float x) { return Proxy(1, MakeBox(x, 0, 0.5f, 0.5f)); };

    EXPECT_EQ(Step({bodyAt(1), wall}), (Events{{1, 2, false}}));
    EXPECT_EQ(Step({bodyAt(1.25f), wall}), Events{});
    EXPECT_EQ(Step({bodyAt(0.5f), wall}), Events{});
    EXPECT_EQ(Step({bodyAt(1.5f), wall}), Events{}) << "touching is separated";
    EXPECT_EQ(Step({bodyAt(1.25f), wall}), (Events{{1, 2, false}}));
    EXPECT_EQ(Step({bodyAt(4), wall}), Events{});
    EXPECT_EQ(Step({bodyAt(0), wall}), (Events{{1, 2, false}}));
}

// A pair reports only if at least one side is kinematic or dynamic, and the event is marked as a
// trigger if either side is one. The two shapes overlap in every case, so silence can come only
// from the body kinds.
TEST(ContactSolverPairs, BodyKindsDecideWhichPairsReport) {
    struct Side {
        BodyKind body;
        bool trigger;
    };
    struct Case {
        const char* name;
        Side a, b;
        bool reports;
        bool trigger;
    };
    using K = BodyKind;
    const Case cases[] = {
        {"two bodiless colliders", {K::None, true}, {K::None, false}, false, false},
        {"two static triggers", {K::Static, true}, {K::Static, true}, false, false},
        {"static body and bodiless trigger", {K::Static, false}, {K::None, true}, false, false},
        {"kinematic into bodiless trigger", {K::Kinematic, false}, {K::None, true}, true, true},
        {"kinematic into static trigger", {K::Kinematic, false}, {K::Static, true}, true, true},
        {"kinematic against static collider", {K::Kinematic, false}, {K::Static, false}, true, false},
        {"dynamic into static trigger", {K::Dynamic, false}, {K::Static, true}, true, true},
        {"dynamic against bodiless collider", {K::Dynamic, false}, {K::None, false}, true, false},
        {"two kinematic bodies", {K::Kinematic, false}, {K::Kinematic, false}, true, false},
        {"dynamic trigger against dynamic body", {K::Dynamic, true}, {K::Dynamic, false}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Swapping exchanges the body kinds and trigger flags but leaves ids and shapes in place,
        // so the expected event is the same in both passes.
        for (bool swapped : {false, true}) {
            const Side first = swapped ? c.b : c.a;
            const Side second = swapped ? c.a : c.b;
            // A new solver for each pass: one that was kept would remember the pair 7 and 9 from
            // the first pass and stay silent in the second.
            ContactSolver solver;
            const ContactProxy proxies[] = {
                Proxy(7, MakeBox(0, 0, 1, 1), first.body, first.trigger),
                Proxy(9, MakeCircle(0.5f, 0.5f, 1), second.body, second.trigger),
            };
            const Events events = solver.Step(proxies);
            if (!c.reports) {
                EXPECT_EQ(events, Events{}) << "swapped=" << swapped;
            } else {
                EXPECT_EQ(events, (Events{{7, 9, c.trigger}})) << "swapped=" << swapped;
            }
        }
    }
}

// The elevator is moved by code through a floor counter's trigger area.
TEST_F(ContactSolverTest, KinematicBodySlidingIntoStaticTriggerReportsOnEntry) {
    const ContactProxy counter = Proxy(50, MakeBox(0, 5, 1, 0.5f), BodyKind::None, true);
    std::vector<int> reportedAt;
    // The climb goes on to y = 10, so leaving the area is covered too: the last overlap is k = 23
    // (y = 5.75), k = 24 only touches at y = 6, and neither step may add a report.
    for (int k = 0; k <= 40; ++k) {
        const float y = 0.25f * static_cast<float>(k);
        const ContactProxy elevator = Proxy(3, MakeBox(0, y, 0.5f, 0.5f), BodyKind::Kinematic);
        for (const ContactEvent& e : Step({elevator, counter})) {
            EXPECT_EQ(e, (ContactEvent{3, 50, true}));
            reportedAt.push_back(k);
        }
    }
    // y = 4 only touches the area; y = 4.25 is the first step inside it.
    EXPECT_EQ(reportedAt, std::vector<int>{17});
}

// The pizza and the cook both lie in the line's area but well apart from each other, so the line's
// two pairs are the only ones possible.
TEST_F(ContactSolverTest, RemovedProxyDropsItsPairAndReportsAgainWhenBack) {
    const ContactProxy line = Proxy(1, MakeBox(0, 0, 5, 0.5f), BodyKind::None, true);
    const ContactProxy pizza = Proxy(2, MakeCircle(1, 0, 0.5f));
    const ContactProxy cook = Proxy(3, MakeBox(-2, 0, 0.5f, 0.5f), BodyKind::Kinematic);

    EXPECT_EQ(Step({line, pizza, cook}), (Events{{1, 2, true}, {1, 3, true}}));
    // Leaving the input ends a contact just as moving apart does, and the end itself produces no
    // event. The cook's pair has to survive these steps untouched.
    EXPECT_EQ(Step({line, cook}), Events{});
    EXPECT_EQ(Step({line, cook}), Events{});
    EXPECT_EQ(Step({line, pizza, cook}), (Events{{1, 2, true}}))
        << "the cook stayed in the area throughout and must not report again";
}

// Neighbours are 1 apart with half widths adding up to 2, so they overlap; a and c are 2 apart and
// only touch. A pair is the same pair whichever proxy comes first: were it remembered in input
// order, the reversed step would report 20 and 10 as new.
TEST_F(ContactSolverTest, PairsFollowIdsWhenTheInputIsReordered) {
    const ContactProxy a = Proxy(10, MakeBox(0, 0, 1, 1));
    const ContactProxy b = Proxy(20, MakeBox(1, 0, 1, 1));
    const ContactProxy c = Proxy(30, MakeBox(2, 0, 1, 1));
    EXPECT_EQ(Step({a, b, c}), (Events{{10, 20, false}, {20, 30, false}}));
    EXPECT_EQ(Step({c, b, a}), Events{});
    EXPECT_EQ(Step({b, c, a}), Events{});
}

TEST_F(ContactSolverTest, EventsAreOrderedByLowerThenHigherInputIndex) {
    // Input order runs against both the ids and the x order, so neither the sweep's order
    // nor id order can pass for input order.
    const std::vector<ContactProxy> proxies = {
        Proxy(40, MakeBox(3, 0, 0.625f, 1)),
        Proxy(30, MakeBox(2, 0, 0.625f, 1)),
        Proxy(20, MakeBox(1, 0, 0.625f, 1)),
        Proxy(10, MakeBox(0, 0, 0.625f, 1)),
        Proxy(5, MakeBox(1.5f, 0, 4, 4), BodyKind::Static, true),
    };
    // Neighbouring small boxes are 1 apart, less than the 1.25 they need to touch, while the next
    // but one is 2 apart. The large trigger covers all four. Each event also names the proxy with
    // the lower input index first, hence 40 before 30.
    const Events expected = {
        {40, 30, false}, {40, 5, true}, {30, 20, false}, {30, 5, true}, {20, 10, false}, {20, 5, true}, {10, 5, true},
    };
    EXPECT_EQ(Step(proxies), expected);
    // The fixture's solver now remembers all seven pairs and would report none of them, so
    // repeating the result takes a solver with an empty memory.
    ContactSolver other;
    EXPECT_EQ(other.Step(proxies), expected);
}

TEST_F(ContactSolverTest, ProxiesWithUnusableShapesAreSkipped) {
    // Infinite and inverted boxes would otherwise "overlap" the bodies around them, and NaN
    // bounds must not cut the sweep short for the valid pair in their midst.
    std::vector<ContactProxy> proxies;
    // Each group of four holds one of each kind of unusable shape. All are dynamic by default, so
    // the body-kind rule cannot be what keeps them silent.
    for (std::uint32_t i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 8) - 4;
        switch (i % 4) {
            case 0:
                proxies.push_back(Proxy(100 + i, MakeBox(kNaN, 0, 1, 1)));
                break;
            case 1:
                proxies.push_back(Proxy(100 + i, MakeCircle(x, kNaN, 1)));
                break;
            case 2:
                proxies.push_back(Proxy(100 + i, MakeBox(x, 0, kInf, 1)));
                break;
            default:
                proxies.push_back(Proxy(100 + i, MakeBox(x, 0, -0.5f, -0.5f)));
                break;
        }
    }
    // The valid dynamic box goes into the middle of the unusable ones and its static partner after
    // them all. Their centres are 0.5 apart, so exactly this pair must be found.
    proxies.insert(proxies.begin() + 20, Proxy(1, MakeBox(0, 0, 1, 1)));
    proxies.push_back(Proxy(2, MakeBox(0.5f, 0, 1, 1), BodyKind::Static));
    EXPECT_EQ(Step(proxies), (Events{{1, 2, false}}));
}

TEST_F(ContactSolverTest, DuplicateIdsFailLoudlyInDebugBuilds) {
#ifdef NDEBUG
    // With NDEBUG defined, assert compiles to nothing, so the call would return normally and
    // EXPECT_DEATH would fail.
    GTEST_SKIP() << "checked only where assertions are on";
#else
    // The boxes are 9 apart and never overlap, so the shared id alone has to stop the step.
    const std::vector<ContactProxy> proxies = {Proxy(4, MakeBox(0, 0, 1, 1)), Proxy(4, MakeBox(9, 0, 1, 1))};
    EXPECT_DEATH(Step(proxies), "share id 4");
#endif
}

// A pizza dropped from 10 units falls through a ground box (no collision response) and must
// report exactly once, on the step where it first overlaps. At dt = 1/60 it moves at most
// about 0.23 units per step near the box, far less than the 1.5 units of combined thickness;
// a body that outran that thickness in one step would tunnel, a known limit.
TEST_F(ContactSolverTest, FallingBodyUnderGravityReportsOneCollision) {
    // Contact begins once the centre is below y = 0.75, the box's half height of 0.5 plus the
    // radius of 0.25. The 82nd step is the first to get there, from about 0.95 to about 0.73, and
    // the 89th is the first clear below the box. The remaining frames check that nothing more is
    // reported.
    const Shape groundShape = MakeBox(0, 0, 2, 0.5f);
    const ContactProxy ground = Proxy(8, groundShape, BodyKind::Static);
    Vec2 position{0.5f, 10};
    Vec2 velocity{0, 0};
    int reports = 0;
    bool wasOverlapping = false;
    for (int frame = 0; frame < 180; ++frame) {
        ContactSolver::Integrate(position, velocity, 1, {0, -9.81f}, 1.0f / 60.0f);
        const Shape pizzaShape = MakeCircle(position.x, position.y, 0.25f);
        const bool overlapping = ContactSolver::Overlap(pizzaShape, groundShape);
        const Events events = Step({Proxy(1, pizzaShape), ground});
        if (!events.empty()) {
            ++reports;
            EXPECT_EQ(events, (Events{{1, 8, false}}));
            // The expected moment comes from the stateless shape test and the previous frame's
            // result, not from the solver's own memory.
            EXPECT_TRUE(overlapping && !wasOverlapping) << "reported at frame " << frame;
        }
        wasOverlapping = overlapping;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_LT(position.y, -0.75f) << "the pizza should have fallen clear through the box";
}

// Exact reference: every pair tested, with the rules written out plainly.
class AllPairsReference {
public:
    // Visiting i before j in input order yields the events in the order the solver promises, so
    // the results can be compared as whole lists, order included.
    Events Step(const std::vector<ContactProxy>& proxies) {
        std::set<std::pair<std::uint32_t, std::uint32_t>> now;
        Events began;
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            for (std::size_t j = i + 1; j < proxies.size(); ++j) {
                const ContactProxy& a = proxies[i];
                const ContactProxy& b = proxies[j];
                const bool moves = a.body == BodyKind::Kinematic || a.body == BodyKind::Dynamic ||
                                   b.body == BodyKind::Kinematic || b.body == BodyKind::Dynamic;
                if (!moves || !ContactSolver::Overlap(a.shape, b.shape)) continue;
                // The lower id always comes first in the key, so a pair keeps its identity when
                // the input is reordered; the event itself keeps input order.
                const auto key = std::minmax(a.id, b.id);
                now.insert(key);
                // The lookup has to use the previous step's set, since the key has just been added
                // to the current one.
                if (!previous_.count(key)) began.push_back({a.id, b.id, a.isTrigger || b.isTrigger});
            }
        }
        // Replacing the whole set forgets pairs that separated or lost a proxy, which lets them
        // report again later.
        previous_ = std::move(now);
        return began;
    }

private:
    std::set<std::pair<std::uint32_t, std::uint32_t>> previous_;
};

// The number of moving bodies, or 0 for kinds drawn at random (about half of them move). A few
// movers take the direct search, many the sweep; both must agree with the reference.
class ContactSolverSearch : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ContactSolverSearch, MatchesAllPairsReferenceOverManySteps) {
    const std::uint32_t movers = GetParam();
    // A fixed seed and a private generator make a failing step repeatable from run to run.
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t range) {
        // Unsigned arithmetic wraps at 32 bits by definition. The shift discards the lowest bits,
        // which repeat with short periods in a generator of this form.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    // Positions and sizes on a quarter-unit grid, so touching edges come up often; the field
    // straddles the origin so the sweep sorts negative and positive bounds alike.
    const auto quarter = [](std::uint32_t n) { return 0.25f * static_cast<float>(n); };

    struct Body {
        ContactProxy proxy;
        int dx, dy;  // quarter units per step
        // An absent body is left out of the input but goes on moving, so it can come back
        // somewhere else.
        bool present;
    };
    std::vector<Body> bodies;
    for (std::uint32_t i = 0; i < 150; ++i) {
        const float x = quarter(next(160)) - 20;
        const float y = quarter(next(80)) - 10;
        const Shape shape =
            next(3) == 0 ? MakeCircle(x, y, quarter(next(6))) : MakeBox(x, y, quarter(next(6)), quarter(next(6)));
        const std::uint32_t drawn = next(4);
        // With 3 movers, bodies 0 to 2 are kinematic or dynamic and the other 147 static or
        // bodiless. With 0, the draw picks among the four kinds directly.
        const BodyKind kind = movers == 0  ? static_cast<BodyKind>(drawn)
                              : i < movers ? (drawn % 2 ? BodyKind::Kinematic : BodyKind::Dynamic)
                                           : (drawn % 2 ? BodyKind::Static : BodyKind::None);
        // Ids fall from 1000 to 553 as the index rises, so events sorted by id would not match the
        // expected input order. Speeds run from -2 to 2 quarter units on each axis.
        bodies.push_back({Proxy(1000 - i * 3, shape, kind, next(3) == 0), static_cast<int>(next(5)) - 2,
                          static_cast<int>(next(5)) - 2, true});
    }

    // Both live through all the steps, so their memories of earlier contacts are compared along
    // with the shape tests.
    ContactSolver solver;
    AllPairsReference reference;
    std::size_t totalEvents = 0;
    for (int step = 0; step < 120; ++step) {
        std::vector<ContactProxy> input;
        for (Body& body : bodies) {
            // About one body in twenty appears or disappears in each step, which exercises
            // contacts ended by removal and begun by return.
            if (next(20) == 0) body.present = !body.present;
            if (body.proxy.body == BodyKind::Static || body.proxy.body == BodyKind::None) {
                if (body.present) input.push_back(body.proxy);
                continue;
            }
            // This is a reference into the stored shape, so the additions below move the body for
            // all later steps.
            Vec2& centre = std::holds_alternative<Box>(body.proxy.shape) ? std::get<Box>(body.proxy.shape).centre
                                                                         : std::get<Circle>(body.proxy.shape).centre;
            centre.x += 0.25f * static_cast<float>(body.dx);
            centre.y += 0.25f * static_cast<float>(body.dy);
            // Only the direction turns here; the position stays slightly beyond the border and the
            // next step brings it back.
            if (std::abs(centre.x) > 20) body.dx = -body.dx;
            if (std::abs(centre.y) > 10) body.dy = -body.dy;
            if (body.present) input.push_back(body.proxy);
        }
        // Vary the input order between steps, as objects are created and destroyed.
        if (step % 7 == 3) std::reverse(input.begin(), input.end());
        const Events expected = reference.Step(input);
        // The first mismatch ends the test: from then on the two memories may differ, and later
        // differences would only be its consequences.
        ASSERT_EQ(solver.Step(input), expected) << "step " << step;
        totalEvents += expected.size();
    }
    // Two empty lists also compare equal, so this guards against a scene that hardly tests
    // anything. With 40 movers, for example, more than 200 events are required.
    EXPECT_GT(totalEvents, movers == 0 ? 500u : 5u * movers)
        << "the scene should produce plenty of contacts to compare";
}

INSTANTIATE_TEST_SUITE_P(Movers, ContactSolverSearch, ::testing::Values(0u, 1u, 3u, 8u, 9u, 40u));

}  // namespace
}  // namespace pt
