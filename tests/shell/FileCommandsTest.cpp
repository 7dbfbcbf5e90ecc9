// New, Open, Save, Save As and a dropped file: the names they choose, the questions they ask, the io lock,
// and reading and writing through the real file threads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "FileDialogAnswer.h"
#include "QuestionWatch.h"
#include "ShellTestSupport.h"
#include "common/AdaptedSave.h"
#include "common/ModalDialogs.h"
#include "common/SlowDisk.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/FramedText.h"
#include "model/LineObject.h"
#include "model/TextObject.h"
#include "picfile/PictureWriter.h"
#include "platform/core/SafeFile.h"
#include "picfile/Settings.h"
#include "platform/core/IThread.h"
#include "platform/gui/RasterPresSpace.h"
#include "shell/FileThreadFn.h"

namespace {

// A box with its caption below it, at the bottom of the page: the texts' extents decide the adapted size.
void addHouse(const std::function<void(std::unique_ptr<PictureObject>)>& add) {
    add(std::make_unique<BoxObject>(IPoint(38, 85), 464, 341, 0));
    add(std::make_unique<TextObject>(IPoint(38, 5), "A house"));
    add(std::make_unique<FramedText>(IPoint(600, 5), "gjpqy $x^2$"));
}

// The house saved adapted after painting it on a screen at `zoom`.
std::string houseSavedAfterPaintingAt(FIXED zoom) {
    PictureObjectList list;
    addHouse([&list](std::unique_ptr<PictureObject> object) { list.addAsLast(std::move(object)); });
    RasterPresSpace screen(200, 200);
    setZoom(&screen, zoom);
    return savedAdaptedAfterDrawingInto(screen, list);
}

class FileCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
    }

    // Until no file operation runs and the last one has put the info line back to its default text.
    bool waitForFileOperation() {
        return processEventsUntil(
            [&] {
                return ioMutexFree() && window->infoArea->text() == "Ready";
            },
            10000);
    }

    void add(std::unique_ptr<PictureObject> object) {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->addAsLast(std::move(object));
        window->canvas->releaseDrawingMutex();
        window->canvas->markChanged();
    }
    void addBox() { add(std::make_unique<BoxObject>(IPoint(100, 100), 300, 200, 0)); }

    std::size_t objectCount() const { return window->canvas->objectList->numberOfElements(); }
    std::string viewText() const { return window->title->viewText().str(); }

    // Runs a command that shows a file dialog, answers it and waits for the file operation it starts.
    void runWithFileDialog(unsigned long command, FileDialogAnswer& answer) {
        answerFileDialog(answer);
        EXPECT_TRUE(sendCommand(command));
        EXPECT_TRUE(answer.shown);
        EXPECT_TRUE(waitForFileOperation());
    }

    TempDir files;
};

TEST_F(FileCommandsTest, SavingAnUntitledPictureAsksForANameAndTitlesThePicture) {
    addBox();
    FilterTexAdaptObjects = 1;
    FileDialogAnswer answer{files.file("house")};
    runWithFileDialog(6003, answer);

    EXPECT_EQ(answer.title, "Save picture as");
    EXPECT_TRUE(answer.checkBoxShown);
    EXPECT_TRUE(answer.checkBoxSelected);
    const std::string text = files.read("house.PIC");
    EXPECT_NE(text.find("\\framebox(300,200)[]{}"), std::string::npos) << text;
    EXPECT_EQ(window->fileName.str(), files.file("house.PIC"));
    EXPECT_EQ(viewText(), "house.PIC");
    EXPECT_EQ(window->title->objectText(), "Pictavo");
    EXPECT_EQ(window->workingDirectory.str(), files.path());
    EXPECT_EQ(window->canvas->pictureSaved, 1);
}

TEST_F(FileCommandsTest, SaveAsAddsTheExtensionOnlyWhenTheFileNameHasNoDot) {
    std::filesystem::create_directory(files.file("my.dir"));
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"house", "house.PIC"},
        {"house.TEX", "house.TEX"},
        {"my.dir/house", "my.dir/house.PIC"},
    };
    addBox();
    for (const auto& c : cases) {
        FileDialogAnswer answer{files.file(c.typed)};
        runWithFileDialog(6004, answer);
        EXPECT_TRUE(std::filesystem::exists(files.file(c.written))) << c.typed;
        EXPECT_EQ(window->fileName.str(), files.file(c.written)) << c.typed;
        EXPECT_EQ(window->workingDirectory.str(), std::filesystem::path(files.file(c.written)).parent_path())
            << c.typed;
    }
}

