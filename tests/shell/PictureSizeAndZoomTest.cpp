// The picture size dialog and the zoom dialog, run from the main window as the commands run them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DialogRunning.h"
#include "ShellTestSupport.h"
#include "canvas/DrawingViewPort.h"
#include "picfile/Settings.h"
#include "platform/core/ResourceLibrary.h"
#include "shell/PictureSizeDialog.h"
#include "shell/ZoomDialog.h"

namespace {

// Message boxes are compared against this text, so a refusal is checked by the resource string
// itself rather than a copy of its wording.
QString text(unsigned long id) { return QString::fromUtf8(loadString(id).c_str()); }

// Gives the canvas size the window should have at this zoom: the paper's sides times the zoom,
// each truncated to an int; for example, A4 portrait at 0.6 gives 2100*0.6 = 1260 by 2970*0.6 =
// 1782.
ISize expectedCanvas(double zoom) {
    // In landscape the stored sides stay portrait, so width and height are swapped here rather
    // than in the paper globals.
    const long double w = landscape ? paperHeight : paperWidth;
    const long double h = landscape ? paperWidth : paperHeight;
    return ISize(static_cast<int>(w * zoom), static_cast<int>(h * zoom));
}

// Whether a key press typed into the entry field changes its text; the text is put back afterwards.
bool takesTyping(QWidget* d, unsigned long id) {
    // A missing control counts as not taking typing, so a wrong id fails the expectation instead
    // of crashing.
    auto* field = modal_dialogs_detail::control<QLineEdit>(d, id);
    if (!field) return false;
    const QString before = field->text();
    // A key event that carries the text "1" goes through the field's own input handling, so a
    // field that refuses typing is left as it was.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(field, &press);
    const bool changed = field->text() != before;
    // Restoring the text keeps later reads of the field, and the values OK would store, free of
    // the probe's digit.
    field->setText(before);
    return changed;
}

// The custom size's width and height fields take typing and their labels are enabled, or neither.
void expectCustomSizeOn(QWidget* d, bool on) {
    // 5105 and 5106 are the custom width and height fields; they stay enabled and visible either
    // way, and whether they accept typing shows if custom size is on.
    for (unsigned long field : {5105ul, 5106ul}) {
        EXPECT_EQ(takesTyping(d, field), on) << field;
        auto* edit = modal_dialogs_detail::control<QLineEdit>(d, field);
        EXPECT_TRUE(edit && edit->isEnabled() && edit->isVisible()) << field;
    }
    // The labels 5109 and 5110 are the ones whose enabled state follows the custom choice.
    for (unsigned long label : {5109ul, 5110ul}) {
        auto* shown = modal_dialogs_detail::control<QLabel>(d, label);
        EXPECT_TRUE(shown && shown->isEnabled() == on) << label;
    }
}

// What a run of a dialog left behind, for the test to check after the modal loop has returned.
struct Answered {
    // What the shown dialog held before `act` changed it.
    std::function<void(QWidget*)> look;
    // Texts of every message box shown while the dialog ran, in order; a refused entry shows up
    // here.
    std::vector<QString> messages;
    // Set when OK did not close the dialog, which then had to be cancelled for `run` to return.
    bool stayedOpen = false;
};

// Runs `run`, which opens a dialog; once shown, `act` fills it and OK (or Cancel) is pressed. A dialog
// that stays open after OK is cancelled.
void answer(const std::function<void()>& run, const std::function<void(QWidget*)>& act, Answered& out,
            unsigned long press = DID_OK) {
    // The watch exists for the whole run, so boxes raised by OK are recorded before `out.messages`
    // is copied.
    MessageBoxWatch watch;
    // The handler is installed before `run`, because `run` does not return until the modal dialog
    // has closed.
    whenModalDialogShows([&](QWidget* d) {
        if (act) act(d);
        pressButton(d, press);
        // Waits up to 10 seconds for either outcome of OK: the dialog closes, or a message box
        // reports a refusal.
        processEventsUntil([&] { return !d->isVisible() || !watch.texts.empty(); }, 10000);
        // Still visible means the input was refused; Cancel is pressed so the modal loop ends and
        // the test can go on.
        if (d->isVisible()) {
            out.stayedOpen = true;
            pressButton(d, DID_CANCEL);
        }
    });
    // Blocks in the dialog's modal loop until the handler above has closed it.
    run();
    out.messages = watch.texts;
}

class PictureSizeTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
    }
    int ask(const std::function<void(QWidget*)>& act, Answered& out, unsigned long press = DID_OK) {
        // Starts at -1 so a run that never assigned a result cannot pass for Cancel's 0 or OK's 1.
        int result = -1;
        answer([&] { result = window->askPictureSize(); }, act, out, press);
        return result;
    }
    // Writes the shared paper globals directly, so each case opens the dialog from a known paper
    // without going through it.
    void setPaper(std::uint8_t format, int width, int height, std::uint8_t turned) {
        paperFormat = format;
        paperWidth = width;
        paperHeight = height;
        landscape = turned;
    }
    static void chooseCustom(QWidget* d, const QString& width, const QString& height) {
        // Custom must be chosen first, since only then do the width and height fields take what is
        // entered.
        pressButton(d, 5104);
        setEntryText(d, 5105, width);
        setEntryText(d, 5106, height);
    }
};

