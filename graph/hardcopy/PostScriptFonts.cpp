/*
 * Turns a font request into one of twelve font numbers and answers name and width questions by
 * that number. Index computes the number from the request's flags; Name, AverageWidth and
 * CharWidth then use it to look into constant tables laid out in the same order. The twelve
 * numbers form three families of four, so the family is the number divided by four and the variant
 * is the remainder. Nothing here changes at run time, and no function checks the number, so
 * callers must pass 0 to 11.
 */
#include "graph/hardcopy/PostScriptFonts.h"

#include "graph/style/Font.h"

namespace {

// Both ends are inclusive, so each width table holds 126 - 32 + 1 = 95 entries, and a character's
// slot is its code minus 32.
constexpr int FirstChar = 32;
constexpr int LastChar = 126;
constexpr int TableSize = LastChar - FirstChar + 1;

// Advance widths of the standard core fonts, characters 32 to 126, in thousandths of the font size.
const short Helvetica[TableSize] = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 222, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584,
};
const short HelveticaBold[TableSize] = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
    611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 333, 278, 333, 584, 556, 278, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
    278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,
};
const short TimesRoman[TableSize] = {
    250, 333, 408, 500, 500, 833, 778, 333, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667, 722, 611,
    556, 722, 722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722,
    722, 611, 333, 278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500,
    278, 778, 500, 500, 500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541,
};
const short TimesBold[TableSize] = {
    250, 333, 555, 500, 500, 1000, 833, 333, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500,  500,
    500, 500, 500, 500, 500, 500,  500, 333, 333, 570, 570, 570, 500, 930, 722, 667, 722, 722,  667,
    611, 778, 778, 389, 500, 778,  667, 944, 722, 778, 611, 778, 722, 556, 667, 722, 722, 1000, 722,
    722, 667, 333, 278, 333, 581,  500, 333, 500, 556, 444, 556, 444, 333, 500, 556, 278, 333,  556,
    278, 833, 556, 500, 556, 556,  444, 389, 333, 556, 500, 722, 500, 500, 444, 394, 220, 394,  520,
};
// Unlike the oblique Helvetica fonts, the italic Times fonts need tables of their own: 'A' is 611
// here but 722 in TimesRoman.
const short TimesItalic[TableSize] = {
    250, 333, 420, 500, 500, 833, 778, 333, 333, 333, 500, 675, 250, 333, 250, 278, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 500, 333, 333, 675, 675, 675, 500, 920, 611, 611, 667, 722, 611,
    611, 722, 722, 333, 444, 667, 556, 833, 667, 722, 611, 722, 611, 500, 556, 722, 611, 833, 611,
    556, 556, 389, 278, 389, 422, 500, 333, 500, 500, 444, 500, 444, 278, 500, 500, 278, 278, 444,
    278, 722, 500, 500, 500, 500, 389, 389, 278, 500, 444, 667, 444, 444, 389, 400, 275, 400, 541,
};
const short TimesBoldItalic[TableSize] = {
    250, 389, 555, 500, 500, 833, 778, 333, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500, 832, 667, 667, 667, 722, 667,
    667, 722, 778, 389, 500, 667, 611, 889, 722, 722, 611, 722, 667, 556, 611, 722, 667, 889, 667,
    611, 611, 333, 278, 333, 570, 500, 333, 500, 500, 444, 500, 444, 333, 500, 556, 278, 278, 500,
    278, 778, 556, 500, 500, 500, 389, 389, 278, 556, 444, 667, 500, 444, 389, 348, 220, 348, 570,
};

// The order is fixed by the arithmetic in Index and AverageWidth: four fonts to a family, each as
// plain, bold, slanted, bold and slanted. Tables must follow the same order.
const char *const Names[PostScriptFonts::Count] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
};

// Oblique fonts measure as their upright fonts; Courier has no table.
const short *const Tables[PostScriptFonts::Count] = {
    Helvetica,   HelveticaBold,   Helvetica, HelveticaBold, TimesRoman, TimesBold,
    TimesItalic, TimesBoldItalic, nullptr,   nullptr,       nullptr,    nullptr,
};

// One entry per family, in the order Helvetica, Times, Courier. Courier's 600 is the width of each
// of its characters, since the font is fixed pitch.
const int AverageWidths[3] = {556, 500, 600};

} // namespace

namespace PostScriptFonts {

const char *Name(int index) { return Names[index]; }

// Serif is tested first, so a request with both Serif and FixedPitch gets Times.
int Index(const FontSpec &request) {
    int base = 0;
    if (request.flags & FontSpec::Serif)
        base = 4;
    else if (request.flags & FontSpec::FixedPitch)
        base = 8;
    // The style bits are added as they are, which needs Bold to be 1 and Italic to be 2. A serif,
    // bold and italic request then gives 4 + 3 = 7, Times-BoldItalic.
    return base + (request.flags & (FontSpec::Bold | FontSpec::Italic));
}

// Integer division finds the family: font 6, Times-Italic, gives 6 / 4 = 1 and so 500.
int AverageWidth(int index) { return AverageWidths[index / 4]; }

int CharWidth(int index, unsigned char character) {
    const short *table = Tables[index];
    // The null test must come before the lookup, because the Courier fonts have no table to read.
    if (!table || character < FirstChar || character > LastChar)
        return AverageWidth(index);
    // For 'A', code 65, the slot is 33, which gives 667 in Helvetica.
    return table[character - FirstChar];
}

} // namespace PostScriptFonts
