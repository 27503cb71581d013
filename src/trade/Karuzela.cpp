/*
 * Runs the gift wheel from the first touch to the collected gift. Start checks the slots and sees
 * whether a gift waits; ButtonOk or a released drag gives the strip its speed and calls BeginSpin.
 * Update then drives the spin through the flags spinOK, czekaj and stopAddForce, wraps the slots
 * round and picks the one nearest the centre in minImgNum. When the strip is slow enough the
 * button changes to collecting, and ButtonOk hands that slot's gift out through GiveGift. A
 * refused wheel stays out of all these steps.
 */
#include "trade/Karuzela.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/GameManager.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/SpinGifts.h"
#include "trade/TradeText.h"

namespace rw {

// Counts from the local wall clock: at 23:59:30 the day is 86370 s old, which leaves 30. The lower
// bound of 1 covers a leap second, where the subtraction gives 0.
int SecondsToNextGift() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    const int into = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    return std::max(1, 24 * 3600 - into);
}

// Seconds are dropped, not rounded: 3900 gives "1 h 05 min" and 59 gives "0 h 00 min". Negative
// input counts as 0.
std::string GiftCountdownText(int seconds) {
    const int h = std::max(0, seconds) / 3600, m = (std::max(0, seconds) % 3600) / 60;
    std::string mm = std::to_string(m);
    if (mm.size() < 2) mm = "0" + mm;
    return std::to_string(h) + " h " + mm + " min";
}

// Null covers an index outside the strip, an empty entry and an image without the component.
SpinGifts* Karuzela::Slot(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= img.size() || !img[static_cast<size_t>(i)]) return nullptr;
    return img[static_cast<size_t>(i)]->gameObject().GetComponent<SpinGifts>();
}

float Karuzela::Velocity() const { return scroll ? scroll->velocity.x : 0.0f; }
void Karuzela::SetVelocity(float v) {
    if (scroll) scroll->velocity.x = v;
}

void Karuzela::Start() {
    stringSpin = TradeText("UI_SPIN", "Spin");
    stringCollect = TradeText("UI_COLLECT", "Collect");
    // Set before the checks below, since Close destroys this object.
    if (!FirstObject) FirstObject = &gameObject();
    imgLenght = static_cast<int>(img.size());
    if (imgLenght < kMinSlots || !panel || !center || !scroll) {
        // The draw watches slots 2 and 10: a shorter wheel would read past
        // its end. The gift keeps waiting for a wheel that works.
        refused_ = true;
        buttonMode = ButtonMode::Off;
        world().log().Error("Karuzela: the wheel has " + std::to_string(imgLenght) + " slots (at least " +
                            std::to_string(kMinSlots) + " and a centre, strip and scroll view are needed); it is closed and the gift keeps waiting");
        Close();
        return;
    }
    // Beyond the index rule, this proves that no entry of img is null, and the loops below and in
    // Update rely on that when they use the images untested.
    for (int i = 0; i < imgLenght; ++i) {
        SpinGifts* s = Slot(i);
        if (!s || s->index != i) {
            refused_ = true;
            world().log().Error("Karuzela: slot " + std::to_string(i) + " has no gift or a wrong index; the wheel is closed and the gift keeps waiting");
            Close();
            return;
        }
    }
    distance.assign(static_cast<size_t>(imgLenght), 0.0f);
    distReposition.assign(static_cast<size_t>(imgLenght), 0.0f);
    auto x = [&](int i) { return img[static_cast<size_t>(i)]->gameObject().GetComponent<RectTransform>()->anchoredPosition().x; };
    // Only the first two slots are measured, so the strip must be evenly spaced. The whole number
    // also gives the length of the loop in Update.
    imgDistance = static_cast<int>(std::fabs(x(1) - x(0)));
    // The strip moves against the slot number: with slots 200 apart, startImg 3 puts the panel at
    // -400.
    panel->SetAnchoredPosition({-static_cast<float>(startImg - 1) * static_cast<float>(imgDistance), panel->anchoredPosition().y});
    GameManager* gm = GameManager::Instance();
    // Read once for the display; GiveGift tests the profile again before it gives anything.
    waiting_ = gm && gm->PlayerData_.GiftPending == 1;
    if (!waiting_) {
        // Opened with today's gift already collected: only say when the next comes.
        buttonMode = ButtonMode::Off;
        collected_ = true;
        if (buttonText) buttonText->text = TradeText("UI_OK", "OK");
        if (resultText) resultText->text = TradeText("UI_GIFT_COLLECTED", "Today's gift is collected.");
        if (nextGiftText) nextGiftText->text = TradeText("UI_NEXT_GIFT_IN", "Next gift in") + " " + GiftCountdownText(SecondsToNextGift());
        for (int i = 0; i < imgLenght; ++i) Slot(i)->OffRaycastTarget();
        return;
    }
    buttonMode = ButtonMode::Spin;
    if (buttonText) buttonText->text = stringSpin;
    if (resultText) resultText->text = "";
    if (nextGiftText) nextGiftText->text = "";
}

