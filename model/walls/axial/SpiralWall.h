#pragma once

#include "model/walls/Wall.h"

#include <cstdint>
#include <vector>

// The wall type "spiral": a helical ribbon, the blade of a screw conveyor, swept by a radial
// segment from the inner to the outer radius that turns about the axis while it advances by one
// pitch a turn from the start end to the finish end. Balls touch its faces, its inner and outer
// edges, the radial lines where it starts and finishes and the four corners of those lines.
class SpiralWall : public FiniteWall {
public:
    static constexpr int32_t SpiralTypeId = 902;
    // Contact types: the features of the ribbon.
    enum Feature : int32_t {
        FaceBelow = 111,
        FaceAbove,
        InnerEdgeBelow,
        InnerEdgeAbove,
        OuterEdgeBelow,
        OuterEdgeAbove,
        StartLine,
        FinishLine,
        InnerStartCorner,
        InnerFinishCorner,
        OuterStartCorner,
        OuterFinishCorner
    };

    SpiralWall(uint32_t wallId, bool registration);

    int32_t TypeId() override { return SpiralTypeId; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    Wall *Create(uint32_t wallId) override;
    // "end1", "end2", "radin", "radout", "pitch" and "formation" with "righthand" or "lefthand".
    void ParseTypeKeywords(Command &command, int &result) override;
    // "edgecheck".
    void ParseExtraKeywords(Command &command, int &result) override;
    const char *TypeName() const override { return "spiral"; }
    void Extent(Vector3D &low, Vector3D &high) const override;
    void ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const override;
    bool CrossesCell(int outside, int beyond) const override;
    // The nearer of the two features the ball's zone offers; the first on a tie.
    bool ContactTest(Ball &ball, int32_t &type, void *&datum) override;
    // A contact whose type the ball's zone no longer chooses is tested again and takes the new type.
    void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) override;
    double ReachDistance() const override;
    // The ends follow the moved centre and axis.
    void AfterMove() override;
    // Also counts the apparent axial motion of the coils of a spiral spun about its axis; when only
    // that reaches the tolerance the wall is re-mapped without new cells.
    bool AccumulateMove() override;
    void Draw(WallDrawList &list) override;
    double BallOverlap(Ball &ball, bool deep) override;
    bool Validate(String &message) override;
    // Appends the id, the colour and the shape record that a plot sent to an automation client
    // carries: end1, end2, inner and outer radius, pitch, start angle.
    void AppendDrawRecord(std::vector<int32_t> &ids, std::vector<int32_t> &colours,
                          std::vector<double> &records) const;

    Vector3D end1;
    Vector3D end2;
    double length = 0.0;
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    double pitch = 0.0;
    double turns = 0.0;
    int32_t handedness = 1;
    double axialStart = 0.0;
    // The axial rise per radian of turn, negative for a left-handed spiral.
    double lead = 0.0;
    // Kept in save files, read by nothing: the evaluation of a ball keeps its own values, as balls are
    // evaluated on several threads at once. A restored file's values are written back unchanged.
    double axisDistance = 0.0;
    double helixLength = 0.0;
    double coilLevel = 0.0;

private:
    // A ball's centre against the coils: its local place, the axial gaps to the coil below and
    // above and the two features its zone offers.
    struct Evaluation {
        Vector3D local;
        double rho;
        double ell;
        double below;
        double above;
        int32_t first;
        int32_t second;
    };
    Evaluation Evaluate(const Ball &ball) const;
    double StartAngle() const { return axialAngle; }
    double FinishAngle() const;
    // The radial line where the ribbon starts or finishes, from its inner to its outer corner.
    void EndLine(bool finish, Vector3D &inner, Vector3D &outer) const;
    // The ball's overlap with a feature: its radius less its distance from it.
    double FeatureOverlap(const Ball &ball, const Evaluation &ev, int32_t type) const;
    // Whether the contact type is the feature the ball's zone would choose now.
    bool ContactTypeValid(const Ball &ball, const Evaluation &ev, int32_t type) const;
    void FaceGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                      double &overlap) const;
    void EdgeGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                      double &overlap) const;
    void LineGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                      double &overlap) const;
    void CornerGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                        double &overlap) const;
};
