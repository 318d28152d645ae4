#include "model/clumps/ClumpCommand.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/module/ModelServices.h"

#include <iomanip>
#include <optional>

namespace {

const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwRelease("release");
const ModelCommandKeyword KwFull("full");
const ModelCommandKeyword KwUpdateCycle("update_cycle");
const ModelCommandKeyword KwPermanent("permanent");

const ModelCommandKeyword KwInformation("information");
const ModelCommandKeyword KwBalls("balls");
const ModelCommandKeyword KwExtra("extra");

const ModelErrorMessage ZeroId("ID number of zero not allowed");
const ModelErrorMessage NoMaster("Master with this ID not found");

const ModelGeneralMessage
    InformationHeader("  ID           Centroid                      Fix RFix Full Update\n"
                      "------  ----------- ----------- -----------  --- ---  ---- ------\n");
const ModelGeneralMessage ExtraHeader("  ID   Extra Value %1\n------ --------------\n");
const ModelGeneralMessage BallsTitle("Balls in clump ID %1");
const ModelGeneralMessage On("On");
const ModelGeneralMessage Off("Off");

constexpr int IdsPerLine = 10;

// What one CLUMP line asks for.
struct ClumpRequest {
    std::optional<int32_t> id;
    bool release = false;
    std::optional<bool> full;
    std::optional<int32_t> updateInterval;
    bool permanent = false;
};

ClumpRequest ReadRequest(Command &command) {
    static const Message *const keywords[] = {&KwId,          &KwRelease,   &KwFull,
                                              &KwUpdateCycle, &KwPermanent, nullptr};
    ClumpRequest request;
    while (command.HasMore()) {
        switch (command.ChooseFromList(keywords)) {
        case 1:
            request.id = command.Int();
            if (*request.id == 0)
                throw TVRExcept(ZeroId.Text());
            break;
        case 2:
            request.release = true;
            break;
        case 3:
            request.full = command.Bool();
            break;
        case 4:
            request.updateInterval = command.Int();
            break;
        case 5:
            request.permanent = true;
            break;
        }
    }
    return request;
}

template <class Action> void ForEachBallIn(const Range &range, const Action &action) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (RangeAccepts(&range, *ball))
            action(*ball);
}

void Release(const ClumpRequest &request, const Range &range) {
    if (!request.id) {
        ForEachBallIn(range, [](Ball &ball) {
            if (ball.clump != nullptr)
                ball.clump->RemoveBall(ball);
        });
        return;
    }
    Clump *clump = FindClump(*request.id);
    if (clump == nullptr)
        throw TVRExcept(NoMaster.Text());
    ForEachBallIn(range, [&clump](Ball &ball) {
        if (clump != nullptr && ball.clump == clump && clump->RemoveBall(ball))
            clump = nullptr;
    });
}

void Gather(const ClumpRequest &request, const Range &range) {
    if (range.Count() == 0)
        return;
    Clump *clump = request.id ? FindClump(*request.id) : nullptr;
    if (clump == nullptr)
        clump = new Clump(request.id.value_or(0));
    ForEachBallIn(range, [clump](Ball &ball) { clump->AddBall(ball); });
}

void SetFlags(Clump &clump, const ClumpRequest &request) {
    if (request.updateInterval)
        clump.updateInterval = *request.updateInterval > 0 ? *request.updateInterval : 1;
    if (request.full) {
        clump.full = *request.full ? 1 : 0;
        if (*request.full)
            clump.updateInterval = 1;
    }
    if (request.permanent)
        clump.permanent = 1;
}

bool InPermanentClump(const Contact &contact) {
    if (contact.End1() == nullptr || contact.End2() == nullptr || contact.End1()->Kind() != BallKind ||
        contact.End2()->Kind() != BallKind)
        return false;
    const Clump *clump = static_cast<const Ball &>(*contact.End1()).clump;
    return clump != nullptr && clump->permanent && static_cast<const Ball &>(*contact.End2()).clump == clump;
}

