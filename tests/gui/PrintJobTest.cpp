// Print jobs: documents written as PDF files, sent to a CUPS queue, measured on an information context,
// printed from another thread, and the calls' failures.
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "PrintTestSupport.h"
#include "common/OwnCupsQueue.h"
#include "common/StandInPrintSystem.h"
#include "platform/gui/CupsJob.h"
#include "platform/core/UiThread.h"

namespace {

using namespace std::chrono_literals;

class PrintJobTest : public PrintTest {
protected:
    // STARTDOC, what `draw` draws into the job's space, ENDDOC, close.
    void printJob(HDC dc, const char* title, const std::function<void(HPS)>& draw = {}) {
        // An ASSERT in a void helper only returns from the helper, so a zero context skips the
        // job, and the test's later checks still run.
        ASSERT_NE(dc, 0u);
        // PU_LOMETRIC gives 0.1 mm units, the only units the failure test shows to be accepted.
        // GPIA_ASSOC associates the space with the context as it is created.
        HPS ps = GpiCreatePS(1, dc, nullptr, PU_LOMETRIC | GPIA_ASSOC);
        ASSERT_TRUE(ps);
        // STARTDOC gets the title's length from strlen, so no terminator is counted.
        EXPECT_EQ(
            DevEscape(dc, DEVESC_STARTDOC, static_cast<LONG>(std::strlen(title)), title, nullptr, nullptr),
            DEV_OK);
        if (draw) draw(ps);
        EXPECT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
        // The space is released from the context and destroyed before the context itself is
        // closed.
        EXPECT_TRUE(GpiAssociate(ps, 0));
        EXPECT_TRUE(GpiDestroyPS(ps));
        EXPECT_TRUE(DevCloseDC(dc));
    }
};

// Only the first five bytes are compared with the PDF header, and a file that cannot be opened
// gives false.
bool isPdf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

// A line, a box outline, a filled box near the page's lower left corner and a text, in 0.1 mm.
void drawSample(HPS ps) {
    // The information-context test measures this same 23-point font and text.
    ps->setFont("Times New Roman", 23);
    const IPoint lineFrom(200, 1500), lineTo(1800, 1500);
    GpiMove(ps, &lineFrom);
    GpiLine(ps, &lineTo);
    const IPoint boxFrom(500, 500), boxTo(1000, 800);
    GpiMove(ps, &boxFrom);
    GpiBox(ps, DRO_OUTLINE, &boxTo, 0, 0);
    // The filled box spans 20 mm by 10 mm from a point 10 mm in from the left and bottom edges.
    const IPoint fillFrom(100, 100), fillTo(300, 200);
    GpiMove(ps, &fillFrom);
    GpiBox(ps, DRO_FILL, &fillTo, 0, 0);
    // The text starts 20 mm from the left with its baseline 250 mm up, which is what the first
    // test checks.
    const IPoint text(200, 2500);
    GpiCharStringAt(ps, &text, 7, "Pictavo");
}

// The darkest pixel within one pixel of (x, row); 255 outside the image.
int darkest(const QImage& page, int x, int row) {
    // Starting at white, the loop takes the minimum qGray over the 3x3 neighbourhood, which
    // tolerates a one-pixel offset from rounding. Points off the image are skipped by valid().
    int d = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (page.valid(x + dx, row + dy)) d = std::min(d, qGray(page.pixel(x + dx, row + dy)));
    return d;
}

TEST_F(PrintJobTest, ADirectJobWritesThePageAsPdfInTenthsOfAMillimetreFromTheLowerLeft) {
    const QString file = path("out.pdf");
    const QByteArray name = file.toUtf8();
    const DEVOPENSTRUC data = openData(name.constData());
    printJob(DevOpenDC(1, OD_DIRECT, "*", 4, &data, 0), "Drawing one", drawSample);

    ASSERT_TRUE(isPdf(file));
    EXPECT_EQ(pdfInfo(file, "Title"), "Drawing one");
    EXPECT_EQ(pdfInfo(file, "Pages"), "1");
    // 595 x 842 points is A4 at 72 points to the inch.
    EXPECT_TRUE(pdfInfo(file, "Page size").startsWith("595 x 842")) << "A4 unless the job says otherwise";

    // The text, 20 mm from the left edge, its baseline 250 mm above the bottom (47 mm = 133.2 pt from
    // the top), 3 mm high.
    const QString words = runProgram("pdftotext", {"-bbox", file, "-"});
    // pdftotext -bbox measures from the top of the page in points. The captures are xMin, yMin and
    // yMax of the word.
    const QRegularExpressionMatch word =
        QRegularExpression(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Pictavo<)re")
            .match(words);
    ASSERT_TRUE(word.hasMatch()) << words.toStdString();
    // A millimetre is about 2.835 points, so 20 mm is about 56.7 pt. The baseline 250 mm up an A4
    // page of 297 mm lies 47 mm from the top.
    constexpr double mm = 72.0 / 25.4;
    EXPECT_NEAR(word.captured(1).toDouble(), 20 * mm, 0.5);
    // yMin must be more than 2 mm above the baseline, so the glyphs stand above it rather than
    // hanging below.
    EXPECT_LT(word.captured(2).toDouble(), 47 * mm - 2 * mm);
    // yMax, the bottom of the word box, must lie within 1 mm of the baseline.
    EXPECT_NEAR(word.captured(3).toDouble(), 47 * mm, 1 * mm);

    // At 254 dpi a pixel is 0.1 mm: row = 2970 - y.
    const QImage page = renderPage(file, dir.path());
    ASSERT_FALSE(page.isNull());
    // 2970 rows at 0.1 mm each make the 297 mm A4 height.
    ASSERT_NEAR(page.height(), 2970, 1);
    const struct {
        int x, y;
        bool dark;
    } probes[] = {
        {500, 650, true},   {1000, 650, true},   {750, 500, true},   {750, 800, true},  // the box's edges
        {750, 650, false},  {480, 650, false},   {1020, 650, false},                    // inside, outside
        {200, 150, true},   {100, 100, true},    {300, 200, true},                      // the filled box
        {200, 2820, false},                                                             // not upside down
        {1000, 1500, true}, {1000, 1520, false},                                        // the line
    };
    for (const auto& p : probes) {
        // Image rows count down from the top: y = 650 becomes row 2320.
        const int d = darkest(page, p.x, 2970 - p.y);
        if (p.dark)
            EXPECT_LT(d, 128) << "(" << p.x << ", " << p.y << ")";
        else
            EXPECT_GT(d, 230) << "(" << p.x << ", " << p.y << ")";
    }
}

TEST_F(PrintJobTest, AnEmptyDocumentIsStillAValidPdfOfOnePage) {
    const QString file = path("empty.pdf");
    const QByteArray name = file.toUtf8();
    const DEVOPENSTRUC data = openData(name.constData());
    // No draw function is given, yet the file must still be a one-page PDF.
    printJob(DevOpenDC(1, OD_DIRECT, "*", 9, &data, 0), "Empty");
    ASSERT_TRUE(isPdf(file));
    EXPECT_EQ(pdfInfo(file, "Pages"), "1");
}

TEST_F(PrintJobTest, WithoutALogAddressTheDirectJobWritesPrinterOutInTheWorkingDirectory) {
    const QString before = QDir::currentPath();
    // The working directory is changed only around the job and restored right after. printJob's
    // ASSERTs only leave the helper, so the restore still runs if one of them fails.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const DEVOPENSTRUC data = openData(nullptr);
    printJob(DevOpenDC(1, OD_DIRECT, "*", 4, &data, 0), "Default file");
    QDir::setCurrent(before);
    EXPECT_TRUE(isPdf(path("PRINTER.OUT")));
}

TEST_F(PrintJobTest, JobsOnAFakeQueueArePdfFilesCountedPerQueue) {
    // lastFakePrintFile is empty before any job. Each job on FAKE then becomes a file numbered
    // from 1 in the test's folder.
    useFakeQueuesForTesting({{"FAKE", "Fake printer", "FP", "FAKEDRV.Model"}}, "FAKE;");
    EXPECT_EQ(lastFakePrintFile("FAKE"), "");
    const DEVOPENSTRUC data = openData("FAKE");
    printJob(DevOpenDC(1, OD_QUEUED, "*", 9, &data, 0), "First", drawSample);
    printJob(DevOpenDC(1, OD_QUEUED, "*", 9, &data, 0), "Second");
    const QString second = path("FAKE-2.pdf");
    EXPECT_EQ(lastFakePrintFile("FAKE"), IString(second.toStdString()));
    ASSERT_TRUE(isPdf(path("FAKE-1.pdf")));
    ASSERT_TRUE(isPdf(second));
    EXPECT_EQ(pdfInfo(path("FAKE-1.pdf"), "Title"), "First");
    EXPECT_TRUE(runProgram("pdftotext", {path("FAKE-1.pdf"), "-"}).contains("Pictavo"));
    // The second job draws nothing, so its text must not contain the word.
    EXPECT_FALSE(runProgram("pdftotext", {second, "-"}).contains("Pictavo"));
}

TEST_F(PrintJobTest, TheJobPropertiesGivenSetThePage) {
    useFakeQueuesForTesting({{"FAKE", "", "FP", "FAKEDRV.Model"}}, "");
    // The storage is sized in max_align_t units rounded up by one, which holds at least
    // DRIVDATA_SIZE bytes and is aligned for the DRIVDATA cast.
    std::vector<std::max_align_t> storage(DRIVDATA_SIZE / sizeof(std::max_align_t) + 1);
    auto* driv = reinterpret_cast<DRIVDATA*>(storage.data());
    JobProperties letter;
    letter.paperName = "Letter";
    // These are 215.9 mm by 279.4 mm in 0.1 mm units. Landscape swaps them to 11 x 8.5 inches,
    // which is 792 x 612 points.
    letter.paperWidth = 2159;
    letter.paperHeight = 2794;
    letter.landscape = true;
    ASSERT_TRUE(encodeDriverData(letter, "Model", driv, DRIVDATA_SIZE));
    // The same job properties go to a queued and a direct context. The queued file is found
    // through lastFakePrintFile, and the direct one by its own path.
    for (const LONG type : {OD_QUEUED, OD_DIRECT}) {
        const QString direct = path("letter.pdf");
        const QByteArray name = direct.toUtf8();
        const DEVOPENSTRUC data = openData(type == OD_QUEUED ? "FAKE" : name.constData(), driv);
        printJob(DevOpenDC(1, type, "*", 4, &data, 0), "Letter");
        const QString file =
            type == OD_QUEUED ? QString::fromStdString(lastFakePrintFile("FAKE").str()) : direct;
        EXPECT_TRUE(pdfInfo(file, "Page size").startsWith("792 x 612"))
            << pdfInfo(file, "Page size").toStdString();
    }
}

TEST_F(PrintJobTest, ClosingTheContextWithTheDocumentOpenStillWritesIt) {
    const QString file = path("closed.pdf");
    const QByteArray name = file.toUtf8();
    const DEVOPENSTRUC data = openData(name.constData());
    const HDC dc = DevOpenDC(1, OD_DIRECT, "*", 4, &data, 0);
    HPS ps = GpiCreatePS(1, dc, nullptr, PU_LOMETRIC | GPIA_ASSOC);
    ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, 6, "Closed", nullptr, nullptr), DEV_OK);
    drawSample(ps);
    // The context is closed while STARTDOC is still open, and the test requires the file to be
    // finished anyway.
    EXPECT_TRUE(DevCloseDC(dc));
    // The space outlives its context; drawing into it does nothing.
    drawSample(ps);
    EXPECT_TRUE(GpiDestroyPS(ps));
    ASSERT_TRUE(isPdf(file));
    EXPECT_TRUE(runProgram("pdftotext", {file, "-"}).contains("Pictavo"));
}

