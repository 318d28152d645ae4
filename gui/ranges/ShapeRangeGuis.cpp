/*
 * Lays out and serves the editors for elements described by points and radii. Two templates cover
 * the centre and band shapes in both dimensions, taking the number of edits from the vector type
 * of the element's points, while the annulus asks the program's dimension at run time. Build adds
 * controls first and then fills them from the element; OnCommand writes a changed number into the
 * element and shows the stored value again. The control ids tie these steps together, and Remove
 * clears them by their first and last id.
 */
#include "gui/ranges/ShapeRangeGuis.h"

#include "durv/ranges/GenericRangeElements.h"
#include "gui/controls/Control.h"
#include "gui/ranges/RangeDialog.h"
#include "kernel/app/ProgramIdentity.h"
#include "model2d/ranges/RangeElements2D.h"

namespace {
constexpr std::int32_t Top = 15;
enum : std::int32_t { CentreX = 121, RadiusEdit = 124 };
// Each end has room for three ids after its heading: 121 to 123 follow heading 120, and 125 to 127
// follow heading 124. Shapes with two edits a point leave the third id unused.
enum : std::int32_t { EndOneX = 121, EndTwoX = 125, HalfWidthEdit = 128 };
enum : std::int32_t { MinimumEdit = 125, MaximumEdit = 126 };

// A point's edits are 20 apart; the block ends with the radius's edit below them.
constexpr std::int32_t BlockHeight(std::int32_t edits) { return Top + 20 * edits + 35; }

// These overloads hide the differing member names and labels, so that one band template serves
// both elements.
double &HalfWidth(RangeCylinder &cylinder) { return cylinder.radius; }
double &HalfWidth(RangeSegment &segment) { return segment.distance; }
const char *HalfWidthLabel(const RangeCylinder &) { return "Radius: "; }
const char *HalfWidthLabel(const RangeSegment &) { return "Distance: "; }

} // namespace

// Asks a default-constructed element, so the editor's id cannot drift from the element's; Element
// therefore needs a default constructor.
template <class Element> std::int32_t CentreRangeGui<Element>::TypeId() const { return Element().TypeId(); }

template <class Element> DeviceSize CentreRangeGui<Element>::ControlSize() const {
    return {200, BlockHeight(Components<decltype(Element::centre)>)};
}

template <class Element> void CentreRangeGui<Element>::Build() {
    constexpr std::int32_t edits = Components<decltype(Element::centre)>;
    AddNotAny();
    // The cast is unchecked. It holds because the dialog picks the editor by the element's type
    // id.
    const auto &element = static_cast<const Element &>(*element_);
    Add(KindStaticText, 120, 0, Top + 5, 200, "~Center", 3);
    AddVector(CentreX, 10, Top + 20, 190, edits);
    Add(KindLabelledEdit, RadiusEdit, 0, Top + 20 * (edits + 1), 200, "Radius: ", 1);
    ShowVector(CentreX, element.centre);
    Show(RadiusEdit, element.radius);
}

template <class Element> void CentreRangeGui<Element>::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(120, RadiusEdit);
}

template <class Element>
bool CentreRangeGui<Element>::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &element = static_cast<Element &>(*element_);
    // Tries the centre's edits first; for a two-component centre only ids 121 and 122 match.
    if (TakeComponent(id, CentreX, element.centre))
        return true;
    if (id != RadiusEdit)
        return OnNotAny(id);
    element.radius = Read(id);
    Show(id, element.radius);
    return true;
}

template <class Element> std::int32_t BandRangeGui<Element>::TypeId() const { return Element().TypeId(); }

template <class Element> DeviceSize BandRangeGui<Element>::ControlSize() const {
    return {410, BlockHeight(Components<decltype(Element::end1)>)};
}

template <class Element> void BandRangeGui<Element>::Build() {
    constexpr std::int32_t edits = Components<decltype(Element::end1)>;
    AddNotAny();
    auto &element = static_cast<Element &>(*element_);
    Add(KindStaticText, 120, 0, Top + 5, 200, "~End One", 3);
    AddVector(EndOneX, 10, Top + 20, 190, edits);
    Add(KindStaticText, 124, 210, Top + 5, 200, "End Two", 3);
    // The second column starts at 220 and is 190 wide, so it ends at 410, the width ControlSize
    // reports.
    AddVector(EndTwoX, 220, Top + 20, 190, edits);
    Add(KindLabelledEdit, HalfWidthEdit, 0, Top + 20 * (edits + 1), 200, HalfWidthLabel(element), 1);
    ShowVector(EndOneX, element.end1);
    ShowVector(EndTwoX, element.end2);
    Show(HalfWidthEdit, HalfWidth(element));
}

template <class Element> void BandRangeGui<Element>::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(120, HalfWidthEdit);
}

template <class Element>
bool BandRangeGui<Element>::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &element = static_cast<Element &>(*element_);
    // The two id blocks do not overlap, so at most one end takes the number.
    if (TakeComponent(id, EndOneX, element.end1) || TakeComponent(id, EndTwoX, element.end2))
        return true;
    if (id != HalfWidthEdit)
        return OnNotAny(id);
    // HalfWidth returns a reference, so this assigns the cylinder's radius or the segment's
    // distance itself.
    HalfWidth(element) = Read(id);
    Show(id, HalfWidth(element));
    return true;
}

// The template bodies are visible only in this source, so other sources can link just the
// instantiations named here. A further element type needs its own line.
template class CentreRangeGui<RangeSphere>;
template class CentreRangeGui<RangeCircle>;
template class BandRangeGui<RangeCylinder>;
template class BandRangeGui<RangeSegment>;

void AnnulusRangeGui::Build() {
    AddNotAny();
    const auto &annulus = static_cast<const RangeAnnulus &>(*element_);
    Add(KindStaticText, 120, 0, Top + 5, 200, "~Center", 3);
    // The rows below stay at fixed offsets, so in two dimensions the place of the third edit is
    // simply left blank.
    AddVector(CentreX, 10, Top + 20, 190, Dimension() > 2 ? 3 : 2);
    Add(KindStaticText, 124, 0, Top + 80, 200, "Radius", 0);
    // The label as the program has always spelt it.
    Add(KindLabelledEdit, MinimumEdit, 0, Top + 100, 200, "Mininum: ", 1);
    Add(KindLabelledEdit, MaximumEdit, 0, Top + 120, 200, "Maximum: ", 1);
    ShowVector(CentreX, annulus.centre);
    Show(MinimumEdit, annulus.inner);
    Show(MaximumEdit, annulus.outer);
}

void AnnulusRangeGui::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(120, MaximumEdit);
}

bool AnnulusRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &annulus = static_cast<RangeAnnulus &>(*element_);
    if (TakeComponent(id, CentreX, annulus.centre))
        return true;
    switch (id) {
    case 1:
        // OK goes on to the dialog.
        annulus.twoComponents = Dimension() == 2;
        return false;
    case MinimumEdit:
        annulus.inner = Read(id);
        Show(id, annulus.inner);
        return true;
    case MaximumEdit:
        annulus.outer = Read(id);
        Show(id, annulus.outer);
        return true;
    default:
        return OnNotAny(id);
    }
}
