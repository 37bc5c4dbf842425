#include "host/desktop/notices.h"

#include "host/standins/overlay_canvas.h"
#include "host/standins/overlay_kit.h"

namespace desktop {

namespace kit = standins::kit;
using host::Box;

void HostNotices::Show(Notice notice) {
    if (notice.buttons.empty()) {
        notice.buttons.push_back(Button{"OK", {}});
    }
    notices_.push_back(std::move(notice));
    ++shown_;
}

void HostNotices::Confirm(std::string english, double seconds) {
    confirmation_ = std::move(english);
    confirmUntil_ = clock_() + standins::Seconds(seconds);
    ++shown_;
}

bool HostNotices::Deliver(platform::EngineApi& /*engine*/, std::int64_t now) {
    if (!confirmation_.empty() && now >= confirmUntil_) {
        confirmation_.clear();
        return true;
    }
    return false;
}

std::optional<std::int64_t> HostNotices::NextDue() const {
    if (!confirmation_.empty()) {
        return confirmUntil_;
    }
    return std::nullopt;
}

std::vector<Box> HostNotices::ButtonBoxes() const {
    std::vector<Box> boxes;
    if (notices_.empty()) {
        return boxes;
    }
    const std::size_t n = notices_.front().buttons.size();
    for (std::size_t i = 0; i < n; ++i) {
        boxes.push_back(Box{0.0F, -150.0F - 180.0F * static_cast<float>(i), 760.0F, 150.0F});
    }
    return boxes;
}

void HostNotices::Draw(standins::OverlayCanvas& c, std::int64_t now) {
    if (!confirmation_.empty() && now < confirmUntil_) {
        const Box strip{0.0F, -760.0F, 900.0F, 140.0F};
        c.Fill(strip, platform::Color{0.1F, 0.1F, 0.12F, 0.92F});
        c.Say(strip, confirmation_, 44.0F, kit::kPaper, platform::TextAlign::Center, false);
    }
    if (notices_.empty()) {
        return;
    }
    const Notice& n = notices_.front();
    kit::Shade(c);
    c.Fill(Box{0.0F, 100.0F, 960.0F, 1100.0F}, kit::kCard);
    c.Say(Box{0.0F, 520.0F, 860.0F, 160.0F}, n.title, 56.0F, kit::kInk, platform::TextAlign::Center,
          true);
    const std::string a = n.args.size() > 0 ? n.args[0] : std::string();
    const std::string b = n.args.size() > 1 ? n.args[1] : std::string();
    c.Say(Box{0.0F, 230.0F, 860.0F, 400.0F}, n.body, 42.0F, kit::kInk, platform::TextAlign::Center,
          true, {a, b});
    const std::vector<Box> boxes = ButtonBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        kit::Draw(c, kit::Button{boxes[i], n.buttons[i].english, i == 0});
    }
}

bool HostNotices::Press(host::Point p, std::int64_t /*now*/) {
    if (notices_.empty()) {
        return false;
    }
    const std::vector<Box> boxes = ButtonBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].Contains(p)) {
            // Closed first: an action may show the next notice.
            const std::function<void()> action = notices_.front().buttons[i].action;
            notices_.pop_front();
            ++shown_;
            if (action) {
                action();
            }
            break;
        }
    }
    return true;  // the notice is modal: a press beside its buttons goes nowhere
}

bool HostNotices::Back(std::int64_t /*now*/) {
    if (notices_.empty()) {
        return false;
    }
    notices_.pop_front();
    ++shown_;
    return true;
}

std::uint64_t HostNotices::Look(std::int64_t now) const {
    const bool confirming = !confirmation_.empty() && now < confirmUntil_;
    return shown_ * 4U + (confirming ? 2U : 0U) + (notices_.empty() ? 0U : 1U);
}

std::vector<Box> HostNotices::FocusTargets(std::int64_t /*now*/) const {
    return ButtonBoxes();
}

}  // namespace desktop
