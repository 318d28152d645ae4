// A shared library that registers no contact model.
extern "C" int EmptyLibraryAnswer() { return 42; }
