#pragma once

#include "durv/ranges/Range.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Ball;
class Contact;
class ListNode;
class ModelPlotItem;

// What a plot item shows of the model: the objects its range contains and, while its cutting plane
// is active, those on the sides of the view's cutting plane it keeps. The master builds it from the
// item; a client receives it from the master. The plane is kept as the viewer faces it, its normal
// and offset times the camera's viewer-side sign, and travels in that form, so that a client keeps
// the same side as the master.
class PlotFilter {
public:
    // An empty range and no plane test, for a receive.
    PlotFilter() = default;
    explicit PlotFilter(ModelPlotItem &item);
    PlotFilter(const PlotFilter &) = delete;
    PlotFilter &operator=(const PlotFilter &) = delete;

    // A ball cuts the plane when its centre lies within its radius of it, and lies on a side when
    // farther (both strict).
    bool PassesBall(Ball &ball) const;
    // The same test of the ball, with the range asked about the object that owns it (a clump).
    bool PassesBallOf(Ball &ball, const Vector3D &ownerPosition, ListNode &owner) const;
    // The range asks about the contact; the plane about its first ball and, when the second body is
    // a ball, about that one too: either may hit, and a distance of exactly the radius counts.
    bool PassesContact(Contact &contact) const;

    // To a process or every client: the item's range, the flags on, front and behind as one-byte
    // packets, then the plane's 80-byte record.
    static void Send(std::int32_t destination, ModelPlotItem &item);
    void Receive(std::int32_t source);

    const Range &Objects() const { return *range_; }
    bool PlaneActive() const { return active_; }
    bool On() const { return on_ != 0; }
    bool Front() const { return front_ != 0; }
    bool Behind() const { return behind_ != 0; }
    const Vector3D &Normal() const { return normal_; }
    double Offset() const { return offset_; }

private:
    bool BallOnKeptSide(const Vector3D &centre, double radius) const;
    bool EndOnKeptSide(const Vector3D &centre, double radius) const;

    Range received_;
    const Range *range_ = &received_;
    bool active_ = false;
    std::uint8_t on_ = 0;
    std::uint8_t front_ = 0;
    std::uint8_t behind_ = 0;
    Vector3D normal_;
    double offset_ = 0.0;
};
