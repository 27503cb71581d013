/*
 * Builds a warning strip and drives it from what the preference store reports. Create makes the
 * strip hidden; from then on Update polls unsavedReason every frame, retries the save on a timer
 * and hands the result to Show, which acts only when the reason changes. Layout sets the size and
 * text of the full or the slim form. The shared state is reason_: empty means hidden.
 */
#include "flow/SaveNotice.h"

#include "flow/LanguageManager.h"
#include "platform/Assert.h"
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
constexpr size_t kShortReason = 150;  // characters of the first sentence kept in the slim strip

// What went wrong without how to fix it: up to the first full stop that
// ends a sentence (not the one in "profile.db").
std::string FirstSentence(const std::string& why) {
    // With no full stop followed by a space the whole reason is kept. Anything over 150 is cut to
    // 147 plus three dots, so the result never passes the limit.
    size_t end = why.find(". ");
    std::string s = end == std::string::npos ? why : why.substr(0, end + 1);
    if (s.size() > kShortReason) s = s.substr(0, kShortReason - 3) + "...";
    return s;
}
}  // namespace

SaveNotice& SaveNotice::Create(World& w) {
    GameObject& root = CreateUIObject(w, "SaveNoticeCanvas", nullptr);
    root.AddComponent<Canvas>().sortingOrder = 100;
    w.DontDestroyOnLoad(root);
    auto& strip = ui::Element(w, "SaveNoticePanel", &root.transform(), {0.5f, 1.0f}, {0, 0}, {100, 100});
    Image& back = ui::AddImage(strip, {0.45f, 0.07f, 0.05f, 0.88f});
    back.raycastTarget = false;
    Text& t = ui::Label(w, "SaveNoticeText", &strip.transform(), {0.5f, 0.5f}, {0, 0}, {100, 100}, 16,
                        TextAnchor::MiddleCenter);
    t.color = {1.0f, 0.95f, 0.9f, 1.0f};
    auto& notice = root.AddComponent<SaveNotice>();
    notice.panel = &strip.gameObject();
    notice.text = &t;
    // The panel and text must be set first, since Layout returns without them. With no reason yet
    // it only sets sizes.
    notice.Layout(false);
    strip.gameObject().SetActive(false);
    return notice;
}

bool SaveNotice::shown() const { return panel && panel->activeSelf(); }

// Full: below the row of tackle buttons and the pause button. Compact: the
// slim strip along the top edge between them.
void SaveNotice::Layout(bool compact) {
    // Noted before the check, so Update does not ask for the slim form again each frame when the
    // panel or text is unset.
    compact_ = compact;
    if (!panel || !text) return;
    const Vec2 size = compact ? Vec2{500, 50} : Vec2{900, 88};
    if (auto* rt = panel->GetComponent<RectTransform>()) {
        rt->SetAnchoredPosition({0, compact ? -27.0f : -154.0f});
        rt->SetSizeDelta(size);
    }
    if (auto* rt = text->gameObject().GetComponent<RectTransform>()) rt->SetSizeDelta({size.x - 16, size.y - 4});
    text->fontSize = compact ? 13 : 16;
    if (!reason_.empty())
        text->text = "<b>" + Headline() + "</b>\n" + (compact ? FirstSentence(reason_) : reason_);
}

std::string SaveNotice::Headline() const {
    const LanguageManager* lm = LanguageManager::Instance();
    std::string headline = lm ? lm->GetText(kTextKey) : std::string(kFallbackHeadline);
    if (headline.empty() || headline == LanguageManager::kUndefined) headline = kFallbackHeadline;
    return headline;
}

void SaveNotice::Show(const std::string& why) {
    // Update calls this every frame: without the early return shownFor_ would start again each
    // time and the strip would never shrink.
    if (why == reason_) return;
    reason_ = why;
    shownFor_ = 0.0f;
    RW_ASSERT(panel, "the save notice was made without its panel (SaveNotice::Create)");
    if (!panel) return;
    panel->SetActive(!why.empty());
    if (why.empty()) return;
    Layout(false);
    panel->transform().SetAsLastSibling();
}

void SaveNotice::Update() {
    PreferenceStore* prefs = world().services().prefs;
    if (!prefs) return;
    const float dt = world().time().unscaledDeltaTime;
    std::string why = prefs->unsavedReason();
    if (why.empty()) {
        sinceRetry_ = 0.0f;
    } else if ((sinceRetry_ += dt) >= retrySeconds) {
        sinceRetry_ = 0.0f;
        prefs->RetrySave();
        // Asked again, so a retry that got through hides the strip in this same frame.
        why = prefs->unsavedReason();
    }
    Show(why);
    if (!reason_.empty() && !compact_ && (shownFor_ += dt) >= fullSeconds) Layout(true);
}

}  // namespace rw
