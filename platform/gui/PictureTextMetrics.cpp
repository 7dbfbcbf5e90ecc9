#include "platform/gui/PictureTextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <string>

namespace {

constexpr std::int32_t kMaxUnitSize = 0xFFFF;
// The measures kept, per font: every text of a picture of some hundred thousand texts of their own,
// since a page painted or a command drawing all objects measures each of them, and once the kept
// measures are full they start again empty. These bound only absurd pictures.
constexpr std::size_t kMaxKeptTexts = std::size_t{1} << 19;
constexpr std::size_t kMaxKeptBytes = std::size_t{16} << 20;
// The fonts measures are kept for: the picture's and the few of the windows' own texts, which measure
// between two paints of the picture and must not make it measure all its texts again.
constexpr std::size_t kKeptFonts = 4;
constexpr std::size_t kKnownLongTexts = 8;

std::int32_t rounded(double v) {
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::lround(std::clamp(v, -largest, largest)));
}

QFont unitFont(const IString& face, std::int32_t size) {
    QFont font(QString::fromUtf8(face.c_str(), static_cast<qsizetype>(face.length())));
    font.setPixelSize(size);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// The last font measured in this thread: paint threads and the user-interface thread each keep their own.
struct LastFont {
    IString face;
    std::int32_t size = 0;
    std::unique_ptr<QFontMetricsF> metrics;
    // Made on the first long text: every paint thread has a LastFont of its own, and few measure one.
    std::unique_ptr<CharacterAdvances> advances;

    void use(const IString& f, std::int32_t s) {
        if (metrics && face == f && size == s) return;
        face = f;
        size = s;
        metrics = std::make_unique<QFontMetricsF>(unitFont(f, s));
        advances.reset();
    }
    CharacterAdvances& characters() {
        if (!advances) advances = std::make_unique<CharacterAdvances>(unitFont(face, size));
        return *advances;
    }
};

// The measures of the texts shaped so far, for the last few fonts and sizes measured in; shared by
// every thread, since each paint runs in a thread of its own.
class KeptMeasures {
public:
    bool findLong(const IString& f, std::int32_t s, std::size_t length, std::size_t hash,
                  PictureTextSize& out) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const Font* font = find(f, s);
        if (!font) return false;
        for (const Long& l : font->longTexts)
            if (l.length == length && l.hash == hash) {
                out = l.size;
                return true;
            }
        return false;
    }
    void keepLong(const IString& f, std::int32_t s, std::size_t length, std::size_t hash,
                  const PictureTextSize& measured) {
        const std::lock_guard<std::mutex> lock(mutex_);
        Font& font = use(f, s);
        if (font.longTexts.size() >= kKnownLongTexts) font.longTexts.erase(font.longTexts.begin());
        font.longTexts.push_back({length, hash, measured});
    }

    bool find(const IString& f, std::int32_t s, const IString& text, PictureTextSize& out) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const Font* font = find(f, s);
        if (!font) return false;
        const auto found = font->sizes.find(text.str());
        if (found == font->sizes.end()) return false;
        out = found->second;
        return true;
    }
    void keep(const IString& f, std::int32_t s, const IString& text, const PictureTextSize& measured) {
        const std::lock_guard<std::mutex> lock(mutex_);
        Font& font = use(f, s);
        if (font.sizes.size() >= kMaxKeptTexts || font.bytes + text.length() > kMaxKeptBytes) {
            font.sizes.clear();
            font.bytes = 0;
        }
        if (font.sizes.emplace(text.str(), measured).second) font.bytes += text.length();
    }

