#pragma once
// The authored motion of the tackle: the animator controllers with their
// clips for the float holder, the fish holder, the reel and the lures. The
// fishery builder and the model templates fit them; tests read them to
// check that what a player is meant to see really moves.
//
// Distances are in the moved object's parent space. The float's motion
// runs inside the float holder, which grows with the camera distance, so
// its dips are in float sizes: a float of 0.16-0.30 shows its tip 0.04-0.075
// above the surface, a nibble twitches it about 0.012 and a real bite pulls
// it 0.12 down, under the surface.

#include <memory>

namespace rw {

struct AnimatorController;

namespace motion {
// The child of the float holder that the float clips move; the float model
// is placed under it.
inline constexpr const char* kFloatBob = "FloatBob";
// The reel's moving parts, children of the reel model.
inline constexpr const char* kReelSpool = "LineSzpula";
inline constexpr const char* kReelHandle = "ReelHandle";
// The lure body inside each lure model.
inline constexpr const char* kLureBody = "LureBody";

// Lowest offsets of the float's clips, for the checks of what a player sees.
inline constexpr float kNibbleDip = 0.012f;
inline constexpr float kBiteDip = 0.12f;
}  // namespace motion

// Int "FloatBehaviour": 0 calm (a slow bob), 1 nibble (quick small
// twitches), 2 bite (a dip, then pulled under and held there), 4 just
// landed (a bounce that settles), 5 dragged by a tight line (leaning
// towards the rod, riding low).
std::shared_ptr<AnimatorController> FloatMotion();

// Triggers "Idle", "OnNear", "OnWater", "Jumping": a tired sway, a run to
// the side that turns the fish, thrashing at the surface, a leap out of the
// water that falls back into thrashing.
std::shared_ptr<AnimatorController> FishFightMotion();

// Bool "isRealRotation": the spool and the handle turn, one turn a second
// at speed 1 (the reel sets the speed from the wheel); at speed 0 they stop
// where they are.
std::shared_ptr<AnimatorController> ReelMotion();

// Int "Anim": 0 still, 1 swimming (the body wobbles as it is pulled).
std::shared_ptr<AnimatorController> LureMotion();

}  // namespace rw
