#pragma once

#include "graph/views/PlotSender.h"
#include "graph/views/ViewKey.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/core/List.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

#include <cstdint>
#include <memory>

class ViewBase;

// "View %1 already exists".
class ViewAlreadyExistExcept : public TVRExcept {
public:
    explicit ViewAlreadyExistExcept(const ViewKey &key);
};

// The views of the program: the command processor "ViewList" of "plot", "movie" and "print plot",
// which finds views by key, keeps the current and the base view, draws hardcopies through a
// temporary view and plots views automatically while the model cycles.
class ViewList1 : public CommandProcessor {
public:
    // "View %1 does not exist".
    class ViewNotExistExcept : public TVRExcept {
    public:
        explicit ViewNotExistExcept(const ViewKey &key);
    };

    static constexpr int AutoPlotSlots = 10;

    // The first list constructed is the program's.
    static ViewList1 *Instance();

    ViewList1();
    ~ViewList1() override;

    const char *Name() override { return "ViewList"; }
    void Initialise(int argc, char **argv) override;
    void Reset() override;
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
    int PrintCommand(Command &command, InputStack &input, Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;

    // A new view of the list's class, not yet in the list.
    virtual ViewBase *NewView();

    ViewBase *Find(const ViewKey &key);
    ViewBase &CreateView(const ViewKey &key);
    void MakeCurrent(const ViewKey &key);
    void Delete(const ViewKey &key);
    void Rename(const ViewKey &oldKey, const ViewKey &newKey);
    // The smallest number from 1 that no view has.
    std::int32_t NextFreeNumber();
    // The view a key on the line names; the current view when none is there (an unknown key stays on
    // the line).
    ViewBase *ViewFromCommand(Command &command);
    // Draws the view on the hardcopy device through a temporary copy of it.
    void Hardcopy(ViewBase &view, Console &console, bool flag);
    // The automatic plots, when the step is a multiple of their interval.
    bool PlotsAtStep(std::int32_t step) const;
    void PlotAtStep(Console &console, std::int32_t step);
    void PlotDuringCycle(Console &console);
    void ListViews(Console &console);
    void ListDevices(Console &console);

    // The automation client's plot link, owned; null while no client is attached.
    void SetPlotSender(std::unique_ptr<PlotSender> sender);
    PlotSender *Sender() const { return plotSender_.get(); }

    ViewBase *Current() const { return current_; }
    ViewBase *Base() const { return base_; }
    bool PlotMode() const { return plotMode_ != 0; }
    ViewBase *First() const;
    ViewBase *NextOf(const ViewBase *view) const;

protected:
    // The view of the key; raises when none has it.
    ViewBase &Existing(const ViewKey &key);
    // The model view list's plot sub-keywords and print keyword; 3 when the word is not its own.
    virtual int PlotItemCommand(Command &command, Console &console);
    virtual int PrintItems(Command &command, Console &console);

private:
    // The views, restored through NewView whatever type id was saved.
    class Views : public ::List {
    public:
        explicit Views(ViewList1 &owner) : ::List("ViewList"), owner_(owner) {}
        ListNode *CreateNode(std::int32_t typeId) override;

    private:
        ViewList1 &owner_;
    };

    struct AutoPlot {
        String fileName;
        std::int32_t mode = 0;
        std::int32_t view = 0;
        // Its view was found missing once; it is not reported again.
        bool warned = false;
    };

    class HardcopyView;

    int PlotCommand(Command &command, InputStack &input, Console &console);
    int MovieCommand(Command &command, InputStack &input, Console &console);
    int PlotFirstTable(int which, Command &command, InputStack &input, Console &console);
    int PlotSecondTable(int which, Command &command, InputStack &input, Console &console);
    // What follows "print plot": the items, "list", "view" or "information".
    int PrintPlot(Command &command, Console &console);
    void SetPlotMode(Command &command, bool on);
    void Export(Command &command, Console &console);
    void Avi(Command &command, Console &console, bool open);
    void MovieStep(Command &command, Console &console);
    // An optional "file" with a name and a mode names the hardcopy output file.
    void ReadOutputFile(Command &command);
    bool Taken(const ViewKey &key, const ViewBase *except);
    void Destroy(ViewBase *view);

    Views views_{*this};
    ViewBase *current_ = nullptr;
    ViewBase *base_ = nullptr;
    std::unique_ptr<PlotSender> plotSender_;
    std::uint8_t autoPlotOn_ = 0;
    std::int32_t autoPlotInterval_ = 100;
    AutoPlot autoPlots_[AutoPlotSlots];
    std::int32_t autoPlotCount_ = 0;
    std::uint8_t plotMode_ = 0;
    // The current view's place in the list read by Restore, for Relink.
    std::int32_t restoredCurrent_ = 0;
};
