/*
 * Builds the shop and the fish market in code: a lit stage with two model slots, then a canvas
 * with panels, lists and buttons over it. Each builder first creates its manager component, then
 * lays out the screen, storing pointers to the widgets in the manager or its information panel and
 * wiring clicks and swipes back to their methods. The small helpers at the top are shared by both
 * screens, so a change there shows on both. Register ties the builders to their scene names and
 * registers the templates for the stage models and list buttons. The click handlers hold
 * references to components, which must therefore live as long as the buttons do.
 */
#include "trade/scenes/TradeScenes.h"

#include <string>

#include "core/GameManager.h"
#include "flow/LocalizationUIText.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/Material.h"
#include "platform/MeshBuilder.h"
#include "platform/MeshRenderer.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/RenderSettings.h"
#include "platform/SceneManager.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"
#include "trade/BTconfig.h"
#include "trade/BtFishConfig.h"
#include "trade/InfoPanelMarket.h"
#include "trade/InfoPanelShop.h"
#include "trade/MarketManagerScript.h"
#include "trade/ShopButtonController.h"
#include "trade/ShopManagerScript.h"
#include "trade/TouchPadShop.h"
#include "trade/ViewPanel.h"
#include "trade/scenes/CoinTemplates.h"
#include "trade/scenes/ShopModels.h"

