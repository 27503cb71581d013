/*
 * Builds the journal window and keeps it in step with the journal. Build makes the widgets once;
 * Refresh filters the entries, newest first, into shown_ and from there fills the rows, the chosen
 * entry's details and plot, and the bests. A small pool of rows is moved along the list as it
 * scrolls, so the number of widgets does not grow with the journal. shown_ holds pointers into the
 * store's list, so LateUpdate, FillRows, Choose and the row clicks test Stale before they use it.
 */
#include "flow/JournalScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "core/GameManager.h"
#include "flow/GameScenes.h"
#include "flow/Journal.h"
#include "flow/LanguageManager.h"
#include "flow/LocalizationUIText.h"
#include "platform/Assert.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/DataDir.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/ImageDecode.h"
#include "platform/PreferenceStore.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"

namespace rw {

namespace {

const Color kPanel{0.07f, 0.10f, 0.14f, 1.0f};
const Color kInset{0.11f, 0.15f, 0.20f, 1.0f};
const Color kRowA{0.15f, 0.20f, 0.27f, 1.0f};
const Color kRowB{0.13f, 0.18f, 0.24f, 1.0f};
const Color kRowChosen{0.16f, 0.27f, 0.40f, 1.0f};  // deep enough for the outcome's warm words
const Color kBlue{0.20f, 0.45f, 0.70f, 1.0f};
const Color kRed{0.70f, 0.22f, 0.20f, 1.0f};
const Color kGrey{0.30f, 0.34f, 0.40f, 1.0f};
const Color kTensionColour{1.0f, 0.55f, 0.25f, 1.0f};
const Color kLineColour{0.45f, 0.78f, 1.0f, 1.0f};
const Color kLimitColour{0.95f, 0.30f, 0.30f, 0.9f};
const Color kRunColour{0.45f, 0.70f, 1.0f, 0.16f};
const Color kDragColour{1.0f, 0.86f, 0.30f, 1.0f};
const Color kBreakColour{1.0f, 0.25f, 0.25f, 1.0f};
const Color kTextSoft{0.80f, 0.85f, 0.90f, 1.0f};
// The pool must cover the list's height in rows and one more, because a scrolled list shows part
// of a row at both ends.
constexpr int kPoolRows = 11;
constexpr Vec2 kPlotSize{600.0f, 230.0f};
constexpr Vec2 kListSize{550.0f, 530.0f};

std::string Say(const std::string& key, const char* english) {
    if (LanguageManager* lang = LanguageManager::Instance()) {
        const std::string& t = lang->GetText(key);
        if (!t.empty() && t != LanguageManager::kUndefined) return t;
    }
    return english;
}

// Puts args[0] for {0}, args[1] for {1} and so on, at each place the tag occurs: "{0} on {1}" with
// "Worm" and "No. 6" gives "Worm on No. 6". The search resumes behind the inserted text, so an
// argument that contains its own tag does not loop forever.
std::string Fill(std::string pattern, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string tag = "{" + std::to_string(i) + "}";
        for (size_t at = pattern.find(tag); at != std::string::npos; at = pattern.find(tag, at + args[i].size()))
            pattern.replace(at, tag.size(), args[i]);
    }
    return pattern;
}

std::string Fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    return buf;
}

const char* OutcomeKey(JournalOutcome o) {
    switch (o) {
        case JournalOutcome::Kept: return "JOURNAL_KEPT";
        case JournalOutcome::Released: return "JOURNAL_RELEASED";
        case JournalOutcome::LineBroke: return "JOURNAL_LINE_BROKE";
        case JournalOutcome::RodBroke: return "JOURNAL_ROD_BROKE";
        case JournalOutcome::Escaped: return "JOURNAL_ESCAPED";
        case JournalOutcome::Cut: return "JOURNAL_CUT";
    }
    return "JOURNAL_ESCAPED";
}

std::string OutcomeText(JournalOutcome o) {
    // Indexed by the enum's value, so the words must stand in the order of JournalOutcome.
    static const char* english[] = {"Kept", "Released", "Line broke", "Rod broke", "Escaped", "Line cut"};
    return Say(OutcomeKey(o), english[int(o)]);
}

Color OutcomeColour(JournalOutcome o) {
    switch (o) {
        case JournalOutcome::Kept: return {0.55f, 0.90f, 0.55f, 1.0f};
        case JournalOutcome::Released: return {0.60f, 0.85f, 1.0f, 1.0f};
        default: return {1.0f, 0.60f, 0.50f, 1.0f};
    }
}

// Tries the translated name, then the catalogue's own. Without a record, a negative id (nothing
// used) reads "-" and an id the catalogue does not know, say 7, reads "#7".
template <class Rec>
std::string ItemName(const Rec* rec, int id) {
    if (!rec) return id < 0 ? std::string("-") : "#" + std::to_string(id);
    if (!rec->Language_key_name.empty()) {
        const std::string t = Say(rec->Language_key_name, "");
        if (!t.empty()) return t;
    }
    return rec->Name;
}