TEST_F(PrintJobTest, AnInformationContextMeasuresTextsAsTheJobDoesAndPrintsNothing) {
    useFakeQueuesForTesting({{"FAKE", "", "FP", "FAKEDRV.Model"}}, "");
    const DEVOPENSTRUC data = openData("FAKE");
    auto measure = [](HPS ps) {
        ps->setFont("Times New Roman", 23);
        std::array<IPoint, TXTBOX_COUNT> box;
        EXPECT_TRUE(GpiQueryTextBox(ps, 7, "Pictavo", TXTBOX_COUNT, box.data()));
        return box;
    };
    const HDC info = DevOpenDC(1, OD_INFO, "*", 4, &data, 0);
    ASSERT_NE(info, 0u);
    // A presentation space is made on the information context just as on a job context, so
    // measuring works the same way.
    HPS ps = GpiCreatePS(1, info, nullptr, PU_LOMETRIC | GPIA_ASSOC);
    ASSERT_TRUE(ps);
    const auto box = measure(ps);
    // 23 points are 30 units; the box holds the ascent and the descent.
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y() - box[TXTBOX_BOTTOMLEFT].y(), 33);
    EXPECT_LT(box[TXTBOX_BOTTOMLEFT].y(), 0);
    // The width of about 90 units is 9 mm, and the concatenation point sits on the baseline where
    // the next text would start.
    EXPECT_NEAR(box[TXTBOX_BOTTOMRIGHT].x(), 90, 2);
    EXPECT_EQ(box[TXTBOX_CONCAT], IPoint(box[TXTBOX_BOTTOMRIGHT].x(), 0));
    // The information context refuses STARTDOC. Drawing on it is allowed, but the empty
    // lastFakePrintFile shows no job came of it.
    EXPECT_EQ(DevEscape(info, DEVESC_STARTDOC, 1, "x", nullptr, nullptr), DEVESC_NOTIMPLEMENTED);
    drawSample(ps);
    EXPECT_TRUE(GpiDestroyPS(ps));
    EXPECT_TRUE(DevCloseDC(info));
    EXPECT_EQ(lastFakePrintFile("FAKE"), "") << "an information context made a job";

    // The same measure on a real queued job must give an identical box, so sizes taken on an
    // information context hold when the job prints.
    printJob(DevOpenDC(1, OD_QUEUED, "*", 4, &data, 0), "Measured", [&](HPS job) {
        const auto printed = measure(job);
        EXPECT_EQ(printed, box);
    });
}