TEST_F(FileCommandsTest, OpenAddsTheExtensionOnlyWhenTheWholeNameHasNoDot) {
    std::filesystem::create_directory(files.file("pics"));
    std::filesystem::create_directory(files.file("my.dir"));
    const std::string picture = "\\unitlength0.1mm\n\\begin{picture}(2100, 2970)\n\\put(0,0){\\circle{40}}\n";
    files.write("pics/house.PIC", picture);
    files.write("my.dir/house.PIC", picture);

    FileDialogAnswer open{files.file("pics/house")};
    runWithFileDialog(6010, open);
    EXPECT_EQ(open.title, "Open picture");
    EXPECT_FALSE(open.checkBoxShown);
    EXPECT_EQ(window->fileName.str(), files.file("pics/house.PIC"));
    EXPECT_EQ(viewText(), "house.PIC");
    EXPECT_EQ(objectCount(), 1u);

    // A dot in a directory's name is enough: the name is read as it is, and there is no such file.
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    FileDialogAnswer unchanged{files.file("my.dir/house")};
    runWithFileDialog(6010, unchanged);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "message box answered 1: There is no such file: " + files.file("my.dir/house") +
                              " (No such file or directory)"),
              1)
        << said;
    EXPECT_EQ(window->fileName.str(), files.file("pics/house.PIC"));
    EXPECT_EQ(viewText(), "house.PIC");
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_EQ(window->workingDirectory.str(), files.file("my.dir"));
}

