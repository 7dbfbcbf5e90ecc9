#pragma once
// The tools behind the palette's 24 buttons, in button order: a tool's index is its button and its
// command id minus 7000. The buttons that are commands or switches hold plain tools, which keep the
// positions aligned.
#include <array>
#include <memory>

#include "tools/DrawingTool.h"

inline constexpr int paletteToolCount = 24;
using PaletteTools = std::array<std::unique_ptr<DrawingTool>, paletteToolCount>;

PaletteTools createPaletteTools(DrawingCanvas* canvas, PictureObjectList* objectList);