TEST_F(PrintJobTest, FailuresAreReportedByResults) {
    useFakeQueuesForTesting({{"FAKE", "", "FP", "FAKEDRV.Model"}}, "");
    const DEVOPENSTRUC unknown = openData("NOSUCHQUEUE");
    // Each failure here is reported by a zero handle, a false result or DEVESC_ERROR, and none of
    // them throws.
    EXPECT_EQ(DevOpenDC(1, OD_QUEUED, "*", 9, &unknown, 0), 0u);
    EXPECT_EQ(DevOpenDC(1, OD_INFO, "*", 4, &unknown, 0), 0u);
    // A print file names no queue; with job properties it is measured by them.
    std::array<char, DRIVDATA_SIZE> record{};
    auto* properties = reinterpret_cast<DRIVDATA*>(record.data());
    ASSERT_TRUE(encodeDriverData(JobProperties{}, "Model", properties, DRIVDATA_SIZE));
    const DEVOPENSTRUC printFile = openData("PRINTER.OUT", properties);
    const HDC fileInfo = DevOpenDC(1, OD_INFO, "*", 4, &printFile, 0);
    EXPECT_NE(fileInfo, 0u);
    EXPECT_TRUE(DevCloseDC(fileInfo));
    const DEVOPENSTRUC fake = openData("FAKE");
    EXPECT_EQ(DevOpenDC(1, 3, "*", 4, &fake, 0), 0u) << "an unknown context type";
    EXPECT_EQ(DevOpenDC(1, OD_QUEUED, "*", 4, nullptr, 0), 0u);

    // 12345678 was never returned by DevOpenDC, so every call given it fails.
    EXPECT_FALSE(DevCloseDC(12345678));
    EXPECT_EQ(DevEscape(12345678, DEVESC_STARTDOC, 1, "x", nullptr, nullptr), DEVESC_ERROR);
    EXPECT_FALSE(GpiCreatePS(1, 12345678, nullptr, PU_LOMETRIC | GPIA_ASSOC));

    const HDC dc = DevOpenDC(1, OD_QUEUED, "*", 4, &fake, 0);
    ASSERT_NE(dc, 0u);
    EXPECT_FALSE(GpiCreatePS(1, dc, nullptr, 0x0008 | GPIA_ASSOC)) << "units other than 0.1 mm";
    // The order rules are checked on one queued context: ENDDOC before any STARTDOC fails, an
    // unknown escape is not implemented, a second STARTDOC while a document is open fails, and
    // ENDDOC then succeeds.
    EXPECT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEVESC_ERROR) << "end before start";
    EXPECT_EQ(DevEscape(dc, 1234, 0, nullptr, nullptr, nullptr), DEVESC_NOTIMPLEMENTED);
    EXPECT_EQ(DevEscape(dc, DEVESC_STARTDOC, 1, "a", nullptr, nullptr), DEV_OK);
    EXPECT_EQ(DevEscape(dc, DEVESC_STARTDOC, 1, "b", nullptr, nullptr), DEVESC_ERROR) << "started twice";
    EXPECT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);

    // A space is associated with one context at a time, and only spaces made here are destroyed here.
    HPS ps = GpiCreatePS(1, dc, nullptr, PU_LOMETRIC);
    ASSERT_TRUE(ps);
    EXPECT_TRUE(GpiAssociate(ps, dc));
    EXPECT_FALSE(GpiAssociate(ps, dc));
    EXPECT_TRUE(GpiAssociate(ps, 0));
    EXPECT_FALSE(GpiAssociate(ps, 12345678));
    EXPECT_TRUE(GpiDestroyPS(ps));
    EXPECT_FALSE(GpiDestroyPS(ps));
    EXPECT_TRUE(DevCloseDC(dc));
    EXPECT_FALSE(DevCloseDC(dc));

    // A print file that cannot be written fails at the start of the document.
    const QByteArray bad = path("no/such/dir/out.pdf").toUtf8();
    const DEVOPENSTRUC direct = openData(bad.constData());
    // Opening the context succeeds even for a path in a folder that does not exist; the failure
    // comes only at STARTDOC.
    const HDC unwritable = DevOpenDC(1, OD_DIRECT, "*", 4, &direct, 0);
    ASSERT_NE(unwritable, 0u);
    EXPECT_EQ(DevEscape(unwritable, DEVESC_STARTDOC, 1, "x", nullptr, nullptr), DEVESC_ERROR);
    EXPECT_TRUE(DevCloseDC(unwritable));
}

