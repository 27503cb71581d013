/*
 * Turns the pointer handler interfaces into callback lists filled at run time. Each handler
 * override passes its event to Raise under its own type, and Raise calls what was added for that
 * type, in the order it was added. The event goes by reference, so a change one callback makes to
 * it is seen by the next.
 */
#pragma once
// Pointer events bound to callbacks at run time, for components that react
// to a picture's touches without being on it (the reel wheel). Like any
// handler it takes every kind of event it implements, listened to or not.

#include <functional>
#include <map>
#include <vector>

#include "platform/Component.h"
#include "platform/PointerEvents.h"

namespace rw {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, InitializePotentialDrag, BeginDrag, Drag, EndDrag, Drop, Scroll };

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
public:
    using Callback = std::function<void(PointerEventData&)>;

    // An empty callback is accepted here and skipped by Raise. Adding the same callback twice
    // makes it run twice.
    void AddListener(EventTriggerType type, Callback fn) { listeners_[type].push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Raise(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Raise(EventTriggerType::Scroll, e); }

private:
    void Raise(EventTriggerType type, PointerEventData& e) {
        // Looks up with find, so an event nobody listens to leaves no empty list behind in the
        // map.
        auto it = listeners_.find(type);
        if (it == listeners_.end()) return;
        // Runs over a copy because a callback may add listeners or clear them all, which would
        // invalidate the list being walked. One added meanwhile waits for the next event; one
        // cleared meanwhile still runs this time.
        auto copy = it->second;
        for (auto& fn : copy)
            if (fn) fn(e);
    }
    std::map<EventTriggerType, std::vector<Callback>> listeners_;
};

}  // namespace rw
