/*
 * Turns a JSON list of timed events into an InputScript and plays it into Input frame by frame.
 * ParseInputScript checks the script's shape and ReadEvent checks each event, stopping at the
 * first problem. The player then sorts the events by due frame and, on each Apply, releases keys,
 * advances drags and issues what has come due. Apply is meant to be called once per frame with a
 * rising frame number and a steady, positive dt, since the order is worked out from the dt of the
 * first call.
 */
#include "platform/InputScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace rw {

namespace {

using json = nlohmann::json;

struct KindName {
    std::string_view name;
    InputEvent::Kind kind;
};
// The script's names for the event kinds. A new kind needs a row here, its fields read in
// ReadEvent and a case in Apply.
constexpr KindName kKinds[] = {
    {"touch_down", InputEvent::Kind::TouchDown}, {"touch_move", InputEvent::Kind::TouchMove},
    {"touch_up", InputEvent::Kind::TouchUp},     {"drag", InputEvent::Kind::Drag},
    {"key_down", InputEvent::Kind::KeyDown},     {"key_up", InputEvent::Kind::KeyUp},
    {"key", InputEvent::Kind::KeyPress},         {"click", InputEvent::Kind::Click},
    {"scroll", InputEvent::Kind::Scroll},        {"text", InputEvent::Kind::Text},
};

std::string Fmt(float v) {
    char buf[32];
    // Negative zero compares equal to zero, so it prints as 0.0 and not -0.0.
    std::snprintf(buf, sizeof buf, "%.1f", v == 0.0f ? 0.0f : v);
    return buf;
}

// Reads one event; returns an error text (empty when fine).
std::string ReadEvent(const json& j, InputEvent& e) {
    if (!j.is_object()) return "must be an object like {\"t\": 1.0, \"type\": \"touch_down\", \"x\": 10, \"y\": 20}";
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return "needs \"type\", one of touch_down, touch_move, touch_up, drag, key_down, key_up, key, click, scroll";
    const std::string t = type->get<std::string>();
    bool known = false;
    for (auto& kn : kKinds)
        if (kn.name == t) { e.kind = kn.kind; known = true; }
    if (!known) return "unknown type \"" + t + "\" (use touch_down, touch_move, touch_up, drag, key_down, key_up, key, click or scroll)";

    // Both readers return an error text, empty when fine. An optional number that is absent leaves
    // `out` as it was, so the caller's starting value is the default.
    auto number = [&](const char* field, bool required, double& out) -> std::string {
        auto it = j.find(field);
        if (it == j.end()) return required ? std::string("needs \"") + field + "\"" : std::string();
        if (!it->is_number()) return std::string("\"") + field + "\" must be a number";
        out = it->get<double>();
        if (!std::isfinite(out)) return std::string("\"") + field + "\" must be finite";
        return {};
    };
    auto text = [&](const char* field, std::string& out) -> std::string {
        auto it = j.find(field);
        if (it == j.end()) return std::string("needs \"") + field + "\"";
        if (!it->is_string() || it->get<std::string>().empty()) return std::string("\"") + field + "\" must be a non-empty text";
        out = it->get<std::string>();
        return {};
    };

    const bool hasT = j.contains("t"), hasFrame = j.contains("frame");
    // Equal flags mean that both fields are present or neither is, and either way the time would
    // be unclear.
    if (hasT == hasFrame) return "needs exactly one of \"t\" (seconds) or \"frame\"";
    if (hasT) {
        if (auto err = number("t", true, e.time); !err.empty()) return err;
        if (e.time < 0) return "\"t\" must not be negative";
    } else {
        auto it = j.find("frame");
        // The range is checked in long long before the cast, so the value fits an int. A number
        // written as 5.0 is refused, because the reader stores it as a floating-point value.
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 100000000)
            return "\"frame\" must be a whole number from 0";
        e.frame = static_cast<int>(it->get<long long>());
    }

    double x = 0, y = 0;
    switch (e.kind) {
        case InputEvent::Kind::TouchDown:
        case InputEvent::Kind::TouchMove:
        case InputEvent::Kind::TouchUp:
        case InputEvent::Kind::Drag:
            if (auto err = number("x", true, x); !err.empty()) return err;
            if (auto err = number("y", true, y); !err.empty()) return err;
            e.position = {static_cast<float>(x), static_cast<float>(y)};
            // A drag shares x and y with the touch kinds as its starting point and adds an end
            // point and a duration.
            if (e.kind == InputEvent::Kind::Drag) {
                double tx = 0, ty = 0, d = 0;
                if (auto err = number("to_x", true, tx); !err.empty()) return err;
                if (auto err = number("to_y", true, ty); !err.empty()) return err;
                if (auto err = number("duration", true, d); !err.empty()) return err;
                // Zero is allowed: Apply stretches such a drag to one frame.
                if (d < 0 || d > 3600) return "\"duration\" must be 0 to 3600 seconds";
                e.to = {static_cast<float>(tx), static_cast<float>(ty)};
                e.duration = static_cast<float>(d);
            }
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
        case InputEvent::Kind::KeyPress:
            if (auto err = text("key", e.key); !err.empty()) return err;
            break;
        case InputEvent::Kind::Click:
            if (auto err = text("object", e.object); !err.empty()) return err;
            break;
        case InputEvent::Kind::Text:
            if (auto err = text("text", e.text); !err.empty()) return err;
            // The limit counts bytes, not characters, so a two-byte letter such as "é" uses two of
            // the 256.
            if (e.text.size() > 256) return "\"text\" must be at most 256 bytes";
            break;
        case InputEvent::Kind::Scroll: {
            double dx = 0, dy = 0;
            // Either direction may be left out and then counts as 0.
            if (auto err = number("dx", false, dx); !err.empty()) return err;
            if (auto err = number("dy", false, dy); !err.empty()) return err;
            e.scroll = {static_cast<float>(dx), static_cast<float>(dy)};
            break;
        }
    }
    return {};
}

}  // namespace

