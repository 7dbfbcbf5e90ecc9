// Choosing the printer: the default queue at start-up, remembered job properties that no longer fit,
// and the printer dialog of command 6006.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "PrintingTestSupport.h"

using namespace printing_test;

namespace {

// Adds nothing to PrintingFixture, so each test starts with the three standard fake queues and the
// profile default "INK;". A test may swap in other queues with useFakeQueuesForTesting before it
// builds a PrinterSetup or calls selectPrinter.
class PrinterSelectionTest : public PrintingFixture {};

// Only the text before the first semicolon names the default queue, so "PLAIN;INK;" gives PLAIN.
// An empty value, or a name like GONE that matches no queue, falls back to the first queue in the
// list, LASER.
TEST_F(PrinterSelectionTest, TheDefaultQueueIsTheProfileValueUpToItsSemicolon) {
    struct Case {
        const char* profile;
        const char* queue;
        const char* driver;
        const char* device;
    } cases[] = {
        {"INK;", "INK", "INKDRV", "Ink B"},
        {"INK", "INK", "INKDRV", "Ink B"},
        {"PLAIN;INK;", "PLAIN", "PLAINDRV", ""},
        // No value: the first queue.
        {"", "LASER", "LASERDRV", "Model A"},
        // A default that names no queue: the first queue as well.
        {"GONE;", "LASER", "LASERDRV", "Model A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Must come before the constructor, because building a PrinterSetup already makes the
        // selection that the checks below read.
        useFakeQueuesForTesting(standardQueues(), c.profile);
        // PU_LOMETRIC becomes the page units of the information presentation space; setting them
        // to 0 makes that space fail, as a later test shows.
        PrinterSetup s(PU_LOMETRIC, 1, HWND_DESKTOP);
        EXPECT_STREQ(s.queueName, c.queue);
        // The count covers every queue, whichever one the profile picked.
        EXPECT_EQ(s.queueCount, 3);
        EXPECT_TRUE(s.infoPS);
        EXPECT_NE(s.infoDC, 0u);
        // openData points into the setup's own devOpenData, so nothing is allocated for it.
        EXPECT_EQ(s.openData, &s.devOpenData);
        EXPECT_EQ(s.jobDCType, OD_QUEUED);
        // This compares pointers: the logical address is the queueName buffer itself, so rewriting
        // queueName changes the address without any copy.
        EXPECT_EQ(s.devOpenData.pszLogAddress, s.queueName);
        // The driver name is the part before the dot of the queue's driver string, e.g.
        // "INKDRV.Ink B" gives INKDRV.
        EXPECT_STREQ(s.devOpenData.pszDriverName, c.driver);
        EXPECT_STREQ(s.devOpenData.pszDataType, "PM_Q_STD");
        EXPECT_EQ(s.devOpenData.pdriv, s.driverData);
        // The device is the part after the dot; PLAIN's "PLAINDRV" has no dot, so its device is
        // empty.
        EXPECT_EQ(deviceOf(s.driverData), c.device);
        // A fresh selection starts the driver data from A4 portrait.
        EXPECT_EQ(propertiesOf(s.driverData), a4(false));
        // Choosing again without the dialog keeps the choice.
        EXPECT_EQ(s.selectPrinter(false), 0);
        EXPECT_STREQ(s.queueName, c.queue);
    }
}

// Here job properties are dropped because their queue has gone, not because the record fails to
// fit.
TEST_F(PrinterSelectionTest, AVanishedQueueFallsBackToTheDefaultWithoutItsJobProperties) {
    PrinterSetup s(PU_LOMETRIC, 1, HWND_DESKTOP);
    ASSERT_STREQ(s.queueName, "INK");
    // Landscape, remembered for a queue LASER that then goes; the record would fit INK, yet it must go.
    std::strcpy(s.queueName, "LASER");
    // The record names device "Ink B" and has the standard size, so only the queue change can
    // cause it to be discarded.
    rememberJobProperties(s, driverRecord(a4(true), "Ink B"));
    // LASER is removed and INK stays the profile default.
    useFakeQueuesForTesting({standardQueues()[1], standardQueues()[2]}, "INK;");

    // LASER is no longer found, so the choice falls to INK and the landscape record made for LASER
    // is replaced by INK's defaults.
    EXPECT_EQ(s.selectPrinter(false), 0);
    EXPECT_STREQ(s.queueName, "INK");
    EXPECT_EQ(s.queueCount, 2);
    EXPECT_EQ(deviceOf(s.driverData), "Ink B");
    EXPECT_EQ(propertiesOf(s.driverData), a4(false));
}

// A remembered record survives a new selection only when both its cb and its device match what the
// queue's driver would produce; a mismatch in either gives fresh defaults.
TEST_F(PrinterSelectionTest, RememberedJobPropertiesStayOnlyWhileTheyFitTheQueuesDriver) {
    struct Case {
        const char* name;
        const char* device;
        LONG cb;
        bool kept;
    } cases[] = {
        {"same size and device", "Ink B", DRIVDATA_SIZE, true},
        {"another device", "Ink C", DRIVDATA_SIZE, false},
        {"another size", "Ink B", DRIVDATA_SIZE + 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterSetup s(PU_LOMETRIC, 1, HWND_DESKTOP);
        ASSERT_STREQ(s.queueName, "INK");
        // driverRecord allocates max(cb, DRIVDATA_SIZE) bytes, so the DRIVDATA_SIZE + 8 case is a
        // real, larger block and not an overread.
        rememberJobProperties(s, driverRecord(a4(true), c.device, c.cb));
        EXPECT_EQ(s.selectPrinter(false), 0);
        EXPECT_STREQ(s.queueName, "INK");
        // Whatever was remembered, the record kept afterwards has the standard size.
        EXPECT_EQ(s.driverData->cb, DRIVDATA_SIZE);
        EXPECT_EQ(deviceOf(s.driverData), "Ink B");
        EXPECT_EQ(propertiesOf(s.driverData).landscape, c.kept);
        // What is kept is what the job properties dialog of the queue starts from.
        PRQINFO3* queue = s.findQueue();
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(propertiesOf(queue->pDriverData).landscape, c.kept);
    }
}

// With no queue at all, the selection fails, but the user's earlier choices are left in place for
// when queues come back.
TEST_F(PrinterSelectionTest, WithoutAnyQueueThereIsNoPrinterAndTheChoiceIsKept) {
    PrinterSetup s(PU_LOMETRIC, 1, HWND_DESKTOP);
    ASSERT_EQ(s.openData, &s.devOpenData);
    s.printToFile = 1;
    std::strcpy(s.printFileName, "out.pdf");

    useFakeQueuesForTesting({}, "");
    // 1 means no queue could be found.
    EXPECT_EQ(s.selectPrinter(false), 1);
    EXPECT_EQ(s.queueCount, 0);
    EXPECT_FALSE(s.infoPS);
    EXPECT_EQ(s.infoDC, 0u);
    // openData is cleared together with the information context, so nothing points at a printer
    // that does not exist.
    EXPECT_EQ(s.openData, nullptr);
    EXPECT_EQ(s.findQueue(), nullptr);
    // queueName and the print-to-file settings stay as they were, so a later selection can find
    // INK again.
    EXPECT_STREQ(s.queueName, "INK");
    EXPECT_EQ(s.printToFile, 1);
    EXPECT_STREQ(s.printFileName, "out.pdf");

    // A system without queues from the start.
    PrinterSetup none(PU_LOMETRIC, 1, HWND_DESKTOP);
    EXPECT_EQ(none.queueCount, 0);
    EXPECT_STREQ(none.queueName, "");
    EXPECT_FALSE(none.infoPS);
    EXPECT_EQ(none.selectPrinter(false), 1);
}

// Here the queue is found but the presentation space cannot be made, which gives a result that
// differs from having no queue.
TEST_F(PrinterSelectionTest, APresentationSpaceThatCannotBeMadeLeavesNoInformationContext) {
    PrinterSetup s(PU_LOMETRIC, 1, HWND_DESKTOP);
    ASSERT_TRUE(s.infoPS);
    // Units the printer presentation space does not know.
    s.pageUnits = 0;
    // 2 means the queue was found but the presentation space failed, which is why queueCount below
    // still shows 3.
    EXPECT_EQ(s.selectPrinter(false), 2);
    EXPECT_FALSE(s.infoPS);
    EXPECT_EQ(s.infoDC, 0u);
    EXPECT_EQ(s.openData, nullptr);
    EXPECT_EQ(s.queueCount, 3);
}

class PrinterDialogTest : public PrintingFixture {
protected:
    // setup() waits for the print system to answer and throws if the window found no printer; the
    // assert makes every dialog test start from INK.
    void SetUp() override {
        PrintingFixture::SetUp();
        build();
        ASSERT_STREQ(setup().queueName, "INK");
    }

    // Selects the row in the list, opens the job properties of its queue and turns the page to landscape
    // there, with `accept` deciding between OK and Cancel of the job properties dialog.
    static void setLandscapeInJobProperties(QWidget* dialog, int row, bool accept) {
        // The Job properties button acts on the queue selected in the list, so the row must be
        // selected first.
        selectListRow(dialog, kQueueList, row);
        bool done = false;
        // The handler is registered before the button is pressed, because the job properties
        // dialog is modal and opens from that press.
        whenModalDialogShows([&](QWidget* modal) {
            auto* pageSetup = qobject_cast<QDialog*>(modal);
            auto* landscape = modal->findChild<QRadioButton*>("landscape");
            if (pageSetup && landscape) {
                landscape->click();
                accept ? pageSetup->accept() : pageSetup->reject();
            } else {
                ADD_FAILURE() << "the job properties dialog has no landscape button";
                // Closing the unexpected dialog lets the test fail without hanging.
                modal->close();
            }
            done = true;
        });
        pressButton(dialog, kJobProperties);
        EXPECT_TRUE(processEventsUntil([&] { return done; }, 10000));
        // Ending the job properties dialog must return to the printer dialog, not close it as
        // well.
        EXPECT_TRUE(dialog->isVisible()) << "job properties ended the printer dialog";
    }
};

TEST_F(PrinterDialogTest, ListsEveryQueueWithTheChosenOneSelected) {
    runPrinterDialog([](QWidget* d) {
        // Rows follow the queue order; a queue shows its comment, or its name when the comment is
        // empty, as INK does.
        EXPECT_EQ(listItems(d, kQueueList), (QStringList{"Laser in room 2", "INK", "Plain paper"}));
        // Row 1 is INK, the queue chosen at start-up.
        EXPECT_EQ(selectedListRow(d, kQueueList), 1);
        EXPECT_FALSE(isCheckBoxSelected(d, kPrintToFile));
        EXPECT_FALSE(isControlVisible(d, kPrintFileField));
        // The field is filled with PRINTER.OUT even while it is hidden.
        EXPECT_EQ(entryText(d, kPrintFileField), "PRINTER.OUT");
        pressButton(d, DID_CANCEL);
    });
    // The default file name was the dialog's own.
    EXPECT_STREQ(setup().printFileName, "");
    EXPECT_STREQ(setup().queueName, "INK");
}

TEST_F(PrinterDialogTest, TickingPrintToFileShowsTheFileNameAndOkPrintsIntoIt) {
    runPrinterDialog([](QWidget* d) {
        // The field appears, disappears and appears again as the box is ticked, unticked and
        // ticked, so it ends up ticked when OK is pressed.
        pressButton(d, kPrintToFile);
        EXPECT_TRUE(isControlVisible(d, kPrintFileField));
        EXPECT_EQ(entryText(d, kPrintFileField), "PRINTER.OUT");
        pressButton(d, kPrintToFile);
        EXPECT_FALSE(isControlVisible(d, kPrintFileField));
        pressButton(d, kPrintToFile);
        pressButton(d, DID_OK);
    });
    EXPECT_EQ(setup().printToFile, 1);
    EXPECT_STREQ(setup().printFileName, "PRINTER.OUT");
    // Printing to a file opens the device directly, with the logical address pointing at the
    // printFileName buffer instead of queueName.
    EXPECT_EQ(setup().jobDCType, OD_DIRECT);
    EXPECT_EQ(setup().devOpenData.pszLogAddress, setup().printFileName);
    EXPECT_STREQ(setup().queueName, "INK");
    EXPECT_EQ(setup().openData, &setup().devOpenData);
    EXPECT_TRUE(setup().infoPS);

    // The next time the box is ticked and the name is there.
    runPrinterDialog([](QWidget* d) {
        EXPECT_TRUE(isCheckBoxSelected(d, kPrintToFile));
        EXPECT_TRUE(isControlVisible(d, kPrintFileField));
        EXPECT_EQ(entryText(d, kPrintFileField), "PRINTER.OUT");
        pressButton(d, DID_CANCEL);
    });
}

// OK with the box ticked but an empty file name turns print to file off and goes back to the
// queue.
TEST_F(PrinterDialogTest, OkWithAnEmptyFileNameSwitchesPrintToFileOff) {
    runPrinterDialog([](QWidget* d) {
        pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, "");
        pressButton(d, DID_OK);
    });
    EXPECT_EQ(setup().printToFile, 0);
    EXPECT_STREQ(setup().printFileName, "");
    EXPECT_EQ(setup().jobDCType, OD_QUEUED);
    EXPECT_EQ(setup().devOpenData.pszLogAddress, setup().queueName);
}

TEST_F(PrinterDialogTest, AnotherQueueWithOkTakesThatQueuesJobProperties) {
    struct Case {
        const char* name;
        bool setLandscape;
    } cases[] = {{"its defaults", false}, {"what its job properties dialog set", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(setup().queueName, "INK");
        // INK is given remembered landscape properties, so the checks can show they are not
        // carried over to LASER.
        rememberJobProperties(setup(), driverRecord(a4(true), "Ink B"));
        ASSERT_EQ(setup().selectPrinter(false), 0);
        ASSERT_TRUE(propertiesOf(setup().driverData).landscape);

        runPrinterDialog([&](QWidget* d) {
            // Row 0 is LASER. Either it is only selected, or its job properties dialog sets
            // landscape and is accepted.
            if (c.setLandscape)
                setLandscapeInJobProperties(d, 0, true);
            else
                selectListRow(d, kQueueList, 0);
            pressButton(d, DID_OK);
        });
        EXPECT_STREQ(setup().queueName, "LASER");
        EXPECT_EQ(setup().devOpenData.pszLogAddress, setup().queueName);
        EXPECT_STREQ(setup().devOpenData.pszDriverName, "LASERDRV");
        EXPECT_EQ(deviceOf(setup().driverData), "Model A");
        // LASER starts from its own A4 portrait defaults, or from landscape if its job properties
        // dialog set it. INK's landscape never carries over.
        EXPECT_EQ(propertiesOf(setup().driverData).landscape, c.setLandscape);
        EXPECT_TRUE(setup().infoPS);
    }
}

TEST_F(PrinterDialogTest, CancelKeepsTheQueueAndItsJobProperties) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> cancel;
        // Job properties set in the dialog for the chosen queue count, also after Cancel.
        bool landscapeAfter;
    } cases[] = {
        {"another queue and print to file, then Cancel",
         [](QWidget* d) {
             selectListRow(d, kQueueList, 0);
             pressButton(d, kPrintToFile);
             pressButton(d, DID_CANCEL);
         },
         false},
        {"Escape", [](QWidget* d) { pressKeyIn(d, kPrintToFile, Qt::Key_Escape); }, false},
        {"the window manager's close button",
         [](QWidget* d) {
             selectListRow(d, kQueueList, 2);
             // Closing the window through the window manager counts as Cancel, even after another
             // row was selected.
             d->window()->close();
         },
         false},
        {"job properties of the chosen queue, then Cancel",
         [](QWidget* d) {
             // Row 1 is INK, the queue already chosen, so its accepted landscape setting stays
             // even though the printer dialog is then cancelled.
             setLandscapeInJobProperties(d, 1, true);
             pressButton(d, DID_CANCEL);
         },
         true},
        {"job properties of another queue, then Cancel",
         [](QWidget* d) {
             // Row 0 is LASER; landscape set for a queue that was not chosen is thrown away on
             // Cancel.
             setLandscapeInJobProperties(d, 0, true);
             pressButton(d, DID_CANCEL);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(setup().queueName, "INK");
        // With no remembered record, the selection that follows starts INK from portrait defaults,
        // which the assert checks.
        rememberJobProperties(setup(), nullptr);
        ASSERT_EQ(setup().selectPrinter(false), 0);
        ASSERT_FALSE(propertiesOf(setup().driverData).landscape);

        runPrinterDialog(c.cancel);
        EXPECT_STREQ(setup().queueName, "INK");
        EXPECT_EQ(deviceOf(setup().driverData), "Ink B");
        EXPECT_EQ(propertiesOf(setup().driverData).landscape, c.landscapeAfter);
        EXPECT_EQ(setup().printToFile, 0);
        EXPECT_EQ(setup().jobDCType, OD_QUEUED);
        EXPECT_TRUE(setup().infoPS);
    }
}

TEST_F(PrinterDialogTest, DoubleClickOrEnterInTheListActsAsOk) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> choose;
        const char* queue;
    } cases[] = {
        {"double click", [](QWidget* d) { doubleClickListRow(d, kQueueList, 0); }, "LASER"},
        {"Enter",
         [](QWidget* d) {
             selectListRow(d, kQueueList, 2);
             // Return in the list acts as OK with row 2, PLAIN.
             pressKeyIn(d, kQueueList, Qt::Key_Return);
         },
         "PLAIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runPrinterDialog(c.choose);
        EXPECT_STREQ(setup().queueName, c.queue);
        EXPECT_EQ(setup().devOpenData.pszLogAddress, setup().queueName);
    }
}

// While the dialog waits for the user the picture stays free for paint threads; a print started meanwhile
// prints at once with the choice in force, and the dialog's choice holds from its OK on.
TEST_F(PrinterDialogTest, APrintStartedWhileTheDialogIsOpenPrintsWithTheChoiceInForceAndPaintsGoOn) {
    // This file is picked in the dialog after the first print has started, so it must stay absent
    // until that dialog is accepted.
    const std::string file = printDir.file("chosen.pdf");
    runPrinterDialog([&](QWidget* d) {
        // The other thread waits at most 100 ms for the drawing mutex and releases it if it got
        // it; .get() blocks until that attempt ends.
        const APIRET tried = std::async(std::launch::async, [&] {
                                 const APIRET rc = DosRequestMutexSem(window->canvas->drawingMutex, 100);
                                 if (rc == NO_ERROR) DosReleaseMutexSem(window->canvas->drawingMutex);
                                 return rc;
                             }).get();
        EXPECT_EQ(tried, NO_ERROR) << "the dialog holds the picture while it waits for the user";
        pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, QString::fromStdString(file));
        // A print started while the dialog is open uses the choice already in force, INK, not the
        // file ticked in the dialog.
        EXPECT_TRUE(sendCommand(kPrintCommand));
        EXPECT_TRUE(processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000))
            << "the print waited for the printer dialog";
        // The job went to queue INK, and its fake print system writes it into the test's print
        // directory as INK-1.pdf.
        EXPECT_TRUE(printing_test::isCompletePdf(printDir.file("INK-1.pdf")));
        pressButton(d, DID_OK);
    });
    // The file is checked only after the dialog has closed: if it exists, the first print took a
    // choice that was still pending.
    EXPECT_FALSE(std::filesystem::exists(file)) << "the print took a choice made after it started";
    // After OK the print-to-file choice is in force, so this second print writes into the chosen
    // file.
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000));
    EXPECT_TRUE(printing_test::isCompletePdf(file)) << "the print after OK did not take the choice made";
}

}  // namespace
