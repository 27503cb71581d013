// The game without a window. Game code registers its scenes, flags and
// dump lines with the host here, before it runs.
#include <iostream>
#include <string>
#include <vector>

#include "core/PrefsTool.h"
#include "platform/DataDir.h"
#include "platform/HeadlessHost.h"
#include "platform/SqlitePreferenceStore.h"

namespace {

// `reedwater-headless [--prefs-dir DIR] --prefs list|get KEY|set KEY VALUE`:
// the support tool over the stored profile, outside any game run.
int RunPrefs(int argc, char** argv) {
    std::string dir;
    std::vector<std::string> words;
    bool tool = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--prefs-dir" && i + 1 < argc) dir = argv[++i];
        else if (a == "--prefs") tool = true;
        else if (tool) words.push_back(a);
    }
    std::string error;
    std::string folder = rw::DataDir(dir, &error);
    if (folder.empty()) {
        std::cerr << "reedwater-headless: " << error << "\n";
        return 2;
    }
    rw::SqlitePreferenceStore store(folder + "/" + rw::SqlitePreferenceStore::kFileName);
    return rw::RunPrefsTool(store, words, std::cout, std::cerr);
}

bool WantsPrefsTool(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--prefs") return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (WantsPrefsTool(argc, argv)) return RunPrefs(argc, argv);
    rw::HeadlessHost host;
    rw::RegisterDemoScene(host);
    return host.Main(argc, argv);
}
