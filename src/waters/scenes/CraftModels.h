#pragma once
// The models of the tackle that is more than a bait on a line: the boats
// (rowing boat, boat with an outboard, console boat at a wheel, yacht),
// each with its controller, seats, fishing place, oars or motor, wheel and
// lever, rolling hull and wake; the sonars with their screen, and the
// sonar's search marker and fish marks. All procedural low-poly.

#include <string>

namespace rw {

class World;
class GameManager;

namespace templates {
inline constexpr const char* kSonarCursor = "SonarCurrsor";
inline constexpr const char* kSonarFishMark = "SonarFishMark";
}  // namespace templates

// What kind of boat a catalogue model is, told from its name.
enum class CraftKind { Rowing, Outboard, Console, Yacht };
CraftKind CraftKindOf(const std::string& model);

void RegisterBoatTemplates(World& world, const GameManager& catalogue);
void RegisterSonarTemplates(World& world, const GameManager& catalogue);

}  // namespace rw
