#pragma once
// The quest map, "QuestScene": a turning globe on which the quest
// countries are chosen. Choosing one flies the globe to it, blinks it, and
// once the camera has closed in places a pointer on each of its quest
// locations and opens the location panel (for the location chosen last).
// Countries unlock one after another; returning after a completed
// location pays its reward once (it is kept in the profile until paid).

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

namespace rw {

class Globe;
class Camera;
class Button;
class Text;
class Animator;
class QuestLocationPanel;
class MapPointer;

struct CountryQuestData {
    std::vector<Transform*> MapPoints;  // one globe-attached point per quest location
};

class QuestScene : public Component {
public:
    enum class Mode { FirstSelect = 0, SelectedCountry = 1, SelectedLocation = 2 };

    // ---- fields ------------------------------------------------------------------
    Globe* map = nullptr;                    // found at start when not set
    int CurrentSelectQuestID = -1;           // country flown to or shown
    int CurrentShowQuestID = -1;             // country chosen; -1 none
    int currentShowLocationQuest = 0;        // location whose pointer jumps and whose panel opens
    Mode mode = Mode::FirstSelect;
    Color blikkCountryColor{1.0f, 0.85f, 0.2f, 1};
    Color selectedCountryColor{0.95f, 0.62f, 0.18f, 1};
    Color showAllCountryColor{0.30f, 0.75f, 0.45f, 1};
    std::string pointerMapPrefab = "MapPointer";
    GameObject* pointersMapContainer = nullptr;
    GameObject* locationQuestContainer = nullptr;   // the location panel
    std::vector<Button*> ButtonsCountry;            // index = country id
    std::vector<GameObject*> ChooseCountryFlags;    // the chosen one pulses
    std::vector<CountryQuestData> CountryQuest;
    bool isFlyingAnim = false;
    float currentZoom = 1.0f;
    bool isCameraZoom = false;
    bool isLocationViewMap = false;
    Text* rewardText = nullptr;                     // the location reward, when paid
    // The location panel's picture of a fishery (by fishery id), painted by
    // the scene's builder; unset or empty: the catalogue's named picture.
    std::function<Sprite(int locationId)> locationView;
    int lastReward = 0;                             // coins paid at this start

    // ---- operations ----------------------------------------------------------------
    void ShowCountryByID(int id);
    void ShowLocationQuestPanel(int id);
    void HideLocationQuestPanel();
    void RefreshMapPointers();
    void BackToMainScene();
    // Coins the location reward pays at a level and play day.
    static int LocationReward(int level, int gameOld);
    // The country button under a globe tap (quest countries only); -1 none.
    int QuestCountryAt(Vec2 screen) const;

    void Start() override;
    void Update() override;

private:
    void FlyToChosen();
    void SelectedCountry();
    void PlacePointers();
    void FillPanel(int id);
    Camera* Cam() const;
    int shownFill_ = -1;         // the location the panel was last asked for
    uint64_t panelAsk_ = 0;      // which ask the pending fill belongs to
};

}  // namespace rw
