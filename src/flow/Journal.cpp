/*
 * Turns the outing's events into journal entries, one fight at a time. fight_ collects the entry,
 * open_ says it is not yet written, and landed_ says the fish is in hand and waits for the choice.
 * A strike opens the fight, samples fill it until the landing, and a loss, a choice or CloseOpen
 * ends it through Write, which hands the entry to the store and resets the state. The bests and
 * the CSV are read back from the store's entries.
 */
#include "flow/Journal.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "platform/DataDir.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace rw {

namespace {

// Gives the English when there is no language manager, or when its text for the key is empty or
// undefined.
std::string Say(const char* key, const char* english) {
    if (LanguageManager* lang = LanguageManager::Instance()) {
        const std::string& t = lang->GetText(key);
        if (!t.empty() && t != LanguageManager::kUndefined) return t;
    }
    return english;
}

std::string LocalTime(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a 5" lure, red becomes "a 5"" lure, red".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string Number(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    return buf;
}

}  // namespace

Journal& Journal::Create(World& w) {
    GameObject& root = w.CreateObject(kObjectName);
    w.DontDestroyOnLoad(root);
    return root.AddComponent<Journal>();
}

Journal* Journal::Of(World& w) { return w.FindObjectOfType<Journal>(true); }

// Opened on first use, with an empty path when the host has no preference store. BestKg,
// PersonalBests and Csv are const and read store_ directly, so they report nothing until this has
// run once.
JournalStore& Journal::store() {
    if (!store_) {
        PreferenceStore* prefs = world().services().prefs;
        store_ = std::make_unique<JournalStore>(prefs ? prefs->filePath() : std::string(), &world().log(),
                                                prefs ? prefs->PartVerdict(JournalStore::kTable) : std::nullopt);
    }
    return *store_;
}

// The handlers capture this, so the subscriptions stay in subs_ until OnDestroy clears them.
void Journal::OnCreate() {
    EventBus& bus = world().events();
    // No owner gate: the journal hears every outing, whatever is shown.
    subs_.push_back(bus.Subscribe<FishHooked>(nullptr, [this](const FishHooked& e) { Hooked(e); }));
    subs_.push_back(bus.Subscribe<FightSample>(nullptr, [this](const FightSample& s) { Sampled(s); }));
    subs_.push_back(bus.Subscribe<FishLanded>(nullptr, [this](const FishLanded& e) { Landed(e); }));
    subs_.push_back(bus.Subscribe<RecordCheckWaiting>(nullptr, [this](const RecordCheckWaiting& e) {
        // Counts only between the landing and the choice; the flag is then saved with the entry,
        // so the check can wait for a later login.
        if (open_ && landed_ && e.fishId == fight_.fishId) fight_.recordPending = true;
    }));
    subs_.push_back(bus.Subscribe<ServerLoggedIn>(nullptr, [this](const ServerLoggedIn&) {
        // Asks again for each entry whose check is still owed. The loop walks the store's own list
        // while it publishes, so a handler must not add entries.
        for (const JournalEntry& e : store().entries())
            if (e.recordPending) world().events().Publish(RecordCheckDue{e.id, e.fishId, e.kg});
    }));
    subs_.push_back(bus.Subscribe<RecordChecked>(nullptr, [this](const RecordChecked& e) {
        world().log().Info("record check of journal entry " + std::to_string(e.entry) + ": " + e.reply);
        // Any reply settles the check, whatever it says, and the entry is not sent again at the
        // next login.
        store().SetRecordPending(e.entry, false);
    }));
    subs_.push_back(bus.Subscribe<FishShown>(nullptr, [this](const FishShown& e) { Shown(e); }));
    subs_.push_back(bus.Subscribe<FishLost>(nullptr, [this](const FishLost& e) { Lost(e); }));
    subs_.push_back(bus.Subscribe<FishKept>(nullptr, [this](const FishKept& e) { Decided(e.fishId, JournalOutcome::Kept); }));
    subs_.push_back(
        bus.Subscribe<FishReleased>(nullptr, [this](const FishReleased& e) { Decided(e.fishId, JournalOutcome::Released); }));
}

