#pragma once
// The five rankings of the ranking screen, in the order its next and
// previous buttons cycle through them.

namespace rw {

enum class RankingType {
    WorldRanking = 0,       // "GET_WORLD_RANKING": level, then awards, then total weight
    MostFishes = 1,         // "GET_FISHES_RANKING"
    MostFishesWeight = 2,   // "FISHES_WEIGHT": score is a weight in kg
    FishWeeklyrecords = 3,  // "GET_FISH_WEEKLY_RECORDS": one entry per species
    FishTotalRecords = 4,   // "GET_TOTAL_RECORDS_RANKING"
};

inline constexpr int kRankingCount = 5;

}  // namespace rw
