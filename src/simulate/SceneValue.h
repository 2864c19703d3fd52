// One `--set EXPR=VALUE` of the simulator: a value written into the tower as its scene is built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pt {
class Engine;
}

class SceneValue {
public:
    std::string expression;  // as the driver's `set` names it: `ShaftManager.newShaftCostMultiplayer`
    std::string value;       // one driver word: `8`, `true`, `"a text"`, `(1, 2, 3)`, `Deposit[2]`

    // "EXPR=VALUE", the expression split off at the first '='. Syntax only; false with one
    // line for anything malformed.
    static bool Parse(std::string_view text, SceneValue& out, std::string& error);
    // The expression's value as a list "V1,V2,..." gives them, split at commas outside
    // quotes and brackets, so `(1, 2, 3)` stays one value.
    static bool SplitList(std::string_view text, std::vector<std::string>& out, std::string& error);

    // Writes the value into the live game exactly as the driver's `set` does; false with one line
    // for an expression that names nothing, a read-only field or a value of the wrong form.
    bool Apply(pt::Engine& engine, std::string& error) const;
    // "EXPR=VALUE", as the table's heading names it.
    std::string Text() const { return expression + "=" + value; }
};
