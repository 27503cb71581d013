#pragma once
// The publisher's side of the game: advertisements, the publisher's
// service pages and the player verification with its loading panel and
// on-screen log. The game only asks; it reads nothing back except the
// reward of a rewarded advertisement.
//
// There is no advertising network here. An interstitial request is counted
// and, at most once per `interstitialMinInterval`, "shown" (the desktop may
// draw something through `onInterstitial`). A rewarded advertisement
// "plays" for `rewardedSeconds` of real time, then calls the listener
// registered for its placement from the loop: the reward arrives on the
// main loop like any other event, also while the game is paused.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/World.h"

namespace rw {

class Device;

class PublisherServices final : public EngineSystem {
public:
    struct Pages {
        std::string privacyPolicy = "https://reedwater.example.com/privacy";
        std::string customerService = "https://reedwater.example.com/support";
        std::string moreGames = "https://reedwater.example.com/games";
    };
    enum class Verification { NotStarted, Running, Verified };

    // Settings.
    bool adsEnabled = true;                // false once the player bought "no ads"
    double interstitialMinInterval = 60.0; // s of real time between shown interstitials
    double rewardedSeconds = 1.5;          // s of real time a rewarded advertisement plays
    double verificationSeconds = 1.0;      // s of real time the verification takes
    size_t logCapacity = 200;              // on-screen log lines kept
    Pages pages;

    explicit PublisherServices(Device* device = nullptr) : device_(device) {}

    // ---- advertisements -----------------------------------------------------
    void ShowInterstitial();
    int interstitialRequests() const { return interstitialRequests_; }
    int interstitialsShown() const { return interstitialsShown_; }
    std::function<void()> onInterstitial;

    // Starts the rewarded advertisement for `placement` (e.g. "1001"); its
    // listener is called once it has played. A second request for a
    // placement already playing is ignored.
    void ShowRewarded(std::string_view placement);
    bool RewardedPlaying(std::string_view placement) const;
    // The component that pays the reward registers here while it exists
    // and clears itself when it goes; a reward with no listener is logged
    // and dropped.
    void SetRewardListener(std::string_view placement, std::function<void()> onReward);
    void ClearRewardListener(std::string_view placement);
    int rewardsGiven() const { return rewardsGiven_; }

    // ---- service pages ------------------------------------------------------
    void OpenPrivacyPolicy() { OpenPage(pages.privacyPolicy); }
    void OpenCustomerService() { OpenPage(pages.customerService); }
    void OpenMoreGames() { OpenPage(pages.moreGames); }

    // ---- verification, loading panel, on-screen log --------------------------
    void StartVerification();
    Verification verification() const { return verification_; }
    void SetLoadingPanelActive(bool on);
    bool loadingPanelActive() const { return loadingPanel_; }
    void SetOnScreenLogActive(bool on) { onScreenLog_ = on; }
    bool onScreenLogActive() const { return onScreenLog_; }
    void LogLine(std::string line);
    const std::vector<std::string>& logLines() const { return logLines_; }

    // ---- loop ---------------------------------------------------------------
    // Runs what is due at real time `now` (s). The world calls it each
    // frame; tests without a world call it directly.
    void Update(double now);
    void FrameBegin(World& w) override { Update(w.time().unscaledTime); }

private:
    void OpenPage(const std::string& url);

    Device* device_ = nullptr;
    double now_ = 0.0;
    int interstitialRequests_ = 0;
    int interstitialsShown_ = 0;
    double lastInterstitial_ = -1e300;
    std::map<std::string, double, std::less<>> playing_;  // placement -> real time it ends
    std::map<std::string, std::function<void()>, std::less<>> listeners_;
    int rewardsGiven_ = 0;
    Verification verification_ = Verification::NotStarted;
    double verificationEnds_ = 0.0;
    bool loadingPanel_ = false;
    bool onScreenLog_ = false;
    std::vector<std::string> logLines_;
};

}  // namespace rw
