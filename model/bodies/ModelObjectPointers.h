#pragma once

// DURV pointers to the model's objects in save files and listings: the saved list index of the
// object, the object back from a restored index, and the name of each kind. Installs them into the
// DURV value hooks.
void InstallModelObjectHooks();
