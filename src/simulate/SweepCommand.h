// `pizza-tower sweep`: many simulations at once over seeds, strategies and scene values, here or on a cluster.
#pragma once

#include <span>
#include <string_view>

class SweepCommand {
public:
    // `args` follow the word "sweep". 0 when every run finished, 1 when any failed, 2 for bad
    // arguments (one line on stderr).
    static int Main(std::span<const std::string_view> args);
};
