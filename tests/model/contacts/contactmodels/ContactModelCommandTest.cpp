/*
 * Runs the contact model commands from typed lines on a recording terminal and checks the error
 * text, the printed output and the effect on two contacts. The fixture links one ball to two
 * others, gives the first contact a clone of the prototype model and leaves the second bare. Read
 * queues a line and steps past its command word, Raised also runs an action and turns a raised
 * error into text, and Model does so for the model command. The contact list and UdmMode outlive a
 * test, so they are reset both before and after it.
 */
#include "model/contacts/contactmodels/ContactModelCommand.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/ConfigFlags.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/ConfigCommand.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Two contacts of ball 1: with ball 2 (a record model with properties alpha and beta) and with
// ball 3 (no user model).
class ContactModelCommandTest : public ModelFixture {
protected:
    // Pagination and echo are off so that terminal.output holds only what the command prints; some
    // tests compare it whole.
    ContactModelCommandTest() : console(&terminal), input(&console), command(&input) {
        console.SetPagination(false);
        input.SetEcho(false);
    }

    // The two contact points differ in x, 1 for modelled and 0 for plain, which lets a range in x
    // pick one of them.
    void SetUp() override {
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
        UdmMode = 0;
        RegisterGenericRangeElements();
        auto *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        auto *b = LoneBall(Vector3D(2, 0, 0), 1.0, 2);
        auto *c = LoneBall(Vector3D(0, 2, 0), 1.0, 3);
        modelled = Contact::Link(*a, *b);
        modelled->Announce();
        // The contact gets a clone because prototype is a member of the fixture and must not be
        // deleted with the contact's model.
        modelled->AttachUserModel(prototype.Clone(nullptr));
        modelled->Point() = {1, 0, 0};
        plain = Contact::Link(*a, *c);
        plain->Announce();
        plain->Point() = {0, 1, 0};
    }
    void TearDown() override {
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
        UdmMode = 0;
    }

    // Skip passes the command word, so the command under test starts at parameter 1. The output is
    // cleared last, which leaves nothing from reading the line in it. ASSERT_FALSE needs a void
    // function and returns from Read alone; the caller goes on.
    void Read(const char *line) {
        terminal.lines.emplace_back(line);
        ASSERT_FALSE(command.ReadLine(String("P>")));
        command.Skip();
        terminal.output.clear();
    }

