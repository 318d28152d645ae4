#include "modelplot/MechModelView.h"

#include "graph/subwindows/CaptionWindow.h"
#include "graph/surface/GraphicsPane.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/CylinderWall.h"
#include "model/walls/WallList.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class MechModelViewTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
    }
    void TearDown() override { ClearAll(); }

    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
    }

    std::array<float, 6> Extent() {
        Box3f box;
        view.ComputeExtent(box);
        return {box.v[0], box.v[1], box.v[2], box.v[3], box.v[4], box.v[5]};
    }

    MechModelView view;
};

} // namespace

TEST_F(MechModelViewTest, AnswersTheModelsStepCount) {
    ModelState::Instance().stepCount = 1234;
    EXPECT_EQ(view.StepNumber(), 1234);
    ModelView plain;
    EXPECT_EQ(plain.StepNumber(), 0);
    Box3f box;
    plain.ComputeExtent(box);
    EXPECT_EQ(std::vector<float>(box.v, box.v + 6), (std::vector<float>{0, 0, 0, 10, 10, 10}));
}

TEST_F(MechModelViewTest, TheExtentOfAnEmptyModelIsInsideOut) {
    EXPECT_EQ(Extent(), (std::array<float, 6>{1e20f, 1e20f, 1e20f, -1e20f, -1e20f, -1e20f}));
}

TEST_F(MechModelViewTest, TheExtentHoldsTheBallsAndEveryWall) {
    new Ball(Vector3D(10, 0, 0), 1, 1, 0, 0, 1000.0);
    new Ball(Vector3D(0, -3, 1), 0.5, 2, 0, 0, 1000.0);
    EXPECT_EQ(Extent(), (std::array<float, 6>{-0.5f, -3.5f, -1, 11, 1, 1.5f}));
    // A cylinder about (0, 0, 2) reaches 1.2 times the distance from its middle to its rim's edge.
    WallLine<CylinderWall>("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 1 1");
    const float reach = float(1.2 * std::sqrt(5.0));
    const std::array<float, 6> box = Extent();
    EXPECT_FLOAT_EQ(box[0], -reach);
    EXPECT_FLOAT_EQ(box[1], -3.5f);
    EXPECT_FLOAT_EQ(box[2], -1);
    EXPECT_FLOAT_EQ(box[3], 11);
    EXPECT_FLOAT_EQ(box[4], reach);
    EXPECT_FLOAT_EQ(box[5], 2 + reach);
}

TEST_F(MechModelViewTest, TheStepCaptionShowsTheStepBeforeTheTimeStamp) {
    RecordingDevice device;
    GraphicsWindow root(&device);
    MechModelView shown;
    shown.CreateSubWindows();
    auto *pane = new GraphicsPane(&root);
    pane->SetRect({0, 0, 350, 600});
    shown.Caption()->SetSurface(pane);
    // The text the caption wrote, after the entry's name and position.
    const auto captionTexts = [&] {
        std::vector<std::string> texts;
        for (const std::string &entry : device.log)
            if (entry.rfind("Text ", 0) == 0)
                texts.push_back(entry.substr(entry.find(' ', entry.find(' ', 5) + 1) + 1));
        return texts;
    };
    const std::size_t stampLength = 24;

    ModelState::Instance().stepCount = 120;
    shown.Caption()->Draw(0, 0xFFFFFF);
    device.log.clear();
    shown.StepCaption();
    std::vector<std::string> texts = captionTexts();
    ASSERT_EQ(texts.size(), 1u) << "no camera lines without items in model space";
    EXPECT_EQ(texts[0].rfind("Step 120  ", 0), 0u) << texts[0];
    EXPECT_EQ(texts[0].size(), 10 + stampLength);

    ModelState::Instance().stepCount = 0;
    shown.Caption()->Draw(0, 0xFFFFFF);
    device.log.clear();
    shown.StepCaption();
    texts = captionTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].size(), stampLength) << "the bare time stamp at step 0";
}
