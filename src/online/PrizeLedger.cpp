/*
 * Keeps the paid tournament ids as one semicolon-separated text in the preference store, parsed
 * afresh on each call and written back whole when an id is added.
 */
#include "online/PrizeLedger.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"

namespace rw {

namespace {

std::vector<std::int64_t> Read(const PreferenceStore& store) {
    std::vector<std::int64_t> ids;
    const std::string text = store.GetString(PrizeLedger::kPaidKey, "");
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(text.data() + pos, text.data() + end, v);
        if (ec == std::errc() && p == text.data() + end && v > 0) ids.push_back(v);  // a damaged entry is skipped
        // One past the separator; after the last entry this lies beyond size() and ends the loop.
        pos = end + 1;
    }
    return ids;
}

}  // namespace

bool PrizeLedger::IsPaid(const PreferenceStore& store, std::int64_t tournamentId) {
    for (std::int64_t id : Read(store))
        if (id == tournamentId) return true;
    return false;
}

bool PrizeLedger::MarkPaid(PreferenceStore& store, std::int64_t tournamentId) {
    std::vector<std::int64_t> ids = Read(store);
    // An id already in the list counts as success and nothing is written.
    for (std::int64_t id : ids)
        if (id == tournamentId) return true;
    ids.push_back(tournamentId);
    // Drops the oldest marks from the front: with 51 ids after the push, one goes and 50 stay.
    if (ids.size() > std::size_t(kMaxKept)) ids.erase(ids.begin(), ids.end() - kMaxKept);
    std::string text;
    for (std::int64_t id : ids) {
        if (!text.empty()) text += ';';
        text += std::to_string(id);
    }
    return store.SetString(kPaidKey, text);
}

}  // namespace rw
