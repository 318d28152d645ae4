#include "model2d/Dim2.h"

#include "kernel/file/File.h"

int32_t Dim2::ContactIndex(const Contact *) { return 0; }

model2d::Contact *Dim2::ContactAt(uint32_t) { return nullptr; }

int32_t Dim2::ClumpIndex(const Clump *) { return 0; }

model2d::Clump *Dim2::ClumpAt(uint32_t) { return nullptr; }

void Dim2::SaveImage(const model2d::BallImage &, File &) {}

model2d::BallImage *Dim2::RestoreImage(Body &, File &stream) { throw File::ReadExcept(stream); }

void Dim2::RelinkImage(model2d::BallImage &) {}

void Dim2::DeleteImage(model2d::BallImage *) {}
