// The driver data record: the platform's own fixed layout of page and job settings after the header.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gui/PrintDevices.h"

namespace {

// Offsets from the start of the record.
constexpr std::size_t kDevice = offsetof(DRIVDATA, szDeviceName);
constexpr std::size_t kDeviceSize = sizeof(DRIVDATA::szDeviceName);
constexpr std::size_t kPaper = offsetof(DRIVDATA, abGeneralData);
constexpr std::size_t kPaperSize = 24;
// Each field after the 24-byte paper name takes 4 bytes; the checksum at kCheck covers every byte
// before it.
constexpr std::size_t kWidth = kPaper + kPaperSize;
constexpr std::size_t kHeight = kWidth + 4;
constexpr std::size_t kLandscape = kHeight + 4;
constexpr std::size_t kCopies = kLandscape + 4;
constexpr std::size_t kDuplex = kCopies + 4;
constexpr std::size_t kCheck = kDuplex + 4;
constexpr std::size_t kUsed = kCheck + 4;
// The layout must fit inside the record size that the header declares.
static_assert(kUsed <= static_cast<std::size_t>(DRIVDATA_SIZE));

// Bigger than any paper a printer takes (10 m), small enough that no size computation overflows.
constexpr LONG kMaxPaper = 100000;
constexpr LONG kMaxCopies = 9999;

std::uint32_t checksum(const unsigned char* bytes, std::size_t n) {
    // FNV-1a over 32 bits: an empty range gives back the starting value 2166136261.
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

template <class T>
void put(unsigned char* record, std::size_t at, T value) {
    // memcpy writes in the machine's byte order and avoids misaligned access inside the byte
    // record.
    std::memcpy(record + at, &value, sizeof value);
}
template <class T>
T get(const unsigned char* record, std::size_t at) {
    T value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

// Copies text into a zero-filled field, cut so that the terminator fits.
void putText(unsigned char* record, std::size_t at, std::size_t size, const char* text) {
    std::memset(record + at, 0, size);
    // With size 24, a 30-byte name keeps its first 23 bytes and the memset leaves byte 23 zero; a
    // null text leaves the whole field zero.
    if (text) std::memcpy(record + at, text, std::min(std::strlen(text), size - 1));
}

}  // namespace

bool encodeDriverData(const JobProperties& properties, const char* deviceName, DRIVDATA* data, LONG cbData) {
    // A buffer that is too small is refused before anything is written.
    if (!data || cbData < DRIVDATA_SIZE) return false;
    auto* record = reinterpret_cast<unsigned char*>(data);
    // The whole record is zeroed so that bytes no field sets hold nothing left over from the
    // caller's buffer.
    std::memset(record, 0, DRIVDATA_SIZE);
    // The header holds the record size at offset 0 and the version at offset 4; decodeDriverData
    // checks both.
    put<LONG>(record, 0, DRIVDATA_SIZE);
    put<LONG>(record, 4, DRIVDATA_VERSION);
    putText(record, kDevice, kDeviceSize, deviceName);
    putText(record, kPaper, kPaperSize, properties.paperName.c_str());
    put<LONG>(record, kWidth, properties.paperWidth);
    put<LONG>(record, kHeight, properties.paperHeight);
    put<LONG>(record, kLandscape, properties.landscape ? 1 : 0);
    put<LONG>(record, kCopies, properties.copies);
    put<LONG>(record, kDuplex, properties.duplex ? 1 : 0);
    // The checksum is written last, over every byte before it, so any later change to a field
    // makes decoding fail.
    put<std::uint32_t>(record, kCheck, checksum(record, kCheck));
    return true;
}

bool decodeDriverData(const DRIVDATA* data, JobProperties* properties) {
    if (!data || !properties) return false;
    const auto* record = reinterpret_cast<const unsigned char*>(data);
    // A declared size larger than DRIVDATA_SIZE is accepted; only the known layout is read.
    if (get<LONG>(record, 0) < DRIVDATA_SIZE || get<LONG>(record, 4) != DRIVDATA_VERSION) return false;
    if (get<std::uint32_t>(record, kCheck) != checksum(record, kCheck)) return false;
    const auto* paper = reinterpret_cast<const char*>(record + kPaper);
    // A paper name with no terminator within its 24 bytes is refused before IString reads it.
    if (!std::memchr(paper, 0, kPaperSize)) return false;
    JobProperties p;
    p.paperName = IString(paper);
    p.paperWidth = get<LONG>(record, kWidth);
    p.paperHeight = get<LONG>(record, kHeight);
    p.landscape = get<LONG>(record, kLandscape) != 0;
    p.copies = get<LONG>(record, kCopies);
    p.duplex = get<LONG>(record, kDuplex) != 0;
    // All fields are read into a local first, so on any failure *properties is left untouched; for
    // example, copies of 0 or 10000 fail, as does a width of 100001.
    if (p.paperWidth <= 0 || p.paperWidth > kMaxPaper || p.paperHeight <= 0 || p.paperHeight > kMaxPaper ||
        p.copies < 1 || p.copies > kMaxCopies)
        return false;
    *properties = p;
    return true;
}
