// The one text form of a 32-bit float that the driver prints and save files store.
#pragma once

#include <string>

class RoundTripFloat {
public:
    // The shortest text that reads back to the same float (std::to_chars): "12", "0.5",
    // "1.25e+07", "-0", "nan", "inf".
    static std::string Text(float value);
    // The same for a double (a gold amount): the shortest text that reads back to it.
    static std::string Text(double value);
};
