#pragma once

#include <cstdint>

class Ball;
class BallGroup;
class BallImage;
class Body;
class BrickModel;
class File;
class Range;
class String;
struct Vector3D;

// Services of the subsystems and model parts that the model state and the bodies meet (histories, DURV
// callbacks and symbols, ranges, the brick model, partition images, MPI, groups, walls and
// measurement spheres). Those are not built yet: each answers as absent or inactive.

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
// Files written by this program have V = 309 and B = 258.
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

// DURV callback point n with argument 0 a pointer of the kind to the object, then the user-code
// callbacks of the same event.
void RunObjectCallback(int event, void *object, int32_t pointerKind);

// True when the range accepts the body; no range accepts every body.
bool RangeAccepts(const Range *range, Body &body);

// The measurement spheres recompute their values.
void InvalidateMeasures();

// The partition image record of a body.
void SaveBallImage(BallImage &image, File &stream);
// Creates the record when missing, then reads it.
void RestoreBallImage(BallImage *&image, File &stream);
void RelinkBallImage(BallImage &image);
void DeleteBallImage(BallImage *image);
void CopyToBallImage(BallImage &image, const Vector3D &velocity, const Vector3D &position,
                     const Vector3D &spin);
// In brick mode: the brick model marks the cell (a ball there counts as an image).
bool BrickCellMarked(int32_t cell);
// In brick mode: the cell lies on the boundary of this process's bricks, and the process owning it.
bool BrickBoundaryCell(int32_t cell);
int32_t BrickCellOwner(int32_t cell);
// In brick mode the brick model forgets a ball that is deleted.
void ForgetBrickBall(Ball &ball);

// List indices of groups, 0 for none, and back.
int32_t GroupIndex(const BallGroup *group);
BallGroup *GroupAt(uint32_t index);
// The group's name; empty without a group.
const char *GroupName(const BallGroup *group);
void DropFromGroup(Ball &ball);

// The wall and old-wall list entries of a restored cell space.
Body *WallAt(uint32_t index);
Body *OldWallAt(uint32_t index);
