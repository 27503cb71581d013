#pragma once
// The main menu's controller: the scene buttons (shop, market, quest map,
// rankings), the windows opened over the menu (free fishing, tournaments,
// settings) with the marked window button, the gift wheel, the language
// cycle, the ban panel and the slow turn of the menu's backdrop. It resets
// the visit fields each time it starts, so every fishery visit begins here
// with fresh values, pays a tutorial reward that is still due, takes back
// a lure the tutorial lent, and offers the tutorial on a first start.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Image;
class Text;

enum class WindowMain { None = 0, FreeFishing = 1, Tournament = 2 };

class MainScene : public Component {
public:
    static constexpr const char* kShopScene = "EquipmentAndShop";
    static constexpr const char* kQuestScene = "QuestScene";
    static constexpr const char* kMarketScene = "Fishmarket";
    static constexpr const char* kLeaderboardScene = "Leaderboard";
    static constexpr const char* kTutorialScene = "Tutorial";

    // ---- fields (set by the scene) ------------------------------------------
    WindowMain current_WindowState = WindowMain::None;  // which window's button is marked
    std::vector<GameObject*> WindowsScenes;             // free fishing, tournaments, settings...
    Image* freefishingBtn = nullptr;                    // marked while its window is open
    Image* tournamentBtn = nullptr;
    Color btnOnColor{0.58f, 0.40f, 0.08f, 1};           // colour of a marked button (white caption reads on it)
    Color freefishingBtnColor{}, tournamentBtnColor{};  // their own colours, given back when the window closes
    std::string LuckySpinPrefab = "WheelFortune";       // the gift wheel's template
    GameObject* currLuckySpin = nullptr;                // the wheel open now
    GameObject* loadingMaskPanel = nullptr;             // cover shown before a scene change
    Image* ButtonLanguageImage = nullptr;               // the language button's flag
    Text* ButtonLanguageName = nullptr;                 // ... and its name
    float rotation_speed = 1.0f;                        // deg/s the menu object turns
    GameObject* banPanel = nullptr;                     // shown when the profile is banned
    GameObject* tutorialOffer = nullptr;                // the tutorial offered on a first start, until answered

    // ---- buttons ------------------------------------------------------------
    void ShopAndEquipmentButton() { LoadMenuScene(kShopScene); }
    void QuestButton() { LoadMenuScene(kQuestScene); }
    void FishMarket() { LoadMenuScene(kMarketScene); }
    void Leaderboard() { LoadMenuScene(kLeaderboardScene); }
    // The tutorial, first time or again (a replay pays nothing).
    void TutorialButton() { LoadMenuScene(kTutorialScene); }
    // The first-start offer answered: never asked again; `play` starts it.
    void AnswerTutorialOffer(bool play);
    void ChangeLanguageButton();
    void CloseCurrentWindow();
    // 1 marks the free-fishing button, 2 the tournament button.
    void setColorPressBtn(int type_index);
    // Opens window `index` of WindowsScenes over the menu (what a window
    // button's own binding does), closing any other first.
    void OpenWindow(size_t index);
    void AddLuckuSpin();
    // Ends the game where the host can (the desktop window).
    void ApplicationExit();

    void Start() override;
    void Update() override;

    // Shows the current language's flag and name on the language button.
    void ShowLanguage();

private:
    void LoadMenuScene(const char* scene);
    void PayTutorialReward();
};

}  // namespace rw
