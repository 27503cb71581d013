/*
 * Shows a drawn, animated hand that points the player at interface objects or at a spot in the
 * world. Create builds a small root that is placed and reparented, with the picture beneath it
 * that the gesture curves move. The once-only calls place the hand, fire a gesture and set
 * isSetsPosition, which blocks the next ones until it is cleared, as Reset does. DragPointer keeps
 * its own flag and advances one step a call, so it must be called repeatedly. Starttransform, the
 * first parent, is where the hand returns.
 */
#include "flow/PointerHand.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/RectTransform.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/World.h"
#include "trade/BTconfig.h"

namespace rw {

namespace {

constexpr const char* kPictureName = "PointingHand";
constexpr int kPicW = 64, kPicH = 84;
constexpr float kTipX = 0.47f;  // the fingertip across the picture (its top edge)

// A gloved hand pointing up: the index finger, the fist below it with the
// other knuckles and the thumb, a dark outline so it reads on water and
// on panels alike.
PicturePtr HandPicture() {
    auto pic = std::make_shared<Picture>();
    pic->width = kPicW;
    pic->height = kPicH;
    pic->name = "pointer_hand";
    pic->rgba.assign(static_cast<size_t>(kPicW * kPicH * 4), 0);
    // Signed distance to a rounded box (x0..x1, y0..y1 from the top, radius r).
    auto box = [](float x, float y, float x0, float y0, float x1, float y1, float r) {
        // Clamping finds the nearest point of the box shrunk by r, and taking r off the distance
        // rounds the corners; the result is negative inside. For the index finger the core is the
        // line x = 30, so the pixel centre (30.5, 20.5) lies 0.5 from it and gets 0.5 - 8 = -7.5.
        const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        const float d = std::hypot(x - cx, y - cy) - r;
        return d;
    };
    for (int py = 0; py < kPicH; ++py)
        for (int px = 0; px < kPicW; ++px) {
            const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
            float d = box(x, y, 22, 1, 38, 52, 8);                 // index finger
            d = std::min(d, box(x, y, 12, 36, 56, 80, 12));        // fist
            d = std::min(d, box(x, y, 4, 44, 22, 64, 8));          // thumb
            const bool knuckle = y > 38 && y < 50 && (std::fabs(x - 45) < 0.9f || std::fabs(x - 51) < 0.9f) && d < -3;
            // Half a pixel either side of the edge fades out: d = 0.25 gives alpha 0.25, while
            // from d = 0.5 on the pixel keeps its transparent zeros.
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (a <= 0.0f) continue;
            const bool rim = d > -3.0f || knuckle;
            const size_t i = (static_cast<size_t>(py) * kPicW + static_cast<size_t>(px)) * 4;
            const uint8_t v = rim ? 24 : 250;
            pic->rgba[i] = v;
            pic->rgba[i + 1] = v;
            pic->rgba[i + 2] = rim ? 30 : 246;
            pic->rgba[i + 3] = static_cast<uint8_t>(a * 255.0f);
        }
    return pic;
}

std::shared_ptr<AnimatorController> HandController() {
    using P = AnimatedProperty;
    auto c = std::make_shared<AnimatorController>();
    for (const char* t : {PointerHand::kClick, PointerHand::kMove, PointerHand::kWheel, PointerHand::kDrag}) {
        c->Trigger(t);
        // The lengths match the last keys of the curves below, 1.2 seconds for the wheel and 0.8
        // for the tap and stroke; the drag has no curve, since DragPointer moves the hand itself.
        c->State(t, t == std::string_view(PointerHand::kWheel) ? 1.2f : 0.8f, true);
        c->AnyState(t).When(If(t));
    }
    c->State("Idle", 1.0f, true);
    c->defaultState = "Idle";
    // A tap: the fingertip comes down onto the point and lifts again.
    c->Curve(PointerHand::kClick, kPictureName, P::PositionY, {{0, 22}, {0.35f, 0}, {0.5f, 0}, {0.8f, 22}});
    // A stroke upward from the point, the way the stick is pushed.
    c->Curve(PointerHand::kMove, kPictureName, P::PositionY, {{0, -20}, {0.55f, 55}, {0.8f, -20}});
    // Round and round the wheel's rim.
    std::vector<Keyframe> xs, ys;
    // Nine keys go once round a circle of radius 55; key 0 and key 8 are both at (0, 55), so the
    // loop closes without a jump, and key 2 is at (55, 0) after 0.3 seconds.
    for (int k = 0; k <= 8; ++k) {
        const float a = static_cast<float>(k) / 8.0f * 2.0f * kPi;
        xs.push_back({1.2f * static_cast<float>(k) / 8.0f, std::sin(a) * 55.0f});
        ys.push_back({1.2f * static_cast<float>(k) / 8.0f, std::cos(a) * 55.0f});
    }
    c->Curve(PointerHand::kWheel, kPictureName, P::PositionX, xs);
    c->Curve(PointerHand::kWheel, kPictureName, P::PositionY, ys);
    return c;
}

std::string PoseOf(std::string_view trigger) {
    std::string s = "hand_";
    for (char ch : trigger) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

PointerHand& PointerHand::Create(World& w, Transform* canvas) {
    auto& root = ui::Element(w, "PointerHand", canvas, {0.5f, 0.5f}, {0, 0}, {2, 2});
    auto& hand = root.gameObject().AddComponent<PointerHand>();
    auto& pic = ui::Element(w, kPictureName, &root.transform(), {0.5f, 0.5f}, {0, 0}, {kPicW, kPicH});
    // With the pivot at the fingertip, placing the root on a point puts the tip there, before any
    // gesture offset.
    pic.SetPivot({kTipX, 1.0f});
    pic.SetAnchoredPosition({0, 0});
    Image& img = ui::AddImage(pic, Color::White());
    img.raycastTarget = false;
    pic.gameObject().AddComponent<UIOverlay>();  // lies over what it points at
    img.sprite = Sprite::Create(HandPicture(), Rect{0, 0, kPicW, kPicH});
    img.sprite.name = "hand_idle";
    root.gameObject().AddComponent<Animator>(HandController());
    hand.pointer = &pic.gameObject();
    hand.Bind();
    pic.gameObject().SetActive(false);
    return hand;
}

void PointerHand::Start() { Bind(); }

// Fills only what is still empty, so it can be called again at any time. It has to run once before
// the hand is first moved, because Starttransform takes whatever parent the hand has then.
void PointerHand::Bind() {
    if (!Starttransform) Starttransform = transform().parent();
    if (!anim_) anim_ = gameObject().GetComponent<Animator>();
    if (!picture_ && pointer) picture_ = pointer->GetComponent<Image>();
}

bool PointerHand::shown() const { return pointer && pointer->activeInHierarchy(); }

void PointerHand::Show() {
    if (pointer) pointer->SetActive(true);
    transform().SetAsLastSibling();
}

void PointerHand::Fire(std::string_view trigger) {
    Bind();
    if (trigger.empty()) return;
    gesture_ = std::string(trigger);
    if (picture_) picture_->sprite.name = PoseOf(trigger);
    // A gesture already playing goes on rather than starting over.
    if (anim_ && !anim_->IsState(trigger)) anim_->SetTrigger(trigger);
}

// Whatever it was held by (a turning wheel), the hand points up.
void PointerHand::Upright() {
    transform().localRotation = Quat::Identity();
    transform().localScale = {1, 1, 1};
}

void PointerHand::Centre() {
    if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetAnchoredPosition({0, 0});
    }
}

Transform* PointerHand::CanvasRoot() {
    // The hand has a canvas of its own drawn over every other (the screen's
    // windows included), so it shows on whatever it points at.
    if (GameObject* h = world().Find("HandCanvas")) return &h->transform();
    if (!world().Find("Canvas")) return Starttransform;
    GameObject& h = CreateUIObject(world(), "HandCanvas", nullptr);
    h.AddComponent<Canvas>().sortingOrder = 20;
    return &h.transform();
}

void PointerHand::SetPointerPosition(GameObject* obj) {
    if (isSetsPosition || !obj) return;
    RectTransform* mine = gameObject().GetComponent<RectTransform>();
    RectTransform* theirs = obj->GetComponent<RectTransform>();
    if (mine && theirs) {
        mine->SetAnchors(theirs->anchorMin(), theirs->anchorMax());
        mine->SetAnchoredPosition(theirs->anchoredPosition());
    }
    isSetsPosition = true;
}

void PointerHand::ShowPointerOnce(GameObject* obj, std::string_view trigger) {
    if (isSetsPosition || !obj) return;
    Show();
    SetPointerPosition(obj);
    Fire(trigger);
}

void PointerHand::ShowPointerOnceInParent(GameObject* parent, std::string_view trigger) {
    if (isSetsPosition || !parent) return;
    Show();
    transform().SetParent(&parent->transform(), false);
    Upright();
    SetPointerPosition(parent);
    // Centre must follow SetPointerPosition, which copied the target's own offset: for a button at
    // (120, -40) the hand would otherwise keep that offset inside the button.
    Centre();
    transform().SetAsLastSibling();
    Fire(trigger);
}

void PointerHand::ShowPointerInParent(GameObject* parent, std::string_view trigger) {
    if (!parent) return;
    Show();
    // Reparenting only on a change lets this be called every frame for the same parent.
    if (transform().parent() != &parent->transform()) {
        transform().SetParent(&parent->transform(), false);
        Upright();
    }
    Centre();
    transform().SetAsLastSibling();
    Fire(trigger);
    isSetsPosition = false;
}

void PointerHand::ShowPointerOnceInParentByName(std::string_view objName, std::string_view trigger) {
    if (isSetsPosition) return;
    GameObject* obj = world().Find(objName);
    // A missing or hidden object leaves the flag clear, so the call can be repeated until the
    // object appears.
    if (!obj || !obj->activeInHierarchy()) return;
    ShowPointerOnceOver(obj, trigger);
}

void PointerHand::ShowPointerOnceOver(GameObject* target, std::string_view trigger) {
    if (isSetsPosition || !target) return;
    ShowPointerOnceInParent(target, trigger);
    // Back under its own parent, where the target was: a list that is
    // rebuilt cannot take the hand with it.
    if (Starttransform) {
        transform().SetParent(Starttransform, true);
        Upright();
    }
    transform().SetAsLastSibling();
}

GameObject* PointerHand::GetButtonInstantateByBTConfig(std::string_view type, int id) {
    for (BTconfig* b : world().FindObjectsOfType<BTconfig>())
        if (b->itemType == type && b->itemId == id && b->gameObject().activeInHierarchy()) return &b->gameObject();
    return nullptr;
}

void PointerHand::ShowPointerOnceInParentByItemTypeId(std::string_view type, int id, std::string_view trigger) {
    if (isSetsPosition) return;
    if (GameObject* b = GetButtonInstantateByBTConfig(type, id)) ShowPointerOnceOver(b, trigger);
}

// The flag is not tested here, so repeated calls keep the hand on a moving point; setting it at
// the end holds off the once-only calls.
void PointerHand::setToThrowPoint(Vec3 target, std::string_view trigger) {
    Camera* cam = Camera::main(world());
    if (!cam) return;
    const Vec3 p = cam->WorldToScreenPoint(target);
    if (pointer) pointer->SetActive(true);
    Transform* canvas = CanvasRoot();
    if (canvas && transform().parent() != canvas) {
        transform().SetParent(canvas, false);
        Upright();
        Centre();
    }
    Fire(trigger);
    // The position comes after Centre, which would overwrite it with the canvas's middle.
    transform().SetPosition({p.x, p.y, 0.0f});
    // Under the other widgets: the water is behind every panel.
    transform().SetAsFirstSibling();
    isSetsPosition = true;
}

void PointerHand::DragPointer(Vec3 target, GameObject* startPos, std::string_view trigger) {
    // The first call only puts the hand on the icon; later ones step towards the target and ignore
    // startPos until the drag ends.
    if (!isDraging) {
        if (!startPos || !startPos->activeInHierarchy()) return;
        Show();
        transform().SetParent(&startPos->transform(), false);
        Upright();
        Centre();
        Fire(trigger);
        isDraging = true;
        if (Transform* canvas = CanvasRoot()) {
            // Centring under the icon found its screen position; moving to the canvas with true
            // keeps it and frees the hand from the icon.
            transform().SetParent(canvas, true);
            Upright();
        }
        transform().SetAsLastSibling();
        return;
    }
    Camera* cam = Camera::main(world());
    if (!cam) return;
    // The target's point on the screen, in pixels (interface objects' world
    // positions are screen pixels); the speed is in canvas units.
    const Vec3 goal = cam->WorldToScreenPoint(target);
    const Vec3 at = transform().position();
    float scale = 1.0f;
    if (GameObject* c = world().Find("Canvas"))
        if (Canvas* canvas = c->GetComponent<Canvas>()) scale = canvas->scaleFactor();
    // A scale factor of 2 doubles the step in pixels, so the drag looks equally fast on a larger
    // canvas.
    const float step = kDragSpeed * scale * world().time().deltaTime;
    const Vec2 d{goal.x - at.x, goal.y - at.y};
    const float len = std::hypot(d.x, d.y);
    // Stopping within one step avoids overshooting, and takes the zero length before the division
    // below.
    if (len <= step) {
        transform().SetPosition({goal.x, goal.y, 0.0f});
        isDraging = false;  // the next call starts again from the icon
        return;
    }
    transform().SetPosition({at.x + d.x / len * step, at.y + d.y / len * step, 0.0f});
}

void PointerHand::Reset() {
    // A hand that was not fixed in place is left alone; a drag does not set this flag and is ended
    // by ResetDrag.
    if (!isSetsPosition) return;
    isSetsPosition = false;
    if (pointer) pointer->SetActive(false);
    if (Starttransform && transform().parent() != Starttransform) {
        transform().SetParent(Starttransform, false);
        Upright();
    }
    transform().SetAsLastSibling();
}

// Works whatever the flags say, so it also stops a drag halfway, after which the next DragPointer
// call starts from the icon.
void PointerHand::ResetDrag() {
    isSetsPosition = false;
    isDraging = false;
    if (pointer) pointer->SetActive(false);
    if (Starttransform && transform().parent() != Starttransform) {
        transform().SetParent(Starttransform, false);
        Upright();
    }
}

}  // namespace rw
