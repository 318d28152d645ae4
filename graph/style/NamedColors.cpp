/*
 * Keeps one table that ties each named colour's keyword, display name and value together, and uses
 * it to turn command text into colours and back. Parsing matches a keyword against a list in table
 * order, so a match's position gives the colour's index, and the four entries after the named ones
 * select none, rgb, gray and hsb. Going the other way, a colour close to a named one is given by
 * its name or keyword, and any other by its component bytes as fractions of 255.
 */
#include "graph/style/NamedColors.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"

namespace {

const char *const DeviceCategory = "Library Device Command";

struct NamedColor {
    Keyword keyword;
    GeneralMessage name;
    Color color;
};

// Rows must stay in the order of the Index enumeration, since its constants are used as subscripts
// here. The index is not range checked.
const NamedColor &Entry(int index) {
    static const NamedColor entries[NamedColors::Count] = {
        {{"black", DeviceCategory}, GeneralMessage("Black"), Color::Make(0, 0, 0, 0)},
        {{"blue", DeviceCategory}, GeneralMessage("Blue"), Color::Make(0, 0, 1, 0.2f)},
        {{"green", DeviceCategory}, GeneralMessage("Green"), Color::Make(0, 1, 0, 0.25f)},
        {{"cyan", DeviceCategory}, GeneralMessage("Cyan"), Color::Make(0, 1, 1, 0.3f)},
        {{"red", DeviceCategory}, GeneralMessage("Red"), Color::Make(1, 0, 0, 0.4f)},
        {{"magenta", DeviceCategory}, GeneralMessage("Magenta"), Color::Make(1, 0, 1, 0.45f)},
        {{"orange", DeviceCategory}, GeneralMessage("Orange"), Color::Make(1, 0.5f, 0, 0.55f)},
        {{"brown", DeviceCategory}, GeneralMessage("Brown"), Color::Make(0.57f, 0.16f, 0.16f, 0.5f)},
        {{"lgray", DeviceCategory}, GeneralMessage("Light Gray"), Color::Make(0.75f, 0.75f, 0.75f, 0.75f)},
        {{"dgray", DeviceCategory}, GeneralMessage("Dark Gray"), Color::Make(0.35f, 0.35f, 0.35f, 0.35f)},
        {{"lblue", DeviceCategory}, GeneralMessage("Light Blue"), Color::Make(0.5f, 0.5f, 1, 0.6f)},
        {{"lgreen", DeviceCategory}, GeneralMessage("Light Green"), Color::Make(0.5f, 1, 0.5f, 0.65f)},
        {{"lcyan", DeviceCategory}, GeneralMessage("Light Cyan"), Color::Make(0.5f, 1, 1, 0.7f)},
        {{"lred", DeviceCategory}, GeneralMessage("Light Red"), Color::Make(1, 0.5f, 0.5f, 0.8f)},
        {{"lmagenta", DeviceCategory}, GeneralMessage("Light Magenta"), Color::Make(1, 0.5f, 1, 0.85f)},
        {{"lorange", DeviceCategory}, GeneralMessage("Light Orange"), Color::Make(1, 0.85f, 0.5f, 0.95f)},
        {{"yellow", DeviceCategory}, GeneralMessage("Yellow"), Color::Make(1, 1, 0, 0.9f)},
        {{"white", DeviceCategory}, GeneralMessage("White"), Color::Make(1, 1, 1, 1)},
    };
    return entries[index];
}

// "none" and the three component forms follow the named colours in the keyword table.
const Keyword KwNone("none", DeviceCategory);
const Keyword KwRgb("rgb", DeviceCategory);
const Keyword KwGray("gray", DeviceCategory);
const Keyword KwHsb("hsb", DeviceCategory);

const GeneralMessage ComponentsText("R%1 G%2 B%3 GS%4");

// Filled on the first call, with slot 0 as the mark that this is done. Of the five slots after the
// named colours four take keywords and the last stays null, ending the list.
const Message *const *KeywordTable() {
    static const Message *table[NamedColors::Count + 5] = {};
    if (!table[0]) {
        for (int i = 0; i < NamedColors::Count; ++i)
            table[i] = &Entry(i).keyword;
        table[NamedColors::Count] = &KwNone;
        table[NamedColors::Count + 1] = &KwRgb;
        table[NamedColors::Count + 2] = &KwGray;
        table[NamedColors::Count + 3] = &KwHsb;
    }
    return table;
}

// A byte of 51 is written as the fraction 0.2, and 255 as 1.
String Component(std::uint8_t byte) { return RealToString(byte / 255.0, 0, 6, 5); }

float ReadFraction(Command &command, int *position) { return static_cast<float>(command.Real(position)); }

} // namespace

