/*
 * Opens the player's profile as an SQLite store in the directory DataDir resolves; an empty
 * directory yields null and hands back its reason.
 */
#include "platform/HostServices.h"

#include "platform/DataDir.h"

namespace rw {

std::unique_ptr<SqlitePreferenceStore> OpenProfile(const std::string& folder, std::string* error) {
    std::string why;
    const std::string dir = DataDir(folder, &why);
    if (dir.empty()) {
        if (error) *error = why;
        return nullptr;
    }
    return std::make_unique<SqlitePreferenceStore>(dir + "/" + SqlitePreferenceStore::kFileName);
}

}  // namespace rw
