// The online screens' words when the game's texts are missing: a player
// reads English or plain words, never a key.
#include <gtest/gtest.h>

#include "flow/LanguageManager.h"
#include "online/OnlineText.h"

namespace rw::test {
namespace {

TEST(OnlineText, WithoutTheGamesTextsAKeyStillReadsAsWords) {
    ASSERT_EQ(LanguageManager::Instance(), nullptr);
    struct Case {
        const char* key;
        const char* shown;
    };
    for (const Case& c : {Case{"WORLD_LEADERS", "World leaders"},           // the shipped English text
                          Case{"TOTAL_RECORDS", "Most records held"},       // not the key made into words
                          Case{"SOME_NEW_KEY", "Some new key"},             // in no file: the key as words
                          Case{"", ""}})
        EXPECT_EQ(OnlineText(c.key), c.shown) << c.key;
}

}  // namespace
}  // namespace rw::test
