// The journal hears the outing: a fight told by its events becomes one
// entry with its marks, and a greedy outing on a big-fish water leaves
// every hooked fish in the profile file with its outcome, the broken
// line's reason and a trace that ends at the limit.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "TempDir.h"
#include "core/GameEvents.h"
#include "core/GameFixture.h"
#include "core/JournalStore.h"
#include "flow/Journal.h"
#include "flow/JournalScreen.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "flow/Scenario.h"
#include "platform/HeadlessHost.h"
#include "platform/SqlitePreferenceStore.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

using test::TempDir;

int Counter(const std::string& out, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(" " + name + "=(\\d+)"))) return -1;
    return std::stoi(m[1]);
}

}  // namespace

TEST(Journal, AFightToldByEventsBecomesOneEntryWithItsMarks) {
    test::Game g;
    g.Launch();
    Journal& j = Journal::Create(*g.world);
    EventBus& bus = g.world->events();
    auto frame = [&] { g.world->Frame(0.02f); };

    FishHooked hooked;
    hooked.fishId = 4;
    hooked.kg = 1.75f;
    hooked.fishery = 2;
    hooked.baitId = 3;
    hooked.drag = 1.0f;
    bus.Publish(hooked);
    // 3 s of fight: a run from 0.5 s to 1.2 s, the drag eased in small
    // steps from 1.5 s (one change), a fish that tires.
    for (int i = 1; i <= 30; ++i) {
        FightSample s;
        s.t = 0.1f * float(i);
        s.tension = i == 10 ? 1.1f : 0.5f;
        s.lineOut = 20.0f - 0.2f * float(i);
        s.run = i >= 5 && i < 12;
        s.drag = i < 15 ? 1.0f : std::max(0.7f, 1.0f - 0.03f * float(i - 14));
        bus.Publish(s);
    }
    bus.Publish(FishLanded{4, 1.75f, true});
    frame();
    EXPECT_TRUE(j.fighting()) << "written only when kept or released";
    bus.Publish(FishKept{4, 1.75f});
    frame();
    ASSERT_FALSE(j.fighting());
    ASSERT_EQ(j.store().entries().size(), 1u);
    JournalEntry e = j.store().entries()[0];
    EXPECT_EQ(e.outcome, JournalOutcome::Kept);
    EXPECT_EQ(e.fishery, 2);
    EXPECT_FLOAT_EQ(e.fightSeconds, 3.0f);
    EXPECT_FLOAT_EQ(e.maxTension, 1.1f);
    ASSERT_TRUE(j.store().LoadTrace(e));
    EXPECT_EQ(e.tension.size(), 30u);
    ASSERT_EQ(e.marks.size(), 2u) << JournalStore::MarksText(e.marks);
    EXPECT_EQ(e.marks[0].kind, FightMark::Kind::Run);
    EXPECT_NEAR(e.marks[0].t, 0.5f, 1e-4f);
    EXPECT_NEAR(e.marks[0].value, 0.7f, 1e-3f) << "the run's length";
    EXPECT_EQ(e.marks[1].kind, FightMark::Kind::Drag);
    EXPECT_NEAR(e.marks[1].value, 0.7f, 0.02f) << "where the drag settled";
    EXPECT_FLOAT_EQ(j.BestKg(4), 1.75f);

    // A second fish gets away with no reason told: the journal words one.
    // A third is still on when the next strike comes: it got away.
    bus.Publish(FishHooked{5, 0.9f});
    bus.Publish(FishLost{5, 0.9f, LossReason::LineCut, ""});
    bus.Publish(FishHooked{6, 3.0f});
    bus.Publish(FightSample{0.1f, 0.4f, 12.0f, 1.0f, false});
    bus.Publish(FishHooked{7, 0.5f});
    frame();
    ASSERT_EQ(j.store().entries().size(), 3u);
    EXPECT_EQ(j.store().entries()[1].outcome, JournalOutcome::Cut);
    EXPECT_FALSE(j.store().entries()[1].reason.empty());
    EXPECT_EQ(j.store().entries()[2].outcome, JournalOutcome::Escaped);
    EXPECT_FLOAT_EQ(j.BestKg(6), 0.0f) << "a fish that got away is no personal best";
    const std::string csv = j.Csv();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
}

