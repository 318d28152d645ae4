/*
 * Forwards the three-dimensional model's calls to its lists, image records and state, so that code
 * written over a dimension type needs none of their headers.
 */
#include "model/dimension/Dim3.h"

#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/ContactChain.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/partition/BallImage.h"

int32_t Dim3::ContactIndex(const Contact *contact) { return ContactListIndex(contact); }

Contact *Dim3::ContactAt(uint32_t index) { return ContactListAt(index); }

int32_t Dim3::ClumpIndex(const Clump *clump) { return clump != nullptr ? clump->Index() : 0; }

// The cast is unchecked: the list must hold clumps.
Clump *Dim3::ClumpAt(uint32_t index) { return static_cast<Clump *>(ClumpList::Instance().At(index)); }

void Dim3::SaveImage(const BallImage &image, File &stream) { image.Save(stream); }

BallImage *Dim3::RestoreImage(Body &body, File &stream) { return BallImage::Restore(body, stream); }

void Dim3::RelinkImage(BallImage &image) { image.ResolveRemote(); }

void Dim3::DeleteImage(BallImage *image) { DeleteBallImage(image); }

// Hands out the pointer itself by reference, so a caller can replace the model.
BrickModel *&Dim3::BrickModelSlot() { return ModelState::Instance().brickModel; }

// Without the leading colons this would call itself.
BrickModel *Dim3::NewBrickModel() { return ::NewBrickModel(); }
