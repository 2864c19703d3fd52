/*
 * Answers text commands against a running game session. Run splits a line into words, finds the
 * first word in a fixed table and passes all the words to that handler, which returns false with
 * an error text when it refuses. Answers go out through Print, which commits the saves the game
 * has asked for before it writes and flushes. Expressions are resolved over an index of live
 * instances that is built anew for each command, and for each check in `until`. Commands that step
 * frames first make sure the app is not paused, and hold the store in its back-to-back mode while
 * the frames run.
 */
#include "driver/Driver.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "core/Currency.h"
#include "driver/ExpressionResolver.h"
#include "driver/FieldWriter.h"
#include "driver/InstanceIndex.h"
#include "driver/JsonDump.h"
#include "driver/ValueText.h"
#include "platform/Behaviour.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"
#include "platform/ShownText.h"
#include "render/Screenshot.h"
#include "session/GameSession.h"
#include "session/ReopenableAdService.h"
#include "session/WordParser.h"

namespace {

using pt::FieldValue;
using Resolved = ExpressionResolver::Resolved;

// Every clock time stays a four-digit year, which the local-time conversions and
// `clock get` are made for: 0001-01-01T00:00:00 to 9999-12-31T23:59:59 UTC.
constexpr double kEarliestUtcSeconds = -62135596800.0;
constexpr double kLatestUtcSeconds = 253402300799.0;

// The frames of one command run back to back, far faster than real time: their saves are spaced
// by real time, and whatever they held is committed before the command is answered and the
// next one read.
class BackToBack {
public:
    explicit BackToBack(pt::SettingsStore& store) : store_(store) { store_.SetBackToBack(true); }
    // Switches the mode off rather than back to what it was, so two of these must not overlap: the
    // inner one would end the mode for the outer. Until holds its own and steps the engine
    // directly instead of through RunFrames.
    ~BackToBack() { store_.SetBackToBack(false); }
    // A copy would end the mode in its own destructor while the first guard's frames were still
    // running.
    BackToBack(const BackToBack&) = delete;
    BackToBack& operator=(const BackToBack&) = delete;

private:
    pt::SettingsStore& store_;
};

// The result is false in every case, so a handler can refuse and set its message in one return
// statement.
bool Usage(std::string& error, const char* usage) {
    error = std::string("usage: ") + usage;
    return false;
}

// A float word, or nan, inf or -inf: not values a game field may be set to, but ones a damaged
// store may hold and the gold format has texts for.
std::optional<float> FloatOrNonFinite(std::string_view word) {
    // The three words match only in this exact lower-case spelling; any other text is left to
    // WordParser. `store set` with kind float and `format f` read their values through here.
    if (word == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (word == "inf") return std::numeric_limits<float>::infinity();
    if (word == "-inf") return -std::numeric_limits<float>::infinity();
    return WordParser::Float(word);
}

// Holds leans on this exact list: once it has ruled out float, double and 32-bit, it dereferences
// the 64-bit pointer unchecked. A kind added here needs its own branch there.
bool IsNumeric(const FieldValue& v) { return v.As<int32_t>() || v.As<int64_t>() || v.As<float>() || v.As<double>(); }

// A comparison of `until`. Numbers compare as numbers at the precision of the live value
// (a float field against 0.1 compares with 0.1f); anything else compares as printed text.
template <class T>
bool Compare(const T& a, const T& b, std::string_view op) {
    // Any operator not tested here counts as >=, so the caller has to check the word first, as
    // Until does. When either float is NaN, != holds and the other five do not.
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

// Works from the narrowest fitting comparison to the widest. The target is first read as the live
// value's own kind; if that reading fails, both sides go to double, so an integer field can be
// held against a fraction. Text comparison is left for when either side is not a number.
bool Holds(const FieldValue& value, const std::string& printed, std::string_view op, const std::string& target) {
    if (IsNumeric(value) && WordParser::IsNumber(target)) {
        if (const float* f = value.As<float>()) {
            if (auto t = WordParser::Float(target)) return Compare(*f, *t, op);
        } else if (const double* d = value.As<double>()) {
            if (auto t = WordParser::Double(target)) return Compare(*d, *t, op);
        } else if (auto t = WordParser::Int64(target)) {
            // Both integer widths meet here as 64-bit, so a 32-bit field compares correctly with a
            // target beyond its own range instead of the target being cut down.
            const int64_t live = value.As<int32_t>() ? *value.As<int32_t>() : *value.As<int64_t>();
            return Compare(live, *t, op);
        }
        if (auto t = WordParser::Double(target)) {
            double live = 0;
            if (const float* f = value.As<float>())
                live = static_cast<double>(*f);
            else if (const double* d = value.As<double>())
                live = *d;
            else if (const int32_t* i = value.As<int32_t>())
                live = *i;
            else
                live = static_cast<double>(*value.As<int64_t>());
            return Compare(live, *t, op);
        }
    }
    // The order is by character, not by amount: a string field holding "10" is less than a target
    // of 9, because '1' sorts before '9'.
    return Compare(std::string_view(printed), std::string_view(target), op);
}

// Accepts a link to an object or to a behaviour, and takes the behaviour's owning object in the
// second case. A value that is no link and a link that is empty get different messages; `out` is
// written only on success.
bool ObjectOf(const Resolved& r, pt::GameObject*& out, std::string& error) {
    const auto* link = r.value.As<pt::ObjectLink>();
    if (!link || link->IsEmpty()) {
        error = ShownText::Of(r.path) +
                (link ? " is null" : " (" + std::string(ValueText::KindName(r.value)) + ") is not an object");
        return false;
    }
    out = link->object ? link->object : &link->behaviour->Object();
    return true;
}

// The float case is dereferenced without a test, so this rests on a stored value being text,
// integer or float and nothing else. A fourth kind would need a branch before it.
std::string StoredText(const pt::StoredValue& value) {
    if (const std::string* t = value.TextIf()) return *t;
    if (const int32_t* i = value.IntIf()) return std::to_string(*i);
    return ValueText::Float(*value.FloatIf());
}

}  // namespace

// The engine and the advertisement handle are taken from the session once, here, and used by every
// later command, those after a `restart` included. The session therefore has to keep both valid
// across its own restart. `frame` is the length that turns seconds into frame counts.
Driver::Driver(GameSession& session, pt::RealSeconds frame, std::FILE* out)
    : session_(session), engine_(session.Engine()), ads_(session.Ads()), frame_(frame), out_(out) {}

// Turns a length of time into whole frames, rounding up so that at least the asked time passes.
// Refuses a negative or non-finite time and anything above kMaxFrames, and leaves `frames`
// untouched when it refuses.
bool Driver::FramesFor(pt::RealSeconds time, pt::RealSeconds frame, uint64_t& frames) {
    if (!std::isfinite(time.count()) || time < pt::RealSeconds(0)) return false;
    const double exact = time / frame;
    // Written as a negated <= so that a NaN quotient, such as zero time over a zero frame, is
    // refused as well. Passing this also bounds the value before the cast to an integer.
    if (!(exact <= static_cast<double>(kMaxFrames))) return false;
    // Shrinking by a billionth keeps division noise from adding a frame: a quotient of
    // 3.0000000000000004 falls just below 3 and still gives 3. A real fraction still rounds up,
    // 2.5 to 3, and 0 stays 0.
    frames = static_cast<uint64_t>(std::ceil(exact * (1 - 1e-9)));
    return true;
}

void Driver::Print(std::string_view line) {
    // What is answered is durable first: a kill after the answer loses none of it.
    session_.Store().SaveAsked();
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    // Whoever reads the output may be waiting for this line before sending the next command, so it
    // cannot stay in the stream's buffer.
    std::fflush(out_);
}

// The guard ends with this function, so the store is out of back-to-back mode again before Run
// calls SaveAsked for the finished command. Zero frames is allowed and steps nothing.
void Driver::RunFrames(uint64_t n) {
    const BackToBack fast(session_.Store());
    for (uint64_t i = 0; i < n; ++i) engine_.RunFrame();
}

// True means the line was carried out or held nothing to do; false means `error` says why not.
// Skipped lines return before the echo, so they do not appear in the transcript, while a line that
// fails to split has already been echoed.
bool Driver::Run(std::string_view line, std::string& error) {
    if (Tokenizer::IsSkipped(line)) return true;
    // Drops the carriage returns that a line from a Windows text file ends with. For a line of
    // nothing but those, find_last_not_of gives npos, and npos + 1 wraps to 0, so the echo is an
    // empty command.
    if (transcript_) Print(std::string("> ").append(line.substr(0, line.find_last_not_of('\r') + 1)));
    Words w;
    if (!Tokenizer::Split(line, w, error)) return false;
    if (w.empty()) return true;
    using Handler = bool (Driver::*)(const Words&, std::string&);
    struct Entry {
        std::string_view name;
        Handler handler;
    };
    // Handlers receive the command name as word 0, so their size checks count it: `frames 60` has
    // size 2. A new command needs an entry here as well as its method.
    static constexpr Entry kCommands[] = {
        {"frames", &Driver::Frames},
        {"seconds", &Driver::Seconds},
        {"until", &Driver::Until},
        {"get", &Driver::Get},
        {"set", &Driver::Set},
        {"call", &Driver::Call},
        {"tap", &Driver::Tap},
        {"pointer", &Driver::Pointer},
        {"key", &Driver::Key},
        {"store", &Driver::Store},
        {"clock", &Driver::ClockCommand},
        {"ads", &Driver::Ads},
        {"scene", &Driver::Scene},
        {"restart", &Driver::Restart},
        {"pause", &Driver::Pause},
        {"resume", &Driver::Resume},
        {"quit", &Driver::Quit},
        {"dump", &Driver::Dump},
        {"format", &Driver::Format},
        {"screenshot", &Driver::Screenshot},
    };
    for (const Entry& e : kCommands) {
        if (w[0].text != e.name) continue;
        // The result is held back until the save is done, so a failed command is committed too. An
        // `until` that runs out of time, for one, has still played all its frames.
        const bool ok = (this->*e.handler)(w, error);
        // The driver now waits for its next command, for as long as the other side likes: what
        // the command changed is durable before that, as at a frame's end at real speed.
        session_.Store().SaveAsked();
        return ok;
    }
    error = "unknown command '" + ShownText::Of(w[0].text) + "'";
    return false;
}

// ---------------------------------------------------------------- time

bool Driver::Running(std::string_view command, std::string& error) const {
    // Frames, Seconds and Until call this before parsing their arguments, so while paused they
    // give this message even for a bad number.
    if (!engine_.Paused()) return true;
    error = std::string(command) + ": the app is in the background (paused); resume first";
    return false;
}

bool Driver::Frames(const Words& w, std::string& error) {
    if (w.size() != 2) return Usage(error, "frames N");
    if (!Running("frames", error)) return false;
    const auto n = WordParser::Unsigned(w[1].text);
    if (!n) {
        error = "frames: '" + ShownText::Of(w[1].text) + "' is not a whole number of frames";
        return false;
    }
    if (*n > kMaxFrames) {
        error = "frames: at most " + std::to_string(kMaxFrames) + " at once";
        return false;
    }
    RunFrames(*n);
    return true;
}

bool Driver::Seconds(const Words& w, std::string& error) {
    if (w.size() != 2) return Usage(error, "seconds S");
    if (!Running("seconds", error)) return false;
    const auto s = WordParser::Double(w[1].text);
    // The parse result is tested first in the condition below, so it is not dereferenced when
    // empty. With a frame of 0.02 s, `seconds 0.05` is 2.5 frames and runs 3.
    uint64_t frames = 0;
    if (!s || !FramesFor(pt::RealSeconds(*s), frame_, frames)) {
        error = "seconds: '" + ShownText::Of(w[1].text) + "' is not a number of seconds from 0 to " +
                std::to_string(kMaxFrames) + " frames";
        return false;
    }
    RunFrames(frames);
    return true;
}

// Checks a condition between frames until it holds, then prints how many frames that took. If the
// limit passes first, the frames stay played and the error tells what the expression last gave.
bool Driver::Until(const Words& w, std::string& error) {
    if ((w.size() != 4 && w.size() != 6) || (w.size() == 6 && w[4].text != "max"))
        return Usage(error, "until EXPR OP VALUE [max S]");
    if (!Running("until", error)) return false;
    ExpressionResolver::Path path;
    // Parsed once, ahead of the loop, so a malformed expression fails at once. Failures inside the
    // loop come from evaluating it and count as not holding yet.
    if (!ExpressionResolver::Parse(w[1].text, path, error)) return false;
    const std::string& op = w[2].text;
    // Compare treats an unknown operator as >=, so this list and the tests there have to stay the
    // same.
    if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=") {
        error = "until: '" + ShownText::Of(op) + "' is not one of == != < <= > >=";
        return false;
    }
    // The limit is game time in seconds, converted with the frame length, not time spent waiting.
    double limit = 600;
    if (w.size() == 6) {
        const auto s = WordParser::Double(w[5].text);
        if (!s) {
            error = "until: max '" + ShownText::Of(w[5].text) + "' is not a number of seconds";
            return false;
        }
        limit = *s;
    }
    uint64_t maxFrames = 0;
    if (!FramesFor(pt::RealSeconds(limit), frame_, maxFrames)) {
        error = "until: max " + ValueText::Float(static_cast<float>(limit)) + " is not a number of seconds from 0 to " +
                std::to_string(kMaxFrames) + " frames";
        return false;
    }
    // An expression that names nothing yet (a floor not bought yet) simply does not hold.
    const BackToBack fast(session_.Store());
    std::string last;
    // The check comes before the frame, so a condition that already holds prints 0 and plays
    // nothing. A limit of 2 frames means checks after 0, 1 and 2 frames; `max 0` is a single
    // check.
    for (uint64_t frames = 0;; ++frames) {
        // Built again on each pass, because the frame before may have created or destroyed
        // objects.
        InstanceIndex index(engine_);
        Resolved r;
        std::string why;
        if (ExpressionResolver(index).Evaluate(path, r, why)) {
            const std::string printed = ValueText::Print(r.value, index);
            if (Holds(r.value, printed, op, w[3].text)) {
                Print(std::to_string(frames));
                return true;
            }
            // Kept for the error after the loop: the last printed value, or the reason the
            // expression could not be evaluated.
            last = "it is " + printed;
        } else {
            last = why;
        }
        // Leaves after the final check and before another step, so no more than maxFrames frames
        // are played.
        if (frames == maxFrames) break;
        engine_.RunFrame();
    }
    error = "until: " + ShownText::Of(w[1].text) + " " + ShownText::Of(op) + " " + ShownText::Of(w[3].text) +
            " did not hold within " + ValueText::Float(static_cast<float>(limit)) + " s (" + std::to_string(maxFrames) +
            " frames); " + last;
    return false;
}

// ---------------------------------------------------------------- values

bool Driver::Get(const Words& w, std::string& error) {
    if (w.size() != 2) return Usage(error, "get EXPR");
    InstanceIndex index(engine_);
    Resolved r;
    if (!ExpressionResolver(index).Resolve(w[1].text, r, error)) return false;
    Print(ValueText::Print(r.value, index));
    return true;
}

bool Driver::Set(const Words& w, std::string& error) {
    if (w.size() != 3) return Usage(error, "set EXPR VALUE");
    // The whole word is handed over, not just its text, as Call does for its arguments. Resolving
    // the field and checking the value are left to FieldWriter.
    return FieldWriter::Write(engine_, w[1].text, w[2], error);
}

bool Driver::Call(const Words& w, std::string& error) {
    if (w.size() < 2) return Usage(error, "call EXPR.Operation [ARG ...]");
    const std::string& text = w[1].text;
    // The last dot separates the target from the operation: A.B.Op resolves A.B and looks for Op
    // on it. A text with no dot, or with nothing after the last one, is refused.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size()) {
        error = "call: name the operation as EXPR.Operation, not '" + ShownText::Of(text) + "'";
        return false;
    }
    const std::string operation = text.substr(dot + 1);
    InstanceIndex index(engine_);
    ExpressionResolver resolver(index);
    Resolved target;
    if (!resolver.Resolve(std::string_view(text).substr(0, dot), target, error)) return false;
    std::vector<FieldValue> args;
    // A number beyond the float range goes on as a double, which only a double parameter
    // takes (a payment into a late-game wallet); any other parameter refuses it as out of range.
    std::string outOfRange;
    for (size_t i = 2; i < w.size(); ++i) {
        FieldValue v;
        if (!WordParser::Value(w[i], v, error)) {
            const auto wide = WordParser::Double(w[i].text);
            // Not a number at any width, so the message WordParser::Value left in `error` stands.
            if (!wide) return false;
            if (outOfRange.empty()) outOfRange = error;
            // The argument goes on as a double, so its message must not linger in `error`. The
            // first such message is kept aside in case the operation turns the arguments down.
            error.clear();
            v = *wide;
        }
        args.push_back(std::move(v));
    }
    pt::MethodHandle method;
    // The operation is looked up by name and number of arguments; whether their kinds fit shows
    // only when it is invoked.
    if (!resolver.FindOperation(target, operation, args.size(), method, error)) return false;
    FieldValue result;
    if (!method.invoke(args, result)) {
        // If some argument was beyond the float range, that message is preferred to the general
        // one, as it names the likelier cause.
        error = !outOfRange.empty()
                    ? outOfRange
                    : "call: the arguments do not fit " + ShownText::Of(target.path) + "." + ShownText::Of(operation);
        return false;
    }
    // The operation may have created or destroyed objects, so the result is printed with a fresh
    // index instead of the one used to find the target. An operation without a result prints
    // nothing.
    if (!result.As<std::monostate>()) Print(ValueText::Print(result, InstanceIndex(engine_)));
    return true;
}

