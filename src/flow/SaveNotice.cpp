#include "flow/SaveNotice.h"

#include "flow/LanguageManager.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PreferenceStore.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/World.h"

namespace rw {

namespace {
constexpr const char* kFallbackHeadline = "Progress is not being saved.";
}

SaveNotice& SaveNotice::Create(World& w) {
    GameObject& root = CreateUIObject(w, "SaveNoticeCanvas", nullptr);
    root.AddComponent<Canvas>().sortingOrder = 100;
    w.DontDestroyOnLoad(root);
    // Below the row of tackle buttons and the pause button, so none of them is hidden.
    auto& strip = ui::Element(w, "SaveNoticePanel", &root.transform(), {0.5f, 1.0f}, {0, -154}, {900, 88});
    Image& back = ui::AddImage(strip, {0.45f, 0.07f, 0.05f, 0.88f});
    back.raycastTarget = false;
    Text& t = ui::Label(w, "SaveNoticeText", &strip.transform(), {0.5f, 0.5f}, {0, 0}, {880, 84}, 16,
                        TextAnchor::MiddleCenter);
    t.color = {1.0f, 0.95f, 0.9f, 1.0f};
    auto& notice = root.AddComponent<SaveNotice>();
    notice.panel = &strip.gameObject();
    notice.text = &t;
    strip.gameObject().SetActive(false);
    return notice;
}

bool SaveNotice::shown() const { return panel && panel->activeSelf(); }

void SaveNotice::Show(const std::string& why) {
    if (why == reason_) return;
    reason_ = why;
    if (!panel) return;
    panel->SetActive(!why.empty());
    if (why.empty() || !text) return;
    const LanguageManager* lm = LanguageManager::Instance();
    std::string headline = lm ? lm->GetText(kTextKey) : std::string(kFallbackHeadline);
    if (headline.empty() || headline == LanguageManager::kUndefined) headline = kFallbackHeadline;
    text->text = "<b>" + headline + "</b>\n" + why;
    panel->transform().SetAsLastSibling();
}

void SaveNotice::Update() {
    PreferenceStore* prefs = world().services().prefs;
    if (!prefs) return;
    std::string why = prefs->unsavedReason();
    if (why.empty()) {
        sinceRetry_ = 0.0f;
    } else if ((sinceRetry_ += world().time().unscaledDeltaTime) >= retrySeconds) {
        sinceRetry_ = 0.0f;
        prefs->RetrySave();
        why = prefs->unsavedReason();
    }
    Show(why);
}

}  // namespace rw
