#pragma once
// Helpers of the printing tests: a directory for print files, the queue list and the tools that read
// what was printed (poppler's pdfinfo, pdftotext, pdftoppm) and what CUPS did (lpstat).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "GuiTestSupport.h"
#include "common/ResidentMemory.h"
#include "common/RunProgram.h"
#include "platform/gui/PrintDevices.h"

// CI starts CUPS with scripts/start-cups.sh; without it these tests fail, and say why.
inline ::testing::AssertionResult cupsWithPdfQueue() {
    if (!runProgram("lpstat", {"-r"}).contains("scheduler is running"))
        return ::testing::AssertionFailure()
               << "the CUPS scheduler is not running: run scripts/start-cups.sh";
    if (runProgram("lpstat", {"-p", "PDF"}).isEmpty())
        return ::testing::AssertionFailure() << "CUPS has no queue PDF: run scripts/start-cups.sh";
    return ::testing::AssertionSuccess();
}

// The level-3 queue enumeration, both calls; `count` receives the entries.
struct QueueList {
    std::vector<std::max_align_t> storage;
    ULONG count = 0;
    PRQINFO3* at(std::size_t i) { return reinterpret_cast<PRQINFO3*>(storage.data()) + i; }
};
inline QueueList enumerateQueues() {
    QueueList list;
    ULONG returned = 0, total = 0, needed = 0;
    SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr);
    list.storage.resize(needed / sizeof(std::max_align_t) + 1);
    EXPECT_EQ(SplEnumQueue(nullptr, 3, list.storage.data(), needed, &list.count, &total, &needed, nullptr),
              NO_ERROR);
    return list;
}

inline DEVOPENSTRUC openData(const char* address, DRIVDATA* data = nullptr) {
    return DEVOPENSTRUC{address, "DRIVER", data, "PM_Q_STD", nullptr, nullptr, nullptr, nullptr, nullptr};
}

// The page of a PDF rendered at 254 dots per inch, one pixel per 0.1 mm, grey; null when it fails.
inline QImage renderPage(const QString& pdf, const QString& directory) {
    const QString prefix = directory + "/page";
    runProgram("pdftoppm", {"-r", "254", "-gray", "-singlefile", pdf, prefix});
    return QImage(prefix + ".pgm");
}

// A field of pdfinfo's report ("Pages", "Page size", "Title").
inline QString pdfInfo(const QString& pdf, const QString& field) {
    for (const QString& line : runProgram("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith(field + ":")) return line.mid(field.size() + 1).trimmed();
    return {};
}

// The printing tests run with fake queues whose print files go to a directory of their own.
class PrintTest : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("PVO_TEST_PRINT_DIR", dir.path().toUtf8());
    }
    void TearDown() override {
        useSystemQueues();
        qunsetenv("PVO_TEST_PRINT_DIR");
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};