TEST_F(PrintJobTest, APrintThreadPrintsWhileTheUserInterfaceThreadServesIt) {
    const QString file = path("thread.pdf");
    const QByteArray name = file.toUtf8();
    std::atomic<bool> done{false};
    // The print thread ignores every result, and its output is judged only by the file. Setting
    // done before wakeUserInterfaceWait lets the woken wait see the condition met.
    std::thread printer([&] {
        const DEVOPENSTRUC data = openData(name.constData());
        const HDC dc = DevOpenDC(1, OD_DIRECT, "*", 9, &data, 0);
        HPS ps = GpiCreatePS(1, dc, nullptr, PU_LOMETRIC | GPIA_ASSOC);
        DevEscape(dc, DEVESC_STARTDOC, 6, "Thread", nullptr, nullptr);
        if (ps) drawSample(ps);
        DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr);
        GpiAssociate(ps, 0);
        GpiDestroyPS(ps);
        DevCloseDC(dc);
        done = true;
        wakeUserInterfaceWait();
    });
    // The main thread serves the print thread's requests while it waits, for up to 60 s.
    const bool finished =
        waitServingRequests([&] { return done.load(); }, std::chrono::steady_clock::now() + 60s);
    // The thread is joined before the ASSERTs, so it never outlives the locals it captured by
    // reference.
    printer.join();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(isPdf(file));
    EXPECT_TRUE(runProgram("pdftotext", {file, "-"}).contains("Pictavo"));
}

