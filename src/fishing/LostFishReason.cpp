/*
 * Builds a sentence saying why a fish or the line was lost, shows it and hides it again after a
 * set time. Each cause picks a pattern by language key, fills in its figures and passes the result
 * to Tell, which starts the countdown that Update runs down.
 */
#include "fishing/LostFishReason.h"

#include <cmath>
#include <cstdio>

#include "flow/LanguageManager.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {
std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
}  // namespace

// Marks are filled in order, so "{0} for {1} s" with "2 kg" and "2.0" becomes "2 kg for 2.0 s".
// The search resumes after the inserted word, so a word holding its own mark cannot loop forever.
// Omitted words are empty and their marks vanish.
std::string LostFishReason::Fill(std::string pattern, const std::string& a, const std::string& b, const std::string& c) {
    const std::string* words[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + words[i]->size()))
            pattern.replace(at, mark.size(), *words[i]);
    }
    return pattern;
}

std::string LostFishReason::Say(const char* key, const char* english) {
    // Tests and tools run without languages; a missing key falls back too.
    if (LanguageManager* lang = LanguageManager::Instance()) {
        const std::string& t = lang->GetText(key);
        if (!t.empty() && t != LanguageManager::kUndefined) return t;
    }
    return english;
}

void LostFishReason::LineBroke(const std::string& weightText, float secondsAtTop, float drag) {
    // Rounds to the nearest percent: a drag of 0.896 reads as 90, where a plain cast would give
    // 89.
    const std::string pct = std::to_string(static_cast<int>(std::lround(drag * 100.0f)));
    Tell(Fill(Say("LOST_LINE_STRAIN", "The line broke under a {0} fish: the tension was at the top for {1} s with the drag at {2} %. Ease the drag while a fish runs."),
              weightText, OneDecimal(secondsAtTop), pct));
}

void LostFishReason::SnagBroke(float secondsAtTop) {
    Tell(Fill(Say("LOST_SNAG", "The line broke on a snag after {0} s at full tension. Cast clear of sunken trees, or cut the line."),
              OneDecimal(secondsAtTop)));
}

void LostFishReason::LineCut(const std::string& weightText) {
    Tell(Fill(Say("LOST_CUT", "You cut the line with a {0} fish on."), weightText));
}

void LostFishReason::Tell(const std::string& text) {
    // Stored without the colour tags, so other code can reuse the plain sentence.
    lastReason = text;
    world().log().Info("fish lost: " + text);
    if (label) label->text = "<color=orange>" + text + "</color>";
    if (GameObject* g = Shown()) g->SetActive(true);
    left_ = showSeconds;
}

GameObject* LostFishReason::Shown() const { return panel ? panel : label ? &label->gameObject() : nullptr; }

void LostFishReason::Start() {
    // A reason told before Start ran has left_ above zero and must stay visible.
    if (GameObject* g = Shown(); g && left_ <= 0.0f) g->SetActive(false);
}

void LostFishReason::Update() {
    // Once the countdown has run out nothing more is done, so the panel is hidden once per reason.
    if (left_ <= 0.0f) return;
    left_ -= world().time().deltaTime;
    if (left_ <= 0.0f)
        if (GameObject* g = Shown()) g->SetActive(false);
}

}  // namespace rw
