#pragma once

#include "gui/ranges/RangeElementGui.h"

class ListBox;

// The editors of the elements that name another object, chosen from a list: a named range, a DURV
// range-element function, a group.
class ListRangeGui : public RangeElementGui {
public:
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

protected:
    ListBox *List() const;

private:
    // The caption over the list, its width and mnemonic.
    virtual const char *Caption() const = 0;
    virtual std::int32_t ListWidth() const { return 200; }
    virtual const char *ListText() const { return "~A"; }
    // Fills the list and selects the element's object.
    virtual void Fill(ListBox &list) = 0;
    // The line chosen becomes the element's object.
    virtual void Choose(ListBox &list, std::int32_t line) = 0;
};

class NamedRangeGui : public ListRangeGui {
public:
    std::int32_t TypeId() const override { return 1; }
    DeviceSize ControlSize() const override { return {200, 135}; }

private:
    const char *Caption() const override { return "~Available Named Ranges"; }
    void Fill(ListBox &list) override;
    void Choose(ListBox &list, std::int32_t line) override;
};

class DurvRangeGui : public ListRangeGui {
public:
    std::int32_t TypeId() const override { return 12; }
    DeviceSize ControlSize() const override { return {200, 135}; }

private:
    const char *Caption() const override { return "~DURV Functions"; }
    const char *ListText() const override { return "~F"; }
    void Fill(ListBox &list) override;
    void Choose(ListBox &list, std::int32_t line) override;
};

class GroupRangeGui : public ListRangeGui {
public:
    std::int32_t TypeId() const override { return 101; }
    DeviceSize ControlSize() const override { return {200, 135}; }

private:
    const char *Caption() const override { return "~Available Groups"; }
    std::int32_t ListWidth() const override { return 250; }
    void Fill(ListBox &list) override;
    void Choose(ListBox &list, std::int32_t line) override;
};

// The model's groups as a tree: each under its owner, indented two blanks a level.
void FillGroupTree(ListBox &list);
