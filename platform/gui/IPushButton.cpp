/*
 * Checks at construction that the parent holds a push button with the id.
 */
#include "platform/gui/IPushButton.h"

#include <QPushButton>

#include "platform/gui/DialogTemplate.h"

IPushButton::IPushButton(unsigned long id, IWindow* parent) : id_(id) {
    requireControl<QPushButton>(parent, id_);
}