// On a queue of its own: a job that someone else prints on the shared queue PDF meanwhile neither
// holds it up nor counts as its job.
TEST_F(PrintJobTest, AQueuedJobOnTheCupsPdfQueueCompletes) {
    ASSERT_TRUE(cupsWithPdfQueue());
    // The queue is made for this test alone, so completedJobs counts only this job. It is polled
    // every 200 ms for up to 60 s.
    const OwnCupsQueue queue;
    ASSERT_TRUE(queue.exists()) << "no CUPS queue could be made: run the tests as a CUPS administrator";
    useSystemQueues();
    const std::string name = queue.name().toStdString();
    const DEVOPENSTRUC data = openData(name.c_str());
    printJob(DevOpenDC(1, OD_QUEUED, "*", 9, &data, 0), "Pictavo queued test", drawSample);
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (queue.completedJobs() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(200ms);
    EXPECT_EQ(queue.completedJobs(), 1) << "the job did not complete on the CUPS queue within 60 s";
}

}  // namespace

namespace {

using namespace std::chrono_literals;

// Until `done`; false after 30 s.
bool eventually(const std::function<bool()>& done) {
    // done is checked before the limit, so a condition that already holds returns true without
    // sleeping. Polling is every 10 ms.
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A program that quits with prints running gives them up: a print file being written goes, a job opened
// afterwards prints nothing, and a job that the print system has taken is cancelled there. A queue's job
// never has a name in the temporary folder, so that nothing of it stays there however the program ends.
TEST_F(PrintJobTest, AbandonedJobsLeaveNoPrintFileAndAreCancelledWhereThePrintSystemHasThem) {
    const QString spoolFolder = path("spool");
    ASSERT_TRUE(QDir().mkpath(spoolFolder));
    // The destructor of Resume runs however the test leaves, ASSERT returns included. It resumes
    // print jobs, clears CUPS_SERVER and puts TMPDIR back as it was, whether it was set or unset.
    struct Resume {
        QByteArray tmpdir = qgetenv("TMPDIR");
        bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
        ~Resume() {
            resumePrintJobs();
            unsetenv("CUPS_SERVER");
            if (hadTmpdir)
                qputenv("TMPDIR", tmpdir);
            else
                qunsetenv("TMPDIR");
        }
    } resume;
    // TMPDIR points at the spool folder, so any temporary file made for a job would show up there.
    qputenv("TMPDIR", spoolFolder.toUtf8());
    const auto spoolFolderIsEmpty = [&] {
        // Hidden and system entries count too, so a dot-file left behind would also make the
        // folder non-empty.
        return QDir(spoolFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
    };
    const QString file = path("abandoned.pdf");
    const QByteArray name = file.toUtf8();
    const DEVOPENSTRUC data = openData(name.constData());
    const HDC dc = DevOpenDC(1, OD_DIRECT, "*", 4, &data, 0);
    HPS ps = GpiCreatePS(1, dc, nullptr, PU_LOMETRIC | GPIA_ASSOC);
    ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, 9, "Abandoned", nullptr, nullptr), DEV_OK);
    drawSample(ps);
    ASSERT_TRUE(QFile::exists(file));
    // Abandoning while the document is still open deletes the partly written file.
    abandonPrintJobs();
    EXPECT_FALSE(QFile::exists(file)) << "the half-written print file is still there";
    drawSample(ps);
    // After abandonment, ENDDOC fails and the failure is marked abandoned. Closing still succeeds
    // and does not bring the file back.
    EXPECT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEVESC_ERROR);
    EXPECT_TRUE(DevQueryJobFailure(dc).abandoned);
    GpiDestroyPS(ps);
    EXPECT_TRUE(DevCloseDC(dc));
    EXPECT_FALSE(QFile::exists(file));

