#pragma once

#include <cstdint>

class Contact;
class File;

// The single-precision 1e-14: temperature differences and power scales up to it count as none.
inline constexpr double NegligibleThermalValue = 9.999999974752428e-15;

// A contact's heat pipe: heat flows through it, while it is active, from the hotter end to the
// colder one in proportion to the temperature difference.
struct ThermalPipe {
    double resistance = -1.0; // -1: not set
    uint8_t active = 0;

    // Heat flow from the contact's first end to its second: dT / (L R), with dT the first end's
    // temperature minus the second end's (a ball's reservoir or a wall's temperature). 0 without a
    // positive resistance, for a negligible difference, or when the second end is neither.
    double Power(const Contact &contact) const;
    // A pipe switched on takes the mean resistance of the other active pipes at both ends of its
    // contact (when there are any). A change of state runs the pipe callbacks with 1 or 0.
    void SetActive(bool state, Contact &contact);

    // 9 bytes: the resistance and the active flag.
    void Save(File &stream) const;
    void Restore(File &stream);
};

// The pipe length of a contact: the distance of the two ball centres, or the first ball's radius
// when the second end is no ball.
double CentreDistance(const Contact &contact);