// Open and a dropped file read through the same path: what cannot be read as a picture changes nothing
// of the picture on screen, its name or its saved state, and the message says why it was not read.
TEST_F(FileCommandsTest, AFileThatIsNoPictureLeavesThePictureAsItWas) {
    files.write("notes.txt", "Shopping list\n\\put(0,0){\\circle{40}}\n");
    files.write("empty.PIC", "");
    constexpr char binary[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe";
    files.write("binary.PIC", std::string(binary, sizeof binary - 1));
    const std::string kept = files.file("kept.PIC");
    addBox();
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    window->fileName = IString(kept);
    window->title->setViewText("kept.PIC");
    const struct {
        const char* name;
        std::function<void(const std::string&)> open;
    } commands[] = {
        {"open",
         [&](const std::string& file) {
             FileDialogAnswer answer{file};
             runWithFileDialog(6010, answer);
         }},
        {"drop",
         [&](const std::string& file) {
             EXPECT_TRUE(sendCommand(6500, IEventData(new IString(file))));
             EXPECT_TRUE(waitForFileOperation());
         }},
    };
    // A FIFO would hold a reader that opens it for ever: it is refused without being opened for reading.
    ASSERT_EQ(::mkfifo(files.file("pipe.PIC").c_str(), 0600), 0);
    std::filesystem::create_directory(files.file("folder.PIC"));
    const std::string notAPicture = "This file is not a Pictavo picture file";
    const struct {
        const char* file;
        std::string message;
        // The file dialog goes into a directory instead of choosing it.
        bool dropOnly;
    } cases[] = {
        {"notes.txt", notAPicture, false},
        {"empty.PIC", notAPicture, false},
        {"binary.PIC", notAPicture, false},
        {"missing.PIC", "There is no such file: " + files.file("missing.PIC") + " (No such file or directory)",
         false},
        {"pipe.PIC", "This is a named pipe (FIFO), not a picture file: " + files.file("pipe.PIC"), false},
        {"folder.PIC", "This is a directory, not a picture file: " + files.file("folder.PIC"), true},
    };
    for (const auto& command : commands) {
        for (const auto& c : cases) {
            if (c.dropOnly && std::string(command.name) != "drop") continue;
            const char* file = c.file;
            SCOPED_TRACE(std::string(command.name) + " " + file);
            // No to saving the changes first, then OK to the message.
            answerMessageBoxes("7,1");
            testing::internal::CaptureStderr();
            command.open(files.file(file));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(count(said, "message box answered 7: The picture has unsaved changes"), 1) << said;
            EXPECT_EQ(count(said, "message box answered 1: " + c.message), 1) << said;
            EXPECT_EQ(objectCount(), 2u);
            EXPECT_EQ(window->fileName.str(), kept);
            EXPECT_EQ(viewText(), "kept.PIC");
            EXPECT_EQ(window->canvas->pictureSaved, 0);
            EXPECT_TRUE(ioMutexFree());
        }
    }
}

// Ctrl+O then Ctrl+S typed ahead: the Save does not run inside the Open dialog's loop (where it would
// wait for the io lock that Open holds) but after the dialog has ended, and then saves.
TEST_F(FileCommandsTest, ASaveTypedAheadOfOpenRunsAfterTheOpenDialog) {
    const std::string kept = files.file("kept.PIC");
    addBox();
    window->canvas->pictureSaved = 1;
    window->fileName = IString(kept);
    bool shown = false, writtenWhileOpenWasUp = false;
    whenModalDialogShows([&](QWidget* dialog) {
        shown = true;
        // Time for whatever was queued behind Open to come through.
        processEventsUntil([] { return false; }, 300);
        writtenWhileOpenWasUp = std::filesystem::exists(kept);
        if (auto* fileDialog = dialog->findChild<QFileDialog*>()) fileDialog->reject();
    });
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    window->windowPostEvent(WM_COMMAND, IEventData(6010));
    window->windowPostEvent(WM_COMMAND, IEventData(6003));
    const bool saved = processEventsUntil([&] { return shown && std::filesystem::exists(kept); }, 10000);
    EXPECT_TRUE(waitForFileOperation());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(saved);
    EXPECT_FALSE(writtenWhileOpenWasUp);
    EXPECT_EQ(count(said, "message box answered"), 0) << said;
    EXPECT_EQ(window->canvas->pictureSaved, 1);
}

TEST_F(FileCommandsTest, RefusingToReplaceAFileKeepsTheChoicesMadeInTheDialog) {
    files.write("house.PIC", "old");
    addBox();
    FilterTexAdaptObjects = 1;
    answerMessageBoxes("7");
    testing::internal::CaptureStderr();
    FileDialogAnswer answer{files.file("house"), 0};
    runWithFileDialog(6004, answer);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(count(said, "message box answered 7: The file " + files.file("house.PIC") + " already exists."),
              1)
        << said;
    EXPECT_EQ(files.read("house.PIC"), "old");
    EXPECT_EQ(FilterTexAdaptObjects, 0);
    EXPECT_EQ(window->workingDirectory.str(), files.path());
    EXPECT_EQ(window->fileName, "Untitled");
    EXPECT_EQ(window->canvas->pictureSaved, 0);
    EXPECT_TRUE(ioMutexFree());
}

// A file that is there is replaced by a save after the question, also one that cannot be opened for
// reading (a file without read permission, for any user but root).
TEST_F(FileCommandsTest, SaveAsAsksAboutAnExistingFileEvenOneThatCannotBeRead) {
    files.write("unreadable.PIC", "old");
    std::filesystem::permissions(files.file("unreadable.PIC"), std::filesystem::perms::owner_write);
    addBox();
    answerMessageBoxes("7");
    testing::internal::CaptureStderr();
    FileDialogAnswer answer{files.file("unreadable.PIC")};
    runWithFileDialog(6004, answer);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        count(said, "message box answered 7: The file " + files.file("unreadable.PIC") + " already exists."),
        1)
        << said;
    EXPECT_EQ(window->fileName, "Untitled");
    EXPECT_EQ(window->canvas->pictureSaved, 0);
    EXPECT_TRUE(ioMutexFree());
    EXPECT_EQ(files.read("unreadable.PIC"), "old");
}

