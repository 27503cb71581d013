/*
 * Runs advertisements and the verification off one stored clock. Update sets that time and then
 * finishes whatever is due, so a request made between two updates counts from the latest one. A
 * rewarded advertisement waits in a map under its placement until its end time, and its listener
 * is looked up only then, so it may be registered or replaced while the advertisement plays.
 */
#include "platform/PublisherServices.h"

#include "platform/Device.h"

namespace rw {

void PublisherServices::ShowInterstitial() {
    ++interstitialRequests_;
    // A refused request leaves the last shown time alone, so asking often does not push the next
    // one back: shown at 100 with a 60 s interval, 159 is refused and 160 passes.
    if (!adsEnabled || now_ - lastInterstitial_ < interstitialMinInterval) return;
    lastInterstitial_ = now_;
    ++interstitialsShown_;
    LogLine("interstitial shown");
    if (onInterstitial) onInterstitial();
}

void PublisherServices::ShowRewarded(std::string_view placement) {
    if (RewardedPlaying(placement)) return;
    playing_.emplace(std::string(placement), now_ + rewardedSeconds);
    LogLine("rewarded " + std::string(placement) + " playing");
}

bool PublisherServices::RewardedPlaying(std::string_view placement) const {
    return playing_.find(placement) != playing_.end();
}

void PublisherServices::SetRewardListener(std::string_view placement, std::function<void()> onReward) {
    listeners_[std::string(placement)] = std::move(onReward);
}

void PublisherServices::ClearRewardListener(std::string_view placement) {
    if (auto it = listeners_.find(placement); it != listeners_.end()) listeners_.erase(it);
}

void PublisherServices::OpenPage(const std::string& url) {
    if (!device_) {
        LogLine("no device to open " + url);
        return;
    }
    device_->OpenURL(url);
}

void PublisherServices::StartVerification() {
    if (verification_ != Verification::NotStarted) return;
    verification_ = Verification::Running;
    verificationEnds_ = now_ + verificationSeconds;
    // Update ends the verification but leaves the panel and the log up; they go through their own
    // setters.
    loadingPanel_ = true;
    onScreenLog_ = true;
    LogLine("verification started");
}

void PublisherServices::SetLoadingPanelActive(bool on) { loadingPanel_ = on; }

void PublisherServices::LogLine(std::string line) {
    if (logLines_.size() >= logCapacity && !logLines_.empty()) logLines_.erase(logLines_.begin());
    logLines_.push_back(std::move(line));
}

void PublisherServices::Update(double now) {
    now_ = now;
    if (verification_ == Verification::Running && now_ >= verificationEnds_) {
        verification_ = Verification::Verified;
        LogLine("verification done");
    }
    // Collect first: a listener may start another advertisement.
    std::vector<std::string> finished;
    // Placements due in the same update are rewarded in key order, not in the order they ended.
    for (auto& [placement, ends] : playing_)
        if (now_ >= ends) finished.push_back(placement);
    for (const auto& placement : finished) {
        // Erased before the listener runs, so the listener can request the same placement again
        // without being ignored as still playing.
        playing_.erase(placement);
        auto it = listeners_.find(placement);
        if (it == listeners_.end() || !it->second) {
            LogLine("rewarded " + placement + " finished with nobody to reward");
            continue;
        }
        ++rewardsGiven_;
        LogLine("rewarded " + placement + " finished");
        auto reward = it->second;  // a copy: the listener may clear itself
        reward();
    }
}

}  // namespace rw