    const QByteArray laterName = path("later.pdf").toUtf8();
    const DEVOPENSTRUC laterData = openData(laterName.constData());
    const HDC later = DevOpenDC(1, OD_DIRECT, "*", 4, &laterData, 0);
    // Until resumePrintJobs, a new job fails at STARTDOC and no file is made for it.
    EXPECT_EQ(DevEscape(later, DEVESC_STARTDOC, 5, "Later", nullptr, nullptr), DEVESC_ERROR);
    EXPECT_TRUE(DevCloseDC(later));
    EXPECT_FALSE(QFile::exists(path("later.pdf")));
    resumePrintJobs();

    // The stand-in takes the job and never answers its document, as a print system that hangs does.
    std::optional<StandInPrintSystem> server;
    server.emplace("STANDIN", StandInPrintSystem::Failure::noAnswer);
    ASSERT_TRUE(server->hasPpd()) << "the cups-pdf PPD is missing: install printer-driver-cups-pdf";
    setenv("CUPS_SERVER", server->address().c_str(), 1);
    useSystemQueues();
    // Asked in a thread of its own, as the program asks: libcups keeps each thread's server, and this
    // one may have talked to the system's CUPS already.
    startSpoolerQuery([] { askSpoolerAgain(); });
    // Only after the query has finished does the queue list show STANDIN alone.
    ASSERT_TRUE(eventually([] { return !spoolerQueryRunning(); }));
    QueueList queues = enumerateQueues();
    ASSERT_EQ(queues.count, 1u);
    ASSERT_STREQ(queues.at(0)->pszName, "STANDIN");
    std::atomic<bool> ended{false};
    LONG endResult = DEV_OK;
    JobFailure failure;
    // endResult and failure are written by the thread and read only after join.
    std::thread job([&] {
        const DEVOPENSTRUC queued = openData("STANDIN");
        const HDC jobDc = DevOpenDC(1, OD_QUEUED, "*", 9, &queued, 0);
        DevEscape(jobDc, DEVESC_STARTDOC, 6, "Queued", nullptr, nullptr);
        endResult = DevEscape(jobDc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr);
        failure = DevQueryJobFailure(jobDc);
        DevCloseDC(jobDc);
        ended = true;
    });
    // This waits until the document has been sent, so the job is in the print system when it is
    // abandoned.
    EXPECT_TRUE(eventually([&] { return server->requests(StandInPrintSystem::kSendDocument) == 1; }))
        << "the job never reached the print system: " << server->requests(StandInPrintSystem::kCreateJob)
        << " jobs created, " << server->requests(StandInPrintSystem::kSendDocument) << " documents";
    EXPECT_TRUE(spoolFolderIsEmpty()) << "the job's file has a name in the temporary folder";
    // Abandoning while the print system holds the job must send a cancel and leave no cancellation
    // pending. The job's own thread still waits, so ended stays false.
    abandonPrintJobs();
    EXPECT_TRUE(eventually([&] {
        return server->requests(StandInPrintSystem::kCancelJob) >= 1 && cancellationsPending() == 0;
    })) << "the job was not cancelled";
    EXPECT_FALSE(ended) << "the stand-in answered after all";
    // Its going ends the wait for the answer.
    server.reset();
    job.join();
    EXPECT_EQ(endResult, DEVESC_ERROR);
    EXPECT_TRUE(failure.abandoned);
    EXPECT_TRUE(spoolFolderIsEmpty());
}

}  // namespace

