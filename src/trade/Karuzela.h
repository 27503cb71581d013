#pragma once
// The daily gift wheel: a horizontal strip of gift slots that never ends
// (a slot too far out on one side jumps to the other). A press of its
// button or a fling of the strip spins it; the strip is pushed on at 500
// units a second for at least 0.5 s, let go once slot 2 (spinning right)
// or slot 10 (spinning left) passes the arrow, and settles on the slot
// nearest the arrow. That slot's gift is then collected with the button.
//
// The gift waits in the profile (GIFT_PENDING) from the first start of a
// play day until it is collected: closing the game mid-spin keeps it, and
// a wheel opened with no gift waiting shows only the time to the next one.
// Collecting gives the gift and clears the wait in one store transaction.
//
// Slots are authored in the template: at least 11 (slots 2 and 10 are
// watched), with `index` equal to their place in `img`; a wheel with fewer
// is refused when it starts (logged; the gift keeps waiting).

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/PointerEvents.h"

namespace rw {

class Image;
class Text;
class RectTransform;
class ScrollRect;
class SpinGifts;
class AudioSource;

class Karuzela : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    enum class ButtonMode { Spin = 0, Collect = 1, Off = 2 };
    static constexpr int kMinSlots = 11;

    // ---- fields ------------------------------------------------------------
    ButtonMode buttonMode = ButtonMode::Spin;  // what the button does now
    RectTransform* panel = nullptr;            // the moving strip (authored)
    std::vector<Image*> img;                   // slot images in strip order (authored)
    RectTransform* center = nullptr;           // the point under the arrow (authored)
    ScrollRect* scroll = nullptr;              // moves `panel` (authored)
    GameObject* karuzelaPanel = nullptr;       // pictures that take touches (authored)
    GameObject* giftArrow = nullptr;
    GameObject* FirstObject = nullptr;         // the wheel panel's root; animator bool "ViewButton"
    Text* buttonText = nullptr;                // caption of the button (authored)
    int startImg = 1;                          // slot shown at start, 1-based
    int odlegloscGenerowania = 500;            // wrap distance from the centre, canvas units
    float minVelocity = 2000.0f;               // fling speed that counts as a spin
    std::vector<float> distance;               // per slot: |centre - slot|
    std::vector<float> distReposition;         // per slot: centre - slot
    bool dragging = false;
    int imgDistance = 0;                       // spacing of neighbouring slots
    int minImgNum = 0;                         // slot the strip settles on
    int imgLenght = 0;                         // number of slots
    bool messageSend = false;                  // the strip has arrived on minImgNum
    float lerpSpeed = 5.0f;
    bool targetNearestImg = true;
    bool spinOK = false;                       // a spin runs
    bool stopAddForce = false;                 // the push has stopped
    bool czekaj = true;                        // the push may not stop yet
    bool zablokujUruchomienieCzekania = false; // the 0.5 s wait is armed for this spin
    std::string kierunek;                      // "lewo" (positive velocity) or "prawo"
    bool givePrice = false;                    // a gift is due
    std::string stringSpin, stringCollect;     // captions, from the language files
    // What the player sees of the result: "You won ..." and the time to the
    // next gift (authored; may be null).
    Text* resultText = nullptr;
    Text* nextGiftText = nullptr;
    AudioSource* spinAudio = nullptr;          // the spin sound (may be null)

    // ---- operations --------------------------------------------------------
    void ButtonOk();
    void StartDrag();
    void EndDrug();
    void GoToImg(int imgIndex);
    void LerpToImg(float position);
    // Gives the gift of the slot under the arrow; true when the profile changed.
    bool GiveGift();
    void Czekaj() { czekaj = false; }
    void SendMessageFromImg(int) {}
    // The slot component of slot i (null past the end).
    SpinGifts* Slot(int i) const;
    bool refused() const { return refused_; }
    bool collected() const { return collected_; }
    bool giftWaiting() const { return waiting_; }

    void OnBeginDrag(PointerEventData&) override { StartDrag(); }
    void OnEndDrag(PointerEventData&) override { EndDrug(); }
    void Start() override;
    void Update() override;

private:
    void BeginSpin();
    void Close();
    float Velocity() const;
    void SetVelocity(float v);
    bool refused_ = false;
    bool collected_ = false;
    bool waiting_ = false;
};

// Seconds from `now` until the next local midnight (the next play day).
int SecondsToNextGift();
// "14 h 05 min" for a number of seconds.
std::string GiftCountdownText(int seconds);

}  // namespace rw
