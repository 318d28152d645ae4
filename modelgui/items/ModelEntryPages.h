#pragma once

#include "model/balls/BallList.h"
#include "modelgui/items/BallPages.h"
#include "modelgui/items/ExtraVectorPage.h"

class BallPlotItem;
class BondPlotItem;
class ContactForcePlotItem;
class ContactPlotItem;
class ExtraVectorPlotItem;
class GroupPlotItem;

// The ball, cluster and clump pages, and the group page with its level.
using BallPlotItemPage = BallPageOf<BallPlotItem>;
using GroupPlotItemPage = GroupPageOf<BallPlotItemPage, GroupPlotItem>;

class WallPlotItemPage : public OutlinedEntryPage {
public:
    WallPlotItemPage();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
};

// The scale sizes the model labels, so it is offered only while the contacts are coloured by model.
class ContactPlotItemPage : public OutlinedEntryPage {
public:
    ContactPlotItemPage();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

protected:
    void ApplyScaleRule() override;

private:
    ContactPlotItem &Contacts() const;
};

class BondPlotItemPage : public OutlinedEntryPage {
public:
    BondPlotItemPage();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    BondPlotItem &Bonds() const;
};

class ContactForcePlotItemPage : public ScaledEntryPage {
public:
    // The page of the contact-force kind or of a kind built on it.
    explicit ContactForcePlotItemPage(std::int32_t typeId);

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    ContactForcePlotItem &Forces() const;
};

using ExtraVectorPlotItemPage = ExtraVectorPageOf<ExtraVectorPlotItem, BallList, 3>;

// Every model kind's page, around the graphics' pages, in the order of the "~Add" menu; a second
// call adds nothing.
void RegisterModelPlotItemPages();
