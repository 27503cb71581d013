/*
 * Builds the panels of a quest run as named templates, and the QuestManager object that goes with
 * them. Each builder makes the widgets, then stores pointers to them in a QuestPanel or
 * QuestPanelDone on the same tree, which works them from there. One builder serves both endings,
 * told apart by a flag. The templates have to be registered before they are asked for by name, and
 * come without a parent, so the caller must place them.
 */
#include "flow/scenes/QuestRunPanels.h"

#include "flow/LocalizationUIText.h"
#include "flow/QuestManager.h"
#include "flow/QuestPanel.h"
#include "flow/QuestPanelDone.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"

namespace rw {

namespace {

const Color kPanel = ui::theme::kPanel;
const Color kGreen = ui::theme::kGo;
const Color kBlue = ui::theme::kAction;

void Say(Text& t, const char* key) { t.gameObject().AddComponent<LocalizationUIText>(key); }

// Top right of the fishing screen, under the pause button: clear of the
// tackle row, the tension bar and the keepnet.
GameObject& RunPanel(World& w) {
    auto& rt = ui::Element(w, "QuestPanel", nullptr, {1, 1}, {-240, -160}, {440, 120});
    // The images here let touches through, as the panel lies over a fishing screen that is still
    // in play.
    ui::AddImage(rt, kPanel).raycastTarget = false;
    QuestPanel& p = rt.gameObject().AddComponent<QuestPanel>();
    Transform* r = &rt.transform();
    auto& clock = ui::Element(w, "TimeImage", r, {0, 1}, {36, -30}, {30, 30});
    p.TimeImage = &ui::AddImage(clock, Color::White(), "circle");
    p.TimeImage->raycastTarget = false;
    p.TimeText = &ui::Label(w, "TimeText", r, {0, 1}, {110, -30}, {110, 40}, 28, TextAnchor::MiddleLeft);
    auto& bar = ui::Element(w, "ProgressBack", r, {1, 1}, {-130, -30}, {220, 22});
    ui::AddImage(bar, {0.15f, 0.2f, 0.25f, 1}).raycastTarget = false;
    // The fill is as large as its track and is shown in part by fillAmount: 0.25 shows 55 of the
    // 220 units. It starts at 0, so the bar looks empty until progress is set.
    auto& fill = ui::Element(w, "ProgressImage", &bar.transform(), {0.5f, 0.5f}, {0, 0}, {220, 22});
    p.ProgressImage = &ui::AddImage(fill, {0.35f, 0.8f, 0.4f, 1});
    fill.gameObject().AddComponent<UIOverlay>();  // the fill lies on its track, under the figure
    p.ProgressImage->raycastTarget = false;
    p.ProgressImage->fillMethod = FillMethod::Horizontal;
    p.ProgressImage->fillAmount = 0.0f;
    p.ProgressText = &ui::Label(w, "ProgressText", &bar.transform(), {0.5f, 0.5f}, {0, 0}, {220, 22}, 18);
    p.TargetsText = &ui::Label(w, "TargetsText", r, {0.5f, 0}, {0, 36}, {420, 60}, 18);
    return rt.gameObject();
}

// A modal window: the run is over, its dimmed backdrop holds the touches
// off the fishing screen below.
GameObject& DonePanel(World& w, bool success) {
    auto& root = ui::Cover(w, success ? "QuestPanelDone" : "QuestPanelDoneTimeOut", nullptr, ui::theme::kBackdrop);
    root.gameObject().AddComponent<UIOverlay>();
    QuestPanelDone& d = root.gameObject().AddComponent<QuestPanelDone>();
    auto& rt = ui::Element(w, "QuestDoneWindow", &root.transform(), {0.5f, 0.5f}, {0, 0}, {560, 300});
    ui::AddImage(rt, kPanel);
    // The same flag picks the object's name, the message and its language key, so all of them must
    // change together.
    d.SuccessDoneType = success;
    Transform* r = &rt.transform();
    Text& head = ui::Label(w, "Message", r, {0.5f, 1}, {0, -70}, {520, 80}, 34);
    head.text = success ? "<color=green><b>Target reached!</b></color>" : "<color=red><b>Time is up. Try again!</b></color>";
    Say(head, success ? "UI_QUEST_DONE" : "UI_QUEST_FAILED");
    d.messageText = &head;
    Text& level = ui::Label(w, "LevelText", r, {0.5f, 1}, {0, -138}, {520, 40}, 26);
    d.levelText = &level;
    // The level and permit lines start hidden and empty, so a run that brings neither shows only
    // the message. Each has its own fixed place, so showing one doesn't move the other.
    level.gameObject().SetActive(false);
    Text& permit = ui::Label(w, "PermitText", r, {0.5f, 1}, {0, -182}, {520, 40}, 24);
    permit.color = {1.0f, 0.85f, 0.3f, 1};
    d.permitText = &permit;
    permit.gameObject().SetActive(false);
    Button& map = ui::TextButton(w, "BackToMapButton", r, {0.5f, 0}, {-130, 60}, {230, 60}, "Back to the map", kBlue, 22);
    Say(*map.gameObject().GetComponentInChildren<Text>(true), "UI_BACK_TO_MAP");
    // The listener refers to the QuestPanelDone on the root above this button, so the two belong
    // to one tree.
    map.onClick.AddListener([&d] { d.BackToMapButton(); });
    Button& next = ui::TextButton(w, "NextTargetButton", r, {0.5f, 0}, {130, 60}, {230, 60}, "Next target", kGreen, 22);
    Say(*next.gameObject().GetComponentInChildren<Text>(true), "UI_NEXT_TARGET");
    next.onClick.AddListener([&d] { d.NextQuestButton(); });
    // Kept as the object, not the Button, so that the whole button can be switched off when there
    // is no use for it.
    d.NextTargetButton = &next.gameObject();
    return root.gameObject();
}

}  // namespace

void RegisterQuestRunTemplates(World& w) {
    w.RegisterTemplate("QuestPanel", [](World& world) -> GameObject& { return RunPanel(world); });
    w.RegisterTemplate("QuestPanelDone", [](World& world) -> GameObject& { return DonePanel(world, true); });
    w.RegisterTemplate("QuestPanelDoneTimeOut", [](World& world) -> GameObject& { return DonePanel(world, false); });
}

// Doesn't look for a manager already there: a second call in the same world would add a second
// one.
QuestManager& AddQuestRun(World& w) { return w.CreateObject("QuestManager").AddComponent<QuestManager>(); }

}  // namespace rw
