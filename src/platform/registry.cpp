#include "platform/registry.h"

#include <charconv>

#include "platform/enum_names.h"

namespace platform {
namespace {

constexpr detail::NameTable<RefKind, 5> kRefKindNames{{{
    {RefKind::Panel, "panel"},
    {RefKind::Label, "label"},
    {RefKind::Image, "image"},
    {RefKind::RawImage, "raw image"},
    {RefKind::Button, "button"},
}}};
static_assert(kRefKindNames.Dense(RefKind::Button));

constexpr detail::NameTable<ArgKind, 4> kArgKindNames{{{
    {ArgKind::None, "no argument"},
    {ArgKind::Panel, "a panel"},
    {ArgKind::Integer, "an integer"},
    {ArgKind::Boolean, "true/false"},
}}};
static_assert(kArgKindNames.Dense(ArgKind::Boolean));

}  // namespace

std::string_view Name(RefKind kind) {
    return kRefKindNames.Name(kind);
}

std::string_view Name(ArgKind kind) {
    return kArgKindNames.Name(kind);
}

const FieldInfo* ScriptClass::field(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) {
            return &f;
        }
    }
    return nullptr;
}

const HandlerInfo* ScriptClass::handler(std::string_view n) const {
    for (const auto& h : handlers) {
        if (h.name == n) {
            return &h;
        }
    }
    return nullptr;
}

const ScriptClass* ScriptRegistry::Find(std::string_view name) const {
    for (const auto& c : classes_) {
        if (c->name == name) {
            return c.get();
        }
    }
    return nullptr;
}

std::vector<std::string> ScriptRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(classes_.size());
    for (const auto& c : classes_) {
        out.push_back(c->name);
    }
    return out;
}

void ScriptRegistry::Static(std::string name, bool* value) {
    statics_.push_back(StaticInfo{std::move(name),
                                  [value] { return std::string(*value ? "true" : "false"); },
                                  [value](std::string_view text) {
                                      if (text == "true" || text == "false") {
                                          *value = text == "true";
                                          return true;
                                      }
                                      return false;
                                  }});
}

void ScriptRegistry::Static(std::string name, int* value) {
    statics_.push_back(StaticInfo{std::move(name), [value] { return std::to_string(*value); },
                                  [value](std::string_view text) {
                                      int v = 0;
                                      auto [p, ec] = std::from_chars(text.data(),
                                                                     text.data() + text.size(), v);
                                      if (ec != std::errc() || p != text.data() + text.size()) {
                                          return false;
                                      }
                                      *value = v;
                                      return true;
                                  }});
}

const StaticInfo* ScriptRegistry::FindStatic(std::string_view name) const {
    for (const auto& s : statics_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace platform
