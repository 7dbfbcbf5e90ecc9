#pragma once
// One repaint, handed from the paint handler to the paint thread that carries it out and deletes it.
#include <vector>

#include "platform/core/IRectangle.h"
#include "platform/core/PresSpace.h"

class DrawingCanvas;

struct PaintRequest {
    DrawingCanvas* canvas;
    // The canvas's kept presentation space, not the paint message's.
    IPresSpaceHandle hps;
    // Window pixels; the paint thread converts it in place to picture units.
    IRectangle updateRect;
    // When not empty: only these window pixels within updateRect are painted, each on its own.
    std::vector<IRectangle> parts;
};
