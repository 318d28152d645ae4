#include "graph/views/ModelView.h"

#include "graph/items/PlotItemList.h"
#include "graph/style/NamedColors.h"
#include "kernel/app/PlotClient.h"

ModelView::ModelView() : items_(std::make_unique<PlotItemList>(this)) {}

// The items go first: their destructors ask the view for its client and number.
ModelView::~ModelView() { items_.reset(); }

void ModelView::CheckInterrupt() {}

bool ModelView::IsColor() { return true; }

Color ModelView::Background() { return NamedColors::At(NamedColors::LightGray); }

Color ModelView::Foreground() { return NamedColors::At(NamedColors::Black); }

std::uint32_t ModelView::DeviceForeground() { return 0; }

GraphicsWindow *ModelView::PlotSurface() { return nullptr; }

void ModelView::WriteCaptionHeading(std::uint32_t, const String &) {}

CaptionWindow *ModelView::Caption() { return nullptr; }

PlotClient *ModelView::AttachedPlotClient() const { return PlotClient::Current(); }

std::int32_t ModelView::StepNumber() { return 0; }
