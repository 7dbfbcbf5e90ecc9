#pragma once
// What the drop-target handling tells an item provider or an item about a drag over a target window.
class IDMTargetOperation;
class IWindow;

class IDMEvent {
public:
    IDMEvent(IWindow* window, const IDMTargetOperation& operation) : window_(window), operation_(operation) {}
    virtual ~IDMEvent() = default;

    // The target window.
    IWindow* window() const { return window_; }
    // The drag currently over the target window.
    const IDMTargetOperation& targetOperation() const { return operation_; }

private:
    IWindow* window_;
    const IDMTargetOperation& operation_;
};
