#include "shell/PictavoMain.h"

#include "model/PropertyEditor.h"
#include "picfile/Settings.h"
#include "platform/core/DosProcess.h"
#include "platform/core/IException.h"
#include "platform/core/RegularFile.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/SessionEndSignals.h"
#include "shell/DialogPropertyEditor.h"
#include "shell/DialogTextPrompter.h"
#include "platform/gui/PrintDevices.h"
#include "shell/MainWindow.h"
#include "tools/StatusEvents.h"
#include "tools/TextPrompter.h"

namespace {
constexpr unsigned long kMainWindowId = 5000;
// As the main window's title writes it; known before the resource library is, for the message that
// the library cannot be opened.
constexpr const char* kProgramName = "Pictavo";
}  // namespace

int pictavoMain(int argc, char** argv) {
    static DialogPropertyEditor propertyEditor;
    static DialogTextPrompter textDialogs;
    ICurrentApplication& application = ICurrentApplication::current();
    // Every file the editor writes (a picture, a print file, the settings) then fails with a reason
    // under a file-size limit, instead of the editor ending with the user's work.
    ignoreFileSizeSignal();
    try {
        application.setArgs(argc, argv);
        application.setName(kProgramName);
        // The default source directory is the program's, which needs argument 0.
        initSettings();
        application.setUserResourceLibrary("vavezo");
        installPropertyEditor(&propertyEditor);
        installTextPrompter(&textDialogs);
        // Never deleted: the window lives until the process ends.
        MainWindow* window = new MainWindow(kMainWindowId);
        mainWindow = window;
        setStatusEventTarget(window);
        onSessionEndSignals([window] { window->endSession(); });
        application.run();
        // The settings are written beside the closing window; the process ends once they are.
        finishSavingSettings();
        // Work the user abandoned may still hang in the print system or in a read: the process ends
        // without waiting for its threads.
        if (window->quitWithWorkAbandoned()) {
            // The window is closed, its windows kept for those threads; the print system gets a second to
            // take the cancellations of its jobs (a local one takes them in milliseconds), which leaves the
            // rest of the 2 s the user was promised to a loaded machine.
            for (int i = 0; i < 50 && cancellationsPending() > 0; ++i) DosSleep(20);
            DosExit(EXIT_PROCESS, 0);
        }
    } catch (const IException& error) {
        // Before the main window exists the box has no owner.
        IMessageBox box(mainWindow);
        box.show(error.name() + ": " + error.text(), MB_OK | MB_ERROR);
    }
    // However the run ended, a write of the settings that began goes to its end.
    finishSavingSettings();
    return 0;
}
