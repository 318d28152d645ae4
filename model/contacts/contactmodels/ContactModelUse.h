#pragma once

#include "kernel/maths/Vector3D.h"

class Contact;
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
// The saved record (null for none; the caller owns it), made from source and then given its saved
// values.
DefaultContactModel *RestoreDefaultModelRecord(File &stream, const DefaultModelSource &source);

// Builds the prototypes of the library's models CM2, CM3, CM4 and of the six default models, once.
void RegisterBuiltinContactModels();

// What a user model's step leaves for the body's law to apply.
struct ModelStepResult {
    Vector3D appliedShear;
    Vector3D moment;
    double kn = 0.0;
    double ks = 0.0;
    bool noForce = false;
    bool slipped = false;
};

// The exchange with a contact's user model inside a body's force-displacement law: the block on
// the stack filled from the law's kinematics and the contact, the model's law, the contact's values
// read back and, between two balls, the bond-break callbacks. rotatedShear is the previous shear
// force carried into the current contact plane.
ModelStepResult RunContactModel(Contact &contact, double overlap, double normalVelocity,
                                const Vector3D &shearVelocity, const Vector3D &relativeSpin,
                                const Vector3D &rotatedShear, bool ballBall);

// Once per sub-step: every contact's second body computes it; the force statistics of the model
// state (the count includes skipped contacts, the mean is over non-zero normal forces).
void ContactForcePass();
// Before a run: every contact's properties, then its user model's check; a model's text is raised.
void ContactModelsPreCycle();