bool ParseInputScript(std::string_view text, InputScript& out, std::string& error) {
    // Cleared first, so events from an earlier script never mix with the new ones.
    out = {};
    // The reader's exceptions stay inside this function: a bad file is an
    // answer, not a crash.
    json doc;
    // parse_error derives from json::exception, so its handler has to come first; otherwise the
    // general one would take it and the byte position would not be reported.
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        error = "input script is not valid JSON (at byte " + std::to_string(e.byte) + "): expected a list of events like "
                "[{\"t\": 0.5, \"type\": \"touch_down\", \"x\": 100, \"y\": 200}]";
        return false;
    } catch (const json::exception& e) {
        // Not only syntax: a number such as 1e400 is refused with out_of_range.
        error = std::string("input script is not readable JSON: ") + e.what();
        return false;
    }
    // Points into `doc`, either at the whole document or at its "events" member, so `doc` must
    // stay alive and unchanged while the list is read.
    const json* list = &doc;
    if (doc.is_object()) {
        if (auto s = doc.find("screen"); s != doc.end()) {
            // The tests run left to right: the array and size checks guard the indexing, and the
            // integer checks guard the reads after them.
            if (!s->is_array() || s->size() != 2 || !(*s)[0].is_number_integer() || !(*s)[1].is_number_integer() ||
                (*s)[0].get<long long>() <= 0 || (*s)[1].get<long long>() <= 0 || (*s)[0].get<long long>() > 16384 ||
                (*s)[1].get<long long>() > 16384) {
                error = "input script: \"screen\" must be [width, height] in whole pixels, e.g. [1280, 720]";
                return false;
            }
            out.screenWidth = static_cast<int>((*s)[0].get<long long>());
            out.screenHeight = static_cast<int>((*s)[1].get<long long>());
        }
        auto ev = doc.find("events");
        if (ev == doc.end()) {
            error = "input script: the object needs an \"events\" list";
            return false;
        }
        list = &*ev;
    }
    if (!list->is_array()) {
        error = "input script: expected a list of events (or {\"events\": [...]})";
        return false;
    }
    // An empty list is accepted and gives a script with no events.
    for (size_t i = 0; i < list->size(); ++i) {
        InputEvent e;
        std::string why = ReadEvent((*list)[i], e);
        if (!why.empty()) {
            const json& j = (*list)[i];
            std::string label;
            if (j.is_object() && j.contains("type") && j["type"].is_string()) label = " (\"" + j["type"].get<std::string>() + "\")";
            // Events are counted from 0, so a third event that is a drag without its end point
            // gives: input script: event 2 ("drag"): needs "to_x".
            error = "input script: event " + std::to_string(i) + label + ": " + why;
            // Drops the events already read, so a script with one bad event is not played in part.
            out = {};
            return false;
        }
        out.events.push_back(std::move(e));
    }
    return true;
}

