/*
 * Binds entry field 5251 of a parent dialog and checks that it holds 0 to 50 millimetres.
 */
#include "shell/DashLengthField.h"

#include "shell/FieldHelpers.h"

DashLengthField::DashLengthField(IWindow* parent) : field(5251, parent) {}

bool dashLengthAcceptable(const IEntryField& field) {
    const std::int32_t millimetres = fieldInt(field);
    return millimetres >= 0 && millimetres <= 50;
}
