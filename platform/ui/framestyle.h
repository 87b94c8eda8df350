#pragma once
// The style of the program's windows: the platform's own, with the frame of a panel (a grid,
// a list, a box of text) drawn inside the panel's edges. Qt's Fusion style strokes that frame
// along the edges themselves, half of the line outside the panel; on a screen scaled by a
// fraction, where a panel's edge falls between two of the screen's pixels, the panel's clip
// cuts the outer half off and what the panel holds paints over the inner one, and the side is
// gone.
namespace ui {

// Call once, after the application is made and before any window is.
void installStyle();

}  // namespace ui
