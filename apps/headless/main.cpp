// The game without a window: the support tool over the profile, or the
// host with the game's scenes, bots and online screens.
#include <iostream>
#include <string>
#include <vector>

#include "flow/Scenario.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "reedwater-headless " << RW_VERSION << "\n";
        return 0;
    }
    const int code = rw::RunHeadlessProgram(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return code;
}
