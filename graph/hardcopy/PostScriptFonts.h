#pragma once

struct FontSpec;

// The twelve standard PostScript fonts a PostScript picture uses, with their character widths in
// thousandths of the font height.
namespace PostScriptFonts {

constexpr int Count = 12;

const char *Name(int index);
// Serif picks Times, else fixed pitch Courier, else Helvetica; bold and italic pick the variant.
int Index(const FontSpec &request);
int AverageWidth(int index);
// Outside 32 to 126, and for every Courier character, the average width.
int CharWidth(int index, unsigned char character);

} // namespace PostScriptFonts
