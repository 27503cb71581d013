#pragma once
// An ordered board of players: best score first, and among equal scores the
// one who reached it first. Order-statistic tree, so both the top of the
// board and any player's place cost O(log n), which a COUNT(*) over the
// store cannot do at 100,000 players.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace rw::server {

struct RankScore {
    // Compared in this order, higher first; boards with one score leave the
    // others at 0.
    std::int64_t primary = 0;
    std::int64_t secondary = 0;
    std::int64_t tertiary = 0;
    bool operator==(const RankScore&) const = default;
};

class RankIndex {
public:
    struct Entry {
        RankScore score;
        std::int64_t seq = 0;  // when the score was reached; earlier wins ties
        std::int64_t player = 0;
    };

    // Inserts or moves a player. A score equal to the held one keeps the old
    // sequence number, so re-sending the same totals never loses a tie.
    void Set(std::int64_t player, RankScore score, std::int64_t seq) {
        auto it = byPlayer_.find(player);
        if (it != byPlayer_.end()) {
            if (it->second.score == score) return;
            tree_.erase(it->second);
        }
        Entry e{score, seq, player};
        tree_.insert(e);
        byPlayer_[player] = e;
    }
    void Remove(std::int64_t player) {
        auto it = byPlayer_.find(player);
        if (it == byPlayer_.end()) return;
        tree_.erase(it->second);
        byPlayer_.erase(it);
    }
    const Entry* Find(std::int64_t player) const {
        auto it = byPlayer_.find(player);
        return it == byPlayer_.end() ? nullptr : &it->second;
    }
    // 1-based place, or 0 when the player is not on the board.
    std::int64_t PlaceOf(std::int64_t player) const {
        auto it = byPlayer_.find(player);
        return it == byPlayer_.end() ? 0 : std::int64_t(tree_.order_of_key(it->second)) + 1;
    }
    std::vector<Entry> Top(std::size_t n) const {
        std::vector<Entry> out;
        for (auto it = tree_.begin(); it != tree_.end() && out.size() < n; ++it) out.push_back(*it);
        return out;
    }
    std::size_t Size() const { return byPlayer_.size(); }
    void Clear() {
        tree_.clear();
        byPlayer_.clear();
    }

private:
    struct Before {
        bool operator()(const Entry& a, const Entry& b) const {
            if (a.score.primary != b.score.primary) return a.score.primary > b.score.primary;
            if (a.score.secondary != b.score.secondary) return a.score.secondary > b.score.secondary;
            if (a.score.tertiary != b.score.tertiary) return a.score.tertiary > b.score.tertiary;
            if (a.seq != b.seq) return a.seq < b.seq;
            return a.player < b.player;
        }
    };
    __gnu_pbds::tree<Entry, __gnu_pbds::null_type, Before, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        tree_;
    std::unordered_map<std::int64_t, Entry> byPlayer_;
};

}  // namespace rw::server
