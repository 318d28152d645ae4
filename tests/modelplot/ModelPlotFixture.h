#pragma once

#include "durv/ranges/RangeElement.h"
#include "graph/display/DisplayPrimitives.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/model/ModelFixture.h"

#include <vector>

// An empty model and a view on a recording device, for the model's plot items.
class ModelPlotFixture : public ModelFixture {
protected:
    void SetUp() override {
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
    }
    void TearDown() override {
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
    }

    // The primitives of the kind in a display list, in list order.
    template <class Primitive> static std::vector<const Primitive *> Primitives(const DisplayList3D &list) {
        std::vector<const Primitive *> found;
        for (int i = 0; i < list.Count(); ++i)
            if (const auto *p = dynamic_cast<const Primitive *>(&list.At(i)))
                found.push_back(p);
        return found;
    }

    // A new item of the kind, the last of the view's list.
    template <class Item> Item &Add() {
        auto *item = new Item(&view);
        view.Items().Add(item);
        return *item;
    }

    // A cutting plane through the origin across x, in the view's window.
    void PlaneAcrossX() {
        Plane plane;
        plane.SetNormal(Vector3D(1, 0, 0));
        ASSERT_TRUE(view.Window().cuttingPlane.Set(plane));
    }

    ItemView view;
};
