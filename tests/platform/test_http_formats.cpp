// The JSON and XML readers game code uses for server replies and language
// files: broken input gives an error text and defaults, never a throw.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Json.h"
#include "platform/Xml.h"

using namespace rw;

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
        why.clear();
        EXPECT_EQ(JsonInt(ParseJson(c.json).root, "K", -7, &why), -7) << c.json;
        EXPECT_NE(why.find(c.errorHas), std::string::npos) << c.json << ": " << why;
    }
    why.clear();
    EXPECT_EQ(JsonFloat(ParseJson(R"({"K":"1,5"})").root, "K", -1.0f, &why), -1.0f);
    EXPECT_FALSE(why.empty());
    why.clear();
    EXPECT_EQ(JsonText(ParseJson(R"({"K":{"a":1}})").root, "K", "def", &why), "def");
    EXPECT_FALSE(why.empty());
    // A reply that is not an object at all reads as all defaults.
    EXPECT_EQ(JsonInt(ParseJson("[1,2]").root, "ID", 4), 4);
}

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

TEST(XmlReader, LanguageFileShape) {
    XmlDoc doc;
    ASSERT_TRUE(doc.Load(R"(<?xml version="1.0" encoding="utf-8"?>
<Language ID="1" LANG="Polski">
  <Text key="SHOP">Sklep &amp; wędki</Text>
  <Text key="EMPTY"></Text>
  <Other key="CDATA"><![CDATA[<b>gruby</b>]]></Other>
</Language>)")) << doc.error();
    XmlNode root = doc.root();
    EXPECT_STREQ(root.name(), "Language");
    EXPECT_EQ(XmlAttrInt(root, "ID", -1), 1);
    EXPECT_EQ(XmlAttrText(root, "LANG"), "Polski");
    std::vector<std::pair<std::string, std::string>> texts;
    for (XmlNode n : root.children()) texts.emplace_back(XmlAttrText(n, "key"), XmlText(n));
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{
                         {"SHOP", "Sklep & wędki"}, {"EMPTY", ""}, {"CDATA", "<b>gruby</b>"}}));

    std::string why;
    EXPECT_EQ(XmlAttrInt(root, "MISSING", 9, &why), 9);
    EXPECT_NE(why.find("MISSING"), std::string::npos);
    XmlDoc bad;
    ASSERT_TRUE(bad.Load(R"(<Language ID="x1"/>)"));
    EXPECT_EQ(XmlAttrInt(bad.root(), "ID", 0, &why), 0);
    EXPECT_NE(why.find("x1"), std::string::npos) << why;
}

TEST(XmlReader, BrokenFilesSayWhere) {
    XmlDoc doc;
    EXPECT_FALSE(doc.Load("<Language ID=\"0\">\n<Text key=\"A\">a</Text>\n<Text key=\"B\">b</Txet>\n</Language>"));
    EXPECT_NE(doc.error().find("line 3"), std::string::npos) << doc.error();
    EXPECT_FALSE(doc.ok());
    EXPECT_FALSE(doc.root());
    EXPECT_FALSE(doc.Load(""));
    EXPECT_FALSE(doc.error().empty());

    EXPECT_FALSE(doc.LoadFile("/nonexistent/lang.xml"));
    EXPECT_NE(doc.error().find("/nonexistent/lang.xml"), std::string::npos);

    auto path = std::filesystem::temp_directory_path() / "rw-xml-test.xml";
    { std::ofstream(path) << "\xEF\xBB\xBF<Language ID=\"2\" LANG=\"En\"><T key=\"K\">v</T></Language>"; }
    EXPECT_TRUE(doc.LoadFile(path.string())) << doc.error();
    EXPECT_EQ(XmlAttrInt(doc.root(), "ID"), 2);
    std::filesystem::remove(path);
}
