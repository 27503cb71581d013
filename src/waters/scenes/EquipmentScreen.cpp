/*
 * Builds the tackle screen on the fishing canvas: buttons for the tackle on the rod and for what
 * goes beside it, a scrolling list, an information panel and the offer to leave the boat.
 * BuildEquipmentScreen registers the templates for list buttons and drag icons, then creates the
 * panels and stores pointers to them in the PlayerEquipment it returns. Clicks on a category go
 * back to that object with a word such as "Bait" or "Boat", so these words are keys and not just
 * captions. Leaving the boat goes to the ActiveEqupment instead.
 */
#include "waters/scenes/EquipmentScreen.h"

#include <cctype>
#include <string>

#include "fishing/FishingScript.h"
#include "flow/LocalizationUIText.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UITheme.h"
#include "platform/World.h"
#include "trade/BTconfig.h"
#include "trade/DragHandeler.h"
#include "trade/EquipmentBtControl.h"
#include "trade/PlayerEquipment.h"
#include "waters/ActiveEqupment.h"
#include "waters/FishingScreen.h"

namespace rw {

namespace {
const Color kPanel = ui::theme::kPanel;
const Color kGreen = ui::theme::kGo;
const Color kBlue = ui::theme::kAction;
constexpr int kButtonFont = 26;
constexpr const char* kListButton = "EquipmentListButton";
constexpr const char* kDragIcon = "EquipmentDragIcon";
constexpr float kCell = 96.0f;

// The bool View shows and hides the panel; the left and right panels set it as soon as they are
// built. With `sides` the controller also takes two position triggers, which the information panel
// alone asks for.
std::shared_ptr<AnimatorController> PanelController(bool sides) {
    auto c = AnimatorController::ShowHide("View", 0.25f);
    if (sides) c->Trigger("RightPosition").Trigger("LeftPosition");
    return c;
}

void Localise(Text& t, const char* key) { t.gameObject().AddComponent<LocalizationUIText>(key); }

// A category button: a round button with the fitted item's icon over its caption.
EquipmentBtControl& CategoryButton(World& w, RectTransform& b, const char* word, const char* key) {
    // Takes a finished button as well as a bare element. Image and Button are added only where
    // there is none, so a button from the fishing screen keeps its look and its click listeners.
    if (!b.gameObject().GetComponent<Image>()) ui::AddImage(b, kPanel, "circle");
    if (!b.gameObject().GetComponent<Button>()) b.gameObject().AddComponent<Button>();
    auto& icon = ui::Element(w, std::string(word) + "Icon", &b.transform(), {0.5f, 0.5f}, {0, 10}, {46, 46});
    auto& img = ui::AddImage(icon, Color::White());
    // Kept out of pointer hits, so a press on the icon lands on the button's own image.
    img.raycastTarget = false;
    // What goes beside the rod shows its kind until one is owned.
    const std::string kind = word;
    // The word in lower case names the sprite: "Groundbait" gives "icon_groundbait". Words for the
    // tackle on the rod get no sprite here.
    if (kind == "Sonar" || kind == "Boat" || kind == "Groundbait") {
        std::string lower;
        for (char c : kind) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        img.sprite = Sprite::Named("icon_" + lower);
    }
    auto& ctl = b.gameObject().AddComponent<EquipmentBtControl>();
    ctl.nameButton = word;
    ctl.itemIcon = &img;
    // The caption sits under the icon on its own dark plate (the fishing
    // screen's tackle buttons come with one), so it reads over the ring.
    Text* caption = nullptr;
    // `true` takes in inactive children, and the last text found wins. A button that already has
    // one keeps its wording, and `key` is then not used.
    for (Text* t : b.gameObject().GetComponentsInChildren<Text>(true)) caption = t;
    if (!caption) {
        auto& plate = ui::Element(w, std::string(word) + "LabelPlate", &b.transform(), {0.5f, 0}, {0, 16}, {80, 22});
        ui::AddImage(plate, kPanel, "rounded").raycastTarget = false;
        caption = &ui::Label(w, std::string(word) + "Label", &plate.transform(), {0.5f, 0.5f}, {0, 0}, {80, 22}, 15);
        caption->text = word;
        Localise(*caption, key);
    }
    icon.SetAnchoredPosition({0, 12});
    icon.SetSizeDelta({40, 40});
    return ctl;
}

// Both templates are built without a parent, so whoever creates one has to put it under a canvas
// to have it drawn.
void RegisterTemplates(World& w) {
    w.RegisterTemplate(kListButton, [](World& w2) -> GameObject& {
        auto& b = ui::Element(w2, kListButton, nullptr, {kCell, kCell});
        ui::AddImage(b, {0.16f, 0.22f, 0.30f, 0.95f});
        b.gameObject().AddComponent<Button>();
        auto& icon = ui::Element(w2, "Icon", &b.transform(), {0.5f, 0.5f}, {0, 10}, {70, 70});
        auto& img = ui::AddImage(icon, Color::White());
        img.raycastTarget = false;
        Text& amount = ui::Label(w2, "Amount", &b.transform(), {0.5f, 0}, {0, 16}, {90, 32}, 18);
        amount.color = Color::White();
        amount.fontStyle = FontStyle::Bold;
        // Holds the icon and the amount, so code that fills the list can reach both without
        // searching the children.
        auto& cfg = b.gameObject().AddComponent<BTconfig>();
        cfg.img = &img;
        cfg.text = &amount;
        return b.gameObject();
    });
    w.RegisterTemplate(kDragIcon, [](World& w2) -> GameObject& {
        auto& icon = ui::Element(w2, kDragIcon, nullptr, {92, 92});
        ui::AddImage(icon, Color::White());
        icon.gameObject().AddComponent<DragHandeler>();
        return icon.gameObject();
    });
}
}  // namespace

// The canvas in `s` must exist already, since the panels hang under it. The object returned
// belongs to the world, not to the caller.
PlayerEquipment& BuildEquipmentScreen(World& w, FishingScreen& s, FishingScript& angler, ActiveEqupment& tackle) {
    RegisterTemplates(w);
    Transform* root = &s.canvas->transform();
    GameObject& eqObj = w.CreateObject("PlayerEquipment", root);
    auto& eq = eqObj.AddComponent<PlayerEquipment>();
    // The click listeners copy this pointer and run long after the function has returned, so the
    // PlayerEquipment must live as long as the buttons.
    PlayerEquipment* e = &eq;

    // Left panel, top left: the tackle on the rod. The bait, hook, float
    // and line buttons keep their stock rings and loss notices.
    auto& left = ui::Element(w, "LeftPanel", root, {0, 1}, {0, 0}, {0, 0});
    // Shown from the start. The list and the information panel get no such call and wait until
    // View is set elsewhere.
    left.gameObject().AddComponent<Animator>(PanelController(false)).SetBool("View", true);
    static const char* kLeftWords[6] = {"Bait", "Hook", "Float", "Line", "Reel", "Rod"};
    static const char* kLeftKeys[6] = {"UI_BAIT", "UI_HOOK", "UI_FLOAT", "UI_LINE", "UI_REEL_ITEM", "UI_ROD"};
    for (int i = 0; i < 6; ++i) {
        RectTransform* b = nullptr;
        // The first four words follow the order of s.tackleButtons, so slot 0 has to be the bait
        // button. The test on i comes first and keeps Reel and Rod from reading a slot for
        // themselves; they are built below, as is any of the four that is missing.
        if (i < 4 && s.tackleButtons[i]) {
            b = s.tackleButtons[i]->GetComponent<RectTransform>();
            b->transform().SetParent(&left.transform(), false);
            // Buttons stand 100 apart, from x = 60 for Bait to 560 for Rod. The branch below uses
            // the same sum, so taken over and newly built buttons form one row.
            b->SetAnchoredPosition({60.0f + 100.0f * static_cast<float>(i), -60});
        } else {
            b = &ui::Element(w, std::string(kLeftWords[i]) + "Button", &left.transform(), {0, 1},
                             {60.0f + 100.0f * static_cast<float>(i), -60}, {84, 84});
        }
        EquipmentBtControl& ctl = CategoryButton(w, *b, kLeftWords[i], kLeftKeys[i]);
        // A copy for the listener to keep, as the click comes after the loop has ended.
        const std::string word = kLeftWords[i];
        ctl.gameObject().GetComponent<Button>()->onClick.AddListener([e, word] { e->ViewItems(word); });
    }
    eq.leftPanel = &left.gameObject();

    // Right panel: what goes beside the rod, in a column down the left
    // edge under the tackle row, clear of the turning reel wheel's corners
    // (and of the joystick when the sides are swapped) and of the tension
    // bar and close-ups along the top.
    auto& right = ui::Element(w, "RightPanel", root, {0, 1}, {0, 0}, {0, 0});
    right.gameObject().AddComponent<Animator>(PanelController(false)).SetBool("View", true);
    static const char* kRightWords[3] = {"Sonar", "Boat", "Groundbait"};
    static const char* kRightKeys[3] = {"UI_SONAR", "UI_BOAT", "UI_GROUNDBAIT"};
    for (int i = 0; i < 3; ++i) {
        // The rows fall at y = -152, -244 and -336; a step of 92 leaves 8 between buttons 84 high.
        auto& b = ui::Element(w, std::string(kRightWords[i]) + "Button", &right.transform(), {0, 1},
                              {60, -152.0f - 92.0f * static_cast<float>(i)}, {84, 84});
        EquipmentBtControl& ctl = CategoryButton(w, b, kRightWords[i], kRightKeys[i]);
        Button* button = ctl.gameObject().GetComponent<Button>();
        button->interactable = false;  // until one is owned
        const std::string word = kRightWords[i];
        button->onClick.AddListener([e, word] { e->ViewItemsRight(word); });
    }
    eq.rightPanel = &right.gameObject();

    // The list along the bottom.
    // Right of the drag slider, clear of it.
    auto& down = ui::Element(w, "DownPanel", root, {0.5f, 0}, {115, 80}, {730, 128});
    ui::AddImage(down, kPanel);
    down.gameObject().AddComponent<Animator>(PanelController(false));
    auto& view = ui::Element(w, "ListView", &down.transform(), {0.5f, 0.5f}, {-20, 0}, {680, 110});
    // Almost invisible, but still an image for the pointer to hit, so a drag that starts between
    // two items scrolls the list too.
    ui::AddImage(view, {0, 0, 0, 0.01f});
    view.gameObject().AddComponent<RectMask>();
    auto& items = ui::Element(w, "ItemsPanel", &view.transform(), {0, 0.5f}, {0, 0}, {680, kCell});
    // With the pivot on the left edge, a change of width extends the panel to the right and the
    // first item stays where it is.
    items.SetPivot({0, 0.5f});
    items.SetAnchoredPosition({8, 0});
    auto& grid = items.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {kCell, kCell};
    grid.spacing = {8, 0};
    // One fixed row: more items make more columns, which matches the sideways scrolling set below.
    grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid.constraintCount = 1;
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.content = &items;
    scroll.vertical = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    Button& close = ui::TextButton(w, "DownPanelClose", &down.transform(), {1, 0.5f}, {-28, 0}, {44, 100}, "<b>X</b>",
                                   {0.55f, 0.2f, 0.15f, 1}, kButtonFont);
    close.onClick.AddListener([e] { e->DownPanelClose(); });
    eq.downPanel = &down.gameObject();
    eq.panel = &items.gameObject();
    eq.scrollRect = &scroll;
    // A template name, not an object; RegisterTemplates has to have run before the list can be
    // filled.
    eq.buttonPrefab = kListButton;

    // The information panel: name, description, figures, the icon to drag and "Fit".
    auto& info = ui::Element(w, "InfoPanel", root, {1, 0.5f}, {-20, 20}, {400, 340});
    info.SetPivot({1, 0.5f});
    ui::AddImage(info, kPanel);
    info.gameObject().AddComponent<Animator>(PanelController(true));
    eq.infoPanelName = &ui::Label(w, "InfoName", &info.transform(), {0.5f, 1}, {0, -28}, {380, 40}, 26);
    eq.infoPanelName->fontStyle = FontStyle::Bold;
    eq.infoPanelDescription = &ui::Label(w, "InfoDescription", &info.transform(), {0.5f, 1}, {0, -88}, {370, 70}, 18);
    eq.infoPanelStats = &ui::Label(w, "InfoStats", &info.transform(), {0.5f, 1}, {0, -158}, {370, 64}, 18);
    auto& slot = ui::Element(w, "ItemPanel", &info.transform(), {0.5f, 0}, {-90, 70}, {100, 100});
    // Just a backdrop for the icon, so it stays out of pointer hits.
    ui::AddImage(slot, {1, 1, 1, 0.12f}).raycastTarget = false;
    Text& hint = ui::Label(w, "DragHint", &info.transform(), {0.5f, 0}, {-90, 12}, {180, 24}, 15);
    hint.text = "<i>drag onto the tackle</i>";
    Localise(hint, "UI_DRAG_HINT");
    Button& fit = ui::TextButton(w, "FitButton", &info.transform(), {0.5f, 0}, {90, 70}, {150, 64}, "<b>Fit</b>", kGreen,
                                 kButtonFont);
    // TextButton returns the button and not its label, so the label is looked up among the
    // children. If none is found, the key is simply not attached.
    if (Text* t = fit.gameObject().GetComponentInChildren<Text>(true)) Localise(*t, "UI_FIT");
    eq.fitButton = &fit;
    eq.itemPanel = &slot.gameObject();
    eq.itemDragPrefab = kDragIcon;
    eq.infoPanel = &info.gameObject();

    // Float and bait are shown close in front of the eye while chosen.
    if (Camera* cam = Camera::main(w)) {
        // A child of the camera, so it follows the view, 0.08 to the side, 0.06 down and 0.55
        // ahead. Without a main camera eq.ChangePoint is not set here.
        GameObject& point = w.CreateObject("ChangePoint", &cam->transform());
        point.transform().localPosition = {0.08f, -0.06f, 0.55f};
        eq.ChangePoint = &point;
    }
    // Copied once at build time, so the angler needs its rope points by now; a later change there
    // does not reach eq.
    eq.floatPointRope = angler.floatPointRope;
    eq.lurePointRope = angler.lurePointContainer;
    eq.fishingScript = &angler;

    // Leaving the boat: offered while the boat touches the terrain.
    auto& exitPanel = ui::Element(w, "ExitFromBoatPanel", root, {0.5f, 0.5f}, {0, -40}, {360, 90});
    ui::AddImage(exitPanel, kPanel);
    Button& leave = ui::TextButton(w, "ExitBoatButton", &exitPanel.transform(), {0.5f, 0.5f}, {0, 0}, {320, 64},
                                   "<b>Leave the boat</b>", kBlue, kButtonFont);
    if (Text* t = leave.gameObject().GetComponentInChildren<Text>(true)) Localise(*t, "UI_EXIT_BOAT");
    ActiveEqupment* t = &tackle;
    leave.onClick.AddListener([t] { t->ExitBoat(); });
    // Hidden from the start. The tackle object gets the pointer for showing it, and the click only
    // calls ExitBoat, so this code does not hide the panel again.
    exitPanel.gameObject().SetActive(false);
    tackle.ExitFromBoatPanel = &exitPanel.gameObject();
    return eq;
}

}  // namespace rw
