#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/callback_queue.h"
#include "host/sim/call_record.h"
#include "host/sim/sim_host.h"
#include "platform/ads.h"

namespace sim {

// The advertising service of the simulated host: records every call, answers
// can-show from the scenario, and calls the registered listeners when the
// scenario fires a handler or a cache request has a scripted outcome.
// Callbacks are delivered in the engine's service-callback phase.
class FakeAds final : public SimService, public platform::Ads {
public:
    // What a cache request of one ad type leads to.
    enum class LoadOutcome { Silent, Succeed, Fail };

    // The build's key, which the record names without writing it out.
    explicit FakeAds(std::string buildKey);
    ~FakeAds() override;

    // SimService
    bool Deliver(platform::EngineApi& engine, std::int64_t now) override;
    void AddCommands(ScenarioRunner& runner) override;

    // Scripted answers, per ad type (interstitial or rewarded video).
    void SetReady(platform::AdType type, bool ready);
    void SetLoadOutcome(platform::AdType type, LoadOutcome outcome);
    // Queues handler `handler` of the registered listener with its scenario
    // arguments; throws ScenarioError for an unknown handler, bad arguments or
    // a role with no listener.
    void Queue(const std::string& handler, const std::vector<std::string>& args);

    CallRecord& record() { return record_; }
    const std::vector<std::string>& appKeys() const { return appKeys_; }
    // The listener roles that have a listener, e.g. "banner interstitial rewarded video".
    std::string Listeners() const;

    // platform::Ads
    std::string name() const override { return "HouseAds"; }
    void setTesting(bool testing) override;
    void disableNetwork(std::string_view network) override;
    void disableLocationPermissionCheck() override;
    void setTriggerOnLoadedOnPrecache(platform::AdType type, bool on) override;
    void setSmartBanners(bool on) override;
    void setBannerAnimation(bool on) override;
    void setTabletBanners(bool on) override;
    void setBannerBackground(bool on) override;
    void setChildDirectedTreatment(bool on) override;
    void muteVideosIfCallsMuted(bool on) override;
    void setSharedAdsInstanceAcrossActivities(bool on) override;
    void setAutoCache(platform::AdType type, bool on) override;
    void initialize(std::string_view appKey, platform::AdType types, bool hasConsent) override;
    void initialize(std::string_view appKey, platform::AdType types,
                    const platform::ConsentRecord& consent) override;
    void setBannerCallbacks(platform::BannerListener* listener) override;
    void setInterstitialCallbacks(platform::InterstitialListener* listener) override;
    void setRewardedVideoCallbacks(platform::RewardedVideoListener* listener) override;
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

private:
    std::string buildKey_;
    template <class Listener>
    void Push(Listener* listener, std::function<void()> call) {
        callbacks_.Push(listener, std::move(call));
    }
    bool Ready(platform::AdType types) const;
    std::string KeyText(std::string_view appKey) const;

    CallRecord record_;
    std::vector<std::string> appKeys_;
    platform::BannerListener* banner_ = nullptr;
    platform::InterstitialListener* interstitial_ = nullptr;
    platform::RewardedVideoListener* rewarded_ = nullptr;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    LoadOutcome interstitialLoads_ = LoadOutcome::Silent;
    LoadOutcome rewardedLoads_ = LoadOutcome::Silent;
    host::CallbackQueue callbacks_;
};

}  // namespace sim
