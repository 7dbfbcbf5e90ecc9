// The job properties record: what is written reads back, and damaged or foreign records are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/PrintDevices.h"

namespace {

// Storage for one record, aligned for DRIVDATA. The division drops any remainder, so one more
// element makes sure at least DRIVDATA_SIZE bytes fit: with 16-byte elements and a size of 100,
// that is 100 / 16 + 1 = 7 elements, 112 bytes.
struct Record {
    std::vector<std::max_align_t> storage =
        std::vector<std::max_align_t>(DRIVDATA_SIZE / sizeof(std::max_align_t) + 1);
    DRIVDATA* get() { return reinterpret_cast<DRIVDATA*>(storage.data()); }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(storage.data()); }
};

// A valid set of properties; each bad case in the last test changes just one field of it.
JobProperties letterLandscape() {
    JobProperties p;
    p.paperName = "Letter";
    p.paperWidth = 2159;
    p.paperHeight = 2794;
    p.landscape = true;
    p.copies = 3;
    p.duplex = true;
    return p;
}

TEST(DriverDataTest, WhatIsWrittenReadsBack) {
    Record r;
    // The buffer is given exactly DRIVDATA_SIZE, which the header's cb then records.
    ASSERT_TRUE(encodeDriverData(letterLandscape(), "LaserJet 4", r.get(), DRIVDATA_SIZE));
    EXPECT_EQ(r.get()->cb, DRIVDATA_SIZE);
    EXPECT_EQ(r.get()->lVersion, DRIVDATA_VERSION);
    EXPECT_STREQ(r.get()->szDeviceName, "LaserJet 4");
    JobProperties back;
    ASSERT_TRUE(decodeDriverData(r.get(), &back));
    EXPECT_EQ(back, letterLandscape());
}

TEST(DriverDataTest, ALongDeviceNameIsCutAndTerminated) {
    Record r;
    const std::string name(40, 'D');
    ASSERT_TRUE(encodeDriverData(JobProperties{}, name.c_str(), r.get(), DRIVDATA_SIZE));
    // Of the 40 characters only the first 31 are kept, so the terminator fits in the name field.
    EXPECT_EQ(std::string(r.get()->szDeviceName), name.substr(0, 31));
}

TEST(DriverDataTest, ARecordTooSmallIsNotWritten) {
    Record r;
    // The filler byte shows afterwards that neither refused call wrote anything.
    std::memset(r.bytes(), 0x5A, DRIVDATA_SIZE);
    EXPECT_FALSE(encodeDriverData(JobProperties{}, "D", r.get(), DRIVDATA_SIZE - 1));
    EXPECT_FALSE(encodeDriverData(JobProperties{}, "D", nullptr, DRIVDATA_SIZE));
    EXPECT_EQ(r.bytes()[0], 0x5A);
}

TEST(DriverDataTest, DamagedOrForeignRecordsAreRefusedAndLeaveThePropertiesAlone) {
    const struct Case {
        const char* what;
        std::function<void(DRIVDATA*, unsigned char*)> damage;
    } cases[] = {
        {"size below ours", [](DRIVDATA* d, unsigned char*) { d->cb = DRIVDATA_SIZE - 1; }},
        {"other version", [](DRIVDATA* d, unsigned char*) { d->lVersion = 1; }},
        {"changed device name", [](DRIVDATA* d, unsigned char*) { d->szDeviceName[0] = 'X'; }},
        {"changed setting", [](DRIVDATA*, unsigned char* b) { b[sizeof(DRIVDATA) + 30] ^= 1; }},
        {"all zero", [](DRIVDATA*, unsigned char* b) { std::memset(b, 0, DRIVDATA_SIZE); }},
    };
    // Each case damages a freshly encoded record, so one case's damage never carries into the
    // next.
    for (const Case& c : cases) {
        Record r;
        ASSERT_TRUE(encodeDriverData(letterLandscape(), "Dev", r.get(), DRIVDATA_SIZE));
        // The changed setting flips one bit 30 bytes past the DRIVDATA header, in the settings
        // that follow it.
        c.damage(r.get(), r.bytes());
        // Seven copies differ from the encoded record's three, so any partial write into p would
        // show.
        JobProperties untouched;
        untouched.copies = 7;
        JobProperties p = untouched;
        EXPECT_FALSE(decodeDriverData(r.get(), &p)) << c.what;
        EXPECT_EQ(p, untouched) << c.what;
    }
    JobProperties p;
    EXPECT_FALSE(decodeDriverData(nullptr, &p));
}

TEST(DriverDataTest, SettingsOutOfRangeAreRefusedEvenWhenTheRecordIsWhole) {
    JobProperties bad[4] = {letterLandscape(), letterLandscape(), letterLandscape(), letterLandscape()};
    bad[0].paperWidth = 0;
    bad[1].paperHeight = -10;
    bad[2].copies = 0;
    bad[3].paperWidth = 2000000;
    // Encoding takes these values as given, so each refusal comes from decoding's range checks.
    for (const JobProperties& b : bad) {
        Record r;
        ASSERT_TRUE(encodeDriverData(b, "Dev", r.get(), DRIVDATA_SIZE));
        JobProperties p;
        EXPECT_FALSE(decodeDriverData(r.get(), &p))
            << b.paperWidth << " x " << b.paperHeight << ", " << b.copies;
    }
}

}  // namespace
