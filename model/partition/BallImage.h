#pragma once

#include "kernel/maths/Vector3D.h"
#include "kernel/process/RemoteCall.h"

#include <cstdint>

class Body;
class FieldBuffer;
class FieldReader;
class File;

// The partition record of a ball that lives on two processes: the neighbour process, the
// neighbour's handle of its copy, the sums of the forces only this side computes, and the ball's
// motion as the law of motion left it. A ball has at most one; the ball owns it. The record also
// holds this process's own handle of the ball, by which the neighbour names it.
class BallImage {
public:
    // The record's size in packet 12.
    static constexpr int32_t WireBytes = 152;

    // Takes the ball's velocity, position, displacement and spin; both sums 0.
    BallImage(Body &ball, int32_t neighbour, int32_t remoteHandle);
    ~BallImage();
    BallImage(const BallImage &) = delete;
    BallImage &operator=(const BallImage &) = delete;

    // The imaged ball with that handle of this process, or null.
    static Body *BallOf(int32_t handle);

    Body &Ball() const { return *owner_; }
    int32_t Handle() const { return handle_; }

    // Packet 12: the record with the receiver's handle of its copy in front.
    void Write(FieldBuffer &out) const;
    // Reads packet 12 into the fields after the handle; answers the handle.
    static int32_t Read(FieldReader &in, Vector3D &force, Vector3D &velocity, Vector3D &position,
                        Vector3D &displacement, Vector3D &moment, Vector3D &spin);

    // The neighbour's index number of its copy (asked of the neighbour), the force sum, the
    // neighbour and the moment sum.
    void Save(File &stream) const;
    // A fresh record from the saved one, the index number kept in place of the remote handle until
    // ResolveRemote asks the neighbour for its handle.
    static BallImage *Restore(Body &ball, File &stream);
    void ResolveRemote();

    int32_t remoteHandle = 0;
    int32_t neighbour = 0;
    Vector3D force;
    Vector3D velocity;
    Vector3D position;
    Vector3D displacement;
    Vector3D moment;
    Vector3D spin;

private:
    Body *owner_;
    int32_t handle_;
};

// Creates and links the ball's image, the old one first deleted.
void SetBallImage(Body &ball, int32_t neighbour, int32_t remoteHandle);
// Deletes the ball's image, if any.
void DropBallImage(Body &ball);
void DeleteBallImage(BallImage *image);
// The law of motion's copy of an imaged ball's motion.
void CopyToBallImage(BallImage &image, const Vector3D &velocity, const Vector3D &position,
                     const Vector3D &spin);
// Forgets every handle (the model's reset).
void ForgetImageHandles();

// The call by which a process asks its neighbour about one of its balls: code -2 sends a handle and
// answers the ball's index number of the last numbering, code -3 sends an index number and answers
// the handle of that ball; any other code answers 0. The answer is one 4-byte data packet.
class BallIndexCall : public RemoteIntCall {
public:
    static BallIndexCall &Instance();
    void Handle(std::int32_t source, std::int32_t code) override;
    // The neighbour's answer to code, value.
    static int32_t Ask(int32_t neighbour, int32_t code, int32_t value);
};
