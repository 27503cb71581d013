/*
 * Runs the main menu: it clears what the last visit left in the player data, then answers the
 * buttons. Scene buttons go through LoadMenuScene, which checks the scene, covers the menu and
 * loads; window buttons use OpenWindow and setColorPressBtn, and CloseCurrentWindow undoes both.
 * current_WindowState and the saved colours link the marking to the closing. Language, player data
 * and preferences are reached through their managers and skipped when those are absent.
 */
#include "flow/MainScene.h"

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "flow/TutorialManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PreferenceStore.h"
#include "platform/PublisherServices.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {
void Interstitial(World& w) {
    if (PublisherServices* p = w.services().publisher) p->ShowInterstitial();
}
}  // namespace

void MainScene::Start() {
    ShowLanguage();
    if (GameManager* gm = GameManager::Instance()) {
        PlayerData& p = gm->PlayerData_;
        p.CurrentSceneId = -1;
        p.CurrentTournamentId = -1;
        p.CurrentLocationType = LocationType::FreeFishing;
        // A tutorial quit midway still gives back what it lent.
        TutorialManager::ReturnLentLures(p);
        // The offer needs both an undone tutorial and no recorded answer, so declining once is
        // enough to keep it away.
        const bool offer = p.Tutorial == 0 && gm->prefs().GetInt(TutorialManager::kOfferedKey, 0) == 0;
        if (tutorialOffer) tutorialOffer->SetActive(offer);
    }
    Schedule(1.0f, [this] { PayTutorialReward(); }, "tutorial-reward");
}

void MainScene::AnswerTutorialOffer(bool play) {
    // A second press finds the offer already hidden and stops here, so the answer is neither
    // stored nor acted on twice.
    if (tutorialOffer && !tutorialOffer->activeSelf()) return;
    if (tutorialOffer) tutorialOffer->SetActive(false);
    if (GameManager* gm = GameManager::Instance()) gm->prefs().SetInt(TutorialManager::kOfferedKey, 1);
    if (play) TutorialButton();
}

void MainScene::PayTutorialReward() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    PlayerData& p = gm->PlayerData_;
    if (!p.isTutorialReached) return;
    // Paid and no longer owed in one write: a kill between the two cannot
    // pay it twice or lose it.
    PlayerData::WriteTogether together(p);
    // When Tutorial is already set, only the owed flag is cleared.
    if (p.Tutorial == 0) p.SetTutorialDone();
    p.ClearTutorialReached();
}

void MainScene::Update() {
    transform().Rotate({0, rotation_speed * world().time().deltaTime, 0});
    // The profile is looked at only while the panel is hidden, and a panel hidden again during a
    // ban returns on the next update.
    if (banPanel && !banPanel->activeSelf())
        if (GameManager* gm = GameManager::Instance())
            if (gm->PlayerData_.is_banned == 1) {
                banPanel->transform().SetAsLastSibling();
                banPanel->SetActive(true);
            }
}

void MainScene::ShowLanguage() {
    LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return;
    // A negative id turns into a huge index here, so the size checks below reject it along with
    // ids past the end.
    const auto i = static_cast<size_t>(lm->currentLanguageID);
    if (ButtonLanguageImage && i < lm->LangIcons.size()) ButtonLanguageImage->sprite = Sprite(lm->LangIcons[i]);
    if (ButtonLanguageName && i < lm->LangName.size()) ButtonLanguageName->text = lm->LangName[i];
}

void MainScene::LoadMenuScene(const char* scene) {
    if (!world().scenes().Has(scene)) {
        world().log().Warning(std::string("menu: the scene \"") + scene + "\" is not part of this build");
        return;
    }
    if (loadingMaskPanel) {
        loadingMaskPanel->transform().SetAsLastSibling();
        loadingMaskPanel->SetActive(true);
    }
    world().scenes().LoadScene(scene);
    Interstitial(world());
}

void MainScene::setColorPressBtn(int type_index) {
    if (type_index == 1) {
        // The button's own colour is saved only while it is not yet marked; a second press would
        // otherwise store btnOnColor as the colour to give back.
        if (freefishingBtn && freefishingBtn->color != btnOnColor) {
            freefishingBtnColor = freefishingBtn->color;
            freefishingBtn->color = btnOnColor;
        }
        current_WindowState = WindowMain::FreeFishing;
    } else if (type_index == 2) {
        if (tournamentBtn && tournamentBtn->color != btnOnColor) {
            tournamentBtnColor = tournamentBtn->color;
            tournamentBtn->color = btnOnColor;
        }
        current_WindowState = WindowMain::Tournament;
    }
}

void MainScene::CloseCurrentWindow() {
    for (GameObject* w : WindowsScenes)
        if (w && w->activeSelf()) w->SetActive(false);
    // The colours go back before the state is cleared, because the state tells which button was
    // marked.
    if (current_WindowState == WindowMain::FreeFishing && freefishingBtn) freefishingBtn->color = freefishingBtnColor;
    if (current_WindowState == WindowMain::Tournament && tournamentBtn) tournamentBtn->color = tournamentBtnColor;
    current_WindowState = WindowMain::None;
    Interstitial(world());
}

void MainScene::OpenWindow(size_t index) {
    if (index >= WindowsScenes.size() || !WindowsScenes[index]) return;
    // The first-start offer steps aside (it comes back at the next start).
    if (tutorialOffer) tutorialOffer->SetActive(false);
    for (size_t i = 0; i < WindowsScenes.size(); ++i)
        if (i != index && WindowsScenes[i] && WindowsScenes[i]->activeSelf()) WindowsScenes[i]->SetActive(false);
    WindowsScenes[index]->transform().SetAsLastSibling();
    WindowsScenes[index]->SetActive(true);
}

void MainScene::AddLuckuSpin() {
    // The IsAlive test lets a new wheel open once the old one has been destroyed, since the
    // pointer itself is not cleared.
    if (currLuckySpin && world().IsAlive(currLuckySpin)) return;
    GameObject* canvas = world().Find("Canvas");
    if (!canvas || !world().HasTemplate(LuckySpinPrefab)) {
        world().log().Warning("menu: no gift wheel to open");
        return;
    }
    currLuckySpin = world().Instantiate(LuckySpinPrefab, &canvas->transform());
}

void MainScene::ChangeLanguageButton() {
    LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return;
    const int count = lm->LanguageCount();
    if (count <= 0) return;
    // The cycle wraps round: with three languages, id 2 becomes (2 + 1) % 3 = 0.
    lm->currentLanguageID = (lm->currentLanguageID + 1) % count;
    ShowLanguage();
    if (PreferenceStore* prefs = world().services().prefs) prefs->SetInt("LANGUAGE_ID", lm->currentLanguageID);
    // The new id must be set before this, as the texts are re-read in the current language.
    lm->RefreshLanguage();
    CloseCurrentWindow();
}

void MainScene::ApplicationExit() {
    if (Device* d = world().services().device) d->Quit();
}

}  // namespace rw
