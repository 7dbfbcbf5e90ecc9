#pragma once
// What the printing tests share: a main window over fake print queues whose jobs land as PDF files in a
// directory of the test's own, the printer dialog run through command 6006, job-property records, and
// the poppler tools that read what was printed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "common/ModalDialogs.h"
#include "common/RunProgram.h"
#include "model/PictureObject.h"
#include "platform/gui/FakeQueueSource.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/PrintDevices.h"
#include "shell/PrintThreadFn.h"
#include "shell/PrinterSetup.h"
#include "shell/WorkInFlight.h"

namespace printing_test {

// Where a stand-in print system stops answering: a question waits until the test lets it through, or
// for a patience of its own, so that a window that waits for it makes the test fail instead of hang.
// Each question notes its thread.
class AnswerGate {
public:
    explicit AnswerGate(std::chrono::seconds patience) : patience_(patience) {}
    void await() {
        std::unique_lock lock(mutex_);
        askedOn_.push_back(std::this_thread::get_id());
        answered_.wait_for(lock, patience_, [this] { return answering_; });
    }
    void answer(bool answering = true) {
        {
            const std::lock_guard lock(mutex_);
            answering_ = answering;
        }
        answered_.notify_all();
    }
    std::vector<std::thread::id> askedOn() {
        const std::lock_guard lock(mutex_);
        return askedOn_;
    }
    int asked() { return static_cast<int>(askedOn().size()); }

private:
    const std::chrono::seconds patience_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool answering_ = false;
    std::vector<std::thread::id> askedOn_;
};

constexpr unsigned long kPrintCommand = 6005;
constexpr unsigned long kPrinterSetupCommand = 6006;
constexpr unsigned long kQueueList = 22001;
constexpr unsigned long kJobProperties = 22002;
constexpr unsigned long kPrintFileField = 22003;
constexpr unsigned long kPrintToFile = 22004;

// Three queues: one with a comment, one without (the list shows its name), one whose driver name has
// no device part.
inline std::vector<FakeQueue> standardQueues() {
    return {{"LASER", "Laser in room 2", "LP1,LP2", "LASERDRV.Model A"},
            {"INK", "", "IP", "INKDRV.Ink B"},
            {"PLAIN", "Plain paper", "PP", "PLAINDRV"}};
}

inline std::string deviceOf(const DRIVDATA* data) {
    if (!data) return "<no driver data>";
    return std::string(data->szDeviceName, strnlen(data->szDeviceName, sizeof data->szDeviceName));
}

inline JobProperties propertiesOf(const DRIVDATA* data) {
    JobProperties properties;
    EXPECT_TRUE(decodeDriverData(data, &properties)) << "the driver data is not a job-properties record";
    return properties;
}

inline JobProperties a4(bool landscape) {
    JobProperties properties;
    properties.paperName = "A4";
    properties.landscape = landscape;
    return properties;
}

// A heap record as a PrinterSetup keeps it, claiming `cb` bytes.
inline DRIVDATA* driverRecord(const JobProperties& properties, const char* device, LONG cb = DRIVDATA_SIZE) {
    auto* data =
        static_cast<DRIVDATA*>(std::calloc(1, static_cast<std::size_t>(std::max(cb, DRIVDATA_SIZE))));
    encodeDriverData(properties, device, data, DRIVDATA_SIZE);
    data->cb = cb;
    return data;
}

// Gives the setup job properties to remember, as an earlier selection would have left them.
inline void rememberJobProperties(PrinterSetup& setup, DRIVDATA* data) {
    std::free(setup.driverData);
    setup.driverData = data;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PDF that its writer has finished: the header at the start, the end marker at the end.
inline bool isCompletePdf(const std::string& path) {
    const std::string text = fileText(path);
    return text.starts_with("%PDF-") &&
           text.find("%%EOF", text.size() > 32 ? text.size() - 32 : 0) != std::string::npos;
}

// The finished PDFs of a directory, by name, sorted.
inline std::vector<std::string> completePdfs(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().extension() == ".pdf" && isCompletePdf(entry.path().string()))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first page rendered in grey at 100 dots per inch; null when it cannot be rendered.
inline QImage renderFirstPage(const std::string& pdf, const std::string& directory, const std::string& name) {
    const QString prefix = QString::fromStdString(directory + "/" + name);
    runProgram("pdftoppm", {"-r", "100", "-gray", "-singlefile", QString::fromStdString(pdf), prefix});
    return QImage(prefix + ".pgm");
}

inline int darkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

// Queues that answer the question for them, whose print system then stops answering once it is asked to
// take a job, until the test lets it go (or after `limit`, so that nothing hangs for good).
class HungQueues : public FakeQueueSource {
public:
    explicit HungQueues(const std::string& directory, std::chrono::seconds limit = std::chrono::seconds(30))
        : FakeQueueSource(standardQueues(), "INK;", IString(directory)), gate_(limit) {}
    void askedToTakeJob() override { gate_.await(); }
    void answer() { gate_.answer(); }
    int asked() { return gate_.asked(); }

private:
    AnswerGate gate_;
};

// An object that takes its time on paper, so that a print to file is caught half written.
class SlowOnPaper : public PictureObject {
public:
    explicit SlowOnPaper(std::atomic<int>& drawn) : drawn_(&drawn) {}
    // The print thread makes the copies: they keep the screen's thread of the original.
    std::unique_ptr<PictureObject> clone() const override {
        auto copy = std::make_unique<SlowOnPaper>(*drawn_);
        copy->screenThread_ = screenThread_;
        return copy;
    }
    void draw(IPresSpaceHandle hps) override {
        const IPoint from(100, 100), to(900, 900);
        GpiMove(hps, &from);
        GpiLine(hps, &to);
        if (std::this_thread::get_id() == screenThread_) return;
        ++*drawn_;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

private:
    std::atomic<int>* drawn_;
    std::thread::id screenThread_ = std::this_thread::get_id();
};

}  // namespace printing_test

// A main window whose printer choice sees the fake queues (default "INK;"), printing into printDir.
class PrintingFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        setenv("PVO_TEST_PRINT_DIR", printDir.path().c_str(), 1);
        useFakeQueuesForTesting(printing_test::standardQueues(), "INK;");
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        useSystemQueues();
        unsetenv("PVO_TEST_PRINT_DIR");
    }

