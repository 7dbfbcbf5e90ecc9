#include "platform/core/PresSpace.h"
