// paper_figures.h - the figures made from a sheet size: the printable area
// and the paper-format command's length and width figures. Header-only and
// free of the request, so that the model's paper table states its sizes and
// takes these figures from the same code the library computes them with.
#pragma once

#include <cstdint>

namespace hvl {

constexpr int32_t kBorderlessSource = 5;  // setting 52 value that takes no margin off

// The printer's margins and limits, in hundredths of a millimetre, the unit
// of the size settings. The paper-format command and the margin tables take
// them off the same sizes, so both answers agree on the printable area.
constexpr uint32_t kLeftMargin = 340;             // 3.4 mm from the left edge to the printable area
constexpr uint32_t kSideMargins = 680;            // left and right margin together, 6.8 mm
constexpr uint32_t kTopMargin = 300;              // 3 mm from the top edge to the printable area
constexpr uint32_t kTopAndBottomMargins = 1000;   // top and bottom margin together, 10 mm
constexpr int32_t kWidestUnlimitedPaper = 21000;  // 210 mm: a wider paper prints only the widest width
constexpr int32_t kWidestPrintableWidth = 20320;  // 203.2 mm (8 inches), the widest the head prints

// Unsigned 32-bit division with the quotient rounded up.
constexpr uint32_t DivideUp(uint32_t dividend, uint32_t divisor) {
    return dividend / divisor + (dividend % divisor != 0 ? 1u : 0u);
}

// Hundredths of a millimetre, times six, to sixtieths of an inch, rounded up.
constexpr uint32_t ToSixtieths(uint32_t hundredthsTimesSix) { return DivideUp(hundredthsTimesSix, 254); }

// The widest printable width figure, in sixtieths of an inch.
constexpr uint32_t kWidthFigureLimit = 480;
static_assert(ToSixtieths(6u * static_cast<uint32_t>(kWidestPrintableWidth)) == kWidthFigureLimit,
              "the width figure limit is the widest printable width");

// The figures of the paper-format command, less the margins. The differences
// are taken as unsigned numbers: sizes below the margins wrap around rather
// than going negative.
constexpr uint16_t PaperLengthFigure(int32_t length, bool borderless) {
    uint32_t lengthTimesSix = 6u * static_cast<uint32_t>(length);
    if (!borderless) lengthTimesSix -= 6u * kTopAndBottomMargins;
    return static_cast<uint16_t>(ToSixtieths(lengthTimesSix));
}

constexpr uint16_t PaperWidthFigure(int32_t width) {
    const uint32_t widthTimesSix = 6u * static_cast<uint32_t>(width) - 6u * kSideMargins;
    const uint32_t figure = static_cast<uint16_t>(ToSixtieths(widthTimesSix));
    return static_cast<uint16_t>(figure > kWidthFigureLimit ? kWidthFigureLimit : figure);
}

// A size less the margins, wrapping like the unsigned figures of the
// paper-format command instead of overflowing for extreme settings.
constexpr int32_t LessMargin(int32_t value, uint32_t amount) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) - amount);
}

// The printable width of a sheet; limitWidth caps a wide sheet at the
// widest width the head prints.
constexpr int32_t PrintableWidth(int32_t width, bool limitWidth) {
    return limitWidth && width > kWidestUnlimitedPaper ? kWidestPrintableWidth : LessMargin(width, kSideMargins);
}

constexpr int32_t PrintableLength(int32_t length, bool borderless) {
    return borderless ? length : LessMargin(length, kTopAndBottomMargins);
}

constexpr int32_t TopMarginOf(bool borderless) { return borderless ? 0 : static_cast<int32_t>(kTopMargin); }

}  // namespace hvl
