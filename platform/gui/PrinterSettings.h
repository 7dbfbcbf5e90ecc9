#pragma once
// Job properties on a Qt printer: written into it before printing or editing, read back after editing.
#include "platform/gui/PrintDevices.h"

class QPrinter;
class QPageSize;
class QPageLayout;

// Full page: the painter's origin is the paper's corner, whatever the printer's margins.
void applyJobProperties(QPrinter& printer, const JobProperties& properties);
JobProperties jobPropertiesOf(const QPrinter& printer);
// A page size's name and portrait size in 0.1 mm.
JobProperties pagePropertiesOf(const QPageSize& size);
// The page of a print job: the paper in its orientation, without margins.
QPageLayout pageLayoutOf(const JobProperties& properties);
