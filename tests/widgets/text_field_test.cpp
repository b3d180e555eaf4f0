/*
 * Checks a one-line text field and the UTF-8 helpers for its kind of text. The helpers are run
 * over a table of valid and broken strings. The field tests send text and key presses through the
 * headless session, stepping one frame after each, and then look at the stored text, the shown
 * text, the hint and the caret. Input reaches a field only while it has the focus, so most tests
 * focus it first.
 */
#include "widgets/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TextInput.h"
#include "tests/widgets/FontStage.h"

namespace {

using engine::RefPtr;

struct Utf8Case {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    std::size_t count;
    std::string withoutLast;
    std::string printable;  // at most 3 characters
};

class Utf8Text : public ::testing::TestWithParam<Utf8Case> {};

// Bytes that form no valid character count as one each and are removed one at a time: "a\xe2\x82"
// counts 3 and loses only its last byte. The printable form drops them.
TEST_P(Utf8Text, CountsCutsAndCleansWholeCharacters) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(utf8_text::characterCount(c.text), c.count);
    EXPECT_EQ(utf8_text::withoutLastCharacter(c.text), c.withoutLast);
    EXPECT_EQ(utf8_text::printableCharacters(c.text, 3), c.printable);
}

// Dropped characters do not use up the limit of 3: the text with a tab, a line feed and \x7f still
// yields "abc". In new cases a letter from a to f must not follow a hex escape directly, since the
// compiler would read it as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Text,
    ::testing::Values(Utf8Case{"Empty", "", 0, "", ""}, Utf8Case{"Ascii", "Ann", 3, "An", "Ann"},
                      Utf8Case{"Cyrillic", "Аня", 3, "Ан", "Аня"},
                      Utf8Case{"ThreeAndFourBytes", "€😀", 2, "€", "€😀"},
                      Utf8Case{"LimitCounts", "abcdef", 6, "abcde", "abc"},
                      Utf8Case{"ControlCharacters", "a\tb\nc\x7f", 6, "a\tb\nc", "abc"},
                      Utf8Case{"C1Control", "a\xc2\x85z", 3, "a\xc2\x85", "az"},
                      Utf8Case{"BrokenLeadByte", "a\xe2\x82", 3, "a\xe2", "a"},
                      Utf8Case{"StrayContinuation", "\x80z", 2, "\x80", "z"},
                      Utf8Case{"Overlong", "\xc0\xafx", 3, "\xc0\xaf", "x"},
                      Utf8Case{"Surrogate", "\xed\xa0\x80y", 4, "\xed\xa0\x80", "y"}),
    [](const ::testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

class TextFieldTest : public FontStage {
  protected:
    RefPtr<TextField> addField(std::size_t limit = 5) {
        TextField::Style style;
        style.font = "HelveticaNeue.ttf";
        RefPtr<TextField> field = TextField::create(style, 300, limit, "Your name");
        EXPECT_TRUE(field);
        field->setPosition(320, 568);
        scene->addChild(field);
        session.stepFrame();
        return field;
    }
    void type(const std::string& text) {
        session.typeText(text);
        session.stepFrame();
    }
    // Sends the key alone. Text has to go through type(), even for a key that would print
    // something.
    void press(const std::string& key) {
        session.keyPress(key);
        session.stepFrame();
    }
};

TEST_F(TextFieldTest, TakesTheKeyboardOnlyWhileFocused) {
    RefPtr<TextField> field = addField();
    type("lost");
    EXPECT_EQ(field->getText(), "") << "nothing is typed into a field without the keyboard";
    EXPECT_TRUE(field->hintLabel()->isVisible());

    field->focus();
    EXPECT_TRUE(engine::TextInput::isActive());
    type("Bo");
    press("Space");  // a key: its text comes as text, not as a second blank
    type(" b");
    EXPECT_EQ(field->getText(), "Bo b");
    EXPECT_FALSE(field->hintLabel()->isVisible());
    EXPECT_TRUE(field->caret()->isVisible());

    field->removeFromParent(true);
    EXPECT_FALSE(field->isFocused()) << "a field that leaves the scene gives the keyboard back";
    EXPECT_FALSE(engine::TextInput::isActive());
}

TEST_F(TextFieldTest, BackspaceLimitAndReturn) {
    RefPtr<TextField> field = addField(5);
    std::vector<std::string> submitted;
    field->onSubmit = [&](const std::string& text) { submitted.push_back(text); };
    field->focus();
    type("Ёжик");
    // Four characters are in and the limit is five, so the first of these three fits and the rest
    // is cut off. The piece is not refused as a whole.
    type("и!!");
    EXPECT_EQ(field->getText(), "Ёжики") << "five characters, ten bytes";
    press("Backspace");
    press("Backspace");
    EXPECT_EQ(field->getText(), "Ёжи");
    press("Return");
    press("Keypad Enter");
    // Both keys submit, and submitting does not clear the field: the second text equals the first.
    EXPECT_EQ(submitted, (std::vector<std::string>{"Ёжи", "Ёжи"}));
    // Three characters are left, so the last two presses meet an empty field and must change
    // nothing.
    for (int i = 0; i < 5; ++i) {
        press("Backspace");
    }
    EXPECT_EQ(field->getText(), "");
    EXPECT_TRUE(field->hintLabel()->isVisible());
}

TEST_F(TextFieldTest, LongTextShowsItsEndInsideTheField) {
    RefPtr<TextField> field = addField(60);
    field->focus();
    // Sixty characters this wide cannot fit in 300 points. The different last letter tells whether
    // the end or the beginning is shown.
    type(std::string(59, 'W') + "Z");
    EXPECT_EQ(field->characterCount(), 60u);
    const std::string& shown = field->textLabel()->getString();
    EXPECT_LT(shown.size(), 60u);
    EXPECT_EQ(shown.back(), 'Z');
    EXPECT_LE(field->textLabel()->getContentSize().width, 300.0f);
}

TEST_F(TextFieldTest, TapOnTheFieldGivesItTheKeyboard) {
    RefPtr<TextField> field = addField();
    down({320, 568});
    up({320, 568});
    EXPECT_TRUE(field->isFocused());
    // Without this the field would still have the focus from the first tap, and the second could
    // not show that a tap elsewhere gives none.
    field->blur();
    down({320, 900});
    up({320, 900});
    EXPECT_FALSE(field->isFocused());
}

// A window that fades out takes its field along: the typed text and the underline must not
// stay on the page after the window has gone.
TEST_F(TextFieldTest, FadesWithItsWindow) {
    RefPtr<TextField> field = addField();
    field->setText("Bob");
    field->setOpacity(0);
    session.stepFrame();
    // The displayed opacity is read because the value was set on the field, not on its parts.
    EXPECT_EQ(field->textLabel()->getDisplayedOpacity(), 0);
    EXPECT_EQ(field->hintLabel()->getDisplayedOpacity(), 0);
    EXPECT_EQ(field->caret()->getDisplayedOpacity(), 0);
}

}  // namespace
