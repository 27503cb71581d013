#pragma once
// The fish market: the kept fish one at a time on a turning stage, held in
// the hands and scaled by weight, with a list of every kept fish along the
// bottom and the information panel that sells the one shown. "Sell all"
// sells the whole keepnet for the total it shows.

#include <string>
#include <vector>

#include "platform/Component.h"

namespace rw {

class InfoPanelMarket;
class Text;

class MarketManagerScript : public Component {
public:
    // ---- fields ------------------------------------------------------------
    GameObject* viewFishContainerOne = nullptr;  // the two stage slots (authored)
    GameObject* viewFishContainerTwo = nullptr;
    int currentFishContainer = 1;
    GameObject* currentFishInContainerOne = nullptr;
    GameObject* currentFishInContainerTwo = nullptr;
    std::string selectFish;                      // ShopModel template of the fish on the stage
    bool moveContainerOne = false, moveContainerTwo = false;
    bool leftToward = false;
    bool leftTowardOne = false, leftTowardTwo = false;
    int playerFishsCount = 0;                    // fish when the list was built
    std::string buttonFishPrefab = "MarketFishButton";  // template carrying a BtFishConfig
    GameObject* downPanel = nullptr;             // animator bool "View"
    GameObject* downScrollpanel = nullptr;       // parent of the list buttons
    GameObject* infoPanelMarket = nullptr;       // animator bool "View"
    GameObject* infoText = nullptr;              // the empty-keepnet message
    static inline int currentIndex = 0;          // index in the keepnet of the fish shown
    InfoPanelMarket* info = nullptr;             // (authored)
    Text* totalText = nullptr;                   // the keepnet's whole value (authored; may be null)
    GameObject* sellAllButton = nullptr;
    std::vector<GameObject*> arrows;             // browse left and right; hidden with nothing to browse
    float listCellWidth = 110.0f;

    // ---- operations --------------------------------------------------------
    void LoadDownPanel();
    void ResetDownPanel();
    void ClickInButtonOnScroll(int index) { InfoPanelLoad(index); }
    void InfoPanelLoad(int index);
    void InfoPanelView();
    void LeftFishLoad();
    void RightFishLoad();
    void LoadItemToViewContaine(int index);
    static float Map(float OldMin, float OldMax, float NewMin, float NewMax, float OldValue);
    // The stage scale of a fish of `weight` kg: 0.015 at 0.1 kg and below,
    // 0.05 at 7 kg, 0.06 from 16 kg.
    static float FishScale(float weight);
    void TrunCatePanel(GameObject* panelParent);
    void BackButton();
    // Sells every kept fish in one transaction for the total shown.
    void SellAll();
    // What the whole keepnet sells for today.
    int KeepnetValue() const;
    void RefreshTotal();

    void Start() override;
    void Update() override;

private:
    void ShowEmpty();
};

}  // namespace rw
