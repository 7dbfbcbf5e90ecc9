#pragma once
// The job properties dialog of a printer: the paper, from the sizes the printer takes, and portrait or
// landscape. It asks the print system nothing: what the printer takes was asked beside the window before.
#include <vector>

#include "platform/gui/PrintDevices.h"

class QWidget;

// Modal over `owner`. True after OK, with the paper and orientation of `properties` changed; false after
// Cancel, `properties` untouched. The paper in force is offered also when it is none of `sizes`.
bool editJobProperties(QWidget* owner, const IString& printer, const std::vector<JobProperties>& sizes,
                       JobProperties& properties);