void Karuzela::Update() {
    if (refused_ || imgLenght < kMinSlots) return;
    const float v = Velocity();
    // Speed above minVelocity in either direction starts a spin and fixes its direction. Slower
    // movement leaves both as they were, so the direction survives while the strip slows down.
    if (v > minVelocity) {
        spinOK = true;
        kierunek = "lewo";
    } else if (v < -minVelocity) {
        spinOK = true;
        kierunek = "prawo";
    }
    // Once the strip has slowed to 500 it is held there, each frame, until the push is released.
    // The wait is therefore counted from this moment and not from the start of the spin; the flag
    // keeps later frames from scheduling it again.
    if (spinOK && !stopAddForce && std::fabs(v) <= 500.0f) {
        SetVelocity(kierunek == "lewo" ? 500.0f : -500.0f);
        if (!zablokujUruchomienieCzekania) {
            zablokujUruchomienieCzekania = true;
            Schedule(0.5f, [this] { Czekaj(); }, "Czekaj");
        }
    }
    if (spinOK && !czekaj && !stopAddForce) {
        const size_t watched = kierunek == "lewo" ? 10 : 2;
        // The distances are those of the previous frame, as they are worked out further down.
        // Within 15 units of the centre the push ends and the strip is left to slow down.
        if (distance[watched] < 15.0f) {
            stopAddForce = true;
            if (kierunek == "lewo") world().log().Info("W lewo");
        }
    }
    // Cannot happen while the push holds the speed at 500. All four flags go back to their
    // starting values together; one left over would spoil the next spin, for instance by releasing
    // the push without a wait.
    if (spinOK && std::fabs(Velocity()) <= 50.0f) {
        spinOK = false;
        stopAddForce = false;
        czekaj = true;
        zablokujUruchomienieCzekania = false;
        buttonMode = ButtonMode::Collect;
        if (buttonText) buttonText->text = stringCollect;
        if (spinAudio) spinAudio->Stop();
    }

    // Distances in canvas units: world positions are screen pixels.
    float pxPerUnit = 1.0f;
    // With 1080 pixels for 540 units the factor is 2, so a slot 300 pixels away counts as 150
    // units. Without a usable width pixels are taken as units.
    if (auto* view = gameObject().GetComponent<RectTransform>()) {
        const float units = view->rect().width;
        const float px = view->ScreenRect().width;
        if (units > 0.0f && px > 0.0f) pxPerUnit = px / units;
    }
    const float cx = center->transform().position().x;
    const float loop = static_cast<float>(imgLenght * imgDistance);
    for (int i = 0; i < imgLenght; ++i) {
        RectTransform* rt = img[static_cast<size_t>(i)]->gameObject().GetComponent<RectTransform>();
        const float d = (cx - rt->transform().position().x) / pxPerUnit;
        distReposition[static_cast<size_t>(i)] = d;
        distance[static_cast<size_t>(i)] = std::fabs(d);
        Vec2 p = rt->anchoredPosition();
        // A positive d means the slot lies left of the centre, so it moves right by one whole
        // loop. With 11 slots 90 apart and a limit of 500, one at 510 to the left lands 480 to the
        // right. A loop longer than twice the limit would land it beyond the other limit, and it
        // would jump back next frame.
        if (d > static_cast<float>(odlegloscGenerowania)) rt->SetAnchoredPosition({p.x + loop, p.y});
        else if (d < -static_cast<float>(odlegloscGenerowania)) rt->SetAnchoredPosition({p.x - loop, p.y});
    }
    // On equal distances the higher index wins, because of the "or equal" test. GoToImg turns this
    // search off to keep its own choice.
    if (targetNearestImg) {
        int best = 0;
        for (int i = 0; i < imgLenght; ++i)
            if (distance[static_cast<size_t>(i)] <= distance[static_cast<size_t>(best)]) best = i;
        minImgNum = best;
    }
    if (!dragging) {
        const float slotX = img[static_cast<size_t>(minImgNum)]->gameObject().GetComponent<RectTransform>()->anchoredPosition().x;
        // The strip has to stand at the negative of the slot's place for that slot to be under the
        // centre. This runs in every frame without a drag, also during a spin.
        LerpToImg(-slotX);
    }
    // Rewritten each frame while the strip settles, so the text follows minImgNum until the gift
    // is collected.
    if (buttonMode == ButtonMode::Collect && !collected_ && resultText)
        if (SpinGifts* s = Slot(minImgNum)) resultText->text = TradeText("UI_YOU_WON", "You won") + ": <b>" + s->GiftCaption() + "</b>";
}

