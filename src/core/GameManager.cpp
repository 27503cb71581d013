/*
 * Runs the manager through its life in a scene and answers lookups into the catalogue and the
 * profile. OnCreate claims the singleton slot, binds the profile and loads the catalogue, and
 * Start then reads the saved profile. A second manager fails the claim and stays idle: Start,
 * Update and PlayGameSound return at once on its duplicate flag. Sound clips are made on first use
 * and kept by name.
 */
#include "core/GameManager.h"

#include <charconv>

#include "core/TextSource.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/SoundSynth.h"
#include "platform/World.h"
#include "base/ContentDir.h"

namespace rw {

namespace {

// to_chars writes a point whatever the locale. The largest float needs 39 digits, a sign, the
// point and two decimals, so 64 bytes hold any finite value.
std::string Fixed2(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

}  // namespace

GameManager::GameManager(std::string path) : cataloguePath(std::move(path)) {}

std::string GameManager::DefaultCataloguePath() {
    return ContentDir() + "/catalogue.json";
}

void GameManager::Report(const std::string& line) {
    if (inWorld_) world().log().Error(line);
}

void GameManager::OnCreate() {
    // Set before the catalogue loads, because Report stays silent until this is true.
    inWorld_ = true;
    if (!SingletonSlot<GameManager>::Claim(*this)) {
        duplicate_ = true;
        return;
    }
    PlayerData_.Bind(*this);
    if (!cataloguePath.empty()) LoadCatalogue(cataloguePath);
}

void GameManager::Start() {
    if (duplicate_) return;
    PlayerData_.GetDataFromPrefs();
    if (Device* device = world().services().device) device->SetNeverSleep(true);
}

void GameManager::Update() {
    if (duplicate_) return;
    // The host's audio system comes first; without one, the world's own is used.
    AudioSystem& audio = world().services().audio ? *world().services().audio : AudioSystem::For(world());
    // Comparing with the current state means SetPaused is called on a change, not every frame. A
    // switch value other than 0 or 1 leaves the sound as it is.
    if (PlayerData_.sound_switch == 1 && audio.paused()) audio.SetPaused(false);
    else if (PlayerData_.sound_switch == 0 && !audio.paused()) audio.SetPaused(true);
}

void GameManager::OnDestroy() { SingletonSlot<GameManager>::Release(*this); }

PreferenceStore& GameManager::prefs() {
    if (PreferenceStore* p = world().services().prefs) return *p;
    // The memory store is made once and then kept, so what was written to it can be read back on
    // later calls.
    if (!fallbackPrefs_) {
        fallbackPrefs_ = MakeMemoryPreferenceStore();
        world().log().Warning("GameManager: no preference store handed in; the profile lives in memory only");
    }
    return *fallbackPrefs_;
}

void GameManager::Vibrate() {
    if (PlayerData_.vibration_swith == 0 || !inWorld_) return;
    // A line held at full tension asks every frame; the hand feels pulses.
    const double now = world().time().time;
    // A dropped request does not move lastBuzz_. After a buzz at 10.0 s, a request at 10.3 s is
    // dropped and one at 10.5 s buzzes.
    if (lastBuzz_ >= 0.0 && now - lastBuzz_ < kBuzzGap) return;
    lastBuzz_ = now;
    if (Device* device = world().services().device) device->Vibrate();
}

AudioClipPtr GameManager::GameSoundClip(int index) const {
    const std::string* name = At(gameSounds, index);
    if (!name) return nullptr;
    auto it = soundClips_.find(*name);
    if (it != soundClips_.end()) return it->second;
    AudioClipPtr clip = SynthesizeSound(*name);
    if (!clip && inWorld_)
        const_cast<GameManager*>(this)->world().log().Warning("sound: game sound \"" + *name +
                                                               "\" is not in the sound bank; it stays silent");
    // A null clip is stored too, so a missing name is neither synthesized nor warned about again.
    soundClips_.emplace(*name, clip);
    return clip;
}

void GameManager::PlayGameSound(int index) {
    if (!inWorld_ || duplicate_) return;
    AudioClipPtr clip = GameSoundClip(index);
    if (!clip) return;
    AudioSource* source = gameObject().GetComponent<AudioSource>();
    if (!source) source = &gameObject().AddComponent<AudioSource>();
    source->PlayOneShot(clip);
}

std::string GameManager::ConvertWeight(float weight_value) const {
    // 10 kg gives 22.046 and reads "22.05 <i>lb</i>". Any unit other than 1 reads as kg.
    if (PlayerData_.weight_unit == 1) return Fixed2(weight_value * 2.2046f) + " <i>lb</i>";
    return Fixed2(weight_value) + " <i>kg</i>";
}

std::string GameManager::GetTournamentTargetTextByID(int target_id) const {
    if (target_id < 0 || target_id > 2) return {};
    switch (target_id) {
        case 0: return TextSource::FindText("MOST_AMOUNT_FISH");
        case 1: return TextSource::FindText("MOST_AMOUNT_FISH_WEIGHT");
        default: return TextSource::FindText("BEST_FISH");
    }
}

// A null from the outer lookup is passed on, so one check by the caller covers both ids. The
// pointer leads into the catalogue's arrays and must not be kept across a reload.
const GameManager::QuestsLocation* GameManager::QuestLocation(int country, int location) const {
    const GameQuest* q = Quest(country);
    return q ? At(q->questLocations, location) : nullptr;
}

const GameManager::QuestsTargets* GameManager::QuestTarget(int country, int location, int target) const {
    const QuestsLocation* l = QuestLocation(country, location);
    return l ? At(l->Targets, target) : nullptr;
}

int GameManager::LicencePrice(int location_id) const {
    const int* p = At(LicencesPrize, location_id);
    return p ? *p : -1;
}

int GameManager::CategorySize(std::string_view t) const {
    if (t == "Rod") return static_cast<int>(game_rods.size());
    if (t == "Reel") return static_cast<int>(game_reels.size());
    if (t == "Line") return static_cast<int>(game_lines.size());
    if (t == "Float") return static_cast<int>(game_floats.size());
    if (t == "Hook") return static_cast<int>(game_hooks.size());
    if (t == "Bait") return static_cast<int>(game_baits.size());
    if (t == "Boat") return static_cast<int>(game_boats.size());
    if (t == "Sonar") return static_cast<int>(game_sonars.size());
    if (t == "Groundbait") return static_cast<int>(game_groundbaits.size());
    if (t == "Net") return static_cast<int>(game_nets.size());
    if (t == "Catapult") return static_cast<int>(game_catapult.size());
    return 0;
}

}  // namespace rw
