// The text field through real input frames: a click gives it the keys,
// typing, Backspace over a two-byte letter, the limit, Return, Escape and
// a click elsewhere; what may never be typed into a name.

#include <gtest/gtest.h>

#include "platform/InputField.h"
#include "platform/Text.h"
#include "platform/UiFixture.h"

namespace rw {
namespace {

class FieldTest : public testui::UITest {
protected:
    void SetUp() override {
        GameObject& box = Picture("Field", nullptr, {0, 0}, {300, 40});
        field = &box.AddComponent<InputField>();
        GameObject& label = Element("Text", &box.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {280, 40});
        field->textComponent = &label.AddComponent<Text>();
        field->textComponent->raycastTarget = false;
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        Idle();
    }
    void Click(Vec2 p) {
        Frame(p, true);
        Frame(p, false);
    }
    void Type(const std::string& s) {
        input.BeginFrame();
        input.AddText(s);
        world.Frame(1.0f / 60.0f);
    }
    void Key(const char* k) {
        input.BeginFrame();
        input.PressKey(k);
        world.Frame(1.0f / 60.0f);
        input.BeginFrame();
        input.ReleaseKey(k);
        world.Frame(1.0f / 60.0f);
    }
    const Vec2 centre{640, 360};
    InputField* field = nullptr;
    std::vector<std::string> ended;
};

TEST_F(FieldTest, AClickTakesTheKeysAndTypingEditsTheEnd) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Click(centre);
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(input.textInputWanted());
    Type("Zo");
    Type("\xC5\xBC");  // ż: two bytes, one letter
    EXPECT_EQ(field->text(), "Zo\xC5\xBC");
    Key("backspace");
    EXPECT_EQ(field->text(), "Zo");  // the whole letter, not half of it
    Type("fia");
    Key("return");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input.textInputWanted());
    EXPECT_EQ(ended, std::vector<std::string>{"Zofia"});
    EXPECT_EQ(field->textComponent->text, "Zofia");
    EXPECT_FALSE(field->textComponent->supportRichText);  // a typed "<b>" stays a name
}

TEST_F(FieldTest, EscapeGivesBackTheTextAndAClickElsewhereEndsTheEdit) {
    field->SetTextWithoutNotify("Angler");
    Click(centre);
    Type("zzz");
    Key("escape");
    EXPECT_EQ(field->text(), "Angler");
    Click(centre);
    Type("!");
    Click({100, 100});  // somewhere else on the screen
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "Angler!");
    EXPECT_EQ(ended.back(), "Angler!");
}

// A scene left while the name is being typed: whoever listened may be gone
// with it, so nobody is told, and the keyboard is let go.
TEST_F(FieldTest, AFieldDestroyedWhileTypingTellsNobodyAndLetsTheKeysGo) {
    Click(centre);
    Type("Zo");
    ASSERT_TRUE(input.textInputWanted());
    world.Destroy(field->gameObject());
    Idle();
    EXPECT_TRUE(ended.empty());
    EXPECT_FALSE(input.textInputWanted());
}

TEST_F(FieldTest, LimitAndCharactersThatCannotBeTyped) {
    field->characterLimit = 5;
    Click(centre);
    Type("ab\tc\x1b\xE2\x80\xAE" "d\xE2\x81\xA6" "efgh\xFF");  // tab, escape, right-to-left override, isolate, a bad byte
    EXPECT_EQ(field->text(), "abcde");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ann\xE2\x80\x8F" "a", "Anna"},   // right-to-left mark
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // été stays
        {"\xC5", ""},                       // a cut sequence is dropped
        {"a\x7f" "b", "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8Printable(c.in), c.out) << c.in;
    EXPECT_EQ(Utf8Length("\xC3\xA9t\xC3\xA9"), 3);
    EXPECT_EQ(Utf8DropLast("t\xC3\xA9"), "t");
}

}  // namespace
}  // namespace rw