namespace {

using namespace std::chrono_literals;
using Failure = StandInPrintSystem::Failure;

// A job sent straight to a stand-in print system, in a thread of its own (libcups keeps each thread's
// server), as the job's thread sends it.
class CupsJobTest : public PrintTest {
protected:
    // CUPS_SERVER is cleared so the next test does not reach this test's server.
    void TearDown() override {
        unsetenv("CUPS_SERVER");
        PrintTest::TearDown();
    }
    void serve(Failure failure) {
        // emplace destroys any earlier server before making the new one, and the environment then
        // names the new address.
        server.emplace("STANDIN", failure);
        setenv("CUPS_SERVER", server->address().c_str(), 1);
    }
    // The destructor joins, so the thread never outlives its Sent. ended is atomic because it is
    // polled from another thread, while printed and reason are read only after ended or join.
    struct Sent {
        std::atomic<bool> ended{false};
        bool printed = false;
        IString reason;
        std::thread thread;
        ~Sent() {
            if (thread.joinable()) thread.join();
        }
    };
    // Sends `pdf` as the job of `job` (made here unless given); `ended` says when send has returned.
    void startSending(Sent& sent, CupsJob& job, QIODevice& pdf) {
        // The lambda captures sent, job and pdf by reference, so all three must outlive the
        // thread.
        sent.thread = std::thread([&] {
            sent.printed = job.send(pdf, "Stand-in job", &sent.reason);
            sent.ended = true;
        });
    }
    // The same polling as eventually, with a limit the caller chooses.
    bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    std::optional<StandInPrintSystem> server;
    // The document is about 200 KB between a PDF header and an end marker, long enough that
    // FailingRead's failure at 70000 bytes comes part-way through it.
    QByteArray document = QByteArray("%PDF-1.4\n") + QByteArray(200000, 'x') + "\n%%EOF\n";
};

TEST_F(CupsJobTest, EveryAnswerThatIsNoPrintFailsNamingItsCause) {
    const struct {
        Failure failure;
        const char* cause;
    } cases[] = {
        {Failure::closeConnection, "gave no answer that could be read"},
        {Failure::garbage, "gave no answer that could be read"},
        {Failure::http500, "HTTP 500"},
        {Failure::ippError, "The stand-in failed the document"},
        {Failure::refuseJob, "not accepting jobs"},
        {Failure::headersThenClose, "cut short"},
        {Failure::brokenLength, "could not be read"},
        {Failure::emptyBody, "was empty"},
        {Failure::version99, "IPP version 9.9"},
        {Failure::otherRequestId, "another request"},
        {Failure::endlessAnswer, "went on past"},
    };
    // Memory is measured once before all cases. Each case must stay under 50L << 20 = 52,428,800
    // bytes of growth, which the endless answer would exceed if it were kept.
    const long before = residentBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        serve(c.failure);
        QBuffer pdf(&document);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        CupsJob job("STANDIN", {});
        Sent sent;
        startSending(sent, job, pdf);
        const bool ended = waitFor([&] { return sent.ended.load(); });
        EXPECT_TRUE(ended) << "the job still waits for the print system";
        // Its going ends a wait that has not.
        server.reset();
        sent.thread.join();
        EXPECT_FALSE(sent.printed);
        EXPECT_NE(sent.reason.str().find(c.cause), std::string::npos) << sent.reason.str();
        // The reason must name the server's fault, not a missing-file error.
        EXPECT_EQ(sent.reason.str().find(std::strerror(ENOENT)), std::string::npos) << sent.reason.str();
        EXPECT_LT(residentBytes() - before, 50L << 20) << "the answer was kept in memory";
    }
}

