#pragma once
// The body of a paint thread: one member call of the paint handler with one request.
#include "platform/core/IThreadFn.h"

class CanvasPaintHandler;
struct PaintRequest;

class PaintThreadFn : public IThreadFn {
public:
    using Member = void (CanvasPaintHandler::*)(PaintRequest*);

    PaintThreadFn(CanvasPaintHandler* target, PaintRequest* argument, Member member)
        : argument(argument), target(target), member(member) {}

    void run() override;

    PaintRequest* argument;
    CanvasPaintHandler* target;
    Member member;
};
