#include "model2d/contacts/ContactModelCommand.h"

#include "kernel/core/TVRExcept.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

namespace model2d {

namespace {

// Disk 1 touches disk 2 (their contact with a record model of properties alpha and beta) and disk 3;
// only the first contact has a user model.
class PlaneContactModelTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        new Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 1000);
        new Ball(Vector2D(1.9, 0), 1.0, 2, 0, 0, 1000);
        new Ball(Vector2D(0, 1.9), 1.0, 3, 0, 0, 1000);
        ContactList::Instance().ForEach([this](Contact &c) {
            if (c.End1()->id + c.End2()->id == 3) {
                c.AttachUserModel(prototype.Clone(nullptr));
                modelled = &c;
            }
        });
    }

    // Runs the handler on "property ..."; the output, with the code in code.
    std::string Property(const char *line) {
        CommandLine property(line);
        property.command.Skip();
        code = ContactModelPropertyCommand(property.command, property.console, nullptr);
        position = property.command.Position();
        return property.terminal.output;
    }

    RecordModel prototype{9402, true, {"alpha", "beta", nullptr}};
    Contact *modelled = nullptr;
    int code = -1;
    int position = -1;
};

} // namespace

// The value is taken at the contact point, (0.95, 0): 2 + 4 x; the multiplier then applies to the old
// value. Contacts without a user model are not counted.
TEST_F(PlaneContactModelTest, ValuesAtTheContactPoints) {
    ASSERT_NE(modelled, nullptr);
    EXPECT_EQ(Property("property beta 2 gradient 4 10"),
              "--- beta accepted by 1 user-defined contact models\n");
    EXPECT_EQ(code, ReadOk);
    EXPECT_DOUBLE_EQ(modelled->GetUserModel()->ReturnProp(1), 5.8);
    Property("property beta multiply 2");
    EXPECT_DOUBLE_EQ(modelled->GetUserModel()->ReturnProp(1), 11.6);
    EXPECT_EQ(modelled->GetUserModel()->ReturnProp(0), 0.0);
}

// A word that names no property of a loaded model, and the end of the line, go back to the
// dispatcher unconsumed.
TEST_F(PlaneContactModelTest, NotMineAndMissing) {
    EXPECT_EQ(Property("property zeta 1"), "");
    EXPECT_EQ(code, ReadUnrecognized);
    EXPECT_EQ(position, 1);
    Property("property");
    EXPECT_EQ(code, ReadMissing);
}

} // namespace model2d
