#pragma once
// A window message: its id and two parameters, as handlers see it.
//
// A parameter is a 32-bit value with a low and a high 16-bit half (a mouse position packs x low, y high),
// but it is kept in pointer width, so that an address handed over in a parameter (a text to show, a heap
// object for the receiver) comes back whole.
#include <concepts>
#include <cstdint>

using ULONG = std::uint32_t;
using LONG = std::int32_t;

class IWindow;

class IEventData {
public:
    constexpr IEventData() = default;
    // Integers keep their low 32 bits; negative values are stored as their two's complement bits.
    template <std::integral T>
    constexpr IEventData(T value) : value_(static_cast<std::uint32_t>(value)) {}
    IEventData(const void* address) : value_(reinterpret_cast<std::uintptr_t>(address)) {}
    // Two 16-bit halves, low first.
    constexpr IEventData(std::uint16_t low, std::uint16_t high)
        : value_(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16)) {}

    constexpr std::uint16_t number1() const { return static_cast<std::uint16_t>(value_ & 0xFFFF); }
    constexpr std::uint16_t number2() const { return static_cast<std::uint16_t>((value_ >> 16) & 0xFFFF); }
    constexpr ULONG asUnsignedLong() const { return static_cast<ULONG>(value_); }
    constexpr LONG asLong() const { return static_cast<LONG>(static_cast<ULONG>(value_)); }
    void* asPointer() const { return reinterpret_cast<void*>(value_); }

    friend constexpr bool operator==(const IEventData&, const IEventData&) = default;

private:
    std::uintptr_t value_ = 0;
};

// Message ids.
inline constexpr ULONG WM_SIZE = 0x0007;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_SYSCOMMAND = 0x0021;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_SAVEAPPLICATION = 0x003E;
inline constexpr ULONG WM_MOUSEMOVE = 0x0070;
inline constexpr ULONG WM_BUTTON1DOWN = 0x0071;
inline constexpr ULONG WM_BUTTON1UP = 0x0072;
inline constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
inline constexpr ULONG WM_BUTTON2DOWN = 0x0074;
inline constexpr ULONG WM_BUTTON2UP = 0x0075;
inline constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
inline constexpr ULONG WM_BUTTON1CLICK = 0x0413;
inline constexpr ULONG WM_BUTTON2CLICK = 0x0416;
// The first id free for the program's own events; 7500 and 7501 lie above it.
inline constexpr ULONG WM_USER = 0x1000;

class IEvent {
public:
    IEvent(IWindow* window, ULONG eventId, IEventData parameter1 = {}, IEventData parameter2 = {})
        : window_(window), id_(eventId), p1_(parameter1), p2_(parameter2) {}
    virtual ~IEvent() = default;

    // The window whose handlers the event is dispatched to.
    IWindow* window() const { return window_; }
    ULONG eventId() const { return id_; }
    IEventData parameter1() const { return p1_; }
    IEventData parameter2() const { return p2_; }

    // What a synchronous send returns to its caller; 0 unless a handler sets it.
    IEventData result() const { return result_; }
    void setResult(IEventData result) { result_ = result; }

private:
    IWindow* window_;
    ULONG id_;
    IEventData p1_, p2_;
    IEventData result_;
};
