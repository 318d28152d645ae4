#include "model/dimension/Dim3.h"

#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/ContactChain.h"

int32_t Dim3::ContactIndex(const Contact *contact) { return ContactListIndex(contact); }

Contact *Dim3::ContactAt(uint32_t index) { return ContactListAt(index); }

int32_t Dim3::ClumpIndex(const Clump *clump) { return clump != nullptr ? clump->Index() : 0; }

Clump *Dim3::ClumpAt(uint32_t index) { return static_cast<Clump *>(ClumpList::Instance().At(index)); }