// ---------------------------------------------------------------- input

bool Driver::Tap(const Words& w, std::string& error) {
    if (w.size() != 2) return Usage(error, "tap EXPR");
    InstanceIndex index(engine_);
    Resolved r;
    pt::GameObject* object = nullptr;
    // ObjectOf runs only after the expression has resolved; whichever of the two fails has filled
    // in `error`.
    if (!ExpressionResolver(index).Resolve(w[1].text, r, error) || !ObjectOf(r, object, error)) return false;
    engine_.Tap(*object);
    return true;
}

bool Driver::Pointer(const Words& w, std::string& error) {
    const char* usage = "pointer down X Y | pointer move X Y | pointer up";
    if (w.size() < 2) return Usage(error, usage);
    const std::string& what = w[1].text;
    // Starts as a release at the last known position, which a bare `pointer up` then uses
    // unchanged. After `pointer down 100 200` and `pointer move 150 200`, it lets go at 150, 200.
    pt::PointerEvent event{pt::PointerEvent::Kind::Up, pointer_};
    if (what == "down" || what == "move") {
        if (w.size() != 4) return Usage(error, usage);
        event.kind = what == "down" ? pt::PointerEvent::Kind::Down : pt::PointerEvent::Kind::Move;
    } else if (what == "up") {
        if (w.size() != 2 && w.size() != 4) return Usage(error, usage);
    } else {
        return Usage(error, usage);
    }
    if (w.size() == 4) {
        const auto x = WordParser::Float(w[2].text);
        const auto y = WordParser::Float(w[3].text);
        if (!x || !y) {
            error = "pointer: '" + ShownText::Of(w[2].text) + " " + ShownText::Of(w[3].text) +
                    "' is not a screen position in pixels";
            return false;
        }
        event.position = {*x, *y};
    }
    // Stored only once the whole command has been accepted, so a refused one does not move the
    // point of the next release.
    pointer_ = event.position;
    engine_.GetInput().Queue(event);
    return true;
}

