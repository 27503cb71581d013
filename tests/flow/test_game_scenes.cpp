// Every scene the headless program accepts, started on its own: the
// game's services are awake before the scene's components, so no screen
// shows a raw text key and nothing is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow/GameScenes.h"
#include "flow/LanguageManager.h"
#include "flow/Scenario.h"
#include "platform/HeadlessHost.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {
namespace {

// The names from the program's own refusal of an unknown scene.
std::vector<std::string> HeadlessSceneNames() {
    HeadlessHost host;
    RegisterHeadlessProgram(host);
    std::ostringstream out, err;
    host.Run({"--scene", "NoSuchScene"}, out, err);
    std::vector<std::string> names;
    const std::string text = err.str();
    const size_t at = text.find("scenes:");
    if (at == std::string::npos) return names;
    std::istringstream words(text.substr(at + 7));
    for (std::string w; words >> w;) names.push_back(w);
    return names;
}

// A text left as its key: what a player sees when the languages were not
// read before the widget filled itself in. A word in capitals ("REEL") is
// a key only where the languages say otherwise.
bool LooksLikeAKey(const std::string& text) {
    static const std::regex key("^[A-Z][A-Z0-9_]+$");
    if (!std::regex_match(text, key)) return false;
    if (text.find('_') != std::string::npos) return true;
    const LanguageManager* lang = LanguageManager::Instance();
    if (!lang) return true;
    const std::string& shown = lang->GetText(text);
    return shown != LanguageManager::kUndefined && shown != text;
}

void CollectRawKeys(World& world, std::vector<std::string>& found) {
    for (Text* t : world.FindObjectsOfType<Text>())
        if (t->isActiveAndEnabled() && LooksLikeAKey(t->text)) {
            const std::string seen = t->gameObject().name + " shows " + t->text;
            if (std::find(found.begin(), found.end(), seen) == found.end()) found.push_back(seen);
        }
}

class SceneAlone : public testing::TestWithParam<std::string> {};

TEST_P(SceneAlone, StartsWithItsTextsAndRefusesNothing) {
    HeadlessHost host;
    RegisterHeadlessProgram(host);
    std::vector<std::string> rawKeys;
    host.AddFrameHook([&](HeadlessRun& run) {
        if (run.frame() % 30 == 29) CollectRawKeys(run.world, rawKeys);
    });
    host.AddDumpHook([&](HeadlessRun& run, std::vector<std::string>&) { CollectRawKeys(run.world, rawKeys); });
    std::ostringstream out, err;
    const int code = host.Run({"--scene", GetParam(), "--frames", "300", "--seed", "3", "--bot", "none"}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_THAT(rawKeys, testing::IsEmpty());
    std::vector<std::string> complaints;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.find("error:") != std::string::npos || line.find("refus") != std::string::npos ||
            line.find("is not one this game has") != std::string::npos)
            complaints.push_back(line);
    EXPECT_THAT(complaints, testing::IsEmpty());
}

std::vector<std::string> EveryScene() {
    std::vector<std::string> names = GameScenes::SceneNames();
    names.push_back(kDemoScene);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Every, SceneAlone, testing::ValuesIn(EveryScene()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The list above is every name the program accepts, the menu's screens among them.
TEST(SceneNames, AreTheOnesTheProgramAccepts) {
    EXPECT_THAT(HeadlessSceneNames(), testing::UnorderedElementsAreArray(EveryScene()));
    EXPECT_THAT(EveryScene(), testing::IsSupersetOf({"StartScene", "MainScene", "QuestScene", "EquipmentAndShop", "Fishmarket",
                                                     "Leaderboard", "TournamentWindow"}));
}

}  // namespace
}  // namespace rw
