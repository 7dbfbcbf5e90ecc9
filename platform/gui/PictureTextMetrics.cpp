#include "platform/gui/PictureTextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr std::int32_t kMaxUnitSize = 0xFFFF;

std::int32_t rounded(double v) {
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::lround(std::clamp(v, -largest, largest)));
}

// The last font measured in this thread: paint threads and the user-interface thread each keep their own.
struct LastFont {
    IString face;
    std::int32_t size = 0;
    std::unique_ptr<QFontMetricsF> metrics;

    const QFontMetricsF& get(const IString& f, std::int32_t s) {
        if (!metrics || face != f || size != s) {
            face = f;
            size = s;
            QFont font(QString::fromUtf8(f.c_str(), static_cast<qsizetype>(f.length())));
            font.setPixelSize(s);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setKerning(false);
            metrics = std::make_unique<QFontMetricsF>(font);
        }
        return *metrics;
    }
};

}  // namespace

PictureTextSize measurePictureText(const IString& face, std::int32_t unitSize, const IString& text) {
    thread_local LastFont last;
    const QFontMetricsF& m = last.get(face, std::clamp(unitSize, 1, kMaxUnitSize));
    const QString s = QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.length()));
    return {rounded(m.horizontalAdvance(s)), rounded(m.ascent()), rounded(m.descent())};
}
