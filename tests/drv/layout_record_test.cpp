// The layout-record item: four records chosen by six settings.
#include <gtest/gtest.h>

#include <vector>

#include "drv/drv_dispatch.h"
#include "answering.h"
#include "fixture_tree.h"

namespace hvl::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Records filled with one byte each, so the answer shows which were copied:
// A0/A1, B0, C0/C1, D0.
struct LayoutModel {
    // The tree whose image tables receive the four record arrays and the key rows below; nothing
    // else in it is filled.
    FixtureTree f;
    LayoutModel() {
        ImageTables& t = f.image;
        // Two A records laid end to end, so record A1 starts kLayoutRecordASize bytes in and an
        // index of 2 falls outside the array.
        for (uint8_t i = 0; i < 2; ++i) t.layoutRecordsA.insert(t.layoutRecordsA.end(), kLayoutRecordASize, uint8_t(0xA0 + i));
        // A single B record, so any row naming B 1 points past the array.
        t.layoutRecordsB.assign(kLayoutRecordBSize, 0xB0);
        // Two C records, filled 0xC0 and 0xC1, so a row naming C 2 points past the array.
        for (uint8_t i = 0; i < 2; ++i) t.layoutRecordsC.insert(t.layoutRecordsC.end(), kLayoutRecordCSize, uint8_t(0xC0 + i));
        // A single D record, so any row naming D 1 points past the array.
        t.layoutRecordsD.assign(kLayoutRecordDSize, 0xD0);
        // s4, s9, s5, s8, s6, s81 -> A, B, C, D
        t.layoutKeys = {
            {1, 0, 1, 1, 2, 0, 0, 0, 0, 0},
            {1, 0, 1, 1, 2, 0, 1, 0, 1, 0},  // same key: never reached
            {-1, 2, 383, 5, 1, 0, 1, 0, 1, 0},
            {3, 2, 271, 1, 1, 0, 0, 0, 2, 0},  // record C 2 does not exist
            {4, 2, 271, 1, 1, 0, 2, 0, 0, 0},  // nor A 2
            {5, 2, 271, 1, 1, 0, 0, 1, 0, 0},  // nor B 1
            {6, 2, 271, 1, 1, 0, 0, 0, 0, 1},  // nor D 1
        };
    }
};

// The layout-record item, through the Drv dispatcher.
Call Layout(const DatabaseImage& image, const RequestRecord* r) { return DrvCall(image, 0x101E, r); }

// 82 settings, so that index 81 exists; every setting outside the six key positions stays 0.
Request KeySettings(int32_t s4, int32_t s9, int32_t s5, int32_t s8, int32_t s6, int32_t s81) {
    Request s(82);
    s.Set(4, s4).Set(9, s9).Set(5, s5).Set(8, s8).Set(6, s6).Set(81, s81);
    return s;
}

// The 192-byte buffer after a good call: A, B, C and D records of 48, 40, 36 and 48 bytes, 172
// bytes in all. The last 20 bytes keep kFill even though the size word reports 192.
Bytes Expected(uint8_t a, uint8_t c) {
    return Concat({Bytes(48, a), Bytes(40, 0xB0), Bytes(36, c), Bytes(48, 0xD0), Bytes(20, kFill)});
}

