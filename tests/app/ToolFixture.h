#pragma once
// What the tool tests share: tools made for the test canvas, their drawing recorded instead of painted,
// the position and status reports they post, and the canvas's own surface with the picture painted.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "CanvasFixture.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IHandler.h"
#include "tools/StatusEvents.h"

template <typename As>
using ToolMaker = std::function<std::unique_ptr<As>(DrawingCanvas*)>;

// Makes tools of one class for the canvas and its picture, for tables of tools held as `As`.
template <typename Tool, typename As = Tool>
ToolMaker<As> maker() {
    return [](DrawingCanvas* canvas) { return std::make_unique<Tool>(canvas, canvas->objectList.get()); };
}

// Collects the position and status reports posted to the window it handles: each with its parameters,
// the status texts as they read when the window gets them, and how many positions came.
class StatusEventLog : public IHandler {
public:
    struct Entry {
        ULONG id;
        IEventData p1, p2;
    };
    std::vector<Entry> entries;
    std::vector<IString> texts;
    int positions = 0;

    bool dispatchHandlerEvent(IEvent& event) override {
        const ULONG id = event.eventId();
        if (id != positionEvent && id != statusTextEvent) return false;
        entries.push_back({id, event.parameter1(), event.parameter2()});
        if (id == positionEvent)
            ++positions;
        else if (const auto* text = static_cast<const IString*>(event.parameter1().asPointer()))
            texts.push_back(*text);
        return false;
    }
    void clear() {
        entries.clear();
        texts.clear();
        positions = 0;
    }
};

// Tools draw into a recording presentation space, so that what they drew can be read back.
class RecordingFixture : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        kept = canvas->keptPresSpace;
        canvas->keptPresSpace = &recording;
    }
    void TearDown() override {
        canvas->keptPresSpace = kept;
        CanvasFixture::TearDown();
    }

    RecordingPresSpace recording;
    IPresSpaceHandle kept;
};

// As RecordingFixture, with the reports going to a window of the test, from a fresh run: no position
// tracked and no status text shown yet.
class ToolFixture : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        log.handleEventsFor(&target);
        setStatusEventTarget(&target);
        DrawingTool::lastTrackedPoint = IPoint(-1, -1);
        DrawingTool::lastStatusText = IString();
    }
    void TearDown() override {
        setStatusEventTarget(nullptr);
        RecordingFixture::TearDown();
    }

    // The reports posted since the last call; the window gets them when it handles its events.
    std::vector<StatusEventLog::Entry> delivered() {
        settleWindows();
        std::vector<StatusEventLog::Entry> entries = std::move(log.entries);
        log.clear();
        return entries;
    }
    std::vector<ULONG> deliveredIds() {
        std::vector<ULONG> ids;
        for (const StatusEventLog::Entry& entry : delivered()) ids.push_back(entry.id);
        return ids;
    }
    std::vector<IString> deliveredTexts() {
        settleWindows();
        std::vector<IString> texts = std::move(log.texts);
        log.clear();
        return texts;
    }

    ICanvas target{1, nullptr, nullptr};
    StatusEventLog log;
};

// On the canvas's own surface, without the raster, so that what a tool leaves behind shows in the pixels.
class SurfaceFixture : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        ShowRaster = 0;
        SnapToRaster = 0;
    }

    // Shows the small page with the picture painted and no guide lines, and keeps its pixels in `before`.
    void paintPage() {
        showSmallPage();
        ASSERT_TRUE(sendPaint({0, 0, 300, 200}));
        waitForPaintThreads();
        canvas->lastPoint = IPoint(-1, -1);
        before = surfaceImage();
    }
    // The guide lines through the last point are the only trace a tool may leave.
    QImage withoutGuides(DrawingTool& tool) {
        tool.drawGuides(canvas->keptPresSpace);
        const QImage image = surfaceImage();
        tool.drawGuides(canvas->keptPresSpace);
        return image;
    }
    // Paints an object out in white, so that the page shows only what else was drawn.
    void paintOut(PictureObject& object) {
        GpiSetColor(canvas->keptPresSpace, CLR_WHITE);
        object.draw(canvas->keptPresSpace);
        GpiSetColor(canvas->keptPresSpace, CLR_DEFAULT);
    }

    QImage before;
};
