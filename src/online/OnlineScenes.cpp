/*
 * Builds the online screens as trees of UI objects: the ranking screen, the tournament window, the
 * live and result panels and the rows for their lists. A builder adds a manager or panel
 * component, then stores raw pointers to the finished widgets in its fields, and button listeners
 * call back into that component. Parts that depend on server data are mostly built hidden and
 * blank, so the component has to fill and show them. RegisterOnlineScenes hands the builders to
 * the world under template and scene names. The server client is made to survive scene loads,
 * while a tournament run is made afresh on each call.
 */
#include "online/OnlineScenes.h"

#include "core/GameManager.h"
#include "online/LeaderboardManager.h"
#include "online/OnlineText.h"
#include "online/PlayerPanel.h"
#include "online/RankingItem.h"
#include "online/ServerManager.h"
#include "online/TournamentCanvasPanel.h"
#include "online/TournamentDonePanel.h"
#include "online/TournamentDoneResultItemHandle.h"
#include "online/TournamentManager.h"
#include "online/TournamentPanel.h"
#include "online/TournamentTopItem.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/GridLayoutGroup.h"
#include "platform/HeadlessHost.h"
#include "platform/Image.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"

namespace rw {

namespace {

const Color kPanel = ui::theme::kPanel;
const Color kRow = ui::theme::kRow;
const Color kButton = ui::theme::kAction;
constexpr int kButtonFont = 22;

// A round picture slot that shows a placeholder until a picture arrives.
struct AvatarSlot {
    // Visible from the start; it is up to the slot's owner to hide it when a picture is shown.
    GameObject* none = nullptr;
    // The object to switch on once there is a picture; Avatar leaves it inactive.
    GameObject* frame = nullptr;
    // The component on `frame` that takes the picture, so it cannot be seen while `frame` is
    // inactive.
    Image* image = nullptr;
};
// Stacks two elements with the same anchor, position and size, so swapping the placeholder for the
// picture does not shift the layout. Neither is a raycast target, so a tap on the slot goes to
// whatever lies behind it.
AvatarSlot Avatar(World& w, Transform* parent, Vec2 anchor, Vec2 pos, float side) {
    AvatarSlot s;
    auto& none = ui::Element(w, "AvatarNone", parent, anchor, pos, {side, side});
    ui::AddImage(none, Color::White(), "avatar_none").raycastTarget = false;
    s.none = &none.gameObject();
    auto& frame = ui::Element(w, "Avatar", parent, anchor, pos, {side, side});
    s.frame = &frame.gameObject();
    s.image = &ui::AddImage(frame, Color::White());
    s.image->raycastTarget = false;
    s.frame->SetActive(false);
    return s;
}

// A square button showing only a picture (the cycling arrows).
Button& IconOnlyButton(World& w, const char* name, Transform* parent, Vec2 anchor, Vec2 pos, const char* icon) {
    // Starts from an ordinary text button with an empty caption and lays a 52-unit picture in the
    // middle of its 80-unit square, which leaves 14 units on each side.
    Button& b = ui::TextButton(w, name, parent, anchor, pos, {80, 80}, "", kButton, kButtonFont);
    auto& pic = ui::Element(w, std::string(name) + "Icon", &b.transform(), {0.5f, 0.5f}, {0, 0}, {52, 52});
    // The picture covers most of the button, so it must not catch the tap meant for the button
    // under it.
    ui::AddImage(pic, Color::White(), icon).raycastTarget = false;
    // The empty caption has no use here and is switched off; the check covers a button built
    // without one.
    if (Text* caption = b.gameObject().GetComponentInChildren<Text>(true)) caption->gameObject().SetActive(false);
    return b;
}

// Finds the canvas by name and makes one only if it is missing, so a scene builder can call this
// whether or not a canvas already stands in the world.
GameObject& RootCanvas(World& w) {
    if (GameObject* c = w.Find("Canvas")) return *c;
    GameObject& canvas = CreateUIObject(w, "Canvas", nullptr);
    canvas.AddComponent<Canvas>();
    return canvas;
}

// ---- rows -------------------------------------------------------------------------

GameObject& RankingRow(World& w, const char* name, bool weekly) {
    // Builds both kinds of ranking row, without a parent, for the templates "RankingItem" and
    // "FishRecordItem". The 900 by 44 size matches the grid cells and the column heads in
    // BuildLeaderboard, so a change here must be made there too.
    auto& rt = ui::Element(w, name, nullptr, {0, 1}, {0, 0}, {900, 44});
    RankingItem& item = rt.gameObject().AddComponent<RankingItem>();
    item.background = &ui::AddImage(rt, kRow);
    Transform* r = &rt.transform();
    // The first column is either a picture or a place number. Just one of imageTypeRank and
    // numberPositionText is set, so code that fills a row must check which one it has.
    if (weekly) {
        auto& icon = ui::Element(w, "FishIcon", r, {0, 0.5f}, {30, 0}, {40, 40});
        item.imageTypeRank = &ui::AddImage(icon, Color::White());
    } else {
        item.numberPositionText = &ui::Label(w, "Position", r, {0, 0.5f}, {30, 0}, {50, 40}, 22);
    }
    // Taking positions as centres, the picture spans 65 to 105, the name 120 to 540 and the score
    // 570 to 890 of the 900 units, so the columns do not overlap.
    AvatarSlot a = Avatar(w, r, {0, 0.5f}, {85, 0}, 40);
    item.imageAvatarNone = a.none;
    item.imageAvatarObject = a.frame;
    item.imageAvatar = a.image;
    item.playernameText = &ui::Label(w, "Name", r, {0, 0.5f}, {330, 0}, {420, 40}, 22, TextAnchor::MiddleLeft);
    item.scoresText = &ui::Label(w, "Score", r, {1, 0.5f}, {-170, 0}, {320, 40}, 22, TextAnchor::MiddleRight);
    return rt.gameObject();
}

// A row of the live top list: place, picture, name, result and the prize
// the place would win now.
constexpr Vec2 kTopRow{364, 32};
// The columns are packed tightly into 364 units. With positions as centres they are: number 2 to
// 30, picture 34 to 62, name 68 to 198, value 204 to 288, coin 293 to 311, prize 314 to 360.
// Widening one means moving its neighbours.
GameObject& TopItemRow(World& w) {
    auto& rt = ui::Element(w, "TournamentTopItem", nullptr, {0, 1}, {0, 0}, kTopRow);
    TournamentTopItem& item = rt.gameObject().AddComponent<TournamentTopItem>();
    item.background = &ui::AddImage(rt, kRow);
    Transform* r = &rt.transform();
    item.numberText = &ui::Label(w, "Number", r, {0, 0.5f}, {16, 0}, {28, 30}, 18);
    AvatarSlot a = Avatar(w, r, {0, 0.5f}, {48, 0}, 28);
    item.avatarEmpty = a.none;
    item.avatarFB = a.frame;
    item.avatarFBimage = a.image;
    item.playerNameText = &ui::Label(w, "Name", r, {0, 0.5f}, {133, 0}, {130, 30}, 16, TextAnchor::MiddleLeft);
    // The name has just 130 units, so a long one may shrink from size 16 down to 12.
    item.playerNameText->minFontSize = 12;
    item.valueText = &ui::Label(w, "Value", r, {1, 0.5f}, {-118, 0}, {84, 30}, 16, TextAnchor::MiddleRight);
    auto& coin = ui::Element(w, "Coin", r, {1, 0.5f}, {-62, 0}, {18, 18});
    item.coinsImage = &ui::AddImage(coin, Color::White(), "coin");
    item.coinsValueText = &ui::Label(w, "Coins", r, {1, 0.5f}, {-27, 0}, {46, 30}, 15, TextAnchor::MiddleLeft);
    return rt.gameObject();
}

// The live panel sits top right under the pause button and above the
// keepnet and Cut buttons: the clock and the rule on one line, four rows,
// the player's place.
GameObject& LivePanel(World& w) {
    // Anchored to the top right corner: with the position as its centre, the panel ends 10 units
    // from the right edge and runs from 82 to 282 units below the top.
    auto& rt = ui::Element(w, "TournamentCanvas", nullptr, {1, 1}, {-200, -182}, {380, 200});
    // Dark enough that its words read over a bright sky or glinting water.
    ui::AddImage(rt, Color{kPanel.r, kPanel.g, kPanel.b, 0.88f}).raycastTarget = false;
    auto& p = rt.gameObject().AddComponent<TournamentCanvasPanel>();
    Transform* r = &rt.transform();
    p.timerText = &ui::Label(w, "Timer", r, {0, 1}, {70, -18}, {124, 30}, 24, TextAnchor::MiddleLeft);
    p.targetText = &ui::Label(w, "Target", r, {1, 1}, {-98, -18}, {180, 30}, 16, TextAnchor::MiddleRight);
    p.targetText->minFontSize = 11;
    p.yourPositionText = &ui::Label(w, "YourPosition", r, {0.5f, 0}, {0, 12}, {360, 22}, 16);
    // Four rows of 32 and three gaps of 4 take 140 units, which just fits the height of 142. A
    // fifth row would need 176 and run over the line with the player's place.
    auto& list = ui::Element(w, "TopList", r, {0.5f, 1}, {0, -105}, {kTopRow.x, 142});
    auto& grid = list.gameObject().AddComponent<GridLayoutGroup>();
    // Uses the same constant as TopItemRow, so the cells and the row template cannot drift apart.
    grid.cellSize = kTopRow;
    grid.spacing = {0, 4};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    p.TopListContainer = &list.gameObject();
    return rt.gameObject();
}

// Builds one line of the result list. `index` counts from 0 and each line sits 70 units below the
// last; at a height of 60 that leaves a gap of 10. Index 2, for example, is at -150 - 140 = -290.
TournamentDoneResultItemHandle& ResultRow(World& w, Transform* parent, int index) {
    auto& rt = ui::Element(w, "Place" + std::to_string(index + 1), parent, {0.5f, 1}, {0, -150.0f - 70.0f * float(index)},
                           {600, 60});
    auto& row = rt.gameObject().AddComponent<TournamentDoneResultItemHandle>();
    row.background = &ui::AddImage(rt, kRow);
    Transform* r = &rt.transform();
    AvatarSlot a = Avatar(w, r, {0, 0.5f}, {40, 0}, 50);
    row.AvatarImageNone = a.none;
    row.AvatarFBObject = a.frame;
    // Border and picture are one object here, so switching either field switches both.
    row.AvatarFBBorder = a.frame;
    row.avatarFBImage = a.image;
    row.playerPlaceText = &ui::Label(w, "Place", r, {0, 0.5f}, {130, 0}, {100, 50}, 20);
    // The first three rows show the fixed places 1 to 3. The fourth gets no number here, so it
    // must be given one before it is shown.
    if (index < 3) row.playerPlaceText->text = std::to_string(index + 1);
    row.playerNameText = &ui::Label(w, "Name", r, {0.5f, 0.5f}, {0, 0}, {220, 50}, 22);
    row.playerValueText = &ui::Label(w, "Value", r, {1, 0.5f}, {-110, 0}, {200, 50}, 22, TextAnchor::MiddleRight);
    return row;
}

// A modal window over the fishing screen: its dimmed backdrop takes the
// tap that leaves, anywhere on the screen.
GameObject& DonePanel(World& w) {
    auto& root = ui::Cover(w, "TournamentDoneCanvas", nullptr, ui::theme::kBackdrop);
    root.gameObject().AddComponent<UIOverlay>();
    auto& tap = root.gameObject().AddComponent<Button>();
    auto& p = root.gameObject().AddComponent<TournamentDonePanel>();
    // The listener holds a reference to the panel component, which sits on the same object as the
    // button.
    tap.onClick.AddListener([&p] { p.ExitDoneTournament(); });
    auto& rt = ui::Element(w, "TournamentDoneWindow", &root.transform(), {0.5f, 0.5f}, {0, 0}, {700, 560});
    ui::AddImage(rt, kPanel);
    Transform* r = &rt.transform();
    Text& title = ui::Label(w, "Title", r, {0.5f, 1}, {0, -70}, {640, 56}, 34);
    title.text = OnlineTextOr("TOURNAMENT_RESULTS", "Tournament results");
    title.fontStyle = FontStyle::Bold;
    // Places needs at least four slots. The fourth row ends 390 units below the window's top and
    // the winner line starts at 440, so there is no room for a fifth at this spacing.
    for (int i = 0; i < 4; ++i) p.Places[static_cast<size_t>(i)] = &ResultRow(w, r, i);
    // Built with the rest so that its pointer is valid, but hidden until the panel component has a
    // use for it.
    p.Places[3]->gameObject().SetActive(false);
    auto& winner = ui::Element(w, "Winner", r, {0.5f, 0}, {0, 90}, {640, 60});
    p.playerWinerObject = &winner.gameObject();
    p.playerWinerText = &ui::Label(w, "WinnerText", &winner.transform(), {0.5f, 0.5f}, {0, 0}, {640, 60}, 22);
    p.playerWinerObject->SetActive(false);
    Text& exit = ui::Label(w, "TapToExit", r, {0.5f, 0}, {0, 30}, {640, 30}, 18);
    exit.text = OnlineTextOr("TAP_TO_EXIT", "Tap to leave");
    // The field holds the object and not the Text, so the hint can be switched on and off but its
    // words are set here.
    p.TapToExitText = &exit.gameObject();
    return root.gameObject();
}

// ---- the tournament window -----------------------------------------------------------

// A modal window: the dimmed backdrop "TournamentWindow" (shown and hidden
// as one) holds the opaque panel "TournamentWindowPanel". From the top: the
// title, the fishery's picture and name on the left, the figures on the
// right, the permit line, the join or play button, and room at the bottom
// for the menu's Close button.
GameObject& Window(World& w, Transform* parent) {
    // Modal returns the inner panel, while the component goes on its parent, the backdrop. That
    // backdrop is also what is returned, so activating or hiding the result acts on the whole
    // window.
    auto& panel = ui::Modal(w, "TournamentWindow", parent, {760, 540}, {0, -20});
    GameObject& rt = panel.transform().parent()->gameObject();
    Transform* r = &panel.transform();
    TournamentPanel& p = rt.AddComponent<TournamentPanel>();
    Text& title = ui::Label(w, "TournamentWindowTitle", r, {0.5f, 1}, {0, -34}, {700, 44}, 32);
    title.text = "<b>" + OnlineTextOr("UI_TOURNAMENTS", "Tournaments") + "</b>";
    // Without a game manager both location tables stay empty and the window is still built, so a
    // lookup by location must check the table's size first.
    if (GameManager* gm = GameManager::Instance()) {
        for (const auto& country : gm->game_quest)
            for (const auto& loc : country.questLocations) {
                // The id is used directly as an index below. A negative one would turn into a huge
                // size_t, and a very large one would make both tables grow to match; with this
                // limit they hold at most 1001 entries.
                if (loc.locationID < 0 || loc.locationID > 1000) continue;
                const size_t id = static_cast<size_t>(loc.locationID);
                // Both tables grow together, so checking one size is enough. Ids may have gaps:
                // after ids 2 and 7 the tables hold 8 entries, and those for 0, 1 and 3 to 6 have
                // an empty scene name.
                if (p.LocationsSceneName.size() <= id) {
                    p.LocationsSceneName.resize(id + 1);
                    p.LocationsImage.resize(id + 1);
                }
                // The first location with a scene name wins for an id and later duplicates are
                // ignored. Name and picture are set together, so they come from the same location.
                if (p.LocationsSceneName[id].empty()) {
                    p.LocationsSceneName[id] = loc.SceneName;
                    p.LocationsImage[id] = loc.LocationImage;
                }
            }
    }
    // Groups what describes a tournament so that it can be hidden as one. It is as large as the
    // panel, so offsets inside it read the same as offsets in the panel. The title, the notices
    // and the spinner are outside it and stay independent of it.
    auto& content = ui::Element(w, "Content", r, {0.5f, 0.5f}, {0, 0}, {760, 540});
    p.content = &content.gameObject();
    Transform* c = &content.transform();
    auto& pic = ui::Element(w, "LocationImage", c, {0, 1}, {180, -175}, {300, 180});
    p.locationImage = &ui::AddImage(pic, Color::White());
    p.locationNameText = &ui::Label(w, "LocationName", c, {0, 1}, {180, -285}, {300, 30}, 22);
    p.targetText = &ui::Label(w, "Target", c, {1, 1}, {-200, -95}, {360, 30}, 22);
    p.participantsText = &ui::Label(w, "Participants", c, {1, 1}, {-200, -135}, {360, 30}, 20);
    p.entryfeeText = &ui::Label(w, "EntryFee", c, {1, 1}, {-200, -175}, {360, 30}, 20);
    p.currentPrizepoolText = &ui::Label(w, "Prizepool", c, {1, 1}, {-200, -215}, {360, 30}, 20);
    p.timerText = &ui::Label(w, "Timer", c, {1, 1}, {-200, -265}, {360, 44}, 34);
    p.joinButton = &ui::TextButton(w, "JoinButton", c, {0.5f, 0}, {0, 118}, {320, 64}, "", ui::theme::kGo, kButtonFont);
    // This is the button's own caption, built empty above, so the button has no words until the
    // panel component writes them.
    p.joinButtonEntryfee = p.joinButton->gameObject().GetComponentInChildren<Text>(true);
    p.joinButton->onClick.AddListener([&p] { p.JoinToTournament(); });
    // Has the same place and size as the join button, so the two must not be shown together; this
    // one starts hidden.
    p.enterButton = &ui::TextButton(w, "EnterButton", c, {0.5f, 0}, {0, 118}, {320, 64}, OnlineTextOr("UI_PLAY", "Play"),
                                    ui::theme::kGo, kButtonFont);
    p.enterButton->onClick.AddListener([&p] { p.EnterToTournament(); });
    p.enterButton->gameObject().SetActive(false);
    p.permitText = &ui::Label(w, "PermitText", c, {0.5f, 0}, {0, 185}, {700, 50}, 20);
    p.permitText->gameObject().SetActive(false);
    // With the content, both notices and the spinner hidden, a fresh window shows its title alone
    // until the panel component picks a state.
    p.content->SetActive(false);
    // No tournament: its sign, faint, over the words (and the next one's time under them).
    auto& naNotice = ui::Element(w, "NotAvailableNotice", r, {0.5f, 0.5f}, {0, 40}, {700, 170});
    auto& naSign = ui::Element(w, "NotAvailableIcon", &naNotice.transform(), {0.5f, 1}, {0, -45}, {90, 90});
    ui::AddImage(naSign, {ui::theme::kTextMuted.r, ui::theme::kTextMuted.g, ui::theme::kTextMuted.b, 0.45f}, "icon_tournament")
        .raycastTarget = false;
    Text& na = ui::Label(w, "NotAvailable", &naNotice.transform(), {0.5f, 0}, {0, 30}, {700, 60}, 26);
    na.text = OnlineTextOr("TOURNAMENT_NOT_AVAILABLE", "No tournament right now.");
    // Points at the whole notice, so one switch covers both the sign and the words.
    p.notavailableText = &naNotice.gameObject();
    p.notavailableText->SetActive(false);
    // A separate object beside the notice, not inside it: showing the notice does not show this
    // line, and each has to be switched by itself.
    p.notavailableTextNext = &ui::Label(w, "NotAvailableNext", r, {0.5f, 0.5f}, {0, -60}, {700, 60}, 22);
    p.notavailableTextNext->gameObject().SetActive(false);
    // Where the join button is, which it stands in for while a join is on its way.
    auto& spin = ui::Element(w, "Downloading", r, {0.5f, 0}, {0, 118}, {80, 80});
    p.downloadingImage = &ui::AddImage(spin, Color::White(), "spinner");
    spin.gameObject().SetActive(false);
    return rt;
}

// ---- the ranking screen ---------------------------------------------------------------

}  // namespace

// Builds the screen around one LeaderboardManager. The component is added before its widgets exist
// and its fields are filled step by step to the end of the function, so it is not ready for use
// before this returns.
void BuildLeaderboard(World& w) {
    GameObject& canvas = RootCanvas(w);
    Transform* root = &canvas.transform();
    // The screen's background lies under everything else on it.
    ui::Cover(w, "Background", root, kPanel).gameObject().AddComponent<UIOverlay>();

    GameObject& host = w.CreateObject("LeaderboardManager");
    LeaderboardManager& lb = host.AddComponent<LeaderboardManager>();
    lb.RankingNameText = &ui::Label(w, "RankingName", root, {0.5f, 1}, {0, -40}, {500, 50}, 30);
    lb.RankingNameText->minFontSize = 20;
    // Column heads over the list, in line with the rows' columns.
    auto& heads = ui::Element(w, "RankingColumns", root, {0.5f, 1}, {0, -92}, {900, 30});
    Transform* hd = &heads.transform();
    // The offsets 30, 330 and -170 and the widths repeat those in RankingRow. Moving a column
    // there means moving its head here.
    Text& place = ui::Label(w, "ColumnPlace", hd, {0, 0.5f}, {30, 0}, {50, 30}, 17);
    place.text = "#";
    Text& who = ui::Label(w, "ColumnName", hd, {0, 0.5f}, {330, 0}, {420, 30}, 17, TextAnchor::MiddleLeft);
    who.text = OnlineText("RANKING_COL_ANGLER");
    // Unlike the other two heads this one gets no text here; the manager holds the pointer and has
    // to write it.
    lb.scoreHeaderText = &ui::Label(w, "ColumnScore", hd, {1, 0.5f}, {-170, 0}, {320, 30}, 17, TextAnchor::MiddleRight);
    for (Text* head : {&place, &who, lb.scoreHeaderText}) head->color = ui::theme::kTextMuted;

    // Both arrays are uninitialised until the loop fills them, and the assignments after it read
    // indices 0 to 4, so kRankingCount must be at least 5.
    GameObject* panels[kRankingCount];
    GameObject* containers[kRankingCount];
    for (int i = 0; i < kRankingCount; ++i) {
        // A scroll view: up to a hundred rows move under a clipped window,
        // by drag or wheel; the list grows from its top edge.
        auto& panel = ui::Element(w, "RankingPanel" + std::to_string(i), root, {0.5f, 0.5f}, {0, -30}, {920, 560});
        ui::AddImage(panel, Color{0, 0, 0, 0.15f});
        panel.gameObject().AddComponent<RectMask>();
        auto& scroll = panel.gameObject().AddComponent<ScrollRect>();
        auto& list = ui::Element(w, "Rows", &panel.transform(), {0.5f, 1}, {0, 0}, {900, 560});
        // Anchor and pivot are both at the top centre, so a change in height leaves the top edge
        // where it is. With a centred pivot half of the added height would go above the window.
        list.SetPivot({0.5f, 1});
        scroll.content = &list;
        scroll.horizontal = false;
        scroll.movementType = ScrollRect::MovementType::Clamped;
        scroll.scrollSensitivity = 2.0f;
        auto& grid = list.gameObject().AddComponent<GridLayoutGroup>();
        grid.cellSize = {900, 44};
        grid.spacing = {0, 4};
        grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid.constraintCount = 1;
        // Lets the list's height follow its rows, which gives the scroll view its range. A hundred
        // rows with their gaps take 100 * 44 + 99 * 4 = 4796 units, against a window of 560.
        grid.resizeToFit = true;
        panels[i] = &panel.gameObject();
        containers[i] = &list.gameObject();
        // All the panels share one place on the screen, so they start hidden and the manager must
        // show one at a time.
        panel.gameObject().SetActive(false);
    }
    // The index fixes which ranking a panel belongs to. A panel and its container must keep the
    // same index, or rows would be added to a list inside a different panel.
    lb.worldRankingPanel = panels[0];
    lb.FishesRankingPanel = panels[1];
    lb.FishesWeightRankingPanel = panels[2];
    lb.FishWeeklyRecordsPanel = panels[3];
    lb.FishTotalRecordsPanel = panels[4];
    lb.worldRankingPanelContainer = containers[0];
    lb.FishesRankingPanelContainer = containers[1];
    lb.FishesWeightRankingPanelContainer = containers[2];
    lb.FishWeeklyRecordsPanelContainer = containers[3];
    lb.FishTotalRecordsPanelContainer = containers[4];

    // These listeners keep a reference to the manager, so it has to live as long as the buttons
    // can be pressed.
    IconOnlyButton(w, "PrevButton", root, {0, 0.5f}, {60, 0}, "icon_previous").onClick.AddListener([&lb] { lb.PrweRanking(); });
    IconOnlyButton(w, "NextButton", root, {1, 0.5f}, {-60, 0}, "icon_next").onClick.AddListener([&lb] { lb.NextRanking(); });
    Button& back = ui::TextButton(w, "BackButton", root, {0, 1}, {100, -40}, {170, 56}, OnlineTextOr("UI_BACK", "Back"),
                                  ui::theme::kQuiet, kButtonFont);
    ui::AddButtonIcon(w, back, "icon_back");
    back.onClick.AddListener([&lb] { lb.BackToMainScene(); });

    // The notices sit over the middle of the list, one at a time.
    Text& error = ui::Label(w, "ErrorConecting", root, {0.5f, 0.5f}, {0, -30}, {800, 60}, 24);
    error.text = OnlineTextOr("UI_NO_CONNECTION", "No connection to the game server.");
    error.color = ui::theme::kTextWarn;
    error.gameObject().AddComponent<UIOverlay>();
    lb.ErrorConectingText = &error.gameObject();
    lb.ErrorConectingText->SetActive(false);
    // The empty ranking: its sign, faint, over the words.
    auto& emptyNotice = ui::Element(w, "EmptyRankingNotice", root, {0.5f, 0.5f}, {0, 0}, {800, 180});
    emptyNotice.gameObject().AddComponent<UIOverlay>();
    auto& emptySign = ui::Element(w, "EmptyRankingIcon", &emptyNotice.transform(), {0.5f, 1}, {0, -40}, {72, 72});
    ui::AddImage(emptySign, {ui::theme::kTextMuted.r, ui::theme::kTextMuted.g, ui::theme::kTextMuted.b, 0.45f}, "icon_rankings")
        .raycastTarget = false;
    Text& empty = ui::Label(w, "EmptyRanking", &emptyNotice.transform(), {0.5f, 0}, {0, 40}, {800, 60}, 24);
    empty.text = OnlineTextOr("RANKING_EMPTY", "Nobody is in this ranking yet. Catch a fish and be the first!");
    empty.color = ui::theme::kTextMuted;
    // The field's name says text, but it holds the whole notice with its sign.
    lb.emptyText = &emptyNotice.gameObject();
    lb.emptyText->SetActive(false);
    auto& spin = ui::Element(w, "Downloading", root, {0.5f, 0.5f}, {0, -30}, {80, 80});
    spin.gameObject().AddComponent<UIOverlay>();  // turns over the list while it loads
    lb.downloadingImage = &ui::AddImage(spin, Color::White(), "spinner");
    lb.downloadingImage->raycastTarget = false;
    spin.gameObject().SetActive(false);
    // Opaque black over the whole screen, so nothing of the ranking shows through while it is
    // active.
    auto& loading = ui::Cover(w, "LoadingPanel", root, Color{0, 0, 0, 1});
    loading.gameObject().AddComponent<UIOverlay>();
    lb.LoadingPanel = &loading.gameObject();
    lb.LoadingPanel->SetActive(false);

    // The player's own card: picture, name, and the two figures with their labels.
    auto& pp = ui::Element(w, "PlayerPanel", root, {1, 1}, {-200, -40}, {380, 68});
    ui::AddImage(pp, kRow);
    PlayerPanel& player = pp.gameObject().AddComponent<PlayerPanel>();
    Transform* card = &pp.transform();
    AvatarSlot a = Avatar(w, card, {0, 0.5f}, {36, 0}, 52);
    // The slot's frame is not passed on. It starts inactive and is the object playerAvatar_image
    // sits on, so it has to be reached through that image.
    player.playerAvatar_none = a.none;
    player.playerAvatar_image = a.image;
    player.playerName_text = &ui::Label(w, "Name", card, {0, 0.5f}, {222, 14}, {300, 30}, 21, TextAnchor::MiddleLeft);
    player.playerLevel_text = &ui::Label(w, "Level", card, {0, 0.5f}, {132, -16}, {120, 26}, 17, TextAnchor::MiddleLeft);
    player.playerLevel_text->color = ui::theme::kTextMuted;
    // On the lower line the level spans 72 to 192, this icon 199 to 221 and the awards 225 to 373
    // of the card's 380 units, which is why those two texts must stay on one line.
    auto& cup = ui::Element(w, "AwardsIcon", card, {0, 0.5f}, {210, -16}, {22, 22});
    ui::AddImage(cup, ui::theme::kTextMuted, "icon_tournament").raycastTarget = false;
    player.playerAwards_text = &ui::Label(w, "Awards", card, {0, 0.5f}, {299, -16}, {148, 26}, 17, TextAnchor::MiddleLeft);
    player.playerAwards_text->color = ui::theme::kTextMuted;
    // Longer words for the figures shrink on their one line.
    for (Text* figure : {player.playerLevel_text, player.playerAwards_text}) {
        figure->wrap = false;
        figure->minFontSize = 12;
    }
}

// Passes functions to the world under fixed names; code that asks for a template must use the same
// string. Lambdas wrap the builders that take more than a World: RankingRow needs its name and
// kind, and Window gets a null parent.
void RegisterOnlineScenes(World& world) {
    world.RegisterTemplate("RankingItem", [](World& w) -> GameObject& { return RankingRow(w, "RankingItem", false); });
    world.RegisterTemplate("FishRecordItem", [](World& w) -> GameObject& { return RankingRow(w, "FishRecordItem", true); });
    world.RegisterTemplate("TournamentTopItem", TopItemRow);
    world.RegisterTemplate("TournamentCanvas", LivePanel);
    world.RegisterTemplate("TournamentDoneCanvas", DonePanel);
    world.RegisterTemplate(kTournamentWindowTemplate, [](World& w) -> GameObject& { return Window(w, nullptr); });
    world.scenes().Register(kLeaderboardScene, BuildLeaderboard);
    // The same name is used for the template and for the scene. The scene's builder does not go
    // through the template but calls BuildTournamentWindow with its own canvas as parent.
    world.scenes().Register(kTournamentWindowTemplate, BuildTournamentWindowScene);
}

// Safe to call repeatedly: a live instance is returned as it is. One already marked destroyed
// counts as none, since returning it would hand out a client that is going away.
ServerManager& CreateServerManager(World& world) {
    if (ServerManager* sm = ServerManager::Instance(); sm && !sm->destroyed()) return *sm;
    GameObject& obj = world.CreateObject("ServerManager");
    // Without this the client would go with the scene it was created in.
    world.DontDestroyOnLoad(obj);
    return obj.AddComponent<ServerManager>();
}

// Makes a new object on every call and does not keep it across scene loads, so a scene should call
// this once.
TournamentManager& AddTournamentRun(World& world) {
    return world.CreateObject("TournamentManager").AddComponent<TournamentManager>();
}

// Builds the window between BeginBatch and EndBatch. The two must stay paired, so an early return
// must not be put between them. The result is the backdrop object and is not null.
GameObject* BuildTournamentWindow(World& world, Transform* parent) {
    world.BeginBatch();
    GameObject& window = Window(world, parent);
    world.EndBatch();
    return &window;
}

void BuildTournamentWindowScene(World& world) {
    Transform* root = &RootCanvas(world).transform();
    ui::Cover(world, "Background", root, kPanel).gameObject().AddComponent<UIOverlay>();
    GameObject* window = BuildTournamentWindow(world, root);
    // Opened on its own the window has no menu to fall back to: its Close
    // and a tap beside it lead to the menu.
    World* w = &world;
    // Captures the pointer by value, as the listeners run long after this function has returned;
    // the world itself must outlive them. The same callable is copied into both buttons.
    auto toMenu = [w] { w->scenes().LoadScene("MainScene"); };
    // The window object is the backdrop, so a button on it receives the taps beside the panel.
    // This listener is added to any that are already there.
    if (Button* away = window->GetComponent<Button>()) away->onClick.AddListener(toMenu);
    // The lookup depends on the name of the modal's inner panel. If it is not found, the Close
    // button goes on the canvas at the same offset from the bottom, so there is still a way out.
    Transform* panel = window->transform().Find("TournamentWindowPanel");
    // With its centre at 44 and a height of 52 it spans 18 to 70 above the panel's bottom, clear
    // of the join and play buttons, which begin at 86.
    Button& close = ui::TextButton(world, "TournamentWindowClose", panel ? panel : root, {0.5f, 0}, {0, 44}, {200, 52},
                                   OnlineTextOr("UI_CLOSE", "Close"), ui::theme::kStop, 22);
    ui::AddButtonIcon(world, close, "icon_close");
    close.onClick.AddListener(toMenu);
}

// Declares the flag and hides the stored key; it neither reads the address nor creates a client.
void RegisterOnlineHeadless(HeadlessHost& host) {
    host.AddFlag({"server", "ADDRESS", "talk to the game server at ADDRESS (host:port or URL)", nullptr});
    // The player's server secret never reaches a dump or a bug report.
    host.HidePref(ServerManager::kTokenKey);
}

}  // namespace rw