namespace rw::TradeScenes {

namespace {

// Short names for the theme's colours, so both screens follow the theme; the gold for coins and
// prices is set here.
const Color kPanel = ui::theme::kPanel;
const Color kButton = ui::theme::kQuiet;
const Color kGreen = ui::theme::kGo;
const Color kRed = ui::theme::kStop;
const Color kGold{0.95f, 0.75f, 0.2f, 1};
// These strings are the link between the templates registered below and the managers, which are
// given the same names as the prefabs for their list buttons.
constexpr const char* kShopButton = "ShopListButton";
constexpr const char* kFishButton = "MarketFishButton";
// Applied to the market's slots only. Shop models are already sized for the stage, so the shop
// leaves its slots at scale 1.
constexpr float kFishStageZoom = 4.0f;

// Puts the English text in place at once and attaches the localisation key to the same object.
// Returning the widget lets a caller go on to set a style or a listener in one expression.
Text& Say(Text& t, const char* key, const char* english) {
    t.text = english;
    t.gameObject().AddComponent<LocalizationUIText>(key);
    return t;
}
// Captions the label inside a button. The buttons passed here are created with an empty caption,
// so this is where their text comes from; a button without a label is returned unchanged.
Button& Say(Button& b, const char* key, const char* english) {
    if (Text* t = b.gameObject().GetComponentInChildren<Text>(true)) Say(*t, key, english);
    return b;
}

// A themed panel that can be shown and hidden. The "View" flag carries the state and starts as
// `shown`, while the offset says where the panel goes when hidden. The shop's information panel,
// for instance, is centred 215 from the right edge and 410 wide, so its left side lies 420 in, and
// an offset of 460 takes it wholly off the screen.
GameObject& Panel(World& w, const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 hiddenOffset, bool shown) {
    auto& rt = ui::Element(w, name, parent, anchor, pos, size);
    ui::AddImage(rt, kPanel);
    rt.gameObject().AddComponent<Animator>().SetBool("View", shown);
    rt.gameObject().AddComponent<ViewPanel>().hiddenOffset = hiddenOffset;
    return rt.gameObject();
}

// Back to the menu, top left, as on every screen.
Button& BackButton(World& w, Transform* root) {
    // The click listener is left to the caller, since each screen goes back through its own
    // manager.
    Button& b = Say(ui::TextButton(w, "BackButton", root, {0, 1}, {95, -45}, {170, 56}, "", kButton, 24), "UI_BACK", "Back");
    ui::AddButtonIcon(w, b, "icon_back");
    return b;
}

// A tall button beside the stage with a drawn arrow on it.
Button& ArrowButton(World& w, Transform* root, const char* name, float x, const char* icon) {
    Button& b = ui::TextButton(w, name, root, {0.5f, 0.5f}, {x, 60}, {64, 96}, "", kButton, 40);
    auto& pic = ui::Element(w, std::string(name) + "Icon", &b.transform(), {0.5f, 0.5f}, {0, 0}, {52, 52});
    // The picture must not take the pointer, or a press on the arrow itself would miss the button
    // beneath it.
    ui::AddImage(pic, Color::White(), icon).raycastTarget = false;
    return b;
}

// The stage: camera, light, a turntable and the two slots that take turns.
struct Stage {
    // Plain pointers to objects created in the World; Stage does not own them.
    GameObject* one = nullptr;
    GameObject* two = nullptr;
};
Stage BuildStage(World& w, Color backdrop) {
    // The render settings may be absent, in which case the stage is built without touching the
    // ambient light.
    if (RenderSettings* rs = w.services().render) {
        rs->ResetScene();
        rs->ambientLight = {0.5f, 0.5f, 0.55f, 1};
    }
    GameObject& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().localPosition = {0.3f, 0.55f, -2.3f};
    cam.transform().SetLocalEulerAngles({8, 0, 0});
    auto& c = cam.AddComponent<Camera>();
    c.clearFlags = Camera::ClearFlags::SolidColor;
    c.backgroundColor = backdrop;
    c.fieldOfView = 40.0f;
    GameObject& sun = w.CreateObject("Directional Light");
    sun.transform().SetLocalEulerAngles({40, -30, 0});
    sun.AddComponent<Light>().intensity = 1.2f;
    GameObject& table = w.CreateObject("Turntable");
    table.transform().localPosition = {0, -0.6f, 0.9f};
    table.AddComponent<MeshFilter>(MeshBuilder::Cylinder(0.7f, 0.06f, 32, {0.35f, 0.24f, 0.15f, 1}));
    table.AddComponent<MeshRenderer>(MakeMaterial("Turntable", Color::White()));
    Stage s;
    s.one = &w.CreateObject("ViewItemContainerOne");
    s.two = &w.CreateObject("ViewItemContainerTwo");
    // The slots start 2.5 to either side of the turntable and at its depth, so neither stands in
    // the middle when the scene has just been built.
    s.one->transform().localPosition = {-2.5f, 0, 0.9f};
    s.two->transform().localPosition = {2.5f, 0, 0.9f};
    return s;
}

// The canvas has no parent. CoinTemplates.h has the gift wheel open under a scene's "Canvas", so
// the name has to stay as it is.
GameObject& RootCanvas(World& w) {
    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    return canvasObj;
}

// A horizontal list along the bottom: the panel, a clipped view that
// scrolls, and the content the buttons go under.
GameObject& BottomList(World& w, Transform* root, GameObject*& content, Vec2 pos, float width) {
    // The list starts hidden. Both screens put it 76 above the bottom edge; at a height of 134 its
    // top reaches 143, so the offset of -180 moves it entirely out of view.
    GameObject& panel = Panel(w, "DownPanel", root, {0.5f, 0}, pos, {width, 134}, {0, -180}, false);
    auto& view = ui::Element(w, "DownView", &panel.transform(), {0.5f, 0.5f}, {0, 0}, {width - 16, 122});
    ui::AddImage(view, {0, 0, 0, 0.01f});
    view.gameObject().AddComponent<RectMask>();
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    auto& list = ui::Element(w, "DownScrollPanel", &view.transform(), {0, 0.5f}, {0, 0}, {100, 116});
    // Anchor and pivot both sit at the left edge, so a content panel that gets wider grows to the
    // right and its first button stays at the start of the view.
    list.SetPivot({0, 0.5f});
    list.SetAnchoredPosition({0, 0});
    auto& grid = list.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 112};
    grid.spacing = {10, 0};
    grid.padding.left = 4;
    grid.padding.top = 2;
    // A single fixed row: further buttons extend the list sideways, the one direction in which the
    // view scrolls.
    grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid.constraintCount = 1;
    scroll.content = &list;
    // Hands the caller the object the list buttons go under; the returned panel is the outer frame
    // that is shown and hidden.
    content = &list.gameObject();
    return panel;
}

// The shop's and the market's list buttons differ only in the component
// that fills them, the icon's shape and the caption.
template <class Config>
GameObject& ListButton(World& w, const char* name, Vec2 iconSize, const char* caption) {
    // Built without a parent, as a template's root. Config has to offer `img` and `text`, which
    // are pointed at the icon and the caption here so that the component can fill them later.
    auto& rt = ui::Element(w, name, nullptr, {100, 112});
    ui::AddImage(rt, {0.16f, 0.22f, 0.30f, 0.95f});
    rt.gameObject().AddComponent<Button>();
    auto& b = rt.gameObject().AddComponent<Config>();
    auto& icon = ui::Element(w, "Icon", &rt.transform(), {0.5f, 1}, {0, -42}, iconSize);
    b.img = &ui::AddImage(icon, Color::White());
    // Keeps the icon from catching presses meant for the button around it.
    b.img->raycastTarget = false;
    b.text = &ui::Label(w, caption, &rt.transform(), {0.5f, 0}, {0, 16}, {96, 28}, 20);
    return rt.gameObject();
}

void RegisterListButtons(World& world) {
    world.RegisterTemplate(kShopButton, [](World& w) -> GameObject& {
        GameObject& button = ListButton<BTconfig>(w, kShopButton, {76, 76}, "Amount");
        // ListButton has just added the BTconfig and set its text, so neither pointer can be null
        // here. Amounts are shown in gold; the market's weights keep the label's default colour.
        button.GetComponent<BTconfig>()->text->color = kGold;
        return button;
    });
    world.RegisterTemplate(kFishButton,
                           [](World& w) -> GameObject& { return ListButton<BtFishConfig>(w, kFishButton, {84, 70}, "Weight"); });
}

// ---- the shop's information panel ---------------------------------------------------

InfoPanelShop& ShopInfo(World& w, Transform* root) {
    // Lays out the information panel from the top down and stores each widget in the InfoPanelShop
    // that fills it. Positions with anchor {0.5, 1} count down from the panel's top edge and those
    // with {0.5, 0} count up from its bottom, so changing the height of 470 moves the two groups
    // apart or together. The caller still has to set `info.shop`.
    GameObject& panel = Panel(w, "PanelInfoShop", root, {1, 0.5f}, {-215, 40}, {410, 470}, {460, 0}, false);
    Transform* p = &panel.transform();
    auto& info = panel.AddComponent<InfoPanelShop>();
    info.textItemTitle = &ui::Label(w, "ItemTitle", p, {0.5f, 1}, {0, -32}, {390, 44}, 26);
    info.textItemTitle->fontStyle = FontStyle::Bold;
    info.textBadge = &ui::Label(w, "ItemBadge", p, {0.5f, 1}, {0, -64}, {390, 26}, 20);
    info.textItemDescription = &ui::Label(w, "ItemDescription", p, {0.5f, 1}, {0, -112}, {380, 70}, 18);
    info.textItemDescription->color = {0.85f, 0.88f, 0.9f, 1};
    info.textStats = &ui::Label(w, "ItemStats", p, {0.5f, 1}, {0, -190}, {380, 80}, 20);
    info.textStats->color = {0.75f, 0.9f, 1.0f, 1};
    // Only the fixed word is localised by key; the figure next to it is a label of its own, so the
    // translation never has to contain the number.
    Say(ui::Label(w, "AmountLabel", p, {0.5f, 1}, {-70, -252}, {200, 30}, 20, TextAnchor::MiddleRight), "UI_AMOUNT", "Amount");
    info.textItemAmount = &ui::Label(w, "ItemAmount", p, {0.5f, 1}, {95, -252}, {100, 30}, 22, TextAnchor::MiddleLeft);
    auto& coin = ui::Element(w, "PriceCoin", p, {0.5f, 1}, {-75, -296}, {40, 40});
    ui::AddImage(coin, Color::White(), "coin").raycastTarget = false;
    info.textItemPrice = &ui::Label(w, "ItemPrice", p, {0.5f, 1}, {30, -296}, {150, 44}, 32, TextAnchor::MiddleLeft);
    info.textItemPrice->fontStyle = FontStyle::Bold;
    info.textItemPrice->color = kGold;
    // The early days' offer.
    auto& tag = ui::Element(w, "DiscountTag", p, {0.5f, 1}, {0, -340}, {390, 36});
    // The old price, the percentage and the note are children of this tag, so switching the one
    // object on or off deals with the whole offer.
    ui::AddImage(tag, {0.7f, 0.12f, 0.1f, 0.9f}).raycastTarget = false;
    info.discountTag = &tag.gameObject();
    info.textOldPrice = &ui::Label(w, "OldPrice", &tag.transform(), {0, 0.5f}, {60, 0}, {110, 34}, 20);
    info.textOldPrice->fontStyle = FontStyle::Italic;
    info.textPercentage = &ui::Label(w, "Percentage", &tag.transform(), {0.5f, 0.5f}, {0, 0}, {90, 34}, 24);
    info.textPercentage->fontStyle = FontStyle::Bold;
    info.textOnlyToday = &ui::Label(w, "OnlyToday", &tag.transform(), {1, 0.5f}, {-70, 0}, {130, 34}, 18);
    tag.gameObject().SetActive(false);
    info.textMessage = &ui::Label(w, "ItemMessage", p, {0.5f, 0}, {0, 112}, {390, 30}, 18);
    info.textMessage->color = {1.0f, 0.6f, 0.3f, 1};
    Button& action = ui::TextButton(w, "ActionButton", p, {0.5f, 0}, {-70, 50}, {230, 64}, "Buy for", kGreen, 26);
    info.buttonObject = &action.gameObject();
    // This caption gets no localisation key, unlike "Fit" below. The label is handed to the panel
    // instead, and "Buy for" is just its starting text.
    info.textButton = action.gameObject().GetComponentInChildren<Text>(true);
    action.onClick.AddListener([&info] { info.ButtonAction(); });
    Button& fit = Say(ui::TextButton(w, "FitButton", p, {0.5f, 0}, {125, 50}, {130, 64}, "", {0.2f, 0.4f, 0.65f, 1}, 24), "UI_FIT", "Fit");
    info.fitButton = &fit.gameObject();
    fit.onClick.AddListener([&info] { info.FitItem(); });
    fit.gameObject().SetActive(false);
    // Asked before a purchase over 1,000 coins: a modal window whose dimmed
    // backdrop keeps the price and the buy button below out of reach.
    auto& confirm = ui::Cover(w, "ConfirmPanel", root, ui::theme::kBackdrop);
    confirm.gameObject().AddComponent<UIOverlay>();
    auto& window = ui::Element(w, "ConfirmWindow", &confirm.transform(), {0.5f, 0.5f}, {0, 0}, {460, 220});
    ui::AddImage(window, {0.1f, 0.14f, 0.2f, 1});
    info.confirmPanel = &confirm.gameObject();
    info.confirmText = &ui::Label(w, "ConfirmText", &window.transform(), {0.5f, 1}, {0, -55}, {420, 80}, 24);
    Say(ui::TextButton(w, "ConfirmYes", &window.transform(), {0.5f, 0}, {-100, 50}, {180, 60}, "", kGreen, 24), "UI_YES", "Yes")
        .onClick.AddListener([&info] { info.ConfirmYes(); });
    Say(ui::TextButton(w, "ConfirmNo", &window.transform(), {0.5f, 0}, {100, 50}, {180, 60}, "", kRed, 24), "UI_NO", "No")
        .onClick.AddListener([&info] { info.ConfirmNo(); });
    // Starts switched off; otherwise the backdrop would cover the shop as soon as it opened.
    confirm.gameObject().SetActive(false);
    return info;
}

// `word` names the category to the code: it goes into the object's name, the controller and
// ChangeDownPanel. `key` and `english` are only for the caption, so a translation cannot affect
// which list opens.
struct CategoryKey {
    const char* word;
    const char* key;
    const char* english;
};
// The order here is the order down the screen. "Other" comes last because the sub-menu is lined up
// with the final button.
const CategoryKey kCategoryButtons[] = {
    {"Rod", "UI_CAT_ROD", "Rods"},           {"Reel", "UI_CAT_REEL", "Reels"},      {"Line", "UI_CAT_LINE", "Lines"},
    {"Float", "UI_CAT_FLOAT", "Floats"},     {"Hook", "UI_CAT_HOOK", "Hooks"},      {"Bait", "UI_CAT_BAIT", "Baits and lures"},
    {"Boat", "UI_CAT_BOAT", "Boats"},        {"Sonar", "UI_CAT_SONAR", "Fish finders"},
    {"Groundbait", "UI_CAT_GROUNDBAIT", "Groundbait"}, {"Other", "UI_OTHER", "Other"}};

// Both builders call this before they create anything. Without a GameManager instance it does
// nothing and the screen is still built.
void SetupKeptWorld(World& w) {
    if (GameManager* gm = GameManager::Instance()) {
        gm->PlayerData_.CurrentSceneId = -1;
    }
}

}  // namespace

