/*
 * Draws a two-column panel, the object tree on the left and the selected object's fields on the
 * right, and turns input on it into selection, scrolling and field writes. Rows are not stored:
 * Draw and the input handlers each rebuild them through Objects and Fields and lay them out with
 * GeometryFor, so a click finds the row that was drawn only while these agree. What lasts between
 * events is the selection, two scroll offsets and one edit. An edit begins in Edit, grows through
 * HandleText and is written by Apply, which looks the field up again by name.
 */
#include "render/Inspector.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/Engine.h"
#include "platform/FieldValue.h"
#include "platform/GameObject.h"

namespace pt {
namespace {

Color Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
    return buffer;
}

// The result points into `fields`, so the caller must keep that vector alive, in a named variable,
// for as long as it uses the handle.
const FieldHandle* FindField(std::vector<FieldHandle>& fields, const std::string& name) {
    for (const FieldHandle& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

// These four types are the ones Apply can parse back; a type added here needs a branch there too,
// or its edits would end without a write.
bool IsNumber(const FieldValue& v) { return v.As<int32_t>() || v.As<int64_t>() || v.As<float>() || v.As<double>(); }

}  // namespace

// Tries each known type in turn and falls back to "-". Edit also fills its buffer from this text,
// so the number forms must stay readable by the parsers in Apply.
std::string Inspector::Describe(const FieldValue& value) {
    if (const bool* b = value.As<bool>()) return *b ? "true" : "false";
    if (const int32_t* i = value.As<int32_t>()) return std::to_string(*i);
    if (const int64_t* l = value.As<int64_t>()) return std::to_string(*l);
    if (const float* f = value.As<float>()) return Number(*f);
    if (const double* d = value.As<double>()) {
        char buffer[40];
        // Seventeen significant digits bring a double back exactly, so opening an edit and
        // pressing Enter unchanged keeps the value.
        std::snprintf(buffer, sizeof buffer, "%.17g", *d);
        return buffer;
    }
    if (const std::string* s = value.As<std::string>()) return "\"" + *s + "\"";
    if (const Vec2* v = value.As<Vec2>()) return "(" + Number(v->x) + ", " + Number(v->y) + ")";
    if (const Vec3* v = value.As<Vec3>()) return "(" + Number(v->x) + ", " + Number(v->y) + ", " + Number(v->z) + ")";
    if (const Color* c = value.As<Color>())
        return "rgba(" + Number(c->r) + ", " + Number(c->g) + ", " + Number(c->b) + ", " + Number(c->a) + ")";
    if (const ObjectLink* link = value.As<ObjectLink>()) {
        if (link->IsEmpty()) return "none";
        // A link to a behaviour is tested first, since it can name both the type and its object;
        // only without one is the object itself read.
        if (link->behaviour)
            return std::string(link->behaviour->TypeName()) + " on " + link->behaviour->Object().Name();
        return link->object->Name();
    }
    if (const ListLink* list = value.As<ListLink>()) return "[" + std::to_string(list->count ? list->count() : 0) + "]";
    return "-";
}

// The one source of the layout for drawing and hit testing. On a 1080 × 1920 screen the panel is
// 1114 high, a row 36, the split at 410, and the title takes 1.4 rows (50.4), which leaves (1114 -
// 50.4) / 36 = 29 whole rows. The minimums keep a row at least 14 pixels high and the row count at
// least 1.
Inspector::Geometry Inspector::GeometryFor(const Engine& engine) const {
    const Vec2 s = engine.ScreenSize();
    Geometry g{};
    g.width = s.x;
    g.top = 0;
    g.height = std::round(s.y * 0.58f);
    g.rowHeight = std::max(14.0f, std::round(s.x / 30.0f));
    g.split = std::round(s.x * 0.38f);
    g.rows = std::max(1, static_cast<int>((g.height - g.rowHeight * 1.4f) / g.rowHeight));
    return g;
}

// Walks the tree depth first, so a parent comes directly before its descendants and `depth` can
// serve as the indent.
std::vector<Inspector::ObjectRow> Inspector::Objects(Engine& engine) const {
    std::vector<ObjectRow> rows;
    auto visit = [&rows](auto& self, GameObject* o, int depth) -> void {
        rows.push_back({o, depth});
        for (GameObject* c : o->Children())
            if (!c->IsDestroyed() && !c->InTemplate()) self(self, c, depth + 1);
    };
    // Only objects without a parent start a walk; the others are reached through their parents,
    // and starting from them as well would list them twice.
    for (GameObject* o : engine.LiveObjects())
        if (!o->Parent()) visit(visit, o, 0);
    return rows;
}

// The first row is the object's own header, with no behaviour; each behaviour then gives a header
// with an empty `field`, followed by its fields. Draw and HandlePointer tell the row kinds apart
// by these two members. With nothing selected the list is empty.
std::vector<Inspector::FieldRow> Inspector::Fields() const {
    std::vector<FieldRow> rows;
    GameObject* o = selected_.Get();
    if (!o) return rows;
    const Vec3 p = o->Position();
    rows.push_back({nullptr, "",
                    o->Name() + (o->ActiveInHierarchy() ? "" : " (inactive)") + "  at (" + Number(p.x) + ", " +
                        Number(p.y) + ")"});
    for (const auto& b : o->Behaviours()) {
        if (b->IsDestroyed()) continue;
        rows.push_back({b.get(), "", b->TypeName()});
        for (const FieldHandle& f : b->FieldList()) rows.push_back({b.get(), f.name, Describe(f.get())});
    }
    return rows;
}

void Inspector::Draw(Engine& engine, DrawList& out) {
    if (!open_) return;
    const Geometry g = GeometryFor(engine);
    const float font = g.rowHeight * 0.72f;
    out.Add(DrawRect{0, g.top, g.width, g.height, Hex(0x101418, 0.88f)});
    out.Add(DrawRect{0, g.top, g.width, g.rowHeight * 1.4f, Hex(0x2A3240)});
    DrawText title;
    title.text = "Inspector  \u2014  F1 closes";
    title.x = 8, title.y = g.top, title.w = g.width - 16, title.h = g.rowHeight * 1.4f;
    title.size = font * 1.1f, title.align = TextAlign::Left, title.color = Hex(0xFFFFFF);
    out.Add(title);
    out.Add(DrawRect{g.split, g.top + g.rowHeight * 1.4f, 1, g.height - g.rowHeight * 1.4f, Hex(0x5A6272)});

    auto row = [&](const std::string& text, float x, float y, float w, unsigned colour, FontFace face) {
        DrawText t;
        t.text = text;
        t.x = x, t.y = y, t.w = w, t.h = g.rowHeight;
        t.size = font, t.align = TextAlign::Left, t.face = face, t.color = Hex(colour);
        t.shrinkToFit = false;
        out.Add(t);
    };
    // Object names are cut to the column, so they never run into the fields.
    const size_t nameChars = static_cast<size_t>(std::max(4.0f, (g.split - 12) / (font * 0.55f)));
    const std::vector<ObjectRow> objects = Objects(engine);
    // The list can shrink between frames, and the wheel sets no upper limit, so the offset is
    // brought back in range here: 40 objects in 29 rows scroll to 11 at most.
    objectScroll_ = std::clamp(objectScroll_, 0, std::max(0, static_cast<int>(objects.size()) - g.rows));
    float y = g.top + g.rowHeight * 1.4f;
    for (int i = objectScroll_; i < static_cast<int>(objects.size()) && i < objectScroll_ + g.rows; ++i) {
        const ObjectRow& r = objects[static_cast<size_t>(i)];
        if (r.object == selected_.Get()) out.Add(DrawRect{0, y, g.split, g.rowHeight, Hex(0x3A6EA5)});
        // The indent counts towards the cut, so a deeply nested object shows less of its name.
        std::string name = std::string(static_cast<size_t>(r.depth) * 2, ' ') + r.object->Name();
        if (name.size() > nameChars) name = name.substr(0, nameChars - 1) + "\u2026";
        row(name, 6, y, g.split - 8, r.object->ActiveInHierarchy() ? 0xE8ECF2 : 0x7A8290, FontFace::Regular);
        y += g.rowHeight;
    }

    const std::vector<FieldRow> fields = Fields();
    fieldScroll_ = std::clamp(fieldScroll_, 0, std::max(0, static_cast<int>(fields.size()) - g.rows));
    y = g.top + g.rowHeight * 1.4f;
    const float fx = g.split + 8, fw = g.width - fx - 4;
    if (fields.empty()) row("Click an object", fx, y, fw, 0x9AA2B0, FontFace::Regular);
    for (int i = fieldScroll_; i < static_cast<int>(fields.size()) && i < fieldScroll_ + g.rows; ++i) {
        const FieldRow& f = fields[static_cast<size_t>(i)];
        if (f.field.empty()) {
            row(f.text, fx, y, fw, f.behaviour ? 0xFFC42E : 0xFFFFFF, FontFace::Bold);
        } else {
            // The field name alone is not enough, because two behaviours of one object can have
            // fields of the same name.
            const bool editingThis = editing_ && editBehaviour_.Get() == f.behaviour && editField_ == f.field;
            row(f.field, fx + 8, y, fw * 0.5f, 0xB8C0CC, FontFace::Regular);
            if (editingThis) {
                out.Add(DrawRect{fx + fw * 0.5f, y + 1, fw * 0.5f, g.rowHeight - 2, Hex(0xFFFFFF)});
                row(buffer_ + "|", fx + fw * 0.5f + 3, y, fw * 0.5f, 0x101418, FontFace::Regular);
            } else {
                row(f.text, fx + fw * 0.5f, y, fw * 0.5f, 0xFFFFFF, FontFace::Regular);
            }
        }
        y += g.rowHeight;
    }
}

bool Inspector::HandlePointer(Engine& engine, const PointerEvent& e) {
    if (!open_) return false;
    const Geometry g = GeometryFor(engine);
    // Pointer positions count up from the bottom of the screen, while the panel is laid out from
    // the top.
    const float top = engine.ScreenSize().y - e.position.y;
    if (top > g.top + g.height) return false;
    // Moves and releases over the panel are taken without effect, so they do not reach the game
    // behind it.
    if (e.kind != PointerEvent::Kind::Down) return true;
    // Rounding down matters for the title bar: at 20 pixels from the top, (20 - 50.4) / 36 is
    // -0.84, which floor makes -1, while a plain cast would make it 0 and hit the first row.
    const int index = static_cast<int>(std::floor((top - g.top - g.rowHeight * 1.4f) / g.rowHeight));
    if (index < 0) return true;
    if (e.position.x < g.split) {
        const std::vector<ObjectRow> objects = Objects(engine);
        const int i = objectScroll_ + index;
        if (i < static_cast<int>(objects.size())) Select(objects[static_cast<size_t>(i)].object);
        return true;
    }
    const std::vector<FieldRow> fields = Fields();
    const int i = fieldScroll_ + index;
    if (i >= static_cast<int>(fields.size())) return true;
    const FieldRow& f = fields[static_cast<size_t>(i)];
    if (f.field.empty() || !f.behaviour) return true;
    // Clicking another field commits the open edit, as Enter would. This comes before the value is
    // read below, so a second click on the same field starts from the number just written.
    if (editing_) Apply();
    std::vector<FieldHandle> handles = f.behaviour->FieldList();
    const FieldHandle* handle = FindField(handles, f.field);
    if (!handle || !handle->set) return true;
    const FieldValue value = handle->get();
    if (const bool* b = value.As<bool>())
        handle->set(FieldValue(!*b));
    else if (IsNumber(value))
        Edit(*f.behaviour, f.field);
    return true;
}

bool Inspector::HandleWheel(Engine& engine, Vec2 position, float steps) {
    if (!open_) return false;
    const Geometry g = GeometryFor(engine);
    if (engine.ScreenSize().y - position.y > g.top + g.height) return false;
    // A positive step scrolls towards the top, three rows at a time: 1 becomes -3. Only the lower
    // limit is kept here; Draw applies the upper one.
    const int delta = static_cast<int>(std::lround(-steps * 3));
    if (position.x < g.split)
        objectScroll_ = std::max(0, objectScroll_ + delta);
    else
        fieldScroll_ = std::max(0, fieldScroll_ + delta);
    return true;
}

bool Inspector::HandleKey(Engine& engine, ViewKey key) {
    if (!open_) return false;
    // An open edit gets these keys first, so Escape cancels the edit and only a second Escape
    // closes the panel. Other keys go on to navigation, where Up and Down drop the edit through
    // Select.
    if (editing_) {
        switch (key) {
            case ViewKey::Enter:
                Apply();
                return true;
            case ViewKey::Escape:
                editing_ = false;
                return true;
            case ViewKey::Backspace:
                if (!buffer_.empty()) buffer_.pop_back();
                return true;
            default:
                break;
        }
    }
    const std::vector<ObjectRow> objects = Objects(engine);
    auto at =
        std::find_if(objects.begin(), objects.end(), [&](const ObjectRow& r) { return r.object == selected_.Get(); });
    // With nothing selected, or the selected object no longer listed, this is -1, and both Up and
    // Down then clamp to the first row.
    const int current = at == objects.end() ? -1 : static_cast<int>(at - objects.begin());
    const int rows = GeometryFor(engine).rows;
    switch (key) {
        case ViewKey::Up:
        case ViewKey::Down: {
            if (objects.empty()) return true;
            const int next =
                std::clamp(current + (key == ViewKey::Up ? -1 : 1), 0, static_cast<int>(objects.size()) - 1);
            Select(objects[static_cast<size_t>(next)].object);
            if (next < objectScroll_) objectScroll_ = next;
            // Scrolls just far enough to show the selection as the last row: with 29 rows and no
            // scroll, moving to index 29 sets the offset to 1.
            if (next >= objectScroll_ + rows) objectScroll_ = next - rows + 1;
            return true;
        }
        case ViewKey::PageUp:
            fieldScroll_ = std::max(0, fieldScroll_ - rows);
            return true;
        case ViewKey::PageDown:
            // May run past the end; the next Draw clamps it.
            fieldScroll_ += rows;
            return true;
        case ViewKey::Escape:
            Toggle();
            return true;
        default:
            return false;
    }
}

// Keeps only characters a decimal number can hold and drops the rest, yet still takes the whole
// event while an edit is open, so typing does not also reach the game.
bool Inspector::HandleText(std::string_view text) {
    if (!open_ || !editing_) return false;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E') buffer_ += c;
    return true;
}

// Refuses before it changes any state, so a failed call leaves an edit in progress as it was. A
// successful one replaces that edit without applying it.
bool Inspector::Edit(Behaviour& behaviour, const std::string& field) {
    std::vector<FieldHandle> handles = behaviour.FieldList();
    const FieldHandle* handle = FindField(handles, field);
    if (!handle || !handle->set || !IsNumber(handle->get())) return false;
    editing_ = true;
    editBehaviour_ = &behaviour;
    editField_ = field;
    buffer_ = Describe(handle->get());
    return true;
}

void Inspector::Apply() {
    // Cleared first, so the edit ends on every path below, including those that write nothing.
    editing_ = false;
    Behaviour* b = editBehaviour_.Get();
    if (!b) return;
    std::vector<FieldHandle> handles = b->FieldList();
    const FieldHandle* handle = FindField(handles, editField_);
    if (!handle || !handle->set || buffer_.empty()) return;
    const FieldValue current = handle->get();
    // Typed text is outside input: a number that does not parse or does not fit changes nothing.
    errno = 0;
    char* end = nullptr;
    if (current.As<float>()) {
        const float v = std::strtof(buffer_.c_str(), &end);
        // The text must be consumed to its end, so "1.5-" is refused. The finite check also stops
        // an "inf" that Edit copied from the field itself.
        if (*end == '\0' && errno == 0 && std::isfinite(v)) handle->set(FieldValue(v));
    } else if (current.As<double>()) {
        const double v = std::strtod(buffer_.c_str(), &end);
        if (*end == '\0' && errno == 0 && std::isfinite(v)) handle->set(FieldValue(v));
    } else if (current.As<int32_t>()) {
        // Parsed wider than the field so the range can be checked before narrowing: 3000000000
        // parses but exceeds 2147483647 and is dropped. "1.5" and "1e3" fail too, as parsing stops
        // after the 1.
        const long long v = std::strtoll(buffer_.c_str(), &end, 10);
        if (*end == '\0' && errno == 0 && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max())
            handle->set(FieldValue(static_cast<int32_t>(v)));
    } else if (current.As<int64_t>()) {
        const long long v = std::strtoll(buffer_.c_str(), &end, 10);
        if (*end == '\0' && errno == 0) handle->set(FieldValue(static_cast<int64_t>(v)));
    }
}

}  // namespace pt
