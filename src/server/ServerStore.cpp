/*
 * Chooses the storage engine from the start of the database string, opens it, and hands over
 * either a store ready for use or null with the engine's reason in *error.
 */
#include "server/ServerStore.h"

#include "server/PgStore.h"
#include "server/SqliteStore.h"

namespace rw::server {

bool IsPostgresUrl(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ServerStore> OpenServerStore(const std::string& db, std::int64_t maxBytes, std::string* error) {
    if (IsPostgresUrl(db)) {
        auto pg = std::make_unique<PgStore>();
        if (!pg->Open(db, error)) return nullptr;
        return pg;
    }
    auto file = std::make_unique<SqliteStore>();
    if (!file->Open(db, error, maxBytes)) return nullptr;
    return file;
}

}  // namespace rw::server