// The document is read back to its end before it counts as sent: a spool that fails part-way is no print.
TEST_F(CupsJobTest, AJobWhoseDocumentCannotBeReadBackFailsAndIsCancelled) {
    class FailingRead : public QBuffer {
    public:
        using QBuffer::QBuffer;

    protected:
        qint64 readData(char* data, qint64 max) override {
            // Reads succeed until the position reaches 70000 bytes, then every read returns -1
            // with the error string set.
            if (pos() >= 70000) {
                setErrorString("Input/output error");
                return -1;
            }
            return QBuffer::readData(data, max);
        }
    };
    serve(Failure::none);
    FailingRead pdf(&document);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    CupsJob job("STANDIN", {});
    Sent sent;
    startSending(sent, job, pdf);
    ASSERT_TRUE(waitFor([&] { return sent.ended.load(); }));
    sent.thread.join();
    EXPECT_FALSE(sent.printed);
    EXPECT_NE(sent.reason.str().find("Input/output error"), std::string::npos) << sent.reason.str();
    // Nothing is printed, and the job that was made is cancelled exactly once.
    EXPECT_EQ(server->documentsPrinted(), 0);
    EXPECT_TRUE(waitFor([&] { return server->requests(StandInPrintSystem::kCancelJob) == 1; }));
}

// A job given up before the print system made it is never made; one given up while it was being made
// is cancelled once the print system names it.
TEST_F(CupsJobTest, AJobGivenUpBeforeOrWhileItIsMadeNeverStaysInThePrintSystem) {
    serve(Failure::noAnswerToCreate);
    QBuffer pdf(&document);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    {
        CupsJob job("STANDIN", {});
        // Cancelled before send, so no create request ever reaches the server.
        job.cancel();
        Sent sent;
        startSending(sent, job, pdf);
        ASSERT_TRUE(waitFor([&] { return sent.ended.load(); }));
        EXPECT_FALSE(sent.printed);
        EXPECT_EQ(sent.reason, "the print was abandoned");
        EXPECT_EQ(server->requests(StandInPrintSystem::kCreateJob), 0);
    }
    CupsJob job("STANDIN", {});
    Sent sent;
    startSending(sent, job, pdf);
    // The second job is given up while its create request goes unanswered. Then the server
    // answers, and the job it names must be cancelled with no document sent.
    ASSERT_TRUE(waitFor([&] { return server->documentsUnanswered() == 1; }));
    job.cancel();
    server->answerAgain();
    ASSERT_TRUE(waitFor([&] { return sent.ended.load(); }));
    EXPECT_FALSE(sent.printed);
    EXPECT_EQ(sent.reason, "the print was abandoned");
    EXPECT_TRUE(waitFor([&] { return server->requests(StandInPrintSystem::kCancelJob) == 1; }))
        << "the job made after it was given up was not cancelled";
    EXPECT_EQ(server->requests(StandInPrintSystem::kSendDocument), 0);
}

// A job given up while its answer is awaited stops waiting at once.
TEST_F(CupsJobTest, AJobGivenUpStopsWaitingForItsAnswer) {
    serve(Failure::noAnswer);
    QBuffer pdf(&document);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    CupsJob job("STANDIN", {});
    Sent sent;
    startSending(sent, job, pdf);
    ASSERT_TRUE(waitFor([&] { return server->documentsUnanswered() == 1; }));
    // cancel must end send within 5 s even though the server never answers. The server is reset
    // before join, so that join cannot hang.
    job.cancel();
    EXPECT_TRUE(waitFor([&] { return sent.ended.load(); }, 5s)) << "the job still waits for its answer";
    EXPECT_TRUE(waitFor([&] { return server->requests(StandInPrintSystem::kCancelJob) == 1; }));
    server.reset();
    sent.thread.join();
    EXPECT_EQ(sent.reason, "the print was abandoned");
}

}  // namespace