bool Driver::Key(const Words& w, std::string& error) {
    static constexpr const char* kUsage = "key down|up space|s|escape|left|right|a|d";
    if (w.size() != 3 || (w[1].text != "down" && w[1].text != "up")) return Usage(error, kUsage);
    // The usage line and the error below spell these names out again, so a key added here belongs
    // in both.
    static const std::pair<const char*, pt::Key> kNames[] = {
        {"space", pt::Key::Space}, {"s", pt::Key::S},         {"escape", pt::Key::Escape},
        {"left", pt::Key::Left},   {"right", pt::Key::Right}, {"a", pt::Key::A},
        {"d", pt::Key::D}};
    const auto* found =
        std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& n) { return w[2].text == n.first; });
    if (found == std::end(kNames)) {
        error = "key: '" + ShownText::Of(w[2].text) + "' is not one of space, s, escape, left, right, a, d";
        return false;
    }
    const pt::Key key = found->second;
    engine_.GetInput().SetKey(key, w[1].text == "down");
    return true;
}

// ---------------------------------------------------------------- services

bool Driver::Store(const Words& w, std::string& error) {
    const char* usage =
        "store get KEY | store set KEY string|int|float VALUE | store delete KEY | store delete-all | store save | "
        "store dump";
    if (w.size() < 2) return Usage(error, usage);
    pt::SettingsStore& store = engine_.Store();
    const std::string& what = w[1].text;
    // `store set`, `delete` and `delete-all` write without a save: what the game asked to save is
    // committed first, and the command's own write asks for nothing, so it waits for the game's
    // next save or `store save`.
    struct NoAsk {
        pt::SettingsStore& store;
        bool asked;
        // Runs on every way out of the handler, refusals included, and before Run calls SaveAsked.
        // Without it, that call would commit the command's own write if the write had asked for a
        // save.
        ~NoAsk() {
            if (!asked) store.WithdrawAsk();
        }
    };
    if (what == "set" || what == "delete" || what == "delete-all") store.SaveAsked();
    // Read after the SaveAsked above: a request still standing at this point belongs to the game,
    // and then the destructor leaves it alone. The order of these two lines decides whose request
    // is withdrawn.
    const NoAsk noAsk{store, store.SaveIsAsked()};
    if (what == "get" && w.size() == 3) {
        const auto& values = store.Values();
        auto it = values.find(w[2].text);
        // A missing key is an answer, not an error, so a script can ask about a key that may not
        // be there.
        Print(it == values.end() ? "<absent>" : StoredText(it->second));
        return true;
    }
    if (what == "set" && w.size() == 5) {
        const std::string& key = w[2].text;
        const std::string& kind = w[3].text;
        const std::string& value = w[4].text;
        if (kind == "string") {
            store.SetString(key, value);
        } else if (kind == "int") {
            // Integers and floats are parsed in full before the store is touched, so a refused
            // value leaves the old entry as it was.
            const auto i = WordParser::Int32(value);
            if (!i) {
                error = "store set: '" + ShownText::Of(value) + "' is not a 32-bit integer";
                return false;
            }
            store.SetInt(key, *i);
        } else if (kind == "float") {
            // The non-finite ones too: a damaged store is one of the things to test against.
            const std::optional<float> f = FloatOrNonFinite(value);
            if (!f) {
                error = "store set: '" + ShownText::Of(value) + "' is not a 32-bit float";
                return false;
            }
            store.SetFloat(key, *f);
        } else {
            error = "store set: the kind is string, int or float, not '" + ShownText::Of(kind) + "'";
            return false;
        }
        return true;
    }
    if (what == "delete" && w.size() == 3) {
        store.DeleteKey(w[2].text);
        return true;
    }
    if (w.size() == 2) {
        if (what == "delete-all") {
            store.DeleteAll();
            return true;
        }
        if (what == "save") {
            store.SaveNow();  // a failure is the store's own log line, as it is for the game
            return true;
        }
        if (what == "dump") {
            Print(JsonDump::Store(store));
            return true;
        }
    }
    // Reached for an unknown subcommand and also for a known one with the wrong number of words,
    // since each branch above tests both.
    return Usage(error, usage);
}

