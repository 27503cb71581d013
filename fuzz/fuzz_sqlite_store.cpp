// A damaged or foreign profile file on disk. The store must open it without
// crashing, read only what is sound, and never rewrite a file it calls
// damaged: the player may still rescue it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "platform/SqlitePreferenceStore.h"

#include "TempDir.h"

using namespace rw;

namespace {
std::string Dir() {
    static const rw::test::TempDir dir("rw-fuzz-store", rw::test::TempDir::InMemory());
    return dir.path();
}
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Dir() + "/profile.db";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ::chmod(path.c_str(), 0600);
    bool saved = false;
    {
        SqlitePreferenceStore store(path);
        for (auto& e : store.List()) {
            if (e.type == PreferenceStore::Type::Float)
                FUZZ_CHECK(std::isfinite(store.GetFloat(e.key, 0.0f)), "key " + e.key + " reads as a float that is not finite");
            (void)store.GetInt(e.key, 0);
            (void)store.GetString(e.key, "");
        }
        if (!store.persistent()) {
            FUZZ_CHECK(!store.problem().empty(), "a store that does not save gives no reason");
            // The fallback keeps working for the session.
            FUZZ_CHECK(!store.SetInt("COINS", 7) && store.GetInt("COINS", 0) == 7, "the fallback lost a set");
            // A sound file of another shape ("can be read but not written")
            // may get its journal mode switched; a damaged one stays as found.
            const std::string bytes = Slurp(path);
            if (store.problem().find("damaged") != std::string::npos)
                FUZZ_CHECK(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(data)),
                       "a damaged profile file was rewritten: " + store.problem());
        } else {
            // A file can pass the quick check at open and still refuse a
            // write (damage in a page only a write touches): the set says so.
            const bool a = store.SetInt("COINS", 7), b = store.SetString("NAME", "Ann"), c = store.SetFloat("W", 1.25f);
            saved = a && b && c;
            FUZZ_CHECK(store.GetInt("COINS", 0) == 7 && store.GetString("NAME") == "Ann", "the session lost a set");
        }
    }
    // What was written reads back after reopening.
    SqlitePreferenceStore again(path);
    if (saved) FUZZ_CHECK(again.GetInt("COINS", 0) == 7 && again.GetString("NAME") == "Ann", "a set was lost");
    return 0;
}