// The manager comes early because nearly every listener below refers to it. The order of creation
// under the canvas counts too: the swipe pad is made first so that it lies beneath the buttons
// that follow.
void BuildShop(World& w) {
    SetupKeptWorld(w);
    Stage stage = BuildStage(w, {0.18f, 0.22f, 0.27f, 1});
    GameObject& canvasObj = RootCanvas(w);
    Transform* root = &canvasObj.transform();
    GameObject& shopObj = w.CreateObject("ShopManager");
    auto& shop = shopObj.AddComponent<ShopManagerScript>();
    shop.viewItemContainerOne = stage.one;
    shop.viewItemContainerTwo = stage.two;

    // The swipe pad lies under every button.
    auto& pad = ui::Element(w, "TouchPadShop", root, {0.5f, 0.5f}, {-110, 60}, {640, 400});
    ui::AddImage(pad, {0, 0, 0, 0.0f});
    auto& swipe = pad.gameObject().AddComponent<TouchPadShop>();
    // A swipe calls the same method as the arrow button of that side, so both ways of browsing
    // behave alike.
    swipe.onLeft = [&shop] { shop.LeftButton(); };
    swipe.onRight = [&shop] { shop.RightButton(); };

    BackButton(w, root).onClick.AddListener([&shop] { shop.BackButton(); });
    Button& shopView = Say(ui::TextButton(w, "ShopViewButton", root, {0.5f, 1}, {-230, -45}, {210, 56}, "", kButton, 24), "UI_SHOP", "Shop");
    // The manager receives the images of the two view buttons, not the buttons themselves.
    shop.shopButtonImage = shopView.gameObject().GetComponent<Image>();
    shopView.onClick.AddListener([&shop] { shop.GeneralCategory("Shop"); });
    Button& eqView = Say(ui::TextButton(w, "EquipmentViewButton", root, {0.5f, 1}, {-10, -45}, {210, 56}, "", kButton, 24), "UI_EQUIPMENT", "Equipment");
    shop.equipmentButtonImage = eqView.gameObject().GetComponent<Image>();
    eqView.onClick.AddListener([&shop] { shop.GeneralCategory("Equipment"); });
    BuildCoinsPanel(w, root, {1, 1}, {-150, -45});

    // Category buttons down the left edge; keepnets and catapults under "Other".
    float y = -108.0f;
    // Buttons are 42 high and 47 apart. The ten of them run from y = -108 down to -531, and y ends
    // one step lower, at -578.
    for (const CategoryKey& c : kCategoryButtons) {
        Button& b = Say(ui::TextButton(w, std::string("Category") + c.word, root, {0, 1}, {95, y}, {175, 42}, "", kButton, 20), c.key, c.english);
        auto& ctl = b.gameObject().AddComponent<ShopButtonController>();
        ctl.nameButton = c.word;
        ctl.button = &b;
        ctl.imageBt = b.gameObject().GetComponent<Image>();
        shop.categoryButtons.push_back(&ctl);
        // Copied into a string that the listener captures by value, so it stays valid after the
        // loop has moved on.
        const std::string word = c.word;
        // "Other" is no category of its own: it opens the sub-menu and leaves the list along the
        // bottom alone.
        if (word == "Other") b.onClick.AddListener([&shop] { shop.OtherButton(); });
        else b.onClick.AddListener([&shop, word] { shop.ChangeDownPanel(word); });
        y -= 47.0f;
    }
    // The sub-menu opens as a row beside "Other": a column would reach up
    // beside the stage's left arrow on a squarer screen.
    GameObject& other = Panel(w, "OtherPanel", root, {0, 1}, {386, y + 47.0f}, {392, 58}, {-520, 0}, false);
    const CategoryKey kOther[] = {{"Net", "UI_CAT_NET", "Keepnets"}, {"Catapult", "UI_CAT_CATAPULT", "Catapults"}};
    // Two buttons of 184 at -96 and 96 leave a gap of 8 between them and fill 376 of the panel's
    // 392.
    float ox = -96.0f;
    for (const CategoryKey& c : kOther) {
        Button& b = Say(ui::TextButton(w, std::string("Category") + c.word, &other.transform(), {0.5f, 0.5f}, {ox, 0}, {184, 46}, "", kButton, 20), c.key, c.english);
        auto& ctl = b.gameObject().AddComponent<ShopButtonController>();
        ctl.nameButton = c.word;
        ctl.button = &b;
        ctl.imageBt = b.gameObject().GetComponent<Image>();
        // The sub-menu's buttons join the same list as the main ones, so the manager finds all the
        // categories in one place.
        shop.categoryButtons.push_back(&ctl);
        const std::string word = c.word;
        b.onClick.AddListener([&shop, word] { shop.ChangeDownPanel(word); });
        ox += 192.0f;
    }
    shop.otherButton = &other;

    ArrowButton(w, root, "LeftButton", -390, "icon_previous").onClick.AddListener([&shop] { shop.LeftButton(); });
    ArrowButton(w, root, "RightButton", 170, "icon_next").onClick.AddListener([&shop] { shop.RightButton(); });

    shop.info = &ShopInfo(w, root);
    shop.panelInfoShop = &shop.info->gameObject();
    // The link back from the panel to the manager. ShopInfo cannot set it because it is not given
    // the manager.
    shop.info->shop = &shop;
    // BottomList fills this in, so it may be read only after that call.
    GameObject* content = nullptr;
    shop.downPanel = &BottomList(w, root, content, {-113, 76}, 660);
    shop.downScrollpanel = content;
    shop.buttonPrefab = kShopButton;
    // One list step: the grid's cell width of 100 plus its spacing of 10. Change it together with
    // the values in BottomList.
    shop.listCellWidth = 110.0f;
}

