#pragma once

#include <cstdint>

class BrickModel;
class File;
class HistoryHandler;
class Listener;
class String;

// Services of the subsystems that the model state meets (histories, DURV symbols, the brick model,
// MPI). Those subsystems are not built yet: each answers as absent or inactive.

HistoryHandler *ProgramHistoryHandler();
// The listener hears of changes to the history list (event 4: a history was removed).
void SubscribeHistoryList(HistoryHandler *histories, Listener *listener);

// The display target of kind 1 (history) or 2 (DURV symbol): its value and label, its saved index,
// and the target at a saved index.
double DisplayTargetValue(int kind, void *target, String *name);
int32_t DisplayTargetIndex(int kind, void *target);
void *DisplayTargetAt(int kind, int32_t index);

void DeleteBrickModel(BrickModel *model);
void SaveBrickModel(BrickModel &model, File &stream);
// A new brick model with the saved data.
BrickModel *RestoreBrickModel(File &stream);
void RelinkBrickModel(BrickModel &model);

// The fluid option of the model configuration.
bool FluidOptionOn();

// The identity of the save file being read: its version times 100 (V) and its third build number (B).
// Files written by this program have V = 310 and B = 258.
int32_t RestoredFileVersion();
int32_t RestoredFileBuild();
void SetRestoredFile(int32_t version, int32_t build);

// MPI transfers with tag 0 in the world communicator; answer the MPI result code.
int MpiSendInts(int process, const int32_t *values, int count);
int MpiSendDoubles(int process, const double *values, int count);
int MpiReceiveInts(int32_t *values, int count);
// Raises the MPI error text for a non-zero result code.
void MpiCheck(int code);
// Probes for a message with the tag from any source and receives count doubles from it.
void MpiReceiveDoubles(int tag, double *buffer, int count);
