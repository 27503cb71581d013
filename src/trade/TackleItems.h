#pragma once
// Reading the catalogue and the profile by category word: the owned
// entries of a category, and an item's icon and language keys, so a
// screen can treat every kind of tackle the same way.

#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"

namespace rw {

struct TackleItem {
    bool known = false;       // the id is in the catalogue
    std::string icon;
    std::string nameKey;      // Language_key_name
    std::string descKey;      // Language_key_desc
};

// The owned entries of a category in profile order; null for a category
// the profile keeps no list of ("Net", "Catapult", an unknown word).
const std::vector<CountedItem>* OwnedItems(const PlayerData& profile, std::string_view category);
TackleItem DescribeItem(const GameManager& catalogue, std::string_view category, int id);

}  // namespace rw
