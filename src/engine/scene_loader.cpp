#include "engine/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "engine/flat_json.h"
#include "engine/scene_keys.h"  // generated from scene_keys.json
#include "platform/color.h"
#include "platform/regular_file.h"

namespace engine {
namespace {

// Deeper trees than this are refused before anything walks them.
constexpr int kMaxDepth = 100;

// "ru, es, pt or ar": the codes a label's "texts" may hold.
std::string LabelCodes() {
    std::string s;
    for (std::size_t i = 0; i < kLabelLanguages.size(); ++i) {
        if (i > 0) {
            s += i + 1 == kLabelLanguages.size() ? " or " : ", ";
        }
        s += kLabelLanguages[i].code;
    }
    return s;
}

std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string s = "scene refused:";
    for (const auto& e : errors) {
        s += "\n  " + e;
    }
    return s;
}

// Descriptions are kept flat, nodes in tree order (parents before their
// children), with the place of each in its list: the JSON pointer of a
// fault is only written out when there is one.
struct NodeDesc {
    int parent = -1;  // index in the node list; -1 for an entry of "nodes"
    std::size_t index = 0;
    std::string_view id{};
    bool active = true;
    std::optional<platform::Rect> rect{};
    std::optional<platform::ImagePart> image{};
    std::optional<platform::RawImagePart> rawImage{};
    std::optional<platform::LabelPart> label{};
    // The label's texts in the other display languages, as kLabelLanguages.
    std::array<std::optional<std::string_view>, kLabelLanguages.size()> texts{};
    std::size_t firstScript = 0;
    std::size_t scriptCount = 0;
    std::size_t firstBinding = 0;
    std::size_t bindingCount = 0;
};

struct ScriptDesc {
    std::size_t node = 0;
    std::size_t index = 0;
    std::string_view type{};
    std::string_view name{};
    std::optional<JsonRef> fields{};
};

struct BindingDesc {
    std::size_t node = 0;
    std::size_t index = 0;
    std::string_view script{};
    std::string_view handler{};
    std::optional<JsonRef> arg{};
};

// A place in the document: a node (or the document itself), then a fixed
// tail such as "/rect" or "/scripts/3".
struct Where {
    int node = -1;
    const char* part = "";
    std::size_t index = std::numeric_limits<std::size_t>::max();
};

class Checker {
public:
    Checker(std::string source, const platform::ScriptRegistry& registry)
        : source_(std::move(source)), registry_(registry) {}

    void Read(JsonRef doc) {
        if (!doc.isObject()) {
            Error(Where{}, "", "a scene is a JSON object with a \"nodes\" list");
            return;
        }
        const std::optional<JsonRef> list = Members<scene_keys::Scene>(doc, Where{}).nodes;
        if (!list || !list->isArray()) {
            Error(Where{}, "/nodes", "missing list of nodes");
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            ReadNode((*list)[i], -1, i, 1);
        }
    }

    // Nodes with scripts or buttons but no id still need to be found while
    // building, so they are named by position.
    void NameAnonymous() {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            NodeDesc& d = nodes[i];
            if (d.id.empty() && (d.scriptCount > 0 || d.bindingCount > 0)) {
                d.id = names_.emplace_back("#" + PathOf(static_cast<int>(i)));
                byId.emplace(d.id, i);
            }
        }
    }

    void CheckWiring() {
        byName.reserve(scripts.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const NodeDesc& n = nodes[i];
            for (std::size_t s = n.firstScript; s < n.firstScript + n.scriptCount; ++s) {
                if (!byName.emplace(scripts[s].name, s).second) {
                    Error(ScriptAt(s), "/name",
                          "script name \"" + std::string(scripts[s].name) +
                              "\" is used twice; give one a \"name\"");
                }
            }
        }
        for (const NodeDesc& n : nodes) {
            for (std::size_t s = n.firstScript; s < n.firstScript + n.scriptCount; ++s) {
                CheckScript(s);
            }
            for (std::size_t b = n.firstBinding; b < n.firstBinding + n.bindingCount; ++b) {
                CheckBinding(b);
            }
        }
    }

    std::vector<std::string> errors;
    std::vector<NodeDesc> nodes;
    std::vector<ScriptDesc> scripts;
    std::vector<BindingDesc> bindings;
    // Each id to its first node, the made-up ones of anonymous nodes too.
    std::unordered_map<std::string_view, std::size_t> byId;
    std::unordered_map<std::string_view, std::size_t> byName;

