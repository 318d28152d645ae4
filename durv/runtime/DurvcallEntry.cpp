#include "durv/runtime/DurvcallEntry.h"

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvState.h"
#include "kernel/file/File.h"

void DurvcallEntry::Save(File &stream) { stream.WriteI32(header ? header->Index() : 0); }

void DurvcallEntry::Restore(File &stream) { savedIndex = stream.ReadI32(); }

void DurvcallEntry::Relink() { header = static_cast<DurvStatement *>(TheDurvState().code.At(savedIndex)); }
