#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/standins/overlay_kit.h"
#include "host/standins/stand_in.h"

namespace standins {

// The share chooser as an in-app overlay: its title, the shared text, and a
// choice to copy the text to the clipboard or to cancel. The Java bridge's
// mapping of a chooser intent (createChooser + startActivity) opens it.
class ShareSheet final : public StandIn {
public:
    // `copy` puts text on the clipboard; true when it did.
    explicit ShareSheet(std::function<bool(const std::string&)> copy);

    // Opens a chooser titled `title` for `text` of type `mimeType` (such as
    // "text/plain"). Each call opens a new chooser; nothing is remembered.
    void Open(std::string_view title, std::string_view mimeType, std::string_view text);

    bool Deliver(platform::EngineApi& /*engine*/, std::int64_t /*now*/) override { return false; }
    std::optional<std::int64_t> NextDue() const override { return std::nullopt; }
    void Draw(OverlayCanvas& canvas, std::int64_t now) override;
    bool Press(host::Point p, std::int64_t now) override;
    bool Back(std::int64_t now) override;
    std::uint64_t Look(std::int64_t /*now*/) const override { return version_; }
    std::vector<host::Box> FocusTargets(std::int64_t now) const override;
    bool Covers(std::int64_t /*now*/) const override { return open_; }

    bool open() const { return open_; }
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }

private:
    kit::Button CopyButton() const;
    kit::Button CancelButton() const;

    std::function<bool(const std::string&)> copy_;
    bool open_ = false;
    std::string title_;
    std::string text_;
    std::uint64_t version_ = 0;
};

}  // namespace standins