void Journal::OnDestroy() {
    CloseOpen("JOURNAL_REASON_LEFT", "The outing ended with the fish still on.");
    subs_.clear();
}

void Journal::Hooked(const FishHooked& e) {
    // A fight still open is written first, since the next line wipes fight_.
    CloseOpen("JOURNAL_REASON_LEFT", "The outing ended with the fish still on.");
    fight_ = JournalEntry{};
    fight_.fishId = e.fishId;
    fight_.kg = e.kg;
    fight_.fishery = e.fishery;
    fight_.weather = e.weather;
    fight_.baitId = e.baitId;
    fight_.lure = e.lure;
    fight_.hookId = e.hookId;
    fight_.lineId = e.lineId;
    fight_.rodId = e.rodId;
    fight_.drag = e.drag;
    fight_.step = kFightSampleSeconds;
    if (const GameManager* gm = GameManager::Instance()) fight_.playDay = gm->PlayerData_.GameOld;
    const Device* device = world().services().device;
    fight_.when = LocalTime(device ? device->Now() : std::chrono::system_clock::now());
    open_ = true;
    landed_ = false;
    inRun_ = false;
    lastT_ = 0.0f;
    markedDrag_ = lastDrag_ = e.drag;
    // With -1 here the first drag move is at least 1 s after the "last" one, beyond
    // kDragMarkMerge, so it is not taken for part of an earlier turn.
    dragMovedAt_ = -1.0f;
    store();  // open the file now, not at the fight's end
}

void Journal::Sampled(const FightSample& s) {
    // Samples after the landing are dropped, so lastT_ stays at the end of the fight.
    if (!open_ || landed_) return;
    fight_.tension.push_back(s.tension);
    fight_.lineOut.push_back(s.lineOut);
    fight_.maxTension = std::max(fight_.maxTension, s.tension);
    lastT_ = s.t;
    // Example with a strike at 0.50: a move to 0.52 is too small for a mark, 0.56 a tenth of a
    // second later makes one, and 0.60 soon after only changes that mark's value, whose time stays
    // at the start. After a pause of 0.5 s the next change is measured from 0.60.
    if (std::fabs(s.drag - lastDrag_) > 1e-4f) {
        // One turn of the drag is one mark, wherever it settles.
        const bool turning = s.t - dragMovedAt_ < kDragMarkMerge;
        if (turning && !fight_.marks.empty() && fight_.marks.back().kind == FightMark::Kind::Drag) {
            fight_.marks.back().value = s.drag;
            markedDrag_ = s.drag;
        } else if (std::fabs(s.drag - markedDrag_) >= kDragMarkStep) {
            fight_.marks.push_back({FightMark::Kind::Drag, s.t, s.drag});
            markedDrag_ = s.drag;
        }
        dragMovedAt_ = s.t;
        lastDrag_ = s.drag;
    }
    // The run's mark starts with a length of 0; MarkRunEnd fills it in when the run is over.
    if (s.run && !inRun_) fight_.marks.push_back({FightMark::Kind::Run, s.t, 0.0f});
    if (!s.run && inRun_) MarkRunEnd(s.t);
    inRun_ = s.run;
    // A fight far beyond the cap keeps its shape in bounded memory.
    if (fight_.tension.size() > 2 * JournalStore::kMaxSamples) JournalStore::Thin(fight_);
}

// Searches from the back because drag marks may have followed the run's own. A run marked at 3.0 s
// that ends at 7.5 s gets the value 4.5.
void Journal::MarkRunEnd(float t) {
    for (auto it = fight_.marks.rbegin(); it != fight_.marks.rend(); ++it)
        if (it->kind == FightMark::Kind::Run) {
            it->value = t - it->t;
            break;
        }
}

