// How a window's table meets a screen: the one factor by which a window too big for the
// work area is drawn smaller, and the one face size at which every caption fits its
// control. Both front ends measure with their own toolkit and decide by these rules.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/form.h"

namespace lintara {

// The factor (at most 1) that makes a window of width x height, with a frame of
// frameWidth x frameHeight around it, fit an area of areaWidth x areaHeight: places,
// sizes and fonts all take it. 1 when the window fits as it is; never below 0.25, so a
// degenerate area cannot shrink the window to nothing. All in one unit.
double FitFactor(double width, double height, double frameWidth, double frameHeight,
                 double areaWidth, double areaHeight);

// The width and height of a text in the window's face at size factor faceFactor
// (1: the face the front end chose), in the unit of the places.
struct TextExtent {
    double width = 0;
    double height = 0;  // of one line
};
using MeasureText = std::function<TextExtent(const std::string& text, double faceFactor)>;

// What a front end's controls take from their width around a caption, in the unit of
// the places at the window's scale: a command button's margins, an option button's or check
// box's indicator with its spacing, a frame's title inset.
struct CaptionMargins {
    double button = 0;
    double indicator = 0;
    double frame = 0;
};

// Per control, the width in twips it is drawn at: an option button or check box wider
// than its column reaches over the sibling beside it, and ends where that sibling starts,
// so that its caption wraps where it shows; every other control keeps its own width.
std::vector<int> ShownWidths(std::span<const ControlRow> controls);

// A control's caption fits when it is drawn whole at faceFactor: labels, frames and
// command buttons on one line; option buttons and check boxes wrapped at blanks onto as
// many lines as their height holds. Text and combo boxes hold content, not captions:
// they always fit. pixelsPerTwip turns the table's twips into the places' unit.
bool CaptionFits(const ControlRow& control, double pixelsPerTwip, const CaptionMargins& margins,
                 const MeasureText& measure, double faceFactor);

// The largest face factor, at most 1, at which every caption of the table fits at its
// control's shown width: the whole window takes one face, scaled just enough, rather than
// a smaller face for some controls. Floored at 0.5, where a caption that still does not
// fit is clipped.
double CaptionFaceFactor(std::span<const ControlRow> controls, double pixelsPerTwip,
                         const CaptionMargins& margins, const MeasureText& measure);

}  // namespace lintara