// A name that is no regular file (a named pipe, a device, a socket, a link to one) is never replaced,
// whatever the answer to a question would be: Save As refuses it before asking, Save when it comes to
// write, each with the message Open gives for it.
TEST_F(FileCommandsTest, SaveAndSaveAsRefuseANameThatIsNoRegularFile) {
    ASSERT_EQ(::mkfifo(files.file("pipe.PIC").c_str(), 0600), 0);
    std::filesystem::create_symlink(files.file("pipe.PIC"), files.file("link.PIC"));
    const bool device = ::mknod(files.file("device.PIC").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketName = files.file("socket.PIC");
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketName.c_str());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* name;
        const char* message;
        bool (*stays)(const std::filesystem::path&);
    } cases[] = {
        {"pipe.PIC", "This is a named pipe (FIFO), not a picture file: ",
         [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }},
        {"link.PIC", "This is a named pipe (FIFO), not a picture file: ",
         [](const std::filesystem::path& p) { return std::filesystem::is_symlink(p); }},
        {"socket.PIC", "This is a socket, not a picture file: ",
         [](const std::filesystem::path& p) { return std::filesystem::is_socket(p); }},
        {"device.PIC", "This is a device, not a picture file: ",
         [](const std::filesystem::path& p) { return std::filesystem::is_character_file(p); }},
    };
    addBox();
    for (const unsigned long command : {6004ul, 6003ul}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (command == 6003 ? " Save" : " Save As"));
            if (!device && std::string(c.name) == "device.PIC") continue;
            const std::string name = files.file(c.name);
            // Yes to a replace question, should one come; OK to the message.
            answerMessageBoxes(command == 6003 ? "1" : "1,6");
            testing::internal::CaptureStderr();
            if (command == 6003) {
                window->fileName = IString(name);
                EXPECT_TRUE(sendCommand(6003));
                EXPECT_TRUE(waitForFileOperation());
            } else {
                window->fileName = "Untitled";
                FileDialogAnswer answer{name};
                runWithFileDialog(6004, answer);
            }
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(count(said, "message box answered 1: " + std::string(c.message) + name), 1) << said;
            EXPECT_EQ(count(said, "already exists"), 0) << said;
            EXPECT_TRUE(c.stays(std::filesystem::path(name)));
            EXPECT_EQ(window->canvas->pictureSaved, 0);
            EXPECT_TRUE(ioMutexFree());
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()),
                            std::filesystem::directory_iterator()),
              device ? 4 : 3)
        << "no temporary file is left behind";
    ::close(socketFd);
}

// The disk may take seconds to sync (a slow stick, a network disk): the save waits for it without
// drawingMutex, so the window draws and edits meanwhile. The file holds the picture as it was when
// the save began, and a change made meanwhile leaves the picture unsaved.
TEST_F(FileCommandsTest, ASlowDiskHoldsOnlyTheSaveNotTheWindow) {
    addBox();
    const std::string name = files.file("slow.PIC");
    window->fileName = IString(name);
    bool tookMutex = false;
    {
        SlowDisk disk;
        EXPECT_TRUE(sendCommand(6003));
        ASSERT_TRUE(processEventsUntil([] { return SlowDisk::syncing.load(); }, 10000));
        // The user-interface thread, while the disk syncs (until the test lets it go): drawingMutex comes
        // free, once a paint thread that the box started is done with it, and the picture changes, as a
        // tool changes it.
        tookMutex = DosRequestMutexSem(window->canvas->drawingMutex, 5000) == NO_ERROR;
        if (tookMutex) {
            window->canvas->objectList->addAsLast(std::make_unique<CircleObject>(IPoint(500, 500), 60));
            window->canvas->releaseDrawingMutex();
            window->canvas->markChanged();
        }
        SlowDisk::letGo = true;
        EXPECT_TRUE(waitForFileOperation());
    }
    EXPECT_TRUE(tookMutex) << "the save held drawingMutex while the disk synced";
    const std::string text = files.read("slow.PIC");
    EXPECT_NE(text.find("\\framebox(300,200)[]{}"), std::string::npos) << text;
    EXPECT_EQ(text.find("\\circle"), std::string::npos) << "the picture as it was at the save: " << text;
    EXPECT_EQ(window->fileName.str(), name);
    EXPECT_EQ(window->canvas->pictureSaved, 0) << "the change made during the save is not saved";

    // Saved again, the file holds the change and the picture counts as saved.
    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    EXPECT_NE(files.read("slow.PIC").find("\\circle{60}"), std::string::npos);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
}

// Under a file-size limit (ulimit -f, as a quota) a save fails with a message that names the cause;
// the editor runs on, the old file stays whole and no temporary file is left.
TEST_F(FileCommandsTest, ASaveBeyondTheFileSizeLimitFailsWithItsCause) {
    files.write("big.PIC", "old picture");
    const std::string name = files.file("big.PIC");
    for (int i = 0; i < 3000; ++i) add(std::make_unique<BoxObject>(IPoint(i, i), 300, 200, 0));
    window->fileName = IString(name);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Room for what the test itself writes (the captured messages), not for the picture.
    small.rlim_cur = 64 * 1024;
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said,
                    "message box answered 1: The picture stays unsaved, and the file as it was: the file "
                    "would be larger than the file-size limit of this session allows: " +
                        name),
              1)
        << said;
    EXPECT_EQ(files.read("big.PIC"), "old picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
    EXPECT_EQ(window->canvas->pictureSaved, 0);
}