// Covers a share of the gap each frame: 0.02 s at speed 5 is 0.05, so 5 of 100 units. The clamp
// keeps a long frame from overshooting, and a rest under 3 units is closed in one step, which is
// when messageSend becomes true.
void Karuzela::LerpToImg(float position) {
    const float dt = world().time().deltaTime;
    Vec2 p = panel->anchoredPosition();
    float x = p.x + (position - p.x) * std::clamp(dt * lerpSpeed * 0.5f, 0.0f, 1.0f);
    if (std::fabs(position - x) < 3.0f) x = position;
    panel->SetAnchoredPosition({x, p.y});
    if (std::fabs(position - x) <= 1.0f) messageSend = true;
}

void Karuzela::StartDrag() {
    // BeginSpin takes the mode out of Spin, so a running spin cannot be grabbed; EndDrug then
    // ignores the release because dragging was not set.
    if (refused_ || buttonMode != ButtonMode::Spin) return;
    messageSend = false;
    lerpSpeed = 5.0f;
    dragging = true;
    targetNearestImg = true;
}

void Karuzela::EndDrug() {
    if (!dragging) return;
    world().log().Info("EndDrug " + std::to_string(static_cast<int>(Velocity())));
    dragging = false;
    targetNearestImg = true;
    const float v = Velocity();
    // A strip released at rest is no spin: Update draws it to the nearest slot and the player may
    // try again.
    if (v == 0.0f) return;
    if (std::fabs(v) <= minVelocity) {
        kierunek = v > 0.0f ? "lewo" : "prawo";
        // A weak fling is lifted just over the threshold, 2100 for a minVelocity of 2000, or
        // Update would not take it for a spin.
        SetVelocity(v > 0.0f ? minVelocity + 100.0f : -(minVelocity + 100.0f));
    }
    BeginSpin();
}

// Shared by button and fling, which set the speed beforehand. Mode Off blocks both the button and
// a new drag until Update offers the collection.
void Karuzela::BeginSpin() {
    givePrice = true;
    for (int i = 0; i < imgLenght; ++i)
        if (SpinGifts* s = Slot(i)) s->OffRaycastTarget();
    for (GameObject* o : {karuzelaPanel, giftArrow})
        if (o)
            if (auto* im = o->GetComponent<Image>()) im->raycastTarget = false;
    buttonMode = ButtonMode::Off;
    if (buttonText) buttonText->text = "";
    if (spinAudio) spinAudio->Play();
}

void Karuzela::ButtonOk() {
    if (refused_) return;
    // Tested before the mode, which stays at Collect after a collection, so the next press closes
    // the panel.
    if (collected_) {
        Close();
        return;
    }
    switch (buttonMode) {
        case ButtonMode::Spin:
            kierunek = "prawo";
            SetVelocity(-(minVelocity + 100.0f));
            BeginSpin();
            break;
        case ButtonMode::Collect: {
            SpinGifts* s = Slot(minImgNum);
            const std::string won = s ? s->GiftCaption() : std::string();
            GiveGift();
            if (FirstObject)
                if (auto* a = FirstObject->GetComponent<Animator>()) a->SetBool("ViewButton", true);
            // From here Update leaves resultText alone, so the final text below stays.
            collected_ = true;
            if (resultText) resultText->text = won.empty() ? TradeText("UI_GIFT_NOTHING", "This slot was empty.")
                                                           : TradeText("UI_YOU_WON", "You won") + ": <b>" + won + "</b>";
            if (nextGiftText) nextGiftText->text = TradeText("UI_NEXT_GIFT_IN", "Next gift in") + " " + GiftCountdownText(SecondsToNextGift());
            if (buttonText) buttonText->text = TradeText("UI_OK", "OK");
            break;
        }
        case ButtonMode::Off:
            break;
    }
}

bool Karuzela::GiveGift() {
    givePrice = false;
    GameManager* gm = GameManager::Instance();
    // The stored state decides, so a second call gives nothing.
    if (!gm || gm->PlayerData_.GiftPending != 1) return false;
    bool gave = false;
    // The gift and the end of the wait reach the store together: a kill in
    // between leaves the gift waiting, never given twice or lost.
    PlayerData::WriteTogether gift(gm->PlayerData_);
    for (int i = 0; i < imgLenght; ++i)
        if (SpinGifts* s = Slot(i)) gave = s->GiveItem(minImgNum) || gave;
    // Cleared even when no slot gave anything, so landing on an empty slot also ends the wait.
    gm->PlayerData_.SetGiftPending(0);
    return gave;
}

void Karuzela::GoToImg(int imgIndex) {
    if (imgIndex < 0 || imgIndex >= imgLenght) return;
    // Keeps Update from replacing the chosen slot with the nearest one; the next drag switches the
    // search on again.
    targetNearestImg = false;
    minImgNum = imgIndex;
}

void Karuzela::Close() {
    GameObject* root = FirstObject ? FirstObject : &gameObject();
    world().Destroy(*root);
}

}  // namespace rw
