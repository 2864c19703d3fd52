// The README's headless example runs as written and prints what the README shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"

namespace {

// The fenced blocks of a Markdown text, in order.
std::vector<std::string> Blocks(const std::string& text) {
    std::vector<std::string> blocks;
    std::istringstream in(text);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.starts_with("```")) {
            // Only a closing fence stores a block; an opening one just flips the flag, and a
            // language tag after it is ignored. A block still open at the end of the text is
            // dropped.
            if (inside) blocks.push_back(block);
            inside = !inside;
            block.clear();
        } else if (inside) {
            block += line + "\n";
        }
    }
    return blocks;
}

// The commands of a `printf '...'` with \n escapes, as the shell hands them to the program.
std::string PrintfText(const std::string& command) {
    const size_t open = command.find("printf '");
    // The 8 is the length of "printf '", so the search starts just after the opening quote.
    const size_t close = command.find('\'', open + 8);
    if (open == std::string::npos || close == std::string::npos) return "";
    std::string out;
    const std::string body = command.substr(open + 8, close - open - 8);
    for (size_t i = 0; i < body.size(); ++i) {
        // Only \n is decoded, other backslashes are copied as they stand. The bound check keeps a
        // trailing backslash from reading past the end, and the extra ++i below skips the n.
        if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += body[i];
        }
    }
    return out;
}

TEST(ReadmeExample, AReturningPlayerPrintsTheFramesAndTheGoldShown) {
    std::ifstream file(std::string(PT_SCENARIO_DIR) + "/../../README.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<std::string> blocks = Blocks(text.str());
    // The block count stands for "not found". If several blocks match, the last one wins.
    size_t example = blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].find("./play --headless --data-dir \"$(mktemp -d)\"") != std::string::npos) example = i;
    // One comparison covers both a missing example and an example with no block after it.
    ASSERT_LT(example + 1, blocks.size()) << "the README has no headless example followed by its output";
    const std::string commands = PrintfText(blocks[example]);
    // Finds a real newline, so it also fails when PrintfText returned an empty string.
    ASSERT_NE(commands.find("restart\n"), std::string::npos) << commands;

    ScratchDir home;
    const ProcessResult r =
        ProcessRunner::Run({"--headless", "--data-dir", home.Path() + "/data"}, commands, home.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, blocks[example + 1]) << "the README shows another output than the example prints";
}

}  // namespace
