#pragma once

#include "graph/views/PlotSender.h"

#include <cstdint>

class PlotClient;

// The attached automation client's plot link: a model view sends its active plot items to the
// client instead of drawing them, each with the view's number and its place in the view counted
// from 1, and then the view's header.
class ComPlotSender : public PlotSender {
public:
    explicit ComPlotSender(PlotClient &client) : client_(client) {}

    // Nothing while a send is under way. An item the client does not take is named in a warning
    // line on the console; the others are still sent.
    void SendView(ModelView &view, Console *console) override;
    void SendHeader(ModelView &view);

private:
    PlotClient &client_;
    std::uint8_t busy_ = 0;
};
