#include "engine/scene_loader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/color.h"

namespace engine {
namespace {

using nlohmann::json;

std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string s = "scene refused:";
    for (const auto& e : errors) {
        s += "\n  " + e;
    }
    return s;
}

struct ScriptDesc {
    std::string where;
    std::string type;
    std::string name;
    const json* fields = nullptr;
};

struct BindingDesc {
    std::string where;
    std::string script;
    std::string handler;
    const json* arg = nullptr;
};

struct NodeDesc {
    std::string where;
    std::string id;
    bool active = true;
    std::optional<platform::Rect> rect;
    std::optional<platform::ImagePart> image;
    std::optional<platform::RawImagePart> rawImage;
    std::optional<platform::LabelPart> label;
    std::vector<ScriptDesc> scripts;
    std::vector<BindingDesc> onClick;
    std::vector<NodeDesc> children;
};

class Checker {
public:
    Checker(std::string source, const platform::ScriptRegistry& registry)
        : source_(std::move(source)), registry_(registry) {}

    std::vector<NodeDesc> Read(const json& doc) {
        std::vector<NodeDesc> roots;
        if (!doc.is_object()) {
            Error("", "a scene is a JSON object with a \"nodes\" list");
            return roots;
        }
        for (const auto& [key, value] : doc.items()) {
            if (key != "nodes" && key != "comment") {
                Error("/" + key, "unknown key \"" + key + "\"");
            }
        }
        auto it = doc.find("nodes");
        if (it == doc.end() || !it->is_array()) {
            Error("/nodes", "missing list of nodes");
            return roots;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            roots.push_back(ReadNode((*it)[i], "/nodes/" + std::to_string(i)));
        }
        return roots;
    }

    void CheckWiring(const std::vector<NodeDesc>& roots) {
        for (const auto& n : roots) {
            CollectScripts(n);
        }
        for (const auto& n : roots) {
            CheckNode(n);
        }
    }

    std::vector<std::string> errors;
    std::unordered_map<std::string, const NodeDesc*> nodes;
    std::unordered_map<std::string, const ScriptDesc*> scripts;

private:
    void Error(const std::string& where, const std::string& what) {
        errors.push_back(source_ + ": " + (where.empty() ? "/" : where) + ": " + what);
    }

    std::optional<platform::Color> ReadColor(const json& j, const std::string& where) {
        if (!j.is_string()) {
            Error(where, "a colour is text such as \"#3ACB1C\"");
            return std::nullopt;
        }
        auto c = platform::ParseHtmlColor(j.get<std::string>());
        if (!c) {
            Error(where, "not a colour: \"" + j.get<std::string>() + "\"");
        }
        return c;
    }

    float ReadNumber(const json& obj, const char* key, float fallback, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return fallback;
        }
        if (!it->is_number()) {
            Error(where + "/" + key, "must be a number");
            return fallback;
        }
        return it->get<float>();
    }

