/*
 * Turns the running game into what a player could see, hear and feel, and turns the bot's answer
 * back into a touch. BotDriver::Step builds a Perception, lets the bot think about it, logs what
 * it said and sends its pointer to the input. The builder remembers the sounding voices and the
 * vibration count between calls, so new sounds and buzzes are found by comparison; it should
 * therefore run once a frame.
 */
#include "flow/BotHost.h"

#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/PhysicsWorld.h"
#include "platform/Selectable.h"
#include "platform/UISystem.h"
#include "platform/World.h"

namespace rw {

namespace {

constexpr float kEyeReach = 200.0f;  // m: farther than this the bot sees no detail

// The drawn box of every renderer under `root` that shows now.
bool DrawnBounds(const GameObject* root, Bounds& out) {
    // On false `out` is untouched, so callers read it only after a true result.
    if (!root || !root->activeInHierarchy()) return false;
    bool any = false;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh()) continue;
        const Bounds b = r->worldBounds();
        if (!b.valid()) continue;
        // The first valid box replaces whatever `out` held; merging it with a default box could
        // stretch the result to a place where nothing is drawn.
        if (!any) out = b;
        out.Encapsulate(b.min);
        out.Encapsulate(b.max);
        any = true;
    }
    return any;
}

std::string Words(const std::vector<TextRun>& runs) {
    std::string s;
    for (const TextRun& r : runs) s += r.text;
    return s;
}

}  // namespace

Perception PerceptionBuilder::Build(World& world) {
    Perception seen;
    seen.time = world.time().time;
    seen.realTime = world.time().unscaledTime;
    // Counts the builds made by this object, not the frames of the world.
    seen.frame = frame_++;
    if (Input* input = world.services().input) seen.screen = input->screenSize();

    Camera* cam = Camera::main(world);
    if (cam) {
        seen.eye = cam->transform().position();
        seen.eyeForward = cam->transform().forward();
    }

    if (UISystem* ui = world.services().ui) {
        for (const UIDrawItem& item : ui->BuildDrawList()) {
            SeenWidget w;
            w.name = item.name;
            w.rect = item.rect;
            w.color = item.color;
            if (item.kind == UIDrawItem::Kind::Text) {
                w.isText = true;
                w.text = Words(item.runs);
            } else {
                w.sprite = item.sprite.name;
                // A widget that has no fill method shows whole, so it reads as 1 whatever its
                // fillAmount says.
                w.fill = item.fillMethod == FillMethod::None ? 1.0f : item.fillAmount;
            }
            // The list is this frame's: its objects are alive now.
            if (item.object)
                if (Selectable* s = item.object->GetComponent<Selectable>())
                    w.pressable = s->interactable && s->isActiveAndEnabled();
            seen.widgets.push_back(std::move(w));
        }
    }

    if (AudioSystem* audio = world.services().audio) {
        std::set<uint64_t> now;
        for (const AudioVoice& v : audio->mix().voices) {
            // Silent voices are left out of the remembered set too, so one that fades to zero and
            // returns counts as started again.
            if (v.gain <= 0.0f || !v.clip) continue;
            HeardSound h{v.clip->name, v.objectName, v.position, v.gain};
            now.insert(v.id);
            // If voices 4 and 7 sounded last time and 7 and 9 sound now, only 9 is new.
            if (!heard_.count(v.id)) seen.started.push_back(h);
            seen.sounding.push_back(std::move(h));
        }
        heard_ = std::move(now);
    }

    if (Device* device = world.services().device) {
        const int count = device->vibrateCount();
        // A negative buzzes_ marks the first reading, which reports 0 so that earlier vibrations
        // are not felt now. After that a count going from 5 to 7 gives 2.
        seen.buzzes = buzzes_ < 0 ? 0 : count - buzzes_;
        buzzes_ = count;
    }

    // The end of the line as drawn: the float (its top), or whatever hangs there.
    Bounds end, floatBox;
    if (DrawnBounds(world.Find("FloatPoint"), end)) {
        seen.tackleSeen = true;
        seen.tackle = end.center();
        const bool floatDrawn = DrawnBounds(world.Find("FloatContainer"), floatBox);
        // If the float is not drawn, the top of whatever hangs at the line's end stands in, and
        // the height stays 0.
        seen.tackleTop = floatDrawn ? floatBox.max.y : end.max.y;
        seen.floatHeight = floatDrawn ? floatBox.size().y : 0.0f;
        if (cam) {
            const Vec3 s = cam->WorldToScreenPoint(seen.tackle);
            seen.tackleOnScreen = {s.x, s.y};
        }
    }

    // The tip of the rod in the hands: the end of its last drawn section.
    if (const GameObject* tip = world.Find("RodTip")) {
        const Transform* section = tip->transform().parent();
        Bounds drawn;
        // The tip's position is used only while the section that carries it is drawn, so a hidden
        // rod is not seen.
        if (section && DrawnBounds(&section->gameObject(), drawn)) {
            seen.rodTipSeen = true;
            seen.rodTip = tip->transform().position();
            if (cam) {
                const Vec3 s = cam->WorldToScreenPoint(seen.rodTip);
                seen.rodTipOnScreen = {s.x, s.y};
            }
        }
    }

    PhysicsWorld* physics = world.services().physics;
    if (cam && physics) {
        // The function holds plain pointers to the camera and the physics, so it must not be
        // called after either is gone. Without one of them `look` stays unset.
        seen.look = [cam, physics](Vec2 p) {
            Sight s;
            const Ray ray = cam->ScreenPointToRay(p);
            RaycastHit hit;
            if (!physics->Raycast(ray.origin, ray.direction, kEyeReach, hit) || !hit.gameObject) return s;
            s.hit = true;
            s.point = hit.point;
            s.distance = hit.distance;
            // The tag is tested first, so water is reported as water whatever its object is
            // called.
            if (hit.gameObject->CompareTag("Water")) s.what = "water";
            else if (hit.gameObject->name == "Terrain") s.what = "land";
            else s.what = hit.gameObject->name;
            return s;
        };
    }
    return seen;
}

void BotDriver::Step(World& world, Input& input) {
    const Perception seen = eyes_.Build(world);
    bot_->Step(seen);
    for (const std::string& line : bot_->TakeSaid()) world.log().Info("bot: " + line);
    const Touch t = bot_->touch();
    // Sent on every step, held or not, since a release must reach the input as well.
    input.SetPointer(t.position, t.held);
}

}  // namespace rw
