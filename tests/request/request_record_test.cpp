// Scratch request records.
#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"
#include "request/request_record.h"

namespace hvl {
namespace {

// Checks CopyRequestRecord, which builds a scratch record for kinds 0 to 5 with the setting and
// string slot counts of that kind, and FreeRequestRecord, which also takes null. A null source
// gives a record whose slots are all zero or null. A source gives its handle, its caller word, and
// its settings and string pointers up to the slot counts, but never its name. Kinds above 5 are
// refused, and an allocation that fails gives null. KindSlots gives each kind the counts its
// record must have.
struct KindSlots {
    uint32_t kind;
    uint32_t settings;
    uint32_t strings;
};

TEST(CopyRequestRecord, EveryKindHasItsSlotsAndClearsWhatTheSourceDoesNotFill) {
    for (const KindSlots k : {KindSlots{0, 1, 1}, KindSlots{1, 95, 0}, KindSlots{2, 13, 5}, KindSlots{3, 1, 0},
                              KindSlots{4, 4, 0}, KindSlots{5, 16, 8}}) {
        SCOPED_TRACE(k.kind);
        RequestRecord* record = CopyRequestRecord(k.kind, nullptr);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->printerHandle, nullptr);
        EXPECT_EQ(record->callerWord, 0u);
        EXPECT_EQ(record->settingCount, k.settings);
        EXPECT_EQ(record->stringCount, k.strings);
        EXPECT_EQ(record->printerName, nullptr);
        ASSERT_NE(record->settings, nullptr);
        for (uint32_t i = 0; i < k.settings; ++i) EXPECT_EQ(record->settings[i], 0);
        if (k.strings == 0) {
            EXPECT_EQ(record->strings, nullptr);
        } else {
            ASSERT_NE(record->strings, nullptr);
            for (uint32_t i = 0; i < k.strings; ++i) EXPECT_EQ(record->strings[i], nullptr);
        }
        FreeRequestRecord(record);
    }
    EXPECT_EQ(CopyRequestRecord(6, nullptr), nullptr);
    EXPECT_EQ(CopyRequestRecord(0xFFFFFFFF, nullptr), nullptr);
    EXPECT_EQ(fake::AllocationCount(), 6u);  // nothing allocated for the refused kinds
    FreeRequestRecord(nullptr);
}

TEST(CopyRequestRecord, CopiesFromTheSourceUpToTheSlots) {
    std::vector<int32_t> settings(120);
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<int32_t>(i) * 3 - 7;
    const char* strings[] = {"a", "b", nullptr};
    int handleTarget = 0;
    const RequestRecord source{&handleTarget, 0x1234, 3, strings, 40, settings.data(), HVL_WIDE("P")};

    RequestRecord* kind1 = CopyRequestRecord(1, &source);
    ASSERT_NE(kind1, nullptr);
    EXPECT_EQ(kind1->printerHandle, &handleTarget);
    EXPECT_EQ(kind1->callerWord, 0x1234u);
    EXPECT_EQ(kind1->settingCount, 95u);
    EXPECT_EQ(kind1->stringCount, 0u);
    EXPECT_EQ(kind1->strings, nullptr);
    // The copy reads printer data through the source's handle; a name is
    // never copied (a printer the call opened by name rides in the call).
    EXPECT_EQ(kind1->printerName, nullptr);
    for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(kind1->settings[i], settings[i]);
    // Slot 40 is past the source's 40 settings, so it is cleared rather than copied.
    EXPECT_EQ(kind1->settings[40], 0);
    const_cast<int32_t*>(kind1->settings)[0] = 999;  // the slot is the record's own
    EXPECT_EQ(settings[0], -7);
    FreeRequestRecord(kind1);

    RequestRecord wide = source;
    wide.settingCount = 120;
    // 120 settings against kind 1's 95 slots: the copy stops at slot 94, which holds 94*3-7 = 275.
    RequestRecord* capped = CopyRequestRecord(1, &wide);
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(capped->settings[94], settings[94]);
    FreeRequestRecord(capped);

    // Kind 5 has 8 string slots. The source's third pointer is null, and slots 3 to 7 have no
    // source entry, so they are cleared.
    RequestRecord* kind5 = CopyRequestRecord(5, &source);
    ASSERT_NE(kind5, nullptr);
    EXPECT_EQ(kind5->strings[0], strings[0]);  // pointers only: the strings stay the source's
    EXPECT_EQ(kind5->strings[1], strings[1]);
    EXPECT_EQ(kind5->strings[2], nullptr);
    EXPECT_EQ(kind5->strings[3], nullptr);
    FreeRequestRecord(kind5);
}

TEST(CopyRequestRecord, CountsWithNullArraysAreReadAsZero) {
    // Four strings and nine settings, both behind null arrays: the slots stay cleared, yet the
    // caller word is still copied.
    const RequestRecord broken{nullptr, 5, 4, nullptr, 9, nullptr, nullptr};
    RequestRecord* record = CopyRequestRecord(5, &broken);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->settings[0], 0);
    EXPECT_EQ(record->strings[0], nullptr);
    EXPECT_EQ(record->callerWord, 5u);
    FreeRequestRecord(record);
}

TEST(CopyRequestRecord, ExhaustedHeapGivesNull) {
    // The record's first allocation fails, and nothing stays held from the attempt.
    fake::FailAllocationNumber(1);
    EXPECT_EQ(CopyRequestRecord(1, nullptr), nullptr);
    EXPECT_EQ(fake::BlocksHeld(), 0u);
}

}  // namespace
}  // namespace hvl