    std::string ReadText(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return {};
        }
        if (!it->is_string()) {
            Error(where + "/" + key, "must be text");
            return {};
        }
        return it->get<std::string>();
    }

    void OnlyKeys(const json& obj, std::initializer_list<const char*> keys,
                  const std::string& where) {
        for (const auto& [key, value] : obj.items()) {
            bool known = false;
            for (const char* k : keys) {
                known = known || key == k;
            }
            if (!known) {
                Error(where + "/" + key, "unknown key \"" + key + "\"");
            }
        }
    }

    NodeDesc ReadNode(const json& j, const std::string& where) {
        NodeDesc n;
        n.where = where;
        if (!j.is_object()) {
            Error(where, "a node is a JSON object");
            return n;
        }
        OnlyKeys(j,
                 {"id", "active", "rect", "image", "rawImage", "label", "onClick", "scripts",
                  "children", "comment"},
                 where);
        n.id = ReadText(j, "id", where);
        if (!n.id.empty()) {
            if (ids_.contains(n.id)) {
                Error(where + "/id", "node id \"" + n.id + "\" is used twice");
            }
            ids_.insert(n.id);
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean()) {
                n.active = it->get<bool>();
            } else {
                Error(where + "/active", "must be true or false");
            }
        }
        if (auto it = j.find("rect"); it != j.end()) {
            const std::string w = where + "/rect";
            if (!it->is_object()) {
                Error(w, "must be an object");
            } else {
                OnlyKeys(*it, {"x", "y", "w", "h"}, w);
                platform::Rect r;
                r.position.x = ReadNumber(*it, "x", 0, w);
                r.position.y = ReadNumber(*it, "y", 0, w);
                r.width = ReadNumber(*it, "w", 0, w);
                r.height = ReadNumber(*it, "h", 0, w);
                n.rect = r;
            }
        }
        if (auto it = j.find("image"); it != j.end()) {
            const std::string w = where + "/image";
            if (!it->is_object()) {
                Error(w, "must be an object");
            } else {
                OnlyKeys(*it, {"color", "sprite", "fill"}, w);
                platform::ImagePart p;
                if (auto c = it->find("color"); c != it->end()) {
                    p.color = ReadColor(*c, w + "/color").value_or(p.color);
                }
                p.sprite = ReadText(*it, "sprite", w);
                p.fill = ReadNumber(*it, "fill", 1.0F, w);
                n.image = p;
            }
        }
        if (auto it = j.find("rawImage"); it != j.end()) {
            const std::string w = where + "/rawImage";
            if (!it->is_object()) {
                Error(w, "must be an object");
            } else {
                OnlyKeys(*it, {"color", "texture"}, w);
                platform::RawImagePart p;
                if (auto c = it->find("color"); c != it->end()) {
                    p.color = ReadColor(*c, w + "/color").value_or(p.color);
                }
                p.texture = ReadText(*it, "texture", w);
                n.rawImage = p;
            }
        }
        if (auto it = j.find("label"); it != j.end()) {
            const std::string w = where + "/label";
            if (!it->is_object()) {
                Error(w, "must be an object");
            } else {
                OnlyKeys(*it, {"text", "color", "size", "align", "wrap"}, w);
                platform::LabelPart p;
                p.text = ReadText(*it, "text", w);
                if (auto c = it->find("color"); c != it->end()) {
                    p.color = ReadColor(*c, w + "/color").value_or(p.color);
                }
                p.size = ReadNumber(*it, "size", p.size, w);
                const std::string align = ReadText(*it, "align", w);
                if (align == "left") {
                    p.align = platform::TextAlign::Left;
                } else if (align == "right") {
                    p.align = platform::TextAlign::Right;
                } else if (!align.empty() && align != "center") {
                    Error(w + "/align", "must be left, center or right");
                }
                if (auto wr = it->find("wrap"); wr != it->end()) {
                    if (wr->is_boolean()) {
                        p.wrap = wr->get<bool>();
                    } else {
                        Error(w + "/wrap", "must be true or false");
                    }
                }
                n.label = p;
            }
        }
        if (auto it = j.find("scripts"); it != j.end()) {
            if (!it->is_array()) {
                Error(where + "/scripts", "must be a list");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    n.scripts.push_back(
                        ReadScript((*it)[i], where + "/scripts/" + std::to_string(i)));
                }
            }
        }
        if (auto it = j.find("onClick"); it != j.end()) {
            if (!it->is_array()) {
                Error(where + "/onClick", "must be a list of bindings");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    n.onClick.push_back(
                        ReadBinding((*it)[i], where + "/onClick/" + std::to_string(i)));
                }
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                Error(where + "/children", "must be a list of nodes");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    n.children.push_back(
                        ReadNode((*it)[i], where + "/children/" + std::to_string(i)));
                }
            }
        }
        return n;
    }

    ScriptDesc ReadScript(const json& j, const std::string& where) {
        ScriptDesc s;
        s.where = where;
        if (!j.is_object()) {
            Error(where, "a script is an object with a \"type\"");
            return s;
        }
        OnlyKeys(j, {"type", "name", "fields", "comment"}, where);
        s.type = ReadText(j, "type", where);
        s.name = ReadText(j, "name", where);
        if (s.name.empty()) {
            s.name = s.type;
        }
        if (auto it = j.find("fields"); it != j.end()) {
            if (it->is_object()) {
                s.fields = &*it;
            } else {
                Error(where + "/fields", "must be an object of field names");
            }
        }
        return s;
    }

    BindingDesc ReadBinding(const json& j, const std::string& where) {
        BindingDesc b;
        b.where = where;
        if (!j.is_object()) {
            Error(where, "a binding is an object with \"script\" and \"handler\"");
            return b;
        }
        OnlyKeys(j, {"script", "handler", "arg", "comment"}, where);
        b.script = ReadText(j, "script", where);
        b.handler = ReadText(j, "handler", where);
        if (auto it = j.find("arg"); it != j.end()) {
            b.arg = &*it;
        }
        return b;
    }

    void CollectScripts(const NodeDesc& n) {
        if (!n.id.empty()) {
            nodes.emplace(n.id, &n);
        }
        for (const auto& s : n.scripts) {
            if (scripts.contains(s.name)) {
                Error(s.where + "/name",
                      "script name \"" + s.name + "\" is used twice; give one a \"name\"");
            } else {
                scripts.emplace(s.name, &s);
            }
        }
        for (const auto& c : n.children) {
            CollectScripts(c);
        }
    }

    bool HasPart(const NodeDesc& n, platform::RefKind kind) {
        switch (kind) {
            case platform::RefKind::Panel: return true;
            case platform::RefKind::Label: return n.label.has_value();
            case platform::RefKind::Image: return n.image.has_value();
            case platform::RefKind::RawImage: return n.rawImage.has_value();
            case platform::RefKind::Button: return !n.onClick.empty();
        }
        return false;
    }

    void CheckRef(const json& value, const platform::FieldInfo& f, const std::string& where) {
        if (!value.is_string()) {
            Error(where, "a reference is a node id (text)");
            return;
        }
        const std::string id = value.get<std::string>();
        auto it = nodes.find(id);
        if (it == nodes.end()) {
            Error(where, "no node with id \"" + id + "\"");
            return;
        }
        if (f.list) {
            if (f.rule == platform::ElementRule::LabelOrImage && !it->second->label &&
                !it->second->image) {
                Error(where, "node \"" + id + "\" has neither label nor image");
            }
        } else if (!HasPart(*it->second, f.kind)) {
            Error(where, "node \"" + id + "\" is not a " + std::string(platform::Name(f.kind)));
        }
    }

    void CheckScript(const ScriptDesc& s) {
        const platform::ScriptClass* type = registry_.Find(s.type);
        if (type == nullptr) {
            Error(s.where + "/type", "unknown script type \"" + s.type + "\"");
            return;
        }
        std::set<std::string> given;
        if (s.fields != nullptr) {
            for (const auto& [name, value] : s.fields->items()) {
                const std::string w = s.where + "/fields/" + name;
                const platform::FieldInfo* f = type->field(name);
                if (f == nullptr) {
                    Error(w, s.type + " has no field \"" + name + "\"");
                    continue;
                }
                if (value.is_null()) {
                    continue;
                }
                given.insert(name);
                if (f->list) {
                    if (!value.is_array()) {
                        Error(w, "\"" + name + "\" is a list of node ids");
                        continue;
                    }
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        CheckRef(value[i], *f, w + "/" + std::to_string(i));
                    }
                } else {
                    CheckRef(value, *f, w);
                }
            }
        }
        for (const auto& f : type->fields) {
            if (f.need == platform::Need::Required && !given.contains(f.name)) {
                Error(s.where + "/fields", s.type + "." + f.name + " is required but not set");
            }
        }
    }

    void CheckBinding(const BindingDesc& b) {
        auto it = scripts.find(b.script);
        if (it == scripts.end()) {
            Error(b.where + "/script", "no script named \"" + b.script + "\" in this scene");
            return;
        }
        const platform::ScriptClass* type = registry_.Find(it->second->type);
        if (type == nullptr) {
            return;  // already reported
        }
        const platform::HandlerInfo* h = type->handler(b.handler);
        if (h == nullptr) {
            Error(b.where + "/handler", type->name + " has no handler \"" + b.handler + "\"");
            return;
        }
        const json* a = b.arg;
        const bool none = a == nullptr || a->is_null();
        bool ok = false;
        switch (h->arg) {
            case platform::ArgKind::None: ok = none; break;
            case platform::ArgKind::Panel:
                ok = !none && a->is_string();
                if (ok && !nodes.contains(a->get<std::string>())) {
                    Error(b.where + "/arg", "no node with id \"" + a->get<std::string>() + "\"");
                    return;
                }
                break;
            case platform::ArgKind::Integer: ok = !none && a->is_number_integer(); break;
            case platform::ArgKind::Boolean: ok = !none && a->is_boolean(); break;
        }
        if (!ok) {
            Error(b.where + "/arg",
                  type->name + "." + h->name + " takes " + std::string(platform::Name(h->arg)));
        }
    }

    void CheckNode(const NodeDesc& n) {
        for (const auto& s : n.scripts) {
            CheckScript(s);
        }
        for (const auto& b : n.onClick) {
            CheckBinding(b);
        }
        for (const auto& c : n.children) {
            CheckNode(c);
        }
    }

    std::string source_;
    const platform::ScriptRegistry& registry_;
    std::set<std::string> ids_;
};

