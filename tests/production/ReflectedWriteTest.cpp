// A field written by name (the driver's set, the inspector) must leave the game as its setter would: the next frame
// of a tower after such a write is the frame of the same tower whose every cache was made afresh after it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ReturningTower.h"
#include "driver/InstanceIndex.h"
#include "driver/JsonDump.h"
#include "platform/Behaviour.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace {

// A value unlike the one read, of the same kind; none for what a test cannot sensibly make up
// (references, lists, vectors and colours).
bool Changed(const pt::FieldValue& read, pt::FieldValue& out) {
    if (const bool* b = read.As<bool>()) return out = !*b, true;
    if (const int32_t* i = read.As<int32_t>()) return out = *i + 1, true;
    if (const int64_t* l = read.As<int64_t>()) return out = *l / 2 + 1, true;
    if (const float* f = read.As<float>()) return out = *f * 0.5f + 1.0f, true;
    if (const double* d = read.As<double>()) return out = *d * 0.5 + 1.0, true;
    if (const std::string* s = read.As<std::string>()) return out = *s + "?", true;
    return false;
}

// What a player sees and what the contact pass works from: every text, picture and colour
// through the objects' own reflection lists, and the place of every object with a collider.
std::string Snapshot(pt::Engine& engine) {
    const InstanceIndex index(engine);
    const JsonDump dump(engine, index);
    std::string out;
    for (pt::Behaviour* b : engine.LiveBehaviours()) {
        for (const pt::FieldHandle& f : b->FieldList()) {
            const std::string name = f.name;
            if (name == "text" || name == "sprite" || name == "color") out += name + "=" + dump.Value(f.get()) + ";";
        }
        if (dynamic_cast<pt::Collider2D*>(b)) {
            const pt::Vec3 p = b->Object().Position();
            out += "at=" + std::to_string(p.x) + "," + std::to_string(p.y) + ";";
        }
    }
    return out;
}

struct Step {
    std::string field;  // Type[i].name
    std::string after;  // the snapshot after the next frame
};

// Writes every scalar field of every behaviour of the tower once, by name, one field a frame,
// and takes a snapshot after each frame; with `fresh`, every cache is made again after each
// write, as a fresh start from the same values would make it.
std::vector<Step> WriteEveryField(bool fresh) {
    ReturningTower tower(7);
    tower.Seconds(5);  // past the loading screen, every worker under way
    std::vector<Step> steps;
    const size_t behaviours = tower.engine.LiveBehaviours().size();
    for (size_t k = 0; k < behaviours; ++k) {
        const std::vector<pt::Behaviour*> live = tower.engine.LiveBehaviours();
        if (k >= live.size()) break;
        pt::Behaviour* b = live[k];
        const std::vector<pt::FieldHandle> fields = b->FieldList();
        for (const pt::FieldHandle& f : fields) {
            pt::FieldValue value;
            if (!f.set || !Changed(f.get(), value)) continue;
            const std::string label = std::string(b->TypeName()) + "#" + std::to_string(k) + "." + f.name;
            EXPECT_TRUE(f.set(value)) << label;
            if (fresh) tower.engine.DropCaches();
            tower.Frames(1);
            steps.push_back({label, Snapshot(tower.engine)});
        }
    }
    return steps;
}

TEST(ReflectedWrite, EveryFieldOfTheTowerLeavesTheFrameAFreshStartWouldHave) {
    const std::vector<Step> written = WriteEveryField(false);
    const std::vector<Step> fresh = WriteEveryField(true);
    ASSERT_EQ(written.size(), fresh.size());
    ASSERT_GT(written.size(), 100u);  // the tower's lists, not an empty scene
    for (size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(written[i].field, fresh[i].field);
        // The first write whose frame differs names the cache that missed it.
        ASSERT_EQ(written[i].after, fresh[i].after) << "after writing " << written[i].field;
    }
}

}  // namespace
