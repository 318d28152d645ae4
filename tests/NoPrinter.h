#pragma once

#include <cstdlib>

// Keeps every test away from the real printers of the machine it runs on: CUPS's server becomes a
// socket that cannot exist, for the calling process and the programs it starts from then on. A test
// that prints through CUPS names its own printer by its IPP address, which needs no server.
inline constexpr char NoCupsServer[] = "/dev/null/no-cups-server";
inline void KeepAwayFromPrinters() { setenv("CUPS_SERVER", NoCupsServer, 1); }