// The button must have a Text below it; the result is used without a test.
Text& Caption(Button& b) { return *b.gameObject().GetComponentInChildren<Text>(true); }

// A plain quad of the plot, lower-left at `at`, in plot units (origin
// lower-left of the plot).
Image& Quad(World& w, Transform* plot, const char* name, Vec2 at, Vec2 size, Color c) {
    // Elements are placed by their centre, so half the size is added: a quad at {100, 0} of size
    // {2, 230} is centred on {101, 115}.
    auto& rt = ui::Element(w, name, plot, {0, 0}, {at.x + size.x * 0.5f, at.y + size.y * 0.5f}, size);
    Image& img = ui::AddImage(rt, c);
    // Marks take no touches.
    img.raycastTarget = false;
    // A chart's marks are drawn over one another and over its ground.
    rt.gameObject().AddComponent<UIOverlay>();
    return img;
}

}  // namespace

// Returns the screen that is already open, if there is one. That screen keeps the onClose it was
// made with, and the one passed here goes unused.
JournalScreen& JournalScreen::Open(World& w, std::function<void()> onClose) {
    if (GameObject* open = w.Find(kCanvasName))
        if (JournalScreen* s = open->GetComponentInChildren<JournalScreen>(true)) return *s;
    GameObject& root = CreateUIObject(w, kCanvasName, nullptr);
    root.AddComponent<Canvas>().sortingOrder = 50;
    JournalScreen& s = Build(w, &root.transform());
    s.onClose = std::move(onClose);
    return s;
}

