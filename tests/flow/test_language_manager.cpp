// Language files, lookups and localised text elements; and every key the
// game's code and catalogue use is present in every shipped language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/GameFixture.h"
#include "flow/LocalizationUIText.h"
#include "platform/Text.h"
#include "TempDir.h"

using namespace rw;
using rw::test::Game;

namespace {

using rw::test::TempDir;

// Binary mode keeps the bytes exactly as stored, which the letter search in the last test relies
// on. A file that cannot be opened yields an empty string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A bare world holding nothing but a LanguageManager over the given files, so a test controls
// exactly which languages exist. The preference store is declared before the world because the
// world gets a raw pointer to it: members are destroyed in reverse order, so the store outlives
// its user. The manager pointer is valid only as long as the world.
struct Langs {
    std::unique_ptr<PreferenceStore> prefs = MakeMemoryPreferenceStore();
    std::unique_ptr<World> world;
    LanguageManager* lm = nullptr;
    explicit Langs(std::vector<std::string> files) {
        Services s;
        s.prefs = prefs.get();
        world = std::make_unique<World>(s);
        lm = &world->CreateObject("LanguageManager").AddComponent<LanguageManager>(std::move(files));
    }
};

}  // namespace

TEST(Language, LookupFollowsTheCurrentLanguage) {
    TempDir d;
    // TWICE is defined twice on purpose: the lookup below must return the first text.
    auto en = d.Write("en.xml", R"(<Language ID="0" LANG="English"><T key="HELLO">Hello</T><T key="ONLY_EN">Only</T>
        <T key="TWICE">first</T><T key="TWICE">second</T></Language>)");
    // The odd element name shows that an entry is found by its key attribute, not by its tag.
    auto pl = d.Write("pl.xml", R"(<?xml version="1.0" encoding="utf-8"?><Language ID="1" LANG="Polski"><Whatever key="HELLO">Cześć</Whatever></Language>)");
    Langs l({en, pl});
    ASSERT_EQ(l.lm->languages.size(), 2u);
    EXPECT_EQ(l.lm->languages[1].languageString, "Polski");
    EXPECT_EQ(l.lm->GetText("HELLO"), "Hello");
    EXPECT_EQ(l.lm->GetText("ONLY_EN"), "Only");
    EXPECT_EQ(l.lm->GetText("TWICE"), "first");
    EXPECT_EQ(l.lm->GetText("hello"), "Undefined");  // keys are case-sensitive
    // Assigning the id is enough for GetText, which follows it at the next call without a refresh.
    l.lm->currentLanguageID = 1;
    EXPECT_EQ(l.lm->GetText("HELLO"), "Cześć");
    // A key absent from the current language does not fall back to the English text.
    EXPECT_EQ(l.lm->GetText("ONLY_EN"), "Undefined");
    // Neither loaded file has id 5, so even a key both files define comes back as Undefined.
    l.lm->currentLanguageID = 5;
    EXPECT_EQ(l.lm->GetText("HELLO"), "Undefined");
}

TEST(Language, BrokenFilesAreReportedAndLeftOut) {
    TempDir d;
    auto good = d.Write("good.xml", R"(<Language ID="0" LANG="English"><T key="A">a</T></Language>)");
    auto noRoot = d.Write("noroot.xml", R"(<Texts ID="1"><T key="A">b</T></Texts>)");
    auto noId = d.Write("noid.xml", R"(<Language LANG="X"><T key="A">c</T></Language>)");
    // The root element is never closed, so this one fails as XML although its ID is valid.
    auto notXml = d.Write("notxml.xml", "<Language ID=\"2\"><T key=\"A\">d</T>");
    Langs l({good, noRoot, noId, notXml, d.File("missing.xml")});
    ASSERT_EQ(l.lm->languages.size(), 1u);
    // Each rejected file with content gives A a different text, so "a" can only come from the good
    // file.
    EXPECT_EQ(l.lm->GetText("A"), "a");
    auto& log = l.world->log();
    EXPECT_TRUE(log.Contains(noRoot + ": the root element must be <Language ID=\"n\" LANG=\"name\">, found <Texts>"));
    EXPECT_TRUE(log.Contains(noId + ": <Language> has no ID attribute"));
    EXPECT_TRUE(log.Contains(notXml + ": not readable XML"));
    EXPECT_TRUE(log.Contains("missing.xml: cannot be read"));
}

TEST(Language, ChosenLanguageIsRestoredAtLaunch) {
    // Pairs of stored id and expected id. With three shipped languages 2 and 1 are restored as
    // they are, while 9 and -1 lie outside the range and end as 0.
    for (auto [stored, expected] : std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {9, 0}, {-1, 0}}) {
        Game g;
        // The preference has to be in place before Launch, where the choice is restored.
        g.prefs->SetInt("LANGUAGE_ID", stored);
        g.Launch();
        EXPECT_EQ(g.lm->currentLanguageID, expected) << stored;
    }
    // With nothing stored the first language is used. The count of three is also what makes 9
    // invalid in the loop above.
    Game g;
    g.Launch();
    EXPECT_EQ(g.lm->currentLanguageID, 0);
    EXPECT_EQ(g.lm->LanguageCount(), 3);
}

