#include "durv/runtime/DurvcallEntry.h"

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvState.h"
#include "kernel/file/File.h"

void DurvcallEntry::Save(File &stream) { stream.WriteI32(header ? header->Index() : 0); }

// The code list is restored first: an entry must name one of its function headers, since the cycle
// calls it without a check.
void DurvcallEntry::Restore(File &stream) {
    savedIndex = stream.ReadI32();
    if (savedIndex <= 0)
        throw File::ReadExcept(stream);
    const auto *target = static_cast<const DurvStatement *>(TheDurvState().code.At(savedIndex));
    if (target == nullptr || target->kind != DurvStatement::Header)
        throw File::ReadExcept(stream);
}

void DurvcallEntry::Relink() { header = static_cast<DurvStatement *>(TheDurvState().code.At(savedIndex)); }
