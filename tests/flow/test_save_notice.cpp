// The notice that progress is not being saved: shown with the store's
// reason while writes fail, shrunk to the top edge after a while, retried,
// and gone once a retry gets through.

#include <gtest/gtest.h>

#include "core/GameFixture.h"
#include "flow/SaveNotice.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

using namespace rw;

namespace {

// A store whose disk refuses every write until it is "repaired".
class FailingStore final : public PreferenceStore {
public:
    // Read at each write and retry. Setting it does not clear a failure already pending; that
    // takes a later write or RetrySave.
    bool repaired = false;
    // Counts the RetrySave calls, which lets the test see that the notice keeps trying by itself.
    int retries = 0;
    int GetInt(std::string_view k, int d) const override { return mem_->GetInt(k, d); }
    float GetFloat(std::string_view k, float d) const override { return mem_->GetFloat(k, d); }
    std::string GetString(std::string_view k, std::string_view d) const override { return mem_->GetString(k, d); }
    // The value reaches the memory store even while the disk refuses, so the game reads back what
    // it wrote; only the result and unsavedReason tell of the failure.
    bool SetInt(std::string_view k, int v) override { return Note(mem_->SetInt(k, v)); }
    bool SetFloat(std::string_view k, float v) override { return Note(mem_->SetFloat(k, v)); }
    bool SetString(std::string_view k, std::string_view v) override { return Note(mem_->SetString(k, v)); }
    bool HasKey(std::string_view k) const override { return mem_->HasKey(k); }
    bool DeleteKey(std::string_view k) override { return Note(mem_->DeleteKey(k)); }
    std::vector<Entry> List() const override { return mem_->List(); }
    // Empty exactly when nothing is pending. The first sentence says what failed and the second
    // what to do, which lets the test tell the full text from the shortened one.
    std::string unsavedReason() const override {
        return pending_ ? "cannot save the profile to /data/profile.db: database or disk is full. Check free disk "
                          "space and that the file is writable; the game keeps trying."
                        : "";
    }
    bool RetrySave() override {
        ++retries;
        if (repaired) pending_ = false;
        return !pending_;
    }

private:
    // Ignores the memory store's own result: success depends on repaired alone, and a write that
    // gets through also clears an earlier failure.
    bool Note(bool) {
        pending_ = !repaired;
        return repaired;
    }
    std::unique_ptr<PreferenceStore> mem_ = MakeMemoryPreferenceStore();
    bool pending_ = false;
};

}  // namespace

TEST(SaveNotice, ShowsTheReasonShrinksRetriesAndGoes) {
    // Declared before the game that is given its address, so it is destroyed after it.
    FailingStore store;
    store.repaired = true;  // the start's own writes go through
    test::Game g(&store);
    g.Launch();
    SaveNotice& notice = SaveNotice::Create(*g.world);
    g.world->Frame(0.1f);
    EXPECT_FALSE(notice.shown()) << "nothing failed yet";
    store.repaired = false;

    g.player().AddSubCoins(50);  // refused by the disk
    g.world->Frame(0.1f);
    ASSERT_TRUE(notice.shown());
    EXPECT_FALSE(notice.compact());
    EXPECT_NE(notice.text->text.find("Progress is not being saved."), std::string::npos) << notice.text->text;
    EXPECT_NE(notice.text->text.find("database or disk is full. Check free disk space"), std::string::npos);

    for (int i = 0; i < 110; ++i) g.world->Frame(0.1f);  // 11 s
    EXPECT_TRUE(notice.shown()) << "it lasts";
    EXPECT_TRUE(notice.compact());
    EXPECT_NE(notice.text->text.find("database or disk is full."), std::string::npos);
    EXPECT_EQ(notice.text->text.find("Check free disk space"), std::string::npos) << "the slim strip keeps what, not how";
    // Two retries within those 11 s show that the notice repeats the attempt, even once it has
    // shrunk or is about to.
    EXPECT_GE(store.retries, 2);

    store.repaired = true;
    // The test writes nothing during these 5.5 s, so it relies on the notice's own retry to clear
    // the failure.
    for (int i = 0; i < 55; ++i) g.world->Frame(0.1f);
    EXPECT_FALSE(notice.shown()) << "a retry got through";
}
