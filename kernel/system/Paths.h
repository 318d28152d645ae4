#pragma once

#include "kernel/core/String.h"

#include <cstdint>

// The working directory, path names and the file system's free space. A backslash that a user
// types in a path is taken as a separator, like the slash.

// The working directory with a trailing "/"; empty when the query fails.
String CurrentDirectory();
// Enters the directory; WinExcept (line 223) when it cannot.
bool SetCurrentDirectory(const String &path);
// Splits at the last separator: the directory keeps it, the name is what follows.
void SplitPath(const String &path, String *directory, String *name);
// Plain concatenation; no separator is added.
String JoinPath(const String &directory, const String &name);
// The path with backslashes made slashes.
String SlashPath(const String &path);
// The name with its %NAME% references expanded and backslashes made slashes: what the file
// system is given.
String NativePath(const String &name);
// The file in the directory (empty: the working directory) with the name, letter case aside: the
// exact name first, else the first in sorted order; empty when there is none.
String FindFileIgnoringCase(const String &directory, const String &name);
// A shell pattern of file names whose letters match either case, for a FileFinder: "*.EMF" is
// "*.[eE][mM][fF]". Bracket expressions are kept as they are.
String PatternIgnoringCase(const String &pattern);
// The absolute, normalised path (relative names against the working directory).
String FullPathName(const String &name);
// lpt1-lpt4, com1-com4, prn and con, in any letter case, with or without a trailing colon.
bool IsReservedDeviceName(const String &path);
// Bytes available to the caller on the file system of the path (a directory; empty is the
// working directory), saturated to 32 bits; 0xFFFFFFFF when the query fails.
std::uint32_t DiskFreeSpace(const String &path);
// The same in 64 bits; false when the query fails.
bool DiskFreeBytes(const String &path, std::uint64_t &bytes);