TEST(Language, TextElementsFollowTheLanguage) {
    Game g;
    g.Launch();
    GameObject& label = g.world->CreateObject("Label");
    Text& text = label.AddComponent<Text>();
    text.text = "set in the scene";
    label.AddComponent<LocalizationUIText>("UI_SHOP");
    g.world->Frame(0.02f);
    EXPECT_EQ(text.text, "Shop");
    g.lm->currentLanguageID = 2;
    // No frame runs between this call and the check, so RefreshLanguage itself has to rewrite the
    // label.
    g.lm->RefreshLanguage();
    EXPECT_EQ(text.text, "Laden");
    // The language changes while the label is inactive and nobody calls RefreshLanguage:
    // activation alone must bring the text up to date.
    label.SetActive(false);
    g.lm->currentLanguageID = 1;
    label.SetActive(true);
    EXPECT_EQ(text.text, "Sklep");
}

TEST(Language, WithoutAManagerTheSceneTextStays) {
    World w;
    GameObject& label = w.CreateObject("Label");
    Text& text = label.AddComponent<Text>();
    text.text = "set in the scene";
    label.AddComponent<LocalizationUIText>("UI_SHOP");
    w.Frame(0.02f);
    EXPECT_EQ(text.text, "set in the scene");
}

// Every key quoted in the game's code and every key the catalogue names
// must have a text in every shipped language; the languages also agree on
// their key sets, so no text is missing in one of them only.
TEST(LanguageFiles, EveryKeyInEveryLanguage) {
    std::set<std::string> keys;
    // Matches a literal key of capitals, digits and underscores right after a call whose name ends
    // in Text. The last quote is escaped because a bare one after the parenthesis would end the
    // raw string early. Keys put together at run time are not seen here, so they are added by hand
    // further down.
    const std::regex call(R"((?:GetText|Text)\(\s*"([A-Z][A-Z0-9_]*)\")");
    for (auto& e : std::filesystem::recursive_directory_iterator(std::string(RW_SOURCE_DIR) + "/src")) {
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string code = ReadAll(e.path());
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) keys.insert((*it)[1]);
    }
    // Two known keys prove the scan found something; if the pattern stopped matching, the checks
    // below would pass with hardly any keys to look for.
    EXPECT_TRUE(keys.count("ANY_TYPE_FISH_TARGET"));
    EXPECT_TRUE(keys.count("MOST_AMOUNT_FISH"));

    GameManager gm;
    ASSERT_TRUE(gm.LoadCatalogue(GameManager::DefaultCataloguePath()));
    // An empty field means the item names no key, so it must not be demanded of the languages.
    auto add = [&](const std::string& k) {
        if (!k.empty()) keys.insert(k);
    };
    auto names = [&](const auto& items) {
        for (auto& i : items) {
            add(i.Language_key_name);
            add(i.Language_key_desc);
        }
    };
    names(gm.game_fish); names(gm.game_rods); names(gm.game_reels); names(gm.game_lines); names(gm.game_hooks);
    names(gm.game_floats); names(gm.game_baits); names(gm.game_boats); names(gm.game_sonars);
    names(gm.game_groundbaits); names(gm.game_nets); names(gm.game_catapult);
    for (auto& q : gm.game_quest) {
        add(q.Language_key_name);
        for (auto& l : q.questLocations) add(l.Language_key_desc);
    }
    // Fishery names are looked up as "LOC_" and the fishery id.
    for (size_t i = 0; i < gm.LicencesPrize.size(); ++i) keys.insert("LOC_" + std::to_string(i));

    // Keys found per file path, filled while checking each file and compared once all are loaded.
    std::map<std::string, std::set<std::string>> keysOf;
    for (const std::string& path : LanguageManager::DefaultLanguageFiles()) {
        Language lang;
        std::string error;
        ASSERT_TRUE(Language::Load(path, lang, error)) << error;
        for (auto& kv : lang.textKeyValueList) {
            EXPECT_FALSE(kv.value.empty()) << path << ": " << kv.key << " has no text";
            // The insert reports false when the key is already in the set, which is how a
            // duplicate within one file shows up.
            EXPECT_TRUE(keysOf[path].insert(kv.key).second) << path << ": " << kv.key << " appears twice";
        }
        for (auto& k : keys) EXPECT_TRUE(lang.Find(k)) << path << " has no text for " << k;
    }
    auto& en = keysOf[LanguageManager::DefaultLanguageFiles()[0]];
    // Comparing whole sets also catches an extra key in a translation that neither the code nor
    // the catalogue uses.
    for (auto& [path, set] : keysOf) EXPECT_EQ(set, en) << path << " and the English file differ in keys";
}

TEST(LanguageFiles, IndicesAndLetters) {
    auto files = LanguageManager::DefaultLanguageFiles();
    // The order matters: entry i describes file i, and i must also equal the ID inside that file.
    // A fourth shipped language needs a fourth entry here, or the loop reads past the end.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expect{
        {"English", {"Rod", "Keepnet"}}, {"Polski", {"ł", "ą", "ę", "ó", "ś", "ż"}}, {"Deutsch", {"ä", "ö", "ü", "ß"}}};
    for (size_t i = 0; i < files.size(); ++i) {
        Language lang;
        std::string error;
        ASSERT_TRUE(Language::Load(files[i], lang, error)) << error;
        EXPECT_EQ(lang.languageID, static_cast<int>(i));
        EXPECT_EQ(lang.languageString, expect[i].first);
        std::string all = ReadAll(files[i]);
        // The accented letters are compared as raw bytes, so a file saved in an encoding other
        // than that of this source fails even if it looks right in an editor.
        for (auto& letter : expect[i].second) EXPECT_NE(all.find(letter), std::string::npos) << files[i] << " " << letter;
    }
}
