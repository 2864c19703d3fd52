/*
 * Carries one `--set` text from the command line into the running game in two stages. Parse checks
 * the form without an engine and keeps both halves as plain text; Apply later splits the value
 * again and passes the word to FieldWriter. Both read the value through OneWord, so they share one
 * idea of what a single value is. SplitList stands apart and only cuts a list into value texts.
 */
#include "simulate/SceneValue.h"

#include "driver/ExpressionResolver.h"
#include "driver/FieldWriter.h"
#include "platform/ShownText.h"
#include "session/Tokenizer.h"

namespace {

// The value's one word, read as a driver script line reads it.
bool OneWord(std::string_view value, Tokenizer::Word& out, std::string& error) {
    std::vector<Tokenizer::Word> words;
    if (!Tokenizer::Split(value, words, error)) return false;
    if (words.size() != 1) {
        error = words.empty() ? "needs a value after '='"
                              : "'" + ShownText::Of(value) +
                                    "' is more than one value (a text with blanks goes in "
                                    "double quotes)";
        return false;
    }
    out = words.front();
    return true;
}

}  // namespace

bool SceneValue::Parse(std::string_view text, SceneValue& out, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        error = "--set wants EXPR=VALUE, not '" + ShownText::Of(text) + "'";
        return false;
    }
    // Filled before the checks below, so `out` holds the refused text when this returns false. A
    // later '=' stays in the value: `a=b=c` gives `a` and `b=c`.
    out.expression = std::string(text.substr(0, eq));
    out.value = std::string(text.substr(eq + 1));
    ExpressionResolver::Path path;
    Tokenizer::Word word;
    std::string why;
    // `path` and `word` are dropped; only success counts here. A bad expression is reported before
    // the value is looked at.
    if (!ExpressionResolver::Parse(out.expression, path, why) || !OneWord(out.value, word, why)) {
        error = "--set " + ShownText::Of(text) + ": " + why;
        return false;
    }
    return true;
}

bool SceneValue::SplitList(std::string_view text, std::vector<std::string>& out, std::string& error) {
    out.clear();
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped quote must not end the quoted text. The backslash is kept, since the piece is
        // still unparsed text.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')') --depth;
        // For `1,(2,3)` the first comma is met at depth 0 and cuts; the second, at depth 1, is
        // copied.
        if (!quoted && depth == 0 && c == ',') {
            out.push_back(std::move(current));
            current.clear();
            continue;
        }
        current += c;
    }
    // No comma follows the last value. An empty text or a trailing comma thus leaves an empty
    // piece, refused below.
    out.push_back(std::move(current));
    if (quoted || depth != 0) {
        error = "unbalanced quote or bracket in '" + ShownText::Of(text) + "'";
        return false;
    }
    for (const std::string& v : out)
        if (v.empty()) {
            error = "an empty value in the list '" + ShownText::Of(text) + "'";
            return false;
        }
    return true;
}

bool SceneValue::Apply(pt::Engine& engine, std::string& error) const {
    Tokenizer::Word word;
    std::string why;
    // A value that isn't one word stops here, before anything is written.
    if (!OneWord(value, word, why) || !FieldWriter::Write(engine, expression, word, why)) {
        error = "--set " + ShownText::Of(Text()) + ": " + why;
        return false;
    }
    return true;
}
