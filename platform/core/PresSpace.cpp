// placeholder, filled in by the presentation-space work
#include "platform/core/PresSpace.h"