// A write-protected picture file is not replaced, for root neither (root may write any file: for it a
// file counts as write-protected when its permissions let nobody write it), and the message says so.
TEST_F(FileCommandsTest, AWriteProtectedFileIsNotReplaced) {
    files.write("protected.PIC", "old");
    const std::string name = files.file("protected.PIC");
    ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
    addBox();
    window->fileName = IString(name);
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said,
                    "message box answered 1: The picture stays unsaved: the file is write-protected, or you "
                    "may not write it, so it is not replaced: " +
                        name),
              1)
        << said;
    EXPECT_EQ(files.read("protected.PIC"), "old");
    EXPECT_EQ(window->canvas->pictureSaved, 0);
}

TEST_F(FileCommandsTest, AClearedCheckBoxWritesThePageSizeAlsoForLaterSaves) {
    add(std::make_unique<LineObject>(IPoint(100, 100), 2, 1, 200));
    FilterTexAdaptObjects = 1;
    FileDialogAnswer answer{files.file("line.PIC"), 0};
    runWithFileDialog(6004, answer);
    EXPECT_EQ(FilterTexAdaptObjects, 0);
    EXPECT_NE(files.read("line.PIC").find("\\begin{picture}(2100, 2970)\n"), std::string::npos);

    // Save writes to the same name without asking, still with the page size.
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    const std::string text = files.read("line.PIC");
    EXPECT_NE(text.find("\\begin{picture}(2100, 2970)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\\put(500,500){\\circle{60}}"), std::string::npos) << text;
    EXPECT_EQ(window->canvas->pictureSaved, 1);
}

TEST_F(FileCommandsTest, AnEmptyPictureSavesAsAPictureFileThatOpensAgain) {
    FileDialogAnswer answer{files.file("empty")};
    runWithFileDialog(6004, answer);
    EXPECT_EQ(files.read("empty.PIC"),
              "\\unitlength0.1mm\n\\linethickness{0.1pt}\n\\begin{picture}(2100, 2970)\n\\end{picture}");
    EXPECT_EQ(window->fileName.str(), files.file("empty.PIC"));
    EXPECT_EQ(viewText(), "empty.PIC");
    EXPECT_EQ(window->canvas->pictureSaved, 1);

    // Opened again without a word, as the picture it was (a refusal would be answered and counted).
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    FileDialogAnswer open{files.file("empty.PIC")};
    runWithFileDialog(6010, open);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "message box"), 0) << said;
    EXPECT_EQ(window->fileName.str(), files.file("empty.PIC"));
    EXPECT_EQ(viewText(), "empty.PIC");
    EXPECT_EQ(objectCount(), 0u);
}

TEST_F(FileCommandsTest, OpenAfterYesToUnsavedChangesSavesFirstAndACancelledOpenFreesTheLock) {
    addBox();
    window->fileName = IString(files.file("titled.PIC"));
    answerMessageBoxes("6");
    FileDialogAnswer cancel;
    bool shown = false, savedBeforeTheDialog = false;
    whenModalDialogShows([&](QWidget* dialog) {
        shown = true;
        savedBeforeTheDialog = files.read("titled.PIC").find("\\framebox") != std::string::npos;
        dialog->findChild<QFileDialog*>()->reject();
    });
    EXPECT_TRUE(sendCommand(6010));
    // The dialog comes once the save has ended, the window answering meanwhile.
    ASSERT_TRUE(processEventsUntil([&] { return shown; }, 10000));
    EXPECT_TRUE(savedBeforeTheDialog);
    EXPECT_TRUE(ioMutexFree());
    EXPECT_EQ(objectCount(), 1u);

    // A Save right after goes ahead.
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    EXPECT_NE(files.read("titled.PIC").find("\\circle{60}"), std::string::npos);
}

