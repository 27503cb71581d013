// Touches through real Input frames: which element a touch hits, clicks
// against drags, sliders, scroll views and run-time bound handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/EventTrigger.h"
#include "platform/RectMask.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/UiFixture.h"

using namespace rw;
using namespace rw::testui;

namespace {

// Logs every pointer event it gets as "<name>:<event>".
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IDropHandler {
    // The log belongs to the test and is not owned here. Recorders on several objects can share
    // one, so their events land in a single sequence. The test's local log is gone before the
    // fixture's world is torn down, so no event may reach a recorder after the test body ends.
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void Note(const char* e) { log->push_back(gameObject().name + ":" + e); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
};

using Log = std::vector<std::string>;

// Presses only: leaves drags to whatever holds it.
struct PressRecorder : Component, IPointerDownHandler, IPointerUpHandler {
    Log* log;
    explicit PressRecorder(Log* l) : log(l) {}
    void OnPointerDown(PointerEventData&) override { log->push_back(gameObject().name + ":down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(gameObject().name + ":up"); }
};

// Positions passed to Frame, Tap and Swipe are screen pixels with y pointing up, and the canvas
// centre is at (640, 360). A picture placed at offset {300, 0} is therefore touched at (940, 360),
// and one at {-500, -200} at (140, 160).
class EventsTest : public UITest {
protected:
    // The listener keeps the raw pointer, so the counter must stay alive for as long as the button
    // can be clicked. The button is returned so that a test can change its state or add further
    // listeners after this one.
    Button& MakeButton(GameObject& o, int* clicks) {
        auto& b = o.AddComponent<Button>();
        b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

}  // namespace

TEST_F(EventsTest, TopmostTargetWinsAndBlockersStepAside) {
    GameObject& back = Picture("back", nullptr, {0, 0}, {300, 300});
    GameObject& front = Picture("front", nullptr, {50, 0}, {300, 300});
    // back spans x 490 to 790 and front, shifted by 50, spans 540 to 840. So x 690 lies on both,
    // while 520 lies on back alone.
    const Vec2 overlap{690, 360}, backOnly{520, 360};
    EXPECT_EQ(ui.RaycastTop(overlap), &front);
    EXPECT_EQ(ui.RaycastTop(backOnly), &back);
    // The full list is ordered from the top down, so the covered picture comes second.
    auto all = ui.RaycastAll(overlap);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].gameObject, &back);

    front.transform().SetAsFirstSibling();  // now drawn below
    EXPECT_EQ(ui.RaycastTop(overlap), &back);
    // Puts front back on top, the state each case below starts from.
    front.transform().SetAsLastSibling();

    struct Case {
        const char* what;
        // The cases run one after another on the same tree, so restore has to undo hide far enough
        // for front to be the top hit again.
        std::function<void()> hide, restore;
    };
    auto* img = front.GetComponent<Image>();
    std::vector<Case> cases = {
        {"no raycast target", [&] { img->raycastTarget = false; }, [&] { img->raycastTarget = true; }},
        {"inactive", [&] { front.SetActive(false); }, [&] { front.SetActive(true); }},
        {"graphic disabled", [&] { img->SetEnabled(false); }, [&] { img->SetEnabled(true); }},
    };
    // A group that lets touches through, on a parent.
    GameObject& holder = Element("holder", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 10});
    auto& group = holder.AddComponent<CanvasGroup>();
    // This case has to stay last: its restore turns blocking back on but leaves front under the
    // holder. The transparency check after the loop relies on that, because the group's alpha only
    // concerns front while front is its child.
    cases.push_back({"group not blocking",
                     [&] { front.transform().SetParent(&holder.transform()); group.blocksRaycasts = false; },
                     [&] { group.blocksRaycasts = true; }});
    for (auto& c : cases) {
        c.hide();
        EXPECT_EQ(ui.RaycastTop(overlap), &back) << c.what;
        c.restore();
        EXPECT_EQ(ui.RaycastTop(overlap), &front) << c.what;
    }
    // A transparent group still takes touches while it blocks them.
    group.alpha = 0.0f;
    EXPECT_EQ(ui.RaycastTop(overlap), &front);
    // Both pictures are far from this corner, so the ray finds nothing and the answer is null.
    EXPECT_EQ(ui.RaycastTop({50, 50}), nullptr);
}

TEST_F(EventsTest, MasksClipTouchesAndHigherCanvasesDrawOnTop) {
    GameObject& view = Element("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
    view.AddComponent<RectMask>();
    // The view covers x 540 to 740 and the item 690 to 890. A touch at 700 is inside both; one at
    // 800 is still on the item but outside the mask.
    GameObject& item = Picture("item", &view.transform(), {150, 0}, {200, 100});  // half outside
    EXPECT_EQ(ui.RaycastTop({700, 360}), &item);
    EXPECT_EQ(ui.RaycastTop({800, 360}), nullptr);  // clipped away

    GameObject& popupRoot = CreateUIObject(world, "Popup", nullptr);
    auto& popup = popupRoot.AddComponent<Canvas>();
    GameObject& cover = Picture("cover", &popupRoot.transform(), {0, 0}, {1280, 720});
    EXPECT_EQ(ui.RaycastTop({700, 360}), &cover);
    // The popup's canvas was created later and was hit first until now. A lower sorting order
    // sends everything on it behind the main canvas, even a cover that fills the screen.
    popup.sortingOrder = -1;
    EXPECT_EQ(ui.RaycastTop({700, 360}), &item);
}

TEST_F(EventsTest, ClicksNeedPressAndReleaseOnTheSameButton) {
    int clicks = 0;
    GameObject& btn = Picture("btn", nullptr, {0, 0}, {200, 80});
    MakeButton(btn, &clicks);
    // Anchors from 0 to 1 with no extra size stretch the label over the whole button, so every tap
    // on the button is also a tap on the label.
    GameObject& label = Element("label", &btn.transform(), {0, 0}, {1, 1}, {}, {});
    label.AddComponent<Text>().text = "OK";  // touches on the label reach the button

    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    // Press and release inside one frame (a quick tap).
    input.BeginFrame();
    // Both changes arrive before the frame runs, and the pointer is up before and after it.
    // Comparing only the state at the end of each frame would miss this tap, so the press and the
    // release must both be kept.
    input.SetPointer({650, 370}, true);
    input.SetPointer({650, 370}, false);
    world.Frame(1 / 60.0f);
    EXPECT_EQ(clicks, 2);
    // A small wobble is still a click.
    Swipe({640, 360}, {646, 364});
    // The release is 6 px across and 4 px up from the press, about 7.2 px away, and still on the
    // button.
    EXPECT_EQ(clicks, 3);
    // Released elsewhere: no click.
    Swipe({640, 360}, {100, 100});
    EXPECT_EQ(clicks, 3);
    // Pressed elsewhere, released on it: no click.
    Swipe({100, 100}, {640, 360});
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventsTest, DisabledButtonsDoNotClick) {
    int clicks = 0;
    GameObject& holder = Element("holder", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 10});
    auto& group = holder.AddComponent<CanvasGroup>();
    GameObject& btn = Picture("btn", &holder.transform(), {0, 0}, {200, 80});
    Button& b = MakeButton(btn, &clicks);
    auto* img = btn.GetComponent<Image>();

    b.interactable = false;
    Tap({640, 360});
    Idle();
    // The tint shows the disabled state even though a touch has just come and gone.
    EXPECT_EQ(img->tint, b.disabledColor);
    b.interactable = true;
    group.interactable = false;
    Tap({640, 360});
    group.interactable = true;
    b.SetEnabled(false);  // the component switched off
    Tap({640, 360});
    // One check covers all three taps above: the button not interactable, its parent group not
    // interactable, and the component disabled. The counter only grows, so a click from any of
    // them would show here.
    EXPECT_EQ(clicks, 0);
    b.SetEnabled(true);
    Frame({640, 360}, true);
    // An idle frame does not lift the finger. The press is still held, so the pressed tint must
    // stay, and the click comes only with the release below.
    Idle();
    EXPECT_EQ(img->tint, b.pressedColor);
    Frame({640, 360}, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tint, b.normalColor);
}

TEST_F(EventsTest, DragSequenceOnADraggableIcon) {
    Log log;
    GameObject& icon = Picture("icon", nullptr, {0, 0}, {100, 100});
    icon.AddComponent<Recorder>(&log);
    // Centred at x 940, where the drag below ends.
    GameObject& target = Picture("target", nullptr, {300, 0}, {100, 100});
    target.AddComponent<Recorder>(&log);

    Frame({640, 360}, true);
    Frame({645, 360}, true);  // under the threshold: no drag yet
    EXPECT_EQ(log, (Log{"icon:down"}));
    // 60 px from the press crosses the threshold, so begin and the first drag both come in this
    // one frame.
    Frame({700, 360}, true);
    Frame({940, 360}, true);
    Frame({940, 360}, true);  // not moving: no drag event
    Frame({940, 360}, false);
    // On release the pressed object gets its up first, then the object under the finger gets the
    // drop, and the dragged object's end comes last. A drop handler therefore runs before the drag
    // is wound up. There is no click after a drag.
    EXPECT_EQ(log, (Log{"icon:down", "icon:begin", "icon:drag", "icon:drag", "icon:up", "target:drop", "icon:end"}));
    // The event data can still be read after the release and holds both ends of the touch.
    const PointerEventData& e = ui.pointer();
    EXPECT_EQ(e.pressPosition, (Vec2{640, 360}));
    EXPECT_EQ(e.position, (Vec2{940, 360}));
    EXPECT_FALSE(ui.pressActive());
}

TEST_F(EventsTest, DraggingAScrollListCancelsTheButtonUnderTheFinger) {
    int clicks = 0;
    GameObject& view = Element("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
    view.AddComponent<Image>();
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    // The content is pinned to the view's left edge and is 1000 px wide in a 400 px view, which
    // leaves 600 px to scroll.
    GameObject& content = Element("content", &view.transform(), {0, 0}, {0, 1}, {0, 0}, {1000, 0}, {0, 0.5f});
    scroll.content = content.GetComponent<RectTransform>();
    scroll.vertical = false;
    // Without inertia the list stays where the finger left it, so the exact position can be
    // checked after the swipe.
    scroll.inertia = false;
    GameObject& btn = Picture("btn", &content.transform(), {0, 0}, {80, 80});
    btn.GetComponent<RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});
    btn.GetComponent<RectTransform>()->SetAnchoredPosition({100, 0});
    MakeButton(btn, &clicks);
    Log log;
    // Sits beside the button to show that a cancelled press still gets its up event, although no
    // click follows.
    btn.AddComponent<PressRecorder>(&log);

    // The view's left edge is at 640 - 200 = 440, and the button's centre is 100 px in from it.
    const Vec2 onBtn{440 + 100, 360};
    EXPECT_EQ(ui.RaycastTop(onBtn), &btn);
    Tap(onBtn);
    EXPECT_EQ(clicks, 1);
    log.clear();

    Swipe(onBtn, onBtn - Vec2{150, 0}, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (Log{"btn:down", "btn:up"}));  // let go when the list took the drag
    // The list follows from where the drag began: the first 30 px step crossed the threshold.
    EXPECT_NEAR(content.GetComponent<RectTransform>()->anchoredPosition().x, -120, 0.01f);
    // Of the 150 px swiped, 120 count, out of 600 px that can be scrolled: 0.2.
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 120.0f / 600.0f, 1e-4f);
}

