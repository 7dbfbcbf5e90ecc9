#pragma once
// The items of a frame's menu, by command id. Only the program moves check marks: choosing a checked
// item leaves it checked. Ids the menu does not have are ignored. Any thread.
class IFrameWindow;

class IMenu {
public:
    IMenu(const IMenu&) = delete;
    IMenu& operator=(const IMenu&) = delete;
    virtual ~IMenu() = default;

    IMenu& checkItem(unsigned long itemId, bool check = true);
    IMenu& uncheckItem(unsigned long itemId) { return checkItem(itemId, false); }
    bool isItemChecked(unsigned long itemId) const;
    IMenu& enableItem(unsigned long itemId, bool enable = true);
    IMenu& disableItem(unsigned long itemId) { return enableItem(itemId, false); }
    bool isItemEnabled(unsigned long itemId) const;

protected:
    // The frame must outlive the menu object.
    explicit IMenu(IFrameWindow* frame) : frame_(frame) {}
    IFrameWindow* frame() const { return frame_; }

private:
    IFrameWindow* frame_;
};