// Follows the same course as the shop, with fish in the slots, no categories, and added controls
// for selling the whole keepnet.
void BuildMarket(World& w) {
    SetupKeptWorld(w);
    Stage stage = BuildStage(w, {0.16f, 0.24f, 0.26f, 1});
    GameObject& canvasObj = RootCanvas(w);
    Transform* root = &canvasObj.transform();
    GameObject& marketObj = w.CreateObject("MarketManager");
    auto& market = marketObj.AddComponent<MarketManagerScript>();
    market.viewFishContainerOne = stage.one;
    market.viewFishContainerTwo = stage.two;
    // The fish models are authored small (the hooked fish grows them by
    // weight): the stage slots magnify what they hold.
    for (GameObject* slot : {stage.one, stage.two}) slot->transform().localScale = {kFishStageZoom, kFishStageZoom, kFishStageZoom};

    // Same place and size as the shop's pad, and again created ahead of the buttons so that it
    // lies under them.
    auto& pad = ui::Element(w, "TouchPadMarket", root, {0.5f, 0.5f}, {-110, 60}, {640, 400});
    ui::AddImage(pad, {0, 0, 0, 0.0f});
    auto& swipe = pad.gameObject().AddComponent<TouchPadMarket>();
    swipe.onLeft = [&market] { market.LeftFishLoad(); };
    swipe.onRight = [&market] { market.RightFishLoad(); };

    BackButton(w, root).onClick.AddListener([&market] { market.BackButton(); });
    Say(ui::Label(w, "MarketTitle", root, {0.5f, 1}, {0, -45}, {500, 56}, 36), "UI_FISH_MARKET", "Fish market").fontStyle = FontStyle::Bold;
    BuildCoinsPanel(w, root, {1, 1}, {-150, -45});

    // Kept in variables, unlike in the shop, because the manager is also given the two arrow
    // objects further down.
    Button& left = ArrowButton(w, root, "LeftButton", -390, "icon_previous");
    left.onClick.AddListener([&market] { market.LeftFishLoad(); });
    Button& right = ArrowButton(w, root, "RightButton", 170, "icon_next");
    right.onClick.AddListener([&market] { market.RightFishLoad(); });

    GameObject& panel = Panel(w, "InfoPanelMarket", root, {1, 0.5f}, {-215, 40}, {410, 430}, {460, 0}, false);
    Transform* p = &panel.transform();
    auto& info = panel.AddComponent<InfoPanelMarket>();
    // Panel and manager point at each other: this is one half of the link, and `market.info` below
    // is the other.
    info.market = &market;
    info.textFishTitle = &ui::Label(w, "FishTitle", p, {0.5f, 1}, {0, -34}, {390, 44}, 28);
    info.textFishTitle->fontStyle = FontStyle::Bold;
    info.textFishDescription = &ui::Label(w, "FishDescription", p, {0.5f, 1}, {0, -110}, {380, 90}, 18);
    info.textFishDescription->color = {0.85f, 0.88f, 0.9f, 1};
    Say(ui::Label(w, "WeightLabel", p, {0.5f, 1}, {-90, -190}, {200, 34}, 22, TextAnchor::MiddleRight), "UI_WEIGHT", "Weight");
    info.textWeight = &ui::Label(w, "FishWeight", p, {0.5f, 1}, {110, -190}, {160, 34}, 24, TextAnchor::MiddleLeft);
    auto& coin = ui::Element(w, "PriceCoin", p, {0.5f, 1}, {-75, -250}, {40, 40});
    ui::AddImage(coin, Color::White(), "coin").raycastTarget = false;
    info.textFishPrice = &ui::Label(w, "FishPrice", p, {0.5f, 1}, {30, -250}, {150, 44}, 32, TextAnchor::MiddleLeft);
    info.textFishPrice->fontStyle = FontStyle::Bold;
    info.textFishPrice->color = kGold;
    // Say returns the button it was given, so its address can be stored directly and the listener
    // added through the same pointer.
    info.button = &Say(ui::TextButton(w, "SellButton", p, {0.5f, 0}, {0, 50}, {260, 64}, "", kGreen, 26), "UI_SELL", "Sell");
    info.button->onClick.AddListener([&info] { info.SellButton(); });
    market.info = &info;
    market.infoPanelMarket = &panel;
    market.arrows = {&left.gameObject(), &right.gameObject()};

    // The whole keepnet at once.
    market.totalText = &ui::Label(w, "KeepnetTotal", root, {1, 0}, {-215, 150}, {410, 36}, 24);
    Button& all = Say(ui::TextButton(w, "SellAllButton", root, {1, 0}, {-215, 95}, {260, 56}, "", {0.52f, 0.38f, 0.08f, 1}, 24), "UI_SELL_ALL", "Sell all");
    all.onClick.AddListener([&market] { market.SellAll(); });
    market.sellAllButton = &all.gameObject();

    // The empty state says what the screen is for.
    auto& empty = ui::Element(w, "EmptyKeepnet", root, {0.5f, 0.5f}, {-110, 90}, {620, 190});
    auto& sign = ui::Element(w, "EmptyKeepnetIcon", &empty.transform(), {0.5f, 1}, {0, -36}, {72, 72});
    // The theme's muted text colour at half opacity, which keeps the sign fainter than the words
    // below it.
    ui::AddImage(sign, {ui::theme::kTextMuted.r, ui::theme::kTextMuted.g, ui::theme::kTextMuted.b, 0.5f}, "icon_keepnet")
        .raycastTarget = false;
    Say(ui::Label(w, "InfoText", &empty.transform(), {0.5f, 1}, {0, -105}, {620, 50}, 28), "UI_KEEPNET_EMPTY", "Your keepnet is empty.");
    Text& hint = Say(ui::Label(w, "EmptyHint", &empty.transform(), {0.5f, 0}, {0, 20}, {620, 40}, 20), "UI_MARKET_EMPTY_HINT",
                     "Keep the fish you catch on an outing and sell them here.");
    hint.color = ui::theme::kTextMuted;
    // `infoText` holds the whole group of sign, message and hint, so one switch shows or hides all
    // three. It starts hidden.
    market.infoText = &empty.gameObject();
    empty.gameObject().SetActive(false);

    GameObject* content = nullptr;
    market.downPanel = &BottomList(w, root, content, {-113, 76}, 660);
    market.downScrollpanel = content;
    market.buttonFishPrefab = kFishButton;
}

// The catalogue is needed only during this call, since the shop models copy what they use. The
// scene builders run later, when their scene is opened, and by then the list button templates they
// refer to by name are in place.
void Register(World& world, const GameManager& catalogue) {
    RegisterShopModels(world, catalogue);
    RegisterListButtons(world);
    world.scenes().Register(kShopScene, [](World& w) { BuildShop(w); });
    world.scenes().Register(kMarketScene, [](World& w) { BuildMarket(w); });
}

}  // namespace rw::TradeScenes
