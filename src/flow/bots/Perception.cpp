/*
 * Answers a bot's questions about one frame by scanning the drawn widgets and the sounds by name;
 * nothing is cached, and a miss gives null, false, an empty value or the caller's fallback.
 */
#include "flow/bots/Perception.h"

#include <cstdlib>

namespace rw {

const SeenWidget* Perception::Widget(std::string_view name) const {
    for (const SeenWidget& w : widgets)
        if (w.name == name) return &w;
    return nullptr;
}

// One pressable element of that name is enough, whereas Widget and CentreOf answer for the first
// drawn.
bool Perception::CanPress(std::string_view name) const {
    for (const SeenWidget& w : widgets)
        if (w.name == name && w.pressable) return true;
    return false;
}

Vec2 Perception::CentreOf(std::string_view name) const {
    const SeenWidget* w = Widget(name);
    // A missing widget gives a default point that looks like any other, so check Shown first where
    // that matters.
    return w ? w->rect.Center() : Vec2{};
}

std::string Perception::TextOf(std::string_view name) const {
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (widgets[i].name != name) continue;
        if (widgets[i].isText) return widgets[i].text;
        const Rect box = widgets[i].rect;
        // Only texts drawn after the element can be its label.
        for (size_t j = i + 1; j < widgets.size(); ++j)
            if (widgets[j].isText && box.Contains(widgets[j].rect.Center())) return widgets[j].text;
        return {};
    }
    return {};
}

float Perception::NumberIn(std::string_view text, float fallback) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool sign = c == '-' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
        if ((c >= '0' && c <= '9') || sign) {
            // strtof needs a terminated string, which a view does not promise; it stops where the
            // number ends.
            const std::string rest(text.substr(i));
            return std::strtof(rest.c_str(), nullptr);
        }
    }
    return fallback;
}

bool Perception::HeardStart(std::string_view clipPart) const {
    for (const HeardSound& s : started)
        if (s.clip.find(clipPart) != std::string::npos) return true;
    return false;
}

bool Perception::Hears(std::string_view clipPart) const {
    for (const HeardSound& s : sounding)
        if (s.clip.find(clipPart) != std::string::npos) return true;
    return false;
}

}  // namespace rw