TEST(Journal, GreedyOutingLeavesEveryHookedFishInTheProfileFile) {
    TempDir dir("rw-journal");
    ASSERT_FALSE(dir.path().empty());
    const std::string csv = dir.path() + "/journal.csv";
    HeadlessHost host;
    RegisterDemoScene(host);
    RegisterHeadlessGame(host);
    std::ostringstream out, err;
    const int code = host.Run({"--bot", "session", "--policy", "greedy", "--scene", "Fishery_Lake_0", "--seed", "1",
                               "--quiet", "--prefs-dir", dir.path(), "--journal-csv", csv},
                              out, err);
    const std::string o = out.str();
    ASSERT_EQ(code, 0) << err.str();
    const int hooked = Counter(o, "hooked"), kept = Counter(o, "kept"), released = Counter(o, "released"),
              broken = Counter(o, "broken");
    ASSERT_GE(broken, 1) << o.substr(o.size() > 3000 ? o.size() - 3000 : 0);

    SqlitePreferenceStore prefs(dir.path() + "/" + SqlitePreferenceStore::kFileName);
    JournalStore store(prefs.filePath());
    ASSERT_TRUE(store.persistent()) << store.problem();
    // A fish still on when the run ended is written when the journal ends.
    EXPECT_EQ(int(store.entries().size()), hooked);
    std::map<JournalOutcome, int> count;
    for (auto& e : store.entries()) ++count[e.outcome];
    EXPECT_EQ(count[JournalOutcome::Kept], kept);
    EXPECT_EQ(count[JournalOutcome::Released], released);
    EXPECT_EQ(count[JournalOutcome::LineBroke], broken);
    for (auto& listed : store.entries()) {
        if (listed.outcome != JournalOutcome::LineBroke) continue;
        JournalEntry e = listed;
        ASSERT_TRUE(store.LoadTrace(e));
        EXPECT_NE(e.reason.find("The line broke under a"), std::string::npos) << e.reason;
        ASSERT_GE(e.tension.size(), 20u);
        for (size_t i = e.tension.size() - 20; i < e.tension.size(); ++i)
            EXPECT_GE(e.tension[i], 1.0f) << "2 s at the limit before it parted: sample " << i;
        ASSERT_FALSE(e.marks.empty());
        EXPECT_EQ(e.marks.back().kind, FightMark::Kind::Break);
    }
    std::ifstream in(csv);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) ++rows;
    EXPECT_GE(rows, hooked) << "the header and every fish written by the end of the run";
}

// The screen over a journal of many entries: the list shows a window of
// reused rows that follows the scroll, the filters narrow it, personal
// bests count landed fish only, and the export writes every entry.
TEST(JournalScreen, ListsFiltersScrollsAndExports) {
    test::Game g;
    g.Launch();
    Journal& j = Journal::Create(*g.world);
    for (int i = 0; i < 40; ++i) {
        JournalEntry e;
        e.fishId = i % 4;
        e.kg = 0.5f + float(i) * 0.1f;
        e.fishery = (i / 4) % 2;
        e.outcome = i % 3 == 0 ? JournalOutcome::LineBroke : JournalOutcome::Kept;
        for (int k = 0; k < 50; ++k) {
            e.tension.push_back(0.02f * float(k));
            e.lineOut.push_back(20.0f);
        }
        e.marks = {{FightMark::Kind::Break, 4.9f, 0.0f}};
        j.store().Add(std::move(e));
    }
    j.fisheryNames = {{0, "Willow Pond"}, {1, "Reed Bay"}};
    JournalScreen& s = JournalScreen::Open(*g.world);
    g.world->Frame(0.02f);
    ASSERT_EQ(s.shown().size(), 40u);
    EXPECT_EQ(s.chosen, s.shown().front()->id) << "the newest fish is chosen";
    EXPECT_EQ(s.shown().front()->id, 40);
    auto rowText = [&](size_t row) {
        for (Text* t : s.rows[row]->GetComponentsInChildren<Text>(true))
            if (t->gameObject().name == "Name") return t->text;
        return std::string();
    };
    EXPECT_NE(rowText(0).find("4.40 kg"), std::string::npos) << rowText(0);
    EXPECT_NE(s.plot->transform().children().size(), 0u) << "the chosen fight is drawn";
    EXPECT_NE(g.world->Find("PlotBreak"), nullptr) << "the break is marked";

    // Scrolled down by ten rows: the pool shows entries 10.. (newest first).
    s.listContent->SetAnchoredPosition({0, JournalScreen::kRowHeight * 10.0f});
    g.world->Frame(0.02f);
    EXPECT_NE(rowText(0).find("3.40 kg"), std::string::npos) << rowText(0);

    s.NextSpecies();  // species 0 only
    EXPECT_EQ(s.shown().size(), 10u);
    for (auto* e : s.shown()) EXPECT_EQ(e->fishId, 0);
    s.NextFishery();  // ... and fishery 0
    EXPECT_EQ(s.shown().size(), 5u);
    EXPECT_NE(s.fisheryText->text.find("Willow Pond"), std::string::npos);
    s.NextFishery();
    s.NextFishery();  // back to every fishery
    EXPECT_EQ(s.shown().size(), 10u);

    // Best of species 0: the heaviest kept, not the heaviest lost (36 broke).
    EXPECT_FLOAT_EQ(j.BestKg(0), 0.5f + 32 * 0.1f);

    TempDir dir("rw-journal");
    ASSERT_TRUE(s.Export(dir.path() + "/out.csv"));
    std::ifstream in(dir.path() + "/out.csv");
    int lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    EXPECT_EQ(lines, 41) << "the header and every entry, whatever the filters";
    EXPECT_NE(s.statusText->text.find("out.csv"), std::string::npos);
    // Fish written while the screen is open move the entries in memory: the
    // next touch of the list reads them afresh.
    for (int i = 0; i < 100; ++i) {
        JournalEntry e;
        e.fishId = 0;
        j.store().Add(std::move(e));
    }
    s.Choose(3);
    EXPECT_EQ(s.shown().size(), 110u);
    EXPECT_EQ(s.chosen, s.shown().front()->id) << "entry 3 is not species 0: the newest is chosen";
    s.Close();
    g.world->Frame(0.02f);
    EXPECT_EQ(g.world->Find(JournalScreen::kCanvasName), nullptr);
}
