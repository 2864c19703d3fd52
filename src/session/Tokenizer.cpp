/*
 * Cuts a line into words in a single left-to-right pass and keeps nothing between calls. Split
 * gives a '#' no special meaning, so a comment line must be caught with IsSkipped before it gets
 * there.
 */
#include "session/Tokenizer.h"

bool Tokenizer::IsSkipped(std::string_view line) {
    for (char c : line) {
        if (IsBlank(c)) continue;
        return c == '#';
    }
    return true;
}

bool Tokenizer::Split(std::string_view line, std::vector<Word>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        Word word;
        while (i < n && !IsBlank(line[i])) {
            if (line[i] != '"') {
                word.text += line[i++];
                continue;
            }
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // A backslash just before the closing quote escapes it, so a quoted path ending in
                // one needs that last backslash doubled.
                if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word.text += line[i + 1];
                    i += 2;
                    continue;
                }
                word.text += c;
                ++i;
            }
            if (!closed) {
                error = "unterminated quote";
                out.clear();
                return false;
            }
        }
        // An empty pair of quotes still yields a word, with empty text.
        out.push_back(std::move(word));
    }
    return true;
}
