/*
 * Keeps only face and size; an empty presentation space handle selects nothing.
 */
#include "platform/gui/IFont.h"

IFont::IFont(const IString& face, int points, bool, bool, const IPresSpaceHandle&)
    : face_(face), points_(points) {}

void IFont::beginUsingFont(const IPresSpaceHandle& hps) const {
    if (hps) hps->setFont(face_, points_);
}
