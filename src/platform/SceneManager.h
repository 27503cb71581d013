#pragma once
// Scenes are registered by name as builders: code that creates the scene's
// objects. A load replaces every object not kept across loads; it happens at
// the end of the frame that asked for it (at once) or of a later frame (in
// the background), never in the middle of a step.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class World;

using SceneBuilder = std::function<void(World&)>;

// Handle of a background load.
struct SceneLoad {
    std::string name;
    float progress = 0.0f;           // 0 .. 0.9 while loading, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true; // false holds the load at 0.9
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void Register(std::string name, SceneBuilder builder);
    bool Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }
    std::vector<std::string> Names() const;

    // Replaces the scene at the end of this frame. Returns false (and logs)
    // for an unknown name.
    bool LoadScene(std::string_view name);
    // Loads over the next frames; the handle reports progress and completion.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
    bool ReloadScene() { return LoadScene(active_); }

    const std::string& activeScene() const { return active_; }
    int loadCount() const { return loads_; }

    // Called by the loop at the end of a frame.
    void ProcessPending();
    // Builds a scene right now (hosts and tests, outside a frame; asserts
    // when called during a frame's update).
    bool LoadNow(std::string_view name);

private:
    World& world_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::string active_;
    std::string pending_;
    std::vector<std::shared_ptr<SceneLoad>> background_;
    int loads_ = 0;
};

}  // namespace rw
