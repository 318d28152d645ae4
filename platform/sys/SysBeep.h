#pragma once

// Rings the terminal's bell; frequency and duration are accepted and ignored (users have no
// access to the speaker). True when a bell was sent, false without a terminal.
bool SysBeep(int frequency, int milliseconds);
