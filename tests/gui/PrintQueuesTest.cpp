// Queue enumeration and the default queue, over fake queues and over CUPS.
#include <cstring>
#include <string>

#include "PrintTestSupport.h"
#include "common/EventLoop.h"
#include "common/StandInPrintSystem.h"
#include "platform/gui/SystemQueueSource.h"

namespace {

// The fixture is PrintTest unchanged: its SetUp sets up a print directory, and its TearDown
// switches back to the system queues, so a fake queue list set here lasts only for one test.
class PrintQueuesTest : public PrintTest {};

// Half-open test, b <= p < b + size, so a pointer just past the buffer counts as outside. That is
// why the end of the driver data is checked at its last byte rather than one past it.
bool inside(const void* p, const void* buffer, ULONG size) {
    const auto* b = static_cast<const char*>(buffer);
    const auto* c = static_cast<const char*>(p);
    return c >= b && c < b + size;
}

// The caller first asks for the size with no buffer, then passes a buffer of exactly that size.
TEST_F(PrintQueuesTest, EnumerationTellsTheSizeFirstAndFillsABufferOfThatSize) {
    // Each fake queue is name, comment, printers and driver name; the second argument is the
    // profile value that names the default queue, as the profile test further down shows.
    useFakeQueuesForTesting(
        {{"LASER", "Laser upstairs", "LP1,LP2", "LASERJET.LaserJet 4"}, {"PLOT", "", "PL", "PLOTTER"}},
        "PLOT;");
    // `returned` starts at 99 so that the check for 0 below proves the size query writes it.
    ULONG returned = 99, total = 0, needed = 0;
    EXPECT_EQ(SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(total, 2u);
    // More than two bare records are needed, because each queue's strings and driver data go into
    // the same buffer after the records.
    ASSERT_GT(needed, 2 * sizeof(PRQINFO3));

    // The max_align_t elements keep the PRQINFO3 records at the front aligned. The + 1 rounds up
    // so the vector holds at least `needed` bytes: for example, 300 bytes with a 16-byte
    // max_align_t gives 19 elements, which is 304 bytes.
    std::vector<std::max_align_t> buffer(needed / sizeof(std::max_align_t) + 1);
    // One byte short is too small, and nothing is returned.
    EXPECT_EQ(SplEnumQueue(nullptr, 3, buffer.data(), needed - 1, &returned, &total, &needed, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(returned, 0u);

    // The exact size reported by the first call is enough.
    ASSERT_EQ(SplEnumQueue(nullptr, 3, buffer.data(), needed, &returned, &total, &needed, nullptr), NO_ERROR);
    ASSERT_EQ(returned, 2u);
    const auto* q = reinterpret_cast<const PRQINFO3*>(buffer.data());
    EXPECT_STREQ(q[0].pszName, "LASER");
    EXPECT_STREQ(q[0].pszComment, "Laser upstairs");
    EXPECT_STREQ(q[0].pszPrinters, "LP1,LP2");
    EXPECT_STREQ(q[0].pszDriverName, "LASERJET.LaserJet 4");
    EXPECT_STREQ(q[1].pszName, "PLOT");
    EXPECT_STREQ(q[1].pszComment, "");
    // Every pointer in both records must point into the caller's buffer, so the caller holds all
    // of the returned data by holding that one buffer.
    for (int i = 0; i < 2; ++i) {
        for (const void* p :
             {static_cast<const void*>(q[i].pszName), static_cast<const void*>(q[i].pszComment),
              static_cast<const void*>(q[i].pszPrinters), static_cast<const void*>(q[i].pszDriverName),
              static_cast<const void*>(q[i].pDriverData)})
            EXPECT_TRUE(inside(p, buffer.data(), needed)) << "queue " << i;
        ASSERT_NE(q[i].pDriverData, nullptr);
        // The driver data states its own length, and the check that follows makes sure the whole
        // block fits before `needed`.
        EXPECT_EQ(q[i].pDriverData->cb, DRIVDATA_SIZE);
        EXPECT_TRUE(inside(reinterpret_cast<const char*>(q[i].pDriverData) + DRIVDATA_SIZE - 1, buffer.data(),
                           needed));
        JobProperties properties;
        // Both fake queues decode to the same job properties, which have A4 paper.
        EXPECT_TRUE(decodeDriverData(q[i].pDriverData, &properties));
        EXPECT_EQ(properties.paperName, "A4");
    }
    // The device name is the driver name's part after the first full stop; none without one.
    EXPECT_STREQ(q[0].pDriverData->szDeviceName, "LaserJet 4");
    EXPECT_STREQ(q[1].pDriverData->szDeviceName, "");
}

// With no queues, the size query answers NO_ERROR rather than ERROR_MORE_DATA, and it resets all
// three counts from 5 to 0.
TEST_F(PrintQueuesTest, NoQueuesIsNoErrorAndNothingNeeded) {
    useFakeQueuesForTesting({}, "");
    ULONG returned = 5, total = 5, needed = 5;
    EXPECT_EQ(SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr), NO_ERROR);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(needed, 0u);
}

// Level 3 is the only level this file uses, and level 1 is refused. The pointer for the returned
// count cannot be null.
TEST_F(PrintQueuesTest, BadArgumentsAreRefused) {
    useFakeQueuesForTesting({{"Q", "", "P", "D.E"}}, "");
    ULONG returned = 0, total = 0, needed = 0;
    EXPECT_EQ(SplEnumQueue(nullptr, 1, nullptr, 0, &returned, &total, &needed, nullptr), ERROR_INVALID_LEVEL);
    EXPECT_EQ(SplEnumQueue(nullptr, 3, nullptr, 0, nullptr, &total, &needed, nullptr),
              ERROR_INVALID_PARAMETER);
}

// The returned byte count includes the terminator. "PLOT;" gives 5 + 1 = 6, and a 4-byte buffer
// with "PLOTTER;" gives "PLO" plus the terminator, which is 4. An empty value with no default text
// returns 0, and the buffer is then left unchecked.
TEST_F(PrintQueuesTest, TheDefaultQueueComesFromTheProfileValue) {
    struct Case {
        const char* profile;
        const char* defaultText;
        ULONG bufferSize;
        ULONG expectedBytes;
        const char* expectedText;
    } cases[] = {
        {"PLOT;", nullptr, 196, 6, "PLOT;"},
        {"PLOT", nullptr, 196, 5, "PLOT"},   // kept as it is: the caller takes it whole
        {"PLOTTER;", nullptr, 4, 4, "PLO"},  // cut, still terminated
        {"", nullptr, 196, 0, nullptr},      // no value
        {"", "OTHER;", 196, 7, "OTHER;"},    // no value: the default text
    };
    for (const Case& c : cases) {
        // The fake queues are set again for each case so that each case reads its own profile
        // value.
        useFakeQueuesForTesting({{"PLOT", "", "PL", "PLOTTER"}}, c.profile);
        char buffer[196];
        // Filling the buffer with 'x' means a missing terminator would show up as trailing x's in
        // the string comparison.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(
            PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", c.defaultText, buffer, c.bufferSize),
            c.expectedBytes)
            << c.profile;
        if (c.expectedText) {
            EXPECT_STREQ(buffer, c.expectedText);
        }
    }
    // Only the spooler's default queue is kept in the profile.
    char buffer[196];
    // Another key, and a handle of 0 instead of HINI_PROFILE, both give 0 bytes.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", nullptr, buffer, sizeof buffer),
              0u);
    EXPECT_EQ(PrfQueryProfileString(0, "PM_SPOOLER", "QUEUE", nullptr, buffer, sizeof buffer), 0u);
}

TEST_F(PrintQueuesTest, CupsQueuesEnumerateWithThePdfQueueAsDefault) {
    // This fails with the stated reason when the CUPS scheduler or its PDF queue is missing.
    ASSERT_TRUE(cupsWithPdfQueue());
    useSystemQueues();
    QueueList list = enumerateQueues();
    ASSERT_GE(list.count, 1u);
    const PRQINFO3* pdf = nullptr;
    for (ULONG i = 0; i < list.count; ++i)
        if (std::string(list.at(i)->pszName) == "PDF") pdf = list.at(i);
    ASSERT_NE(pdf, nullptr) << "the queue PDF is not enumerated";
    EXPECT_STREQ(pdf->pszPrinters, "PDF");
    // rfind from position 0 matches only at the start, so this checks that the driver name begins
    // with "CUPS.".
    EXPECT_EQ(std::string(pdf->pszDriverName).rfind("CUPS.", 0), 0u) << pdf->pszDriverName;
    JobProperties properties;
    EXPECT_TRUE(decodeDriverData(pdf->pDriverData, &properties));

    char buffer[196];
    // Five bytes is "PDF;" plus its terminator.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "PDF;");
}

// A queue's paper sizes are those the print system lists for it, each once, without the bounds of its
// custom sizes; outside a query they are what the last one was told.
TEST_F(PrintQueuesTest, AQueuesPaperSizesAreThoseThePrintSystemLists) {
    StandInPrintSystem server("STANDIN", StandInPrintSystem::Failure::none);
    setenv("CUPS_SERVER", server.address().c_str(), 1);
    SystemQueueSource source;
    QueueDescription queue;
    queue.name = IString("STANDIN");
    std::vector<std::string> asked;
    // pageSizes runs inside a spooler query, and the event loop runs until that query has ended or
    // the time limit passes.
    startSpoolerQuery([&] {
        for (const JobProperties& p : source.pageSizes(queue)) asked.push_back(p.paperName.str());
    });
    const bool ended = processEventsUntil([] { return !spoolerQueryRunning(); }, 30000);
    // The variable is unset before the assertion, because a failed ASSERT returns at once and
    // would otherwise leave it set for later tests.
    unsetenv("CUPS_SERVER");
    ASSERT_TRUE(ended);
    EXPECT_EQ(asked, (std::vector<std::string>{"A4", "Letter", "A5"}));
    EXPECT_EQ(server.requests(StandInPrintSystem::kGetPrinterAttributes), 1);
    std::vector<std::string> known;
    // Asked again outside a query, the source gives back the remembered list; the request count
    // stays at 1, which shows that no second request was sent.
    for (const JobProperties& p : source.pageSizes(queue)) known.push_back(p.paperName.str());
    EXPECT_EQ(known, asked);
    EXPECT_EQ(server.requests(StandInPrintSystem::kGetPrinterAttributes), 1);
}

}  // namespace
