#pragma once

class Console;
class ModelView;

// The automation client's plot link on the view list: while a client is attached, model views hand
// their plot items to it instead of drawing them.
class PlotSender {
public:
    virtual ~PlotSender() = default;
    // Sends every active plot item of the view, then the view's header. The console, when given,
    // takes the warnings of items that could not be sent.
    virtual void SendView(ModelView &view, Console *console) = 0;
};