    std::string PathOf(int node) const {
        std::vector<int> chain;
        for (int n = node; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
            chain.push_back(n);
        }
        std::string path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const NodeDesc& d = nodes[static_cast<std::size_t>(*it)];
            path += d.parent < 0 ? "/nodes/" : "/children/";
            path += std::to_string(d.index);
        }
        return path;
    }

private:
    std::string Render(const Where& w) const {
        std::string path = w.node < 0 ? std::string() : PathOf(w.node);
        path += w.part;
        if (w.index != std::numeric_limits<std::size_t>::max()) {
            path += "/" + std::to_string(w.index);
        }
        return path;
    }

    void Error(const Where& w, std::string_view tail, const std::string& what) {
        std::string where = Render(w);
        where += tail;
        errors.push_back(source_ + ": " + (where.empty() ? "/" : where) + ": " + what);
    }

    void Unknown(const Where& w, std::string_view key) {
        Error(w, "/" + std::string(key), "unknown key \"" + std::string(key) + "\"");
    }

    Where ScriptAt(std::size_t s) const {
        return Where{.node = static_cast<int>(scripts[s].node),
                     .part = "/scripts",
                     .index = scripts[s].index};
    }
    Where BindingAt(std::size_t b) const {
        return Where{.node = static_cast<int>(bindings[b].node),
                     .part = "/onClick",
                     .index = bindings[b].index};
    }

    // The members of `obj` by their keys, into the place's struct (one
    // member per key of src/engine/scene_keys.json); any other key is an
    // error. Of two equal keys the last one counts.
    template <class Place>
    Place Members(JsonRef obj, const Where& w) {
        const auto& keys = scene_keys::KeysOf<Place>::all;
        Place members;
        for (std::size_t i = 0; i < obj.size(); ++i) {
            const std::string_view key = obj.keyAt(i);
            const auto* k = std::find_if(std::begin(keys), std::end(keys),
                                         [key](const auto& listed) { return listed.name == key; });
            if (k == std::end(keys)) {
                Unknown(w, key);
            } else {
                members.*(k->member) = obj.valueAt(i);
            }
        }
        return members;
    }

    std::optional<platform::Color> ReadColor(JsonRef j, const Where& w, std::string_view tail) {
        if (!j.isString()) {
            Error(w, tail, "a colour is text such as \"#3ACB1C\"");
            return std::nullopt;
        }
        auto c = platform::ParseHtmlColor(j.text());
        if (!c) {
            Error(w, tail, "not a colour: \"" + std::string(j.text()) + "\"");
        }
        return c;
    }

    float ReadNumber(const std::optional<JsonRef>& j, float fallback, const Where& w,
                     std::string_view tail) {
        if (!j) {
            return fallback;
        }
        if (!j->isNumber()) {
            Error(w, tail, "must be a number");
            return fallback;
        }
        const double v = j->number();
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
            Error(w, tail, "is out of range");
            return fallback;
        }
        return static_cast<float>(v);
    }

    std::string_view ReadText(const std::optional<JsonRef>& j, const Where& w,
                              std::string_view tail) {
        if (!j) {
            return {};
        }
        if (!j->isString()) {
            Error(w, tail, "must be text");
            return {};
        }
        return j->text();
    }

    void ReadTexts(const JsonRef& texts, const Where& w, NodeDesc& n) {
        if (!texts.isObject()) {
            Error(w, "/texts", "must be an object of texts by language");
            return;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string_view code = texts.keyAt(i);
            const auto tail = [code] { return "/texts/" + std::string(code); };
            std::size_t at = 0;
            while (at < kLabelLanguages.size() && kLabelLanguages[at].code != code) {
                ++at;
            }
            if (at == kLabelLanguages.size()) {
                Error(w, tail(), "not a language: " + LabelCodes());
            } else if (!texts.valueAt(i).isString()) {
                Error(w, tail(), "must be text");
            } else {
                n.texts[at] = texts.valueAt(i).text();
            }
        }
    }

    std::optional<bool> ReadFlag(const std::optional<JsonRef>& j, const Where& w,
                                 std::string_view tail) {
        if (!j) {
            return std::nullopt;
        }
        if (!j->isBoolean()) {
            Error(w, tail, "must be true or false");
            return std::nullopt;
        }
        return j->boolean();
    }

    // Each part's keys, read into the part (the keys of the list's place).
    std::optional<platform::Rect> ReadRect(JsonRef j, const Where& r) {
        if (!j.isObject()) {
            Error(r, "", "must be an object");
            return std::nullopt;
        }
        const auto k = Members<scene_keys::Rect>(j, r);
        platform::Rect v;
        v.position.x = ReadNumber(k.x, 0, r, "/x");
        v.position.y = ReadNumber(k.y, 0, r, "/y");
        v.width = ReadNumber(k.w, 0, r, "/w");
        v.height = ReadNumber(k.h, 0, r, "/h");
        return v;
    }

    std::optional<platform::ImagePart> ReadImage(JsonRef j, const Where& r) {
        if (!j.isObject()) {
            Error(r, "", "must be an object");
            return std::nullopt;
        }
        const auto k = Members<scene_keys::Image>(j, r);
        platform::ImagePart p;
        if (k.color) {
            p.color = ReadColor(*k.color, r, "/color").value_or(p.color);
        }
        p.sprite = ReadText(k.sprite, r, "/sprite");
        p.fill = ReadNumber(k.fill, 1.0F, r, "/fill");
        p.directional = ReadFlag(k.directional, r, "/directional").value_or(false);
        return p;
    }

    std::optional<platform::RawImagePart> ReadRawImage(JsonRef j, const Where& r) {
        if (!j.isObject()) {
            Error(r, "", "must be an object");
            return std::nullopt;
        }
        const auto k = Members<scene_keys::RawImage>(j, r);
        platform::RawImagePart p;
        if (k.color) {
            p.color = ReadColor(*k.color, r, "/color").value_or(p.color);
        }
        p.texture = ReadText(k.texture, r, "/texture");
        return p;
    }

    std::optional<platform::LabelPart> ReadLabel(JsonRef j, const Where& r, NodeDesc& n) {
        if (!j.isObject()) {
            Error(r, "", "must be an object");
            return std::nullopt;
        }
        const auto k = Members<scene_keys::Label>(j, r);
        platform::LabelPart p;
        p.text = ReadText(k.text, r, "/text");
        if (k.texts) {
            ReadTexts(*k.texts, r, n);
        }
        if (k.color) {
            p.color = ReadColor(*k.color, r, "/color").value_or(p.color);
        }
        p.size = ReadNumber(k.size, p.size, r, "/size");
        const std::string_view a = ReadText(k.align, r, "/align");
        if (a == "left") {
            p.align = platform::TextAlign::Left;
        } else if (a == "right") {
            p.align = platform::TextAlign::Right;
        } else if (!a.empty() && a != "center") {
            Error(r, "/align", "must be left, center or right");
        }
        p.wrap = ReadFlag(k.wrap, r, "/wrap").value_or(p.wrap);
        return p;
    }

    void ReadNode(JsonRef j, int parent, std::size_t index, int depth) {
        const auto self = nodes.size();
        nodes.push_back(NodeDesc{.parent = parent, .index = index});
        const Where w{.node = static_cast<int>(self)};
        if (!j.isObject()) {
            Error(w, "", "a node is a JSON object");
            return;
        }
        if (depth > kMaxDepth) {
            Error(w, "", "nodes nest deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        const auto k = Members<scene_keys::Node>(j, w);
        // Nothing adds a node before the children, so this stays put.
        NodeDesc& n = nodes.back();
        n.id = ReadText(k.id, w, "/id");
        if (!n.id.empty() && !byId.emplace(n.id, self).second) {
            Error(w, "/id", "node id \"" + std::string(n.id) + "\" is used twice");
        }
        n.active = ReadFlag(k.active, w, "/active").value_or(true);
        if (k.rect) {
            n.rect = ReadRect(*k.rect, Where{.node = w.node, .part = "/rect"});
        }
        if (k.image) {
            n.image = ReadImage(*k.image, Where{.node = w.node, .part = "/image"});
        }
        if (k.rawImage) {
            n.rawImage = ReadRawImage(*k.rawImage, Where{.node = w.node, .part = "/rawImage"});
        }
        if (k.label) {
            n.label = ReadLabel(*k.label, Where{.node = w.node, .part = "/label"}, n);
        }
        n.firstScript = scripts.size();
        if (k.scripts) {
            if (!k.scripts->isArray()) {
                Error(w, "/scripts", "must be a list");
            } else {
                for (std::size_t i = 0; i < k.scripts->size(); ++i) {
                    ReadScript((*k.scripts)[i], self, i);
                }
            }
        }
        n.scriptCount = scripts.size() - n.firstScript;
        n.firstBinding = bindings.size();
        if (k.onClick) {
            if (!k.onClick->isArray()) {
                Error(w, "/onClick", "must be a list of bindings");
            } else {
                for (std::size_t i = 0; i < k.onClick->size(); ++i) {
                    ReadBinding((*k.onClick)[i], self, i);
                }
            }
        }
        n.bindingCount = bindings.size() - n.firstBinding;
        if (k.children) {
            if (!k.children->isArray()) {
                Error(w, "/children", "must be a list of nodes");
            } else {
                for (std::size_t i = 0; i < k.children->size(); ++i) {
                    ReadNode((*k.children)[i], static_cast<int>(self), i, depth + 1);
                }
            }
        }
    }

    void ReadScript(JsonRef j, std::size_t node, std::size_t index) {
        ScriptDesc s{.node = node, .index = index};
        const Where w{.node = static_cast<int>(node), .part = "/scripts", .index = index};
        if (!j.isObject()) {
            Error(w, "", "a script is an object with a \"type\"");
            scripts.push_back(s);
            return;
        }
        const auto k = Members<scene_keys::Script>(j, w);
        s.type = ReadText(k.type, w, "/type");
        s.name = ReadText(k.name, w, "/name");
        if (s.name.empty()) {
            s.name = s.type;
        }
        if (k.fields) {
            if (k.fields->isObject()) {
                s.fields = k.fields;
            } else {
                Error(w, "/fields", "must be an object of field names");
            }
        }
        scripts.push_back(s);
    }

    void ReadBinding(JsonRef j, std::size_t node, std::size_t index) {
        BindingDesc b{.node = node, .index = index};
        const Where w{.node = static_cast<int>(node), .part = "/onClick", .index = index};
        if (!j.isObject()) {
            Error(w, "", "a binding is an object with \"script\" and \"handler\"");
            bindings.push_back(b);
            return;
        }
        const auto k = Members<scene_keys::Binding>(j, w);
        b.script = ReadText(k.script, w, "/script");
        b.handler = ReadText(k.handler, w, "/handler");
        b.arg = k.arg;
        bindings.push_back(b);
    }

    bool HasPart(const NodeDesc& n, platform::RefKind kind) const {
        switch (kind) {
            case platform::RefKind::Panel: return true;
            case platform::RefKind::Label: return n.label.has_value();
            case platform::RefKind::Image: return n.image.has_value();
            case platform::RefKind::RawImage: return n.rawImage.has_value();
            case platform::RefKind::Button: return n.bindingCount > 0;
        }
        return false;
    }

    // A field's place after the script's, e.g. "/fields/one/2", written out
    // only for a fault.
    static std::string FieldTail(std::string_view name, std::optional<std::size_t> element) {
        std::string tail = "/fields/" + std::string(name);
        if (element) {
            tail += "/" + std::to_string(*element);
        }
        return tail;
    }

    void CheckRef(JsonRef value, const platform::FieldInfo& f, const Where& w,
                  std::string_view name, std::optional<std::size_t> element) {
        const auto tail = [&] { return FieldTail(name, element); };
        if (!value.isString()) {
            Error(w, tail(), "a reference is a node id (text)");
            return;
        }
        const std::string_view id = value.text();
        auto it = byId.find(id);
        if (it == byId.end()) {
            Error(w, tail(), "no node with id \"" + std::string(id) + "\"");
            return;
        }
        const NodeDesc& n = nodes[it->second];
        if (f.list) {
            if (f.rule == platform::ElementRule::LabelOrImage && !n.label && !n.image) {
                Error(w, tail(), "node \"" + std::string(id) + "\" has neither label nor image");
            }
        } else if (!HasPart(n, f.kind)) {
            Error(
                w, tail(),
                "node \"" + std::string(id) + "\" is not a " + std::string(platform::Name(f.kind)));
        }
    }

    void CheckScript(std::size_t index) {
        const ScriptDesc& s = scripts[index];
        const Where w = ScriptAt(index);
        const platform::ScriptClass* type = registry_.Find(s.type);
        if (type == nullptr) {
            Error(w, "/type", "unknown script type \"" + std::string(s.type) + "\"");
            return;
        }
        std::vector<std::string_view> given;
        if (s.fields) {
            const JsonRef fields = *s.fields;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const std::string_view name = fields.keyAt(i);
                const JsonRef value = fields.valueAt(i);
                const platform::FieldInfo* f = type->field(name);
                if (f == nullptr) {
                    Error(w, "/fields/" + std::string(name),
                          std::string(s.type) + " has no field \"" + std::string(name) + "\"");
                    continue;
                }
                if (value.isNull()) {
                    continue;
                }
                given.push_back(name);
                if (f->list) {
                    if (!value.isArray()) {
                        Error(w, FieldTail(name, std::nullopt),
                              "\"" + std::string(name) + "\" is a list of node ids");
                        continue;
                    }
                    for (std::size_t e = 0; e < value.size(); ++e) {
                        CheckRef(value[e], *f, w, name, e);
                    }
                } else {
                    CheckRef(value, *f, w, name, std::nullopt);
                }
            }
        }
        for (const auto& f : type->fields) {
            if (f.need == platform::Need::Required &&
                std::find(given.begin(), given.end(), f.name) == given.end()) {
                Error(w, "/fields",
                      std::string(s.type) + "." + f.name + " is required but not set");
            }
        }
    }

    void CheckBinding(std::size_t index) {
        const BindingDesc& b = bindings[index];
        const Where w = BindingAt(index);
        auto it = byName.find(b.script);
        if (it == byName.end()) {
            Error(w, "/script", "no script named \"" + std::string(b.script) + "\" in this scene");
            return;
        }
        const platform::ScriptClass* type = registry_.Find(scripts[it->second].type);
        if (type == nullptr) {
            return;  // already reported
        }
        const platform::HandlerInfo* h = type->handler(b.handler);
        if (h == nullptr) {
            Error(w, "/handler", type->name + " has no handler \"" + std::string(b.handler) + "\"");
            return;
        }
        const bool none = !b.arg || b.arg->isNull();
        bool ok = false;
        switch (h->arg) {
            case platform::ArgKind::None: ok = none; break;
            case platform::ArgKind::Panel:
                ok = !none && b.arg->isString();
                if (ok && !byId.contains(b.arg->text())) {
                    Error(w, "/arg", "no node with id \"" + std::string(b.arg->text()) + "\"");
                    return;
                }
                break;
            case platform::ArgKind::Integer: ok = !none && b.arg->isInteger(); break;
            case platform::ArgKind::Boolean: ok = !none && b.arg->isBoolean(); break;
        }
        if (!ok) {
            Error(w, "/arg",
                  type->name + "." + h->name + " takes " + std::string(platform::Name(h->arg)));
        }
    }

    std::string source_;
    const platform::ScriptRegistry& registry_;
    std::deque<std::string> names_;  // the made-up ids of anonymous nodes
};

