/*
 * Runs the "dump" and "write" keywords on a selection of histories that is built from the command
 * and lasts only as long as it. The words are parsed into a HistoryPlotSet, which then prints its
 * columns on the console or in a file, or is read sample by sample into a table. For "write" the
 * selection ends at the first word the set does not take, and that word names the target.
 */
#include "graph/charts/HistoryColumnKeywords.h"

#include "durv/tables/Table2List.h"
#include "graph/charts/HistoryPlotSet.h"
#include "kernel/commands/Command.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/file/OpenOutputWithPrompt.h"

namespace {

const char *const HistoryCategory = "Library History Commands";
const Keyword KwDump("dump", HistoryCategory);
const Keyword KwWrite("write", HistoryCategory);
const Keyword KwTable("table", HistoryCategory);
const Keyword KwFile("file", HistoryCategory);

const ErrorMessage OneHistoryOnly("May only write one history to a table");

// The table a token names by id or by name, made when there is none.
Table &TargetTable(Table2List &tables, Command &command) {
    // A number picks the table by id; a token that does not read as a number is taken as a name.
    std::int32_t id = 0;
    if (command.GetInt(&id) == ReadOk)
        return tables.FindOrCreate(id);
    return tables.FindOrCreate(command.Text());
}

// Every sample of the one history within the selection's limits, as (x, value) points.
void WriteToTable(HistoryPlotSet &set, Table &table) {
    for (bool more = set.Rewind(); more; more = set.Next())
        if (set.XValid() && set.InXLimits(set.XValue()) && set.Valid(0) && set.InYLimits(set.Value(0)))
            table.Append(set.XValue(), set.Value(0));
}

void WriteToFile(HistoryPlotSet &set, Command &command, InputStack &input, Console &console) {
    static const Message *const fileWord[] = {&KwFile, nullptr};
    int which = 0;
    // Only "file" is accepted here, because "table" has been tried before this call.
    command.CheckParameters(command.MatchKeywordList(fileWord, &which));
    File file;
    file.SetName(command.Filename("his"));
    file.SetMode(File::ModeWrite | std::int32_t(command.GetFileMode()));
    OpenOutputWithPrompt(file, &console, input.IsInteractive());
    set.WriteColumns(file);
    file.Close();
}

} // namespace

bool RunHistoryColumnKeyword(HistoryHandler &histories, Table2List &tables, Command &command,
                             InputStack &input, Console &console) {
    static const Message *const keywords[] = {&KwDump, &KwWrite, nullptr};
    int which = 0;
    if (command.MatchKeywordList(keywords, &which) != ReadOk)
        return false;
    HistoryPlotSet set(histories);
    if (which == 1) {
        set.ParseAndCheck(command);
        set.DumpColumns(console);
        return true;
    }
    const int code = set.ParseAll(command);
    // ParseAll stops with a code other than ReadOk. Without a history that code is reported; with
    // one or more it is dropped, because the word that stopped the parsing is tried as "table" or
    // "file" below.
    if (set.Count() == 0) {
        command.CheckParameters(code);
        return true;
    }
    static const Message *const tableWord[] = {&KwTable, nullptr};
    if (command.MatchKeywordList(tableWord, &which) != ReadOk) {
        WriteToFile(set, command, input, console);
        return true;
    }
    // Tested before TargetTable runs, so a refused command, such as two histories for table 7,
    // makes no new table.
    if (set.Count() != 1)
        throw TVRExcept(OneHistoryOnly.Text());
    WriteToTable(set, TargetTable(tables, command));
    return true;
}
