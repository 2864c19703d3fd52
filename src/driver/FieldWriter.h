// Writes one word into the live value an expression names: the driver's `set`, and the simulator's `--set`.
#pragma once

#include <string>
#include <string_view>

#include "session/Tokenizer.h"

namespace pt {
class Engine;
}

class FieldWriter {
public:
    // The word is tried as it reads first, then as a text, a vector and a reference, until the
    // field takes one: a text field takes `12`, a reference field `Deposit[2]` or `null`. A
    // number beyond the float range reaches a double field only (any finite double: `1e39`).
    // False, with one line for `error`, for an expression that names nothing live, a value
    // that cannot be written (read-only properties, `.Count`, ...) or a word the field refuses.
    static bool Write(pt::Engine& engine, std::string_view expression, const Tokenizer::Word& word, std::string& error);
};