private:
    // Long texts are known by their length and a hash of their bytes, not kept whole.
    struct Long {
        std::size_t length, hash;
        PictureTextSize size;
    };
    struct Font {
        IString face;
        std::int32_t size = 0;
        std::size_t bytes = 0;
        std::unordered_map<std::string, PictureTextSize> sizes;
        std::vector<Long> longTexts;  // the most recent last
    };

    // Under the lock.
    Font* find(const IString& f, std::int32_t s) {
        for (Font& font : fonts_)
            if (font.size == s && font.face == f) return &font;
        return nullptr;
    }
    // Under the lock: the font's measures, made the most recent; the least recent font's go when
    // there are too many.
    Font& use(const IString& f, std::int32_t s) {
        auto found = std::find_if(fonts_.begin(), fonts_.end(),
                                  [&](const Font& font) { return font.size == s && font.face == f; });
        if (found == fonts_.end()) {
            if (fonts_.size() >= kKeptFonts) fonts_.pop_back();
            fonts_.insert(fonts_.begin(), Font{f, s, 0, {}, {}});
        } else if (found != fonts_.begin()) {
            std::rotate(fonts_.begin(), found, found + 1);
        }
        return fonts_.front();
    }

    std::mutex mutex_;
    std::vector<Font> fonts_;  // the most recently kept first
};

KeptMeasures& keptMeasures() {
    static KeptMeasures kept;
    return kept;
}

}  // namespace

PictureTextSize measurePictureText(const IString& face, std::int32_t unitSize, const IString& text) {
    const std::int32_t size = std::clamp(unitSize, 1, kMaxUnitSize);
    const bool isLong = text.length() > kLongTextBytes;
    KeptMeasures& kept = keptMeasures();
    PictureTextSize measured{};
    const std::size_t hash = isLong ? std::hash<std::string_view>()(text.view()) : 0;
    if (isLong ? kept.findLong(face, size, text.length(), hash, measured)
               : kept.find(face, size, text, measured))
        return measured;
    thread_local LastFont last;
    last.use(face, size);
    const QFontMetricsF& m = *last.metrics;
    const double width =
        isLong ? last.characters().sum(text.view())
               : m.horizontalAdvance(QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.length())));
    measured = {rounded(width), rounded(m.ascent()), rounded(m.descent())};
    if (isLong)
        kept.keepLong(face, size, text.length(), hash, measured);
    else
        kept.keep(face, size, text, measured);
    return measured;
}

CharacterAdvances::CharacterAdvances(const QFont& font)
    : metrics_(std::make_unique<QFontMetricsF>(font)), basic_(0x10000, -1.0f) {}

CharacterAdvances::~CharacterAdvances() = default;

double CharacterAdvances::advance(char32_t c) {
    if (c < 0x10000) {
        float& a = basic_[c];
        if (a < 0) a = static_cast<float>(metrics_->horizontalAdvance(QChar(static_cast<char16_t>(c))));
        return a;
    }
    const auto found = others_.find(c);
    if (found != others_.end()) return found->second;
    const double a = metrics_->horizontalAdvance(QString::fromUcs4(&c, 1));
    others_.emplace(c, a);
    return a;
}

double CharacterAdvances::width(std::string_view utf8) {
    const std::size_t hash = std::hash<std::string_view>()(utf8);
    for (const Known& k : known_)
        if (k.length == utf8.size() && k.hash == hash) return k.width;
    const double total = sum(utf8);
    if (known_.size() >= kKnownLongTexts) known_.erase(known_.begin());
    known_.push_back({utf8.size(), hash, total});
    return total;
}

double CharacterAdvances::sum(std::string_view utf8) {
    double total = 0;
    for (std::size_t i = 0; i < utf8.size();) total += advance(next(utf8, i));
    return total;
}

CharacterAdvances::Part CharacterAdvances::visiblePart(std::string_view utf8, double x, double left,
                                                       double right, double overhang) {
    std::size_t i = 0, first = 0;
    for (; i < utf8.size(); first = i) {
        const double a = advance(next(utf8, i));
        if (x + a + overhang >= left) {
            i = first;
            break;
        }
        x += a;
    }
    if (first >= utf8.size()) return {utf8.size(), utf8.size(), x};
    const double start = x;
    while (i < utf8.size() && x - overhang <= right) x += advance(next(utf8, i));
    return {first, i, start};
}

char32_t CharacterAdvances::next(std::string_view utf8, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t extra;
    char32_t c;
    char32_t least;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, least = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= utf8.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return c;
}
