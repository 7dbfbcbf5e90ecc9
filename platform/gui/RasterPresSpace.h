#pragma once
// A presentation space that rasterises into an RGB32 image, without antialiasing, so that whatever is
// drawn twice in FM_XOR or FM_INVERT leaves every pixel as it was.
//
// Lines, boxes, ellipses, arcs and areas are rasterised here, straight on the image's rows, each
// primitive touching each of its pixels exactly once; LINETYPE_LONGDASH applies to lines and box
// outlines (nothing draws dashed curves). Texts are rendered by Qt once per font and text and kept as
// runs of pixels. Device units are image pixels with the origin at the lower left and y upwards. One
// thread at a time may draw, from any thread: nothing here needs the user-interface thread.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/PresSpace.h"

class CharacterAdvances;
class QFont;
class QImage;
class QString;

class RasterPresSpace : public PresSpace {
public:
    // Draws into an image of its own of this size, white at first.
    RasterPresSpace(int width, int height);
    // Draws into `target` (Format_RGB32), which must outlive this presentation space.
    explicit RasterPresSpace(QImage& target);
    ~RasterPresSpace() override;
    RasterPresSpace(const RasterPresSpace&) = delete;
    RasterPresSpace& operator=(const RasterPresSpace&) = delete;

    QImage& image() { return *image_; }
    const QImage& image() const { return *image_; }

    // The device point p is drawn at image pixel p + offset (lower-left origin), so that an image can
    // hold any part of a larger device space. (0, 0) by default.
    void setDeviceOffset(const IPoint& offset) { offset_ = offset; }
    IPoint deviceOffset() const { return offset_; }

    // The 0xAARRGGBB value a colour index paints with; unknown indexes paint black.
    static std::uint32_t rgbOf(LONG colour);

    std::unique_ptr<InvertImage> recordInverted(const std::function<void(PresSpace&)>& draw,
                                                std::int64_t maxPixels) override;

protected:
    void devInvertImage(const InvertImage& image, const IPoint& deviceOffset) override;
    void devLine(const IPoint& from, const IPoint& to) override;
    void devLines(const IPoint* ends, std::size_t count) override;
    void devBox(const IPoint& a, const IPoint& b, bool fill) override;
    void devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) override;
    void devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                double sweepDeg) override;
    void devPolygon(const std::vector<IPoint>& points) override;
    void devText(const IPoint& baselineStart, const IString& text) override;
    DeviceTextBox devTextBox(const IString& text, std::int32_t pixelSize) override;
    DeviceTextBox unitTextBox(const IString& text, std::int32_t unitSize) override;
    void devFillRect(const IRectangle& devicePixels, LONG colour) override;

private:
    class Pixels;
    struct TextCache;
    // The pixels for one primitive in the current colour and mix; null when there is no image.
    Pixels pixels();
    Pixels pixels(std::uint32_t overpaintRgb);
    // A text beyond kLongTextBytes: only the characters that reach the visible columns are drawn.
    // `overhang`: how far its glyphs may reach beyond their advances, ascent and descent.
    void drawVisiblePart(const IPoint& baselineStart, const IString& text, const QFont& font,
                         CharacterAdvances& advances, std::int32_t ascent, std::int32_t descent,
                         std::int32_t overhang);
    void drawTextWithPainter(double baselineX, double baselineY, const QString& text, const QFont& font);

    std::unique_ptr<QImage> own_;
    QImage* image_;
    IPoint offset_;
    std::unique_ptr<TextCache> texts_;
};
