#pragma once

#include <string>

// The user's registration records of an automation server, kept under the user's
// "Software\Classes" keys: the class id with its server path and ProgIDs, and both ProgIDs.
struct ServerRegistration {
    std::string modulePath;  // the program's full path
    std::string classId;     // registry form with braces
    std::string description; // e.g. "GRN3D"
    std::string progId;      // version independent, e.g. "Component.GRN3D"
    std::string versionedId; // e.g. "Component.GRN3D.1"

    // Both answer 0, or a negative error code when a record could not be written or removed.
    int Register() const;
    int Unregister() const;
};
