// The job properties dialog: Qt's page setup for the queue's printer, editing the driver data in place.
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <cstring>

#include "PrintTestSupport.h"
#include "common/ModalDialogs.h"

namespace {

// Gives each test one fake queue and points driv at that queue's driver data, the record the
// dialog edits.
class JobPropertiesDialogTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // Only one fake queue is set up, so the enumeration must find exactly one queue.
        useFakeQueuesForTesting({{"FAKE", "", "FP,OTHER", "FAKEDRV.Model"}}, "");
        queues = enumerateQueues();
        ASSERT_EQ(queues.count, 1u);
        driv = queues.at(0)->pDriverData;
    }

    // Shows the dialog for the fake printer; `answer` changes it and accepts or rejects it.
    LONG runDialog(const std::function<void(QDialog*)>& answer) {
        bool shown = false;
        // The hook is set before the call because DevPostDeviceModes blocks in the dialog's modal
        // loop, and answer runs inside that loop.
        whenModalDialogShows([&](QWidget* modal) {
            shown = true;
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
        });
        // The tests expect DEV_OK after accept and DEV_PROP_CANCELLED after reject.
        const LONG result = DevPostDeviceModes(1, driv, "FAKEDRV", "Model", "FP", DPDM_POSTJOBPROP);
        // If shown is still false, the dialog never came up.
        EXPECT_TRUE(shown);
        return result;
    }

    static void makeLetterLandscape(QDialog* dialog) {
        auto* sizes = dialog->findChild<QComboBox*>("pageSizeCombo");
        auto* landscape = dialog->findChild<QRadioButton*>("landscape");
        ASSERT_NE(sizes, nullptr);
        ASSERT_NE(landscape, nullptr);
        // MatchStartsWith is used because the combo's entry text may go on after the paper name.
        const int letter = sizes->findText("Letter", Qt::MatchStartsWith);
        ASSERT_GE(letter, 0);
        sizes->setCurrentIndex(letter);
        landscape->click();
    }

    QueueList queues;
    DRIVDATA* driv = nullptr;
};

TEST_F(JobPropertiesDialogTest, OkWritesTheChangedSettingsBack) {
    JobProperties before;
    ASSERT_TRUE(decodeDriverData(driv, &before));
    EXPECT_FALSE(before.landscape);
    EXPECT_EQ(runDialog([](QDialog* d) {
                  makeLetterLandscape(d);
                  d->accept();
              }),
              DEV_OK);
    JobProperties after;
    ASSERT_TRUE(decodeDriverData(driv, &after));
    EXPECT_EQ(after.paperName, "Letter");
    // Sizes are in tenths of a millimetre: Letter is 215.9 × 279.4 mm, stored as 2159 × 2794.
    EXPECT_EQ(after.paperWidth, 2159);
    EXPECT_EQ(after.paperHeight, 2794);
    EXPECT_TRUE(after.landscape);
    // Writing the record back keeps its size and its device name.
    EXPECT_EQ(driv->cb, DRIVDATA_SIZE);
    EXPECT_STREQ(driv->szDeviceName, "Model");

    // The dialog starts from what the record says.
    runDialog([](QDialog* d) {
        auto* sizes = d->findChild<QComboBox*>("pageSizeCombo");
        auto* landscape = d->findChild<QRadioButton*>("landscape");
        ASSERT_TRUE(sizes && landscape);
        EXPECT_TRUE(sizes->currentText().startsWith("Letter")) << sizes->currentText().toStdString();
        EXPECT_TRUE(landscape->isChecked());
        d->reject();
    });
}

TEST_F(JobPropertiesDialogTest, CancelLeavesTheRecordAsItWas) {
    // Takes a byte copy of the whole record, so any write made on Cancel, even to padding, would
    // show up in the comparison.
    std::vector<unsigned char> before(DRIVDATA_SIZE);
    std::memcpy(before.data(), driv, DRIVDATA_SIZE);
    EXPECT_EQ(runDialog([](QDialog* d) {
                  makeLetterLandscape(d);
                  d->reject();
              }),
              DEV_PROP_CANCELLED);
    EXPECT_EQ(std::memcmp(before.data(), driv, DRIVDATA_SIZE), 0);
}

// A paper that the printer does not list (the user's own, or one remembered from another printer) is
// offered as it is, chosen, and kept by OK.
TEST_F(JobPropertiesDialogTest, ARememberedPaperThePrinterDoesNotListIsOfferedAndKept) {
    JobProperties own;
    // The name encodes the size that the combo shows: 1234 tenths is 123.4 mm and 2345 is 234.5
    // mm, giving "123.4 x 234.5 mm".
    own.paperName = "Custom.123.4x234.5mm";
    own.paperWidth = 1234;
    own.paperHeight = 2345;
    ASSERT_TRUE(encodeDriverData(own, "Model", driv, DRIVDATA_SIZE));
    EXPECT_EQ(runDialog([](QDialog* d) {
                  auto* sizes = d->findChild<QComboBox*>("pageSizeCombo");
                  ASSERT_NE(sizes, nullptr);
                  EXPECT_EQ(sizes->currentText().toStdString(), "123.4 x 234.5 mm");
                  d->accept();
              }),
              DEV_OK);
    JobProperties after;
    ASSERT_TRUE(decodeDriverData(driv, &after));
    // OK must keep the unlisted paper's name and size exactly as they were.
    EXPECT_EQ(after, own);
}

TEST_F(JobPropertiesDialogTest, WithoutARecordItTellsTheSizeAndForAnUnknownPrinterItFails) {
    // With a null record, no dialog hook is set. The call returns the size a caller must allocate.
    EXPECT_EQ(DevPostDeviceModes(1, nullptr, "FAKEDRV", "Model", "FP", DPDM_POSTJOBPROP), DRIVDATA_SIZE);
    // An unknown queue name makes the call fail with DEV_ERROR.
    EXPECT_EQ(DevPostDeviceModes(1, driv, "FAKEDRV", "Model", "NOSUCH", DPDM_POSTJOBPROP), DEV_ERROR);
}

}  // namespace

namespace {

TEST_F(PrintTest, TheCupsQueuesDialogEditsItsRecordToo) {
    // This test needs a CUPS system with a queue named PDF and fails its assertion without one.
    ASSERT_TRUE(cupsWithPdfQueue());
    useSystemQueues();
    QueueList queues = enumerateQueues();
    DRIVDATA* driv = nullptr;
    for (ULONG i = 0; i < queues.count; ++i)
        if (std::strcmp(queues.at(i)->pszName, "PDF") == 0) driv = queues.at(i)->pDriverData;
    ASSERT_NE(driv, nullptr);
    whenModalDialogShows([](QWidget* modal) {
        auto* landscape = modal->findChild<QRadioButton*>("landscape");
        ASSERT_NE(landscape, nullptr);
        landscape->click();
        qobject_cast<QDialog*>(modal)->accept();
    });
    // The CUPS driver is named with an empty model string.
    EXPECT_EQ(DevPostDeviceModes(1, driv, "CUPS", "", "PDF", DPDM_POSTJOBPROP), DEV_OK);
    JobProperties after;
    ASSERT_TRUE(decodeDriverData(driv, &after));
    EXPECT_TRUE(after.landscape);
}

}  // namespace
