/*
 * Starts the asynchronous load of nextScene and holds on to its handle.
 */
#include "flow/StartGameScene.h"

#include "platform/SceneManager.h"
#include "platform/World.h"

namespace rw {

void StartGameScene::Start() { loading = world().scenes().LoadSceneAsync(nextScene); }

}  // namespace rw