TEST_F(PictureSizeTest, A4PortraitOpensAsItIsAndOkKeepsItButMarksThePictureModified) {
    Answered out;
    const int result = ask(
        [](QWidget* d) {
            // A4 portrait opens with 5102 and 5107 selected and every other format and orientation
            // button off.
            for (unsigned long id : {5101ul, 5102ul, 5103ul, 5104ul, 5107ul, 5108ul})
                EXPECT_EQ(isRadioSelected(d, id), id == 5102 || id == 5107) << id;
            EXPECT_EQ(entryText(d, 5105), "");
            EXPECT_EQ(entryText(d, 5106), "");
        },
        out);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(paperFormat, 1);
    EXPECT_EQ(paperWidth, 2100);
    EXPECT_EQ(paperHeight, 2970);
    EXPECT_EQ(landscape, 0);
    EXPECT_EQ(window->canvas->pictureSaved, 0);
}

TEST_F(PictureSizeTest, CustomPaperShowsItsSidesAndAStandardFormatChosenInsteadWins) {
    // Format 3 is custom here; 1000 by 500 are stored in tenths of what the dialog shows, so the
    // fields read 100 and 50.
    setPaper(3, 1000, 500, 0);
    Answered out;
    const int result = ask(
        [](QWidget* d) {
            EXPECT_TRUE(isRadioSelected(d, 5104));
            EXPECT_EQ(entryText(d, 5105), "100");
            EXPECT_EQ(entryText(d, 5106), "50");
            pressButton(d, 5103);
            // The fields keep their texts; a standard format does not read them.
            EXPECT_EQ(entryText(d, 5105), "100");
            // Garbage in the height field is ignored because a standard format is chosen, so OK
            // succeeds with no message.
            setEntryText(d, 5106, "x");
        },
        out);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(paperFormat, 2);
    EXPECT_EQ(paperWidth, 1480);
    EXPECT_EQ(paperHeight, 2100);
}

