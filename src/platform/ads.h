#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registration.h"

namespace platform {

struct ConsentRecord;

// Ad types; a set of them is written with plus signs (| here).
enum class AdType : std::uint32_t {
    Interstitial = 1U << 0U,
    Banner = 1U << 1U,
    BannerTop = 1U << 2U,
    RewardedVideo = 1U << 3U,
    BannerLeft = 1U << 4U,
    BannerRight = 1U << 5U,
};

constexpr AdType operator|(AdType a, AdType b) {
    return static_cast<AdType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool Contains(AdType set, AdType type) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(type)) != 0U;
}
// "interstitial+banner+rewarded video"
std::string ToString(AdType types);

class BannerListener {
public:
    virtual void onBannerLoaded(int height, bool isPrecache) = 0;
    virtual void onBannerFailedToLoad() = 0;
    virtual void onBannerShown() = 0;
    virtual void onBannerClicked() = 0;
    virtual void onBannerExpired() = 0;

protected:
    ~BannerListener() = default;
};

class InterstitialListener {
public:
    virtual void onInterstitialLoaded(bool isPrecache) = 0;
    virtual void onInterstitialFailedToLoad() = 0;
    virtual void onInterstitialShowFailed() = 0;
    virtual void onInterstitialShown() = 0;
    virtual void onInterstitialClosed() = 0;
    virtual void onInterstitialClicked() = 0;
    virtual void onInterstitialExpired() = 0;

protected:
    ~InterstitialListener() = default;
};

class RewardedVideoListener {
public:
    virtual void onRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void onRewardedVideoFailedToLoad() = 0;
    virtual void onRewardedVideoShowFailed() = 0;
    virtual void onRewardedVideoShown() = 0;
    virtual void onRewardedVideoFinished(double amount, std::string_view name) = 0;
    virtual void onRewardedVideoClosed(bool finished) = 0;
    virtual void onRewardedVideoExpired() = 0;
    virtual void onRewardedVideoClicked() = 0;

protected:
    ~RewardedVideoListener() = default;
};

// The advertising service. Its handlers are called on the main thread, in
// the engine's service-callback phase.
class Ads {
public:
    virtual ~Ads() = default;

    // The service's name, as written in its log lines.
    virtual std::string name() const = 0;

    virtual void setTesting(bool testing) = 0;
    virtual void disableNetwork(std::string_view network) = 0;
    virtual void disableLocationPermissionCheck() = 0;
    virtual void setTriggerOnLoadedOnPrecache(AdType type, bool on) = 0;
    virtual void setSmartBanners(bool on) = 0;
    virtual void setBannerAnimation(bool on) = 0;
    virtual void setTabletBanners(bool on) = 0;
    virtual void setBannerBackground(bool on) = 0;
    virtual void setChildDirectedTreatment(bool on) = 0;
    virtual void muteVideosIfCallsMuted(bool on) = 0;
    virtual void setSharedAdsInstanceAcrossActivities(bool on) = 0;
    virtual void setAutoCache(AdType type, bool on) = 0;

    virtual void initialize(std::string_view appKey, AdType types, bool hasConsent) = 0;
    virtual void initialize(std::string_view appKey, AdType types,
                            const ConsentRecord& consent) = 0;

    virtual void setBannerCallbacks(BannerListener* listener) = 0;
    virtual void setInterstitialCallbacks(InterstitialListener* listener) = 0;
    virtual void setRewardedVideoCallbacks(RewardedVideoListener* listener) = 0;

    virtual void cache(AdType types) = 0;
    virtual bool canShow(AdType types) = 0;
    virtual bool canShow(AdType types, std::string_view placement) = 0;
    virtual bool show(AdType types) = 0;
    virtual bool show(AdType types, std::string_view placement) = 0;
    virtual void hide(AdType types) = 0;
    virtual void showBannerView(int x, int y, std::string_view placement) = 0;
    virtual void hideBannerView() = 0;
    virtual void destroy(AdType types) = 0;

    // Registers `listener` (the whole object whose roles are set as callbacks)
    // for as long as the token lives; when it ends, every registration of the
    // object ends and every callback queued for it is dropped.
    Registration Listen(const void* listener) {
        return Registration([this, listener] { forget(listener); });
    }

protected:
    // Drops every registration of `listener` and every callback queued for it.
    virtual void forget(const void* listener) = 0;
};

// Horizontal position of a centred banner view.
inline constexpr int kBannerCenter = -1;

}  // namespace platform
