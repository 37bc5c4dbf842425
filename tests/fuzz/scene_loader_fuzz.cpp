// Any bytes as a scene file: refused with a SceneError, or built with every
// script the app registers. Nothing else may come out of the loader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/register_scripts.h"
#include "engine/scene_loader.h"
#include "platform/registry.h"

namespace {

const platform::ScriptRegistry& Registry() {
    static const platform::ScriptRegistry* registry = [] {
        auto* r = new platform::ScriptRegistry;
        RegisterScripts(*r);
        return r;
    }();
    return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto scene = engine::LoadSceneText(text, "fuzz.json", Registry());
        (void)scene->NodesInOrder();
    } catch (const engine::SceneError& e) {
        if (e.errors().empty()) {
            __builtin_trap();  // a refusal must say why
        }
    }
    return 0;
}