TEST_F(EventsTest, PressedObjectDestroyedMidTouchIsForgotten) {
    Log log;
    GameObject& icon = Picture("icon", nullptr, {0, 0}, {100, 100});
    icon.AddComponent<Recorder>(&log);
    Frame({640, 360}, true);
    Frame({680, 360}, true);
    // The object goes away in the middle of its own drag. The later move and release must not be
    // sent to it, so the log ends with the drag that came before.
    world.Destroy(icon);
    Frame({700, 360}, true);
    Frame({720, 360}, false);
    EXPECT_EQ(log, (Log{"icon:down", "icon:begin", "icon:drag"}));
    Tap({640, 360});  // nothing left there
    EXPECT_FALSE(ui.IsPointerOverUI());
}

TEST_F(EventsTest, PointerOverUI) {
    Picture("stick", nullptr, {-500, -200}, {200, 200});
    Frame({140, 160}, false);
    EXPECT_TRUE(ui.IsPointerOverUI());
    Frame({640, 500}, false);
    EXPECT_FALSE(ui.IsPointerOverUI());  // the water
    // A finger that began on the stick and slid onto the water is still the stick's.
    Frame({140, 160}, true);
    Frame({640, 500}, true);
    EXPECT_TRUE(ui.IsPointerOverUI());
    Frame({640, 500}, false);
    EXPECT_FALSE(ui.IsPointerOverUI());
    Frame({640, 500}, true);
    EXPECT_FALSE(ui.IsPointerOverUI());
    // Asking about a given point tests that point alone, even while a finger that started on the
    // water is held down.
    EXPECT_TRUE(ui.IsPointerOverUI({140, 160}));
}