// The contacts inside permanent clumps go without callbacks; whoever holds contacts hears of it once.
void RemovePermanentContacts() {
    ContactList &list = ContactList::Instance();
    bool removed = false;
    for (Contact *contact = list.First(); contact != nullptr;) {
        Contact *next = ContactList::Next(contact);
        if (InPermanentClump(*contact)) {
            for (Body *end : {contact->End1(), contact->End2()})
                static_cast<Ball *>(end)->DropBendingOf(contact);
            contact->End1()->UnlinkContact(contact);
            contact->End2()->UnlinkContact(contact);
            list.Remove(contact);
            delete contact;
            removed = true;
        }
        contact = next;
    }
    if (removed)
        NotifyContactsDeleted();
}

const char *FixityText(const uint8_t fixed[3], char (&text)[4]) {
    static const char axes[] = "XYZ";
    for (int k = 0; k < 3; ++k)
        text[k] = fixed[k] == 1 ? axes[k] : '-';
    text[3] = '\0';
    return text;
}

void WriteInformation(Console &console, const Clump &clump) {
    char fix[4];
    char spinFix[4];
    console << std::setw(6) << clump.id << ' ' << std::scientific << std::setprecision(3) << std::setw(11);
    WriteVec3(console, clump.centre);
    console << ' ' << FixityText(clump.velocityFixed, fix) << ' ' << FixityText(clump.spinFixed, spinFix)
            << ' ' << std::setw(4) << (clump.full ? On : Off).Text() << ' ' << std::setw(6)
            << clump.updateInterval << '\n';
}

void WriteBalls(Console &console, const Clump &clump) {
    console << FormatMessageArgs(BallsTitle.Text(), IntToString(clump.id).Text()).Text() << '\n';
    int n = 0;
    for (const Ball *ball = clump.firstBall; ball != nullptr; ball = ball->nextInClump, ++n) {
        if (n % IdsPerLine == 0)
            console << "\n     ";
        console << std::setw(6) << ball->id << ' ';
    }
    console << '\n';
}

void WriteExtra(Console &console, Clump &clump, int32_t index) {
    DurvValue &value = clump.extras.At(index - 1);
    console << std::setw(6) << clump.id << ' ';
    value.Print(console);
    console << '\n';
}

enum Listing { Information = 1, Balls, Extra };

} // namespace

void ClumpCommand(Command &command, const Range &range) {
    const ClumpRequest request = ReadRequest(command);
    if (request.release)
        Release(request, range);
    else
        Gather(request, range);
    if (request.id) {
        if (Clump *clump = FindClump(*request.id))
            SetFlags(*clump, request);
    } else {
        for (Clump *clump = ClumpList::Instance().First(); clump != nullptr; clump = ClumpList::Next(clump))
            SetFlags(*clump, request);
    }
    RemovePermanentContacts();
}

void PrintClump(Command &command, Console &console, const Range &range) {
    static const Message *const listings[] = {&KwInformation, &KwBalls, &KwExtra, nullptr};
    const int listing = command.HasMore() ? command.ChooseFromList(listings) : Information;
    PaginationScope scope(console);
    const StreamFormat format(console);
    console << std::right << '\n';
    int32_t extra = 0;
    if (listing == Information) {
        console << InformationHeader;
    } else if (listing == Extra) {
        extra = command.Int();
        console << FormatMessageArgs(ExtraHeader.Text(), IntToString(extra).Text()).Text();
    }
    for (Clump *clump = ClumpList::Instance().First(); clump != nullptr; clump = ClumpList::Next(clump)) {
        if (!range.Contains(clump->centre, clump))
            continue;
        if (listing == Information)
            WriteInformation(console, *clump);
        else if (listing == Balls)
            WriteBalls(console, *clump);
        else
            WriteExtra(console, *clump, extra);
    }
}
