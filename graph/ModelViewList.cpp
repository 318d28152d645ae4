/*
 * Extends the general view list with commands that act on the plot items of the current model
 * view. ViewList1 parses the line and calls PlotItemCommand or PrintItems for these. NewView makes
 * each view a ModelView, and the casts in this code depend on that. CopyView serves the copy
 * command and callers outside the class.
 */
#include "graph/ModelViewList.h"

#include "graph/items/PlotItemList.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

namespace {

const char *const ViewCategory = "Library View Command";
const Keyword KwAdd("add", ViewCategory);
const Keyword KwModify("modify", ViewCategory);
const Keyword KwSubtract("subtract", ViewCategory);
const Keyword KwMove("move", ViewCategory);
const Keyword KwCopy("copy", ViewCategory);
const Keyword KwReset("reset", ViewCategory);
const Keyword KwClear("clear", ViewCategory);
const Keyword KwItem("item", ViewCategory);
const Keyword KwSettings("settings", ViewCategory);
const Keyword KwItems("items", ViewCategory);
const Keyword KwBoth("both", ViewCategory);

const GeneralMessage CopiedText("%1 copied from %2 to %3");
const GeneralMessage SettingsCopied("Setting information");
const GeneralMessage ItemsCopied("Plot items");
const GeneralMessage AllCopied("All view information");

} // namespace

// The base class calls this both for new views and for the nodes its list asks for, so either kind
// gets its sub-windows here.
ViewBase *ModelViewList::NewView() {
    auto *view = new ModelView(this);
    view->CreateSubWindows();
    return view;
}

// Needs a current view: the pointer is used without a null test, so the list must have been reset
// or relinked first.
ModelView &ModelViewList::CurrentModelView() { return *static_cast<ModelView *>(Current()); }

void ModelViewList::AfterCommand() {
    // The flag is shared by all model views and must be cleared on each way out. If a redraw
    // throws, it is cleared before the exception goes on.
    ModelView::SetRedrawingAfterCommand(true);
    try {
        for (ViewBase *view = First(); view; view = NextOf(view))
            static_cast<ModelView *>(view)->AfterCommandRedraw();
    } catch (...) {
        ModelView::SetRedrawingAfterCommand(false);
        throw;
    }
    ModelView::SetRedrawingAfterCommand(false);
}

int ModelViewList::PlotItemCommand(Command &command, Console &console) {
    static const Message *const keywords[] = {&KwAdd,  &KwModify, &KwSubtract, &KwMove,
                                              &KwCopy, &KwReset,  &KwClear,    nullptr};
    int which = 0;
    // A line that starts with none of these words is handed to QuickPlot as it stands.
    if (command.MatchKeywordList(keywords, &which) != ReadOk)
        return CurrentModelView().QuickPlot(command, console);
    PlotItemList &items = CurrentModelView().Items();
    switch (which) {
    case 1: {
        int code;
        // One "add" can carry several items. Reading goes on until the line runs out, which counts
        // as success; any other code is returned.
        while ((code = items.AddFromCommand(command)) == ReadOk) {
        }
        return code == ReadMissing ? ReadOk : code;
    }
    case 2:
        items.Modify(command);
        break;
    case 3:
        items.Remove(command.Int());
        break;
    case 4: {
        // The first number is stored before the second is read, because two reads within one
        // argument list would have no fixed order.
        const std::int32_t from = command.Int();
        items.Move(from, command.Int());
        break;
    }
    case 5:
        Copy(command, console);
        break;
    case 6:
        CurrentModelView().ResetCamera();
        break;
    default:
        items.Clear();
        break;
    }
    return ReadOk;
}

void ModelViewList::Copy(Command &command, Console &console) {
    // The source must exist, and an unknown key throws before a destination is made.
    ModelView &source = static_cast<ModelView &>(Existing(ViewKey::Parse(command)));
    const ViewKey destinationKey = ViewKey::Parse(command);
    static const Message *const keywords[] = {&KwSettings, &KwItems, &KwBoth, nullptr};
    // When nothing follows the two keys, both parts are copied.
    int which = 3;
    if (const int code = command.MatchKeywordList(keywords, &which); code != ReadOk && code != ReadMissing)
        command.CheckParameters(code);
    // Choice 1 passes true and false for settings only, 2 passes false and true for items only,
    // and 3 passes true for both.
    ModelView &destination = CopyView(source, destinationKey, which != 2, which != 1);
    const Message *copied = which == 1 ? &SettingsCopied : which == 2 ? &ItemsCopied : &AllCopied;
    console.WriteNoticeLine(FormatMessageArgs(CopiedText.Text(), copied->Text(), source.Key().Text().Text(),
                                              destination.Key().Text().Text())
                                .Text());
}

ModelView &ModelViewList::CopyView(ModelView &source, const ViewKey &key, bool settings, bool items) {
    ViewBase *found = Find(key);
    // A destination that has to be created also becomes the current view, while one that is found
    // leaves the current view unchanged.
    ModelView &destination = static_cast<ModelView &>(found ? *found : CreateView(key));
    if (settings && items)
        destination.CopySettings(source);
    else if (settings)
        destination.CopyGraphicsSettings(source);
    else if (items)
        destination.Items().CopyFrom(source.Items());
    return destination;
}

int ModelViewList::PrintItems(Command &command, Console &console) {
    static const Message *const keywords[] = {&KwItem, nullptr};
    int which = 0;
    // Without the word "item" the code goes back to PrintPlot, which then tries its own words.
    if (const int code = command.MatchKeywordList(keywords, &which))
        return code;
    CurrentModelView().Items().PrintItem(command, console);
    return ReadOk;
}