TEST_F(EventsTest, SliderFollowsTheFinger) {
    GameObject& s = Picture("slider", nullptr, {0, 0}, {200, 20});  // x 540..740
    auto& slider = s.AddComponent<Slider>();
    GameObject& fill = Element("fill", &s.transform(), {0, 0}, {1, 1}, {}, {});
    slider.fillRect = fill.GetComponent<RectTransform>();
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    Frame({590, 360}, true);  // a press jumps to the spot
    // (590 - 540) / 200 = 0.25, and the fill is 50 px wide to match.
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    ExpectRect(fill.GetComponent<RectTransform>()->ScreenRect(), 540, 350, 50, 20);
    Frame({592, 360}, true);  // no threshold for sliders
    EXPECT_NEAR(slider.value(), 0.26f, 1e-4f);
    Frame({900, 360}, true);  // past the end
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    Frame({900, 360}, false);
    // One call for each change: 0.25, 0.26 and 1. The release changes nothing and so adds none.
    EXPECT_EQ(seen.size(), 3u);

    // Whole-number ranges snap; the direction can run backwards.
    slider.minValue = 0;
    slider.maxValue = 3;
    slider.wholeNumbers = true;
    slider.direction = Slider::Direction::RightToLeft;
    // Measured from the right edge, (740 - 560) / 200 = 0.9 of the range, which is 2.7 and snaps
    // to 3.
    Tap({560, 360});  // near the left end = near the top of a reversed slider
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    Tap({650, 360});
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);  // 0.45 of the way from the right -> 1.35 -> 1

    slider.SetValueWithoutNotify(2.0f);
    // The value starts at 2 so that this call has something to change; -5 is below the minimum and
    // is held at 0.
    slider.SetValue(-5.0f);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    slider.interactable = false;
    size_t before = seen.size();
    Tap({700, 360});
    EXPECT_EQ(seen.size(), before);
}

