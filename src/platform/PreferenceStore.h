#pragma once
// Typed key-value store behind the player profile. Every set is written
// through before it returns: a process killed at any moment reopens with
// every completed set except, at worst, the last.
//
// Several keys that belong together (a fish and the totals it adds to, a
// sale and its coins) are set inside one Batch; they reach the disk in one
// transaction, so a kill leaves all of them or none:
//
//   {
//       PreferenceStore::Batch together(store);
//       store.SetString("NET_FISHES", net);
//       store.SetInt("TOTAL_FISH", count);
//   }   // written here, as one
//
// A change that could not be written stays in memory (gets see it) and is
// written again, together with every change made since, by the next set
// or by RetrySave: the file only ever moves from one whole state to the
// next. unsavedReason() says why the disk is behind, for the player.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class PreferenceStore {
public:
    enum class Type { Int, Float, String };

    virtual ~PreferenceStore() = default;

    virtual int GetInt(std::string_view key, int def = 0) const = 0;
    virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
    // Sets return false (and log) when the store could not write. Inside a
    // batch they return true: the value is held until the batch ends.
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;

    struct Entry {
        std::string key;
        Type type;
        std::string text;  // the value as text (floats in shortest round-trip form)
    };
    virtual std::vector<Entry> List() const = 0;

    // ---- keys written together ---------------------------------------------
    // Scoped: sets made while it lives are written as one transaction when
    // the outermost batch ends (or at Commit). Batches nest; an inner one
    // writes nothing by itself.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store) : store_(&store) { store_->BeginBatch(); }
        ~Batch() { Commit(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch now; false when its sets did not reach the disk
        // (they stay in memory and are retried). Later calls return the
        // first answer.
        bool Commit() {
            if (store_) {
                ok_ = store_->EndBatch();
                store_ = nullptr;
            }
            return ok_;
        }

    private:
        PreferenceStore* store_;
        bool ok_ = true;
    };

    // ---- saving health -------------------------------------------------------
    // Empty while every change is on disk; otherwise why it is not, in
    // words for the player (what is wrong and how to fix it).
    virtual std::string unsavedReason() const { return {}; }
    // The file this store writes, for parts of the game that keep their
    // own tables in it; empty when it writes no file (memory, read-only,
    // refused).
    virtual std::string filePath() const { return {}; }
    // What the store's open found of a part's table in that file: empty
    // when it checked the whole file and the table is sound, a description
    // when the table is damaged, nullopt when it did not check (the part
    // checks its table itself).
    virtual std::optional<std::string> PartVerdict(std::string_view table) const { return std::nullopt; }
    // Writes again what has not reached the disk. True when nothing is left unsaved.
    virtual bool RetrySave() { return unsavedReason().empty(); }
    // Writes refused or failed since the store opened (a later success does
    // not take them back): hosts that must report a lost save read it.
    virtual int failedWrites() const { return 0; }
    // A stored value that is not the game's to replace (of another type
    // than the game writes there): the key keeps what the file holds, and
    // any change to it stops saving with `reason` instead of overwriting it.
    virtual void KeepAsFound(std::string_view key, std::string reason) {}

protected:
    virtual void BeginBatch() {}
    virtual bool EndBatch() { return true; }
};

// A store held in memory only, for tests and tools that must not touch disk.
std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore();

}  // namespace rw
