#pragma once
// The file dialog: Qt's own file dialog widget (never the desktop's native one) inside a dialog frame
// built from a template of the resource library, so that the template's controls (a check box, say)
// sit below the file list. The dialog runs modally while it is being constructed; afterwards it tells
// whether it ended with OK and which name was chosen.
//
// The file widget takes the top of the template's box layout; the template holds only what goes with
// it, and its title is replaced by the title of the settings. The name field accepts names of files
// that do not exist yet, and a name is chosen only through validation (FDM_VALIDATE, see
// IFileDialogHandler.h). User-interface thread only.
#include "platform/core/IString.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IResourceId.h"

class IFileDialogHandler;

// Style options of a file dialog.
// The list shows the files that match the initial name's pattern or the file type's.
inline constexpr unsigned long FDS_FILTERUNION = 0x0004;
// The file list can be used to pick a name. Qt's list always can; the option is accepted as it is.
inline constexpr unsigned long FDS_ENABLEFILELB = 0x0800;

class IFileDialog : public IFrameWindow {
public:
    class Settings {
    public:
        Settings& setDialogTemplate(const IResourceId& id) {
            template_ = id.id();
            return *this;
        }
        Settings& setTitle(const IString& title) {
            title_ = title;
            return *this;
        }
        // A name with "*" or "?" is a pattern for the file list and leaves the name field empty;
        // any other name is the one offered.
        Settings& setFileName(const IString& name) {
            fileName_ = name;
            return *this;
        }
        // A pattern such as "*.PIC".
        Settings& setFileType(const IString& type) {
            fileType_ = type;
            return *this;
        }
        unsigned long dialogTemplate() const { return template_; }
        const IString& title() const { return title_; }
        const IString& fileName() const { return fileName_; }
        const IString& fileType() const { return fileType_; }

    private:
        unsigned long template_ = 0;
        IString title_;
        IString fileName_;
        IString fileType_;
    };

    static unsigned long defaultStyle() { return 0; }

    // The dialog starts in the current directory. The parent must be the desktop (HWND_DESKTOP); the
    // owner stays below the dialog while it runs. The handler, when given, is attached before the
    // dialog initialises and stays attached until the dialog is destroyed; the caller keeps it alive
    // that long. Raises IException when the settings name no template, or the template cannot be read
    // or has no box layout.
    IFileDialog(IWindow* parent, IWindow* owner, const Settings& settings,
                unsigned long style = defaultStyle());
    IFileDialog(IWindow* parent, IWindow* owner, IFileDialogHandler* handler, const Settings& settings,
                unsigned long style = defaultStyle());
    ~IFileDialog() override;

    bool pressedOK() const { return frameModalResult() == DID_OK; }
    // The chosen name with its directory, as an absolute path; empty unless the dialog ended with OK.
    IString fileName() const { return fileName_; }

private:
    void run(IFileDialogHandler* handler, const Settings& settings, unsigned long style);
    bool validate(const IString& name);

    IString fileName_;
};
