// Scripted input for the headless host, parsed and then played into an
// input and a world frame by frame.
#include <string>

#include "FuzzCheck.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

using namespace rw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    std::string error;
    bool ok = ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), script, error);
    // A refusal must leave no events behind, so that a caller cannot play half a script.
    if (!ok) {
        FUZZ_CHECK(!error.empty() && script.events.empty(), "a refused script without a reason, or with events");
        return 0;
    }
    // The world is shared by all inputs, and the flag keeps ButtonCast from being added again for
    // each one.
    static World world;
    static bool made = false;
    if (!made) {
        made = true;
        world.CreateObject("ButtonCast").AddComponent<RectTransform>();
    }
    Input input;
    InputScriptPlayer player(std::move(script));
    // The cap of 200 frames, about 3.3 seconds at 60 a second, ends scripts that would run much
    // longer.
    for (int frame = 0; frame < 200 && !player.finished(); ++frame) {
        input.BeginFrame();
        player.Apply(frame, 1.0f / 60.0f, input, world, &world.log());
    }
    // The log lives in the shared world and would otherwise carry over into the next input.
    world.log().Clear();
    return 0;
}
