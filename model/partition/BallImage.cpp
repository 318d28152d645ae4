#include "model/partition/BallImage.h"

#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/BallList.h"
#include "model/bodies/Body.h"
#include "model/module/VectorFile.h"
#include "model/partition/HandleTable.h"

namespace {

// Never destroyed: balls and clumps still let go of their handles while the program ends.
HandleTable &Handles() {
    static HandleTable *const table = new HandleTable;
    return *table;
}

constexpr int32_t IndexOfHandle = -2;
constexpr int32_t HandleOfIndex = -3;

// The neighbour can be asked only while the group it belongs to is connected.
bool NeighbourReachable(int32_t neighbour) {
    return ParallelActive() && neighbour >= 0 && neighbour < ProcessCount() && neighbour != ProcessId();
}

} // namespace

BallImage::BallImage(Body &ball, int32_t neighbourProcess, int32_t remote)
    : remoteHandle(remote), neighbour(neighbourProcess), velocity(ball.velocity), position(ball.position),
      displacement(ball.displacement), spin(ball.spin), owner_(&ball), handle_(Handles().Add(&ball)) {}

BallImage::~BallImage() { Handles().Release(handle_); }

Body *BallImage::BallOf(int32_t handle) { return static_cast<Body *>(Handles().Find(handle)); }

void BallImage::Write(FieldBuffer &out) const {
    out.PutI32(remoteHandle);
    out.PutI32(neighbour);
    PutVector(out, force);
    PutVector(out, velocity);
    PutVector(out, position);
    PutVector(out, displacement);
    PutVector(out, moment);
    PutVector(out, spin);
}

int32_t BallImage::Read(FieldReader &in, Vector3D &forceSum, Vector3D &velocityOut, Vector3D &positionOut,
                        Vector3D &displacementOut, Vector3D &momentSum, Vector3D &spinOut) {
    const int32_t handle = in.GetI32();
    in.Skip(4);
    forceSum = GetVector(in);
    velocityOut = GetVector(in);
    positionOut = GetVector(in);
    displacementOut = GetVector(in);
    momentSum = GetVector(in);
    spinOut = GetVector(in);
    return handle;
}

void BallImage::Save(File &stream) const {
    const int32_t index = NeighbourReachable(neighbour) && remoteHandle != 0
                              ? BallIndexCall::Ask(neighbour, IndexOfHandle, remoteHandle)
                              : 0;
    stream.WriteI32(index);
    WriteVector(stream, force);
    stream.WriteI32(neighbour);
    WriteVector(stream, moment);
}

BallImage *BallImage::Restore(Body &ball, File &stream) {
    const int32_t index = stream.ReadI32();
    const Vector3D forceSum = ReadVector(stream);
    const int32_t neighbourProcess = stream.ReadI32();
    const Vector3D momentSum = ReadVector(stream);
    auto *image = new BallImage(ball, neighbourProcess, index);
    image->force = forceSum;
    image->moment = momentSum;
    // Filled by the next step's law of motion.
    image->velocity = image->position = image->displacement = image->spin = Vector3D();
    return image;
}

void BallImage::ResolveRemote() {
    const int32_t index = remoteHandle;
    remoteHandle =
        NeighbourReachable(neighbour) && index != 0 ? BallIndexCall::Ask(neighbour, HandleOfIndex, index) : 0;
}

void SetBallImage(Body &ball, int32_t neighbour, int32_t remoteHandle) {
    DropBallImage(ball);
    ball.image = new BallImage(ball, neighbour, remoteHandle);
}

void DropBallImage(Body &ball) {
    delete ball.image;
    ball.image = nullptr;
}

void DeleteBallImage(BallImage *image) { delete image; }

void CopyToBallImage(BallImage &image, const Vector3D &velocity, const Vector3D &position,
                     const Vector3D &spin) {
    image.velocity = velocity;
    image.position = position;
    image.spin = spin;
}

void ForgetImageHandles() { Handles().Clear(); }

BallIndexCall &BallIndexCall::Instance() {
    static BallIndexCall call;
    return call;
}

void BallIndexCall::Handle(std::int32_t source, std::int32_t code) {
    int32_t answer = 0;
    if (code == IndexOfHandle) {
        const int32_t handle = CommReceiveInt(source);
        if (const Body *ball = BallImage::BallOf(handle))
            answer = ball->Index();
    } else if (code == HandleOfIndex) {
        const int32_t index = CommReceiveInt(source);
        // The index table of the last restore, as every relink of a restored ball uses it.
        ListNode *node = index > 0 ? BallList::Instance().At(static_cast<uint32_t>(index)) : nullptr;
        if (const auto *ball = static_cast<const Body *>(node); ball != nullptr && ball->image != nullptr)
            answer = ball->image->Handle();
    }
    ProcessComm::SendInt(source, &answer);
}

int32_t BallIndexCall::Ask(int32_t neighbour, int32_t code, int32_t value) {
    Instance().Send(neighbour, code);
    ProcessComm::SendInt(neighbour, &value);
    CommFlush(neighbour);
    return CommReceiveInt(neighbour);
}
