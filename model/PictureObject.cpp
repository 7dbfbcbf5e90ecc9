#include "platform/core/IString.h"
