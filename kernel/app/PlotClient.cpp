/*
 * Keeps one attached client as a non-owning pointer; Attach returns the previous one so that
 * callers can restore it.
 */
#include "kernel/app/PlotClient.h"

namespace {

PlotClient *attached = nullptr;

} // namespace

PlotClient &PlotClient::Attached() {
    static PlotClient none;
    return attached ? *attached : none;
}

PlotClient *PlotClient::Current() { return attached; }

PlotClient *PlotClient::Attach(PlotClient *client) {
    PlotClient *previous = attached;
    attached = client;
    return previous;
}
