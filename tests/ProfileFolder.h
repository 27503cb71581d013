#pragma once
// A test with a private folder for one profile file. Tests may take the
// folder's permissions away; it is made writable again before it goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "TempDir.h"

namespace rw::test {

struct ProfileFolder : ::testing::Test {
    TempDir folder{"rw-profile"};
    std::filesystem::path dir = folder.path();

    void SetUp() override { ASSERT_TRUE(folder.ok()); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    }
    // The profile file's path.
    std::string File() const { return (dir / "profile.db").string(); }
};

}  // namespace rw::test
