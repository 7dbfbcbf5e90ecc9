#include "platform/core/IThreadFn.h"

void IThreadFn::addReference() { references_.fetch_add(1, std::memory_order_relaxed); }

void IThreadFn::removeReference() {
    // acq_rel: every use of the object by the other holders happens before the delete.
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
