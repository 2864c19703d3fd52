// How the driver prints values: floats in their shortest round-trip text, vectors in brackets, references by name.
#pragma once

#include <string>

#include "platform/FieldValue.h"

class InstanceIndex;

class ValueText {
public:
    // The shortest text that reads back to the same float (std::to_chars): "12", "0.5",
    // "1e+07", "-0", "nan", "inf".
    static std::string Float(float value);
    // The same for a double: the shortest text that reads back to the same double.
    static std::string Double(double value);
    // Ints in decimal, bools true/false, texts as they are, vectors "(x, y, z)", colours
    // "(r, g, b, a)", references as InstanceIndex names them, lists "[a, b, c]".
    static std::string Print(const pt::FieldValue& value, const InstanceIndex& index);
    // The kind of a value in words, for error messages ("float", "text", "reference", ...).
    static const char* KindName(const pt::FieldValue& value);
};
