/*
 * Checks the picture reader: readPictureText turns a stream of picture commands into objects
 * appended to a PictureObjectList, and describeAll turns them into strings that the cases compare.
 * A text is accepted only if its first line is exactly the unit-length line. Each later line
 * yields at most one object, and lines that are not understood are skipped. Begin lines, and
 * takePaperSize directly, write the global paper settings (paperFormat, landscape, paperWidth,
 * paperHeight), so the cases that touch them hold a SettingsGuard. readPictureFile is also tried
 * on names that are not regular files, each read on a thread of its own so that an open that
 * blocks cannot hang the run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <ctime>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ObjectDescription.h"
#include "SettingsGuard.h"
#include "picfile/PictureReader.h"

namespace {

// The only first line the reader accepts; it is put in front of every text that is meant to be
// read.
const std::string first = "\\unitlength0.1mm\n";

// Reads the text through a string stream into a fresh list and returns one description per object,
// in list order. If accepted is given, it receives the reader's verdict.
std::vector<std::string> readLines(const std::string& text, bool* accepted = nullptr) {
    std::istringstream in(text);
    PictureObjectList list;
    const bool ok = readPictureText(in, list);
    if (accepted) *accepted = ok;
    return describeAll(list);
}

// One picture line, without the first line or a newline, and the descriptions it must produce; an
// empty vector means the line makes no object.
struct LineCase {
    const char* line;
    std::vector<std::string> objects;
};

// The test framework calls this overload for failure messages, so a case is shown by its line
// rather than by its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

class ReadLine : public ::testing::TestWithParam<LineCase> {
protected:
    SettingsGuard settings;
};

// Every case must be accepted, even those that make no object, because the first line is right; a
// line the reader does not understand only leaves the list as it was.
TEST_P(ReadLine, BuildsTheObjectOfItsCommand) {
    bool accepted = false;
    EXPECT_EQ(readLines(first + GetParam().line + "\n", &accepted), GetParam().objects) << GetParam().line;
    EXPECT_TRUE(accepted);
}

// The expected values show that circle diameters are not always kept as written: 15 comes back as
// 14, 200 as 150, 5 as 4, and a negative diameter of -20 as 20.
INSTANTIATE_TEST_SUITE_P(
    LineForms, ReadLine,
    ::testing::Values(
        LineCase{"\\put(100,100){\\line(2,1){200}}", {"line (100, 100) slope 2,1 len 200"}},
        // a slope that no table holds stays as read
        LineCase{"\\put(0,0){\\line(7,3){70}}", {"line (0, 0) slope 7,3 len 70"}},
        LineCase{"\\put(-5,6){\\vector(-1,0){30}}", {"vector (-5, 6) slope -1,0 len 30"}},
        LineCase{"\\put(0,0){\\framebox(300,100)[]{}}", {"box p1 (0, 0) origin (0, 0) size 300x100 dash 0"}},
        LineCase{"\\put(0,-40){\\dashbox{20}(300,100)[]{}}",
                 {"box p1 (0, -40) origin (0, -40) size 300x100 dash 20"}},
        LineCase{"\\put(10,20){\\framebox(300,100)[tl]{Label}}",
                 {"textbox p1 (10, 20) origin (10, 20) size 300x100 dash 0 [tl] {Label}"}},
        LineCase{"\\put(0,0){\\dashbox{20}(300,100)[br]{Label}}",
                 {"textbox p1 (0, 0) origin (0, 0) size 300x100 dash 20 [br] {Label}"}},
        // a text with no position letters
        LineCase{"\\put(0,0){\\framebox(30,10){T}}",
                 {"textbox p1 (0, 0) origin (0, 0) size 30x10 dash 0 [] {T}"}},
        // a negative size from a file is normalised by the box
        LineCase{"\\put(100,0){\\framebox(-30,10)[]{}}",
                 {"box p1 (100, 0) origin (70, 0) size 30x10 dash 0"}},
        LineCase{"\\put(3,4){\\frame{Label}}", {"frame (3, 4) {Label}"}},
        LineCase{"\\put(500,500){\\circle{60}}", {"circle (500, 500) d 60"}},
        LineCase{"\\put(500,500){\\circle*{60}}", {"disc (500, 500) d 60"}},
        LineCase{"\\put(0,0){\\circle{15}}", {"circle (0, 0) d 14"}},
        LineCase{"\\put(0,0){\\circle{200}}", {"circle (0, 0) d 150"}},
        LineCase{"\\put(5,6){\\oval(100,50)}", {"oval (5, 6) size 100x50 []"}},
        LineCase{"\\put(5,6){\\oval(100,50)[tl]}", {"oval (5, 6) size 100x50 [tl]"}},
        LineCase{"\\put(400,300){\\oval(200,100)[l]}", {"oval (400, 300) size 200x100 [l]"}},
        LineCase{"\\bezier{40}(0,0)(100,200)(200,0)", {"bezier (0, 0) (100, 200) (200, 0) N 40"}},
        // a fourth parenthesis group is removed, not stored
        LineCase{"\\bezier{9}(0,0)(1,1)(2,2)(3,3)", {"bezier (0, 0) (1, 1) (2, 2) N 9"}},
        LineCase{"\\put(7,8){Hello}", {"text (7, 8) {Hello}"}},
        // missing groups read as empty texts and their numbers as 0
        LineCase{"\\put(10,20)", {"text (10, 20) {}"}},
        LineCase{"\\put(1,2){\\line}", {"text (1, 2) {\\line}"}},
        LineCase{"\\put(1,2){\\circle{x}}", {"circle (1, 2) d 0"}},
        LineCase{"\\bezier(1,2)", {"bezier (1, 2) (0, 0) (0, 0) N 0"}},
        // an escaped brace stays in the text; an unbalanced one spoils the command word
        LineCase{"\\put(1,2){a\\}b}", {"text (1, 2) {a\\}b}"}}, LineCase{"\\put(1,2){a}b}", {}},
        // a delimiter at the first position of the content opens no group
        LineCase{"\\put(1,2){(a) b}", {"text (1, 2) {(a) b}"}},
        // a text that spells a known command comes back as that command
        LineCase{"\\put(1,2){\\circle{5}}", {"circle (1, 2) d 4"}},
        // inner command words are compared exactly
        LineCase{"\\put(1,2){\\Circle{5}}", {"text (1, 2) {\\Circle{5}}"}},
        // a blank after the last group is part of the command word
        LineCase{"\\put(10,20){\\circle{50}} ", {}}, LineCase{"\\Put(1,2){x}", {}},
        LineCase{"\\linethickness{0.1pt}", {}}, LineCase{"\\end{picture}", {}},
        LineCase{"% \\put(1,2){x}", {}}, LineCase{"", {}},
        // numbers beyond 32 bits saturate
        LineCase{"\\put(99999999999,-99999999999){\\circle{-20}}",
                 {"circle (2147483647, -2147483648) d 20"}}));

// The end line does not stop the reader: the put line after it still makes an object.
TEST(ReadPicture, LinesAfterTheEndOfThePictureAreStillRead) {
    EXPECT_EQ(readLines(first + "\\end{picture}\n\\put(1,2){x}"),
              std::vector<std::string>{"text (1, 2) {x}"});
}

// The name becomes the suffix of the generated test name, through the lambda in the instantiation
// below.
struct FirstLineCase {
    const char* name;
    std::string text;
    bool accepted;
};

void PrintTo(const FirstLineCase& c, std::ostream* os) { *os << c.name; }

class FirstLine : public ::testing::TestWithParam<FirstLineCase> {};

TEST_P(FirstLine, MustBeExactlyTheUnitLength) {
    // Starts as the opposite of the expected verdict, so the check below can pass only if
    // readLines actually stored the reader's result.
    bool accepted = !GetParam().accepted;
    const auto objects = readLines(GetParam().text, &accepted);
    EXPECT_EQ(accepted, GetParam().accepted);
    // A rejected text must yield nothing, even when its later lines are valid commands.
    if (!accepted) {
        EXPECT_TRUE(objects.empty());
    }
}

// A CR before the LF of the first line is accepted, but a trailing blank or any other character is
// not. In the Nul case, the explicit length of 18 (16 characters, the NUL, the newline) keeps the
// NUL, where the literal would otherwise end.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstLine,
    ::testing::Values(FirstLineCase{"Plain", "\\unitlength0.1mm\n\\put(1,1){x}", true},
                      FirstLineCase{"CrLf", "\\unitlength0.1mm\r\n\\put(1,1){x}\r\n", true},
                      FirstLineCase{"OnlyTheFirstLine", "\\unitlength0.1mm", true},
                      FirstLineCase{"TrailingBlank", "\\unitlength0.1mm \n\\put(1,1){x}", false},
                      FirstLineCase{"TrailingCharacter", "\\unitlength0.1mmx\n\\put(1,1){x}", false},
                      FirstLineCase{"OtherUnit", "\\unitlength1mm\n\\put(1,1){x}", false},
                      FirstLineCase{"Empty", "", false},
                      FirstLineCase{"LeadingEmptyLine", "\n\\unitlength0.1mm\n", false},
                      FirstLineCase{"Nul", std::string("\\unitlength0.1mm\0\n", 18), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadPicture, CrLfFileReadsLikeLfFile) {
    const std::string lf =
        "\\unitlength0.1mm\n\\linethickness{0.1pt}\n\\begin{picture}(2100, 2970)\n"
        "\\put(100,100){\\line(2,1){200}}\n\\put(0,0){\\framebox(30,10)[t]{A}}\n"
        "\\put(5,6){\\oval(100,50)}\n\\end{picture}";
    std::string crlf;
    // Each LF becomes CR LF. The source has no CR, so no line ends up with two.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    SettingsGuard settings;
    const auto expected = readLines(lf);
    // Only the three put lines make objects; the header, begin and end lines make none.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(readLines(crlf), expected);
}

TEST(ReadPicture, LinesLongerThan254CharactersAreReadWhole) {
    // The text of 238 characters at (1000, 1000), and texts of several hundred UTF-8 bytes.
    std::string utf8;
    // 255 repetitions of a two-byte sequence give 510 bytes, so each UTF-8 line is far longer than
    // 254 bytes.
    for (int i = 0; i < 255; ++i) utf8 += "\xC3\xA9";
    const std::string long238(238, 'a');
    const std::string text = first + "\\put(1000,1000){" + long238 + "}\r\n" +
                             "\\put(0,0){\\dashbox{20}(300,100)[tl]{" + utf8 + "}}\n" +
                             "\\put(3,4){\\frame{" + utf8 + "}}";
    EXPECT_EQ(readLines(text), (std::vector<std::string>{
                                   "text (1000, 1000) {" + long238 + "}",
                                   "textbox p1 (0, 0) origin (0, 0) size 300x100 dash 20 [tl] {" + utf8 + "}",
                                   "frame (3, 4) {" + utf8 + "}"}));
    // A line holding two commands is one line: it makes no object.
    EXPECT_TRUE(readLines(first + "\\put(1,2){" + std::string(243, 'a') + "}\\put(3,4){b}").empty());
}

// The width and height passed in, then the expected format number, landscape flag, width and
// height after the call.
struct PaperCase {
    std::int32_t w, h;
    int format, landscape, width, height;
};

void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.w << ", " << c.h; }

class PaperFromBeginLine : public ::testing::TestWithParam<PaperCase> {
protected:
    SettingsGuard settings;
};

TEST_P(PaperFromBeginLine, SetsFormatOrientationAndSize) {
    const PaperCase& c = GetParam();
    // Preset so that a setting takePaperSize does not write keeps a known value and fails the
    // cases that expect otherwise.
    paperFormat = 2;
    landscape = 1;
    takePaperSize(c.w, c.h);
    EXPECT_EQ(paperFormat, c.format);
    EXPECT_EQ(landscape, c.landscape);
    EXPECT_EQ(paperWidth, c.width);
    EXPECT_EQ(paperHeight, c.height);
}

// Only 2970x4200, 2100x2970 and 1480x2100, in either order, map to formats 0, 1 and 2; all other
// sizes give format 3. A swapped pair sets landscape and stores the shorter side as the width,
// e.g. 4200x2970 gives landscape 1, width 2970, height 4200. Custom sides round up to a multiple
// of 10: 2101 gives 2110, 1 gives 10, while 2110 stays.
INSTANTIATE_TEST_SUITE_P(
    Table, PaperFromBeginLine,
    ::testing::Values(
        PaperCase{2970, 4200, 0, 0, 2970, 4200}, PaperCase{4200, 2970, 0, 1, 2970, 4200},
        PaperCase{2100, 2970, 1, 0, 2100, 2970}, PaperCase{2970, 2100, 1, 1, 2100, 2970},
        PaperCase{1480, 2100, 2, 0, 1480, 2100}, PaperCase{2100, 1480, 2, 1, 1480, 2100},
        // custom sizes go up to whole millimetres, truncating toward 0
        PaperCase{2101, 2970, 3, 0, 2110, 2970}, PaperCase{2110, 2110, 3, 0, 2110, 2110},
        PaperCase{0, 1, 3, 0, 0, 10}, PaperCase{-5, -15, 3, 0, 0, 0}, PaperCase{-25, -10, 3, 0, -10, 0},
        // sides LaTeX cannot set, either way, become the longest it can: 5758 mm
        PaperCase{57571, -57571, 3, 0, 57580, -57560}, PaperCase{57580, -57580, 3, 0, 57580, -57570},
        PaperCase{57581, -57599, 3, 0, 57580, -57580}, PaperCase{65000, 65000, 3, 0, 57580, 57580},
        PaperCase{INT_MAX, INT_MIN, 3, 0, 57580, -57580}));

// Any numbers after the size pair, as in (10,10) of the second row, do not change the paper. When
// there are two begin lines, the second decides.
TEST(ReadPicture, BeginLinesSetThePaperAndTheLastOneWins) {
    SettingsGuard settings;
    struct {
        const char* lines;
        int format, landscape, width, height;
    } const cases[] = {
        {"\\begin{picture}(2970,2100)\n", 1, 1, 2100, 2970},
        {"\\begin{picture}(2970, 2100)(10,10)\n", 1, 1, 2100, 2970},
        {"\\begin{picture}(1480,2100)\n\\begin{picture}(2101,2970)\n", 3, 0, 2110, 2970},
        {"\\begin{picture}(2101,2970)\n\\begin{picture}(4200,2970)\n", 0, 1, 2970, 4200},
    };
    for (const auto& c : cases) {
        // Each row starts from the same settings, so what one row sets cannot decide the next.
        SettingsGuard::resetToInitialValues();
        readLines(first + c.lines);
        EXPECT_EQ(paperFormat, c.format) << c.lines;
        EXPECT_EQ(landscape, c.landscape) << c.lines;
        EXPECT_EQ(paperWidth, c.width) << c.lines;
        EXPECT_EQ(paperHeight, c.height) << c.lines;
    }
}

TEST(ReadPicture, WithoutBeginLineOrAsNoPictureFileThePaperStays) {
    SettingsGuard settings;
    paperFormat = 3;
    paperWidth = 1230;
    paperHeight = 4560;
    landscape = 1;
    readLines(first + "\\put(1,2){x}\n");
    // This text is rejected because of its unit length, so its begin line must not touch the paper
    // either.
    readLines("\\unitlength1mm\n\\begin{picture}(2100,2970)\n");
    EXPECT_EQ(paperFormat, 3);
    EXPECT_EQ(paperWidth, 1230);
    EXPECT_EQ(paperHeight, 4560);
    EXPECT_EQ(landscape, 1);
}

TEST(ReadPicture, MissingFileIsNoPictureFile) {
    PictureObjectList list;
    EXPECT_FALSE(readPictureFile("/nonexistent/dir/x.PIC", list));
    EXPECT_TRUE(list.isEmpty());
}

// A name that is no regular file is refused at once, with what it is; a missing one with the system's
// reason. Each read runs in a thread of its own: a reader that blocks in opening is freed by a writer
// that opens and closes the FIFO, and the test fails instead of hanging.
TEST(ReadPicture, OnlyRegularFilesAreReadAndOpeningNeverBlocks) {
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the created directory name
    // afterwards.
    char pattern[] = "/tmp/pvo-reader-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string fifo = dir + "/pipe.PIC", socket = dir + "/socket.PIC", link = dir + "/link.PIC";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link points at the FIFO, and its expected problem is fifo, so the reader judges the file
    // a name leads to, not the link.
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // A Unix socket bound to a path leaves a socket file there, and that file is what the reader
    // is given.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts the path to fit sun_path instead of overrunning it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);
    {
        // The inner scope closes the stream, so the contents are on disk before any case reads
        // them.
        std::ofstream regular(dir + "/house.PIC");
        regular << first << "\\put(1,2){\\circle{40}}\n";
    }
    // A path through the regular file as if it were a directory fails in opening, with the
    // system's ENOTDIR text. The kinds that are recognised without an open error carry an empty
    // reason.
    const struct {
        std::string name;
        RegularFileIn::Problem problem;
        const char* reason;
    } cases[] = {
        {dir + "/house.PIC", RegularFileIn::none, ""},
        {dir + "/missing.PIC", RegularFileIn::missing, "No such file or directory"},
        {dir + "/house.PIC/x.PIC", RegularFileIn::unopenable, "Not a directory"},
        {dir, RegularFileIn::directory, ""},
        {fifo, RegularFileIn::fifo, ""},
        {link, RegularFileIn::fifo, ""},
        {socket, RegularFileIn::socket, ""},
        {"/dev/null", RegularFileIn::device, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureObjectList list;
        FileOpenFailure failure;
        // Preset to a kind that no case expects, so every case must show that the reader wrote it.
        failure.problem = RegularFileIn::otherKind;
        std::promise<bool> done;
        std::future<bool> result = done.get_future();
        // The thread captures list, failure and c by reference; they outlive it because it is
        // joined before the next round.
        std::thread reader([&] { done.set_value(readPictureFile(IString(c.name), list, &failure)); });
        const bool blocked = result.wait_for(std::chrono::seconds(2)) != std::future_status::ready;
        if (blocked) {
            // Opening the FIFO for writing lets a reader that is blocked opening it return. With
            // O_NONBLOCK, the open fails when no reader waits, and then nothing needs closing.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        // Joined before any check, so the thread no longer writes to list or failure while they
        // are read.
        reader.join();
        EXPECT_FALSE(blocked) << "reading waited in opening the file";
        EXPECT_EQ(result.get(), c.problem == RegularFileIn::none);
        EXPECT_EQ(failure.problem, c.problem);
        EXPECT_EQ(failure.reason.str(), c.reason);
        // Only the regular file yields an object, the one circle written into it.
        EXPECT_EQ(list.numberOfElements(), c.problem == RegularFileIn::none ? 1u : 0u);
    }
    ::close(listening);
    // Removes the directory and everything made in it: FIFO, link, socket file and the regular
    // file.
    std::filesystem::remove_all(dir);
}

// readPictureText does not clear the list; the second text's objects follow the first's.
TEST(ReadPicture, AppendsToWhatTheListHolds) {
    PictureObjectList list;
    std::istringstream a(first + "\\put(1,2){a}"), b(first + "\\put(3,4){b}");
    ASSERT_TRUE(readPictureText(a, list));
    ASSERT_TRUE(readPictureText(b, list));
    EXPECT_EQ(describeAll(list), (std::vector<std::string>{"text (1, 2) {a}", "text (3, 4) {b}"}));
}

TEST(ReadPicture, BinaryInputAndNulBytesGiveADefinedResult) {
    SettingsGuard settings;
    // A fixed seed makes the 50 rounds the same on every run.
    std::mt19937 random(99);
    for (int round = 0; round < 50; ++round) {
        std::string text = first;
        const std::string pieces[] = {
            "\\put(", "\\bezier{", "\\begin{picture}(",  "{",         "}",     "(", ")", "[", "]", "\\", ",",
            "\n",     "\r\n",      std::string(1, '\0'), "\\circle*", "\\oval"};
        for (int i = 0; i < 4000; ++i) {
            // About one step in three appends a random byte; the others append a piece of command
            // syntax, line ends or a NUL.
            if (random() % 3 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += pieces[random() % std::size(pieces)];
        }
        std::istringstream in(text);
        PictureObjectList list;
        // With a correct first line, the text is accepted whatever follows.
        EXPECT_TRUE(readPictureText(in, list));
        // Every object read is whole: each describes itself without touching freed memory.
        for (const auto& d : describeAll(list)) EXPECT_FALSE(d.empty());
    }
}

TEST(ReadPicture, NulInsideALineIsPartOfItsText) {
    // The explicit length 15 keeps the NUL between a and b, which the literal would otherwise end
    // at.
    const std::string text = first + std::string("\\put(1,2){a\0b}\n", 15);
    EXPECT_EQ(readLines(text), std::vector<std::string>{"text (1, 2) {" + std::string("a\0b", 3) + "}"});
}

TEST(ReadPicture, ATwentyMegabyteLineFinishesQuickly) {
    // Balanced groups all the way, on one line of twenty megabytes.
    std::string text = first;
    // Reserved up front, so a million appends do not reallocate repeatedly.
    text.reserve(21 * 1024 * 1024);
    while (text.size() < 20 * 1024 * 1024) text += "\\put(1,2){{{[(x)]}}}";
    text += "\n\\put(5,6){\\circle{10}}";
    // Processor time, so that a busy machine does not count; a reader that is quadratic in the length of
    // a line would need hours here, a linear one takes well under a second (a few under sanitizers).
    const std::clock_t start = std::clock();
    const auto objects = readLines(text);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // A bound far above the expected time of a linear reader, but far below that of a quadratic
    // one.
    EXPECT_LT(seconds, 20.0);
    ASSERT_FALSE(objects.empty());
    // The line after the huge one must still be read, so the reader must have finished that line
    // rather than given up on the whole text.
    EXPECT_EQ(objects.back(), "circle (5, 6) d 10");
}

TEST(ReadPicture, ThousandsOfUnclosedGroupsOnOneLine) {
    // 100000 unclosed openers of each kind, including the escaped brace. The line makes nothing,
    // and the circle on the next line must still come through.
    for (const char* open : {"{", "(", "[", "\\{"}) {
        std::string text = first;
        for (int i = 0; i < 100000; ++i) text += open;
        text += "\n\\put(5,6){\\circle{10}}";
        EXPECT_EQ(readLines(text), std::vector<std::string>{"circle (5, 6) d 10"}) << open;
    }
}

}  // namespace
