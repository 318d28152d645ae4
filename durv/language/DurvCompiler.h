#pragma once

class Command;

// Compiles one "define": the function's name is the command line's next token, its body the lines
// read from the command's input stack up to "end". Errors go through DurvError; a definition that
// fails leaves no statements behind and its symbol without code.
void DurvCompileFunction(Command &command);
