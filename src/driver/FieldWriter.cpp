/*
 * Turns one word into a short list of candidate values and offers them in turn to the setter of
 * the value an expression names. The setter alone judges what fits, so the order of the list
 * decides which reading wins. One resolver, built for this call, serves both the expression and a
 * word that itself names a reference.
 */
#include "driver/FieldWriter.h"

#include <vector>

#include "driver/ExpressionResolver.h"
#include "driver/InstanceIndex.h"
#include "driver/ValueText.h"
#include "platform/FieldValue.h"
#include "platform/ShownText.h"
#include "session/WordParser.h"

bool FieldWriter::Write(pt::Engine& engine, std::string_view expression, const Tokenizer::Word& word,
                        std::string& error) {
    InstanceIndex index(engine);
    ExpressionResolver resolver(index);
    ExpressionResolver::Resolved r;
    if (!resolver.Resolve(expression, r, error)) return false;
    if (!r.set) {
        error = ShownText::Of(r.path) + " is read-only";
        return false;
    }
    std::vector<pt::FieldValue> candidates;
    pt::FieldValue natural;
    std::string rangeError;
    const bool readable = WordParser::Value(word, natural, rangeError);
    if (readable) {
        candidates.push_back(natural);
    } else if (r.value.As<double>()) {
        // A word beyond the float range is refused for every other field, but a wallet of
        // doubles passes 3.4e38 in a long game: a double field takes any finite double.
        if (auto wide = WordParser::Double(word.text)) candidates.emplace_back(*wide);
    }
    // A word that read as text is in the list already. Any other is added as typed, so a text
    // field can still take `1e39`, which has no natural value.
    if (!readable || !natural.As<std::string>()) candidates.emplace_back(word.text);
    if (auto tuple = WordParser::Tuple(word.text)) candidates.push_back(*tuple);
    if (word.text == "null") {
        candidates.emplace_back(pt::ObjectLink{});
    } else {
        ExpressionResolver::Resolved target;
        std::string ignored;
        // Failing to resolve is no error here, so the message is dropped. Only a reference counts:
        // a word that names a live number is not replaced by that number.
        if (resolver.Resolve(word.text, target, ignored) && target.value.As<pt::ObjectLink>())
            candidates.push_back(target.value);
    }
    for (const pt::FieldValue& c : candidates)
        if (r.set(c)) return true;
    error = readable ? "cannot write '" + ShownText::Of(word.text) + "' into " + ShownText::Of(r.path) + " (" +
                           ValueText::KindName(r.value) + ")"
                     : rangeError;
    return false;
}
