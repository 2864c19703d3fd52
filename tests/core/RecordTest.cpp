/*
 * Checks the text form of the floor and elevator records: nine fields joined by underscores, in an
 * order that differs between the two. Records filled by hand go through Format and back, and
 * tables of literal texts go through the readers. ParseText takes any field that reads as its kind
 * of number, while Parse also demands that each lies in its range. The absence checks are separate
 * from both: a text can count as present and still fail to parse. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "core/ElevatorRecord.h"
#include "core/NumberText.h"
#include "core/ShaftRecord.h"

// Whole floats are written without a decimal point, so 10.0f becomes "10" and looks the same as an
// integer field.
TEST(Record, FirstFloorStartValuesFormatAndParseBack) {
    ShaftRecord first;
    first.boostingTime = 10.0f;
    first.offLineRevenue = 5.0f;
    first.chefCount = 1;
    first.firstChefCapacity = 12.0f;
    first.depositGold = 0.0f;
    first.firstChefMoveSpeed = 2.0f;
    first.currentLevel = 1;
    first.oldFloorCost = 12;
    first.upgradeCost = 12.0f;
    const std::string text = first.Format();
    EXPECT_EQ(text, "10_5_1_12_0_2_1_12_12");
    // Compares an optional with a record: an empty result is unequal to any record, so this line
    // covers both a failed parse and a wrong field.
    EXPECT_EQ(ShaftRecord::Parse(text), first);
}

TEST(Record, StoredFloorRecordParsesIntoItsFields) {
    const auto floor = ShaftRecord::Parse("12_5_3_14_0.25_2_2_600000000000_20");
    // Stops the test here on a failed parse, since the lines below read through the optional.
    ASSERT_TRUE(floor.has_value());
    EXPECT_EQ(floor->boostingTime, 12.0f);
    EXPECT_EQ(floor->offLineRevenue, 5.0f);
    EXPECT_EQ(floor->chefCount, 3);
    EXPECT_EQ(floor->firstChefCapacity, 14.0f);
    EXPECT_EQ(floor->depositGold, 0.25f);
    EXPECT_EQ(floor->firstChefMoveSpeed, 2.0f);
    EXPECT_EQ(floor->currentLevel, 2);
    EXPECT_EQ(floor->oldFloorCost, 600000000000);  // beyond 32 bits
    EXPECT_EQ(floor->upgradeCost, 20.0f);
}

TEST(Record, ElevatorRecordParsesIntoItsFieldsAndFormatsBack) {
    // The elevator has its speed in fifth place and its deposit in seventh, whereas a floor has
    // its deposit in fifth and its level in seventh. The same text therefore means different
    // things to the two readers.
    const char* text = "0.5_1_1_304_3_1_0_2_627";
    const auto elevator = ElevatorRecord::Parse(text);
    ASSERT_TRUE(elevator.has_value());
    EXPECT_EQ(elevator->boostingTime, 0.5f);
    EXPECT_EQ(elevator->offLineRevenue, 1.0f);
    EXPECT_EQ(elevator->deliveryManCount, 1);
    EXPECT_EQ(elevator->initialCapacity, 304.0f);
    EXPECT_EQ(elevator->speed, 3.0f);
    EXPECT_EQ(elevator->firstManMoveSpeed, 1.0f);
    EXPECT_EQ(elevator->depositGold, 0.0f);
    EXPECT_EQ(elevator->currentLevel, 2);
    EXPECT_EQ(elevator->upgradeCost, 627.0f);
    EXPECT_EQ(elevator->Format(), text);
}

TEST(Record, DamagedOrShortTextsAreAbsentOrRejectedPerReader) {
    // Absent and damaged are different answers. "1_2" has three characters: present to the floor,
    // absent to both elevator checks, and parsed by neither reader. The two elevator checks also
    // differ by one character, so "1_2_3" is present to one and absent to the other. The rows a
    // floor accepts carry 0 in fifth place, which is the elevator's speed, so the elevator refuses
    // them.
    const struct {
        const char* text;
        bool floorAbsent;
        bool elevatorUpgradeAbsent;
        bool elevatorWidgetAbsent;
        bool floorParses;
        bool elevatorParses;
    } cases[] = {
        {"", true, true, true, false, false},
        {"1_2", false, true, true, false, false},
        {"1_2_", false, true, true, false, false},    // 4 characters: the upgrade's last absent length
        {"1_2_3", false, false, true, false, false},  // 5: present to the upgrade, absent to the widget
        {"1_2_3_", false, false, false, false, false},
        {"10_5_1_12_0_2_1_12_12", false, false, false, true, false},     // an elevator speed of 0
        {"10_5_1_12_0_2_1_12", false, false, false, false, false},       // eight fields
        {"10_5_1_12_0_2_1_12_12_0", false, false, false, false, false},  // ten fields
        {"10_5_1_12_0_2_1_12_12_", false, false, false, false, false},   // a trailing separator
        {"10_5_x_12_0_2_1_12_12", false, false, false, false, false},    // not a number
        {"10_5_1_12__2_1_12_12", false, false, false, false, false},     // an empty field
        {"10_5_1.5_12_0_2_1_12_12", false, false, false, false, false},  // a float where a count goes
        {"10_5_1_12_0_2_1_99999999999999999999_12", false, false, false, false, false},
        // Field 7 is a 64-bit floor cost on a floor, a 32-bit level on the elevator.
        {"10_5_1_12_0_2_1_3000000000_12", false, false, false, true, false},
        {"10_5_1_12_0_2_1_12_1E+39", false, false, false, false, false},  // float overflow
        {" 10_5_1_12_0_2_1_12_12", false, false, false, false, false},
        {"10_5_1_12_0_2_1_12_12 ", false, false, false, false, false},
        {"10,5_5_1_12_0_2_1_12_12", false, false, false, false, false},  // another culture's comma
    };
    // The messages put the text in quotes so that an empty text or a space at either end can be
    // seen in a failure.
    for (const auto& c : cases) {
        EXPECT_EQ(ShaftRecord::IsAbsent(c.text), c.floorAbsent) << '"' << c.text << '"';
        EXPECT_EQ(ElevatorRecord::IsAbsentForUpgrade(c.text), c.elevatorUpgradeAbsent) << '"' << c.text << '"';
        EXPECT_EQ(ElevatorRecord::IsAbsentForWidget(c.text), c.elevatorWidgetAbsent) << '"' << c.text << '"';
        EXPECT_EQ(ShaftRecord::Parse(c.text).has_value(), c.floorParses) << '"' << c.text << '"';
        EXPECT_EQ(ElevatorRecord::Parse(c.text).has_value(), c.elevatorParses) << '"' << c.text << '"';
    }
}

TEST(Record, AwkwardFloatsSurviveTheSevenDigitForm) {
    // The literal 16777217 is one above 2^24 and is stored as 16777216. It is written as
    // 1.677722E+07 and read back as 16777220, so the first trip moves it by 4. FLT_MAX is written
    // rounded down, as 3.402823E+38, which keeps it in range when read.
    const float values[] = {0.1f,    1.0f / 3.0f, 2.0f / 3.0f, 16777217.0f,  123456.7f,  9.999e-5f,
                            0.0001f, 1e7f,        9999999.0f,  12345665.0f,  100.03125f, -2.5e-7f,
                            FLT_MAX, -FLT_MAX,    FLT_MIN,     FLT_TRUE_MIN, 3.4e38f,    -0.0f};
    for (const float x : values) {
        ElevatorRecord written;
        written.boostingTime = x;
        written.initialCapacity = x;
        written.depositGold = x;
        written.upgradeCost = x;
        const std::string text = written.Format();
        // ParseText, not Parse: the list holds negative amounts such as -2.5e-7, which the range
        // checks would refuse.
        const auto read = ElevatorRecord::ParseText(text);
        ASSERT_TRUE(read.has_value()) << text;
        // Seven digits cost at most 5e-7 of the value, and going back to the nearest float about
        // 6e-8 more, which the factor below covers. Near zero that product can vanish, so the
        // allowance never falls under the smallest float step.
        const float y = read->depositGold;
        // Only digits beyond the seventh may change, and a second trip changes nothing.
        EXPECT_LE(std::fabs(y - x), std::fmax(5.7e-7f * std::fabs(x), FLT_TRUE_MIN)) << text;
        EXPECT_EQ(NumberText::FormatFloat(y), NumberText::FormatFloat(x)) << text;
        EXPECT_EQ(read->Format(), text);
    }

    // Infinities and NaN have a written form that ParseText reads back, so only the range check in
    // Parse stands between such a record and its use.
    ShaftRecord odd;
    odd.boostingTime = std::numeric_limits<float>::infinity();
    odd.offLineRevenue = std::numeric_limits<float>::quiet_NaN();
    odd.upgradeCost = -std::numeric_limits<float>::infinity();
    const auto read = ShaftRecord::ParseText(odd.Format());
    ASSERT_TRUE(read.has_value()) << odd.Format();
    EXPECT_EQ(read->boostingTime, std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(read->offLineRevenue));
    EXPECT_EQ(read->upgradeCost, -std::numeric_limits<float>::infinity());
    // Written back exactly, but no reader takes it in.
    EXPECT_FALSE(ShaftRecord::Parse(odd.Format()).has_value());
}

// Fields that parse but that no play can produce: the record is damaged, as one that does not parse.
TEST(Record, FieldsOutsideTheirRangeMakeTheRecordDamaged) {
    // Most refused rows change a single field of the first, accepted row, so the failure points at
    // that field. For a floor, 3 cooks and level 50 pass while 4 and 51 do not. Level 0 passes
    // too, and so does the largest 64-bit cost. A walking time of 0.1 is taken, but 0 is not.
    const struct {
        const char* text;
        bool parses;
    } floors[] = {
        {"10_5_1_12_0_2_1_12_12", true},
        {"10_5_3_0_0_0.1_0_0_0", true},  // a bought floor's lowest values
        {"10_5_1_12_0_2_50_9223372036854775807_3.4E+38", true},
        {"10_5_1_NaN_0_2_1_12_12", false},  // the capacity that made the wallet NaN
        {"Infinity_5_1_12_0_2_1_12_12", false},
        {"10_-Infinity_1_12_0_2_1_12_12", false},
        {"10_5_1_-12_0_2_1_12_12", false},
        {"10_5_1_12_-1_2_1_12_12", false},
        {"10_5_1_12_NaN_2_1_12_12", false},  // the counter's copy, only written, still an amount
        {"10_5_1_12_0_0_1_12_12", false},    // a walking time of 0
        {"10_5_1_12_0_-2_1_12_12", false},
        {"10_5_1_12_0_NaN_1_12_12", false},
        {"10_5_-1_12_0_2_1_12_12", false},  // cooks
        {"10_5_4_12_0_2_1_12_12", false},
        {"10_5_1_12_0_2_-1_12_12", false},  // level
        {"10_5_1_12_0_2_51_12_12", false},
        {"10_5_1_12_0_2_1_-12_12", false},  // a negative price basis
        {"10_5_1_12_0_2_1_-9223372036854775808_12", false},
        {"10_5_1_12_0_2_1_12_-12", false},
        {"10_5_1_12_0_2_1_12_NaN", false},
    };
    for (const auto& c : floors) EXPECT_EQ(ShaftRecord::Parse(c.text).has_value(), c.parses) << c.text;

    // Here level 0 is refused, unlike on a floor, and the highest accepted level is 100000. Men,
    // capacity and upgrade cost may be 0, whereas speed and walking time must be above it: 0.001
    // passes, 0 fails. The row with 100001 men uses level 100000, which the third row shows to be
    // allowed, so the men alone cause the refusal.
    const struct {
        const char* text;
        bool parses;
    } elevators[] = {
        {"0.5_1_1_304_3_1_0_2_627", true},
        {"0.5_1_0_0_0.001_0.001_0_1_0", true},
        {"0.5_1_3334_1E+24_20003_0.6_3.4E+38_100000_1E+30", true},
        {"0.5_1_1_304_NaN_1_0_2_627", false},  // speed: stuck, falling or at NaN
        {"0.5_1_1_304_-3_1_0_2_627", false},
        {"0.5_1_1_304_0_1_0_2_627", false},
        {"0.5_1_1_304_Infinity_1_0_2_627", false},
        {"0.5_1_1_304_3_0_0_2_627", false},  // the men's walking time
        {"0.5_1_1_304_3_-1_0_2_627", false},
        {"0.5_1_1_NaN_3_1_0_2_627", false},  // capacity
        {"0.5_1_1_-304_3_1_0_2_627", false},
        {"0.5_1_1_304_3_1_-5_2_627", false},  // the counter's stock
        {"NaN_1_1_304_3_1_0_2_627", false},
        {"0.5_-1_1_304_3_1_0_2_627", false},
        {"0.5_1_-1_304_3_1_0_2_627", false},  // men
        {"0.5_1_100001_304_3_1_0_100000_627", false},
        {"0.5_1_1_304_3_1_0_0_627", false},  // level
        {"0.5_1_1_304_3_1_0_-2_627", false},
        {"0.5_1_1_304_3_1_0_100001_627", false},
        {"0.5_1_1_304_3_1_0_2147483647_627", false},  // 71 million men once
        {"0.5_1_1_304_3_1_0_2_-627", false},
    };
    // As with the floors, the text is the failure message, since every row is checked on this one
    // line.
    for (const auto& c : elevators) EXPECT_EQ(ElevatorRecord::Parse(c.text).has_value(), c.parses) << c.text;
}
