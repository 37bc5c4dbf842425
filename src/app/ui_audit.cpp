#include "app/ui_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app_build_facts.h"
#include "host/common/layout.h"
#include "host/sim/sim_host.h"

namespace {

// Positions are relative to the parent's centre; a node without a rect
// takes its parent's box. Hidden nodes are measured too.
host::Box BoxOf(const platform::Node& n) {
    return host::ChildBox(n.parent() != nullptr ? BoxOf(*n.parent()) : host::CanvasBox(), n);
}

double Linear(float channel) {
    const double c = channel;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(platform::Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

platform::Color Over(platform::Color top, platform::Color below) {
    const float a = top.a;
    return platform::Color{top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
                           top.b * a + below.b * (1 - a), 1.0F};
}

// What a label is drawn on: the images of its node and its ancestors laid
// over each other, from the root down, on black. A sprite counts as white,
// as the button pictures are drawn to be tinted.
platform::Color Backdrop(const platform::Node& label) {
    std::vector<const platform::Node*> chain;
    for (const platform::Node* n = &label; n != nullptr; n = n->parent()) {
        chain.push_back(n);
    }
    platform::Color c{0.0F, 0.0F, 0.0F, 1.0F};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->image) {
            c = Over((*it)->image->color, c);
        } else if ((*it)->rawImage) {
            c = Over((*it)->rawImage->color, c);
        }
    }
    return c;
}

std::string Format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string Hex(platform::Color c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255));
    };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// The two children of the nearest common ancestor that lead to a and b, or
// nulls when one holds the other.
std::pair<const platform::Node*, const platform::Node*> Fork(const platform::Node* a,
                                                             const platform::Node* b) {
    std::vector<const platform::Node*> pa;
    std::vector<const platform::Node*> pb;
    for (const platform::Node* n = a; n != nullptr; n = n->parent()) {
        pa.push_back(n);
    }
    for (const platform::Node* n = b; n != nullptr; n = n->parent()) {
        pb.push_back(n);
    }
    auto ia = pa.rbegin();
    auto ib = pb.rbegin();
    if (*ia != *ib) {
        return {*ia, *ib};  // two roots
    }
    while (ia + 1 != pa.rend() && ib + 1 != pb.rend() && *(ia + 1) == *(ib + 1)) {
        ++ia;
        ++ib;
    }
    if (ia + 1 == pa.rend() || ib + 1 == pb.rend()) {
        return {nullptr, nullptr};
    }
    return {*(ia + 1), *(ib + 1)};
}

bool SameBindings(const std::vector<engine::Binding>& a, const std::vector<engine::Binding>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].target != b[i].target || a[i].handler != b[i].handler ||
            a[i].arg.kind != b[i].arg.kind || a[i].arg.panel != b[i].arg.panel ||
            a[i].arg.integer != b[i].arg.integer || a[i].arg.boolean != b[i].arg.boolean) {
            return false;
        }
    }
    return true;
}

void Captions(const platform::Node& n, std::vector<const platform::Node*>& out) {
    if (n.label) {
        out.push_back(&n);
    }
    for (const platform::Node* c : n.children()) {
        Captions(*c, out);
    }
}

}  // namespace

double ContrastRatio(platform::Color a, platform::Color b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> AuditScene(const engine::Scene& scene,
                                    const std::set<const platform::Node*>& hiddenAtBuild,
                                    const UiLimits& limits, UiFigures* figures) {
    UiFigures local;
    UiFigures& f = figures != nullptr ? *figures : local;
    std::vector<std::string> found;
    std::vector<const platform::Node*> controls;
    for (const platform::Node* n : scene.NodesInOrder()) {
        if (n->label) {
            f.smallestText = std::min(f.smallestText, n->label->size);
            if (n->label->size < limits.textSize) {
                found.push_back(n->id() + ": text of " + Format(n->label->size) + " units, below " +
                                Format(limits.textSize));
            }
        }
        if (scene.BindingsOf(*n) != nullptr) {
            controls.push_back(n);
        }
    }
    for (const platform::Node* c : controls) {
        ++f.controls;
        const host::Box b = BoxOf(*c);
        f.smallestControl = std::min({f.smallestControl, b.w, b.h});
        if (b.w < limits.controlSize || b.h < limits.controlSize) {
            found.push_back(c->id() + ": " + Format(b.w) + " x " + Format(b.h) + " units, below " +
                            Format(limits.controlSize) + " each way");
        }
        std::vector<const platform::Node*> labels;
        Captions(*c, labels);
        for (const platform::Node* l : labels) {
            ++f.captions;
            const platform::Color back = Backdrop(*l);
            const platform::Color text = Over(l->label->color, back);
            const double ratio = ContrastRatio(text, back);
            const double need =
                l->label->size >= limits.largeText ? limits.largeContrast : limits.contrast;
            if (ratio < f.lowestContrast) {
                f.lowestContrast = ratio;
                f.lowestContrastAt = l->id() + " " + Hex(text) + " on " + Hex(back);
            }
            if (ratio < need) {
                found.push_back(l->id() + ": caption " + Hex(text) + " on " + Hex(back) +
                                " has contrast " + Format(ratio) + ":1, below " + Format(need) +
                                ":1");
            }
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const platform::Node* a = controls[i];
            const platform::Node* b = controls[j];
            // A lit star over an unlit one with the same binding is one control.
            if (SameBindings(*scene.BindingsOf(*a), *scene.BindingsOf(*b))) {
                continue;
            }
            const auto [fa, fb] = Fork(a, b);
            if (fa != nullptr && (hiddenAtBuild.contains(fa) || hiddenAtBuild.contains(fb))) {
                continue;
            }
            const host::Box ba = BoxOf(*a);
            const host::Box bb = BoxOf(*b);
            const float gap = std::max(std::abs(ba.cx - bb.cx) - (ba.w + bb.w) / 2,
                                       std::abs(ba.cy - bb.cy) - (ba.h + bb.h) / 2);
            f.closestGap = std::min(f.closestGap, gap);
            if (gap < limits.controlGap) {
                found.push_back(a->id() + " and " + b->id() + ": " + Format(gap) +
                                " units apart, below " + Format(limits.controlGap));
            }
        }
    }
    return found;
}

std::vector<std::string> AuditContent(const std::filesystem::path& content,
                                      const SceneFiles& scenes,
                                      const platform::ScriptRegistry& registry,
                                      const UiLimits& limits, UiFigures* figures,
                                      platform::SystemLanguage language) {
    std::vector<std::string> found;
    for (const SceneFile& file : scenes) {
        if (!file.scene) {
            continue;  // the scene check reports why
        }
        sim::SimOptions options;
        options.content = content;
        options.build = AppBuildFacts();
        sim::SimHost host(registry, options);
        host.engine().SetSystemLanguage(language);
        if (!host.engine().BootBuilt(file.number,
                                     file.scene->Build(host.engine().displayLanguage()))) {
            continue;
        }
        std::set<const platform::Node*> hidden;
        for (const platform::Node* n : host.engine().scene()->NodesInOrder()) {
            if (!n->activeSelf()) {
                hidden.insert(n);
            }
        }
        host.RunFrame();
        const engine::Scene* scene = host.engine().scene();
        if (scene == nullptr || scene->number != file.number) {
            continue;
        }
        for (const auto& finding : AuditScene(*scene, hidden, limits, figures)) {
            found.push_back(file.file + ": " + finding);
        }
    }
    return found;
}
