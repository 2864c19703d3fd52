// Tests of driver expressions: lookups through references, lists and pseudo-fields, writes, and error texts.
#include <gtest/gtest.h>

#include <string>

#include "common/ProbeWorld.h"
#include "driver/ExpressionResolver.h"
#include "driver/InstanceIndex.h"
#include "driver/ValueText.h"

namespace {

// Resolves expressions such as Probe.friends[0].label against a small world and checks the value
// read, the write made through the setter, the operation found, or the exact error. Get and Set
// each index the live instances, resolve the text and reduce the outcome to one string, so that
// successes and failures can be compared the same way. Tests of operations and of reference names
// use the index and resolver directly. Writes are confirmed on the world's objects or by a further
// Get, and they stay in place for the rest of the test.
class ExpressionResolverTest : public ::testing::Test {
protected:
    // The printed value, or "error: " and the message.
    std::string Get(const std::string& expr) {
        // Built anew on each call, so objects destroyed or changed between two calls are seen as
        // they are now.
        InstanceIndex index(world.engine);
        ExpressionResolver::Resolved r;
        std::string error;
        if (!ExpressionResolver(index).Resolve(expr, r, error)) return "error: " + error;
        // Printing takes the index as well, because a reference is shown by its live name, such as
        // Probe[1].
        return ValueText::Print(r.value, index);
    }
    // Writes through the expression's setter; "ok", "read-only", "refused" or the error.
    std::string Set(const std::string& expr, const pt::FieldValue& value) {
        InstanceIndex index(world.engine);
        ExpressionResolver::Resolved r;
        std::string error;
        if (!ExpressionResolver(index).Resolve(expr, r, error)) return "error: " + error;
        // Two ways to fail after the lookup succeeds: no setter means the place cannot be written
        // at all, while a setter that returns false means this value does not fit.
        if (!r.set) return "read-only";
        return r.set(value) ? "ok" : "refused";
    }

