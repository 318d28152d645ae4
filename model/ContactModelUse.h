#pragma once

class ContactModel;
class DefaultContactModel;
class File;
struct DefaultModelSource;

// The host side of the contact-model records in a save file.

// The model block: type, second word, the three counts, then the doubles, integers and flags.
// A text the model returns is raised as the error.
void SaveModelBlock(File &stream, ContactModel &model);
// Reads a model block and answers a new working model (the caller owns it). Raises "Contact model
// not available" when no loaded model has the saved type, the model's own text when it refuses
// the block, and a read error when the block runs past the end of the file.
ContactModel *RestoreModelBlock(File &stream);

// A byte 1 and the record's type id and values, or a byte 0 without a record.
void SaveDefaultModelRecord(File &stream, const DefaultContactModel *record);
// Replaces record by the saved one (or null), made from source and then given its saved values.
void RestoreDefaultModelRecord(File &stream, DefaultContactModel *&record, const DefaultModelSource &source);

// Builds the prototypes of the library's models CM2, CM3, CM4 and of the six default models, once.
void RegisterBuiltinContactModels();