bool LoadInputScript(const std::string& path, InputScript& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "input script \"" + path + "\" cannot be read: check the path";
        return false;
    }
    std::ostringstream ss;
    // An empty file yields an empty string, which the parser then refuses as invalid JSON.
    ss << f.rdbuf();
    if (!ParseInputScript(ss.str(), out, error)) {
        // The parser knows only the text, so the path is put in front here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

// ---- player -----------------------------------------------------------------
InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

bool InputScriptPlayer::Due(const InputEvent& e, int frame, float dt) const {
    // A frame of 0 or more takes precedence over the time. The comparison also accepts frames
    // already passed, so an event whose frame was skipped is issued late and not lost.
    if (e.frame >= 0) return e.frame <= frame;
    // Frame k starts at k * dt; the small slack keeps t = 0.5 at dt = 1/60
    // on frame 30 despite rounding.
    return e.time <= static_cast<double>(frame) * dt + 1e-6;
}

// The last event being issued is not enough: a drag may still be moving, and a "key" event still
// owes its release, which comes with the next Apply.
bool InputScriptPlayer::finished() const { return next_ >= script_.events.size() && drags_.empty() && releaseNext_.empty(); }

void InputScriptPlayer::Apply(int frame, float dt, Input& input, World& world, DevLog* log) {
    auto note = [&](const std::string& line) {
        if (log) log->Info("input: " + line);
    };
    if (frame == 0 && script_.screenWidth > 0) input.SetScreenSize(script_.screenWidth, script_.screenHeight);
    // Built on the first call, when the sizes still differ. Only indices are sorted; the events
    // stay where they are.
    if (order_.size() != script_.events.size()) {
        order_.resize(script_.events.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        auto dueFrame = [&](const InputEvent& e) {
            // Mirrors the test in Due, slack included, and must change with it. With dt = 1/60, t
            // = 0.5 gives 29.99994 and so frame 30, while t = 0.51 gives 30.59994 and so frame 31.
            return e.frame >= 0 ? static_cast<double>(e.frame) : std::ceil((e.time - 1e-6) / dt);
        };
        // The loop below stops at the first event that is not due, so without sorting, an event
        // for frame 90 listed first would hold back one for frame 10. The stable sort keeps events
        // of the same frame in script order.
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
            return dueFrame(script_.events[a]) < dueFrame(script_.events[b]);
        });
    }

    // Releases come before this frame's events. If the same key is pressed again now, Input must
    // have let go of it first, or PressKey would ignore it as already held.
    for (auto& k : releaseNext_) input.ReleaseKey(k);
    releaseNext_.clear();

    // Drags under way move one step per frame and release at the end.
    for (auto& d : drags_) {
        // At least 1, so the division below is defined.
        const float span = static_cast<float>(std::max(1, d.endFrame - d.startFrame));
        // For a drag from frame 30 to 60, frame 45 gives 0.5 and the pointer is halfway. At or
        // past the end frame the clamp gives 1, so the release happens exactly at the target.
        const float f = mathf::Clamp01(static_cast<float>(frame - d.startFrame) / span);
        const Vec2 p = d.from + (d.to - d.from) * f;
        input.SetPointer(p, frame < d.endFrame);
        if (frame >= d.endFrame) note("drag ends at " + Fmt(p.x) + "," + Fmt(p.y));
    }
    // Removed only after the loop, once the final step has sent the release. Drags started below
    // are added later, so they take their first step on the next frame.
    std::erase_if(drags_, [frame](const ActiveDrag& d) { return frame >= d.endFrame; });

    while (next_ < order_.size() && Due(script_.events[order_[next_]], frame, dt)) {
        // The index moves on before the event is handled, so a click that finds no object is not
        // tried again.
        const InputEvent& e = script_.events[order_[next_++]];
        const std::string at = Fmt(e.position.x) + "," + Fmt(e.position.y);
        switch (e.kind) {
            case InputEvent::Kind::TouchDown: input.SetPointer(e.position, true); note("touch down at " + at); break;
            // Passing on the current held state makes this a plain move: it neither presses nor
            // releases.
            case InputEvent::Kind::TouchMove: input.SetPointer(e.position, input.pointerHeld()); note("touch move to " + at); break;
            case InputEvent::Kind::TouchUp: input.SetPointer(e.position, false); note("touch up at " + at); break;
            case InputEvent::Kind::Drag: {
                // A duration of 0.5 at dt = 1/60 gives 30 frames. A very short one still gives 1,
                // so the press and the release fall on different frames.
                const int frames = std::max(1, static_cast<int>(std::lround(e.duration / dt)));
                input.SetPointer(e.position, true);
                drags_.push_back({e.position, e.to, frame, frame + frames});
                note("drag from " + at + " to " + Fmt(e.to.x) + "," + Fmt(e.to.y));
                break;
            }
            case InputEvent::Kind::KeyDown: input.PressKey(e.key); note("key down " + e.key); break;
            case InputEvent::Kind::KeyUp: input.ReleaseKey(e.key); note("key up " + e.key); break;
            case InputEvent::Kind::KeyPress:
                input.PressKey(e.key);
                // Released at the start of the next Apply, so the key is held for one frame.
                releaseNext_.push_back(e.key);
                note("key " + e.key);
                break;
            case InputEvent::Kind::Text:
                input.AddText(e.text);
                // The log gets the size of the text, not the text itself.
                note("text typed (" + std::to_string(e.text.size()) + " bytes)");
                break;
            case InputEvent::Kind::Click: {
                // Looked up when the click is due, not when the script is loaded, so a script can
                // name objects created during play.
                GameObject* obj = world.Find(e.object);
                RectTransform* rt = obj ? obj->GetComponent<RectTransform>() : nullptr;
                if (!rt) {
                    // Goes to the world's log, so it is reported even when no `log` was passed.
                    world.log().Warning("input script: click on \"" + e.object + "\": no active interface object by that name");
                    break;
                }
                const Vec2 c = rt->ScreenRect().Center();
                // Press and release in the same frame: Input keeps both as edges in this order. If
                // the pointer is already held, the first call only moves it and just the release
                // is recorded.
                input.SetPointer(c, true);
                input.SetPointer(c, false);
                note("click " + e.object + " at " + Fmt(c.x) + "," + Fmt(c.y));
                break;
            }
            case InputEvent::Kind::Scroll:
                input.AddScroll(e.scroll);
                note("scroll " + Fmt(e.scroll.x) + "," + Fmt(e.scroll.y));
                break;
        }
    }
}

}  // namespace rw
