/*
 * Keeps a table of named scene builders and swaps the world's scene on request. LoadScene and
 * LoadSceneAsync only queue the work; ProcessPending carries it out through LoadNow, which clears
 * the world and runs the builder. Both queueing calls check the name up front, so a bad name is
 * logged where it was asked for.
 */
#include "platform/SceneManager.h"

#include "platform/Assert.h"
#include "platform/World.h"

namespace rw {

void SceneManager::Register(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its earlier builder.
    builders_[std::move(name)] = std::move(builder);
}

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> out;
    for (auto& [n, b] : builders_) out.push_back(n);
    return out;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!Has(name)) {
        world_.log().Error("scene \"" + std::string(name) + "\" is not registered");
        return false;
    }
    pending_ = std::string(name);
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = std::string(name);
    if (!Has(name)) {
        world_.log().Error("scene \"" + std::string(name) + "\" is not registered");
        load->isDone = true;  // nothing will ever arrive; callers must not wait forever
        load->progress = 1.0f;
        return load;
    }
    background_.push_back(load);
    return load;
}

void SceneManager::ProcessPending() {
    // Background loads advance one stage a frame and activate when allowed.
    for (size_t i = 0; i < background_.size();) {
        auto& l = background_[i];
        if (l->progress < 0.9f) {
            // Progress goes 0, 0.45, 0.9 over two calls, so activation comes on the third call at
            // the earliest.
            l->progress = std::min(0.9f, l->progress + 0.45f);
            ++i;
            continue;
        }
        if (!l->allowSceneActivation) { ++i; continue; }
        pending_ = l->name;
        // l refers into background_, so the handle is copied before erase makes that reference
        // invalid.
        auto done = l;
        background_.erase(background_.begin() + static_cast<long>(i));
        LoadNow(pending_);
        pending_.clear();
        done->progress = 1.0f;
        done->isDone = true;
        return;  // one scene per frame
    }
    if (!pending_.empty()) {
        // pending_ is emptied before the build, so a LoadScene made by the builder stays queued
        // for the next call.
        std::string name = std::move(pending_);
        pending_.clear();
        LoadNow(name);
    }
}

bool SceneManager::LoadNow(std::string_view name) {
    // Mid-frame the scene would be cleared under the components running.
    RW_ASSERT(world_.phase() == World::Phase::Idle || world_.phase() == World::Phase::Destroy,
              "a scene is loaded now only between frames; during a frame use LoadScene");
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        world_.log().Error("scene \"" + std::string(name) + "\" is not registered");
        return false;
    }
    // Reached only for a known name, so a failed lookup leaves the current scene standing.
    world_.ClearScene();
    active_ = std::string(name);
    ++loads_;
    world_.BeginBatch();
    it->second(world_);
    world_.EndBatch();
    return true;
}

}  // namespace rw