platform::HandlerArg MakeArg(const platform::HandlerInfo& h, const std::optional<JsonRef>& a,
                             const Scene& scene) {
    platform::HandlerArg arg;
    arg.kind = h.arg;
    switch (h.arg) {
        case platform::ArgKind::None: break;
        case platform::ArgKind::Panel: arg.panel = platform::Panel(scene.Find(a->text())); break;
        case platform::ArgKind::Integer: arg.integer = static_cast<int>(a->integer()); break;
        case platform::ArgKind::Boolean: arg.boolean = a->boolean(); break;
    }
    return arg;
}

// The text of a label in `language`, the English one where it has none. In
// a right-to-left language what starts at the left edge starts at the right,
// and the other way round.
void Localise(platform::LabelPart& label, const NodeDesc& d, platform::SystemLanguage language) {
    for (std::size_t i = 0; i < kLabelLanguages.size(); ++i) {
        if (kLabelLanguages[i].system == language && d.texts[i]) {
            label.text = std::string(*d.texts[i]);
        }
    }
    if (platform::RightToLeft(language)) {
        if (label.align == platform::TextAlign::Left) {
            label.align = platform::TextAlign::Right;
        } else if (label.align == platform::TextAlign::Right) {
            label.align = platform::TextAlign::Left;
        }
    }
}