platform::HandlerArg MakeArg(const platform::HandlerInfo& h, const json* a, const Scene& scene) {
    platform::HandlerArg arg;
    arg.kind = h.arg;
    switch (h.arg) {
        case platform::ArgKind::None: break;
        case platform::ArgKind::Panel:
            arg.panel = platform::Panel(scene.Find(a->get<std::string>()));
            break;
        case platform::ArgKind::Integer: arg.integer = a->get<int>(); break;
        case platform::ArgKind::Boolean: arg.boolean = a->get<bool>(); break;
    }
    return arg;
}

void BuildNodes(const NodeDesc& d, platform::Node* parent, Scene& scene) {
    platform::Node& n = scene.AddNode(d.id, parent);
    n.rect = d.rect;
    n.image = d.image;
    n.rawImage = d.rawImage;
    n.label = d.label;
    n.button = !d.onClick.empty();
    // Set the flag quietly: enable hooks run once the whole scene is wired.
    n.SetObserver(nullptr);
    n.SetActive(d.active);
    n.SetObserver(&scene);
    for (const auto& c : d.children) {
        BuildNodes(c, &n, scene);
    }
}

void BuildScripts(const NodeDesc& d, Scene& scene, const platform::ScriptRegistry& registry) {
    platform::Node* n = d.id.empty() ? nullptr : scene.Find(d.id);
    for (const auto& s : d.scripts) {
        if (n == nullptr) {
            continue;
        }
        scene.AddScript(s.name, *registry.Find(s.type), *n);
    }
    for (const auto& c : d.children) {
        BuildScripts(c, scene, registry);
    }
}

}  // namespace