// Makes every widget once and keeps pointers to those that change later. The screen component sits
// on the panel, below the shade, so the caller's parent may be its own canvas or another one.
JournalScreen& JournalScreen::Build(World& w, Transform* parent) {
    // Dims what lies below and takes its touches; the window lies on it.
    auto& shade = ui::Cover(w, "JournalShade", parent, ui::theme::kBackdrop);
    shade.gameObject().AddComponent<UIOverlay>();
    auto& panel = ui::Element(w, "JournalPanel", &shade.transform(), {0.5f, 0.5f}, {0, 0}, {1240, 690});
    ui::AddImage(panel, kPanel);
    JournalScreen& s = panel.gameObject().AddComponent<JournalScreen>();
    s.journal = Journal::Of(w);
    Transform* p = &panel.transform();

    Text& title = ui::Label(w, "JournalTitle", p, {0, 1}, {220, -36}, {400, 50}, 34, TextAnchor::MiddleLeft);
    title.text = "<b>" + Say("JOURNAL_TITLE", "Angler's journal") + "</b>";
    s.countText = &ui::Label(w, "JournalCount", p, {0, 1}, {560, -36}, {260, 40}, 20, TextAnchor::MiddleLeft);
    s.countText->color = kTextSoft;
    Button& exportButton = ui::TextButton(w, "JournalExportButton", p, {1, 1}, {-330, -36}, {220, 48},
                                          Say("JOURNAL_EXPORT", "Export CSV"), kBlue, 22);
    // The listeners hold a plain reference to the screen. That works because the buttons are
    // children of the panel that carries it and go when it goes.
    exportButton.onClick.AddListener([&s] { s.Export(); });
    Button& close = ui::TextButton(w, "JournalCloseButton", p, {1, 1}, {-110, -36}, {180, 48},
                                   Say("UI_CLOSE", "Close"), kRed, 22);
    ui::AddButtonIcon(w, close, "icon_close");
    close.onClick.AddListener([&s] { s.Close(); });

    // The filter captions are left empty here; Refresh writes them.
    Button& species = ui::TextButton(w, "JournalSpeciesFilter", p, {0, 1}, {170, -96}, {300, 44}, "", kGrey, 20);
    species.onClick.AddListener([&s] { s.NextSpecies(); });
    s.speciesText = &Caption(species);
    Button& fishery = ui::TextButton(w, "JournalFisheryFilter", p, {0, 1}, {485, -96}, {300, 44}, "", kGrey, 20);
    fishery.onClick.AddListener([&s] { s.NextFishery(); });
    s.fisheryText = &Caption(fishery);

    // ---- the list (left) ------------------------------------------------------------------
    auto& view = ui::Element(w, "JournalList", p, {0, 0}, {20 + kListSize.x * 0.5f, 20 + kListSize.y * 0.5f}, kListSize);
    ui::AddImage(view, kInset);
    view.gameObject().AddComponent<RectMask>();
    s.listScroll = &view.gameObject().AddComponent<ScrollRect>();
    auto& content = ui::Element(w, "JournalRows", &view.transform(), {0.5f, 1}, {0, 0}, {kListSize.x, kListSize.y});
    // With the pivot on the top edge, Refresh can change the height without moving the first row,
    // and anchoredPosition().y is the distance scrolled, which FillRows relies on.
    content.SetPivot({0.5f, 1});
    s.listScroll->content = &content;
    s.listScroll->horizontal = false;
    s.listScroll->movementType = ScrollRect::MovementType::Clamped;
    s.listScroll->scrollSensitivity = 3.0f;
    s.listContent = &content;
    for (int i = 0; i < kPoolRows; ++i) {
        auto& row = ui::Element(w, "JournalRow" + std::to_string(i), &content.transform(), {0.5f, 1},
                                {0, -kRowHeight * (float(i) + 0.5f)}, {kListSize.x - 8, kRowHeight - 4});
        ui::AddImage(row, kRowA);
        Button& b = row.gameObject().AddComponent<Button>();
        GameObject* rowObj = &row.gameObject();
        // Which entry a row shows changes with the scroll, so it is worked out at the click: with
        // firstRow_ at 7, the third row (k = 2) stands for shown_[9].
        b.onClick.AddListener([&s, rowObj] {
            // The pointers in shown_ must be good before one is followed.
            if (s.Stale()) s.Refresh();
            for (size_t k = 0; k < s.rows.size(); ++k)
                if (s.rows[k] == rowObj) {
                    const size_t index = size_t(s.firstRow_) + k;
                    if (index < s.shown_.size()) s.Choose(s.shown_[index]->id);
                }
        });
        // FillRows finds the row's parts by these object names ("Picture", "Name", "Where",
        // "Outcome"), so a rename has to be made in both places.
        auto& pic = ui::Element(w, "Picture", &row.transform(), {0, 0.5f}, {40, 0}, {64, 52});
        Image& picture = ui::AddImage(pic, Color::White());
        picture.preserveAspect = true;
        // The touch goes to the row's button behind the picture.
        picture.raycastTarget = false;
        Text& name = ui::Label(w, "Name", &row.transform(), {0, 0.5f}, {225, 11}, {270, 30}, 21, TextAnchor::MiddleLeft);
        name.fontStyle = FontStyle::Bold;
        Text& where = ui::Label(w, "Where", &row.transform(), {0, 0.5f}, {225, -15}, {270, 24}, 16, TextAnchor::MiddleLeft);
        where.color = kTextSoft;
        ui::Label(w, "Outcome", &row.transform(), {1, 0.5f}, {-80, 0}, {150, 40}, 18, TextAnchor::MiddleRight);
        s.rows.push_back(rowObj);
    }
    s.emptyText = &ui::Label(w, "JournalEmpty", &view.transform(), {0.5f, 0.5f}, {0, 0}, {480, 160}, 22);
    s.emptyText->text = Say("JOURNAL_EMPTY", "No fish yet. Every fish you hook is written here, with its fight.");

    // ---- the chosen entry (right) -----------------------------------------------------------
    const float rx = 20 + kListSize.x + 20;  // left edge of the right side
    // The right side starts at rx = 20 + 550 + 20 = 590. A text 620 wide centred on rx + 310 = 900
    // therefore runs from 590 to 1210 in the 1240 wide panel. ShowDetail sets this same place and
    // size again, so change them together.
    s.detailText = &ui::Label(w, "JournalDetail", p, {0, 1}, {rx + 310, -200}, {620, 130}, 18, TextAnchor::UpperLeft);
    auto& photo = ui::Element(w, "JournalPhoto", p, {0, 1}, {rx + 530, -200}, {180, 130});
    s.photo = &ui::AddImage(photo, Color::White());
    s.photo->preserveAspect = true;
    s.photo->raycastTarget = false;
    // Hidden until ShowDetail has a picture for it.
    photo.gameObject().SetActive(false);
    s.reasonText = &ui::Label(w, "JournalReason", p, {0, 1}, {rx + 310, -300}, {620, 50}, 17, TextAnchor::UpperLeft);
    s.reasonText->color = {1.0f, 0.78f, 0.70f, 1.0f};

    // The ground is 30 higher than the plot. With the plot raised by 5, that leaves 20 below it
    // for the time labels and 10 above.
    auto& plotBack = ui::Element(w, "JournalPlotBack", p, {0, 1}, {rx + 310, -455}, kPlotSize + Vec2{0, 30});
    ui::AddImage(plotBack, kInset).raycastTarget = false;
    // The plot and its scales lie on their ground, a little above its middle.
    auto& plot = ui::Element(w, "JournalPlot", &plotBack.transform(), {0.5f, 0.5f}, {0, 5}, kPlotSize);
    s.plot = &plot;
    s.plotEmptyText = &ui::Label(w, "JournalPlotEmpty", &plotBack.transform(), {0.5f, 0.5f}, {0, 5}, {600, 60}, 18);
    s.plotEmptyText->color = kTextSoft;
    // Legend under the plot: what each colour is.
    auto legend = [&](const char* name, float x, Color c, const std::string& text) {
        auto& sw = ui::Element(w, std::string(name) + "Swatch", p, {0, 1}, {rx + x, -590}, {22, 6});
        ui::AddImage(sw, c).raycastTarget = false;
        Text& t = ui::Label(w, name, p, {0, 1}, {rx + x + 80, -590}, {130, 24}, 15, TextAnchor::MiddleLeft);
        t.text = text;
        t.color = kTextSoft;
    };
    legend("LegendTension", 10, kTensionColour, Say("JOURNAL_TENSION", "Tension"));
    legend("LegendLine", 160, kLineColour, Say("JOURNAL_LINE", "Line out"));
    legend("LegendRun", 310, {0.45f, 0.70f, 1.0f, 0.6f}, Say("JOURNAL_RUN", "Run"));
    legend("LegendDrag", 430, kDragColour, Say("JOURNAL_DRAG", "Drag change"));
    legend("LegendBreak", 570, kBreakColour, Say("JOURNAL_BREAK", "Break"));

    s.bestsText = &ui::Label(w, "JournalBests", p, {0, 0}, {rx + 310, 50}, {620, 66}, 16, TextAnchor::UpperLeft);
    s.statusText = &ui::Label(w, "JournalStatus", p, {0, 0}, {rx + 310, 12}, {620, 24}, 15, TextAnchor::MiddleLeft);
    s.statusText->color = {1.0f, 0.85f, 0.55f, 1.0f};
    // Comes last because it fills the widgets made above; FillRows asserts that the list is there.
    s.Refresh();
    return s;
}