std::unique_ptr<Scene> Build(const Checker& checker, const std::string& source,
                             const platform::ScriptRegistry& registry,
                             platform::SystemLanguage language) {
    auto scene = std::make_unique<Scene>(source);
    // Tree order: every parent is built before its children.
    std::vector<platform::Node*> built(checker.nodes.size());
    for (std::size_t i = 0; i < checker.nodes.size(); ++i) {
        const NodeDesc& d = checker.nodes[i];
        platform::Node& n = scene->AddNode(
            std::string(d.id), d.parent < 0 ? nullptr : built[static_cast<std::size_t>(d.parent)]);
        // A right-to-left page is the mirror image of the scene file's: each
        // centre moves to the other side of its parent's, so rows read from
        // the right, and the scripts and the layout checks see it so.
        std::optional<platform::Rect> rect = d.rect;
        std::optional<platform::ImagePart> image = d.image;
        if (platform::RightToLeft(language)) {
            if (rect) {
                rect->position.x = -rect->position.x;
            }
            if (image) {
                image->rightToLeft = true;
            }
        }
        n.rect = rect;
        n.image = image;
        n.rawImage = d.rawImage;
        n.label = d.label;
        if (n.label) {
            n.label.Edit([&](platform::LabelPart& l) { Localise(l, d, language); });
        }
        n.button = d.bindingCount > 0;
        // Set the flag quietly: enable hooks run once the whole scene is wired.
        n.SetObserver(nullptr);
        n.SetActive(d.active);
        n.SetObserver(scene.get());
        built[i] = &n;
    }
    std::vector<ScriptSlot*> slots(checker.scripts.size());
    for (const NodeDesc& d : checker.nodes) {
        for (std::size_t s = d.firstScript; s < d.firstScript + d.scriptCount; ++s) {
            const ScriptDesc& desc = checker.scripts[s];
            slots[s] = &scene->AddScript(std::string(desc.name), *registry.Find(desc.type),
                                         *built[desc.node]);
        }
    }
    // Fields and buttons, now that every node and script exists.
    for (std::size_t s = 0; s < checker.scripts.size(); ++s) {
        const ScriptDesc& desc = checker.scripts[s];
        if (!desc.fields) {
            continue;
        }
        ScriptSlot& slot = *slots[s];
        const JsonRef fields = *desc.fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonRef value = fields.valueAt(i);
            if (value.isNull()) {
                continue;
            }
            const platform::FieldInfo* f = slot.type->field(fields.keyAt(i));
            const auto node = [&](JsonRef id) {
                return built[checker.byId.find(id.text())->second];
            };
            if (f->list) {
                for (std::size_t e = 0; e < value.size(); ++e) {
                    f->bind(*slot.script, node(value[e]));
                }
            } else {
                f->bind(*slot.script, node(value));
            }
        }
    }
    for (const BindingDesc& b : checker.bindings) {
        ScriptSlot& slot = *slots[checker.byName.find(b.script)->second];
        const platform::HandlerInfo* h = slot.type->handler(b.handler);
        scene->AddBinding(*built[b.node], Binding{&slot, h, MakeArg(*h, b.arg, *scene)});
    }
    return scene;
}

}  // namespace

