#pragma once
// The platform's error: a class name and a text, shown to the user as "name: text".
#include <stdexcept>
#include <string>

#include "platform/core/IString.h"

class IException : public std::runtime_error {
public:
    explicit IException(const IString& text, const IString& className = "IException")
        : std::runtime_error(text.str()), name_(className), text_(text) {}
    const IString& name() const { return name_; }
    const IString& text() const { return text_; }

private:
    IString name_;
    IString text_;
};
