/*
 * run makes the stored member call on target, passing the request along.
 */
#include "canvas/PaintThreadFn.h"

#include "canvas/CanvasPaintHandler.h"

void PaintThreadFn::run() { (target->*member)(argument); }
