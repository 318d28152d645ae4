#pragma once

#include "gui/controls/Control.h"
#include "modelgui/items/EntryPage.h"

#include <algorithm>

// The page of the balls' items of either program; "Color by processor" only while the item can
// colour by process, which the ball item does while process communication runs.
template <class BallItem> class BallPageOf : public OutlinedEntryPage {
public:
    explicit BallPageOf(std::int32_t typeId) : OutlinedEntryPage(typeId, true) {}

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

protected:
    BallItem &Balls() const { return static_cast<BallItem &>(Item()); }
    // The bottom of the outlined page's controls.
    std::int32_t OutlinedBottom() const { return processorTop_ - 5; }

private:
    // Shows "Color by processor" exactly while process communication is on, which may start or end
    // after the page is built.
    void MatchProcessorControl();

    std::int32_t processorTop_ = 0;
};

// The group page over the program's ball page: the level, at least 1.
template <class BallPage, class Group> class GroupPageOf : public BallPage {
public:
    static constexpr std::int32_t LevelEdit = 300;

    GroupPageOf() : BallPage(Group::Type) {}

    DialogBody &Build() override {
        DialogBody &body = BallPage::Build();
        this->AddControl(KindLabelledEdit, LevelEdit, 0, this->ControlBounds().bottom + 5, 90, 15,
                         String("Level: "), 3);
        return body;
    }
    void SetValues() override {
        this->SetInt(LevelEdit, std::int32_t(Groups().Level()));
        BallPage::SetValues();
    }
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override {
        if (id != LevelEdit)
            return BallPage::OnCommand(id, control, value2, value4);
        Groups().SetLevel(std::uint32_t(std::max(this->GetInt(id), 1)));
        this->SetInt(id, std::int32_t(Groups().Level()));
        return true;
    }

private:
    Group &Groups() const { return static_cast<Group &>(this->Item()); }
};
