#pragma once
// The sonar's screen. While a search point is set it samples the fishery
// once a second, from the fish tables that apply where the device is held,
// and draws a mark for each fish it finds: a fish picture (smaller for a
// fish under 1.2 kg) drifting across with a label of its weight, its depth
// and, on a sonar that reads species, its name. The catalogue says how many
// marks a sonar shows at once; a fish found while the screen is full is not
// drawn.

#include <string>

#include "platform/Component.h"

namespace rw {

class LevelManager;
class TextMesh;

class SonarDisplay : public Component {
public:
    std::string sonarFishPrefab;          // template: one mark carrying a SonarFish (authored)
    GameObject* sonarScren = nullptr;     // holds the marks; this object when null (authored)
    GameObject* searchText = nullptr;     // "searching" label shown while no mark is drawn (authored)
    float next_take_time = 1.0f;          // s to the next sample
    LevelManager* levelManager = nullptr; // the fishery's tables; found at start and whenever missing
    int random_fish_id = 0;               // the last fish found
    float fish_weight = 0.0f;             // kg, its base weight rounded to 0.01
    bool blockFishFind = true;            // no sampling until a search point is set
    int amountFishOnDisplay = 0;          // marks on the screen
    static inline bool clearScreen = false;  // a request to every display to clear its marks

    // The sampling pattern: 10 of the 16 entries find something.
    static constexpr int kPattern[16] = {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1};
    static constexpr float kSmallFish = 1.2f;   // kg; lighter fish are drawn at 0.7 size

    // Draws a mark for random_fish_id / fish_weight (when there is room).
    void DrawFish();
    // Removes every mark and shows the search label.
    void TrunCateScreen();

    void Start() override;
    void Update() override;

private:
    int MarkLimit() const;
    std::string Label() const;
    GameObject* Screen() { return sonarScren ? sonarScren : &gameObject(); }
};

}  // namespace rw
