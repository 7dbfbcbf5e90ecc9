#pragma once
// A drawing canvas in its view port, as the main window makes them, with every setting at its initial
// value. The semaphore names are unique in the process, so one canvas exists at a time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "model/BoxObject.h"
#include "model/PictureObject.h"
#include "model/PictureObjectList.h"
#include "picfile/SettingsGuard.h"
#include "platform/core/DosProcess.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/RecordingPresSpace.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/WindowSurface.h"
#include "tools/DrawingTool.h"

// Lets Qt lay the windows out and deliver what it has queued.
inline void settleWindows() {
    for (int i = 0; i < 5; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A picture object that draws nothing but notes how it was asked to, and hits what its rectangle meets.
class ProbeObject : public PictureObject {
public:
    struct Log {
        std::vector<LONG> drawColours;
        std::vector<IRectangle> testedAreas;
    };
    ProbeObject(const IRectangle& bounds, Log& log) : bounds_(bounds), log_(&log) {}
    void draw(IPresSpaceHandle hps) override { log_->drawColours.push_back(GpiQueryColor(hps)); }
    IRectangle boundingRect() const override { return bounds_; }
    bool intersects(const IRectangle& area) const override {
        log_->testedAreas.push_back(area);
        return PictureObject::intersects(area);
    }

private:
    IRectangle bounds_;
    Log* log_;
};

class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        viewPort = new DrawingViewPort(nullptr, nullptr, &toolIndex, canvas);
        ASSERT_EQ(canvas, viewPort->canvas);
    }
    void TearDown() override {
        if (!viewPort) return;
        waitForPaintThreads();
        delete viewPort;
    }

    // A small page at zoom 1.0, wholly visible in a shown view port, so that the canvas's retained
    // surface holds every pixel of it. The paint handler is attached once the windows have settled.
    void showSmallPage(std::int32_t width = 300, std::int32_t height = 200) {
        paperWidth = width;
        paperHeight = height;
        canvas->setZoom(1.0);
        canvas->updateTransform(canvas->keptPresSpace);
        canvas->updateCanvasSize();
        viewPort->windowSizeTo(ISize(width + 100, height + 100));
        viewPort->show();
        settleWindows();
        paintHandler.handleEventsFor(canvas);
        canvas->paintHandler = &paintHandler;
    }

    // Sends a paint message for an area of the canvas, in window pixels, the way the platform does.
    bool sendPaint(const IRectangle& area) {
        IPaintEvent event(canvas, area, IPresSpaceHandle());
        return canvas->dispatch(event);
    }

    std::int32_t paintThreads() {
        DosRequestMutexSem(canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
        const std::int32_t count = paintThreadCount;
        DosReleaseMutexSem(canvas->threadCountMutex);
        return count;
    }

    // Until every paint thread has counted itself out and given drawingMutex back.
    void waitForPaintThreads() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (paintThreads() != 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "paint threads never finished";
            DosSleep(1);
        }
        // A tool or command that never gave drawingMutex back fails here, not at ctest's time-out.
        ASSERT_EQ(DosRequestMutexSem(canvas->drawingMutex, 10000), NO_ERROR) << "drawingMutex is never given back";
        DosReleaseMutexSem(canvas->drawingMutex);
    }

    // The canvas's retained pixels at a window pixel (lower-left origin).
    QRgb pixel(const QImage& image, int x, int y) const {
        const QRect area = canvas->surface()->area();
        const int h = canvas->windowSize().height();
        return image.pixel(x - area.x(), h - 1 - y - area.y());
    }
    QImage surfaceImage() const { return canvas->surface()->imageCopy(); }
    // Paints the area and waits until the paint thread is done.
    QImage paintAndRead(const IRectangle& area) {
        EXPECT_TRUE(sendPaint(area));
        waitForPaintThreads();
        return surfaceImage();
    }
    static int countNonWhite(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }

    void addProbe(const IRectangle& bounds, bool selected = false) {
        auto probe = std::make_unique<ProbeObject>(bounds, probeLog);
        if (selected) probe->select();
        canvas->objectList->addAsLast(std::move(probe));
    }
    BoxObject* addBox(const IPoint& origin, std::int32_t width, std::int32_t height, bool selected = false) {
        auto box = std::make_unique<BoxObject>(origin, width, height, 0);
        if (selected) box->select();
        BoxObject* raw = box.get();
        canvas->objectList->addAsLast(std::move(box));
        return raw;
    }

    SettingsGuard settings;
    std::int32_t toolIndex = 0;
    DrawingViewPort* viewPort = nullptr;
    DrawingCanvas* canvas = nullptr;
    CanvasPaintHandler paintHandler;
    ProbeObject::Log probeLog;
};
