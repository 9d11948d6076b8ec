// The fitting rules: when a window is drawn smaller, and which face makes captions fit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/window_fit.h"

namespace lintara {
namespace {

// A face whose characters are all 6 units wide and whose lines are 13 high, at factor 1.
TextExtent Fixed(const std::string& text, double face) {
    return {6.0 * face * static_cast<double>(text.size()), 13.0 * face};
}

TEST(WindowFit, FactorIsOneUnlessTheWindowWouldNotFit) {
    struct Row {
        double width, height, areaWidth, areaHeight, expected;
    } rows[] = {
        {422, 640, 1024, 768, 1.0},              // fits with its frame
        {422, 640, 1024, 680, 1.0},              // exactly, frame included
        {844, 1280, 1920, 1040, 1000 / 1280.0},  // twice the scale: the height decides
        {844, 1280, 700, 2000, 690 / 844.0},     // a narrow screen: the width decides
        {422, 640, 10, 10, 0.25},                // no room at all: floored, never nothing
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(FitFactor(r.width, r.height, 10, 40, r.areaWidth, r.areaHeight), r.expected,
                    1e-9)
            << r.width << "x" << r.height << " in " << r.areaWidth << "x" << r.areaHeight;
    }
}

TEST(WindowFit, CaptionsFitByKind) {
    const CaptionMargins margins{8, 20, 12};
    struct Row {
        ControlRow control;
        bool fits;
    } rows[] = {
        // 1 unit a twip below: a 21-character label needs 126 units.
        {{ControlKind::Label, "a", kWindowContainer, "Command Line Options:", 0, 0, 126, 20, 0},
         true},
        {{ControlKind::Label, "b", kWindowContainer, "Command Line Options:", 0, 0, 125, 20, 0},
         false},
        // A button's margins count: "Choose Program" is 84 wide.
        {{ControlKind::CommandButton, "c", kWindowContainer, "Choose Program", 0, 0, 92, 25, 0},
         true},
        {{ControlKind::CommandButton, "d", kWindowContainer, "Choose Program", 0, 0, 91, 25, 0},
         false},
        // A picture button has no caption to fit.
        {{ControlKind::CommandButton, "e", kWindowContainer, "xxxxxxxx", 0, 0, 1, 1, 0, "", 0,
          false, false, true},
         true},
        // An option button wraps at blanks onto the lines its height holds.
        {{ControlKind::OptionButton, "f", kWindowContainer, "RDP Console", 0, 0, 62, 26, 0}, true},
        {{ControlKind::OptionButton, "g", kWindowContainer, "RDP Console", 0, 0, 62, 25, 0}, false},
        // ... but a word wider than the room never fits.
        {{ControlKind::CheckBox, "h", kWindowContainer, "Anonymous", 0, 0, 70, 100, 0}, false},
        {{ControlKind::Frame, "i", kWindowContainer, "VNC Application", 0, 0, 102, 50, 0}, true},
        {{ControlKind::TextBox, "j", kWindowContainer, "a long initial text", 0, 0, 5, 5, 0}, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CaptionFits(r.control, 1.0, margins, Fixed, 1.0), r.fits) << r.control.name;
    }
}

TEST(WindowFit, OneFaceScaledJustEnoughForTheWholeWindow) {
    const CaptionMargins margins{8, 20, 12};
    const std::array<ControlRow, 3> tight{{
        {ControlKind::Label, "a", kWindowContainer, "Command Line Options:", 0, 0, 120, 20, 0},
        {ControlKind::CommandButton, "b", kWindowContainer, "OK", 0, 0, 200, 25, 0},
        {ControlKind::OptionButton, "c", kWindowContainer, "RDP Console", 0, 0, 62, 26, 0},
    }};
    const double face = CaptionFaceFactor(tight, 1.0, margins, Fixed);
    // 120 of the 126 units the label needs; the next step up would clip it.
    EXPECT_LE(face, 120 / 126.0);
    EXPECT_GT(face, 120 / 126.0 - 0.021);
    for (const ControlRow& c : tight) EXPECT_TRUE(CaptionFits(c, 1.0, margins, Fixed, face));

    const std::array<ControlRow, 1> roomy{
        {{ControlKind::Label, "a", kWindowContainer, "Port:", 0, 0, 120, 20, 0}}};
    EXPECT_EQ(CaptionFaceFactor(roomy, 1.0, margins, Fixed), 1.0);
    // A caption that no face would fit stops the search at the floor.
    const std::array<ControlRow, 1> hopeless{
        {{ControlKind::Label, "a", kWindowContainer, "Command Line Options:", 0, 0, 10, 20, 0}}};
    EXPECT_EQ(CaptionFaceFactor(hopeless, 1.0, margins, Fixed), 0.5);
}

TEST(WindowFit, AnOptionButtonEndsWhereTheSiblingBesideItStarts) {
    const CaptionMargins margins{8, 20, 12};
    constexpr int kFrame = 0;
    const std::array<ControlRow, 6> rows{{
        {ControlKind::Frame, "frame", kWindowContainer, "", 0, 0, 500, 100, 0},
        // 100 wide, but the next option starts at 70: its caption wraps there.
        {ControlKind::OptionButton, "rdp", kFrame, "RDP Console", 0, 0, 100, 26, 0},
        {ControlKind::OptionButton, "vnc", kFrame, "VNC", 70, 0, 60, 26, 0},
        // Beside it but lower, in another row: no neighbour.
        {ControlKind::CheckBox, "check", kFrame, "Anonymous", 200, 0, 100, 26, 0},
        {ControlKind::Label, "label", kFrame, "Port:", 250, 10, 100, 26, 0},
        // A label keeps its width under the label beside it.
        {ControlKind::Label, "wide", kFrame, "Command Line Options:", 300, 10, 200, 26, 0},
    }};
    const std::vector<int> widths = ShownWidths(rows);
    EXPECT_EQ(widths, (std::vector<int>{500, 70, 60, 100, 100, 200}));
    // One line would hold "RDP Console" in 100 units; in the 70 that show, two lines.
    EXPECT_EQ(CaptionFaceFactor(rows, 1.0, margins, Fixed), 1.0);
    auto oneLine = rows;
    oneLine[1].height = 13;
    EXPECT_LT(CaptionFaceFactor(oneLine, 1.0, margins, Fixed), 1.0);
}

}  // namespace
}  // namespace lintara