TEST_F(EventsTest, SliderHandleKeepsItsGrabPoint) {
    GameObject& s = Picture("slider", nullptr, {0, 0}, {200, 20});
    auto& slider = s.AddComponent<Slider>();
    GameObject& area = Element("area", &s.transform(), {0, 0}, {1, 1}, {}, {});
    GameObject& handle = Picture("handle", &area.transform(), {0, 0}, {20, 20});
    slider.SetValueWithoutNotify(0.75f);
    slider.handleRect = handle.GetComponent<RectTransform>();  // wired after the value was set
    // The handle was attached after the value was set, so it takes a frame to reach its place: 540
    // + 0.75 * 200 = 690.
    Idle();
    EXPECT_NEAR(handle.transform().position().x, 690, 0.01f);
    slider.SetValue(0.5f);
    EXPECT_NEAR(handle.transform().position().x, 640, 0.01f);
    Frame({645, 360}, true);  // grabbed 5 px right of its centre
    // Jumping to the finger would give (645 - 540) / 200 = 0.525. The 5 px offset is remembered
    // instead, so the value does not move on the press.
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    Frame({665, 360}, true);
    // The finger at 665 less the 5 px offset puts the centre at 660, and (660 - 540) / 200 = 0.6.
    EXPECT_NEAR(slider.value(), 0.6f, 1e-4f);
    Frame({665, 360}, false);
}

