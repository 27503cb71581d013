#pragma once
// The fishery scenes, read once per test program: three parameterised
// suites list them while gtest registers its tests, which every test
// process does anew before it runs its one test (under the sanitizers,
// each reading of every fishery file was a tenth of that start).

#include <string>
#include <vector>

#include "flow/GameScenes.h"

namespace rw::test {

inline const std::vector<std::string>& FisheryScenes() {
    static const std::vector<std::string> scenes = GameScenes::FisheryScenes();
    return scenes;
}

}  // namespace rw::test
