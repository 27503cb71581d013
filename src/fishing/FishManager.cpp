/*
 * Carries one fish at a time from bite to display. Each frame Update lets BiteCheck roll a fish
 * and open a strike window in time_to_cast, then StateStep advances a fish already caught, then
 * the strike methods test for the upward stick stroke that ends the window through Strike. Strike
 * creates currentCastFish, and while that pointer is set no bite or strike can happen; ResetFish
 * clears it. The species and weight rolled at the bite are reused for the model, the fight and the
 * published events. Scene objects are looked up when needed and may be absent.
 */
#include "fishing/FishManager.h"

#include <string>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "fishing/HandsOfFish.h"
#include "fishing/Joystick.h"
#include "fishing/Lure.h"
#include "fishing/Podbierak.h"
#include "fishing/RaciczkiScript.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/LevelManager.h"
#include "flow/TutorialManager.h"

namespace rw {

namespace {
constexpr float kBiteDistance = 2.0f;        // m: closer to the rod nothing bites
constexpr float kFloatBitePeriod = 3.0f;     // s between bite tries with a float
constexpr float kSpinningBitePeriod = 1.5f;  // s with a lure
constexpr float kStrikeStroke = 0.7f;        // upward stick travel that strikes
constexpr float kRunChanceRange = 150.0f;    // a run starts when draw [0, 150) < whole kg
constexpr float kTiredStrength = 5.0f;       // a fish this tired no longer runs
}  // namespace

// ---- lookups --------------------------------------------------------------
FishingScript* FishManager::Angler() {
    // A component on this object is preferred over one found anywhere in the world. A failed
    // search is repeated on the next call, so the result can be null now and valid later.
    if (!fishing_) fishing_ = gameObject().GetComponent<FishingScript>();
    if (!fishing_) fishing_ = world().FindObjectOfType<FishingScript>();
    return fishing_;
}

ActiveEqupment* FishManager::Tackle() {
    if (!tackle_) tackle_ = gameObject().GetComponent<ActiveEqupment>();
    if (!tackle_) tackle_ = world().FindObjectOfType<ActiveEqupment>();
    return tackle_;
}

bool FishManager::NetActive() const {
    // Reads the cached pointer and doesn't search, so this is false until Angler() has found the
    // script once. StickY works the same way and gives 0.
    return fishing_ && fishing_->podbierak && fishing_->podbierak->activeInHierarchy();
}

bool FishManager::HasTutorial() const { return world().FindObjectOfType<TutorialManager>() != nullptr; }

float FishManager::StickY() const {
    return fishing_ && fishing_->joystic ? fishing_->joystic->virtualAxes.y : 0.0f;
}

void FishManager::SetFloatBehaviour(int value) { parts::SetFloatBehaviour(floatContainer, value); }

void FishManager::SetFloatSpeed(float speed) {
    if (Animator* a = floatContainer ? floatContainer->GetComponent<Animator>() : nullptr) a->speed = speed;
}

void FishManager::FishTrigger(const char* name) {
    if (fishContainerAnimator) fishContainerAnimator->SetTrigger(name);
}

void FishManager::SetHandsBlockFish(bool on) {
    if (raciczkiScript && raciczkiScript->Animator_) raciczkiScript->Animator_->SetBool("isBlockFish", on);
}

void FishManager::SetKinematic(GameObject* obj, bool on) { parts::SetKinematic(obj, on); }
bool FishManager::IsKinematic(GameObject* obj) const { return parts::IsKinematic(obj); }

// ---- lifecycle ------------------------------------------------------------
void FishManager::Start() {
    floatContainer = world().Find("FloatContainer");
    if (fishContainer) fishContainerAnimator = fishContainer->GetComponent<Animator>();
    levelManager = world().FindObjectOfType<LevelManager>();
    raciczkiScript = world().FindObjectOfType<RaciczkiScript>();
    water = world().FindWithTag("Water");
    fishState = FishState::OnIdle;
    isTake = false;
    isCatch = false;
    isFishForce = false;
    // Called only to fill the caches that NetActive and StickY read directly.
    Angler();
    Tackle();
}

void FishManager::Update() {
    if (!raciczkiScript) raciczkiScript = world().FindObjectOfType<RaciczkiScript>();
    // Must come before StateStep, which dereferences the fish. Dropping a destroyed one also lets
    // bites start again.
    if (currentCastFish && !world().IsAlive(currentCastFish)) currentCastFish = nullptr;
    FishingScript* angler = Angler();
    // Runs before the strike methods, so a window opened here is already counted down in the same
    // frame.
    if (angler && angler->isFishingMode) BiteCheck();
    StateStep();
    if (angler && angler->Method == FishingMethod::Spinning) StrikeSpinning();
    else StrikeFloat();
    if (!water) water = world().FindWithTag("Water");
}

// ---- bites ----------------------------------------------------------------
float FishManager::RawWeight(float w, float r, float hookSize) {
    // A smaller hook number means a bigger hook, which holds a bigger fish.
    const float size = hookSize > 0.0f ? hookSize : 1.0f;
    // With w = 2, r = 1.5 and hook size 4 this is 3 + 3 / 8 = 3.375. A size of zero or less counts
    // as 1, which avoids a division by zero.
    return w * r + (w * r) / (2.0f * size);
}

float FishManager::FishWeight(float w, float r, float hookSize, float speciesMax, float capExtra) {
    float weight = RawWeight(w, r, hookSize);
    // A weight over the species maximum is replaced, not trimmed: 3.375 against a maximum of 3
    // with capExtra 0.2 gives 3.2. Under the maximum capExtra is ignored, and 3.375 rounds to
    // 3.38.
    if (weight > speciesMax) weight = speciesMax + capExtra;
    return mathf::RoundHalfEven(weight * 100.0f) / 100.0f;
}

void FishManager::BiteCheck() {
    FishingScript* angler = Angler();
    if (currentCastFish || FishingScript::isZaczep || !angler) return;
    Random& rnd = world().random();
    // The timer stands still while a fish is on, since the return above comes first. It does run
    // on during an open window, where isTake is what blocks another roll: the tutorial sets 0.5 s
    // here against a window of 3 s.
    next_take_time = mathf::MoveTowards(next_take_time, 0.0f, world().time().deltaTime);
    if (next_take_time > 0.0f || isTake) return;

    const float d = parts::HorizontalDistance(parts::Position(floatPointRope), parts::Position(angler->lineRodAttach));
    const bool isFloat = angler->Method == FishingMethod::Float;
    // Restarted before the checks below, so a try that fails on distance, species or bait also
    // costs a full period.
    next_take_time = isFloat ? kFloatBitePeriod : kSpinningBitePeriod;
    if (d < kBiteDistance) return;

    if (!levelManager) levelManager = world().FindObjectOfType<LevelManager>();
    if (!levelManager || !levelManager->RandomFish()) return;
    const int fishId = levelManager->fishTake.fishID;
    const float w = levelManager->fishTake.weight;

    ActiveEqupment* tackle = Tackle();
    const int baitId = tackle ? tackle->currentBaitId : 0;
    const int hookId = tackle ? tackle->currentHookId : 0;
    const parts::CatalogueView cat(world());
    const float r = rnd.Range(1.0f, cat.BaitWeightFactor(baitId));
    const float speciesMax = cat.FishMaxWeight(fishId);
    const float hookSize = cat.HookSize(hookId);
    // The extra is drawn only when the cap will apply, using the same comparison FishWeight
    // repeats. Changing one without the other would add an extra that is ignored or cap without
    // one.
    const float capExtra = RawWeight(w, r, hookSize) > speciesMax ? rnd.Range(0.0f, 0.35f) : 0.0f;
    // Stored before the bait is tested, so these two fields alone don't mean that a bite is open;
    // time_to_cast does.
    random_fish_id = fishId;
    fish_weight = FishWeight(w, r, hookSize, speciesMax, capExtra);

    if (cat.BaitTakes(baitId, fishId)) {
        world().events().Publish(FishBite{fishId, fish_weight});
        // The upper bound is exclusive, so this is 1 or 2. Only 2 hooks a fish in Strike; a stroke
        // on 1 comes up empty. The tutorial forces 2 so that a strike in time succeeds.
        random_cast = rnd.Range(1, 3);
        if (HasTutorial()) {
            random_cast = 2;
            next_take_time = 0.5f;
            time_to_cast = 3.0f;
        } else {
            time_to_cast = rnd.Range(1.0f, 2.2f);
        }
        if (isFloat) {
            SetFloatBehaviour(random_cast);
            SetFloatSpeed(time_to_cast * rnd.Range(0.7f, 1.5f));
        }
        // Baseline for StrokeUp. The stroke is measured from where the stick was at the bite: from
        // -0.2 it must pass 0.5, so a stick already held up doesn't strike by itself.
        joystick_startTake_position_y = StickY();
    } else if (isFloat) {
        SetFloatSpeed(1.0f);
        SetFloatBehaviour(0);
    }
}

void FishManager::DelayFishTake(float seconds) {
    // BiteCheck makes no new roll until this has run down, and it counts only in fishing mode with
    // no fish on.
    next_take_time = seconds;
    isTake = false;
}

// ---- strike ---------------------------------------------------------------
bool FishManager::StrokeUp() const { return StickY() - joystick_startTake_position_y > kStrikeStroke; }

void FishManager::StrikeFloat() {
    if (currentCastFish) return;
    const float dt = world().time().deltaTime;
    // The window is open while time_to_cast is above zero. isTake turns true on its first frame,
    // which is why the vibration fires once, and only for a bite that can hook. The frame after
    // the time runs out puts the float back to rest.
    if (time_to_cast > 0.0f) {
        time_to_cast = mathf::MoveTowards(time_to_cast, 0.0f, dt);
        if (!isTake && random_cast == 2) parts::Vibrate(world());
        isTake = true;
    } else {
        if (isTake) SetFloatBehaviour(0);
        isTake = false;
    }
    if (isTake && !isCatch && StrokeUp()) Strike(FishingMethod::Float);
}

void FishManager::StrikeSpinning() {
    if (currentCastFish) return;
    // Found afresh each frame: a lure swapped for another is destroyed, and a
    // kept pointer to it could not even be asked whether it is.
    lure = world().FindObjectOfType<Lure>();
    if (!lure) return;
    FishingScript* angler = Angler();
    const float dt = world().time().deltaTime;
    if (time_to_cast > 0.0f) {
        time_to_cast = mathf::MoveTowards(time_to_cast, 0.0f, dt);
        // The window runs down wherever the lure is, but it becomes a take only inside the region.
        // Once set, isTake stays until the time is up or Strike clears it, even if the lure leaves
        // the region.
        if (lure->isTakeRegion) {
            if (!isTake) {
                parts::Vibrate(world());
                if (angler) angler->NodRodTip(14.0f);
            }
            isTake = true;
            if (angler) {
                const float h = parts::Position(angler->lineRodAttach).y - parts::Position(floatPointRope).y;
                // The bend fades with the window: 2 s left gives 100, 0.5 s gives 25. Its
                // direction changes sign when the rod attachment is 1 m above the rope point: 1.5
                // m gives 1, 0.5 m gives -1.
                angler->rod_bend_by_throw = time_to_cast * 50.0f;
                angler->rod_bend_by_throw_dir = (h - 1.0f) * 2.0f;
            }
        }
    } else {
        isTake = false;
    }
    if (isTake && !isCatch && StrokeUp()) Strike(FishingMethod::Spinning);
}

void FishManager::Strike(FishingMethod method) {
    const bool isFloat = method == FishingMethod::Float;
    // CreateFish takes the model, size and strength from the values rolled at the bite, so they
    // must not be rerolled between bite and strike.
    if (random_cast == 2) {
        CreateFish(random_fish_id);
        isCatch = true;
        PublishHooked(method);
        parts::SetCameraEnabledByTag(world(), isFloat ? "FloatCamera" : "LureCamera", false);
    }
    // Closes the window at once. After an empty strike there is no fish to block the next frame,
    // and the same raised stick would strike again.
    isTake = false;
    time_to_cast = 0.0f;
    if (FishingScript* angler = Angler()) angler->isCast = true;
    SetHandsBlockFish(true);
    if (isFloat) SetFloatBehaviour(0);
    // The hands are released after 0.5 s, while isCast stays set for 1.5 s. Both happen for an
    // empty strike too.
    Schedule(0.5f, [this] { SetHandsBlockFish(false); }, "SetToAnimationFishing");
    Schedule(1.5f, [this] { if (FishingScript* a = Angler()) a->isCast = false; }, "ResetIsCast");
}

void FishManager::PublishHooked(FishingMethod method) {
    // A snapshot of the conditions at the strike. Where a source is absent, its fields keep the
    // defaults of FishHooked.
    FishHooked e;
    e.fishId = random_fish_id;
    e.kg = fish_weight;
    if (const GameManager* gm = GameManager::Instance()) e.fishery = gm->PlayerData_.CurrentSceneId;
    if (!levelManager) levelManager = world().FindObjectOfType<LevelManager>();
    if (levelManager) e.weather = levelManager->weather_id;
    if (const ActiveEqupment* t = Tackle()) {
        e.baitId = t->currentBaitId;
        e.hookId = t->currentHookId;
        e.lineId = t->currentLineId;
        e.rodId = t->currentRodId;
    }
    e.lure = method == FishingMethod::Spinning;
    if (FishingScript* angler = Angler(); angler && angler->breakSlider) e.drag = angler->breakSlider->value();
    world().events().Publish(e);
}

void FishManager::CreateFish(int fish_id) {
    if (!fishContainer) {
        world().log().Error("FishManager: no fishContainer set in the scene; the fish cannot be created");
        return;
    }
    const parts::CatalogueView cat(world());
    const std::string model = cat.FishModel(fish_id);
    Transform& holder = fishContainer->transform();
    GameObject* fish = model.empty() ? nullptr : world().Instantiate(model, holder.position(), Quat::Identity(), &holder);
    if (!fish) {
        // Missing authored model: the catch goes on with an invisible fish.
        world().log().Error("FishManager: fish " + std::to_string(fish_id) + " has no model template '" + model +
                            "'; add it to the catalogue content");
        fish = &world().CreateObject("Fish", &holder);
        fish->transform().localScale = {0.05f, 0.05f, 0.05f};
    }
    fish->transform().localRotation = Quat::Identity();
    currentCastFish = fish;
    fishState = FishState::OnWater;
    // A 2 kg fish gets 9. At 1 kg the result is 5, which equals kTiredStrength, so fish of 1 kg or
    // less never start a run.
    max_fish_stenght = fish_weight * 4.0f + 1.0f;
    // The template's x scale sets all three axes. A template at 0.01 with a 2 kg fish gives
    // 0.0322; the placeholder at 0.05 would give 0.161 and is held at 0.06.
    const float s = mathf::Clamp(fish->transform().localScale.x * (fish_weight + 1.22f), 0.005f, 0.06f);
    fish->transform().localScale = {s, s, s};
    FishingScript* angler = Angler();
    // A float catch uses up one bait; a spinning catch uses none.
    if (angler && angler->Method == FishingMethod::Float)
        if (ActiveEqupment* t = Tackle()) t->SubCurrentPlayerItem(ItemCategory::Bait, 1);
}

// ---- states ---------------------------------------------------------------
static void HangHeadDown(Transform& t) {
    // Pitches by 90 degrees and clears the roll, but keeps the heading it already had.
    t.SetLocalEulerAngles({90.0f, t.localEulerAngles().y, 0.0f});
}

void FishManager::StateStep() {
    if (!currentCastFish) return;
    FishingScript* angler = Angler();
    const float dt = world().time().deltaTime;
    switch (fishState) {
        case FishState::OnWater:
            // Repeated every frame of the fight; the later states and ResetFish release the lure
            // point again.
            SetKinematic(lurePointContainer, true);
            if (lurePointContainer) lurePointContainer->transform().localRotation = Quat::Identity();
            FightStep();
            break;
        // Lasts a single frame, because it ends by moving to OnHookView. That keeps the scheduled
        // calls and the half turn from being repeated.
        case FishState::OnHook:
            FishTrigger("Idle");
            if (fishContainer) {
                fishContainer->transform().localPosition = Vec3::Zero();
                HangHeadDown(fishContainer->transform());
            }
            SetKinematic(lurePointContainer, false);
            // The camera-side mode change below fires first, at 2 s; the panel follows at 4 s.
            // Both are scheduled by name so that ResetFish can cancel them.
            Schedule(4.0f, [this] { SetToOnHookView(); }, "SetToOnHookView");
            Schedule(2.0f, [this] { SetAnimationToLookAtHook(); }, "SetAnimationToLookAtHook");
            currentCastFish->transform().Rotate({0.0f, 180.0f, 0.0f});
            if (angler && angler->Method == FishingMethod::Float) SetFloatBehaviour(0);
            if (angler) angler->RestartRopeSegmentsLink();
            fishState = FishState::OnHookView;
            break;
        case FishState::OnHookView: {
            Transform& f = currentCastFish->transform();
            const Vec3 dir = f.position() - parts::Position(floatPointRope);
            // A direction needs some length, so the turn is skipped when fish and rope point
            // coincide. At a frame of 0.02 s the fish covers 4% of the remaining turn.
            if (dir.SqrMagnitude() > 1e-8f)
                f.SetRotation(Quat::Slerp(f.rotation(), Quat::LookRotation(dir), 2.0f * dt));
            break;
        }
        case FishState::OnPodbierak: {
            // The container is placed by hand in this state, so its animator is off until OnHands
            // enables it again.
            if (fishContainerAnimator) fishContainerAnimator->SetEnabled(false);
            Podbierak* net = angler && angler->podbierak ? angler->podbierak->GetComponent<Podbierak>() : nullptr;
            if (fishContainer && net && net->fishPoint) {
                fishContainer->transform().SetPosition(net->fishPoint->transform().position());
                HangHeadDown(fishContainer->transform());
            }
            SetKinematic(lurePointContainer, false);
            // Placed after the container has moved, so the rope end stays 0.2 m above its position
            // in this same frame.
            if (floatPointRope && fishContainer)
                floatPointRope->transform().SetPosition(fishContainer->transform().position() + Vec3{0, 0.2f, 0});
            if (angler) angler->isFishingMode = false;
            // The state repeats each frame until the podbierak object is switched off, or moves on
            // at once when there is none.
            if (!angler || !angler->podbierak || !angler->podbierak->activeSelf()) fishState = FishState::OnHands;
            break;
        }
        case FishState::OnHands: {
            if (angler) angler->HideShowRightHand(false);
            FishTrigger("Idle");
            if (fishContainerAnimator) fishContainerAnimator->SetEnabled(true);
            if (fishContainer) {
                fishContainer->transform().localPosition = Vec3::Zero();
                HangHeadDown(fishContainer->transform());
            }
            GameObject* hands = angler ? angler->handsFishView : nullptr;
            if (hands) {
                hands->SetActive(true);
                HandsOfFish* view = hands->GetComponent<HandsOfFish>();
                if (view && view->FishCube) {
                    Transform& f = currentCastFish->transform();
                    // Position and angles are set after the change of parent because they are
                    // relative to the new one.
                    f.SetParent(&view->FishCube->transform(), true);
                    f.localPosition = Vec3::Zero();
                    f.SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
                    view->CastFish = currentCastFish;
                }
            }
            if (Animator* fa = currentCastFish->GetComponent<Animator>()) fa->SetTrigger("OnHands");
            SetKinematic(floatPointRope, false);
            if (angler) {
                if (angler->Method == FishingMethod::Float) SetFloatBehaviour(0);
                angler->ResetBendRod();
                angler->ResetLineLenght();
                angler->ShowHideJoystick(false);
            }
            // Makes this state run once. currentCastFish stays set while the fish is shown, which
            // keeps bites and strikes blocked until ResetFish.
            fishState = FishState::OnIdle;
            if (FishInfoUI) FishInfoUI->SetActive(true);
            world().events().Publish(FishShown{random_fish_id, fish_weight});
            break;
        }
        default:
            break;
    }
}

void FishManager::SetToOnHookView() {
    if (FishingScript* angler = Angler()) angler->SetRopeSegmentsLink(10, 1);
    Schedule(1.0f, [this] { if (FishingScript* a = Angler()) a->RegenerateRope(); }, "RegenerateRope");
    if (FishInfoUI) FishInfoUI->SetActive(true);
    world().events().Publish(FishShown{random_fish_id, fish_weight});
}

void FishManager::SetAnimationToLookAtHook() {
    if (FishingScript* angler = Angler()) angler->Mode = FishingMode::FishViewHook;
}

// ---- fight ----------------------------------------------------------------
void FishManager::FightStep() {
    FishingScript* angler = Angler();
    const float dt = world().time().deltaTime;
    if (water && lurePointContainer) {
        Transform& lp = lurePointContainer->transform();
        // Holds the lure point at least 0.5 m below the water level. It stands before the early
        // returns, so it also applies to fish too light to fight.
        const float ceiling = water->transform().position().y - 0.5f;
        Vec3 p = lp.position();
        if (p.y > ceiling) lp.SetPosition({p.x, ceiling, p.z});
    }
    if (!currentCastFish || !isCatch || fish_weight < 0.4f || FishingScript::isZaczep || !angler) {
        isFishForce = false;
        return;
    }
    const float dist = parts::HorizontalDistance(parts::Position(fishContainer), parts::Position(angler->lineRodAttach));
    // With the net out and the fish within 5 m the fight pauses. The strength values keep their
    // state and any run is dropped.
    if (dist < 5.0f && NetActive()) {
        if (fishContainerAnimator && !fishContainerAnimator->GetBool("Idle")) FishTrigger("Idle");
        isFishForce = false;
        return;
    }

    Random& rnd = world().random();
    int h = 0;
    TimeFishFightAnim = mathf::MoveTowards(TimeFishFightAnim, 0.0f, dt);
    if (TimeFishFightAnim <= 0.0f) {
        // Later tests override earlier ones. With a maximum of 9, strength 6 gives 3, strength 4
        // gives 1 or 2, and strength 2 gives 0. At or above the maximum h stays 0. A new trigger
        // is chosen every 3 s.
        if (fish_stenght < max_fish_stenght) h = 3;
        if (fish_stenght < 0.5f * max_fish_stenght) h = rnd.Range(1, 3);
        if (fish_stenght < 0.3f * max_fish_stenght) h = 0;
        static const char* const kFightTriggers[] = {"Idle", "OnNear", "OnWater", "Jumping"};
        FishTrigger(kFightTriggers[h]);
        TimeFishFightAnim = 3.0f;
    }

    // FishFightingTime swings between 0 and the maximum, faster for heavier fish. With h at 0, a 2
    // kg fish moves 6 units a second and climbs from 0 to 9 in 1.5 s.
    const float pp = fish_weight * static_cast<float>(h + 3) * dt;
    if (ping_pong_up) {
        FishFightingTime = mathf::MoveTowards(FishFightingTime, max_fish_stenght, pp);
        if (FishFightingTime >= max_fish_stenght) ping_pong_up = false;
    } else {
        FishFightingTime = mathf::MoveTowards(FishFightingTime, 0.0f, pp);
        if (FishFightingTime <= 0.0f) ping_pong_up = true;
    }
    fish_stenght = mathf::Clamp(FishFightingTime + 1.0f, 1.0f, 100.0f);

    if (!isFishForce) {
        // Each return in this block also skips the tiring step at the end, so a fish loses maximum
        // strength only during a run.
        if (max_fish_stenght <= kTiredStrength || NetActive()) return;
        // Drawn every frame. A 2.6 kg fish counts as 2, so draws 0 and 1 out of 0 to 149 let the
        // run go on to the checks below.
        if (rnd.Range(0, static_cast<int>(kRunChanceRange)) >= static_cast<int>(fish_weight)) return;
        const float c = mathf::Clamp(0.1f * max_fish_stenght, 0.2f, 1.0f);
        const Vec3 offsets[8] = {{-c, 0, 0},         {c, 0, 0},  {0.5f * c, 0, -c}, {-0.5f * c, 0, -c},
                                 {0, 0, -c},         {0, 0, c},  {0.5f * c, 0, c},  {-0.5f * c, 0, c}};
        const Vec3 fp = parts::Position(floatPointRope);
        const Vec3 dst = fp + offsets[rnd.Range(0, 8)];
        const Vec3 cam = parts::MainCameraPosition(world(), fp);
        // A run must lead away from the camera; an offset that brings the fish closer or keeps its
        // distance is dropped until another draw succeeds.
        if (Vec3::Distance(dst, cam) <= Vec3::Distance(fp, cam)) return;
        if (RunBlocked(dst)) return;
        // The target stays fixed for the whole run, so the movement below continues towards it
        // over many frames.
        DstFishFloatPoint = dst;
        isFishForce = true;
    }

    // The pull is 1 m per second. Beyond 25 m the point stops moving, but the run and its tiring
    // continue.
    if (dist < 25.0f && floatPointRope) {
        Transform& f = floatPointRope->transform();
        f.SetPosition(Vec3::MoveTowards(f.position(), DstFishFloatPoint, 1.0f * dt));
    }
    if (Vec3::Distance(parts::Position(floatPointRope), DstFishFloatPoint) < 0.2f) isFishForce = false;
    if (max_fish_stenght > kTiredStrength) {
        ActiveEqupment* t = Tackle();
        const float line = t ? t->currentLineTenson : 0.0f;
        const float rod = t ? t->currentRodTenson : 0.0f;
        max_fish_stenght -= 15.0f * dt * (StickY() * line + rod);
        if (max_fish_stenght <= kTiredStrength) isFishForce = false;
    }
}

bool FishManager::RunBlocked(Vec3 destination) const {
    // The fish swims out from the float point towards the run's end: any
    // solid thing within 5.2 m that way (the shore, a jetty) stops the run.
    const Vec3 from = parts::Position(floatPointRope);
    // The ray is kept level by dropping the height. A destination straight above or below has no
    // direction left and counts as free.
    Vec3 dir = destination - from;
    dir.y = 0.0f;
    if (dir.SqrMagnitude() < 1e-8f) return false;
    std::string tag;
    if (!parts::RayBlocked(world(), from, dir.Normalized(), 5.2f, floatPointRope, &tag)) return false;
    world().log().Info("ryba blokada: " + tag);
    return true;
}

// ---- ending ---------------------------------------------------------------
void FishManager::ResetFish() {
    // Ends the catch from whatever state it is in. The angler's fishing mode goes off too, so no
    // bite is rolled until it is switched on again.
    FishingScript* angler = Angler();
    isCatch = false;
    isTake = false;
    time_to_cast = 0.0f;
    FishFightingTime = 0.0f;
    // Destroyed before the pointer is cleared, which is what allows the next bite.
    if (currentCastFish) world().Destroy(*currentCastFish);
    currentCastFish = nullptr;
    // A catch that ended must not open its panel or turn the angler later.
    CancelScheduled("SetToOnHookView");
    CancelScheduled("SetAnimationToLookAtHook");
    if (angler) {
        angler->Mode = FishingMode::Idle;
        angler->isFishingMode = false;
    }
    SetHandsBlockFish(false);
    fish_stenght = 0.0f;
    max_fish_stenght = 0.0f;
    fish_weight = 0.0f;
    DstFishFloatPoint = Vec3::Zero();
    isFishForce = false;
    fishState = FishState::OnIdle;
    if (angler && angler->handsFishView) angler->handsFishView->SetActive(false);
    SetKinematic(floatPointRope, false);
    // Only a lure point still held from the fight is released and straightened; one already
    // released keeps its rotation.
    if (IsKinematic(lurePointContainer)) {
        SetKinematic(lurePointContainer, false);
        lurePointContainer->transform().localRotation = Quat::Identity();
    }
    if (angler) {
        angler->RestartRopeSegmentsLink();
        angler->ResetHands();
    }
    if (FishInfoUI) FishInfoUI->SetActive(false);
}

}  // namespace rw
