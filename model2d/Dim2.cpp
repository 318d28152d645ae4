/*
 * Gives the code shared by both programs its access to the plane's contacts, clumps and partition
 * images. The bodies stand here because Dim2.h only forward-declares those classes, while
 * indexing, casting and deleting need their full definitions.
 */
#include "model2d/Dim2.h"

#include "kernel/file/File.h"
#include "model2d/clumps/Clump.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/partition/BallImage.h"

// Null is saved as index 0.
int32_t Dim2::ContactIndex(const Contact *contact) { return contact != nullptr ? contact->Index() : 0; }

model2d::Contact *Dim2::ContactAt(uint32_t index) {
    return static_cast<model2d::Contact *>(model2d::ContactList::Instance().At(index));
}

int32_t Dim2::ClumpIndex(const Clump *clump) { return clump != nullptr ? clump->Index() : 0; }

model2d::Clump *Dim2::ClumpAt(uint32_t index) {
    return static_cast<model2d::Clump *>(model2d::ClumpList::Instance().At(index));
}

void Dim2::SaveImage(const model2d::BallImage &image, File &stream) { image.Save(stream); }

model2d::BallImage *Dim2::RestoreImage(Body &body, File &stream) {
    return model2d::BallImage::Restore(body, stream);
}

void Dim2::RelinkImage(model2d::BallImage &image) { image.ResolveRemote(); }

// Deleting needs the complete class, or the destructor would not run.
void Dim2::DeleteImage(model2d::BallImage *image) { delete image; }