namespace NamedColors {

const Color &At(int index) { return Entry(index).color; }

const Message &KeywordOf(int index) { return Entry(index).keyword; }

const Message &NameOf(int index) { return Entry(index).name; }

Color None() { return {255, 255, 255, 0}; }

int Match(const Color &color) {
    // Closeness can accept several entries, so the first one tried wins. The list holds table
    // indices, and that is what is returned: brown is tried seventh but gives 7, its place in the
    // table. An index left out of this list could never be matched.
    static const int order[Count] = {Black,     Blue,     Green,        Cyan,     Red,         Magenta,
                                     Brown,     Orange,   LightGray,    DarkGray, LightBlue,   LightGreen,
                                     LightCyan, LightRed, LightMagenta, Yellow,   LightOrange, White};
    for (int index : order)
        if (color.IsClose(At(index)))
            return index;
    return -1;
}

} // namespace NamedColors

int ParseColor(Color &color, Command &command, int *position) {
    int choice = 0;
    const int code = command.MatchKeywordList(KeywordTable(), &choice, position);
    if (code != ReadOk)
        return code;
    // The reader counts choices from 1 and the table from 0, so "red", choice 5, is index 4.
    const int index = choice - 1;
    if (index < NamedColors::Count) {
        color = NamedColors::At(index);
    } else if (index == NamedColors::Count) {
        color = NamedColors::None();
    } else if (index == NamedColors::Count + 1) {
        // The reads stand in separate statements because C++ does not fix the order in which call
        // arguments are evaluated. The colour is assigned after the last read, so an exception in
        // one leaves it unchanged.
        const float r = ReadFraction(command, position);
        const float g = ReadFraction(command, position);
        const float b = ReadFraction(command, position);
        // Grey is the plain mean here: 1, 0.5 and 0 give 0.5, where the table's orange carries its
        // own 0.55.
        color = Color::Make(r, g, b, (r + g + b) / 3);
    } else if (index == NamedColors::Count + 2) {
        const float v = ReadFraction(command, position);
        color = Color::Make(v, v, v, v);
    } else {
        const float h = ReadFraction(command, position);
        const float s = ReadFraction(command, position);
        const float l = ReadFraction(command, position);
        // The three numbers sit in the red, green and blue fields until FromHls converts them in
        // place; the third is also passed as the grey.
        color = Color::Make(h, s, l, l);
        color.FromHls();
    }
    return ReadOk;
}

Color ReadColor(Command &command, int *position) {
    Color color = NamedColors::None();
    const int code = ParseColor(color, command, position);
    if (code != ReadOk)
        command.CheckParameters(code, position);
    return color;
}

String DescribeColor(const Color &color) {
    const int index = NamedColors::Match(color);
    if (index >= 0)
        return String(NamedColors::NameOf(index).Text());
    return FormatMessageArgs(ComponentsText.Text(), Component(color.red).Text(),
                             Component(color.green).Text(), Component(color.blue).Text(),
                             Component(color.gray).Text());
}

// Matching is by closeness, so a colour near red is written as "red" and its exact components are
// not kept. The rgb form leaves out the grey, which ParseColor computes again as the mean.
String ColorCommandText(const Color &color) {
    const int index = NamedColors::Match(color);
    if (index >= 0)
        return String(NamedColors::KeywordOf(index).Text());
    return String(KwRgb.Text()) + " " + Component(color.red) + " " + Component(color.green) + " " +
           Component(color.blue);
}
