// The JSON reader game code uses for server replies: broken input gives an
// error text and defaults, never a throw.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Json.h"

using namespace rw;

// Checks the JSON reader and the number parsers beneath game replies. A parse gives a root and an
// error text, and the lookups take that root with a key, a fallback and an optional string for the
// reason. A lookup that cannot use the value returns the fallback and fills in the reason, so
// callers need no error handling of their own.
TEST(JsonReader, ParsesOrExplains) {
    JsonDoc good = ParseJson(R"({"NOT_AVAILABLE":0,"ID":"12","LOCATION_ID":3,"TIME_STARTED":"95.5",
                               "PRIZEPOOL":1500.0,"TIME_NEXT":45,"1_PLAYER_NAME":"Ann","1_PLAYER_AVATAR":""})");
    ASSERT_TRUE(good.ok()) << good.error;
    for (const char* bad : {"", "ERROR", "{\"ID\": 1", "{\"ID\": 1} trailing", "[1,2,,]", "\xff\xfe"}) {
        JsonDoc d = ParseJson(bad);
        EXPECT_FALSE(d.ok()) << bad;
        EXPECT_TRUE(d.root.is_discarded());
        EXPECT_FALSE(d.error.empty());
    }

    const Json& o = good.root;
    std::string why;
    // Numbers may come as JSON numbers or as strings.
    EXPECT_EQ(JsonInt(o, "ID", -1, &why), 12);
    EXPECT_EQ(JsonInt(o, "LOCATION_ID"), 3);
    // 1500.0 has no fraction and passes as a whole number; the 1.5 in the table below does not.
    EXPECT_EQ(JsonInt(o, "PRIZEPOOL"), 1500);
    EXPECT_EQ(JsonFloat(o, "TIME_STARTED"), 95.5f);
    EXPECT_EQ(JsonFloat(o, "LOCATION_ID"), 3.0f);
    EXPECT_EQ(JsonText(o, "TIME_NEXT"), "45");
    EXPECT_EQ(JsonText(o, "1_PLAYER_NAME"), "Ann");
    EXPECT_EQ(JsonText(o, "1_PLAYER_AVATAR", "x"), "");
    EXPECT_TRUE(JsonHas(o, "NOT_AVAILABLE"));

    struct Case {
        std::string json;
        std::string errorHas;
    } cases[] = {
        {R"({})", "missing"},
        {R"({"K":"12abc"})", "not a whole number"},
        {R"({"K":1.5})", "not a whole number"},
        {R"({"K":99999999999})", "out of range"},
        {R"({"K":null})", "not a whole number"},
        {R"({"K":[1]})", "not a whole number"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a reason left by the one before cannot satisfy the check.
        why.clear();
        EXPECT_EQ(JsonInt(ParseJson(c.json).root, "K", -7, &why), -7) << c.json;
        EXPECT_NE(why.find(c.errorHas), std::string::npos) << c.json << ": " << why;
    }
    why.clear();
    // A decimal comma is refused outright, not read as 1 up to the comma.
    EXPECT_EQ(JsonFloat(ParseJson(R"({"K":"1,5"})").root, "K", -1.0f, &why), -1.0f);
    EXPECT_FALSE(why.empty());
    why.clear();
    EXPECT_EQ(JsonText(ParseJson(R"({"K":{"a":1}})").root, "K", "def", &why), "def");
    EXPECT_FALSE(why.empty());
    // A reply that is not an object at all reads as all defaults.
    EXPECT_EQ(JsonInt(ParseJson("[1,2]").root, "ID", 4), 4);
}

// White space around a number is allowed, inside it is not. 2147483648 is one more than a 32-bit
// int holds, and 1e999 is beyond a float; both are refused rather than clamped.
TEST(NumberText, WholeTextOnly) {
    int i = -1;
    float f = -1;
    EXPECT_TRUE(TextToInt(" 42\n", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(TextToInt("-1", i));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(TextToFloat("1.25", f));
    EXPECT_EQ(f, 1.25f);
    for (const char* bad : {"", " ", "4 2", "12*3", "0x10", "2147483648"}) EXPECT_FALSE(TextToInt(bad, i)) << bad;
    for (const char* bad : {"", "1,5", "1.5kg", "nan", "inf", "1e999"}) EXPECT_FALSE(TextToFloat(bad, f)) << bad;
}

