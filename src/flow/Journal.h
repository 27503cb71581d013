#pragma once
// The angler's journal: every hooked fish with its fight, kept in the
// profile file (core/JournalStore). It lives on a kept root ("Journal")
// and hears the outing's events only: a strike opens an entry with what
// the fish was caught with, the fight's samples fill its trace, and the
// landing and the choice (or the loss) close and write it. A fight still
// going when the angler leaves is written as escaped at the next strike
// or when the journal ends.
//
// A kept fish can have a photo: when a host can capture the view (the
// desktop), the hands view with the landed fish is saved as
// "photos/<entry>.png" under the data folder while the fish is shown,
// and named in the entry when it is kept.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/JournalStore.h"
#include "platform/Component.h"
#include "platform/EventBus.h"

namespace rw {

class World;

class Journal : public Component {
public:
    static constexpr const char* kObjectName = "Journal";
    static constexpr float kDragMarkStep = 0.05f;  // a drag change smaller than this is no mark
    static constexpr float kDragMarkMerge = 0.5f;  // s: drag moves closer than this are one change

    // Where photos go; empty: "photos" beside the profile file (no photos
    // while the profile is not kept on disk).
    std::string photoFolder;
    float photoDelay = 1.0f;  // s after the fish is held up: the hands have lifted it into view
    std::map<int, std::string> fisheryNames;  // fishery id -> title, as the menu names it

    // Builds the journal on a kept root; once per world.
    static Journal& Create(World& w);
    // The world's journal, or null.
    static Journal* Of(World& w);

    // The store, opened from the profile's file on first use.
    JournalStore& store();
    // True while a fight is open (hooked and not yet written).
    bool fighting() const { return open_; }

    // Heaviest fish per species among kept and released entries (a fish
    // that got away is no personal best): fish id -> entry.
    std::vector<const JournalEntry*> PersonalBests() const;
    // The heaviest landed fish of a species, 0 when none.
    float BestKg(int fishId) const;

    // The journal as CSV (a header, then one row per entry, oldest first),
    // with species, fishery and tackle named as the catalogue names them.
    std::string Csv() const;
    bool WriteCsv(const std::string& file, std::string* why = nullptr) const;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Hooked(const FishHooked& e);
    void Sampled(const FightSample& s);
    void Landed(const FishLanded& e);
    void Shown(const FishShown& e);
    std::string PhotoFolder() const;
    void Lost(const FishLost& e);
    void Decided(int fishId, JournalOutcome outcome);
    void CloseOpen(const char* reasonKey, const char* english);
    void Write();
    void MarkRunEnd(float t);

    std::unique_ptr<JournalStore> store_;
    JournalEntry fight_;
    bool open_ = false;
    bool landed_ = false;
    bool inRun_ = false;
    std::string pendingPhoto_;  // photo of the landed fish, named for the entry once kept
    float lastT_ = 0.0f;
    float markedDrag_ = 1.0f;   // drag of the last mark (or the strike)
    float lastDrag_ = 1.0f;     // drag of the last sample
    float dragMovedAt_ = -1.0f; // fight time the drag last moved
    std::vector<EventBus::Subscription> subs_;
};

}  // namespace rw
