#pragma once
// The journal on screen: a scrolling list of every hooked fish with its
// picture, weight, outcome and place, filters by species and fishery, the
// personal best of each species, and for the chosen entry its details,
// the photo of a kept fish and a plot of the fight — tension and line out
// over time with the limit, the runs, the drag changes and the break.
//
// The list draws only the rows in view (a pool reused while it scrolls),
// so a journal of thousands of entries opens as fast as a short one. The
// plot is made of the interface's own quads: a thin bar per column from
// one sample to the next, bands for runs, upright lines for the marks.
//
// Opened over any screen (the menu, a fishery's pause) on a root canvas of
// its own ("JournalCanvas"), or as the scene "Journal".

#include <functional>
#include <string>
#include <vector>

#include "core/JournalStore.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class Button;
class GameObject;
class Image;
class Journal;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
class World;

class JournalScreen : public Component {
public:
    static constexpr const char* kCanvasName = "JournalCanvas";
    static constexpr float kRowHeight = 64.0f;    // canvas units per list row
    static constexpr int kPlotColumns = 300;      // columns the fight is drawn in (2 canvas units each)

    // What the screen shows.
    Journal* journal = nullptr;
    int speciesFilter = -1;    // fish id; -1 every species
    int fisheryFilter = -2;    // fishery id; -2 every fishery
    std::int64_t chosen = 0;   // entry shown in detail; 0 none
    std::function<void()> onClose;  // after the screen closed itself

    // Built pieces (set by Open/Build).
    RectTransform* listContent = nullptr;
    ScrollRect* listScroll = nullptr;
    std::vector<GameObject*> rows;   // the pool
    Text* speciesText = nullptr;
    Text* fisheryText = nullptr;
    Text* emptyText = nullptr;
    Text* countText = nullptr;
    Text* detailText = nullptr;
    Text* reasonText = nullptr;
    Text* bestsText = nullptr;
    Text* statusText = nullptr;      // export result, saving trouble
    Image* photo = nullptr;
    RectTransform* plot = nullptr;   // the plot's area; its children are redrawn per entry
    Text* plotEmptyText = nullptr;

    // Opens the screen on its own root canvas above everything else; a
    // second call while open returns the open one.
    static JournalScreen& Open(World& w, std::function<void()> onClose = {});
    // Builds the screen under `parent` (1280 x 720 canvas units).
    static JournalScreen& Build(World& w, Transform* parent);

    // The entries the filters let through, newest first.
    const std::vector<const JournalEntry*>& shown() const { return shown_; }
    // Re-reads the journal, applies the filters and redraws.
    void Refresh();
    void Choose(std::int64_t id);
    void NextSpecies();
    void NextFishery();
    // Writes the CSV beside the profile (or `file`) and says where.
    bool Export(const std::string& file = {});
    void Close();
    bool Stale() const;  // entries were added since the list was made

    void Start() override;
    void LateUpdate() override;

private:
    void FillRows(bool force);
    void ShowDetail();
    void DrawPlot(const JournalEntry& e);
    void ShowBests();
    std::string FishName(int id) const;
    std::string FisheryName(int id) const;

    std::vector<const JournalEntry*> shown_;
    int firstRow_ = -1;
    size_t shownFor_ = 0;  // entries in the store when the list was made
};

// The scene "Journal": the screen alone; closing it goes to the menu.
void BuildJournalScene(World& w);

}  // namespace rw
