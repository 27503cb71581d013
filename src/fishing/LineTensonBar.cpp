/*
 * Turns the strain on the line into a bar level and parts the line when the top level is held too
 * long. Other code writes value and max_value; each fixed step derives a level from them, caps it
 * by the drag slider, draws it and runs the break timer. That happens while a fish is on or the
 * line is snagged. During a fight it also publishes samples of the strain.
 */
#include "fishing/LineTensonBar.h"

#include "core/GameEvents.h"

#include "fishing/FishManager.h"
#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "flow/InfoBoxUI.h"
#include "core/GameManager.h"
#include "fishing/LostFishReason.h"
#include "platform/RichText.h"

namespace rw {

namespace {
// Strains and drag settings land on exact level boundaries (20 of 20, a
// drag of 0.9); float rounding must not drop them a level.
constexpr float kLevelSlack = 1e-4f;
constexpr int kFullLevel = 10;
constexpr float kBreakSeconds = 2.0f;
}  // namespace

// Without a GameManager the bare number is used. Rich text tags are stripped because the result
// goes inside another sentence.
std::string LineTensonBar::WeightOfFish() const {
    const FishManager* fish = world().FindObjectOfType<FishManager>();
    const float kg = fish ? fish->fish_weight : 0.0f;
    if (const GameManager* gm = GameManager::Instance()) return StripRichText(gm->ConvertWeight(kg));
    return std::to_string(kg);
}

Image* LineTensonBar::Bar() {
    if (!image_) image_ = gameObject().GetComponent<Image>();
    return image_;
}

// Rounds down to whole tenths: a strain of 9 against 20 gives 4.5, so level 4. A max_value of zero
// gives level 0 instead of a division by zero.
int LineTensonBar::RawLevel() const {
    if (max_value == 0.0f) return 0;
    return static_cast<int>(value / max_value * 10.0f + kLevelSlack);
}

void LineTensonBar::Start() {
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>(true);
}

void LineTensonBar::OnShow() {
    time_maximum_tenson = 0.0f;
    value = 0.0f;
    max_value = 10.0f;
    fightClock_ = nextSample_ = 0.0f;
    shownLevel_ = 0;
    if (Image* img = Bar(); img && !frames.empty()) img->sprite = frames[0];
}

void LineTensonBar::FixedUpdate() {
    if (!fishingScript) fishingScript = world().FindObjectOfType<FishingScript>(true);
    // Held at zero while no fish is on, so each fight's trace starts from zero and its first
    // sample is due at once.
    if (!FishManager::isCatch) fightClock_ = nextSample_ = 0.0f;
    if (!fishingScript || !(FishManager::isCatch || FishingScript::isZaczep)) return;
    const float dt = world().time().deltaTime;

    int raw = RawLevel();
    // Strain left over outside fishing mode is dropped, so it cannot run the break timer.
    if (raw >= 1 && !fishingScript->isFishingMode) {
        value = 0.0f;
        max_value = 0.0f;
        raw = 0;
    }
    // The drag caps the level: at 0.9 the cap is 9, so level 10 is out of reach and the line
    // cannot part. With no slider the drag counts as full.
    const float drag = fishingScript->breakSlider ? fishingScript->breakSlider->value() : 1.0f;
    const int level = mathf::Clamp(raw, 0, static_cast<int>(drag * 10.0f + kLevelSlack));
    if (FishManager::isCatch) SampleFight(dt, drag, false);

    Image* img = Bar();
    if (level >= 1 && img) {
        const size_t frame = static_cast<size_t>(level - 1);
        // Swapping the sprite on a change alone keeps the fade from restarting each step. Its
        // target alpha runs from 0.1 at level 1 to 1.0 at level 10.
        if (frame < frames.size() && !(img->sprite == frames[frame])) {
            img->sprite = frames[frame];
            img->CrossFadeAlpha(static_cast<float>(level - 2) * 0.1f + 0.2f, 0.5f, false);
        }
    }
    shownLevel_ = level;
    if (level >= kFullLevel) {
        if (img) img->color = Color::Red();
        time_maximum_tenson += dt;
        parts::Vibrate(world());
    } else {
        // One step below the top level restarts the count, so the strain must be unbroken to part
        // the line.
        time_maximum_tenson = 0.0f;
        if (img) img->color = Color::White();
    }

    if (time_maximum_tenson > kBreakSeconds) {
        InfoBoxUI* box = world().FindObjectOfType<InfoBoxUI>();
        LostFishReason* why = world().FindObjectOfType<LostFishReason>(true);
        if (FishManager::isCatch) {
            if (box) box->ShowInfoBox(0);
            if (why) why->LineBroke(WeightOfFish(), time_maximum_tenson, drag);
            // Sent before the fish is cut loose, while the fight's values still stand; dt is 0
            // because this step's time was already added above. The reason is also told first,
            // since CutFishOut is handed its text.
            SampleFight(0.0f, drag, true);
            fishingScript->CutFishOut(why ? why->lastReason : std::string());
        }
        if (FishingScript::isZaczep) {
            const bool lost = fishingScript->ZaczepControler();
            if (lost && !FishManager::isCatch) {
                if (box) box->ShowInfoBox(1);
                if (why) why->SnagBroke(time_maximum_tenson);
            }
        }
        // Without this reset the break would fire again on the next step at full level.
        time_maximum_tenson = 0.0f;
    }
}

// The fight as a trace for whoever records it: strain against the limit,
// line out, drag and runs, every kFightSampleSeconds, and the last moment
// before the line parts.
void LineTensonBar::SampleFight(float dt, float drag, bool last) {
    fightClock_ += dt;
    if (!last && fightClock_ + 1e-4f < nextSample_) return;
    // Advances from the due time, not from the current time, so late steps do not stretch the
    // sampling interval.
    if (!last) nextSample_ += kFightSampleSeconds;
    if (!fishManager_) fishManager_ = world().FindObjectOfType<FishManager>();
    FightSample s;
    s.t = fightClock_;
    s.tension = max_value > 0.0f ? value / max_value : 0.0f;
    s.lineOut = fishingScript ? fishingScript->virtual_rope_lenght : 0.0f;
    s.drag = drag;
    s.run = fishManager_ && fishManager_->isFishForce;
    world().events().Publish(s);
}

}  // namespace rw
