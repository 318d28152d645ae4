#pragma once

#include "kernel/maths/Vec3f.h"
#include "modelplot2d/balls/BallPlotItem.h"

#include <cstdint>
#include <vector>

namespace model2d {
class Ball;
class Contact;
} // namespace model2d

namespace plot2d {

// The plot item "cluster" of the plane: disks joined by parallel bonds or unbroken contact bonds
// between two disks, on no joint set, form clusters; each cluster of two or more disks is drawn in its own
// colour and labelled with its number, counted from 1 in the order met walking the disks backwards; a single
// disk is drawn in colour 0 with label 0. With "skin" on, a cluster is drawn as one polygon: its
// outline, arcs of its outer disks at the skin angle's steps joined where the disks cross or by
// straight bridges where bonded disks stand apart.
class ClusterPlotItem : public BallPlotItem {
public:
    static constexpr std::int32_t Type = 109;
    // The disks of one cluster and the label of its skin: 0, or the clump's id.
    struct Cluster {
        std::vector<model2d::Ball *> balls;
        std::int32_t label = 0;
    };

    explicit ClusterPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    // The ball's options, then "skin on|off" or "skin angle" degrees.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    void BuildDisplayList() override;
    // The header alone: the plane sends no geometry, and the clients' disks form no clusters here.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    virtual bool IsLink(const model2d::Contact &contact);
    // The outline's points into the skin; answers the polygon's label: the cluster's, or with ids on
    // for a cluster labelled 0 the id of the disk nearest its middle. False (and no points) when the
    // walk round the cluster finds no way on.
    virtual bool BuildSkin(const Cluster &cluster, std::int32_t &label);
    // The seed, marked visited, and the disks it reaches that the filter passes.
    virtual void Collect(model2d::Ball &seed, Cluster &cluster);
    // Adds the cluster; true when it used the number.
    virtual bool DrawCluster(const Cluster &cluster, std::int32_t number);

    bool Skin() const { return skin_ != 0; }
    // Radians.
    float SkinAngle() const { return skinAngle_; }
    // Each rebuilds the item and marks its view changed.
    void SetSkin(bool on);
    void SetSkinAngle(float radians);
    const std::vector<Point2f> &SkinPoints() const { return skinPoints_; }

private:
    struct Step;
    // The next disk of the outline after leaving b at an angle of at least theta; the walk stops
    // without one.
    bool NextBoundary(const model2d::Ball &ball, double theta, Step &step);
    // The points of the arc from theta (excluded) to phi (included).
    void AppendArc(const model2d::Ball &ball, double theta, double phi);
    void DrawDisks(const Cluster &cluster, std::int32_t number);

    std::uint8_t skin_ = 0;
    float skinAngle_;
    std::vector<Point2f> skinPoints_;
};

// The plot item "clump" of the plane: as the cluster item, with the disks of one clump as the
// cluster, shown when the item's range passes the clump; a skin walks the contacts between the
// clump's members and is labelled with the clump's id.
class ClumpPlotItem : public ClusterPlotItem {
public:
    static constexpr std::int32_t Type = 110;

    explicit ClumpPlotItem(ModelView *view, bool prototype = false) : ClusterPlotItem(view, prototype) {}

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool IsLink(const model2d::Contact &contact) override;
    void Collect(model2d::Ball &seed, Cluster &cluster) override;
};

} // namespace plot2d
