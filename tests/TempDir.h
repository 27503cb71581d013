#pragma once
// A new private folder under the system's temporary folder, removed with
// all it holds when the helper goes. The tests, benchmarks and fuzzers all
// use this one.
//
//   TempDir dir("rw-outing");
//   SqlitePreferenceStore store(dir.File("profile.db"));

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace rw::test {

class TempDir {
public:
    // `prefix` names the folder ("rw-outing-Ab12Cd"), made under `under`
    // (empty: the system's temporary folder); empty path() when the folder
    // cannot be made.
    explicit TempDir(std::string_view prefix = "rw-test", std::filesystem::path under = {}) {
        std::error_code ec;
        if (under.empty()) under = std::filesystem::temp_directory_path(ec);
        std::string tmpl = (under / (std::string(prefix) + "-XXXXXX")).string();
        if (!ec && mkdtemp(tmpl.data())) path_ = tmpl;
    }
    // A folder in memory (/dev/shm) where there is one: fuzzers write there.
    static std::filesystem::path InMemory() {
        std::error_code ec;
        return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::path();
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    bool ok() const { return !path_.empty(); }
    // A path inside the folder.
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Writes `text` to a file inside the folder; returns its path.
    std::string Write(std::string_view name, std::string_view text) const {
        const std::string p = File(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::string path_;
};

}  // namespace rw::test
