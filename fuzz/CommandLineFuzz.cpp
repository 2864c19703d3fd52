// Fuzzes the command line (arguments split at NUL bytes): a refusal is always one line naming what was wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (size_t start = 0; start <= input.size();) {
        const size_t end = std::min(input.find('\0', start), input.size());
        args.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    CommandLine::Options options;
    std::string error;
    if (!CommandLine::Parse(args, options, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    } else if (!(options.frameSeconds > 0) || options.screen.x <= 0 || options.screen.y <= 0) {
        std::abort();
    }
    return 0;
}