bool Driver::ClockCommand(const Words& w, std::string& error) {
    pt::Clock& clock = engine_.GetClock();
    if (w.size() == 2 && w[1].text == "get") {
        Print(pt::Clock::FormatLocal(clock.LocalNow()));
        return true;
    }
    if (w.size() == 3 && w[1].text == "advance") {
        const auto s = WordParser::Double(w[2].text);
        if (!s) {
            error = "clock advance: '" + ShownText::Of(w[2].text) + "' is not a number of seconds";
            return false;
        }
        const double then = static_cast<double>(clock.NowUtcMicros()) / 1e6 + *s;
        // The check is on the resulting time, not on the step. The negated form refuses NaN too.
        // With the clock at 1970-01-01T00:00:00 UTC, 253402300799 is the largest step accepted and
        // one second more is refused.
        if (!(then >= kEarliestUtcSeconds && then <= kLatestUtcSeconds)) {
            error = "clock advance: the clock would leave the years 0001 to 9999";
            return false;
        }
        clock.AdvanceBy(pt::RealSeconds(*s));
        return true;
    }
    return Usage(error, "clock get | clock advance S");
}

bool Driver::Ads(const Words& w, std::string& error) {
    if (w.size() == 2 && w[1].text == "status") {
        // Prints one line for each slot, the name and its state parted by a blank; with no slots
        // there is no output and the command still succeeds.
        for (const auto& [slot, state] : ads_.Current().Status()) Print(std::string(slot).append(1, ' ').append(state));
        return true;
    }
    if (w.size() == 3 && w[1].text == "finish" && (w[2].text == "reward" || w[2].text == "close")) {
        // The word test above leaves two cases: true for `reward`, false for `close`.
        if (!ads_.Current().FinishShowing(w[2].text == "reward")) {
            error = "ads finish: no advertisement is showing";
            return false;
        }
        return true;
    }
    return Usage(error, "ads status | ads finish reward|close");
}

