#pragma once
// The live tournament panel of a fishery: time left, the scoring rule, the
// player's position and the top list.

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class GameObject;
class Text;

class TournamentCanvasPanel : public Component {
public:
    Text* timerText = nullptr;            // "1:02:05"; red while the minutes field is 0
    Text* targetText = nullptr;           // the rule's name
    Text* yourPositionText = nullptr;     // "Your position 4 / 9"; hidden without a result
    GameObject* TopListContainer = nullptr;  // parent of the rows
    std::string TopPlayerListPrefab = "TournamentTopItem";  // row template (with a TournamentTopItem)
    // Row colours: places 1, 2, 3 (gold, silver, bronze, dark enough for
    // white text) and the player's own fourth row.
    std::array<Color, 4> bgTopPositions{Color{0.58f, 0.40f, 0.08f, 1.0f}, Color{0.36f, 0.39f, 0.45f, 1.0f},
                                        Color{0.50f, 0.27f, 0.12f, 1.0f}, Color{0.16f, 0.36f, 0.60f, 1.0f}};

    // Destroys every row under TopListContainer.
    void TruncateTopList();
};

}  // namespace rw
