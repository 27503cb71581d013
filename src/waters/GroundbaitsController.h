#pragma once
// Throwing groundbait: aimed on the water while the groundbait item is
// dragged from the equipment screen, thrown by hand or with the owned
// catapult, flown to the aimed point, and left there as a groundbait zone.
// Sits on the angler object: distances are measured from it and it is
// the one that turns toward the target.
//
// States: idle; aiming (showSonarCurrsor); waiting for the release (after
// GroundbaitThrow until StartThrow); in flight (isFlyGroundbait). Turning
// (rotatePlayer) overlaps the last two.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class GroundbaitsController : public Component {
public:
    std::vector<GameObject*> groundbaitContainer;  // launch points: [0] hand, [c+1] catapult c (authored)
    std::vector<GameObject*> fhrowType;            // throw animations, same indexing (authored)
    GameObject* currentGroundbait = nullptr;       // the ball
    GameObject* currentGroundbaitCurrsor = nullptr;  // the aiming cursor on the water
    std::string groundbaitCurrsor;                 // template: aiming cursor
    std::string groundbaitPrefab;                  // template: ball (a renderer with "_Color")
    std::string waterWavePrefab;                   // template: landing wave
    std::string groundbaitZonePrefab;              // template: zone with a GroundbaitZone
    int catapultID = -1;                           // catapult of the current throw; -1 by hand
    float catapultRange = 10.0f;                   // m, longest aiming ray
    bool showSonarCurrsor = false;                 // aiming mode
    bool isFlyGroundbait = false;                  // the ball flies
    int currentGroundbaitID = 0;                   // groundbait catalogue index of the throw
    bool rotatePlayer = false;                     // turning toward the target
    Vec3 lastCurrsorPosition{};                    // aimed point on the water

    static constexpr float kHandThrowDistance = 12.0f;   // m: nearer targets are thrown by hand
    static constexpr float kHandRelease = 4.05f;         // s from the throw to the release
    static constexpr float kCatapultRelease = 1.72f;

    // Throws one groundbait at the aimed point; nothing without a cursor.
    void GroundbaitThrow(int groundbaitID);
    // One aiming step (each frame while aiming).
    void GroundbaitCurrsor();
    // Lets the ball go (scheduled by the throw).
    void StartThrow();
    // Removes the cursor and leaves aiming.
    void DestroyGroundbaitCurrsor();

    // Throwing or flying.
    bool busy() const { return currentGroundbait != nullptr; }

    void Start() override;
    void Update() override;

private:
    void Turn();
    void Fly();
    void Land();
    void ShowFishingControls(bool on);
    Transform& Angler();
};

}  // namespace rw
