#pragma once
// The angler: walking and turning on the shore, aiming and casting, the rod
// arm while fishing, reeling in, bringing a hooked fish to hand, snags and
// the tackle lost when the line goes. Owns the fishing line rope, whose
// first node runs from the rod tip to the float point.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Joystick;
class Rope;
class Slider;
class Text;
class MeshRenderer;
class LineTensonBar;
class FishManager;
class ActiveEqupment;

enum class FishingMode {
    Idle = 0,
    Walking = 1,
    Throwing = 2,       // long cast
    ThrowingLeft = 3,   // short cast to the left
    ThrowingRight = 4,  // short cast to the right
    Fishing = 5,        // the line is out, or flying
    FishViewHook = 6,   // looking at a fish hanging on the hook
    FishViewHands = 7,  // kept for save compatibility; never entered
};

enum class FishingMethod { Float = 0, Spinning = 1 };

class FishingScript : public Component {
public:
    FishingMode Mode = FishingMode::Idle;
    FishingMethod Method = FishingMethod::Float;  // set by the active tackle when a bait is fitted
    Joystick* joystic = nullptr;                  // authored
    GameObject* realUI = nullptr;                 // reel controls panel (authored)
    float RotateSpeed = 5.0f;                     // turning factor
    float WalkingSpeed = 0.1f;                    // walking factor
    float fishingHandSpeed = 1.0f;                // deg of rod-arm turn per unit of stick deflection
    Transform* upperarmBone = nullptr;            // authored; the only bone driven
    Transform* handBone = nullptr;                // authored
    GameObject* floatPointRope = nullptr;         // end of the first rope node: body, box collider, snag trigger
    GameObject* lurePointContainer = nullptr;     // hook or lure holder: body and audio source
    GameObject* linePoint = nullptr;              // where the line leaves the rod tip
    std::string ThrowCurrsor;                     // template: aiming marker on the water
    std::string RollCurrsor;                      // template: marker on the float while cranking
    GameObject* throwButton = nullptr;            // cast button (authored)
    GameObject* floatContainer = nullptr;         // float model holder; animator int "FloatBehaviour"
    float throwMaxRange = 20.0f;                  // m from the camera; the rod's cast range replaces it
    bool isCast = false;                          // from a strike until 1.5 s later
    std::string waterFishFx;                      // template: fish splash
    std::string waterWaveFx;                      // template: expanding water ring
    Slider* brakeReel = nullptr;                  // kept for the screen; nothing reads it
    GameObject* podbierak = nullptr;              // landing net with its Podbierak (authored)
    GameObject* handsFishView = nullptr;          // two-hands view with its HandsOfFish (authored)
    std::vector<MeshRenderer*> HandRightRenderer;      // hidden while the hands hold a fish
    Vec3 moveDirection{};                         // unused
    float RotationAngle = 0.0f;                   // this frame's turning input
    float rightLeftAngle = 0.0f;                  // deg, rod arm while fishing
    float upDownAngle = 0.0f;                     // deg
    Vec3 throwPoint{};                            // aimed point on the water
    bool isTrowFly = false;                       // the float or lure is in flight
    GameObject* currentThrowUiCurrsor = nullptr;
    GameObject* currentRollCurrsor = nullptr;
    bool floatPointUpper = false;                 // set at each flight start, cleared at landing
    GameObject* lineRodAttach = nullptr;          // reference for every angler-to-float distance
    bool isFishingMode = false;                   // the tackle is on the water and can get bites
    bool isBlockRotation = false;                 // boats, sonar and equipment screen stop turning
    bool isBlockThrow = false;                    // ... and aiming
    float rod_bend_by_throw = 0.0f;
    float rod_bend_by_throw_dir = 0.0f;
    float rod_bend_by_fish = 0.0f;                // negative while a fish or snag bends the rod
    float rod_bend_by_fish_dir = 0.0f;
    bool isRopeUpdate = false;                    // the rope needs regenerating
    static inline bool isZaczep = false;          // the line is snagged
    float ropeUpdateTime = 0.0f;                  // s since the last regeneration, up to 1
    float startLineLenght = 1.22f;                // m, first node at rest (the rod's line length)
    int startLineSegments_1 = 0;                  // link counts of nodes 0 and 1 at start
    int startLineSegments_2 = 0;
    float startLineDiameter = 0.0f;
    float line_strenght = 1.0f;                   // pull factor during a fight, 0..1
    float virtual_rope_lenght = 0.0f;             // m of line paid out from the reel
    LineTensonBar* lineBar = nullptr;             // found at start and hidden
    bool isPlayerCollide = false;                 // walked into water, being pushed back
    Vec3 tempLastPosition{};                      // last position touching the terrain
    Vec3 colideBoatPointTerrain{};                // shore point where a boat touched land
    Rope* lineRope = nullptr;
    FishManager* fishManager = nullptr;
    ActiveEqupment* activeEqupment = nullptr;
    Text* DistanceObject = nullptr;               // horizontal float distance (authored)
    Slider* breakSlider = nullptr;                // reel drag 0..1 (authored)

    // Button handlers.
    void ThrowRod();
    void CutLineManual();
    // Called by the tension bar; `why` is the reason the player was told.
    void CutFishOut(const std::string& why = {});
    bool ZaczepControler();
    // Line and arm resets.
    void ResetHands();
    void ResetBendRod();
    // The rod's tip nods (a fish knocking at the lure); drawing only.
    void NodRodTip(float degrees);
    void ResetLineLenght();
    void RestartRopeSegmentsLink();
    void SetRopeSegmentsLink(int node1, int node2);
    void RegenerateRope();
    void SetRopeDiameter(float diameter);
    void RestartRopeDiameter();
    void HideShowRightHand(bool visible);
    void ShowHideJoystick(bool val);
    void ShowHideUIreal(bool val);
    void AddWaterCircleFx(Vec3 position, float max_size);
    bool AddWaterCircleFxOnce(Vec3 position, float max_size);
    void DestroyThrowUICurrsor();
    void PulledRod();
    void PulledRodPodbierak();

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnControllerHit(const ControllerHit& hit) override;

private:
    void LookUpSiblings();
    void CastStep();
    bool PressIsOnOtherWidget() const;
    void RodBendStep();
    void MovementStep();
    void WalkingStep();
    void FishingStep();
    void ApplyRodBend();
    void SetIsThrow();
    void SetToIdle();
    void Land();
    Vec3 StopAtSolid(Vec3 from, Vec3 to);
    void LoseTackle(bool bait, int line, bool hook, bool floatItem);
    void SetFloatBehaviour(int value);
    void SetFloatPointKinematic(bool on);
    bool FloatPointKinematic() const;
    void SetTackleCollidersEnabled(bool on);
    void SmoothLook(Vec3 target, float rate);
    void RemoveRollCurrsor();
    void SetNode0Length(float length);
    float Node0Length() const;
    float Drag() const;
    float ReelRetrieve() const;  // the fitted reel's gear (1 with none)
    float ReelDrag() const;      // the fitted reel's drag strength (1 with none)
    float WheelVelocity() const;
    bool WheelHeld() const;
    bool NetActive() const;
    Vec3 AttachPosition() const;
    Vec3 FloatPosition() const;

    float fallSpeed_ = 0.0f;  // m/s, the walking angler's fall
    bool snagOnLanding_ = false;  // the cast was stopped above something that is not water
};

}  // namespace rw