TEST_F(EventsTest, ScrollViewFlingsAndClamps) {
    GameObject& view = Element("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
    view.AddComponent<Image>();
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = Element("content", &view.transform(), {0, 0}, {0, 1}, {0, 0}, {1000, 0}, {0, 0.5f});
    scroll.content = content.GetComponent<RectTransform>();
    scroll.vertical = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    auto x = [&] { return content.GetComponent<RectTransform>()->anchoredPosition().x; };

    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.0f);
    scroll.SetHorizontalNormalizedPosition(1.0f);
    // The far end is the view's width less the content's: 400 - 1000 = -600. Positions run from 0
    // at the start down to that.
    EXPECT_NEAR(x(), -600, 0.01f);
    scroll.SetHorizontalNormalizedPosition(0.0f);
    EXPECT_NEAR(x(), 0, 0.01f);

    Swipe({700, 360}, {500, 360}, 4);  // a quick fling to the left
    float afterRelease = x();
    EXPECT_LT(scroll.velocity.x, 0.0f);
    for (int i = 0; i < 10; ++i) Idle();
    EXPECT_LT(x(), afterRelease);  // keeps going
    for (int i = 0; i < 600; ++i) Idle();
    EXPECT_FLOAT_EQ(scroll.velocity.x, 0.0f);  // came to rest
    EXPECT_GE(x(), -600.01f);                 // never past the end

    Swipe({500, 360}, {1200, 360}, 4);  // hard to the right: clamped at the start
    EXPECT_LE(x(), 0.01f);
    EXPECT_GE(x(), -600.01f);

    // Game code sets the velocity directly (a wheel of fortune spin).
    scroll.movementType = ScrollRect::MovementType::Unrestricted;
    float start = x();
    scroll.velocity = {-500, 0};
    Idle(0.1f);
    // The speed decays before the content moves: 0.135 to the power 0.1 is about 0.82, so the step
    // is about 41 px. The full 50 px would miss the half-pixel tolerance.
    EXPECT_NEAR(x(), start - 500 * 0.1f * std::pow(0.135f, 0.1f), 0.5f);
}

TEST_F(EventsTest, ScrollViewElasticSpringsBack) {
    GameObject& view = Element("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
    view.AddComponent<Image>();
    // The movement type is left at its default, and the pull past the start below depends on that
    // default being elastic.
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = Element("content", &view.transform(), {0, 0}, {0, 1}, {0, 0}, {1000, 0}, {0, 0.5f});
    scroll.content = content.GetComponent<RectTransform>();
    scroll.vertical = false;
    auto x = [&] { return content.GetComponent<RectTransform>()->anchoredPosition().x; };
    Frame({500, 360}, true);
    Frame({600, 360}, true);
    Frame({700, 360}, true);
    EXPECT_GT(x(), 0.0f);   // pulled past the start, less than the finger moved
    EXPECT_LT(x(), 200.0f);
    Frame({700, 360}, false);
    for (int i = 0; i < 120; ++i) Idle();
    EXPECT_NEAR(x(), 0.0f, 0.5f);
}

TEST_F(EventsTest, EventTriggerCallbacksAndUse) {
    GameObject& wheel = Picture("wheel", nullptr, {0, 0}, {200, 200});
    auto& trig = wheel.AddComponent<EventTrigger>();
    Log log;
    Vec2 lastDrag{};
    trig.AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) { e.Use(); log.push_back("down"); });
    trig.AddListener(EventTriggerType::Drag, [&](PointerEventData& e) { lastDrag = e.position; log.push_back("drag"); });
    trig.AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { log.push_back("up"); });
    trig.AddListener(EventTriggerType::EndDrag, [&](PointerEventData&) { log.push_back("end"); });
    Swipe({640, 360}, {700, 400}, 2);
    // Each of the two steps is about 36 px, so the first already crosses the threshold and both
    // are reported as drags. Nothing listens for the start of the drag, so it leaves no entry.
    EXPECT_EQ(log, (Log{"down", "drag", "drag", "up", "end"}));
    EXPECT_EQ(lastDrag, (Vec2{700, 400}));
    // The mark set in the down handler lasts through the whole touch, and it did not hold back the
    // later events.
    EXPECT_TRUE(ui.pointer().used());
}

TEST_F(EventsTest, HandlerHidingItsPanelStopsTheRest) {
    GameObject& panel = Picture("panel", nullptr, {0, 0}, {200, 200});
    int clicks = 0;
    // Listeners run in the order they were added, so the click is counted before the panel is
    // hidden.
    MakeButton(panel, &clicks).onClick.AddListener([&] { panel.SetActive(false); });
    Log log;
    // Added after the button, so the recorder is next in line for the click when the panel goes
    // inactive.
    panel.AddComponent<Recorder>(&log);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (Log{"panel:down", "panel:up"}));  // the click went no further
    Tap({640, 360});  // hidden: nothing there now
    EXPECT_EQ(clicks, 1);
}
