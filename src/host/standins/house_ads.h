#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/common/callback_queue.h"
#include "host/standins/overlay_kit.h"
#include "host/standins/settings.h"
#include "host/standins/stand_in.h"
#include "platform/ads.h"

namespace standins {

// The advertising service offline: house ads drawn in the app. Loads take a
// short time and succeed or fail by the settings' fill rate; an interstitial
// gets its close button after a few seconds; a rewarded video counts down,
// may be closed early, and reports finished only when watched to the end;
// banners are strips at the top, at the sides, or a view at a pixel position.
class HouseAds final : public platform::Ads, public StandIn {
public:
    HouseAds(const ServiceSettings& settings, Clock clock);
    ~HouseAds() override;

    // platform::Ads
    std::string name() const override { return "HouseAds"; }
    void setTesting(bool testing) override { testing_ = testing; }
    void disableNetwork(std::string_view /*network*/) override {}
    void disableLocationPermissionCheck() override {}
    void setTriggerOnLoadedOnPrecache(platform::AdType /*type*/, bool /*on*/) override {}
    void setSmartBanners(bool /*on*/) override {}
    void setBannerAnimation(bool /*on*/) override {}
    void setTabletBanners(bool /*on*/) override {}
    void setBannerBackground(bool /*on*/) override {}
    void setChildDirectedTreatment(bool /*on*/) override {}
    void muteVideosIfCallsMuted(bool /*on*/) override {}
    void setSharedAdsInstanceAcrossActivities(bool /*on*/) override {}
    void setAutoCache(platform::AdType type, bool on) override;
    void initialize(std::string_view appKey, platform::AdType types, bool hasConsent) override;
    void initialize(std::string_view appKey, platform::AdType types,
                    const platform::ConsentRecord& consent) override;
    void setBannerCallbacks(platform::BannerListener* listener) override {
        banner_.listener = listener;
    }
    void setInterstitialCallbacks(platform::InterstitialListener* listener) override {
        interstitialListener_ = listener;
    }
    void setRewardedVideoCallbacks(platform::RewardedVideoListener* listener) override {
        videoListener_ = listener;
    }
    void cache(platform::AdType types) override;
    bool canShow(platform::AdType types) override;
    bool canShow(platform::AdType types, std::string_view placement) override;
    bool show(platform::AdType types) override;
    bool show(platform::AdType types, std::string_view placement) override;
    void hide(platform::AdType types) override;
    void showBannerView(int x, int y, std::string_view placement) override;
    void hideBannerView() override;
    void destroy(platform::AdType types) override;
    void forget(const void* listener) override;

    // Service
    bool Deliver(platform::EngineApi& engine, std::int64_t now) override {
        return answers_.Deliver(engine, now, "ads callback");
    }
    std::optional<std::int64_t> NextDue() const override;
    void Draw(OverlayCanvas& canvas, std::int64_t now) override;
    bool Press(host::Point p, std::int64_t now) override;
    bool Back(std::int64_t now) override;
    std::uint64_t Look(std::int64_t now) const override;
    std::vector<host::Box> FocusTargets(std::int64_t now) const override;
    bool Covers(std::int64_t now) const override;
    void SetScreen(int width, int height) override;

    // Where things are, for tests and for a person reading the code.
    enum class State { Empty, Loading, Ready, Showing };
    State interstitialState() const { return interstitial_.state; }
    State videoState() const { return video_.state; }
    bool bannerVisible() const { return banner_.loaded && (banner_.top || banner_.view); }

private:
    struct Slot {
        State state = State::Empty;
        std::int64_t shownAt = 0;
        bool autoCache = true;
        bool clicked = false;
        bool finished = false;  // rewarded video watched to the end
    };
    struct Banner {
        platform::BannerListener* listener = nullptr;
        bool loaded = false;
        bool loading = false;
        bool top = false;
        bool left = false;
        bool right = false;
        bool view = false;
        int viewX = 0;
        int viewY = 0;
    };

    std::int64_t now() const { return clock_(); }
    void Load(Slot& slot, bool video);
    void LoadBanner();
    void ShowBanner();
    void CloseInterstitial();
    void CloseVideo();
    bool ShowInterstitial();
    bool ShowVideo();
    // Whether the shown interstitial's close button works at `t`.
    bool InterstitialClosable(std::int64_t t) const;
    host::Box InterstitialClose() const;
    host::Box VideoClose() const;
    host::Box BannerTopBox() const;
    host::Box BannerViewBox() const;
    host::Box SideBox(bool left) const;
    bool BannerWanted() const {
        return banner_.top || banner_.view || banner_.left || banner_.right;
    }

    ServiceSettings settings_;
    Clock clock_;
    Chance chance_;
    host::CallbackQueue answers_;
    bool initialized_ = false;
    bool testing_ = false;
    platform::InterstitialListener* interstitialListener_ = nullptr;
    platform::RewardedVideoListener* videoListener_ = nullptr;
    Slot interstitial_;
    Slot video_;
    Banner banner_;
    host::LayoutTransform screen_;
};

}  // namespace standins