    // The error text a command line raises, empty when it raises none.
    std::string Raised(const char *line, const std::function<void()> &action) {
        Read(line);
        try {
            // Only TVRExcept is turned into text; another exception type passes through and fails
            // the test.
            action();
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }

    std::string Model(const char *line) {
        return Raised(line, [this] { ContactModelCommand(command, console); });
    }

    // The name list ends with nullptr, and the position in it is the property index: alpha is 0
    // and beta is 1.
    RecordModel prototype{9401, true, {"alpha", "beta", nullptr}};
    // Members are built in the order of declaration, and console, input and command each take the
    // address of the one before, so these four must keep this order.
    RecordingTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    Contact *modelled = nullptr;
    Contact *plain = nullptr;
};

TEST_F(ContactModelCommandTest, BadLinesAndTheUdmMode) {
    EXPECT_EQ(Model("model"), "Missing parameter 1");
    // With UdmMode at 0 the load keyword is refused for the mode, not for the file name.
    EXPECT_EQ(Model("model load x"), "C++ UDM mode not available");
    EXPECT_EQ(Model("model nosuch"), "Unrecognized parameter 1 (nosuch)");
    EXPECT_EQ(Raised("config cppudm", [this] { ConfigCommand(command, console); }), "");
    EXPECT_EQ(UdmMode, 1);
    // A fatal loader text is raised as it is; with the mode on, "l" is "load".
    const std::string missing = Model("model l /nonexistent/folder/lib");
    // The text names the path with .dll added to it, and it is searched for this part rather than
    // compared whole.
    EXPECT_NE(missing.find("/nonexistent/folder/lib.dll not found"), std::string::npos) << missing;
}

TEST_F(ContactModelCommandTest, InstallsTheNamedModelOnTheContactsOfTheRange) {
    // The contact starts without a model, so the pointer found below can only come from the
    // command.
    delete modelled->GetUserModel();
    modelled->AttachUserModel(nullptr);
    // The abbreviation "rec" finds the model "record". The range holds the contact at x = 1 and
    // leaves out the one at x = 0, hence a count of 1.
    EXPECT_EQ(Model("model rec range x 0.5 1.5"), "");
    EXPECT_EQ(terminal.output, "--- user-defined contact model [record] installed at 1 contacts\n");
    ASSERT_NE(modelled->GetUserModel(), nullptr);
    EXPECT_EQ(plain->GetUserModel(), nullptr);
    // Without a range both contacts are taken, and the one that already has a model is counted
    // again.
    EXPECT_EQ(Model("model rec"), "");
    EXPECT_EQ(terminal.output, "--- user-defined contact model [record] installed at 2 contacts\n");
    ASSERT_NE(plain->GetUserModel(), nullptr);
    EXPECT_EQ(plain->GetUserModel()->Type(), 9401u);
}

TEST_F(ContactModelCommandTest, PrintListsEveryRegisteredModel) {
    Read("print model");
    const int count = PrintContactModels(console);
    EXPECT_EQ(count, ContactModel::NumModels());
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with the heading.
    EXPECT_EQ(terminal.output.rfind("Model ...\n      Name  Version\n---------- --------\n", 0), 0u);
    EXPECT_NE(terminal.output.find("\n    record        9\n"), std::string::npos) << terminal.output;
}

TEST_F(ContactModelCommandTest, PropertyOfLoadedModels) {
    int code = -1;
    // The return code goes to the captured variable because Raised hands back only the error text.
    const auto property = [&] { code = ContactModelPropertyCommand(command, console, nullptr); };
    EXPECT_EQ(Raised("property beta 2.5", property), "");
    EXPECT_EQ(code, ReadOk);
    EXPECT_EQ(terminal.output, "--- beta accepted by 1 user-defined contact models\n");
    EXPECT_EQ(modelled->GetUserModel()->ReturnProp(1), 2.5);
    // Name and value have both been read from the line.
    EXPECT_FALSE(command.HasMore());

    // An unknown or absent name is reported by the return code, and the position is still 1 after
    // the unknown one. Once a name is recognised, a missing value is raised as an error instead.
    Raised("property zeta 1", property);
    EXPECT_EQ(code, ReadUnrecognized);
    EXPECT_EQ(command.Position(), 1);
    Raised("property", property);
    EXPECT_EQ(code, ReadMissing);
    EXPECT_EQ(Raised("property alpha", property), "Missing parameter 2");
    // Modifiers apply to the old value; contacts without a user model are not counted.
    EXPECT_EQ(Raised("property beta multiply 3", property), "");
    EXPECT_EQ(modelled->GetUserModel()->ReturnProp(1), 7.5);
    EXPECT_EQ(terminal.output, "--- beta accepted by 1 user-defined contact models\n");
}

TEST_F(ContactModelCommandTest, ConfigReadsKeywordsToTheEndOfTheLine) {
    const auto config = [this] { ConfigCommand(command, console); };
    EXPECT_EQ(Raised("config", config), "");
    // Keywords act as they are read: the line fails at its third one, yet UdmMode has already been
    // set by the second.
    EXPECT_EQ(Raised("config mpi cppudm bogus", config), "Unrecognized parameter 3 (bogus)");
    EXPECT_EQ(UdmMode, 1);
    EXPECT_EQ(Raised("config cppuwc", config), "");
    EXPECT_EQ(UwcMode, 1);
    // Tear-down resets UdmMode but not UwcMode, so the test puts it back itself.
    UwcMode = 0;
}

} // namespace