SceneError::SceneError(std::vector<std::string> errors)
    : std::runtime_error(JoinErrors(errors)), errors_(std::move(errors)) {}

namespace {

// Nodes that carry scripts or buttons but no id still need to be found while
// building, so the loader names them by position.
void NameAnonymous(NodeDesc& d) {
    if (d.id.empty() && (!d.scripts.empty() || !d.onClick.empty())) {
        d.id = "#" + d.where;
    }
    for (auto& c : d.children) {
        NameAnonymous(c);
    }
}

std::unique_ptr<Scene> Build(const std::vector<NodeDesc>& roots, const std::string& source,
                             const Checker& checker, const platform::ScriptRegistry& registry) {
    auto scene = std::make_unique<Scene>(source);
    for (const auto& r : roots) {
        BuildNodes(r, nullptr, *scene);
    }
    for (const auto& r : roots) {
        BuildScripts(r, *scene, registry);
    }
    // Fields and buttons, now that every node and script exists.
    for (const auto& [name, desc] : checker.scripts) {
        ScriptSlot* slot = scene->FindScript(name);
        if (slot == nullptr || desc->fields == nullptr) {
            continue;
        }
        for (const auto& [fname, value] : desc->fields->items()) {
            const platform::FieldInfo* f = slot->type->field(fname);
            if (value.is_null()) {
                continue;
            }
            if (f->list) {
                for (const auto& v : value) {
                    f->bind(*slot->script, scene->Find(v.get<std::string>()));
                }
            } else {
                f->bind(*slot->script, scene->Find(value.get<std::string>()));
            }
        }
    }
    std::function<void(const NodeDesc&)> bindButtons = [&](const NodeDesc& d) {
        for (const auto& b : d.onClick) {
            ScriptSlot* slot = scene->FindScript(b.script);
            const platform::HandlerInfo* h = slot->type->handler(b.handler);
            scene->AddBinding(*scene->Find(d.id), Binding{slot, h, MakeArg(*h, b.arg, *scene)});
        }
        for (const auto& c : d.children) {
            bindButtons(c);
        }
    };
    for (const auto& r : roots) {
        bindButtons(r);
    }
    return scene;
}

}  // namespace

std::unique_ptr<Scene> LoadSceneText(const std::string& text, const std::string& sourceName,
                                     const platform::ScriptRegistry& registry) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneError(
            {sourceName + ": byte " + std::to_string(e.byte) + ": not valid JSON: " + e.what()});
    }
    Checker checker(sourceName, registry);
    std::vector<NodeDesc> roots = checker.Read(doc);
    for (auto& r : roots) {
        NameAnonymous(r);
    }
    if (checker.errors.empty()) {
        checker.CheckWiring(roots);
    }
    if (!checker.errors.empty()) {
        throw SceneError(checker.errors);
    }
    return Build(roots, sourceName, checker, registry);
}

std::unique_ptr<Scene> LoadSceneFile(const std::string& path,
                                     const platform::ScriptRegistry& registry) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SceneError({path + ": cannot be read"});
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadSceneText(text.str(), path, registry);
}

std::vector<std::string> CheckSceneFile(const std::string& path,
                                        const platform::ScriptRegistry& registry) {
    try {
        LoadSceneFile(path, registry);
    } catch (const SceneError& e) {
        return e.errors();
    }
    return {};
}

}  // namespace engine
