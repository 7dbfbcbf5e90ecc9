/*
 * Builds positioned texts; the default one loads its text from the resources and leaves the
 * position letters empty.
 */
#include "model/PositionedText.h"

#include "platform/core/ResourceLibrary.h"

namespace {
constexpr unsigned long kDefaultText = 4312;
}

PositionedText::PositionedText() : text_(loadString(kDefaultText)) {}

PositionedText::PositionedText(const IString& text, const IString& position)
    : text_(text), position_(position) {}
