#pragma once
// The start scene's one job: load the main menu in the background as soon
// as the game is up.

#include <memory>
#include <string>

#include "platform/Component.h"

namespace rw {

struct SceneLoad;

class StartGameScene : public Component {
public:
    std::string nextScene = "MainScene";  // (authored)
    std::shared_ptr<SceneLoad> loading;   // the background load, once started

    void Start() override;
};

}  // namespace rw
