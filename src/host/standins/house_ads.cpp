#include "host/standins/house_ads.h"

#include <algorithm>
#include <cmath>

namespace standins {
namespace {

using platform::AdType;

constexpr float kBannerHeight = 150.0F;  // layout units, as a phone banner at 3x
constexpr float kViewWidth = 960.0F;
constexpr double kBannerRetrySeconds = 10.0;
constexpr double kRewardAmount = 1.0;
constexpr const char* kRewardName = "reward";

const platform::Color kBannerInk{0.10F, 0.10F, 0.12F, 1.0F};
const platform::Color kBannerBack{0.99F, 0.85F, 0.30F, 1.0F};
const platform::Color kVideoBack{0.08F, 0.09F, 0.12F, 1.0F};

template <class T>
bool Same(const T* role, const void* listener) {
    return role != nullptr && dynamic_cast<const void*>(role) == listener;
}

}  // namespace

HouseAds::HouseAds(const ServiceSettings& settings, Clock clock)
    : settings_(settings), clock_(std::move(clock)), chance_(settings.seed ^ 0xAD5U) {}

HouseAds::~HouseAds() {}

void HouseAds::setAutoCache(AdType type, bool on) {
    if (platform::Contains(type, AdType::Interstitial)) {
        interstitial_.autoCache = on;
    }
    if (platform::Contains(type, AdType::RewardedVideo)) {
        video_.autoCache = on;
    }
}

void HouseAds::initialize(std::string_view /*appKey*/, AdType types, bool /*hasConsent*/) {
    // The key is a secret and stays out of the log.
    initialized_ = true;
    if (platform::Contains(types, AdType::Interstitial) && interstitial_.autoCache) {
        Load(interstitial_, false);
    }
    if (platform::Contains(types, AdType::RewardedVideo) && video_.autoCache) {
        Load(video_, true);
    }
}

void HouseAds::initialize(std::string_view appKey, AdType types,
                          const platform::ConsentRecord& /*consent*/) {
    initialize(appKey, types, true);
}

void HouseAds::Load(Slot& slot, bool video) {
    if (slot.state != State::Empty) {
        return;
    }
    slot.state = State::Loading;
    const bool found = initialized_ && chance_.Roll(settings_.adFill);
    answers_.Add(now() + Seconds(settings_.loadSeconds), [this, &slot, video, found] {
        if (slot.state != State::Loading) {
            return;
        }
        slot.state = found ? State::Ready : State::Empty;
        if (video && videoListener_ != nullptr) {
            found ? videoListener_->onRewardedVideoLoaded(false)
                  : videoListener_->onRewardedVideoFailedToLoad();
        } else if (!video && interstitialListener_ != nullptr) {
            found ? interstitialListener_->onInterstitialLoaded(false)
                  : interstitialListener_->onInterstitialFailedToLoad();
        }
    });
}

void HouseAds::cache(AdType types) {
    if (platform::Contains(types, AdType::Interstitial)) {
        Load(interstitial_, false);
    }
    if (platform::Contains(types, AdType::RewardedVideo)) {
        Load(video_, true);
    }
    if (platform::Contains(types, AdType::Banner) || platform::Contains(types, AdType::BannerTop)) {
        LoadBanner();
    }
}

bool HouseAds::canShow(AdType types) {
    if (platform::Contains(types, AdType::Interstitial)) {
        return interstitial_.state == State::Ready;
    }
    if (platform::Contains(types, AdType::RewardedVideo)) {
        return video_.state == State::Ready;
    }
    return initialized_;
}

bool HouseAds::canShow(AdType types, std::string_view /*placement*/) {
    return canShow(types);
}

bool HouseAds::ShowInterstitial() {
    const bool ready = interstitial_.state == State::Ready;
    if (!ready || chance_.Roll(settings_.adShowFailure)) {
        if (ready) {
            interstitial_.state = State::Empty;
        }
        answers_.Add(now(), [this] {
            if (interstitialListener_ != nullptr) {
                interstitialListener_->onInterstitialShowFailed();
            }
        });
        return false;
    }
    interstitial_.state = State::Showing;
    interstitial_.shownAt = now();
    interstitial_.clicked = false;
    answers_.Add(now(), [this] {
        if (interstitialListener_ != nullptr) {
            interstitialListener_->onInterstitialShown();
        }
    });
    return true;
}

bool HouseAds::ShowVideo() {
    const bool ready = video_.state == State::Ready;
    if (!ready || chance_.Roll(settings_.adShowFailure)) {
        if (ready) {
            video_.state = State::Empty;
        }
        answers_.Add(now(), [this] {
            if (videoListener_ != nullptr) {
                videoListener_->onRewardedVideoShowFailed();
            }
        });
        return false;
    }
    video_.state = State::Showing;
    video_.shownAt = now();
    video_.finished = false;
    const std::int64_t shownAt = video_.shownAt;
    answers_.Add(now(), [this] {
        if (videoListener_ != nullptr) {
            videoListener_->onRewardedVideoShown();
        }
    });
    // The end of the video; a video closed early never gets here.
    answers_.Add(shownAt + Seconds(settings_.videoSeconds), [this, shownAt] {
        if (video_.state != State::Showing || video_.shownAt != shownAt) {
            return;
        }
        video_.finished = true;
        if (videoListener_ != nullptr) {
            videoListener_->onRewardedVideoFinished(kRewardAmount, kRewardName);
        }
    });
    return true;
}

bool HouseAds::show(AdType types) {
    return show(types, "default");
}

bool HouseAds::show(AdType types, std::string_view /*placement*/) {
    if (platform::Contains(types, AdType::Interstitial)) {
        return ShowInterstitial();
    }
    if (platform::Contains(types, AdType::RewardedVideo)) {
        return ShowVideo();
    }
    if (!initialized_) {
        return false;
    }
    banner_.top = banner_.top || platform::Contains(types, AdType::BannerTop) ||
                  platform::Contains(types, AdType::Banner);
    banner_.left = banner_.left || platform::Contains(types, AdType::BannerLeft);
    banner_.right = banner_.right || platform::Contains(types, AdType::BannerRight);
    ShowBanner();
    return true;
}

void HouseAds::ShowBanner() {
    if (banner_.loaded) {
        answers_.Add(now(), [this] {
            if (banner_.listener != nullptr) {
                banner_.listener->onBannerShown();
            }
        });
    } else {
        LoadBanner();
    }
}

void HouseAds::LoadBanner() {
    if (banner_.loaded || banner_.loading) {
        return;
    }
    banner_.loading = true;
    const bool found = initialized_ && chance_.Roll(settings_.adFill);
    answers_.Add(now() + Seconds(settings_.loadSeconds), [this, found] {
        banner_.loading = false;
        if (!found) {
            if (banner_.listener != nullptr) {
                banner_.listener->onBannerFailedToLoad();
            }
            // Banners refresh by themselves while they are wanted.
            if (BannerWanted()) {
                answers_.Add(now() + Seconds(kBannerRetrySeconds), [this] {
                    if (BannerWanted()) {
                        LoadBanner();
                    }
                });
            }
            return;
        }
        banner_.loaded = true;
        if (banner_.listener != nullptr) {
            const int height = static_cast<int>(std::lround(kBannerHeight * screen_.scale()));
            banner_.listener->onBannerLoaded(height, false);
        }
        if (BannerWanted() && banner_.listener != nullptr) {
            banner_.listener->onBannerShown();
        }
    });
}

void HouseAds::hide(AdType types) {
    if (platform::Contains(types, AdType::Banner)) {
        banner_.top = banner_.left = banner_.right = banner_.view = false;
    }
    if (platform::Contains(types, AdType::BannerTop)) {
        banner_.top = false;
    }
    if (platform::Contains(types, AdType::BannerLeft)) {
        banner_.left = false;
    }
    if (platform::Contains(types, AdType::BannerRight)) {
        banner_.right = false;
    }
}

void HouseAds::showBannerView(int x, int y, std::string_view /*placement*/) {
    if (!initialized_) {
        return;
    }
    banner_.view = true;
    banner_.viewX = x;
    banner_.viewY = y;
    ShowBanner();
}

void HouseAds::hideBannerView() {
    banner_.view = false;
}

void HouseAds::destroy(AdType types) {
    hide(types);
    if (platform::Contains(types, AdType::Banner) && !BannerWanted()) {
        banner_.loaded = false;
    }
}

void HouseAds::forget(const void* listener) {
    if (listener == nullptr) {
        return;
    }
    // Queued answers look their listener up when they are delivered, so
    // dropping the registration drops them too.
    if (Same(banner_.listener, listener)) {
        banner_.listener = nullptr;
    }
    if (Same(interstitialListener_, listener)) {
        interstitialListener_ = nullptr;
    }
    if (Same(videoListener_, listener)) {
        videoListener_ = nullptr;
    }
}

void HouseAds::CloseInterstitial() {
    interstitial_.state = State::Empty;
    answers_.Add(now(), [this] {
        if (interstitialListener_ != nullptr) {
            interstitialListener_->onInterstitialClosed();
        }
    });
    if (interstitial_.autoCache) {
        Load(interstitial_, false);
    }
}

void HouseAds::CloseVideo() {
    const bool finished = video_.finished;
    video_.state = State::Empty;
    answers_.Add(now(), [this, finished] {
        if (videoListener_ != nullptr) {
            videoListener_->onRewardedVideoClosed(finished);
        }
    });
    if (video_.autoCache) {
        Load(video_, true);
    }
}

std::optional<std::int64_t> HouseAds::NextDue() const {
    std::optional<std::int64_t> next = answers_.NextDue();
    const auto consider = [&](std::int64_t t) {
        if (!next || t < *next) {
            next = t;
        }
    };
    // The countdowns change once a second.
    const std::int64_t t = clock_();
    for (const Slot* s : {&interstitial_, &video_}) {
        if (s->state == State::Showing) {
            const std::int64_t elapsed = t - s->shownAt;
            consider(s->shownAt + (elapsed / Seconds(1) + 1) * Seconds(1));
        }
    }
    return next;
}

bool HouseAds::InterstitialClosable(std::int64_t t) const {
    return t >= interstitial_.shownAt + Seconds(settings_.interstitialCloseAfter);
}
host::Box HouseAds::InterstitialClose() const {
    return host::Box{390.0F, 770.0F, 150.0F, 150.0F};
}
host::Box HouseAds::VideoClose() const {
    return host::Box{0.0F, -560.0F, 520.0F, 150.0F};
}
host::Box HouseAds::BannerTopBox() const {
    return host::Box{0.0F, host::kLayoutHeight / 2 - kBannerHeight / 2, host::kLayoutWidth,
                     kBannerHeight};
}
host::Box HouseAds::SideBox(bool left) const {
    const float x = host::kLayoutWidth / 2 - 80.0F;
    return host::Box{left ? -x : x, 0.0F, 160.0F, 600.0F};
}

host::Box HouseAds::BannerViewBox() const {
    // The view's position is in screen pixels from the top left.
    const float s = screen_.scale();
    const float w = kViewWidth * s;
    const float h = kBannerHeight * s;
    const float left = banner_.viewX == platform::kBannerCenter
                           ? (static_cast<float>(screen_.pixelWidth()) - w) / 2
                           : static_cast<float>(banner_.viewX);
    const host::Point centre =
        screen_.ToLayout(left + w / 2, static_cast<float>(banner_.viewY) + h / 2);
    return host::Box{centre.x, centre.y, kViewWidth, kBannerHeight};
}

void HouseAds::SetScreen(int width, int height) {
    screen_ = host::LayoutTransform(width, height);
}

void HouseAds::Draw(OverlayCanvas& c, std::int64_t t) {
    const auto banner = [&](const host::Box& b, const char* text) {
        c.Fill(b, kBannerBack);
        c.Say(b, text, 42.0F, kBannerInk, platform::TextAlign::Center, false);
        if (testing_) {
            c.Say(host::Box{b.cx - b.w / 2 + 90, b.cy + b.h / 2 - 28, 160, 50}, "TEST", 42.0F,
                  kBannerInk, platform::TextAlign::Left, false);
        }
    };
    if (banner_.loaded) {
        if (banner_.top) {
            banner(BannerTopBox(), "Ad \xC2\xB7 More catalogues from us");
        }
        if (banner_.view) {
            banner(BannerViewBox(), "Ad \xC2\xB7 Banner view");
        }
        if (banner_.left) {
            banner(SideBox(true), "Ad");
        }
        if (banner_.right) {
            banner(SideBox(false), "Ad");
        }
    }
    if (interstitial_.state == State::Showing) {
        kit::Shade(c);
        const host::Box card{0.0F, 0.0F, 960.0F, 1720.0F};
        c.Fill(card, kit::kCard);
        c.Say(host::Box{-240.0F, 770.0F, 420.0F, 80.0F},
              testing_ ? "Sponsored \xC2\xB7 test" : "Sponsored", 42.0F, kit::kMuted,
              platform::TextAlign::Left, false);
        c.Fill(host::Box{0.0F, 280.0F, 860.0F, 700.0F}, kit::kAccent);
        c.Say(host::Box{0.0F, 280.0F, 760.0F, 600.0F}, "More catalogues like this one", 72.0F,
              kit::kPaper, platform::TextAlign::Center, true);
        c.Say(host::Box{0.0F, -300.0F, 820.0F, 360.0F},
              "A house ad from the makers of this app. No ad network is reached: this is the "
              "offline stand-in.",
              42.0F, kit::kInk, platform::TextAlign::Center, true);
        const std::int64_t left =
            interstitial_.shownAt + Seconds(settings_.interstitialCloseAfter) - t;
        const host::Box close = InterstitialClose();
        if (left <= 0) {
            c.Fill(close, kit::kQuiet);
            c.Text(close, "\xC3\x97", 72.0F, kit::kInk, platform::TextAlign::Center, false);
        } else {
            const auto s = static_cast<int>((left + Seconds(1) - 1) / Seconds(1));
            c.Say(host::Box{close.cx - 130.0F, close.cy, 400.0F, close.h}, "Close in {}", 42.0F,
                  kit::kMuted, platform::TextAlign::Right, false, {std::to_string(s)});
        }
    }
    if (video_.state == State::Showing) {
        kit::Shade(c);
        const host::Box card{0.0F, 0.0F, 960.0F, 1500.0F};
        c.Fill(card, kit::kCard);
        c.Say(host::Box{0.0F, 640.0F, 860.0F, 100.0F}, "Rewarded video", 56.0F, kit::kInk,
              platform::TextAlign::Center, false);
        const host::Box screen{0.0F, 200.0F, 860.0F, 600.0F};
        c.Fill(screen, kVideoBack);
        const double length = std::max(settings_.videoSeconds, 0.001);
        const double played = std::min(1.0, static_cast<double>(t - video_.shownAt) / 1e9 / length);
        const host::Box track{screen.cx, screen.cy - screen.h / 2 + 12.0F, screen.w, 24.0F};
        c.Fill(kit::FilledPart(track, static_cast<float>(played), c.language()), kit::kAccent);
        c.Say(host::Box{0.0F, 220.0F, 800.0F, 300.0F}, "House video", 64.0F, kit::kPaper,
              platform::TextAlign::Center, false);
        const host::Box status{0.0F, -250.0F, 820.0F, 200.0F};
        if (video_.finished) {
            c.Say(status, "Reward earned. You can close the video.", 42.0F, kit::kInk,
                  platform::TextAlign::Center, true);
        } else {
            const auto left = static_cast<std::int64_t>(std::ceil(length * (1.0 - played)));
            c.Say(status, "Reward in {} s. Closing now gives no reward.", 42.0F, kit::kInk,
                  platform::TextAlign::Center, true, {std::to_string(left)});
        }
        kit::Draw(c, kit::Button{VideoClose(), video_.finished ? "Close" : "Close early",
                                 video_.finished});
    }
}

bool HouseAds::Press(host::Point p, std::int64_t t) {
    if (interstitial_.state == State::Showing) {
        if (InterstitialClosable(t) && InterstitialClose().Contains(p)) {
            CloseInterstitial();
        } else if (host::Box{0.0F, 280.0F, 860.0F, 700.0F}.Contains(p) && !interstitial_.clicked) {
            interstitial_.clicked = true;
            answers_.Add(t, [this] {
                if (interstitialListener_ != nullptr) {
                    interstitialListener_->onInterstitialClicked();
                }
            });
        }
        return true;
    }
    if (video_.state == State::Showing) {
        if (VideoClose().Contains(p)) {
            CloseVideo();
        }
        return true;
    }
    if (!banner_.loaded) {
        return false;
    }
    const bool onBanner = (banner_.top && BannerTopBox().Contains(p)) ||
                          (banner_.view && BannerViewBox().Contains(p)) ||
                          (banner_.left && SideBox(true).Contains(p)) ||
                          (banner_.right && SideBox(false).Contains(p));
    if (onBanner) {
        answers_.Add(t, [this] {
            if (banner_.listener != nullptr) {
                banner_.listener->onBannerClicked();
            }
        });
    }
    return onBanner;
}

bool HouseAds::Back(std::int64_t t) {
    if (interstitial_.state == State::Showing) {
        if (InterstitialClosable(t)) {
            CloseInterstitial();
        }
        return true;
    }
    if (video_.state == State::Showing) {
        CloseVideo();
        return true;
    }
    return false;
}

std::uint64_t HouseAds::Look(std::int64_t t) const {
    std::uint64_t h = 0;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
    mix(static_cast<std::uint64_t>(interstitial_.state));
    mix(static_cast<std::uint64_t>(video_.state));
    mix(video_.finished ? 1U : 0U);
    mix(banner_.loaded ? 1U : 0U);
    mix((banner_.top ? 1U : 0U) | (banner_.left ? 2U : 0U) | (banner_.right ? 4U : 0U) |
        (banner_.view ? 8U : 0U));
    mix(static_cast<std::uint64_t>(banner_.viewX) * 31U +
        static_cast<std::uint64_t>(banner_.viewY));
    mix(testing_ ? 1U : 0U);
    for (const Slot* s : {&interstitial_, &video_}) {
        if (s->state == State::Showing) {
            mix(static_cast<std::uint64_t>((t - s->shownAt) / Seconds(1)));
        }
    }
    return h;
}

std::vector<host::Box> HouseAds::FocusTargets(std::int64_t t) const {
    if (interstitial_.state == State::Showing) {
        if (InterstitialClosable(t)) {
            return {InterstitialClose()};
        }
        return {};
    }
    if (video_.state == State::Showing) {
        return {VideoClose()};
    }
    // The banners take a press as a click: the keyboard reaches them too.
    std::vector<host::Box> banners;
    if (banner_.loaded) {
        if (banner_.top) {
            banners.push_back(BannerTopBox());
        }
        if (banner_.view) {
            banners.push_back(BannerViewBox());
        }
        if (banner_.left) {
            banners.push_back(SideBox(true));
        }
        if (banner_.right) {
            banners.push_back(SideBox(false));
        }
    }
    return banners;
}

bool HouseAds::Covers(std::int64_t /*now*/) const {
    return interstitial_.state == State::Showing || video_.state == State::Showing;
}

}  // namespace standins
