#pragma once
// The tournament run of a fishery, in the form the tackle reports fish to:
// each kept or released fish is sent to the game server for the running
// tournament. Standings, the live list and the end of the run belong to
// the full tournament run.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace rw {

class TournamentManager : public Component {
public:
    struct ReportedFish {
        int fish_id = 0;
        float fish_weight = 0.0f;  // kg
        bool counted = false;      // the server answered "1"
    };

    std::string url;                     // game server endpoint; empty sends nothing
    std::vector<ReportedFish> reported;  // every fish of this run, in order

    // A kept or released fish; starts the AddFishTournament request step.
    void AddFishTournamentTarget(int fish_id, float fish_weight);
    Routine AddFishTournament(size_t index);
};

}  // namespace rw
