/*
 * Checks a label that cuts its text at line feeds and shows every piece as a child label. One
 * table covers the cutting alone; the other tests put a label on a running scene, change it and
 * read the lines back. Properties differ in how long they last: colour and opacity pass to lines
 * made later, alignment does not, and places are not worked out anew when the font size changes.
 * Actions are watched by advancing the headless session's time.
 */
#include "widgets/MyLabel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/FontMap.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "tests/widgets/FontStage.h"

namespace {

using engine::RefPtr;
namespace fs = std::filesystem;

// FontStage maps this name to a real file, while the labels go on reporting the name itself.
constexpr const char* font = "HelveticaNeue.ttf";

// A line feed closes a line instead of parting two, so "Your\n" is one line and "\n\n" is two
// empty ones. Text after the last feed adds one more. Tabs and carriage returns stay inside their
// line.
TEST(MyLabelLines, CutAtEveryLineFeedWithoutAnEmptyLastLine) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"Reversi", {"Reversi"}},
        {"Your\nturn", {"Your", "turn"}},
        {"Your\n", {"Your"}},
        {"\n", {""}},
        {"Your\n\nturn", {"Your", "", "turn"}},
        {"Your\n\n", {"Your", ""}},
        {"\n\n", {"", ""}},
        {"\nturn", {"", "turn"}},
        {"tab\tand\rreturn", {"tab\tand\rreturn"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(MyLabel::splitLines(test.text), test.lines) << '"' << test.text << '"';
    }
}

class MyLabelTest : public FontStage {
  protected:
    RefPtr<MyLabel> addLabel(const std::string& text, float size = 24, float spacing = -6) {
        RefPtr<MyLabel> label = MyLabel::createWithTTF(text, font, size, spacing);
        // An EXPECT, because the fatal ASSERT forms cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(label);
        label->setPosition(320, 568);
        scene->addChild(label);
        return label;
    }

    // The places are relative to the label, so the first line is at 0 although the label stands at
    // 568.
    static std::vector<float> lineYs(const MyLabel& label) {
        std::vector<float> ys;
        for (std::size_t i = 0; i < label.getLineCount(); ++i) {
            ys.push_back(label.getLine(i)->getPositionY());
        }
        return ys;
    }

    // Makes every line exactly `height` points high on screen.
    static void setLineHeights(MyLabel& label, float height) {
        for (std::size_t i = 0; i < label.getLineCount(); ++i) {
            engine::Label& line = *label.getLine(i);
            // Scales the line instead of changing its font: a content height of 40 would get the
            // scale 0.75 to stand 30 high. The height must not be zero. The lines are not moved by
            // this, so a test calls setInterLineSize afterwards.
            line.setScaleY(height / line.getContentSize().height);
        }
    }

};