// Fixes the fight's length at the last sample but writes nothing: the entry stays open until the
// fish is kept or released.
void Journal::Landed(const FishLanded& e) {
    if (!open_ || e.fishId != fight_.fishId) return;
    if (inRun_) MarkRunEnd(lastT_);
    inRun_ = false;
    fight_.fightSeconds = lastT_;
    landed_ = true;
}

// With a profile at data/profile the photos go to data/photos. A path without a slash, or no path,
// gives an empty string, and Shown then takes no photo.
std::string Journal::PhotoFolder() const {
    if (!photoFolder.empty()) return photoFolder;
    const PreferenceStore* prefs = world().services().prefs;
    const std::string file = prefs ? prefs->filePath() : std::string();
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash) + "/photos";
}

// The moment for the photo: the fish held up, before the choice.
void Journal::Shown(const FishShown& e) {
    Device* device = world().services().device;
    if (!open_ || !landed_ || e.fishId != fight_.fishId || !device || !device->takePhoto) return;
    const std::string folder = PhotoFolder();
    if (folder.empty() || !MakeDirectories(folder, 0700)) return;
    // After the hands have lifted the fish into view.
    Schedule(photoDelay, [this, device, folder, id = e.fishId] {
        // During the delay the choice may have been made or another fish hooked.
        if (!open_ || !landed_ || id != fight_.fishId) return;
        // The entry has no id before it is written, so the picture waits under a fixed name.
        pendingPhoto_ = folder + "/landed.png";
        // An older picture left here would pass for this fish's if the capture failed.
        std::remove(pendingPhoto_.c_str());
        device->takePhoto(pendingPhoto_);
    }, "JournalPhoto");
}

void Journal::Lost(const FishLost& e) {
    if (!open_ || e.fishId != fight_.fishId) return;
    if (inRun_) MarkRunEnd(lastT_);
    switch (e.reason) {
        case LossReason::LineBroke:
            fight_.outcome = JournalOutcome::LineBroke;
            fight_.marks.push_back({FightMark::Kind::Break, lastT_, 0.0f});
            break;
        case LossReason::LineCut: fight_.outcome = JournalOutcome::Cut; break;
        case LossReason::Unhooked: fight_.outcome = JournalOutcome::Escaped; break;
    }
    // The event's own words come first. The reason is stored as text, so an entry keeps the
    // language it was written in.
    fight_.reason = e.why;
    if (fight_.reason.empty()) {
        switch (e.reason) {
            case LossReason::LineBroke: fight_.reason = Say("JOURNAL_REASON_BROKE", "The line broke under the strain."); break;
            case LossReason::LineCut: fight_.reason = Say("JOURNAL_REASON_CUT", "You cut the line with the fish on."); break;
            case LossReason::Unhooked: fight_.reason = Say("JOURNAL_REASON_UNHOOKED", "The fish shook the hook off."); break;
        }
    }
    fight_.fightSeconds = lastT_;
    Write();
}

void Journal::Decided(int fishId, JournalOutcome outcome) {
    if (!open_ || !landed_ || fishId != fight_.fishId) return;
    fight_.outcome = outcome;
    Write();
}

// A fight the angler walked away from: landed and not chosen means the
// fish went back; still on the line means it got away.
void Journal::CloseOpen(const char* reasonKey, const char* english) {
    if (!open_) return;
    if (landed_) {
        fight_.outcome = JournalOutcome::Released;
    } else {
        fight_.outcome = JournalOutcome::Escaped;
        fight_.reason = Say(reasonKey, english);
        fight_.fightSeconds = lastT_;
    }
    Write();
}