std::string JournalScreen::FishName(int id) const {
    const GameManager* gm = GameManager::Instance();
    return ItemName(gm ? gm->Fish(id) : nullptr, id);
}

// The language's text comes first, then the title the menu uses, then a numbered name such as
// "Fishery 4". A negative id is never looked up in the languages and reads "-" unless the journal
// has a title for it.
std::string JournalScreen::FisheryName(int id) const {
    std::string title;
    if (journal) {
        auto it = journal->fisheryNames.find(id);
        if (it != journal->fisheryNames.end()) title = it->second;
    }
    // In the player's language, as the menu names it.
    if (id >= 0) title = Say("LOC_" + std::to_string(id), title.c_str());
    if (!title.empty()) return title;
    return id < 0 ? std::string("-") : Fill(Say("JOURNAL_FISHERY_N", "Fishery {0}"), {std::to_string(id)});
}

// Rebuilds everything shown from the store. It has to run after any change to the filters or to
// the number of entries, since the rows and the details work from shown_ alone.
void JournalScreen::Refresh() {
    shown_.clear();
    if (journal) {
        const auto& all = journal->store().entries();
        shown_.reserve(all.size());
        // The store keeps the oldest entry first; walking it backwards puts the newest on top.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (speciesFilter >= 0 && it->fishId != speciesFilter) continue;
            // Here -2 means all fisheries, because -1 can be an entry's own value and can be
            // filtered for. The species filter takes any negative value as all.
            if (fisheryFilter > -2 && it->fishery != fisheryFilter) continue;
            shown_.push_back(&*it);
        }
        // The count of all entries, not of those that pass the filters, as Stale compares it with
        // the store's size.
        shownFor_ = all.size();
    }
    if (speciesText)
        speciesText->text = Say("JOURNAL_SPECIES", "Species") + ": " +
                            (speciesFilter < 0 ? Say("JOURNAL_ALL", "all") : FishName(speciesFilter));
    if (fisheryText)
        fisheryText->text = Say("JOURNAL_FISHERY", "Fishery") + ": " +
                            (fisheryFilter < -1 ? Say("JOURNAL_ALL", "all") : FisheryName(fisheryFilter));
    if (countText) countText->text = Fill(Say("JOURNAL_COUNT", "{0} fish"), {std::to_string(shown_.size())});
    // The content is as long as all shown entries would be, though only the pool's rows exist, so
    // the scroll range is right. It is not made shorter than the view.
    if (listContent)
        listContent->SetSizeDelta({kListSize.x, std::max(kListSize.y, kRowHeight * float(shown_.size()))});
    if (emptyText) emptyText->gameObject().SetActive(shown_.empty());
    bool chosenShown = false;
    for (auto* e : shown_) chosenShown = chosenShown || e->id == chosen;
    // A choice that the filters hide gives way to the newest entry listed, or to 0 when the list
    // is empty.
    if (!chosenShown) chosen = shown_.empty() ? 0 : shown_.front()->id;
    if (statusText && journal && !journal->store().problem().empty())
        statusText->text = Say("JOURNAL_NOT_KEPT", "The journal is not being saved:") + " " + journal->store().problem();
    // Forced, because the first row may have the same index as before and yet stand for another
    // entry.
    FillRows(true);
    ShowDetail();
    ShowBests();
}

