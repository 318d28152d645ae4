#pragma once

#include "platform/gdi/FontSystem.h"

#include <map>
#include <memory>

typedef struct FT_LibraryRec_ *FT_Library;

namespace gdi {

// The fonts fontconfig knows, measured with FreeType and drawn through cairo-ft. Families are
// listed in name order.
class FontConfigSystem : public FontSystem {
public:
    FontConfigSystem();
    ~FontConfigSystem() override;

    std::vector<FontFamilyInfo> Families() override;
    std::vector<LogFont> Fonts(const FontFamilyInfo &family) override;
    const Font *Create(const LogFont &request) override;
    const Font *SystemFont(bool fixed) override;

private:
    std::unique_ptr<Font> Realise(const LogFont &request);

    FT_Library library_ = nullptr;
    std::map<LogFont, std::unique_ptr<Font>> fonts_;
};

// The program's one font system, made on first use: every off-screen and file context draws with it.
FontConfigSystem &ProgramFonts();

} // namespace gdi