TEST_F(PictureSizeTest, TheCustomFieldsOpenSwitchedOnOnlyForACustomPaperAndCustomSwitchesThemOn) {
    for (std::uint8_t format : {0, 1, 2, 3}) {
        SCOPED_TRACE(int(format));
        // Standard formats take their sides from `paperSizeTable`, so the dialog opens on a paper
        // it recognises.
        if (format < 3)
            setPaper(format, paperSizeTable[format].width, paperSizeTable[format].height, 0);
        else
            setPaper(3, 1000, 500, 0);
        Answered out;
        const int result = ask(
            [&](QWidget* d) {
                // Only a custom paper opens with the fields on; pressing custom then turns them on
                // from any format.
                expectCustomSizeOn(d, format == 3);
                pressButton(d, 5104);
                expectCustomSizeOn(d, true);
            },
            out, DID_CANCEL);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(PictureSizeTest, FormatButtonsSwitchTheCustomFieldsKeepingTheirTextsOrientationButtonsDoNot) {
    setPaper(3, 1000, 500, 0);
    // Each step clicks a button and states whether custom is on afterwards; the orientation
    // buttons 5107 and 5108 leave that state as the last format click set it.
    const struct {
        unsigned long click;
        bool on;
    } steps[] = {{5103, false}, {5108, false}, {5107, false}, {5104, true}, {5108, true},
                 {5101, false}, {5102, false}, {5104, true},  {5103, false}};
    Answered out;
    const int result = ask(
        [&](QWidget* d) {
            expectCustomSizeOn(d, true);
            for (const auto& step : steps) {
                SCOPED_TRACE(step.click);
                pressButton(d, step.click);
                expectCustomSizeOn(d, step.on);
                EXPECT_EQ(entryText(d, 5105), "100");
                EXPECT_EQ(entryText(d, 5106), "50");
            }
        },
        out);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(out.messages.empty());
    // The last click, 5103, sets format 2 and the last orientation click, 5108, sets landscape;
    // the custom texts were never read.
    EXPECT_EQ(paperFormat, 2);
    EXPECT_EQ(paperWidth, 1480);
    EXPECT_EQ(paperHeight, 2100);
    EXPECT_EQ(landscape, 1);
}

TEST_F(PictureSizeTest, CustomSidesAreCheckedWidthFirst) {
    struct Case {
        const char* width;
        const char* height;
        unsigned long message;  // 0: accepted
        int storedWidth;
    };
    // Width is checked before height: "abc" by "abc" reports only the width message 4203. "12.5"
    // stores 120, so only the whole part is used and multiplied by ten; a leading space is
    // accepted.
    const Case cases[] = {
        // The longest side is the longest LaTeX can set.
        {"5758", "1", 0, 57580}, {"1", "5758", 0, 10},    {"12.5", "20", 0, 120}, {" 42", "20", 0, 420},
        {"5759", "20", 4203, 0}, {"6500", "20", 4203, 0}, {"0", "20", 4203, 0},   {"-5", "20", 4203, 0},
        {"", "20", 4203, 0},     {"20", "abc", 4204, 0},  {"20", "0", 4204, 0},   {"20", "5759", 4204, 0},
        {"20", "6500", 4204, 0}, {"abc", "abc", 4203, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // Every case starts from A4 with the picture marked saved, so a refused case can prove
        // that nothing changed.
        setPaper(1, 2100, 2970, 0);
        // A value of 1 here lets an accepted case be told apart from a refused one, which must
        // leave it at 1.
        window->canvas->pictureSaved = 1;
        Answered out;
        const int result =
            ask([&](QWidget* d) { chooseCustom(d, QString::fromUtf8(c.width), QString::fromUtf8(c.height)); },
                out);
        if (c.message == 0) {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(out.messages.empty());
            EXPECT_EQ(paperFormat, 3);
            EXPECT_EQ(paperWidth, c.storedWidth);
        } else {
            // Refused: the dialog stayed open and was then cancelled, so nothing changed.
            EXPECT_TRUE(out.stayedOpen);
            ASSERT_EQ(out.messages.size(), 1u);
            EXPECT_EQ(out.messages[0], text(c.message));
            EXPECT_EQ(result, 0);
            EXPECT_EQ(paperFormat, 1);
            EXPECT_EQ(paperWidth, 2100);
            EXPECT_EQ(window->canvas->pictureSaved, 1);
        }
    }
}

TEST_F(PictureSizeTest, LandscapeKeepsThePortraitSidesAndTurnsTheCanvas) {
    Answered out;
    // Pressing 5108 alone turns the page; the stored sides stay those of portrait A4.
    EXPECT_EQ(ask([](QWidget* d) { pressButton(d, 5108); }, out), 1);
    EXPECT_EQ(paperWidth, 2100);
    EXPECT_EQ(paperHeight, 2970);
    EXPECT_EQ(landscape, 1);
    const ISize size = window->canvas->windowSize();
    // The canvas is wider than tall because `expectedCanvas` swaps the sides in landscape.
    EXPECT_GT(size.width(), size.height());
    EXPECT_EQ(size, expectedCanvas(window->canvas->zoom));
}

TEST_F(PictureSizeTest, FitModeRefitsTheZoomOtherModesKeepIt) {
    // Commands 6201, 6202 and 6203 set the zoom mode; only 6201, fit mode, refits the zoom after
    // the paper changes.
    for (unsigned long zoomCommand : {6201ul, 6202ul, 6203ul}) {
        SCOPED_TRACE(zoomCommand);
        setPaper(1, 2100, 2970, 0);
        EXPECT_TRUE(sendCommand(zoomCommand));
        const double before = window->canvas->zoom;
        Answered out;
        EXPECT_EQ(ask(
                      [](QWidget* d) {
                          pressButton(d, 5101);
                          pressButton(d, 5108);
                      },
                      out),
                  1);
        const double zoom = window->canvas->zoom;
        if (zoomCommand == 6201) {
            const ISize view = window->viewPort->windowSize();
            // Pressing 5101 and then landscape leaves a paper 4200 wide and 2970 high; the fit is
            // the smaller of the two view-to-paper ratios, so the whole page shows.
            const long double fit = std::min(static_cast<long double>(view.width()) / 4200,
                                             static_cast<long double>(view.height()) / 2970);
            EXPECT_DOUBLE_EQ(zoom, static_cast<double>(fit));
            EXPECT_NE(zoom, before);
        } else {
            // Fixed zoom modes keep the exact value, so the canvas only changes by the new paper
            // size.
            EXPECT_EQ(zoom, before);
        }
        EXPECT_EQ(window->canvas->windowSize(), expectedCanvas(zoom));
    }
}

TEST_F(PictureSizeTest, CancelChangesNothing) {
    setPaper(3, 1000, 500, 1);
    const ISize canvasBefore = window->canvas->windowSize();
    Answered out;
    // The custom entry is made and then cancelled, so the paper, the saved flag and the canvas all
    // remain as before.
    const int result = ask([](QWidget* d) { chooseCustom(d, "300", "300"); }, out, DID_CANCEL);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(paperFormat, 3);
    EXPECT_EQ(paperWidth, 1000);
    EXPECT_EQ(paperHeight, 500);
    EXPECT_EQ(landscape, 1);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_EQ(window->canvas->windowSize(), canvasBefore);
}

class ZoomTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
    }
    // The text the dialog showed.
    QString type(const QString& typed, unsigned long press = DID_OK) {
        // Returns the text the field showed before `typed` replaced it, so both the display and
        // the result can be checked.
        QString shown;
        Answered out;
        answer([&] { window->editZoom(); },
               [&](QWidget* d) {
                   shown = entryText(d, 5651);
                   setEntryText(d, 5651, typed);
               },
               out, press);
        // A refused zoom does not keep the dialog open: it closes and the zoom stays as it was.
        EXPECT_FALSE(out.stayedOpen);
        return shown;
    }
};

TEST_F(ZoomTest, TypedValuesAreReadAsNumbersAndInvalidOnesRefused) {
    struct Case {
        const char* typed;
        double zoom;  // 0: refused, the zoom stays 0.6
    };
    // A leading number is read and the rest ignored; "5" and infinity become 1, the largest zoom.
    // A comma, zero, a negative value, NaN and 1e-300 are all refused.
    const Case cases[] = {
        {"0.8", 0.8},      {"5", 1.0},    {"0.5 and more", 0.5},
        {".25", 0.25},     {"1e-1", 0.1}, {"  0.3", 0.3},
        {"inFinity", 1.0}, {"0,5", 0},    {"0", 0},
        {"-0.3", 0},       {"abc", 0},    {"", 0},
        {"NAN", 0},        {"1e-300", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // 6203 resets the zoom to 0.6 before each case, so the dialog always opens showing "0.6".
        EXPECT_TRUE(sendCommand(6203));
        EXPECT_EQ(type(QString::fromUtf8(c.typed)), "0.6");
        // A refused case keeps 0.6, and the canvas must match whichever zoom holds.
        const double expected = c.zoom == 0 ? 0.6 : c.zoom;
        EXPECT_DOUBLE_EQ(window->canvas->zoom, expected);
        EXPECT_EQ(window->canvas->windowSize(), expectedCanvas(expected));
        // The zoom mode and its check mark stay with the menu's last choice.
        EXPECT_EQ(zoomMode, 2);
        for (unsigned long item : {6201ul, 6202ul, 6203ul})
            EXPECT_EQ(window->menuBar->isItemChecked(item), item == 6203) << item;
    }
}

TEST_F(ZoomTest, TheDialogShowsTheZoomInShortestFormRoundedAndKeepsItUntouched) {
    const struct {
        double zoom;
        const char* shown;
    } cases[] = {
        {0.6, "0.6"},    {1.0, "1"},       {1.0 / 3, "0.333333"},       {0.206734006734007, "0.206734"},
        {1e-5, "1e-05"}, {0.125, "0.125"}, {1.0 / 65536, "1.52588e-05"}};
    for (const auto& c : cases) {
        // A fresh dialog for each case, so no earlier value is left in the field.
        ZoomDialog dialog(window);
        dialog.setZoomValue(c.zoom);
        EXPECT_EQ(dialog.zoomField.windowText(), c.shown);
        // Rounded for showing only: the value itself comes back while the text is as shown.
        EXPECT_EQ(dialog.zoomValue(), c.zoom) << c.shown;
    }
    // The largest zoom comes back as 1.
    EXPECT_TRUE(sendCommand(6202));
    // After 6202 the zoom is 1; the second call shows the 0.5 that the first one stored.
    EXPECT_EQ(type("0.5"), "1");
    EXPECT_EQ(type("0.5"), "0.5");
}

// A fitted zoom has many digits; the dialog shows it rounded so that it fits the field, and OK on it
// leaves the zoom exactly as fitted.
TEST_F(ZoomTest, AFittedZoomShowsRoundedToFitTheFieldAndAnUntouchedOkKeepsIt) {
    EXPECT_TRUE(sendCommand(6201));
    const double fitted = window->canvas->zoom;
    // Guards the test's premise: a zoom with few digits would fit the field even if it were not
    // rounded.
    ASSERT_GT(QString::number(fitted, 'g', 15).size(), 8) << "the fitted zoom has few digits";
    QString shown;
    bool fits = false;
    Answered out;
    answer([&] { window->editZoom(); },
           [&](QWidget* d) {
               auto* field = modal_dialogs_detail::control<QLineEdit>(d, 5651);
               shown = field->text();
               // Scrolled to its end, the field still shows its first character: the whole text fits.
               field->end(false);
               const QRect inside = field->contentsRect();
               // The character at the left edge after scrolling to the end is character 0 only
               // when no text scrolled out of view.
               fits = field->cursorPositionAt(QPoint(inside.left() + 1, inside.center().y())) == 0;
           },
           out);
    // Six significant digits, as `QString::number` with 'g' gives them.
    EXPECT_EQ(shown, QString::number(fitted, 'g', 6));
    EXPECT_TRUE(fits) << shown.toStdString();
    EXPECT_EQ(window->canvas->zoom, fitted);
}

// The dialog opens with the zoom selected: a typed zoom replaces it rather than being added to it.
TEST_F(ZoomTest, ATypedZoomReplacesTheOneShown) {
    EXPECT_TRUE(sendCommand(6203));
    QString shown;
    Answered out;
    answer([&] { window->editZoom(); },
           [&](QWidget* d) {
               shown = entryText(d, 5651);
               // Typing into the focused field, not setting its text, checks that the opening text
               // is selected and is replaced.
               typeInFocus(d, "0.8");
           },
           out);
    EXPECT_EQ(shown, "0.6");
    EXPECT_DOUBLE_EQ(window->canvas->zoom, 0.8);
}

TEST_F(ZoomTest, CancelKeepsTheZoom) {
    const ISize before = window->canvas->windowSize();
    type("0.9", DID_CANCEL);
    EXPECT_DOUBLE_EQ(window->canvas->zoom, 0.6);
    EXPECT_EQ(window->canvas->windowSize(), before);
}

TEST_F(ZoomTest, InFitModeATypedZoomHoldsUntilTheViewIsResized) {
    EXPECT_TRUE(sendCommand(6201));
    const double fitted = window->canvas->zoom;
    type("0.05");
    EXPECT_DOUBLE_EQ(window->canvas->zoom, 0.05);
    // Mode 0, fit, stays after the typed zoom, which is why the later resize refits.
    EXPECT_EQ(zoomMode, 0);
    const ISize view = window->viewPort->windowSize();
    // Growing the view by 40 in each direction refits in fit mode, giving a zoom larger than the
    // first fit.
    window->viewPort->windowSizeTo(ISize(view.width() + 40, view.height() + 40));
    EXPECT_GT(window->canvas->zoom, fitted);
}

TEST_F(ZoomTest, BothDialogsAreCentredOverTheMainWindow) {
    // Integer halving may drop half a pixel, hence the tolerance of 1 below.
    const auto centre = [](const IRectangle& r) {
        return IPoint((r.minX() + r.maxX()) / 2, (r.minY() + r.maxY()) / 2);
    };
    const IPoint owner = centre(window->windowRect());
    ZoomDialog zoom(window);
    PictureSizeDialog size(window);
    for (const IWindow* dialog : {static_cast<const IWindow*>(&zoom), static_cast<const IWindow*>(&size)}) {
        const IPoint mine = centre(dialog->windowRect());
        EXPECT_LE(std::abs(mine.x() - owner.x()), 1);
        EXPECT_LE(std::abs(mine.y() - owner.y()), 1);
    }
}

}  // namespace