// ---------------------------------------------------------------- the app

bool Driver::Scene(const Words& w, std::string& error) {
    if (w.size() != 1) return Usage(error, "scene");
    Print(std::to_string(engine_.ActiveScene()));
    return true;
}

bool Driver::Restart(const Words& w, std::string& error) {
    if (w.size() != 1) return Usage(error, "restart");
    session_.Restart();
    return true;
}

// A phone sending the app to the background and bringing it back: the game hears both as the
// window's minimise and restore or the page's hidden and visible; no frame runs in between.
bool Driver::Pause(const Words& w, std::string& error) {
    if (w.size() != 1) return Usage(error, "pause");
    // While the engine is paused, Running refuses frames, seconds and until; the other handlers
    // make no such check.
    engine_.Pause();
    return true;
}

bool Driver::Resume(const Words& w, std::string& error) {
    if (w.size() != 1) return Usage(error, "resume");
    engine_.Resume();
    return true;
}

bool Driver::Quit(const Words& w, std::string& error) {
    if (w.size() != 1) return Usage(error, "quit");
    // Only raises the flag. Run still commits the store and returns true, so stopping is up to the
    // code that feeds it lines.
    quit_ = true;
    return true;
}

bool Driver::Dump(const Words& w, std::string& error) {
    if (w.size() > 2) return Usage(error, "dump [EXPR]");
    InstanceIndex index(engine_);
    JsonDump dump(engine_, index);
    // With no expression the whole world is written; with one, only the value it resolves to.
    if (w.size() == 1) {
        Print(dump.World());
        return true;
    }
    Resolved r;
    if (!ExpressionResolver(index).Resolve(w[1].text, r, error)) return false;
    Print(dump.Value(r.value));
    return true;
}