TEST_F(MyLabelTest, OneCentredLabelPerLineGoingDown) {
    const RefPtr<MyLabel> label = addLabel("Black\nplays first");
    ASSERT_EQ(label->getLineCount(), 2u);
    EXPECT_EQ(label->getLine(0)->getString(), "Black");
    EXPECT_EQ(label->getLine(1)->getString(), "plays first");
    const float height = label->getLine(0)->getBoundingBox().size.height;
    EXPECT_GT(height, 0.0f);
    // The step down is the line height plus the spacing of -6, with the fraction dropped. A height
    // of 29.5 would give -23.5 and so -23.
    EXPECT_EQ(lineYs(*label), (std::vector<float>{0, std::trunc(-(height - 6))}));
    for (std::size_t i = 0; i < label->getLineCount(); ++i) {
        const engine::Label& line = *label->getLine(i);
        EXPECT_EQ(line.getPositionX(), 0.0f);
        EXPECT_EQ(line.getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(line.getHorizontalAlignment(), engine::TextHAlignment::left);
        EXPECT_EQ(line.getVerticalAlignment(), engine::TextVAlignment::top);
        EXPECT_EQ(line.getFontName(), font);
        EXPECT_EQ(line.getFontSize(), 24.0f);
        EXPECT_EQ(line.getDimensions(), engine::Size());
    }
    EXPECT_EQ(label->getChildrenCount(), 2u) << "the lines are the only children";
}

TEST_F(MyLabelTest, LinesOfThirtyPointsWithSpacingMinusSixStandTwentyFourApart) {
    const RefPtr<MyLabel> label = addLabel("one\ntwo\nthree");
    setLineHeights(*label, 30);
    // The same spacing as before, set again to have the lines placed by their new heights: 30 - 6
    // is 24 a step.
    label->setInterLineSize(-6);
    EXPECT_EQ(lineYs(*label), (std::vector<float>{0, -24, -48}));
    // Three lines of 30 less two gaps of 6.
    EXPECT_FLOAT_EQ(label->getHeight(), 78.0f);

    // Each step is cut toward zero on its own: -23.5 gives -23, then -46.5 gives -46.
    label->setInterLineSize(-6.5f);
    EXPECT_EQ(lineYs(*label), (std::vector<float>{0, -23, -46}));
    // This is 77, three times 30 less two times 6.5. The height is not taken from the cut places,
    // which would give 46 + 30 = 76.
    EXPECT_FLOAT_EQ(label->getHeight(), 3 * 23.5f + 6.5f);
}

TEST_F(MyLabelTest, EmptyTextsMakeNoLineAndALoneLineFeedOneEmptyLine) {
    const RefPtr<MyLabel> label = addLabel("");
    EXPECT_EQ(label->getLineCount(), 0u);
    EXPECT_EQ(label->getHeight(), 0.0f);

    label->setString("\n");
    ASSERT_EQ(label->getLineCount(), 1u);
    EXPECT_EQ(label->getLine(0)->getString(), "");
    EXPECT_GT(label->getHeight(), 0.0f) << "an empty line is still a line high";

    // The feed at the end adds no line, but the empty one in the middle is kept, which makes
    // three.
    label->setString("Pass\n\nagain\n");
    ASSERT_EQ(label->getLineCount(), 3u);
    EXPECT_EQ(label->getLine(1)->getString(), "");
    label->setString("");
    EXPECT_EQ(label->getLineCount(), 0u);
}

TEST_F(MyLabelTest, ANewFontSizeKeepsThePlacesUntilTheSpacingIsSetAgain) {
    const RefPtr<MyLabel> label = addLabel("one\ntwo", 20, 4);
    const std::vector<float> before = lineYs(*label);
    // Doubling the size makes the lines taller but moves none of them, so they stay as close as
    // they were for size 20.
    label->setChildFontSize(40);
    EXPECT_EQ(label->getLine(1)->getFontSize(), 40.0f);
    EXPECT_EQ(lineYs(*label), before);

    // The value is unchanged, yet the call still places the lines again. Anyone who changes the
    // font size has to make it to get the right distances.
    label->setInterLineSize(4);
    const float height = label->getLine(0)->getBoundingBox().size.height;
    EXPECT_EQ(lineYs(*label), (std::vector<float>{0, std::trunc(-(height + 4))}));
    EXPECT_LT(lineYs(*label)[1], before[1]);

    label->setChildFontName("HelveticaNeue.ttf");
    EXPECT_EQ(label->getChildFontName(), "HelveticaNeue.ttf");
}

TEST_F(MyLabelTest, ColourAndOpacityReachTheLinesAndTheLinesMadeLater) {
    const RefPtr<MyLabel> label = addLabel("one\ntwo");
    for (std::size_t i = 0; i < label->getLineCount(); ++i) {
        EXPECT_EQ(label->getLine(i)->getColor(), engine::Color3B::white());
        EXPECT_EQ(label->getLine(i)->getOpacity(), 255);
    }
    const engine::Color3B red{200, 30, 30};
    label->setColor(red);
    // The label passes both values on to its lines and keeps them for later ones; its own stay at
    // the defaults, as the checks below show.
    label->setOpacity(120);
    EXPECT_EQ(label->getLine(1)->getColor(), red);
    EXPECT_EQ(label->getLine(1)->getOpacity(), 120);
    EXPECT_EQ(label->getOpacity(), 255) << "the node's own opacity stays";
    EXPECT_EQ(label->getColor(), engine::Color3B::white()) << "the node's own colour stays";

    // All three lines show the red and the 120, the third included, which had no line before it to
    // copy from.
    label->setString("three\nfour\nfive");
    for (std::size_t i = 0; i < label->getLineCount(); ++i) {
        EXPECT_EQ(label->getLine(i)->getColor(), red);
        EXPECT_EQ(label->getLine(i)->getOpacity(), 120);
    }
}

TEST_F(MyLabelTest, AlignmentReachesOnlyTheLinesThereAreNow) {
    const RefPtr<MyLabel> label = addLabel("one\ntwo");
    label->setHorizontalAlignment(engine::TextHAlignment::center);
    label->setVerticalAlignment(engine::TextVAlignment::bottom);
    EXPECT_EQ(label->getLine(1)->getHorizontalAlignment(), engine::TextHAlignment::center);
    EXPECT_EQ(label->getLine(1)->getVerticalAlignment(), engine::TextVAlignment::bottom);
    label->setHorizontalAlignment(engine::TextHAlignment::right);
    EXPECT_EQ(label->getLine(0)->getVerticalAlignment(), engine::TextVAlignment::bottom)
        << "the other alignment is kept";

    // The new line starts at left and top again, so the alignments have to be set after each new
    // text.
    label->setString("three");
    EXPECT_EQ(label->getLine(0)->getHorizontalAlignment(), engine::TextHAlignment::left);
    EXPECT_EQ(label->getLine(0)->getVerticalAlignment(), engine::TextVAlignment::top);
}

TEST_F(MyLabelTest, EveryLineRunsItsOwnCopyOfAnAction) {
    const RefPtr<MyLabel> label = addLabel("one\ntwo\nthree");
    label->runChildAction(engine::FadeTo::create(0.5f, 0));
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u) << "the label itself runs nothing";
    for (std::size_t i = 0; i < label->getLineCount(); ++i) {
        ASSERT_EQ(label->getLine(i)->getNumberOfRunningActions(), 1u);
    }
    session.advance(0.5);
    // A frame beyond the fade's half second, so that the finished actions are gone when they are
    // counted.
    session.stepFrame();
    for (std::size_t i = 0; i < label->getLineCount(); ++i) {
        EXPECT_EQ(label->getLine(i)->getOpacity(), 0) << "line " << i;
        EXPECT_EQ(label->getLine(i)->getNumberOfRunningActions(), 0u);
    }

    const std::vector<float> before = lineYs(*label);
    label->runChildAction(engine::MoveBy::create(1.0f, {0, 100}));
    // A quarter of the one-second move has passed, so each line is somewhere between its old place
    // and 100 points above it. The checks use these bounds instead of an exact place.
    session.advance(0.25);
    label->stopAllChildActions();
    const std::vector<float> stopped = lineYs(*label);
    session.advance(0.5);
    // Stopping leaves the lines where they are: they neither go on nor return to their old places.
    EXPECT_EQ(lineYs(*label), stopped);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_GT(stopped[i], before[i]);
        EXPECT_LT(stopped[i], before[i] + 100);
    }
}

}  // namespace