// The list holds pointers into the journal's entries: an entry added since
// (a fish written while the screen is open) may have moved them.
bool JournalScreen::Stale() const { return journal && journal->store().entries().size() != shownFor_; }

// Lays the pool over the part of the list in view: row k shows entry first + k and moves to that
// entry's place in the content. Without force it returns early while the first row is unchanged,
// which keeps the call from LateUpdate cheap.
void JournalScreen::FillRows(bool force) {
    // Refresh brings shownFor_ up to date and then calls back here, so this goes no deeper than
    // one round.
    if (Stale()) return Refresh();
    RW_ASSERT(listContent, "the journal screen was made without its list (JournalScreen::Build)");
    if (!listContent) return;
    const float scrolled = std::max(0.0f, listContent->anchoredPosition().y);
    // Rounded down so that a row partly scrolled out is still drawn: 2.5 rows of scroll give 2.
    // Negative scroll counts as 0.
    const int first = std::max(0, int(scrolled / kRowHeight));
    if (!force && first == firstRow_) return;
    firstRow_ = first;
    const GameManager* gm = GameManager::Instance();
    for (size_t k = 0; k < rows.size(); ++k) {
        GameObject* row = rows[k];
        const size_t index = size_t(first) + k;
        // Fewer entries than rows from here on: the spare rows are hidden, and shown again once
        // the list grows.
        if (index >= shown_.size()) {
            row->SetActive(false);
            continue;
        }
        row->SetActive(true);
        const JournalEntry& e = *shown_[index];
        // The place comes from the entry's index, not from k, since the rows lie in the scrolled
        // content: entry 7 is centred 7.5 row heights below the top.
        if (auto* rt = row->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({0, -kRowHeight * (float(index) + 0.5f)});
        // The stripes follow the entry's index too, so they travel with the entries and do not
        // flicker as the pool moves on.
        if (Image* back = row->GetComponent<Image>()) back->color = e.id == chosen ? kRowChosen : (index % 2 ? kRowB : kRowA);
        const GameManager::GameFish* fish = gm ? gm->Fish(e.fishId) : nullptr;
        for (Image* img : row->GetComponentsInChildren<Image>(true))
            if (img->gameObject().name == "Picture") img->sprite = Sprite::Named(fish ? fish->Icon : std::string());
        for (Text* t : row->GetComponentsInChildren<Text>(true)) {
            const std::string& n = t->gameObject().name;
            if (n == "Name") t->text = FishName(e.fishId) + "  " + Fixed(e.kg, 2) + " kg";
            else if (n == "Where") t->text = e.when + " · " + FisheryName(e.fishery);
            else if (n == "Outcome") {
                t->text = OutcomeText(e.outcome);
                t->color = OutcomeColour(e.outcome);
            }
        }
    }
}

void JournalScreen::Choose(std::int64_t id) {
    // Set before the test, so that a Refresh keeps the new choice if the filters still list it.
    chosen = id;
    if (Stale()) return Refresh();
    // Forced, to move the highlight although the list has not scrolled.
    FillRows(true);
    ShowDetail();
}

// Shows the chosen entry's words, photo and plot. It first takes away what the last choice left,
// so that an entry without a photo or a trace does not show another's.
void JournalScreen::ShowDetail() {
    const JournalEntry* listed = nullptr;
    for (auto* e : shown_)
        if (e->id == chosen) listed = e;
    // Walks a copy of the child list, because destroying a child may change the list itself.
    if (plot)
        for (Transform* child : std::vector<Transform*>(plot->transform().children()))
            world().Destroy(child->gameObject());
    if (photo) photo->gameObject().SetActive(false);
    // Undoes the narrower text that an entry with a photo leaves behind.
    if (auto* rt = detailText ? detailText->gameObject().GetComponent<RectTransform>() : nullptr) {
        rt->SetSizeDelta({620, 130});
        rt->SetAnchoredPosition({20 + kListSize.x + 20 + 310, -200});
    }
    // Nothing is listed, as in an empty journal: the texts are cleared and the plot's place holds
    // a hint.
    if (!listed) {
        if (detailText) detailText->text.clear();
        if (reasonText) reasonText->text.clear();
        if (plotEmptyText) {
            plotEmptyText->text = Say("JOURNAL_CHOOSE", "Choose a fish to see its fight.");
            plotEmptyText->gameObject().SetActive(true);
        }
        return;
    }
    const JournalEntry& e = *listed;
    const GameManager* gm = GameManager::Instance();
    static const char* weather[] = {"Sunny", "Cloudy", "Overcast", "Rain", "Storm"};
    // Keeps a stored value outside 0 to 4 from reading past the table; -1 shows as Sunny.
    const int wi = std::clamp(e.weather, 0, 4);
    const std::string bait = ItemName(gm ? gm->Bait(e.baitId) : nullptr, e.baitId);
    if (detailText)
        detailText->text =
            "<b>" + FishName(e.fishId) + "  " + Fixed(e.kg, 2) + " kg</b>  <color=#" +
            (e.outcome == JournalOutcome::Kept || e.outcome == JournalOutcome::Released ? std::string("9fe59f") : "ff9a80") +
            ">" + OutcomeText(e.outcome) + "</color>\n" + FisheryName(e.fishery) + " · " +
            Fill(Say("JOURNAL_DAY", "day {0}"), {std::to_string(e.playDay)}) + " · " + e.when + " · " +
            Say("JOURNAL_WEATHER_" + std::to_string(wi), weather[wi]) + "\n" +
            Fill(Say(e.lure ? "JOURNAL_TACKLE_LURE" : "JOURNAL_TACKLE", "{0} on {1}, {2}, {3}"),
                 {bait, ItemName(gm ? gm->Hook(e.hookId) : nullptr, e.hookId),
                  ItemName(gm ? gm->Line(e.lineId) : nullptr, e.lineId),
                  ItemName(gm ? gm->Rod(e.rodId) : nullptr, e.rodId)}) +
            "\n" +
            Fill(Say("JOURNAL_FIGHT_FIGURES", "Fight {0} s · greatest tension {1} % · drag at the strike {2} %"),
                 {Fixed(e.fightSeconds, 1), Fixed(e.maxTension * 100.0f, 0), Fixed(e.drag * 100.0f, 0)});
    if (reasonText) reasonText->text = e.reason;
    if (photo && !e.photo.empty()) {
        // A photo that has been deleted or does not decode is passed over without a message, and
        // the details keep their full width.
        std::ifstream in(e.photo, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string why;
        if (PicturePtr pic = in ? DecodeImage(bytes.str(), &why) : nullptr) {
            // The hands hold the fish low in the middle of the view: show that part.
            const float pw = float(pic->width), ph = float(pic->height);
            // Of a picture 1000 by 800 this takes a part 600 by 440, starting 200 from the left.
            photo->sprite = Sprite::Create(pic, {pw * 0.2f, 0.0f, pw * 0.6f, ph * 0.55f});
            photo->gameObject().SetActive(true);
            // The photo takes the right of the details.
            if (auto* rt = detailText ? detailText->gameObject().GetComponent<RectTransform>() : nullptr) {
                // Now 420 wide and centred on rx + 210, the text ends at 1010, and the photo, 180
                // wide around 1120, starts at 1030.
                rt->SetSizeDelta({420, 130});
                rt->SetAnchoredPosition({20 + kListSize.x + 20 + 210, -200});
            }
        }
    }
    // The trace is loaded into a copy, so the entry in the store stays as it is. Fewer than two
    // samples span no time and are not drawn.
    JournalEntry traced = e;
    const bool hasTrace = journal && journal->store().LoadTrace(traced) && traced.tension.size() >= 2;
    if (plotEmptyText) {
        plotEmptyText->text = Say("JOURNAL_NO_TRACE", "This fight was too short to draw.");
        plotEmptyText->gameObject().SetActive(!hasTrace);
    }
    if (hasTrace) DrawPlot(traced);
}

// Tension against its own scale (the limit two thirds up unless the fight
// went higher) and line out against metres, both over the fight's time.
void JournalScreen::DrawPlot(const JournalEntry& e) {
    World& w = world();
    Transform* pt = &plot->transform();
    const Vec2 size = kPlotSize;
    // The shorter series sets the length. It must hold a sample: the largest values are read
    // through max_element, and n - 1 would wrap at 0.
    const size_t n = std::min(e.tension.size(), e.lineOut.size());
    // Samples mark the ends of steps, so 51 of them at 0.2 s make 10 s. The floor of 0.1 keeps xOf
    // from dividing by zero.
    const float duration = std::max(e.step * float(n - 1), 0.1f);
    // Tension 1 is the limit. A scale of 1.5 puts it 230 / 1.5, about 153 units up; a fight that
    // reached 2.0 gets a scale of 2.2, which lowers the limit to about 105 and leaves a tenth of
    // headroom.
    const float tMax = std::max(1.5f, 1.1f * *std::max_element(e.tension.begin(), e.tension.begin() + long(n)));
    const float lMax = std::max(1.0f, 1.1f * *std::max_element(e.lineOut.begin(), e.lineOut.begin() + long(n)));
    // In a 10 s fight a mark at 2.5 s lies at x = 150. Times beyond the end stay on the right
    // edge.
    auto xOf = [&](float t) { return std::clamp(t / duration, 0.0f, 1.0f) * size.x; };

    // Runs under everything, as bands.
    for (const FightMark& m : e.marks)
        if (m.kind == FightMark::Kind::Run)
            Quad(w, pt, "PlotRun", {xOf(m.t), 0}, {std::max(2.0f, xOf(m.t + m.value) - xOf(m.t)), size.y}, kRunColour);
    // The limit: a dashed level line.
    const float limitY = size.y / tMax;
    // Dashes 9 long, one every 16 units.
    for (float x = 0; x < size.x; x += 16.0f)
        Quad(w, pt, "PlotLimit", {x, limitY - 1}, {9, 2}, kLimitColour);
    Text& limit = ui::Label(w, "PlotLimitLabel", pt, {0, 0}, {size.x - 54, limitY + 11}, {100, 20}, 13, TextAnchor::MiddleRight);
    limit.text = Say("JOURNAL_LIMIT", "limit");
    limit.color = {1.0f, 0.48f, 0.44f, 1.0f};  // the dashes' red, lighter: a word must read on the dark plot

    // Each series as thin bars: in every column, from the lowest to the
    // highest value the column spans (joined to the column before).
    auto series = [&](const std::vector<float>& v, float scale, Color c, const char* name) {
        // No more columns than samples, so that each column has at least one of its own.
        const int cols = std::min<int>(kPlotColumns, int(n));
        const float colW = size.x / float(cols);
        // Holds the last value of the column before. Each column's range starts from it, so a
        // steep jump is drawn as a tall bar and not as a gap.
        float prev = v[0];
        for (int col = 0; col < cols; ++col) {
            // Whole-number division shares out the samples without loss or overlap: with 250
            // samples in 100 columns, column 3 takes samples 7 to 9 and column 4 starts at 10.
            const size_t from = size_t(col) * n / size_t(cols), to = std::max(from + 1, size_t(col + 1) * n / size_t(cols));
            float lo = prev, hi = prev;
            for (size_t i = from; i < to && i < n; ++i) {
                lo = std::min(lo, v[i]);
                hi = std::max(hi, v[i]);
            }
            prev = v[std::min(to, n) - 1];
            const float y0 = std::clamp(lo / scale, 0.0f, 1.0f) * size.y, y1 = std::clamp(hi / scale, 0.0f, 1.0f) * size.y;
            // The extra 0.6 of width closes the seams between columns, and the least height of 2.5
            // keeps a level stretch visible.
            Quad(w, pt, name, {float(col) * colW, y0 - 1.0f}, {colW + 0.6f, std::max(2.5f, y1 - y0 + 2.0f)}, c);
        }
    };
    // Tension is drawn second so that it lies over the line.
    series(e.lineOut, lMax, kLineColour, "PlotLine");
    series(e.tension, tMax, kTensionColour, "PlotTension");

    for (const FightMark& m : e.marks) {
        if (m.kind == FightMark::Kind::Drag) {
            Quad(w, pt, "PlotDrag", {xOf(m.t) - 1, 0}, {2, size.y}, kDragColour);
            // 50 wide and centred 26 to the right, the label starts 1 unit past the drag's line.
            Text& t = ui::Label(w, "PlotDragLabel", pt, {0, 0}, {xOf(m.t) + 26, size.y - 10}, {50, 18}, 13);
            t.text = Fixed(m.value * 100.0f, 0) + "%";
            t.color = kDragColour;
        } else if (m.kind == FightMark::Kind::Break) {
            Quad(w, pt, "PlotBreak", {xOf(m.t) - 2, 0}, {3, size.y}, kBreakColour);
            // A break comes at the fight's end, by the right edge, so its label lies to the left
            // and ends 6 units before the line. It also sits lower than the drag labels and the
            // scale figures, which keeps them apart.
            Text& t = ui::Label(w, "PlotBreakLabel", pt, {0, 0}, {xOf(m.t) - 46, size.y - 34}, {80, 20}, 14,
                                TextAnchor::MiddleRight);
            t.text = "<b>" + Say("JOURNAL_BREAK", "Break") + "</b>";
            t.color = kBreakColour;
        }
    }
    // Scales: time along the bottom, line metres at the right, tension at the left.
    auto label = [&](const char* name, Vec2 at, const std::string& text, TextAnchor a, Color c) {
        Text& t = ui::Label(w, name, pt, {0, 0}, at, {120, 18}, 13, a);
        t.text = text;
        t.color = c;
    };
    // Labels are 120 wide, so a centre at 60 starts the text on the plot's left edge, and size.x -
    // 60 ends it on the right one. At -9 they lie in the strip below the plot.
    label("PlotT0", {60, -9}, "0 s", TextAnchor::MiddleLeft, kTextSoft);
    label("PlotT1", {size.x - 60, -9}, Fixed(duration, 1) + " s", TextAnchor::MiddleRight, kTextSoft);
    label("PlotLineMax", {size.x - 64, size.y - 8}, Fixed(lMax, 0) + " m", TextAnchor::MiddleRight, kLineColour);
    label("PlotTensionMax", {62, size.y - 8}, Fixed(tMax * 100.0f, 0) + " %", TextAnchor::MiddleLeft, kTensionColour);
}

// One line for all species, in order of fish id. The pointers from PersonalBests are used up at
// once, before an entry could be added.
void JournalScreen::ShowBests() {
    if (!bestsText || !journal) return;
    std::string text = "<b>" + Say("JOURNAL_BESTS", "Personal bests") + "</b>  ";
    const auto bests = journal->PersonalBests();
    if (bests.empty()) text += Say("JOURNAL_NO_BESTS", "none yet: land a fish to set one.");
    for (size_t i = 0; i < bests.size(); ++i)
        text += (i ? "  ·  " : "") + FishName(bests[i]->fishId) + " " + Fixed(bests[i]->kg, 2) + " kg";
    bestsText->text = text;
}

void JournalScreen::NextSpecies() {
    if (!journal) return;
    std::set<int> ids;
    for (auto& e : journal->store().entries()) ids.insert(e.fishId);
    // Steps through the species that have entries and then back to all: with ids 3, 7 and 12 the
    // filter goes -1, 3, 7, 12, -1. upper_bound finds the next id even if the present one is no
    // longer in the set. In an empty journal it stays at all.
    auto it = speciesFilter < 0 ? ids.begin() : ids.upper_bound(speciesFilter);
    speciesFilter = it == ids.end() ? -1 : *it;
    Refresh();
}

void JournalScreen::NextFishery() {
    if (!journal) return;
    std::set<int> ids;
    for (auto& e : journal->store().entries()) ids.insert(e.fishery);
    // The same round as for species, but all is -2, so entries with fishery -1 get a turn: with
    // -1, 2 and 5 it goes -2, -1, 2, 5, -2.
    auto it = fisheryFilter < -1 ? ids.begin() : ids.upper_bound(fisheryFilter);
    fisheryFilter = it == ids.end() ? -2 : *it;
    Refresh();
}

// Without a file name the journal goes to journal.csv beside the profile, or in the data folder
// when the profile has no path. The outcome is written to the status line as well as returned.
bool JournalScreen::Export(const std::string& file) {
    if (!journal) return false;
    std::string target = file;
    if (target.empty()) {
        const PreferenceStore* prefs = world().services().prefs;
        std::string folder = prefs ? prefs->filePath() : std::string();
        folder = folder.empty() ? DataDir() : folder.substr(0, folder.find_last_of('/'));
        if (folder.empty()) {
            if (statusText) statusText->text = Say("JOURNAL_EXPORT_FAILED", "Could not export:") + " no data folder";
            return false;
        }
        target = folder + "/journal.csv";
    }
    std::string why;
    const bool ok = journal->WriteCsv(target, &why);
    if (statusText)
        statusText->text = ok ? Fill(Say("JOURNAL_EXPORTED", "Journal saved to {0}"), {target})
                              : Say("JOURNAL_EXPORT_FAILED", "Could not export:") + " " + why;
    return ok;
}

void JournalScreen::Close() {
    // The screen's own canvas goes with it (the window lies on its backdrop under it).
    GameObject* root = &gameObject();
    while (root->name != kCanvasName && root->transform().parent()) root = &root->transform().parent()->gameObject();
    // Moved out first, because the callback has to outlive the screen that owns it.
    auto done = std::move(onClose);
    // A screen built under some other parent finds no canvas of its own name. Nothing is destroyed
    // then, and only the callback runs.
    if (root->name == kCanvasName) world().Destroy(*root);
    // Called last, since it may load another scene.
    if (done) done();
}

// The catalogue and the languages are awake by now, whatever opened the screen.
void JournalScreen::Start() { Refresh(); }

// Runs each frame: a fish written meanwhile calls for a full Refresh, otherwise the rows only
// follow the scroll.
void JournalScreen::LateUpdate() {
    if (Stale()) Refresh();
    else FillRows(false);
}

void BuildJournalScene(World& w) {
    JournalScreen& s = JournalScreen::Open(w);
    // The callback outlives this function, so it holds a pointer to the world and not the
    // parameter.
    World* wp = &w;
    s.onClose = [wp] { wp->scenes().LoadScene(GameScenes::kMainScene); };
}

}  // namespace rw
