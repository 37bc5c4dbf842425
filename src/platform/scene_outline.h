#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// A node of a scene file as the loader read it, for the checks that look at
// what a scene names without building it.
struct NodeOutline {
    std::string pointer;  // its JSON pointer, such as "/nodes/0/children/2"
    std::string id;
    bool label = false;
    std::string labelText;  // the label's "text"
    // The pictures it names, each with its place after the node's pointer
    // ("/image/sprite", "/rawImage/texture").
    std::vector<std::pair<std::string, std::string>> pictures;
    // Its "onClick" handlers in order, empty where a binding has none.
    std::vector<std::string> handlers;
};

}  // namespace platform
