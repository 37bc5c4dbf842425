#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/refs.h"
#include "platform/script.h"

namespace platform {

// What a scene may bind to a script: references to its elements and the
// public handlers its buttons call. Each script class describes itself in one
// small function, `static void Describe(ClassBuilder<T>&)`.

enum class RefKind { Panel, Label, Image, RawImage, Button };
enum class ArgKind { None, Panel, Integer, Boolean };
enum class Need { Optional, Required };
// A rule a list field puts on each of its elements.
enum class ElementRule { Any, LabelOrImage };

std::string_view Name(RefKind kind);
std::string_view Name(ArgKind kind);

struct HandlerArg {
    ArgKind kind = ArgKind::None;
    Panel panel;
    int integer = 0;
    bool boolean = false;
};

struct FieldInfo {
    std::string name;
    RefKind kind = RefKind::Panel;
    bool list = false;
    Need need = Need::Optional;
    ElementRule rule = ElementRule::Any;
    std::function<void(Script&, Node*)> bind;  // a list field appends
};

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Script&, const HandlerArg&)> invoke;
};

struct ScriptClass {
    std::string name;
    std::function<std::unique_ptr<Script>()> make;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;

    const FieldInfo* field(std::string_view n) const;
    const HandlerInfo* handler(std::string_view n) const;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ScriptClass& c) : class_(c) {}

    ClassBuilder& Field(std::string name, Panel T::*m, Need need = Need::Optional) {
        return Single(std::move(name), RefKind::Panel, m, need);
    }
    ClassBuilder& Field(std::string name, Label T::*m, Need need = Need::Optional) {
        return Single(std::move(name), RefKind::Label, m, need);
    }
    ClassBuilder& Field(std::string name, Image T::*m, Need need = Need::Optional) {
        return Single(std::move(name), RefKind::Image, m, need);
    }
    ClassBuilder& Field(std::string name, RawImage T::*m, Need need = Need::Optional) {
        return Single(std::move(name), RefKind::RawImage, m, need);
    }
    ClassBuilder& Field(std::string name, Button T::*m, Need need = Need::Optional) {
        return Single(std::move(name), RefKind::Button, m, need);
    }
    ClassBuilder& List(std::string name, std::vector<Panel> T::*m,
                       ElementRule rule = ElementRule::Any) {
        FieldInfo f;
        f.name = std::move(name);
        f.list = true;
        f.rule = rule;
        f.bind = [m](Script& s, Node* n) { (static_cast<T&>(s).*m).emplace_back(n); };
        class_.fields.push_back(std::move(f));
        return *this;
    }

    ClassBuilder& Handler(std::string name, void (T::*fn)()) {
        return Add(std::move(name), ArgKind::None,
                   [fn](Script& s, const HandlerArg&) { (static_cast<T&>(s).*fn)(); });
    }
    ClassBuilder& Handler(std::string name, void (T::*fn)(Panel)) {
        return Add(std::move(name), ArgKind::Panel,
                   [fn](Script& s, const HandlerArg& a) { (static_cast<T&>(s).*fn)(a.panel); });
    }
    ClassBuilder& Handler(std::string name, void (T::*fn)(int)) {
        return Add(std::move(name), ArgKind::Integer,
                   [fn](Script& s, const HandlerArg& a) { (static_cast<T&>(s).*fn)(a.integer); });
    }
    ClassBuilder& Handler(std::string name, void (T::*fn)(bool)) {
        return Add(std::move(name), ArgKind::Boolean,
                   [fn](Script& s, const HandlerArg& a) { (static_cast<T&>(s).*fn)(a.boolean); });
    }

private:
    template <class Ref>
    ClassBuilder& Single(std::string name, RefKind kind, Ref T::*m, Need need) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = kind;
        f.need = need;
        f.bind = [m](Script& s, Node* n) { static_cast<T&>(s).*m = Ref(n); };
        class_.fields.push_back(std::move(f));
        return *this;
    }
    ClassBuilder& Add(std::string name, ArgKind arg,
                      std::function<void(Script&, const HandlerArg&)> invoke) {
        class_.handlers.push_back(HandlerInfo{std::move(name), arg, std::move(invoke)});
        return *this;
    }

    ScriptClass& class_;
};

// A static field of a script class that scenarios and tests may read and set,
// as "Class.field".
struct StaticInfo {
    std::string name;
    std::function<std::string()> get;
    std::function<bool(std::string_view)> set;  // false when the text is no value
};

class ScriptRegistry {
public:
    // Registers T under `name`, described by T::Describe if it has one.
    template <class T>
    void Add(std::string name) {
        auto c = std::make_unique<ScriptClass>();
        c->name = std::move(name);
        c->make = [] { return std::make_unique<T>(); };
        ClassBuilder<T> builder(*c);
        if constexpr (requires { T::Describe(builder); }) {
            T::Describe(builder);
        }
        classes_.push_back(std::move(c));
    }

    const ScriptClass* Find(std::string_view name) const;
    std::vector<std::string> names() const;

    void Static(std::string name, bool* value);
    void Static(std::string name, int* value);
    const StaticInfo* FindStatic(std::string_view name) const;
    const std::vector<StaticInfo>& statics() const { return statics_; }

private:
    std::vector<std::unique_ptr<ScriptClass>> classes_;
    std::vector<StaticInfo> statics_;
};

}  // namespace platform