SceneError::SceneError(std::vector<std::string> errors)
    : std::runtime_error(JoinErrors(errors)), errors_(std::move(errors)) {}

std::string_view CodeOf(platform::SystemLanguage language) {
    for (const platform::LanguageRow& row : kLabelLanguages) {
        if (row.system == language) {
            return row.code;
        }
    }
    return {};
}

namespace {

// Reads `text` into `doc` and checks it all; throws SceneError with every
// fault found.
void ReadAndCheck(const std::string& text, FlatJson& doc, Checker& checker,
                  const std::string& sourceName) {
    if (auto e = doc.Parse(text)) {
        throw SceneError(
            {sourceName + ": byte " + std::to_string(e->byte) + ": not valid JSON: " + e->what});
    }
    checker.Read(doc.root());
    checker.NameAnonymous();
    if (checker.errors.empty()) {
        checker.CheckWiring();
    }
    if (!checker.errors.empty()) {
        throw SceneError(checker.errors);
    }
}

std::vector<platform::NodeOutline> Outline(const Checker& checker) {
    std::vector<platform::NodeOutline> out(checker.nodes.size());
    for (std::size_t i = 0; i < checker.nodes.size(); ++i) {
        const NodeDesc& d = checker.nodes[i];
        platform::NodeOutline& o = out[i];
        o.pointer = checker.PathOf(static_cast<int>(i));
        o.id = std::string(d.id);
        if (d.label) {
            o.label = true;
            o.labelText = d.label->text;
        }
        if (d.image && !d.image->sprite.empty()) {
            o.pictures.emplace_back("/image/sprite", d.image->sprite);
        }
        if (d.rawImage && !d.rawImage->texture.empty()) {
            o.pictures.emplace_back("/rawImage/texture", d.rawImage->texture);
        }
        for (std::size_t b = d.firstBinding; b < d.firstBinding + d.bindingCount; ++b) {
            o.handlers.emplace_back(checker.bindings[b].handler);
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<Scene> LoadSceneText(const std::string& text, const std::string& sourceName,
                                     const platform::ScriptRegistry& registry,
                                     platform::SystemLanguage language) {
    FlatJson doc;
    Checker checker(sourceName, registry);
    ReadAndCheck(text, doc, checker, sourceName);
    return Build(checker, sourceName, registry, language);
}

// The document and what the checker found in it, which points into it: kept
// in one place that never moves.
struct CheckedScene::Kept {
    Kept(const std::string& sourceName, const platform::ScriptRegistry& r)
        : source(sourceName), registry(r), checker(sourceName, r) {}
    std::string source;
    const platform::ScriptRegistry& registry;
    FlatJson doc;
    Checker checker;
};

CheckedScene::CheckedScene(std::unique_ptr<Kept> kept) : kept_(std::move(kept)) {}
CheckedScene::~CheckedScene() = default;

std::unique_ptr<Scene> CheckedScene::Build(platform::SystemLanguage language) const {
    return engine::Build(kept_->checker, kept_->source, kept_->registry, language);
}

SceneReading ReadSceneText(const std::string& text, const std::string& sourceName,
                           const platform::ScriptRegistry& registry) {
    SceneReading out;
    auto kept = std::make_unique<CheckedScene::Kept>(sourceName, registry);
    FlatJson& doc = kept->doc;
    Checker& checker = kept->checker;
    try {
        ReadAndCheck(text, doc, checker, sourceName);
        Build(checker, sourceName, registry, platform::SystemLanguage::English);
    } catch (const SceneError& e) {
        out.errors = e.errors();
        out.nodes = Outline(checker);
        return out;
    } catch (const std::exception& e) {
        out.errors = {sourceName + ": " + e.what()};
        out.nodes = Outline(checker);
        return out;
    }
    out.nodes = Outline(checker);
    for (std::size_t i = 0; i < checker.nodes.size(); ++i) {
        const NodeDesc& d = checker.nodes[i];
        if (!d.label) {
            continue;
        }
        LabelTexts& label = out.labels.emplace_back();
        label.pointer = checker.PathOf(static_cast<int>(i));
        label.english = d.label->text;
        for (std::size_t l = 0; l < kLabelLanguages.size(); ++l) {
            if (d.texts[l]) {
                label.others[l] = std::string(*d.texts[l]);
            }
        }
    }
    out.scene = std::make_shared<const CheckedScene>(std::move(kept));
    return out;
}

std::unique_ptr<Scene> LoadSceneFile(const std::string& path,
                                     const platform::ScriptRegistry& registry,
                                     platform::SystemLanguage language) {
    // A regular file only: a FIFO would hang the load, a device never end.
    std::string text;
    if (auto err = platform::ReadRegularFile(path, kMaxSceneFile, text)) {
        throw SceneError({path + ": " + *err});
    }
    return LoadSceneText(text, path, registry, language);
}

std::vector<std::string> CheckSceneFile(const std::string& path,
                                        const platform::ScriptRegistry& registry) {
    std::string text;
    if (auto err = platform::ReadRegularFile(path, kMaxSceneFile, text)) {
        return {path + ": " + *err};
    }
    return CheckSceneText(text, path, registry);
}

std::vector<std::string> CheckSceneText(const std::string& text, const std::string& sourceName,
                                        const platform::ScriptRegistry& registry) {
    return ReadSceneText(text, sourceName, registry).errors;
}

}  // namespace engine

namespace engine {

std::vector<platform::NodeOutline> OutlineSceneFile(const std::string& path) {
    std::string text;
    if (platform::ReadRegularFile(path, kMaxSceneFile, text)) {
        return {};
    }
    const platform::ScriptRegistry none;
    // The scene is not kept: it would outlive the registry.
    return std::move(ReadSceneText(text, path, none).nodes);
}

}  // namespace engine
