#include "platform/core/IStringQt.h"

#include <QByteArray>
#include <algorithm>
#include <string_view>

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence that starts at bytes[at], with its code point; 0 when the byte
// starts none. Valid means the shortest form of a code point up to U+10FFFF that is no surrogate.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // shorter forms exist
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() - at < length) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(byte(at + i))) return 0;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
    codePoint = c;
    return length;
}

// Calls step(byte offset, code point) for each character of the text as shown: a valid UTF-8 sequence,
// or a single byte that starts none (its code point is the byte's value, its Latin-1 character).
template <class Step>
void forEachShownCharacter(std::string_view bytes, Step step) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        std::size_t length = utf8SequenceAt(bytes, at, c);
        if (length == 0) {
            c = static_cast<unsigned char>(bytes[at]);
            length = 1;
        }
        step(at, c);
        at += length;
    }
}

qsizetype unitsOf(char32_t c) { return QChar::requiresSurrogates(c) ? 2 : 1; }

// The byte at which the character starts that the UTF-16 unit `unit` of the shown text starts; the
// number of bytes for the unit just past the end.
std::size_t byteOfUnit(std::string_view bytes, qsizetype unit) {
    qsizetype units = 0;
    std::size_t found = bytes.size();
    forEachShownCharacter(bytes, [&](std::size_t at, char32_t c) {
        if (units == unit && found == bytes.size()) found = at;
        units += unitsOf(c);
    });
    return found;
}

}  // namespace

QString toQString(const IString& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.length()));
    forEachShownCharacter(bytes.view(), [&](std::size_t, char32_t c) {
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(static_cast<char16_t>(c));
        }
    });
    return text;
}

IString fromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return IString(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

IString fromQString(const QString& text, const IString& original) {
    const QString was = toQString(original);
    if (text == was) return original;
    const qsizetype common = std::min(text.size(), was.size());
    qsizetype start = 0;
    while (start < common && text[start] == was[start]) ++start;
    qsizetype end = 0;  // units shared at the end, not overlapping the shared start
    while (end < common - start && text[text.size() - 1 - end] == was[was.size() - 1 - end]) ++end;
    // The edit's ends lie between characters: a surrogate pair is kept or replaced whole.
    if (start > 0 && was[start - 1].isHighSurrogate()) --start;
    if (end > 0 && was[was.size() - end].isLowSurrogate()) --end;
    const std::string_view bytes = original.view();
    std::string result(bytes.substr(0, byteOfUnit(bytes, start)));
    const QByteArray middle = text.mid(start, text.size() - end - start).toUtf8();
    result.append(middle.constData(), static_cast<std::size_t>(middle.size()));
    result.append(bytes.substr(byteOfUnit(bytes, was.size() - end)));
    return IString(std::move(result));
}
