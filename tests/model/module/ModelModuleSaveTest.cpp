#include "model/module/ModelModule.h"

#include "kernel/app/SaveHeader.h"
#include "kernel/file/File.h"
#include "model/cycle/ModelState.h"
#include "model/dimension/Dim3.h"
#include "model/walls/WallList.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::string;

// What a save operation writes, as bytes.
template <class Save> Bytes Written(const char *name, Save save) {
    TempSaveFile file(name);
    {
        auto stream = file.Writer();
        save(*stream);
    }
    std::ifstream in(file.path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

constexpr std::int32_t Marker = 0x5EC7104;

// The model section of older builds, cut from this program's section of an empty model: the
// settings record of those builds ends after the no-tension flag (and, above build 139, the
// mechanical flag); build 154 has no wall extra count and no user-object list; build 139 has
// neither user-code classes nor a thermal byte either.
Bytes OlderSection(std::int32_t build) {
    ModelModule model;
    const Bytes section = Written("section.bin", [&](File &s) { model.Save(s); });
    const Bytes state =
        Written("state.bin", [](File &s) { ModelState::Instance().Save(s, BrickSectionOf<Dim3>()); });
    constexpr std::size_t ParBytes = 4 + 50 * 8 + 4, UserObjectBytes = 8, UserCodeBytes = 4, ThermalBytes = 1;
    constexpr std::size_t StateTailBytes = 8 + 4 + 1 + 1 + 1 + 72 + 44 + 1 + 8 + 1; // from the dt factor on
    constexpr std::size_t MechanicalFlagAt = 8 + 4;
    const std::size_t stateAt =
        section.size() - ThermalBytes - UserCodeBytes - UserObjectBytes - ParBytes - state.size();
    constexpr std::size_t WallExtraAt = 12 + 12 + 4;

    Bytes older = section.substr(0, WallExtraAt) + section.substr(WallExtraAt + 4, stateAt - WallExtraAt - 4);
    const Bytes stateHead = state.substr(0, state.size() - StateTailBytes);
    older += stateHead;
    if (build > 139)
        older += state.substr(stateHead.size() + MechanicalFlagAt, 1);
    older += section.substr(stateAt + state.size(), ParBytes);
    if (build > 139)
        older += section.substr(section.size() - ThermalBytes - UserCodeBytes);
    return older;
}

class ModelModuleSaveTest : public ModelFixture {
protected:
    void TearDown() override {
        SetRestoredGates(310, 258);
        ModelFixture::TearDown();
    }
    // Restores the section and answers whether the reading stopped exactly at its end.
    static bool RestoresWholly(const Bytes &section, std::int32_t build) {
        TempSaveFile file("older.bin");
        {
            auto stream = file.Writer();
            stream->Write(section.data(), static_cast<int>(section.size()));
            stream->WriteI32(Marker);
        }
        SetRestoredGates(310, build);
        ModelModule model;
        auto stream = file.Reader();
        model.Restore(*stream);
        model.Relink();
        return stream->ReadI32() == Marker;
    }
};

TEST_F(ModelModuleSaveTest, Build154ReadsUserCodeAndTheThermalByteButNoWallExtraCount) {
    WallList::Instance().extraCount = 5;
    ModelState::Instance().mechanicalOn = 0;
    const Bytes section = OlderSection(154);
    Clear();
    WallList::Instance().extraCount = 9;
    EXPECT_TRUE(RestoresWholly(section, 154));
    EXPECT_EQ(WallList::Instance().extraCount, 0);
    EXPECT_EQ(ModelState::Instance().mechanicalOn, 0);
}

TEST_F(ModelModuleSaveTest, Build139ReadsNeitherUserCodeNorAThermalSection) {
    ModelState::Instance().mechanicalOn = 0;
    const Bytes section = OlderSection(139);
    Clear();
    EXPECT_TRUE(RestoresWholly(section, 139));
    EXPECT_EQ(ModelState::Instance().mechanicalOn, 1);
}

TEST_F(ModelModuleSaveTest, ThisBuildsSectionRestoresWholly) {
    ModelModule model;
    const Bytes section = Written("section.bin", [&](File &s) { model.Save(s); });
    EXPECT_TRUE(RestoresWholly(section, 258));
}

} // namespace