// Yes to saving the changes before New, Open or a drop: the window answers while the disk takes its
// time, and the command goes on once the save has ended. A change made meanwhile brings the question
// again (answered Yes: saved too), so nothing the user did is dropped.
TEST_F(FileCommandsTest, YesBeforeReplacingThePictureSavesBesideTheWindow) {
    files.write("other.PIC", "\\unitlength0.1mm\n\\put(0,0){\\circle{40}}\n");
    FileDialogAnswer openOther{files.file("other.PIC")};
    const struct {
        const char* name;
        unsigned long command;
        IEventData data;
        std::function<void()> afterTheQuestions;
        std::size_t objectsAfter;
    } commands[] = {
        {"new", 6009, IEventData(),
         [] { whenModalDialogShows([](QWidget* sizeDialog) { pressButton(sizeDialog, DID_OK); }); }, 0},
        {"open", 6010, IEventData(), [&] { answerFileDialog(openOther); }, 1},
        {"drop", 6500, IEventData(), [] {}, 1},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->removeAll();
        window->canvas->releaseDrawingMutex();
        addBox();
        const std::string saved = files.file(std::string(c.name) + ".PIC");
        window->fileName = IString(saved);
        SlowDisk disk(std::chrono::seconds(5), files.path());
        QuestionWatch question(Qt::Key_Return);
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(sendCommand(c.command, c.command == 6500 ? IEventData(new IString(files.file("other.PIC")))
                                                             : c.data));
        ASSERT_TRUE(processEventsUntil([] { return SlowDisk::syncing.load(); }, 10000));
        // The window answers its events while the save syncs: a timer's comes on time.
        bool ticked = false;
        QTimer::singleShot(50, [&] { ticked = true; });
        EXPECT_TRUE(processEventsUntil([&] { return ticked; }, 1000));
        EXPECT_LT(took.elapsed(), 2000) << "the window waited for the save";
        add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
        SlowDisk::letGo = true;
        ASSERT_TRUE(processEventsUntil([&] { return question.count() >= 2; }, 10000));
        EXPECT_EQ(question.text(1), question.text(0));
        c.afterTheQuestions();
        EXPECT_TRUE(processEventsUntil(
            // The list is looked at only once no read replaces it.
            [&] { return ioMutexFree() && objectCount() == c.objectsAfter && !QApplication::activeModalWidget(); },
            10000));
        EXPECT_EQ(question.count(), 2);
        const std::string text = files.read(std::string(c.name) + ".PIC");
        EXPECT_NE(text.find("\\circle{60}"), std::string::npos) << "the change made during the save: " << text;
    }
}

// The save takes the picture once: whether it changed while the disk wrote is told by the change count,
// not by writing the picture a second time under drawingMutex.
TEST_F(FileCommandsTest, ASaveWritesThePictureOnce) {
    struct CountedCircle : CircleObject {
        explicit CountedCircle(std::atomic<int>& writes) : CircleObject(IPoint(500, 500), 60), writes(&writes) {}
        void writeTeX(std::ostream& out, const IPoint& origin) const override {
            ++*writes;
            CircleObject::writeTeX(out, origin);
        }
        std::atomic<int>* writes;
    };
    std::atomic<int> writes{0};
    add(std::make_unique<CountedCircle>(writes));
    window->fileName = IString(files.file("once.PIC"));
    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    EXPECT_EQ(writes.load(), 1);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
}

TEST_F(FileCommandsTest, ADroppedFileIsReadUnlessItsQuestionIsCancelled) {
    files.write("dropped", "\\unitlength0.1mm\n\\put(0,0){\\circle{40}}\n\\put(9,9){\\circle{40}}\n");
    addBox();
    const std::string workingDirectory = window->workingDirectory.str();

    answerMessageBoxes("2");
    EXPECT_TRUE(sendCommand(6500, IEventData(new IString(files.file("dropped")))));
    EXPECT_TRUE(ioMutexFree());
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_EQ(window->canvas->pictureSaved, 0);

    // No: read as named, without an extension, and the dialogs' directory stays.
    answerMessageBoxes("7");
    EXPECT_TRUE(sendCommand(6500, IEventData(new IString(files.file("dropped")))));
    EXPECT_TRUE(waitForFileOperation());
    EXPECT_EQ(objectCount(), 2u);
    EXPECT_EQ(viewText(), "dropped");
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_EQ(window->workingDirectory.str(), workingDirectory);
}