    ProbeWorld world;
};

TEST_F(ExpressionResolverTest, ReadsFieldsReferencesListsAndPseudoFields) {
    struct Case {
        const char* expr;
        const char* printed;
    };
    // A class name without an index means the first live instance. Longer paths are followed step
    // by step: friends[1] of Probe[0] is Probe[0] again, its friends[0] is Probe[1], and next
    // there is null. Names are case-sensitive, as friends is a field and Friends a getter. The
    // search of the object's other behaviours works both ways, so Caption.speed finds the speed of
    // the Probe beside it.
    const Case cases[] = {
        {"Probe", "Probe[0]"},
        {"Probe[1]", "Probe[1]"},
        {"Probe.speed", "1.5"},
        {"Probe[0].count", "3"},
        {"Probe.ready", "true"},
        {"Probe.label", "hello"},
        {"Probe.anchor", "(0.25, 1)"},
        {"Probe.anchor.y", "1"},
        {"Probe.next", "Probe[1]"},
        {"Probe.next.label", "second"},
        {"Probe[1].next", "null"},
        {"Probe.marker", "Marker"},
        {"Probe.marker.tag", "Spot"},
        {"Probe.friends", "[Probe[1], Probe[0]]"},
        {"Probe.friends.Count", "2"},
        {"Probe.friends[0].label", "second"},
        {"Probe.friends[1].friends[0].next", "null"},
        {"Probe.weights", "[0.5, 2]"},
        // A list a getter builds is a temporary: it must still be readable.
        {"Probe.Friends[1].speed", "1.5"},
        {"Probe.Friends.Count", "2"},
        // Not a Probe field: found on the other behaviour of the same object.
        {"Probe.caption", "first"},
        {"Caption.speed", "1.5"},
        {"Probe[1].name", "B"},
        {"Probe[1].active", "true"},
        {"Probe[1].activeInHierarchy", "true"},
        {"Probe[1].position", "(1, 2, 3)"},
        {"Probe[1].position.z", "3"},
        {"Probe[1].localScale.x", "1"},
        {"Probe.marker.position", "(0, 0, 0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.expr), c.printed) << c.expr;
}

TEST_F(ExpressionResolverTest, SaysWhatIsWrong) {
    struct Case {
        const char* expr;
        const char* error;
    };
    // Syntax errors quote the text as typed, whereas lookup errors give the resolved place, so
    // Probe.speed.x is reported as Probe[0].speed. The number of live instances is added when
    // there are some, and left out for Nobody. With 2 items the valid indices are 0 and 1. An
    // index too long for any 64-bit integer is rejected as malformed and must not wrap round to a
    // valid one.
    const Case cases[] = {
        // The template's Probe is not live: only two count.
        {"Probe[2]", "no live instance Probe[2] (there are 2)"},
        {"Nobody", "no live instance Nobody[0]"},
        {"Probe.foo", "Probe has no field 'foo'"},
        {"Probe.marker.foo", "object 'Marker' has no field 'foo'"},
        {"Probe[1].next.label", "Probe[1].next is null"},
        {"Probe.friends[2]", "index 2 out of range for Probe[0].friends (2 items)"},
        {"Probe.speed.x", "Probe[0].speed (float) has no field 'x'"},
        {"Probe.speed[0]", "Probe[0].speed (float) is not a list"},
        {"Probe.friends.foo", "Probe[0].friends (list) has no field 'foo'"},
        {"Probe[99999999999999999999999]", "bad index [99999999999999999999999] in 'Probe[99999999999999999999999]'"},
        {"Probe[-1]", "bad index [-1] in 'Probe[-1]'"},
        {"Probe[]", "bad index [] in 'Probe[]'"},
        {"Probe[1", "missing ']' in 'Probe[1'"},
        {"Probe..speed", "missing field name after '.' in 'Probe..speed'"},
        {"Probe.speed)", "unexpected ')' in 'Probe.speed)'"},
        {".speed", "an expression starts with a class name: '.speed'"},
        {"", "an expression starts with a class name: ''"},
    };
    // Get puts "error: " before the message, so an expression that wrongly resolves cannot match
    // by chance.
    for (const Case& c : cases) EXPECT_EQ(Get(c.expr), std::string("error: ") + c.error) << c.expr;
}

TEST_F(ExpressionResolverTest, WritesFieldsComponentsElementsAndPseudoFields) {
    EXPECT_EQ(Set("Probe.speed", 4), "ok");  // an int into a float field
    EXPECT_EQ(world.First().speed, 4.0f);
    // A component is written into the whole vector: y changes and x keeps its 0.25.
    EXPECT_EQ(Set("Probe.anchor.y", 0.5f), "ok");
    EXPECT_EQ(world.First().anchor, (pt::Vec2{0.25f, 0.5f}));
    // Starts from (1, 2, 3), so the check also shows that y and z are kept.
    EXPECT_EQ(Set("Probe[1].position.x", 7), "ok");
    EXPECT_EQ(world.Second().Object().Position(), (pt::Vec3{7, 2, 3}));
    EXPECT_EQ(Set("Probe.localScale", pt::Vec3{2, 2, 1}), "ok");
    EXPECT_EQ(world.First().Object().LocalScale(), (pt::Vec3{2, 2, 1}));
    // An empty link clears the element but does not remove it, so the list still has two items.
    EXPECT_EQ(Set("Probe.friends[0]", pt::ObjectLink{}), "ok");
    EXPECT_EQ(Get("Probe.friends"), "[null, Probe[0]]");
    // Written by way of Probe and read by way of Caption, which shows that both expressions reach
    // the same field.
    EXPECT_EQ(Set("Probe.caption", std::string("changed")), "ok");
    EXPECT_EQ(Get("Caption.caption"), "changed");

    // Hiding A hides its child B: own flag and hierarchy differ.
    EXPECT_EQ(Set("Probe.active", false), "ok");
    EXPECT_EQ(Get("Probe[1].active"), "true");
    EXPECT_EQ(Get("Probe[1].activeInHierarchy"), "false");
    EXPECT_EQ(Get("Probe[1]"), "Probe[1]");  // inactive instances still count
}

TEST_F(ExpressionResolverTest, RefusesWritesThatCannotHappen) {
    // Text is not parsed at this level, and numbers must fit exactly: 2.5 is not an integer, and 2
    // to the power 40 is beyond 32 bits. The setter also takes no name for a reference; turning
    // "Probe[1]" into a link happens before it, in the set command.
    EXPECT_EQ(Set("Probe.count", std::string("many")), "refused");
    EXPECT_EQ(Set("Probe.count", 2.5f), "refused");
    EXPECT_EQ(Set("Probe.count", int64_t{1} << 40), "refused");
    EXPECT_EQ(Set("Probe.next", std::string("Probe[1]")), "refused");
    EXPECT_EQ(Set("Probe.friends.Count", 1), "read-only");
    // The getter builds a new list on each read, so a write to its element would be lost. The
    // field friends can be written, as shown above.
    EXPECT_EQ(Set("Probe.Friends[0]", pt::ObjectLink{}), "read-only");
    EXPECT_EQ(Set("Probe.activeInHierarchy", true), "read-only");
    EXPECT_EQ(Set("Probe.name", std::string("C")), "read-only");
    // The three refused writes to the count must have left its initial value alone.
    EXPECT_EQ(world.First().count, 3);
}

TEST_F(ExpressionResolverTest, FindsOperationsByNameAndArity) {
    InstanceIndex index(world.engine);
    ExpressionResolver resolver(index);
    ExpressionResolver::Resolved probe;
    std::string error;
    ASSERT_TRUE(resolver.Resolve("Probe", probe, error));
    pt::MethodHandle method;
    // Looks for the name together with the number of arguments and fills in a handle that is
    // already bound to this instance.
    ASSERT_TRUE(resolver.FindOperation(probe, "Add", 1, method, error)) << error;
    pt::FieldValue result;
    // Starting at 3, adding 4 gives the 7 checked next.
    ASSERT_TRUE(method.invoke({pt::FieldValue(int32_t{4})}, result));
    EXPECT_EQ(world.First().count, 7);
    // An operation without a return value leaves the result empty.
    EXPECT_TRUE(result.As<std::monostate>());
    // On the object's other behaviour.
    EXPECT_TRUE(resolver.FindOperation(probe, "Clear", 0, method, error)) << error;

    // A known name with the wrong number of arguments has its own message, so the user can tell it
    // from a misspelt name, which is the next case.
    EXPECT_FALSE(resolver.FindOperation(probe, "Add", 2, method, error));
    EXPECT_EQ(error, "Probe.Add takes 1 argument, not 2");
    EXPECT_FALSE(resolver.FindOperation(probe, "Remove", 0, method, error));
    EXPECT_EQ(error, "Probe has no operation 'Remove'");
    ExpressionResolver::Resolved speed;
    ASSERT_TRUE(resolver.Resolve("Probe.speed", speed, error));
    // Operations belong to behaviours; a plain value such as a float has none, whatever the name.
    EXPECT_FALSE(resolver.FindOperation(speed, "Add", 1, method, error));
    EXPECT_EQ(error, "Probe[0].speed (float) is not a behaviour");
}

TEST_F(ExpressionResolverTest, NamesReferencesByLiveIndexOrObjectName) {
    InstanceIndex index(world.engine);
    // The same entity has two names: a behaviour is known by class and live index, and the object
    // that carries it by its own name.
    EXPECT_EQ(index.Name(pt::reflection::LinkOf(&world.Second())), "Probe[1]");
    EXPECT_EQ(index.Name(pt::reflection::LinkOf(&world.Second().Object())), "B");
    EXPECT_EQ(index.Name(pt::ObjectLink{}), "null");
    // Destroyed this frame: no longer live, and references to it read empty.
    world.engine.Destroy(&world.Second().Object());
    InstanceIndex after(world.engine);
    size_t count = 0;
    // The new index has one Probe left, so position 1 finds nothing, and count still reports how
    // many there are for use in error messages.
    EXPECT_EQ(after.Find("Probe", 1, count), nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Get("Probe.next"), "null");
}

}  // namespace