bool Driver::Format(const Words& w, std::string& error) {
    if (w.size() != 3) return Usage(error, "format f|i|l VALUE");
    const std::string& kind = w[1].text;
    const std::string& value = w[2].text;
    if (kind == "f") {
        // Print returns nothing, so the comma makes the statement yield true. A value that does
        // not parse falls through to the shared `return false` with its message set.
        if (auto f = FloatOrNonFinite(value)) return Print(Currency::ToFCurrency(*f)), true;
        error = "format f: '" + ShownText::Of(value) + "' is not a 32-bit float";
    } else if (kind == "i") {
        if (auto i = WordParser::Int32(value)) return Print(Currency::ToICurrency(*i)), true;
        error = "format i: '" + ShownText::Of(value) + "' is not a 32-bit integer";
    } else if (kind == "l") {
        if (auto l = WordParser::Int64(value)) return Print(Currency::ToLCurrency(*l)), true;
        error = "format l: '" + ShownText::Of(value) + "' is not a 64-bit integer";
    } else {
        return Usage(error, "format f|i|l VALUE");
    }
    return false;
}

bool Driver::Screenshot(const Words& w, std::string& error) {
    if (w.size() != 2) return Usage(error, "screenshot FILE");
    // The service behind the handle, so an advertisement on the screen is drawn as well.
    if (!pt::Screenshot::Write(engine_, w[1].text, &ads_.Current())) {
        error = "screenshot: cannot write " + ShownText::Of(w[1].text);
        return false;
    }
    return true;
}
