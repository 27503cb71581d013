/*
 * Maps a category word to the profile's list or the catalogue's record of that kind. Both lookups
 * compare exact, case-sensitive words and report an unknown one through their result: a null list,
 * or an item whose known is false.
 */
#include "trade/TackleItems.h"

namespace rw {

namespace {
// Works for any record type with these three fields. The values follow the member order of
// TackleItem, so reordering that struct would mix up icon and keys.
template <class T>
TackleItem From(const T* rec) {
    if (!rec) return {};
    return {true, rec->Icon, rec->Language_key_name, rec->Language_key_desc};
}
}  // namespace

// The pointer leads into the profile itself, so it must not outlive it.
const std::vector<CountedItem>* OwnedItems(const PlayerData& p, std::string_view c) {
    if (c == "Rod") return &p.PlayerRods;
    if (c == "Reel") return &p.PlayerReels;
    if (c == "Line") return &p.PlayerLines;
    if (c == "Float") return &p.PlayerFloats;
    if (c == "Hook") return &p.PlayerHooks;
    if (c == "Bait") return &p.PlayerBaits;
    if (c == "Boat") return &p.PlayerBoats;
    if (c == "Sonar") return &p.PlayerSonars;
    if (c == "Groundbait") return &p.PlayerGroundbaits;
    return nullptr;
}

TackleItem DescribeItem(const GameManager& gm, std::string_view c, int id) {
    if (c == "Rod") return From(gm.Rod(id));
    if (c == "Reel") return From(gm.Reel(id));
    if (c == "Line") return From(gm.Line(id));
    if (c == "Float") return From(gm.Float(id));
    if (c == "Hook") return From(gm.Hook(id));
    if (c == "Bait") return From(gm.Bait(id));
    if (c == "Boat") return From(gm.Boat(id));
    if (c == "Sonar") return From(gm.Sonar(id));
    if (c == "Groundbait") return From(gm.Groundbait(id));
    if (c == "Net") return From(gm.Net(id));
    if (c == "Catapult") return From(gm.Catapult(id));
    return {};
}

}  // namespace rw
