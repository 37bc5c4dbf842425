#pragma once

#include <string_view>

namespace desktop {

// The desktop's share sheet: an in-app chooser that offers to copy the shared
// text to the clipboard or to cancel. The Java bridge's desktop mapping of a
// chooser intent (createChooser + startActivity) calls it.
class ShareChooser {
public:
    virtual ~ShareChooser() = default;

    // Opens a chooser titled `title` for `text` of type `mimeType` (such as
    // "text/plain"). Each call opens a new chooser; nothing is remembered.
    // Called on the main thread.
    virtual void Open(std::string_view title, std::string_view mimeType, std::string_view text) = 0;
};

// Header-only so that libraries below the desktop host can reach it without
// linking it. Null when no chooser is installed (headless runs): callers then
// log a line and carry on.
inline ShareChooser*& InstalledShareChooser() {
    static ShareChooser* chooser = nullptr;
    return chooser;
}
inline void SetShareChooser(ShareChooser* chooser) {
    InstalledShareChooser() = chooser;
}
inline ShareChooser* shareChooser() {
    return InstalledShareChooser();
}

}  // namespace desktop
