/*
 * Builds the 24 palette tools by calling one maker per slot in index order. Every tool gets the
 * same canvas and object list. Plain DrawingTool objects fill slots 2, 5, 22 and 23, so those
 * buttons still have a tool behind them. The indices of the drawing tools stay in line with their
 * buttons.
 */
#include "tools/PaletteTools.h"

#include "tools/AreaSelectTool.h"
#include "tools/BezierTool.h"
#include "tools/BoxTool.h"
#include "tools/CircleTool.h"
#include "tools/CopyTool.h"
#include "tools/DashedBoxTool.h"
#include "tools/DashedTextBoxTool.h"
#include "tools/DiskTool.h"
#include "tools/FrameTool.h"
#include "tools/HalfOvalLRTool.h"
#include "tools/HalfOvalTBTool.h"
#include "tools/LineTool.h"
#include "tools/MoveTool.h"
#include "tools/OvalTool.h"
#include "tools/PolylineTool.h"
#include "tools/QuarterOvalTool.h"
#include "tools/SelectTool.h"
#include "tools/TextBoxTool.h"
#include "tools/TextTool.h"
#include "tools/VectorTool.h"

namespace {

// One instantiation per tool type gives every entry the same Maker signature and returns the tool
// through its DrawingTool base.
template <typename Tool>
std::unique_ptr<DrawingTool> make(DrawingCanvas* canvas, PictureObjectList* objectList) {
    return std::make_unique<Tool>(canvas, objectList);
}

}  // namespace

PaletteTools createPaletteTools(DrawingCanvas* canvas, PictureObjectList* objectList) {
    // Construction order is button order; the constructors may look at the tools made before them.
    PaletteTools tools;
    using Maker = std::unique_ptr<DrawingTool> (*)(DrawingCanvas*, PictureObjectList*);
    // The bound is paletteToolCount, so a 25th entry fails to compile. Every one of the 24 slots
    // must be filled, because each is called below.
    static constexpr Maker makers[paletteToolCount] = {
        make<SelectTool>,      make<AreaSelectTool>, make<DrawingTool>,       make<CopyTool>,
        make<MoveTool>,        make<DrawingTool>,    make<LineTool>,          make<VectorTool>,
        make<PolylineTool>,    make<TextTool>,       make<BoxTool>,           make<DashedBoxTool>,
        make<FrameTool>,       make<TextBoxTool>,    make<DashedTextBoxTool>, make<CircleTool>,
        make<DiskTool>,        make<OvalTool>,       make<HalfOvalTBTool>,    make<HalfOvalLRTool>,
        make<QuarterOvalTool>, make<BezierTool>,     make<DrawingTool>,       make<DrawingTool>,
    };
    // Slot i is built only after slots 0 to i-1, which gives the construction order the comment
    // above relies on.
    for (int i = 0; i < paletteToolCount; ++i) tools[i] = makers[i](canvas, objectList);
    return tools;
}