// A file thread that cannot be started (no thread or memory to spare) reads and writes nothing; the user
// is told, and the io lock its command took is free again: the next Save writes and the window closes.
TEST_F(FileCommandsTest, AFileThreadThatCannotStartSaysSoAndLeavesTheLockFree) {
    files.write("other.PIC", "\\unitlength0.1mm\n\\put(0,0){\\circle{40}}\n");
    addBox();
    window->fileName = IString(files.file("house.PIC"));
    FileDialogAnswer openOther{files.file("other.PIC")};
    FileDialogAnswer saveAsNew{files.file("new.PIC")};
    const struct {
        const char* name;
        // Answers before the message: No to the question about unsaved changes.
        const char* answers;
        std::function<void()> run;
    } commands[] = {
        {"save", "1", [&] { sendCommand(6003); }},
        {"save as", "1", [&] { answerFileDialog(saveAsNew); sendCommand(6004); }},
        {"open", "7,1", [&] { answerFileDialog(openOther); sendCommand(6010); }},
        {"drop", "7,1", [&] { sendCommand(6500, IEventData(new IString(files.file("other.PIC")))); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        answerMessageBoxes(c.answers);
        testing::internal::CaptureStderr();
        IThread::failNextStart(IThread::startsOf<FileThreadFn>());
        EXPECT_NO_THROW(c.run());
        processEventsFor(100);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(said, "message box answered 1: The picture file was neither read nor written"), 1)
            << said;
        EXPECT_TRUE(ioMutexFree());
        EXPECT_EQ(objectCount(), 1u);
        EXPECT_EQ(window->canvas->pictureSaved, 0);
        EXPECT_EQ(window->fileName.str(), files.file("house.PIC"));
    }
    EXPECT_FALSE(std::filesystem::exists(files.file("house.PIC")));
    EXPECT_FALSE(std::filesystem::exists(files.file("new.PIC")));

    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    EXPECT_NE(files.read("house.PIC").find("\\framebox"), std::string::npos);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    answerMessageBoxes("");
    EXPECT_TRUE(sendCommand(6008));
    EXPECT_TRUE(processEventsUntil([&] { return !window->widget() || !window->widget()->isVisible(); }, 5000));
}

TEST_F(FileCommandsTest, NewAnsweredNoThenCancelledChangesNothing) {
    addBox();
    window->fileName = IString(files.file("kept.PIC"));
    window->title->setViewText("kept.PIC");
    answerMessageBoxes("7");
    // The picture-size dialog, if one comes, is cancelled.
    QTimer cancelDialogs;
    QObject::connect(&cancelDialogs, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
            pressButton(modal, DID_CANCEL);
    });
    cancelDialogs.start(5);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sendCommand(6009));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        count(said, "message box answered 7: The picture has unsaved changes. Save them before starting"), 1)
        << said;
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_EQ(window->canvas->pictureSaved, 0);
    EXPECT_EQ(window->fileName.str(), files.file("kept.PIC"));
    EXPECT_EQ(viewText(), "kept.PIC");
    EXPECT_FALSE(std::filesystem::exists(files.file("kept.PIC")));
}

TEST_F(FileCommandsTest, NewWithTheSizeChosenStartsAnEmptyUntitledPicture) {
    addBox();
    window->canvas->pictureSaved = 1;
    window->fileName = IString(files.file("old.PIC"));
    window->title->setViewText("old.PIC");
    bool asked = false;
    whenModalDialogShows([&](QWidget* sizeDialog) {
        asked = true;
        pressButton(sizeDialog, DID_OK);
    });
    EXPECT_TRUE(sendCommand(6009));
    EXPECT_TRUE(asked);
    EXPECT_EQ(objectCount(), 0u);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_EQ(window->fileName, "Untitled");
    EXPECT_EQ(window->title->text(), "Pictavo - Untitled");
    EXPECT_TRUE(ioMutexFree());
}

TEST_F(FileCommandsTest, AFailedSaveSaysSoAndLeavesThePictureUnsaved) {
    addBox();
    const std::string name = files.file("missing-dir/house.PIC");
    window->fileName = IString(name);
    window->title->setViewText("house.PIC");
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sendCommand(6003));
    EXPECT_TRUE(waitForFileOperation());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        count(
            said,
            "message box answered 1: The picture stays unsaved: it could not be written to the file " + name),
        1)
        << said;
    EXPECT_EQ(window->canvas->pictureSaved, 0);
    EXPECT_EQ(window->fileName.str(), name);
    EXPECT_EQ(viewText(), "house.PIC");
    EXPECT_FALSE(std::filesystem::exists(files.file("missing-dir")));
}

