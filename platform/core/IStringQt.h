#pragma once
// Platform side only: the program's texts as Qt's strings and back.
//
// The program's texts are bytes. What it makes is UTF-8, but a picture file may hold texts in another
// encoding (older pictures hold Latin-1). For showing, every valid UTF-8 sequence is its character and
// every other byte the Latin-1 character of the same value, so no byte turns into a replacement
// character and nothing is lost. Taking a text back from a control keeps the bytes the user did not
// change: untouched, a text gives back exactly the bytes it was shown from.
#include <QString>

#include "platform/core/IString.h"

// The text as it is shown: valid UTF-8 as such, each other byte as its Latin-1 character.
QString toQString(const IString& bytes);
// The text in UTF-8.
IString fromQString(const QString& text);
// The bytes of a text that was shown from `original` and may have been edited since: the start and the
// end it still shares with the shown original come back as the original's bytes, what lies between
// them as UTF-8. An unchanged text gives `original` itself.
IString fromQString(const QString& text, const IString& original);