// Each case checks the result, the size word and the buffer. 192 is written to the size word only
// on success, and any failure leaves the buffer at kFill. Settings are matched as sign-extended
// 16-bit keys: 1 + 65536 does not match a key of 1. A matching row that names a missing record
// gives RESULT_ERROR, not a partial copy.
TEST(LayoutRecord, CopiesTheRecordsOfTheFirstMatchingRow) {
    struct Case {
        const char* what;
        Request settings;
        int32_t expected;
        Bytes bytes;
    };
    const Case cases[] = {
        {"first of two equal rows", KeySettings(1, 0, 1, 1, 2, 0), RESULT_OK, Expected(0xA0, 0xC0)},
        {"negative key field", KeySettings(-1, 2, 383, 5, 1, 0), RESULT_OK, Expected(0xA1, 0xC1)},
        {"keys are sign-extended, 65535 is not -1", KeySettings(65535, 2, 383, 5, 1, 0),
         RESULT_NO_VALUE, Bytes(192, kFill)},
        {"s81 = 1", KeySettings(1, 0, 1, 1, 2, 1), RESULT_NO_VALUE, Bytes(192, kFill)},
        {"s6 differs", KeySettings(1, 0, 1, 1, 1, 0), RESULT_NO_VALUE, Bytes(192, kFill)},
        {"setting beyond 16 bits", KeySettings(1, 0, 1 + 65536, 1, 2, 0), RESULT_NO_VALUE,
         Bytes(192, kFill)},
        {"setting below 16 bits", KeySettings(-1 - 65536, 2, 383, 5, 1, 0), RESULT_NO_VALUE,
         Bytes(192, kFill)},
        {"row naming a missing record C", KeySettings(3, 2, 271, 1, 1, 0), RESULT_ERROR, Bytes(192, kFill)},
        {"row naming a missing record A", KeySettings(4, 2, 271, 1, 1, 0), RESULT_ERROR, Bytes(192, kFill)},
        {"row naming a missing record B", KeySettings(5, 2, 271, 1, 1, 0), RESULT_ERROR, Bytes(192, kFill)},
        {"row naming a missing record D", KeySettings(6, 2, 271, 1, 1, 0), RESULT_ERROR, Bytes(192, kFill)},
    };
    // One model and view serve every case, since no call changes the image.
    LayoutModel m;
    const DatabaseImage image = m.f.View();
    for (const Case& c : cases) {
        // A buffer of exactly 192 bytes, the size the item reports.
        const Answer a = Ask(Layout(image, c.settings.Record()), 192);
        EXPECT_EQ(a.result, c.expected) << c.what;
        EXPECT_EQ(a.size, c.expected == RESULT_OK ? 192u : kUntouched) << c.what;
        EXPECT_EQ(a.bytes, c.bytes) << c.what;
    }
}

// The order of checks is: the table and record arrays first, then the settings (too few, or no
// array), then the buffer. A settings fault is reported even to a size query, and then the size
// word is left alone.
TEST(LayoutRecord, ChecksTheTableThenSettingsThenBuffer) {
    LayoutModel m;
    const DatabaseImage image = m.f.View();
    const Request key = KeySettings(1, 0, 1, 1, 2, 0);
    // 81 settings, one short of the index 81 that the key reads.
    const Request few(81);
    // Still claims 82 settings but has no array, so the null check is what must reject it.
    RequestRecord noArray = *key.Record();
    noArray.settings = nullptr;
    struct Case {
        const char* what;
        const RequestRecord* request;
        uint32_t bufferSize;
        bool nullBuffer;
        int32_t expected;
        uint32_t size;
    };
    const Case cases[] = {
        {"81 settings, size query", few.Record(), 0, true, RESULT_BAD_SETTINGS, kUntouched},
        {"81 settings, full buffer", few.Record(), 192, false, RESULT_BAD_SETTINGS, kUntouched},
        {"no settings array", &noArray, 192, false, RESULT_BAD_SETTINGS, kUntouched},
        {"size query", key.Record(), 4096, true, RESULT_MORE_DATA, 192},
        {"one byte short", key.Record(), 191, false, RESULT_MORE_DATA, 192},
        {"larger buffer", key.Record(), 300, false, RESULT_OK, 192},
    };
    for (const Case& c : cases) {
        const Answer a = Ask(Layout(image, c.request), c.bufferSize, c.nullBuffer);
        EXPECT_EQ(a.result, c.expected) << c.what;
        EXPECT_EQ(a.size, c.size) << c.what;
        // Only failures are checked for an untouched buffer; a larger buffer's successful contents
        // are covered by the first test.
        if (c.expected != RESULT_OK) {
            EXPECT_EQ(a.bytes, Bytes(c.bufferSize, kFill)) << c.what;
        }
    }
    // Without a layout table (or any one record array) the image is faulty,
    // whatever the settings.
    for (int missing = 0; missing < 5; ++missing) {
        // A fresh model each time, so exactly one table is missing per pass.
        LayoutModel broken;
        DatabaseImage view = broken.f.View();
        // Slot 0 is never used, because pass 0 clears the key table instead of a record array.
        const uint8_t** arrays[] = {nullptr, &view.layout.recordsA, &view.layout.recordsB,
                                    &view.layout.recordsC, &view.layout.recordsD};
        if (missing == 0) view.layout.keys = nullptr;
        else *arrays[missing] = nullptr;
        // The request has only 81 settings, yet the answer is RESULT_ERROR rather than
        // RESULT_BAD_SETTINGS: the image check comes before the settings check.
        EXPECT_EQ(Ask(Layout(view, few.Record()), 192).result, RESULT_ERROR) << missing;
    }
}

}  // namespace
}  // namespace hvl::test
