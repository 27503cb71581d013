/*
 * Builds the coin screens in code: the gift wheel, the flying coin text, the offer of coins, the
 * rating window and the balance counter. RegisterCoinTemplates stores the first four as named
 * templates that the world builds on demand, while BuildCoinsPanel makes its counter at once. The
 * wheel is opened either on request or when the stored pending flag is set, and both ways go
 * through OpenWheel. The templates must be registered first, since OpenWheel gives up without its
 * own.
 */
#include "trade/scenes/CoinTemplates.h"

#include <string>

#include "core/GameManager.h"
#include "flow/LocalizationUIText.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PreferenceStore.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/SoundSynth.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"
#include "trade/AddCoinPanel.h"
#include "trade/CoinsPanel.h"
#include "trade/FlyCoin.h"
#include "trade/Karuzela.h"
#include "trade/RateApp.h"
#include "trade/SpinGifts.h"
#include "trade/TradeText.h"

namespace rw {

namespace {

const Color kPanel = ui::theme::kPanel;
const Color kGold{0.95f, 0.75f, 0.2f, 1};
const Color kGreen = ui::theme::kGo;
const Color kGrey = ui::theme::kQuiet;
const Color kRed = ui::theme::kStop;

// Puts the English text in place and attaches the key for its translation. Returns the text so
// that styling can be chained.
Text& Say(Text& t, const char* key, const char* english) {
    t.text = english;
    t.gameObject().AddComponent<LocalizationUIText>(key);
    return t;
}
// The caption is a Text below the button, and the search includes inactive children. A button
// without one is left as it is.
Button& Say(Button& b, const char* key, const char* english) {
    if (Text* t = b.gameObject().GetComponentInChildren<Text>(true)) Say(*t, key, english);
    return b;
}

// The wheel's twelve slots: mostly coins, sometimes tackle, rarely a rod.
// Each slot has its own table so neighbours differ.
std::vector<SpinGifts::Gifs> GiftTable(int slot) {
    // The kinds repeat every six slots, and Bait stands twice in the list, so it turns up in four
    // of the twelve slots.
    static const char* kTackle[] = {"Bait", "Hook", "Line", "Float", "Bait", "Reel"};
    const char* kind = kTackle[slot % 6];
    // Slots 3, 7 and 11 can give a rod. Slot 3 gives coins up to 60, a float from 60 to 97 and a
    // rod from 97 to 100, so about 60, 37 and 3 %. Rows share their bounds so that no draw falls
    // between them; SpinGifts::Draw gives a shared bound to the later row.
    if (slot % 4 == 3) return {{"Coin", {0, 60}}, {kind, {60, 97}}, {"Rod", {97, 100}}};
    return {{"Coin", {0, 80}}, {kind, {80, 100}}};
}

// Builds the wheel as a strip of slots inside a masked, scrolling view and hands the Karuzela
// component the parts it works with. The slots are made undrawn: each SpinGifts draws its gift in
// its own Start, so every opened wheel has new gifts.
void RegisterWheel(World& world) {
    world.RegisterTemplate(templates::kGiftWheel, [](World& w) -> GameObject& {
        // A modal window: its dimmed backdrop holds touches off the screen below.
        auto& root = ui::Cover(w, templates::kGiftWheel, nullptr, ui::theme::kBackdrop);
        root.gameObject().AddComponent<UIOverlay>();
        root.gameObject().AddComponent<Animator>().SetBool("ViewButton", false);
        Transform* r = &root.transform();
        auto& box = ui::Element(w, "WheelPanel", r, {0.5f, 0.5f}, {0, 0}, {900, 540});
        ui::AddImage(box, kPanel);
        Transform* b = &box.transform();
        Say(ui::Label(w, "Title", b, {0.5f, 1}, {0, -45}, {800, 60}, 40), "UI_DAILY_GIFT", "Daily gift").fontStyle = FontStyle::Bold;

        auto& view = ui::Element(w, "WheelView", b, {0.5f, 0.5f}, {0, 30}, {840, 200});
        ui::AddImage(view, {0.1f, 0.14f, 0.2f, 1});
        // The strip is far longer than the view, so the mask cuts off the slots outside its 840
        // units, leaving between five and six in sight.
        view.gameObject().AddComponent<RectMask>();
        auto& scroll = view.gameObject().AddComponent<ScrollRect>();
        scroll.horizontal = true;
        scroll.vertical = false;
        // The strip element is only one slot wide while its slots reach far beyond it. A clamped
        // or elastic scroll would hold that narrow element inside the view and keep the later
        // slots from coming round.
        scroll.movementType = ScrollRect::MovementType::Unrestricted;
        scroll.decelerationRate = 0.135f;
        auto& strip = ui::Element(w, "Strip", &view.transform(), {0.5f, 0.5f}, {0, 0}, {150, 180});
        scroll.content = &strip;
        auto& k = view.gameObject().AddComponent<Karuzela>();
        k.FirstObject = &root.gameObject();
        k.panel = &strip;
        k.scroll = &scroll;
        k.karuzelaPanel = &view.gameObject();
        constexpr int kSlots = 12;
        constexpr float kSpacing = 150.0f;
        // Half the length of the whole row: 12 * 150 / 2 = 900 units. It follows the slot count
        // and spacing, so change those constants rather than this value.
        k.odlegloscGenerowania = static_cast<int>(kSlots * kSpacing / 2.0f);
        for (int i = 0; i < kSlots; ++i) {
            // Slot centres stand at 0, 150 and so on up to 1650, so slot 0 starts in the middle of
            // the view. A slot is 136 wide, which leaves a gap of 14.
            auto& slot = ui::Element(w, "Slot" + std::to_string(i), &strip.transform(), {0.5f, 0.5f},
                                     {kSpacing * static_cast<float>(i), 0}, {136, 170});
            Image& back = ui::AddImage(slot, i % 2 ? Color{0.2f, 0.26f, 0.34f, 1} : Color{0.16f, 0.21f, 0.28f, 1});
            auto& gift = slot.gameObject().AddComponent<SpinGifts>();
            // The index must equal the slot's place in k.img, filled in the same order below,
            // because GiveItem pays only the slot whose index it is handed.
            gift.index = i;
            gift.gifts = GiftTable(i);
            auto& pic = ui::Element(w, "GiftImage", &slot.transform(), {0.5f, 0.5f}, {0, 18}, {96, 96});
            gift.giftImage = &ui::AddImage(pic, Color::White());
            gift.textAmount = &ui::Label(w, "Amount", &slot.transform(), {0.5f, 0}, {0, 26}, {130, 36}, 26);
            gift.textAmount->color = {1.0f, 0.86f, 0.42f, 1};  // reads on the marked slot too
            gift.textAmount->fontStyle = FontStyle::Bold;
            k.img.push_back(&back);
        }
        // The arrow and the point under it.
        auto& center = ui::Element(w, "Center", &view.transform(), {0.5f, 0.5f}, {0, 0}, {4, 4});
        k.center = &center;
        // The arrow belongs to the box and not to the view, where the mask would cut it. The
        // view's top edge is at 30 + 100 = 130, and the arrow, 40 high around 150, stands right on
        // it.
        auto& arrow = ui::Element(w, "GiftArrow", b, {0.5f, 0.5f}, {0, 150}, {60, 40});
        ui::AddImage(arrow, kGold, "icon_pointer").raycastTarget = false;
        k.giftArrow = &arrow.gameObject();
        auto& frame = ui::Element(w, "SlotFrame", &view.transform(), {0.5f, 0.5f}, {0, 0}, {146, 196});
        frame.gameObject().AddComponent<UIOverlay>();  // marks the slot under the arrow
        // The frame lies over the slots, so it must not take touches or it would catch drags meant
        // for the strip.
        ui::AddImage(frame, {0.95f, 0.75f, 0.2f, 0.25f}).raycastTarget = false;

        k.resultText = &ui::Label(w, "ResultText", b, {0.5f, 0}, {0, 170}, {820, 44}, 30);
        k.nextGiftText = &ui::Label(w, "NextGiftText", b, {0.5f, 0}, {0, 130}, {820, 34}, 22);
        k.nextGiftText->color = {0.8f, 0.85f, 0.9f, 1};
        Button& button = ui::TextButton(w, "WheelButton", b, {0.5f, 0}, {0, 60}, {280, 70}, "Spin", kGreen, 30);
        ui::AddButtonIcon(w, button, "icon_gift");
        // The caption goes to the component instead of through Say, so that one button can carry
        // different texts.
        k.buttonText = button.gameObject().GetComponentInChildren<Text>(true);
        // The lambda holds a reference to the component itself, not to the local name, so it stays
        // valid after this builder returns. Button and component belong to the same window and go
        // together.
        button.onClick.AddListener([&k] { k.ButtonOk(); });
        auto& audio = view.gameObject().AddComponent<AudioSource>();
        // The click loops for as long as the source plays; nothing here starts it.
        audio.clip = SynthesizeSound(sound::ReelClick);
        audio.loop = true;
        k.spinAudio = &audio;
        return root.gameObject();
    });
}

// The root is a bare element without a parent, so whoever creates the text has to place it on a
// canvas.
void RegisterFlyCoin(World& world) {
    world.RegisterTemplate(templates::kFlyCoin, [](World& w) -> GameObject& {
        auto& rt = ui::Element(w, templates::kFlyCoin, nullptr, {220, 56});
        auto& fly = rt.gameObject().AddComponent<FlyCoin>();
        fly.textValue = &ui::Label(w, "Value", &rt.transform(), {0.5f, 0.5f}, {0, 0}, {220, 56}, 40);
        // It flies from the counter across whatever lies below it.
        fly.textValue->gameObject().AddComponent<UIOverlay>();
        fly.textValue->color = kGold;
        fly.textValue->fontStyle = FontStyle::Bold;
        return rt.gameObject();
    });
}

// Builds the offer window with its watch and close buttons and a hidden sponsor card. The panel
// component sits on the root, so both buttons and the card reach the same object.
void RegisterAddCoinPanel(World& world) {
    world.RegisterTemplate(templates::kAddCoinPanel, [](World& w) -> GameObject& {
        // A modal window: its dimmed backdrop holds touches off the screen
        // below, and goes with the window.
        auto& root = ui::Cover(w, templates::kAddCoinPanel, nullptr, ui::theme::kBackdrop);
        root.gameObject().AddComponent<UIOverlay>();
        auto& p = root.gameObject().AddComponent<AddCoinPanel>();
        auto& rt = ui::Element(w, "AddCoinWindow", &root.transform(), {0.5f, 0.5f}, {0, 0}, {640, 380});
        ui::AddImage(rt, kPanel);
        Transform* r = &rt.transform();
        Say(ui::Label(w, "Title", r, {0.5f, 1}, {0, -45}, {600, 56}, 36), "UI_ADD_COINS", "Get more coins").fontStyle = FontStyle::Bold;
        Say(ui::Label(w, "Offer", r, {0.5f, 0.5f}, {0, 30}, {560, 100}, 26), "UI_WATCH_FOR_COINS",
            "Watch a short message from our sponsor and get 2500 coins.");
        // The button is made with an empty caption, which Say then fills together with its key.
        p.watchButton = &Say(ui::TextButton(w, "WatchButton", r, {0.5f, 0}, {-140, 60}, {240, 64}, "", kGreen, 28), "UI_WATCH", "Watch");
        p.watchButton->onClick.AddListener([&p] { p.AddCoin(); });
        Button& close = Say(ui::TextButton(w, "CloseButton", r, {0.5f, 0}, {140, 60}, {240, 64}, "", kRed, 28), "UI_CLOSE", "Close");
        ui::AddButtonIcon(w, close, "icon_close");
        close.onClick.AddListener([&p] { p.ButtonClose(); });
        // The desktop's advertisement: a card over the offer while it plays.
        // The close button stays free: leaving while the card plays still pays.
        auto& card = ui::Element(w, "SponsorCard", r, {0.5f, 1}, {0, -135}, {640, 270});
        ui::AddImage(card, {0.9f, 0.85f, 0.7f, 1});
        p.sponsorText = &ui::Label(w, "SponsorText", &card.transform(), {0.5f, 0.5f}, {0, 25}, {600, 140}, 34);
        p.sponsorText->color = {0.15f, 0.12f, 0.08f, 1};
        Text& brand = ui::Label(w, "SponsorBrand", &card.transform(), {0.5f, 0}, {0, 40}, {600, 50}, 30);
        brand.text = "<i>Reedwater Tackle Co.</i>";
        brand.color = {0.45f, 0.2f, 0.1f, 1};
        p.sponsorCard = &card.gameObject();
        // The card starts inactive, and the component gets it through sponsorCard to show it.
        card.gameObject().SetActive(false);
        return root.gameObject();
    });
}

// Same build as the coin offer: a backdrop over the whole screen, the component on the root and
// two buttons that call it.
void RegisterRateApp(World& world) {
    world.RegisterTemplate(templates::kRateApp, [](World& w) -> GameObject& {
        auto& root = ui::Cover(w, templates::kRateApp, nullptr, ui::theme::kBackdrop);
        root.gameObject().AddComponent<UIOverlay>();
        auto& p = root.gameObject().AddComponent<RateApp>();
        auto& rt = ui::Element(w, "RateWindow", &root.transform(), {0.5f, 0.5f}, {0, 0}, {640, 320});
        ui::AddImage(rt, kPanel);
        Transform* r = &rt.transform();
        Say(ui::Label(w, "Text", r, {0.5f, 0.5f}, {0, 50}, {580, 120}, 28), "UI_RATE_GAME", "Enjoying the game? Rate it and get a reward!");
        Say(ui::TextButton(w, "RateButton", r, {0.5f, 0}, {-140, 60}, {240, 64}, "", kGreen, 28), "UI_RATE", "Rate")
            .onClick.AddListener([&p] { p.Rate(); });
        Button& close = Say(ui::TextButton(w, "CloseButton", r, {0.5f, 0}, {140, 60}, {240, 64}, "", kRed, 28), "UI_CLOSE", "Close");
        ui::AddButtonIcon(w, close, "icon_close");
        close.onClick.AddListener([&p] { p.ButtonClose(); });
        return root.gameObject();
    });
}

// Puts the wheel on top of the scene's canvas. Returns null when there is no canvas, no template,
// or a wheel already in the scene, so a repeated request cannot stack a second one; null therefore
// does not always mean that no wheel is showing.
GameObject* OpenWheel(World& w) {
    GameObject* canvas = w.Find("Canvas");
    if (!canvas || w.Find(templates::kGiftWheel) || !w.HasTemplate(templates::kGiftWheel)) return nullptr;
    GameObject* wheel = w.Instantiate(templates::kGiftWheel, &canvas->transform());
    if (!wheel) return nullptr;
    if (auto* rt = wheel->GetComponent<RectTransform>()) {
        // Over the whole screen, whatever its size.
        rt->SetAnchors({0, 0}, {1, 1});
        // With the anchors at opposite corners the size is counted relative to the parent, so zero
        // means exactly as large as the canvas.
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    }
    // Later siblings are drawn over earlier ones, so the wheel has to come last to cover the
    // screen.
    wheel->transform().SetAsLastSibling();
    return wheel;
}

}  // namespace

// Call this before a wheel is asked for: without its template OpenWheel quietly returns null.
void RegisterCoinTemplates(World& world) {
    RegisterWheel(world);
    RegisterFlyCoin(world);
    RegisterAddCoinPanel(world);
    RegisterRateApp(world);
}

// Builds the counter straight into the parent, with no template, and returns the component so the
// caller can keep it.
CoinsPanel& BuildCoinsPanel(World& w, Transform* parent, Vec2 anchor, Vec2 pos, const SoundBank* sounds) {
    auto& rt = ui::Element(w, "Panel Coin", parent, anchor, pos, {260, 64});
    ui::AddImage(rt, ui::theme::kRow);  // a plate of its own, also on a bar of the panel's colour
    auto& icon = ui::Element(w, "CoinIcon", &rt.transform(), {0, 0.5f}, {34, 0}, {48, 48});
    ui::AddImage(icon, Color::White(), "coin").raycastTarget = false;
    auto& panel = rt.gameObject().AddComponent<CoinsPanel>();
    // Right-aligned, so longer sums grow towards the coin and never under the button: the text
    // ends at 130 - 4 + 70 = 196 and the button begins at 206.
    panel.coinsValueText = &ui::Label(w, "CoinsValue", &rt.transform(), {0.5f, 0.5f}, {-4, 0}, {140, 56}, 32, TextAnchor::MiddleRight);
    panel.coinsValueText->fontStyle = FontStyle::Bold;
    panel.coinsValueText->color = kGold;
    Button& add = ui::TextButton(w, "AddCoinsButton", &rt.transform(), {1, 0.5f}, {-30, 0}, {48, 48}, "<b>+</b>", kGreen, 32);
    add.onClick.AddListener([&panel] { panel.PurchaseCoins(); });
    // The profile sounds every change of balance as it happens, so the
    // counter itself stays quiet (both would ring twice).
    (void)sounds;
    rt.gameObject().AddComponent<AudioSource>();
    return panel;
}

// Opens the wheel only when the stored flag is exactly 1; a missing entry counts as 0. The flag is
// read and not cleared here, so the gift stays pending until other code resets it.
GameObject* OpenGiftWheelIfPending(World& w) {
    // From the store: a menu built before the profile has loaded (opened
    // directly) must still see the waiting gift.
    // (The game manager made with the scene is not awake yet.)
    PreferenceStore* store = w.services().prefs;
    GameManager* gm = GameManager::Instance();
    // The manager's own store is only the second choice, for a world whose services carry none.
    // With neither there is nothing to ask and no wheel opens.
    if (!store && gm) store = &gm->prefs();
    if (!store || store->GetInt("GIFT_PENDING", 0) != 1) return nullptr;
    return OpenWheel(w);
}

// Opens the wheel without looking at the pending flag; the other conditions of OpenWheel still
// hold.
GameObject* OpenGiftWheel(World& w) { return OpenWheel(w); }

}  // namespace rw
