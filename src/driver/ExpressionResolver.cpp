/*
 * Parses a driver expression into a path, then walks it from a live behaviour to a value that can
 * be read and, where allowed, written. Evaluate starts with a link to the behaviour found through
 * the index and passes one Resolved through Member or Element for each step; a successful step
 * replaces its value and setter, and Evaluate then extends its path. Writing is built up as
 * closures: a list element or a vector component wraps the setter of what it was taken from.
 * FindOperation is a separate last stage, which takes a resolved object reference and picks a
 * method by name and argument count.
 */
#include "driver/ExpressionResolver.h"

#include <charconv>
#include <optional>
#include <system_error>
#include <utility>

#include "driver/InstanceIndex.h"
#include "driver/ValueText.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/ShownText.h"

namespace {

using pt::FieldValue;
using Resolved = ExpressionResolver::Resolved;
using Setter = std::function<bool(const FieldValue&)>;

// ASCII only, whatever the locale; any other byte ends the name. A digit may also come first, so a
// name is not held to C++ identifier rules.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name at `pos`, advancing past it; empty if there is none.
std::string_view Name(std::string_view text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && IsNameChar(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

// `[digits]` at `pos`, advancing past it.
bool Index(std::string_view text, size_t& pos, size_t& out, std::string& error) {
    // Expects `pos` on the '['. In `Shaft[12]`, pos is 5 and close is 8, so the digits are the two
    // characters from 6, and pos ends at 9.
    const size_t close = text.find(']', pos);
    if (close == std::string_view::npos) {
        error = "missing ']' in '" + ShownText::Of(text) + "'";
        return false;
    }
    const std::string_view digits = text.substr(pos + 1, close - pos - 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // from_chars stops at the first character it can't use, so the end check is what rejects
    // `[1x]`. The error code covers a sign, a leading space and a number too large for size_t.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        error = "bad index [" + ShownText::Of(digits) + "] in '" + ShownText::Of(text) + "'";
        return false;
    }
    pos = close + 1;
    return true;
}

std::optional<pt::FieldHandle> FieldOf(pt::Behaviour& b, std::string_view name) {
    for (pt::FieldHandle& f : b.FieldList())
        if (name == f.name) return std::move(f);
    return std::nullopt;
}

// Returns true in every case so that Member can finish with it in one expression. The field's own
// setter replaces the one from the previous step.
bool Readable(const pt::FieldHandle& field, Resolved& out) {
    out.value = field.get();
    out.set = field.set;
    return true;
}

// The closure keeps a raw object pointer, so it must not be called after the object is gone. The
// value is converted before the write, so a value of the wrong kind returns false and leaves the
// object as it was.
Setter VectorSetter(pt::GameObject* o, void (pt::GameObject::*write)(pt::Vec3)) {
    return [o, write](const FieldValue& v) {
        pt::Vec3 value;
        if (!pt::reflection::Assign(value, v)) return false;
        (o->*write)(value);
        return true;
    };
}

// The pseudo-fields of an object; false if `name` is none of them.
bool Pseudo(pt::GameObject* o, std::string_view name, Resolved& out) {
    if (name == "active") {
        out.value = o->ActiveSelf();
        out.set = [o](const FieldValue& v) {
            bool on = false;
            if (!pt::reflection::Assign(on, v)) return false;
            o->SetActive(on);
            return true;
        };
    } else if (name == "activeInHierarchy") {
        out.value = o->ActiveInHierarchy();
        // `out` still carries the setter of the step before, so a read-only value must clear it;
        // otherwise a write here would go to the parent.
        out.set = {};
    } else if (name == "name") {
        out.value = o->Name();
        out.set = {};
    } else if (name == "tag") {
        out.value = o->Tag();
        out.set = {};
    } else if (name == "position") {
        out.value = o->Position();
        out.set = VectorSetter(o, &pt::GameObject::SetPosition);
    } else if (name == "localScale") {
        out.value = o->LocalScale();
        out.set = VectorSetter(o, &pt::GameObject::SetLocalScale);
    } else {
        return false;
    }
    return true;
}

// One component of a vector or colour, written back through the whole value's setter.
template <class V>
bool Component(Resolved& current, V value, float V::*member) {
    // `value` is a copy because the caller's pointer leads into current.value, which is
    // overwritten below. The parent setter is moved out before current.set is replaced by the
    // closure that calls it.
    Setter parent = std::move(current.set);
    current.value = value.*member;
    // A component of a read-only vector or colour is read-only too.
    if (!parent) {
        current.set = {};
        return true;
    }
    // With a position of (1, 2, 3), writing 5 to `y` hands (1, 5, 3) to the parent setter. The
    // other components are those read when the expression was resolved, so a setter kept for later
    // puts those older values back.
    current.set = [parent = std::move(parent), value, member](const FieldValue& v) {
        V changed = value;
        if (!pt::reflection::Assign(changed.*member, v)) return false;
        return parent(FieldValue(changed));
    };
    return true;
}

}  // namespace

bool ExpressionResolver::Parse(std::string_view text, Path& out, std::string& error) {
    out = Path{};
    size_t pos = 0;
    out.type = std::string(Name(text, pos));
    if (out.type.empty()) {
        error = "an expression starts with a class name: '" + ShownText::Of(text) + "'";
        return false;
    }
    // The first index straight after the type picks the instance and does not become a step;
    // without one the instance stays 0. So `A[1][2]` is instance 1 followed by one index step, 2.
    if (pos < text.size() && text[pos] == '[' && !Index(text, pos, out.instance, error)) return false;
    while (pos < text.size()) {
        Path::Step step;
        if (text[pos] == '[') {
            step.isIndex = true;
            if (!Index(text, pos, step.index, error)) return false;
        } else if (text[pos] == '.') {
            ++pos;
            step.name = std::string(Name(text, pos));
            if (step.name.empty()) {
                error = "missing field name after '.' in '" + ShownText::Of(text) + "'";
                return false;
            }
        } else {
            error = "unexpected '" + ShownText::Of(text.substr(pos, 1)) + "' in '" + ShownText::Of(text) + "'";
            return false;
        }
        out.steps.push_back(std::move(step));
    }
    return true;
}

bool ExpressionResolver::Resolve(std::string_view text, Resolved& out, std::string& error) const {
    Path path;
    return Parse(text, path, error) && Evaluate(path, out, error);
}

bool ExpressionResolver::Evaluate(const Path& path, Resolved& out, std::string& error) const {
    out = Resolved{};
    // The instance is written out even if the expression left it off, so messages for `Shaft` say
    // `Shaft[0]`.
    out.path = path.type + "[" + std::to_string(path.instance) + "]";
    size_t count = 0;
    pt::Behaviour* head = index_.Find(path.type, path.instance, count);
    if (!head) {
        error = "no live instance " + ShownText::Of(out.path);
        if (count > 0) error += " (there are " + std::to_string(count) + ")";
        return false;
    }
    out.value = pt::reflection::LinkOf(head);
    for (const Path::Step& step : path.steps) {
        // The path grows only after a step succeeds, so an error from Member or Element names the
        // part that did resolve, not the step that failed.
        if (step.isIndex ? !Element(out, step.index, error) : !Member(out, step.name, error)) return false;
        if (step.isIndex)
            out.path += "[" + std::to_string(step.index) + "]";
        else
            out.path += "." + step.name;
    }
    return true;
}

bool ExpressionResolver::Member(Resolved& current, const std::string& name, std::string& error) const {
    if (const auto* link = current.value.As<pt::ObjectLink>()) {
        if (link->IsEmpty()) {
            error = ShownText::Of(current.path) + " is null";
            return false;
        }
        pt::Behaviour* own = link->behaviour;
        // A link may name an object without a behaviour, so `own` can be null from here on; a link
        // without an object must have a behaviour to get it from.
        pt::GameObject* object = link->object ? link->object : &own->Object();
        if (own)
            if (auto field = FieldOf(*own, name)) return Readable(*field, current);
        // Coming before the other behaviours, a pseudo-field hides a field of the same name on any
        // of them, but not one on `own`.
        if (Pseudo(object, name, current)) return true;
        for (const auto& other : object->Behaviours()) {
            // `own` has already been searched, and destroyed behaviours can still be in the
            // object's list.
            if (other.get() == own || other->IsDestroyed()) continue;
            if (auto field = FieldOf(*other, name)) return Readable(*field, current);
        }
        error =
            (own ? std::string(own->TypeName()) : "object '" + object->Name() + "'") + " has no field '" + name + "'";
        return false;
    }
    // Any other name on a list falls through to the "has no field" error at the end.
    if (const auto* list = current.value.As<pt::ListLink>(); list && name == "Count") {
        current.value = static_cast<int32_t>(list->count());
        current.set = {};
        return true;
    }
    if (const auto* v = current.value.As<pt::Vec3>()) {
        if (name == "x") return Component(current, *v, &pt::Vec3::x);
        if (name == "y") return Component(current, *v, &pt::Vec3::y);
        if (name == "z") return Component(current, *v, &pt::Vec3::z);
    }
    if (const auto* v = current.value.As<pt::Vec2>()) {
        if (name == "x") return Component(current, *v, &pt::Vec2::x);
        if (name == "y") return Component(current, *v, &pt::Vec2::y);
    }
    if (const auto* c = current.value.As<pt::Color>()) {
        if (name == "r") return Component(current, *c, &pt::Color::r);
        if (name == "g") return Component(current, *c, &pt::Color::g);
        if (name == "b") return Component(current, *c, &pt::Color::b);
        if (name == "a") return Component(current, *c, &pt::Color::a);
    }
    error = ShownText::Of(current.path) + " (" + ValueText::KindName(current.value) + ") has no field '" +
            ShownText::Of(name) + "'";
    return false;
}

bool ExpressionResolver::Element(Resolved& current, size_t index, std::string& error) const {
    const auto* list = current.value.As<pt::ListLink>();
    if (!list) {
        error = ShownText::Of(current.path) + " (" + ValueText::KindName(current.value) + ") is not a list";
        return false;
    }
    const size_t n = list->count();
    if (index >= n) {
        error = "index " + std::to_string(index) + " out of range for " + ShownText::Of(current.path) + " (" +
                std::to_string(n) + (n == 1 ? " item)" : " items)");
        return false;
    }
    Setter setAt;
    // The list's setter is copied out here because `list` points into current.value, which the
    // next statement overwrites. Binding the index gives later steps a plain one-value setter, so
    // a component of a vector in a list writes the whole element back.
    if (list->setAt) setAt = [setAt = list->setAt, index](const FieldValue& v) { return setAt(index, v); };
    current.value = list->at(index);
    current.set = std::move(setAt);
    return true;
}

bool ExpressionResolver::FindOperation(const Resolved& target, std::string_view name, size_t arity,
                                       pt::MethodHandle& out, std::string& error) const {
    const auto* link = target.value.As<pt::ObjectLink>();
    if (!link || link->IsEmpty()) {
        error = ShownText::Of(target.path) +
                (link ? " is null" : " (" + std::string(ValueText::KindName(target.value)) + ") is not a behaviour");
        return false;
    }
    pt::GameObject* object = link->object ? link->object : &link->behaviour->Object();
    // The referenced behaviour goes first so that its operation wins over one with the same name
    // and arity elsewhere on the object.
    std::vector<pt::Behaviour*> order;
    if (link->behaviour) order.push_back(link->behaviour);
    for (const auto& b : object->Behaviours())
        if (b.get() != link->behaviour && !b->IsDestroyed()) order.push_back(b.get());
    std::optional<size_t> otherArity;
    for (pt::Behaviour* b : order) {
        for (pt::MethodHandle& m : b->MethodList()) {
            if (name != m.name) continue;
            if (m.arity == arity) {
                out = std::move(m);
                return true;
            }
            // A wrong argument count does not end the search: another overload or another
            // behaviour may still match. If none does, the message gives the count of the last
            // mismatch seen.
            otherArity = m.arity;
        }
    }
    const std::string owner =
        link->behaviour ? std::string(link->behaviour->TypeName()) : "object '" + object->Name() + "'";
    if (otherArity) {
        error = ShownText::Of(owner) + "." + ShownText::Of(name) + " takes " + std::to_string(*otherArity) +
                (*otherArity == 1 ? " argument, not " : " arguments, not ") + std::to_string(arity);
    } else {
        error = ShownText::Of(owner) + " has no operation '" + ShownText::Of(name) + "'";
    }
    return false;
}