// Yes to a question about unsaved changes asks for them to be kept: when the save fails, the picture
// is neither replaced nor closed.
TEST_F(FileCommandsTest, AfterYesToASaveThatFailsThePictureStays) {
    files.write("other.PIC", "\\unitlength0.1mm\n\\put(0,0){\\circle{40}}\n");
    addBox();
    window->fileName = IString(files.file("missing-dir/house.PIC"));
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"drop", [&] { sendCommand(6500, IEventData(new IString(files.file("other.PIC")))); }},
        {"new", [&] { sendCommand(6009); }},
        {"close", [&] { window->windowPostEvent(WM_COMMAND, IEventData(6008ul)); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // Yes, then OK to the message that the file could not be written, then Cancel to the question
        // that comes again: the changes are still unsaved.
        answerMessageBoxes("6,1,2");
        testing::internal::CaptureStderr();
        c.run();
        // The save runs beside the window for as long as the machine needs (a sanitizer's build is
        // slow); the message and the question again come after it.
        processEventsFor(200);
        processEventsUntil([&] { return ioMutexFree(); }, 30000);
        processEventsFor(1000);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(said, "message box answered 1: The picture stays unsaved"), 1) << said;
        EXPECT_TRUE(ioMutexFree());
        EXPECT_EQ(objectCount(), 1u);
        EXPECT_EQ(window->canvas->pictureSaved, 0);
        EXPECT_TRUE(window->widget() && window->widget()->isVisible());
    }
    // With nothing in the picture there is nothing to lose: Yes and an empty file, then the window closes.
    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    window->canvas->objectList->removeAll();
    window->canvas->releaseDrawingMutex();
    window->fileName = IString(files.file("empty.PIC"));
    answerMessageBoxes("6");
    window->windowPostEvent(WM_COMMAND, IEventData(6008ul));
    EXPECT_TRUE(
        processEventsUntil([&] { return !window->widget() || !window->widget()->isVisible(); }, 5000));
    EXPECT_TRUE(std::filesystem::exists(files.file("empty.PIC")));
}

TEST_F(FileCommandsTest, APictureWrittenAndOpenedAgainComesBackAsSaved) {
    addBox();
    add(std::make_unique<LineObject>(IPoint(100, 100), 2, 1, 200));
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    FileDialogAnswer save{files.file("round")};
    runWithFileDialog(6004, save);
    ASSERT_EQ(window->canvas->pictureSaved, 1);

    // A change that is then thrown away: No to the question, and the file replaces the picture.
    add(std::make_unique<CircleObject>(IPoint(900, 900), 80));
    answerMessageBoxes("7");
    FileDialogAnswer open{files.file("round.PIC")};
    runWithFileDialog(6010, open);
    ASSERT_EQ(objectCount(), 3u);
    PictureObjectList::Cursor cursor(*window->canvas->objectList);
    cursor.setToFirst();
    EXPECT_NE(dynamic_cast<BoxObject*>(&window->canvas->objectList->elementAt(cursor)), nullptr);
    cursor.setToNext();
    EXPECT_NE(dynamic_cast<LineObject*>(&window->canvas->objectList->elementAt(cursor)), nullptr);
    cursor.setToNext();
    EXPECT_NE(dynamic_cast<CircleObject*>(&window->canvas->objectList->elementAt(cursor)), nullptr);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_EQ(window->canvas->lastPoint, IPoint(-1, -1));
    EXPECT_EQ(viewText(), "round.PIC");
    EXPECT_EQ(window->fileName.str(), files.file("round.PIC"));
}

TEST_F(FileCommandsTest, AnAdaptedSaveOfTextsNeverPaintedEqualsOneAfterPaintingAtAnyZoom) {
    const std::string painted = houseSavedAfterPaintingAt(39321);
    ASSERT_EQ(houseSavedAfterPaintingAt(6553), painted);

    // Saved straight away: the texts lie out of view at the bottom of the page and were never painted.
    addHouse([this](std::unique_ptr<PictureObject> object) { add(std::move(object)); });
    FileDialogAnswer answer{files.file("house"), 1};
    runWithFileDialog(6004, answer);
    EXPECT_EQ(files.read("house.PIC"), painted);

    // Opened again and saved at once, the same.
    FileDialogAnswer open{files.file("house.PIC")};
    runWithFileDialog(6010, open);
    FileDialogAnswer again{files.file("again"), 1};
    runWithFileDialog(6004, again);
    EXPECT_EQ(files.read("again.PIC"), painted);
}

}  // namespace
