/*
 * Runs the dialog in the base constructor, then copies the check box state its handler validated.
 */
#include "shell/SaveAsDialog.h"

#include "shell/SaveAsDialogHandler.h"

SaveAsDialog::SaveAsDialog(IWindow* parent, IWindow* owner, SaveAsDialogHandler* handler,
                           const Settings& settings, unsigned long style)
    : IFileDialog(parent, owner, handler, settings, style),
      adaptToObjects(handler->validatedAdaptToObjects()) {}
