#pragma once

#include "durv/ranges/RangeElement.h"
#include "graph/display/DisplayPrimitives.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "model/walls/WallList.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/ModelFixture.h"

#include <vector>

// An empty model and a view on a recording device, for the model's plot items.
class ModelPlotFixture : public ModelFixture {
protected:
    void SetUp() override {
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
        RegisterWallTypes();
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
        ClearWallList();
    }
    void TearDown() override {
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
        ClearWallList();
    }

    // A new item of the kind, the last of the view's list.
    template <class Item> Item &Add() {
        auto *item = new Item(&view);
        view.Items().Add(item);
        return *item;
    }

    // The item's record as files before build 236 hold it: without the wireframe and transparency
    // (5 bytes) before the display-list settings and the item's own fields (the last `tail` bytes).
    static std::vector<std::uint8_t> OlderRecord(PlotItem &item, std::size_t tail) {
        MemoryStream stream;
        item.Save(stream);
        std::vector<std::uint8_t> bytes = stream.bytes;
        const auto end = bytes.end() - std::ptrdiff_t(tail);
        bytes.erase(end - 5, end);
        return bytes;
    }

    // A cutting plane through the origin across x, in the view's window.
    void PlaneAcrossX() {
        Plane plane;
        plane.SetNormal(Vector3D(1, 0, 0));
        ASSERT_TRUE(view.Window().cuttingPlane.Set(plane));
    }

    ItemView view;
};
