#pragma once

// The pages of the plot kinds the graphics offer, in the order of the view window's "~Add" menu,
// after the pages registered before; a second call adds nothing.
void RegisterPlotItemPages();
