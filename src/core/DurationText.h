// Lengths of time as the interface shows them: a clock's "6:59", a sentence's "2 h 5 min", a figure's "11m 4s".
#pragma once

#include <string>

class DurationText {
public:
    // Minutes and seconds ("6:59", "0:05"), hours in front from an hour on ("1:02:03"); whole
    // seconds rounded up, so a wait shows 0:00 only when it is over.
    static std::string Clock(float seconds);
    // The two largest units that are not zero ("2 h 5 min", "3 min 20 s", "45 s", "3 d 4 h"),
    // whole seconds rounded down; nothing or less than a second reads "0 s".
    static std::string Words(float seconds);
    // Every unit that is not zero, from the largest that fits, without spaces inside a unit
    // ("8s", "11m 4s", "4h", "1h 5s", "2d 3h"), whole seconds rounded down; nothing or less
    // than a second reads "0s".
    static std::string Units(float seconds);
};
