#pragma once
// Which tournaments' prizes this profile has been paid. The server holds
// every prize until the game collects it ("GET_PRIZES"), and both the
// result panel and the collection at the next start pay through here, so
// a prize is paid once whichever comes first. The ids live in the profile
// key "PRIZES_PAID" ("4;9;12", the latest kMaxKept).

#include <cstdint>
#include <string_view>

namespace rw {

class PreferenceStore;

struct PrizeLedger {
    static constexpr const char* kPaidKey = "PRIZES_PAID";
    static constexpr int kMaxKept = 50;  // more than the server ever offers (20)

    static bool IsPaid(const PreferenceStore& store, std::int64_t tournamentId);
    // Adds the id (inside the caller's WriteTogether, with the coins). False
    // when the store refused it.
    static bool MarkPaid(PreferenceStore& store, std::int64_t tournamentId);
};

}  // namespace rw
