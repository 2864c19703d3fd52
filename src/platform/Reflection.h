// Each behaviour's one list of fields: it drives template copies, the driver's get/set/dump and the inspector.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/FieldValue.h"
#include "platform/Ref.h"

namespace pt {

// Scene: a value the scene data gives (copied with a template).
// Code: a value only code sets (a copy keeps its construction value).
enum class FieldRole { Scene, Code };

// A public operation the driver can call (and buttons are bound to), with its arguments
// converted from driver values; `result` is left empty for operations that return nothing.
struct MethodHandle {
    const char* name;
    size_t arity;
    std::function<bool(const std::vector<FieldValue>& args, FieldValue& result)> invoke;
};

struct FieldHandle {
    const char* name;
    FieldRole role;
    std::function<FieldValue()> get;
    std::function<bool(const FieldValue&)> set;  // empty for read-only properties
};

// Ticks at every write through a reflection list (the driver's set, the inspector, the
// simulator). Such a write goes around whatever a class does when its own code writes the
// field, so whatever keeps what it last showed of a field (a display's text) compares this as
// well, and shows everything again once it moved. A setter behind a Property still notifies
// as it always does.
class FieldWrites {
public:
    static uint64_t Count() { return count_; }
    static void Tick() { ++count_; }

private:
    static inline uint64_t count_ = 1;
};

namespace reflection {

// Conversions between member types and FieldValue. Numbers convert between kinds
// so the driver can write "3" into a float; references check the target's type.
bool Assign(bool& out, const FieldValue& v);
bool Assign(int32_t& out, const FieldValue& v);
bool Assign(int64_t& out, const FieldValue& v);
bool Assign(float& out, const FieldValue& v);
bool Assign(double& out, const FieldValue& v);
bool Assign(std::string& out, const FieldValue& v);
bool Assign(Vec2& out, const FieldValue& v);
bool Assign(Vec3& out, const FieldValue& v);
bool Assign(Color& out, const FieldValue& v);
bool AssignObject(Ref<GameObject>& out, const FieldValue& v);
ObjectLink LinkOf(Behaviour* b);
ObjectLink LinkOf(GameObject* o);

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {};

template <class T>
FieldValue ToValue(const T& member);

template <class T>
bool FromValue(T& member, const FieldValue& v) {
    if constexpr (IsRef<T>::value) {
        using U = typename T::element_type;
        if constexpr (std::is_same_v<U, GameObject>) {
            return AssignObject(member, v);
        } else {
            const auto* link = v.As<ObjectLink>();
            if (!link) return false;
            if (link->IsEmpty()) {
                member = T();
                return true;
            }
            auto* typed = dynamic_cast<U*>(link->behaviour);
            if (!typed) return false;
            member = T(typed);
            return true;
        }
    } else if constexpr (IsVector<T>::value) {
        const auto* list = v.As<ListLink>();
        if (!list) return false;
        const size_t n = list->count();
        member.clear();
        member.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (!FromValue(member[i], list->at(i))) return false;
        return true;
    } else {
        return Assign(member, v);
    }
}

template <class T>
FieldValue ToValue(const T& member) {
    if constexpr (IsRef<T>::value) {
        return FieldValue(LinkOf(member.Get()));
    } else if constexpr (IsVector<T>::value) {
        const T* list = &member;
        T* mut = const_cast<T*>(list);
        ListLink link;
        link.count = [list] { return list->size(); };
        link.at = [list](size_t i) { return ToValue((*list)[i]); };
        link.setAt = [mut](size_t i, const FieldValue& value) {
            FieldWrites::Tick();
            return i < mut->size() && FromValue((*mut)[i], value);
        };
        link.resize = [mut](size_t n) {
            FieldWrites::Tick();
            mut->resize(n);
        };
        return FieldValue(std::move(link));
    } else {
        return FieldValue(member);
    }
}

// For a getter's result, which is a temporary: a list made from it owns a copy, where a
// member's list points at the member itself (and so can be written through).
template <class T>
FieldValue ToOwnedValue(T value) {
    if constexpr (IsVector<T>::value) {
        auto items = std::make_shared<const T>(std::move(value));
        ListLink link;
        link.count = [items] { return items->size(); };
        link.at = [items](size_t i) { return ToOwnedValue((*items)[i]); };
        return FieldValue(std::move(link));
    } else {
        return ToValue(value);
    }
}

}  // namespace reflection

// Passed to Behaviour::Reflect; each call declares one field, in declaration order.
class Fields {
public:
    explicit Fields(std::vector<FieldHandle>& out, std::vector<MethodHandle>* methods = nullptr)
        : out_(out), methods_(methods) {}

    template <class T>
    Fields& Field(const char* name, FieldRole role, T& member) {
        T* p = &member;
        out_.push_back({name, role, [p] { return reflection::ToValue(*p); },
                        [p](const FieldValue& v) {
                            FieldWrites::Tick();
                            return reflection::FromValue(*p, v);
                        }});
        return *this;
    }
    Fields& Scene(const char* name, auto& member) { return Field(name, FieldRole::Scene, member); }
    Fields& Code(const char* name, auto& member) { return Field(name, FieldRole::Code, member); }

    // A property read and written through the class's own getter and setter.
    template <class Get, class Set>
    Fields& Property(const char* name, FieldRole role, Get get, Set set) {
        using T = std::decay_t<decltype(get())>;
        out_.push_back({name, role, [get] { return reflection::ToOwnedValue(get()); },
                        [get, set](const FieldValue& v) {
                            T value = get();
                            if (!reflection::FromValue(value, v)) return false;
                            FieldWrites::Tick();
                            set(value);
                            return true;
                        }});
        return *this;
    }
    template <class Get>
    Fields& ReadOnly(const char* name, Get get) {
        out_.push_back({name, FieldRole::Code, [get] { return reflection::ToOwnedValue(get()); }, {}});
        return *this;
    }

    // A public operation: `f.Method("AddGold", this, &GoldManager::AddGold)`.
    template <class C, class R, class... A>
    Fields& Method(const char* name, C* self, R (C::*fn)(A...)) {
        if (!methods_) return *this;
        methods_->push_back({name, sizeof...(A), [self, fn](const std::vector<FieldValue>& args, FieldValue& result) {
                                 return Invoke(self, fn, args, result, std::index_sequence_for<A...>{});
                             }});
        return *this;
    }

private:
    template <class C, class R, class... A, size_t... I>
    static bool Invoke(C* self, R (C::*fn)(A...), const std::vector<FieldValue>& args, FieldValue& result,
                       std::index_sequence<I...>) {
        if (args.size() != sizeof...(A)) return false;
        std::tuple<std::decay_t<A>...> typed;
        if (!(reflection::FromValue(std::get<I>(typed), args[I]) && ...)) return false;
        if constexpr (std::is_void_v<R>) {
            (self->*fn)(std::get<I>(typed)...);
        } else {
            result = reflection::ToOwnedValue((self->*fn)(std::get<I>(typed)...));
        }
        return true;
    }

    std::vector<FieldHandle>& out_;
    std::vector<MethodHandle>* methods_;
};

}  // namespace pt
