#pragma once

#include "lawbase/FdBlock.h"
#include "lawbase/ModelSaveObject.h"
#include "lawbase/PropBlock.h"

#include <cstdint>

// Base of every contact model, built in or from a plug-in library, with the registry of
// prototypes and the plug-in loader. The host and the plug-ins are built apart and meet through
// the virtual operations below; keep them in this order.
//
// A plug-in is a shared library holding one class derived from ContactModel and one static
// prototype of it, constructed with prototype true: constructing it registers the model. Every
// working model is a Clone of a prototype and is destroyed through its virtual destructor. The
// texts models return are constants of the model's library: copy them before the next call.
class ContactModel {
public:
    ContactModel(uint32_t type, bool prototype);
    virtual ~ContactModel();

    virtual const char *Name() const = 0;
    virtual const char *const *PropNames() const = 0;              // null-terminated, in index order
    virtual ContactModel *Clone(const PropBlock *block) const = 0; // block is null at a restore
    virtual double ReturnProp(int index) const = 0;                // 0 beyond the list
    virtual double KsEstimate() const = 0;
    virtual double KnEstimate() const = 0;
    virtual uint32_t Version() const = 0;
    virtual double &Property(int index);
    virtual void AcceptProp(int index, double value) = 0;
    virtual const char *PreCycle(const PropBlock &block) = 0; // null or an error text
    // One step of the force-displacement law; dimension 2 selects the scalar fields of the block,
    // anything else the vector fields.
    virtual void FDlaw(FdBlock &block, char dimension) = 0;
    virtual const char *SaveRestore(ModelSaveObject *save); // null or an error text
    virtual void remap(const PropBlock &block);

    // Loads the plug-in library path and answers null when it registered its prototype. Otherwise
    // answers a text (valid until the next Load) and clears nonFatal (passed in true) when the text
    // is an error rather than a notice. A bare name is looked for in the working folder, the
    // plugins folder beside the program and the home folder.
    static const char *Load(const char *path, bool &nonFatal);
    static int NumModels();
    static ContactModel *GetModel(int index); // registry order; null outside it
    static ContactModel *FindByType(uint32_t type);
    static bool IsCprop(const char *name);
    // The home folder searched for plug-ins; until set, the TAVRIN environment variable.
    static void SetHomeFolder(const char *folder);

    uint32_t Type() const { return type; }
    bool OKtoDelete() const { return deleteOK; }
    void SetDelete(bool ok) { deleteOK = ok; }
    int NameToIndex(const char *name) const;  // -1 when the model has no such property
    const char *GetPropName(int index) const; // null beyond the list

protected:
    uint32_t type;
    bool deleteOK = true;
};