void Journal::Write() {
    open_ = false;
    landed_ = false;
    // Taken before fight_ is moved away.
    const bool kept = fight_.outcome == JournalOutcome::Kept;
    store().Add(std::move(fight_));
    fight_ = JournalEntry{};
    if (pendingPhoto_.empty()) return;
    // A kept fish's photo is named for its entry; a released one's goes.
    const JournalEntry& added = store().entries().back();
    struct stat st {};
    // The capture may have failed or left an empty file, and an entry without an id cannot name a
    // photo.
    if (kept && added.id > 0 && ::stat(pendingPhoto_.c_str(), &st) == 0 && st.st_size > 0) {
        const std::string file = PhotoFolder() + "/" + std::to_string(added.id) + ".png";
        // The entry names the file only after the rename has worked.
        if (std::rename(pendingPhoto_.c_str(), file.c_str()) == 0) store().SetPhoto(added.id, file);
    }
    // Clears away a released fish's picture or one that could not be renamed; after a rename there
    // is nothing left under this name.
    std::remove(pendingPhoto_.c_str());
    pendingPhoto_.clear();
}

float Journal::BestKg(int fishId) const {
    float best = 0.0f;
    if (!store_) return best;
    for (auto& e : store_->entries())
        if (e.fishId == fishId && (e.outcome == JournalOutcome::Kept || e.outcome == JournalOutcome::Released))
            best = std::max(best, e.kg);
    return best;
}

// The map orders the result by fish id, and on equal weights the entry met first stays. The
// pointers lead into the store's list, so use them before another entry is added.
std::vector<const JournalEntry*> Journal::PersonalBests() const {
    std::map<int, const JournalEntry*> best;
    if (store_)
        for (auto& e : store_->entries()) {
            if (e.outcome != JournalOutcome::Kept && e.outcome != JournalOutcome::Released) continue;
            auto& b = best[e.fishId];
            if (!b || e.kg > b->kg) b = &e;
        }
    std::vector<const JournalEntry*> out;
    for (auto& [id, e] : best) out.push_back(e);
    return out;
}

std::string Journal::Csv() const {
    const GameManager* gm = GameManager::Instance();
    auto name = [&](auto* rec, int id) { return rec ? rec->Name : (id < 0 ? std::string() : "#" + std::to_string(id)); };
    std::string out =
        "entry,date_time,play_day,species,kg,fishery,weather,bait,lure,hook,line,rod,drag_percent,fight_s,"
        "max_tension_percent,outcome,reason,photo\n";
    if (!store_) return out;
    for (auto& e : store_->entries()) {
        // The fields must stay in the order of the header's columns.
        std::vector<std::string> f = {
            std::to_string(e.id),
            e.when,
            std::to_string(e.playDay),
            name(gm ? gm->Fish(e.fishId) : nullptr, e.fishId),
            Number(e.kg, 2),
            std::to_string(e.fishery),
            std::to_string(e.weather),
            name(gm ? gm->Bait(e.baitId) : nullptr, e.baitId),
            e.lure ? "1" : "0",
            name(gm ? gm->Hook(e.hookId) : nullptr, e.hookId),
            name(gm ? gm->Line(e.lineId) : nullptr, e.lineId),
            name(gm ? gm->Rod(e.rodId) : nullptr, e.rodId),
            Number(e.drag * 100.0f, 0),
            Number(e.fightSeconds, 1),
            Number(e.maxTension * 100.0f, 0),
            OutcomeWord(e.outcome),
            e.reason,
            e.photo,
        };
        for (size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + CsvField(f[i]);
        out += "\n";
    }
    return out;
}

// Writes beside the target and renames at the end, so a failed export leaves an earlier file as it
// was.
bool Journal::WriteCsv(const std::string& file, std::string* why) const {
    const std::string tmp = file + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << Csv();
        // Flushed before the test, so that a full disk shows up here and not when the stream
        // closes.
        out.flush();
        if (!out) {
            if (why) *why = "cannot write " + tmp;
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), file.c_str()) != 0) {
        if (why) *why = "cannot rename " + tmp + " to " + file;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace rw