    // The window's printer choice, once the print system has answered.
    PrinterSetup& setup() {
        if (!processEventsUntil([] { return !spoolerQueryRunning(); }, 10000))
            throw std::runtime_error("the print system was still being asked after 10 s");
        PrinterSetup* chosen = window->printerSetup();
        if (!chosen) throw std::runtime_error("the window found no printer");
        return *chosen;
    }

    // Command 6006; `answer` acts on the printer dialog once it shows, and ends it.
    void runPrinterDialog(const std::function<void(QWidget*)>& answer) {
        bool shown = false;
        whenModalDialogShows([&](QWidget* dialog) {
            shown = true;
            const QPointer<QWidget> guard(dialog);
            answer(dialog);
            if (!processEventsUntil([&] { return !guard || !guard->isVisible(); }, 5000)) {
                ADD_FAILURE() << "the printer dialog stayed open";
                pressButton(dialog, DID_CANCEL);
            }
        });
        EXPECT_TRUE(sendCommand(printing_test::kPrinterSetupCommand));
        // The dialog comes once the print system has been asked again, beside the window.
        EXPECT_TRUE(processEventsUntil([&] { return shown; }, 10000)) << "no printer dialog";
    }

    // Until the window's print threads have finished their jobs.
    ::testing::AssertionResult printThreadsFinish(int timeoutMs = 30000) {
        if (processEventsUntil([&] { return runningPrintThreads(window) == 0; }, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << runningPrintThreads(window) << " print threads still run";
    }

    TempDir printDir;
};
