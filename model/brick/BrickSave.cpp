/*
 * Binds the save templates to Dim3: the model's three methods forward to BrickSaveOf, and the
 * section function is instantiated here.
 */
#include "model/brick/BrickSaveOf.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"

void BrickModel::Save(File &stream) const { BrickSaveOf<Dim3>::Save(*this, stream); }

void BrickModel::Restore(File &stream) { BrickSaveOf<Dim3>::Restore(*this, stream); }

void BrickModel::Relink() { BrickSaveOf<Dim3>::Relink(*this); }

template const ModelState::BrickSection &BrickSectionOf<Dim3>();
