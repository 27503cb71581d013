/*
 * Once a second the sonar may find a fish, and a found one becomes a labelled mark that swims
 * across the screen. Update asks LevelManager for a draw, stores species and weight in
 * random_fish_id and fish_weight, and calls DrawFish, which builds the mark and reads both back
 * through Label. They must therefore be set before DrawFish runs. The owned sonar's record decides
 * how many marks fit and whether the name is shown.
 */
#include "waters/SonarDisplay.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "platform/Assert.h"
#include "platform/Terrain.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/LevelManager.h"
#include "waters/SonarFish.h"
#include "waters/SonarScript.h"

namespace rw {

namespace {
constexpr float kEdge = 0.6f;          // local x of the screen's side edges
constexpr float kLowest = -0.6f;       // local y range the marks swim in
constexpr float kHighest = 0.9f;
constexpr float kMinDepth = 0.3f;      // m: a mark is never drawn above this
constexpr float kFront = -0.1f;        // local z of the marks: just in front of the picture (the face is -z)

// Halves go to the even hundredth, as a weight is shown everywhere else.
float Hundredths(float kg) { return static_cast<float>(std::nearbyint(static_cast<double>(kg) * 100.0) / 100.0); }
}  // namespace

void SonarDisplay::Start() {
    if (!levelManager) levelManager = world().FindObjectOfType<LevelManager>();
}

int SonarDisplay::MarkLimit() const {
    const GameManager* gm = GameManager::Instance();
    const ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    const auto* rec = gm && tackle ? gm->Sonar(tackle->currentSonarId) : nullptr;
    // Three marks when the game manager, the tackle or the sonar's record is missing.
    return rec ? rec->MaxMarks : 3;
}

std::string SonarDisplay::Label() const {
    const GameManager* gm = GameManager::Instance();
    const ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    const auto* rec = gm && tackle ? gm->Sonar(tackle->currentSonarId) : nullptr;
    std::string label = gm ? gm->ConvertWeight(fish_weight) : std::to_string(fish_weight);
    // A record is found only through the game manager, so gm is not null inside this branch.
    if (rec && rec->ShowFishName)
        if (const auto* fish = gm->Fish(random_fish_id)) {
            const LanguageManager* lm = LanguageManager::Instance();
            label += "\n" + (lm ? lm->GetText(fish->Language_key_name) : fish->Name);
        }
    return label;
}

void SonarDisplay::Update() {
    if (!blockFishFind) {
        next_take_time = mathf::MoveTowards(next_take_time, 0.0f, world().time().deltaTime);
        if (next_take_time <= 0.0f) {
            // Restarted before the draw, so a second without a fish also costs a full second.
            next_take_time = 1.0f;
            Random& rnd = world().random();
            if (kPattern[rnd.Range(0, 16)] == 1) {
                if (!levelManager || levelManager->destroyed()) levelManager = world().FindObjectOfType<LevelManager>();
                if (levelManager && levelManager->RandomFish()) {
                    random_fish_id = levelManager->fishTake.fishID;
                    // Rounded once here, so the label and the small-fish test use the same number;
                    // 0.125 kg becomes 0.12.
                    fish_weight = Hundredths(levelManager->fishTake.weight);
                    DrawFish();
                }
            }
        }
    }
    // Handled after the draw, so a mark made in this same frame is cleared as well.
    if (clearScreen) {
        clearScreen = false;
        TrunCateScreen();
    }
}

void SonarDisplay::TrunCateScreen() {
    bool any = false;
    for (SonarFish* mark : Screen()->GetComponentsInChildren<SonarFish>(true)) {
        world().Destroy(mark->gameObject());
        any = true;
    }
    if (any) amountFishOnDisplay = 0;
    if (searchText && !searchText->activeSelf()) searchText->SetActive(true);
}

void SonarDisplay::DrawFish() {
    if (searchText) searchText->SetActive(false);
    Random& rnd = world().random();
    const float y1 = rnd.Range(kLowest, kHighest);
    float y2 = rnd.Range(kLowest, kHighest);
    // Softens steep paths without capping them: from -0.6 to 0.9 the end drops to 0.5. The end
    // stays in range, because it moves 0.4 towards a start more than 0.5 away.
    if (y2 - y1 > 0.5f) y2 -= 0.4f;
    if (y1 - y2 > 0.5f) y2 += 0.4f;
    const float speed = rnd.Range(0.07f, 0.25f);
    // A full screen stops here, after the search text is hidden and three random numbers are used.
    if (amountFishOnDisplay >= MarkLimit()) return;
    if (sonarFishPrefab.empty() || !world().HasTemplate(sonarFishPrefab)) return;
    ++amountFishOnDisplay;

    Transform& screen = Screen()->transform();
    GameObject* obj = world().Instantiate(sonarFishPrefab, &screen);
    RW_ASSERT(obj, "a registered template built nothing");
    if (!obj) return;
    SonarFish* mark = obj->GetComponent<SonarFish>();
    const bool fromRight = rnd.Range(0, 2) == 0;
    obj->transform().localRotation = Quat::Identity();
    obj->transform().localPosition = {fromRight ? kEdge : -kEdge, y1, kFront};
    RW_ASSERT(mark, "the sonar's fish mark template has no SonarFish");
    if (!mark) return;
    mark->display = this;
    mark->swimTo = {fromRight ? -kEdge : kEdge, y2, kFront};
    mark->velocity = speed;
    if (mark->fishObject) {
        Vec3 s = mark->fishObject->transform().localScale;
        // The absolute value makes the facing depend on the side alone, whatever sign the
        // template's scale has. The small-fish shrink below keeps that sign.
        s.x = std::fabs(s.x) * (fromRight ? -1.0f : 1.0f);
        if (fish_weight < kSmallFish) s = s * 0.7f;
        mark->fishObject->transform().localScale = s;
    }
    if (!mark->fishText) return;
    std::string label = Label();
    // How deep the fish swims: its height on the screen between the
    // surface and the bottom under the search point.
    const SonarScript* sonar = world().FindObjectOfType<SonarScript>();
    const Terrain* ground = world().FindObjectOfType<Terrain>();
    const GameObject* water = world().FindWithTag("Water");
    if (sonar && sonar->currentSonarCurrsor && world().IsAlive(sonar->currentSonarCurrsor) && ground &&
        ground->terrainData && water) {
        const Vec3 p = sonar->currentSonarCurrsor->transform().position();
        const float bottom = water->transform().position().y - ground->terrainData->HeightAt(p.x, p.z);
        // The share of the screen below its top edge is applied to the water depth: over 3 m of
        // water a mark at 0.15 gives 3 * 0.75 / 1.5 = 1.5 m. It uses the starting height y1, so
        // the text does not follow the mark as it swims to y2.
        const float depth = std::max(kMinDepth, bottom * (kHighest - y1) / (kHighest - kLowest));
        char buf[32];
        std::snprintf(buf, sizeof buf, "\n%.1f m", static_cast<double>(depth));
        label += buf;
    }
    mark->fishText->text = label;
}

}  // namespace rw
