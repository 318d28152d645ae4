#pragma once

class Command;
class Console;
class HistoryHandler;
class InputStack;
class Table2List;

// "dump" and "write", the model program's keywords of the "history" command after its base table:
// the samples of a selection of histories in columns on the console or in a file, or the points of
// one history appended to a table. False when the token is neither keyword.
bool RunHistoryColumnKeyword(HistoryHandler &histories, Table2List &tables, Command &command,
                             InputStack &input, Console &console);
