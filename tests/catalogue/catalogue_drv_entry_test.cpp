// The Drv partition of the model's own image, through the Drv entry body:
// choice lists, bundles and layout records as the catalogue gives them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "allocation_failures.h"
#include "answering.h"
#include "engine/commands/command_blocks.h"
#include "fake_platform.h"
#include "image/builtin_image.h"

namespace hvl::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::vector<int32_t>>;
using SettingList = std::vector<std::pair<uint32_t, int32_t>>;

// A Drv item of the built-in image through the entry body.
Call Drv(uint32_t id, const RequestRecord* r) { return EntryCall(BuiltinImage(), Partition::Drv, id, r); }

// The count defaults to kFullRequestSettings; the failure tests pass a smaller count so that the
// request is too short for the item.
Request With(const SettingList& list, uint32_t count = kFullRequestSettings) { return Request(count).Set(list); }

// Settings that reach the bottom of the choice and print-mode trees.
const SettingList kPlainPaper = {{4, 1}, {9, 0}, {5, 1}, {81, 0}, {8, 1}, {6, 2}};

// The two entries come back as raw ChoiceEntry bytes. An answer.size of 40 equals
// sizeof(ChoiceEntry[2]), which gives the 20 bytes per entry that the list test multiplies by.
TEST(CatalogueLists, WorkedExampleOfItem0x1012) {
    const Request s = With({{52, 0}, {5, 1}});
    const Answer answer = AnswerOf(Drv(0x1012, s.Record()));
    ASSERT_EQ(answer.result, RESULT_OK);
    EXPECT_EQ(answer.size, 40u);
    ASSERT_EQ(answer.bytes.size(), sizeof(ChoiceEntry[2]));
    ChoiceEntry entries[2];
    std::memcpy(entries, answer.bytes.data(), sizeof entries);
    // With s5 = 1 the mark 2 falls on value 7. The table below shows s5 = 261 and 383 moving it to
    // value 4, while 279 keeps it on 7.
    EXPECT_EQ(entries[0].value, 7);
    EXPECT_EQ(entries[0].label, 15302);
    EXPECT_EQ(entries[0].defaultMark, 2);
    EXPECT_EQ(entries[1].value, 4);
    EXPECT_EQ(entries[1].label, 15301);
    EXPECT_EQ(entries[1].defaultMark, 0);
    EXPECT_EQ(entries[0].detail | entries[0].flag | entries[1].detail | entries[1].flag, 0);
}

TEST(CatalogueLists, EntriesByItemAndSettings) {
    struct Case {
        const char* what;
        uint16_t id;
        SettingList settings;
        Entries entries;
    };
    // 0x100C and 0x100D both give these same three entries with no settings set.
    const Entries setting4 = {{1, 15002, 20001, 1, 1}, {2, 15001, 20002, 0, 0}, {3, 15003, 20003, 1, 0}};
    // Each row lists an entry's five ints in Entry(i) order. For 0x1012, s52 = 5 leaves only value
    // 7 with last field 1, while s52 = 0 gives both 7 and 4, with the 2 placed by s5. 0x1013 with
    // the same settings repeats 0x1012's answer.
    const Case cases[] = {
        {"0x100C", 0x100C, {}, setting4},
        {"0x100D", 0x100D, {}, setting4},
        {"0x1012 with s52 = 5", 0x1012, {{52, 5}}, {{7, 15302, 0, 0, 1}}},
        {"0x1012 with s5 = 261", 0x1012, {{52, 0}, {5, 261}}, {{7, 15302, 0, 0, 0}, {4, 15301, 0, 0, 2}}},
        {"0x1012 with s5 = 383", 0x1012, {{52, 0}, {5, 383}}, {{7, 15302, 0, 0, 0}, {4, 15301, 0, 0, 2}}},
        {"0x1012 with s5 = 279", 0x1012, {{52, 0}, {5, 279}}, {{7, 15302, 0, 0, 2}, {4, 15301, 0, 0, 0}}},
        {"0x1013 follows the pair of 0x1012", 0x1013, {{52, 0}, {5, 383}},
         {{7, 15302, 0, 0, 0}, {4, 15301, 0, 0, 2}}},
        {"0x100E for s4 = 3", 0x100E, {{4, 3}, {9, 1}},
         {{271, 15117, 0, 0, 1}, {277, 15123, 0, 0, 0}, {279, 15125, 0, 0, 0}}},
        {"0x1014", 0x1014, kPlainPaper, {{3, 0, 0, 0, 1}, {2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}},
        {"0x1016: 0x5006 and 0x5007 per s8", 0x1016, kPlainPaper,
         {{1, 1, -4, 0, 0}, {3, 2, -3, 0, 1}, {5, 3, -2, 0, 0}}},
        {"0x1016 for s4 = 2, s5 = 271", 0x1016, {{4, 2}, {9, 2}, {5, 271}, {81, 0}},
         {{1, 1, -4, 0, 1}, {2, 2, -3, 0, 0}, {3, 0, -3, 0, 0}, {4, 0, -3, 0, 0}}},
        {"0x1017", 0x1017, kPlainPaper,
         {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 1}, {4, 0, 0, 0, 0}, {5, 0, 0, 0, 0}}},
        {"0x104D", 0x104D, kPlainPaper, {{0, 0, 0, 0, 1}}},
        {"0x104E without its pair (s4 not offered)", 0x104E, {}, {{0, 0, 0, 0, 0}}},
        {"0x1010", 0x1010, {},
         {{11, 15762, 15712, 0, 0}, {9, 15760, 15710, 0, 0}, {13, 15767, 15717, 0, 0},
          {1, 15751, 15701, 0, 0}, {5, 15755, 15705, 0, 0}, {260, 15780, 15730, 0, 0},
          {261, 15781, 15731, 0, 0}, {275, 15792, 15742, 0, 0}, {256, 15744, 15744, 0, 0}}},
        {"0x1011", 0x1011, {},
         {{11, 15762, 15712, 0, 0}, {9, 15760, 15710, 0, 0}, {13, 15767, 15717, 0, 0},
          {1, 15751, 15701, 0, 0}, {5, 15755, 15705, 0, 0}, {260, 15780, 15730, 0, 0},
          {261, 15781, 15731, 0, 0}, {275, 15792, 15742, 0, 0}, {8, 15758, 15708, 1, 0},
          {66, 15757, 15707, 1, 0}, {12, 15765, 15715, 1, 0}, {257, 15764, 15714, 1, 0},
          {3, 15769, 15719, 1, 0}, {24, 15793, 15743, 1, 0}, {262, 15782, 15732, 1, 0},
          {272, 15789, 15739, 1, 0}, {273, 15790, 15740, 1, 0}, {274, 15791, 15741, 1, 0},
          {256, 15744, 15744, 0, 0}}},
    };
    for (const Case& c : cases) {
        const Request s = With(c.settings);
        const RequestRecord* r = s.Record();
        // Twenty bytes per entry, so three entries need 60 and the 19 entries of 0x1011 need 380.
        const auto size = static_cast<uint32_t>(c.entries.size() * 20);
        // A size query with a zero buffer must answer RESULT_MORE_DATA and the exact needed size;
        // asking again with exactly that size must succeed.
        const Answer query = Ask(Drv(c.id, r), 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA) << c.what;
        EXPECT_EQ(query.size, size) << c.what;
        const Answer a = Ask(Drv(c.id, r), size);
        ASSERT_EQ(a.result, RESULT_OK) << c.what;
        // On success the size output is left at kUntouched, unlike the bundle answers below, which
        // report their byte count.
        EXPECT_EQ(a.size, kUntouched) << c.what;
        Entries got;
        for (std::size_t i = 0; i < c.entries.size(); ++i) got.push_back(a.Entry(i));
        EXPECT_EQ(got, c.entries) << c.what;
    }
}

TEST(CatalogueLists, FailuresAndMissingItems) {
    struct Case {
        const char* what;
        uint16_t id;
        SettingList settings;
        uint32_t settingCount;
        int32_t expected;
    };
    // 0x1017 answers five entries with kPlainPaper but RESULT_NO_VALUE with no settings set.
    // 0x100C rejects a 4-setting request and 0x1011 a 28-setting one.
    const Case cases[] = {
        {"0x1051 has no root", 0x1051, {}, kFullRequestSettings, RESULT_NO_ITEM},
        {"0x1054 has no root", 0x1054, {}, kFullRequestSettings, RESULT_NO_ITEM},
        {"0x1017 strict pair absent", 0x1017, {}, kFullRequestSettings, RESULT_NO_VALUE},
        {"0x100C with 4 settings", 0x100C, {}, 4, RESULT_BAD_SETTINGS},
        {"0x1011 with 28 settings", 0x1011, {}, 28, RESULT_BAD_SETTINGS},
    };
    for (const Case& c : cases) {
        const Request s = With(c.settings, c.settingCount);
        const Answer a = Ask(Drv(c.id, s.Record()), 400);
        EXPECT_EQ(a.result, c.expected) << c.what;
        // Every failure leaves the size output at kUntouched.
        EXPECT_EQ(a.size, kUntouched) << c.what;
    }
    // 0x100C with 4 settings: values and labels stand before the failure.
    const Answer partial = Ask(Drv(0x100C, Request(4).Record()), 60);
    EXPECT_EQ(partial.Entry(2), (std::vector<int32_t>{3, 15003, 0, 0, 0}));
}

// Every 0x1019 bundle starts with these 12 bytes. They equal 0x101C's answer except that the sixth
// and twelfth bytes are 01 instead of 00.
const Bytes kMediaHead = {0x1B, 0x28, 0x61, 0x01, 0x00, 0x01, 0x1B, 0x28, 0x62, 0x01, 0x00, 0x01};
// kPlainMode follows kMediaHead in every kPlainPaper case of 0x1019.
const Bytes kPlainMode = {0x1B, 0x28, 0x63, 0x03, 0x00, 0x10, 0x01, 0x00, 0x1B, 0x28, 0x64, 0x04, 0x00,
                          0x01, 0x68, 0x01, 0x68, 0x1B, 0x28, 0x74, 0x03, 0x00, 0x01, 0x00, 0x01};

// Builds the 13-byte command with length and width each written high byte first; uint8_t() keeps
// the low 8 bits, so PaperCommand(497, 334, 0) carries 01 F1 00 00 01 4E 00 00.
Bytes PaperCommand(uint16_t length, uint16_t width, uint8_t last) {
    return {0x1B, 0x28, 0x70, 0x08, 0x00, uint8_t(length >> 8), uint8_t(length), 0, 0,
            uint8_t(width >> 8), uint8_t(width), 0, last};
}

TEST(CatalogueBundles, FragmentsBySettings) {
    struct Case {
        const char* what;
        uint16_t id;
        SettingList settings;
        Bytes expected;
    };
    SettingList letter = kPlainPaper;
    letter.insert(letter.end(), {{28, 1}, {7, 4}, {52, 0}});
    SettingList user = kPlainPaper;
    user.insert(user.end(), {{28, 256}, {29, 14800}, {30, 21000}, {7, 7}, {52, 5}});
    // s28 = 8 gives no paper fragment, so noPaper's bundle is the head, the mode and the closing
    // byte only.
    SettingList noPaper = kPlainPaper;
    noPaper.insert(noPaper.end(), {{28, 8}, {7, 2}, {52, 0}});
    // The closing byte is 0xD0 in the cases with s52 = 5 but 0x00 in letter, which has s52 = 0,
    // though all keep s5 = 1 from kPlainPaper.
    SettingList a5 = kPlainPaper;
    a5.insert(a5.end(), {{28, 11}, {7, 7}, {52, 5}});
    // For 0x1018, s79 = 0x700000 leaves bit 23 clear and gives one 7-byte command, while 0x800000
    // sets bit 23 and appends a second, 12-byte one. a5 and user give identical bytes: code 11 and
    // the user size s29 = 14800, s30 = 21000 both lead to PaperCommand(497, 334, 0).
    const Case cases[] = {
        {"0x101B", 0x101B, {}, {0x1B, 0x40}},
        {"0x101C", 0x101C, {}, {0x1B, 0x28, 0x61, 0x01, 0x00, 0x00, 0x1B, 0x28, 0x62, 0x01, 0x00, 0x00}},
        {"0x101D", 0x101D, {}, {0x1B, 0x28, 0x65, 0x02, 0x00, 0x00, 0x01, 0x0C}},
        {"0x1018 without bit 23", 0x1018, {{79, 0x700000}}, {0x1B, 0x5B, 0x4B, 0x02, 0x00, 0x00, 0x0F}},
        {"0x1018 with bit 23", 0x1018, {{79, 0x800000}, {80, 0x0102}},
         Concat({{0x1B, 0x5B, 0x4B, 0x02, 0x00, 0x00, 0x0F},
                 {0x1B, 0x28, 0x24, 0x07, 0x00, 0x01, 0x00, 0x01, 0x01, 0x02, 0x00, 0x01}})},
        {"0x1019, code 11, s52 = 5, s7 = 7", 0x1019, a5,
         Concat({kMediaHead, kPlainMode, PaperCommand(497, 334, 0), {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14},
                 {0xD0}})},
        {"0x1019, code 1 with its last byte 07, s7 = 4, s5 = 1", 0x1019, letter,
         Concat({kMediaHead, kPlainMode, PaperCommand(637, 480, 7), {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x11},
                 {0x00}})},
        {"0x1019, user-defined size computed", 0x1019, user,
         Concat({kMediaHead, kPlainMode, PaperCommand(497, 334, 0), {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14},
                 {0xD0}})},
        {"0x1019, code without fragment, s7 other", 0x1019, noPaper,
         Concat({kMediaHead, kPlainMode, {0x00}})},
    };
    for (const Case& c : cases) {
        const Request s = With(c.settings);
        const RequestRecord* r = s.Record();
        const Answer query = Ask(Drv(c.id, r), 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA) << c.what;
        EXPECT_EQ(query.size, c.expected.size()) << c.what;
        const Answer a = Ask(Drv(c.id, r), static_cast<uint32_t>(c.expected.size()));
        EXPECT_EQ(a.result, RESULT_OK) << c.what;
        // Bundles, unlike choice lists, report their byte count in the size output on success as
        // well as on the query.
        EXPECT_EQ(a.size, c.expected.size()) << c.what;
        EXPECT_EQ(a.bytes, c.expected) << c.what;
    }
}

TEST(CatalogueBundles, LastByteFollowsSetting5) {
    // Pairs of s5 and the closing byte; 258 and 273 share 0x30.
    const std::pair<int32_t, uint8_t> bytes[] = {{1, 0x00},   {2, 0x20},   {258, 0x30}, {259, 0x50},
                                                 {261, 0x70}, {263, 0x80}, {271, 0xB0}, {273, 0x30},
                                                 {277, 0x60}, {279, 0xC0}, {383, 0x90}};
    for (const auto& [s5, last] : bytes) {
        // s28 outside the paper table and s4 = 0 leave only the fixed head
        // and the byte.
        const Request s = With({{5, s5}, {52, 0}, {7, 3}, {28, 999}});
        // The 64-byte buffer is larger than needed; the reported size 13 is the 12 head bytes plus
        // the closing byte.
        const Answer a = Ask(Drv(0x1019, s.Record()), 64);
        ASSERT_EQ(a.result, RESULT_OK) << s5;
        EXPECT_EQ(a.size, 13u) << s5;
        EXPECT_EQ(a.Head(13), Concat({kMediaHead, {last}})) << s5;
    }
    // s5 = 3, absent from the table, with s7 unset gives only the 12 head bytes and no closing
    // byte.
    const Request none = With({{5, 3}, {52, 0}, {28, 999}});
    EXPECT_EQ(Ask(Drv(0x1019, none.Record()), 64).size, 12u);
}

TEST(CatalogueBundles, FailuresAndSizes) {
    // 0x101A gets RESULT_NO_VALUE from a default Request.
    EXPECT_EQ(Ask(Drv(0x101A, Request().Record()), 64).result, RESULT_NO_VALUE);
    // 0x1018 needs more than 79 settings. Once bit 23 of s79 is set it needs more than 80, since
    // 80 settings are then refused.
    EXPECT_EQ(Ask(Drv(0x1018, Request(79).Record()), 64).result, RESULT_BAD_SETTINGS);
    EXPECT_EQ(Ask(Drv(0x1018, With({{79, 0x800000}}, 80).Record()), 64).result, RESULT_BAD_SETTINGS);
    EXPECT_EQ(Ask(Drv(0x1019, Request(20).Record()), 64).result, RESULT_BAD_SETTINGS);
    // One byte short of 0x101C's 12 gives RESULT_MORE_DATA with the full size. None of the 11
    // bytes is written, unlike the list failure above.
    const Answer shortBy1 = Ask(Drv(0x101C, Request().Record()), 11);
    EXPECT_EQ(shortBy1.result, RESULT_MORE_DATA);
    EXPECT_EQ(shortBy1.size, 12u);
    EXPECT_EQ(shortBy1.bytes, Bytes(11, kFill));
    for (uint16_t id : {uint16_t{0x1018}, uint16_t{0x1019}}) {
        // Bit 23 and the user size s28 = 256 put both the second 0x1018 command and the computed
        // 0x1019 paper size under each allocation failure; only RESULT_ERROR counts as a clean
        // outcome.
        const Request s = With({{79, 0x800000}, {28, 256}});
        const RequestRecord* r = s.Record();
        ExpectEachAllocationFailureClean([&] { return Ask(Drv(id, r), 256).result; },
                                         [](int32_t result) { return result == RESULT_ERROR; });
    }
}

// Word(i) reads the i-th 32-bit word, so each case asks for 4 bytes per word and expects that size
// back.
TEST(CatalogueComputed, PlainItemsComputedForTheUserDefinedSize) {
    struct Case {
        uint16_t id;
        SettingList settings;
        std::vector<int32_t> words;
    };
    // The second word is the s29 or s25 value less twice the first word: 14800 − 2 × 340 = 14120
    // for 0x1004 and 21000 − 2 × 340 = 20320 for 0x1032. 0x1033 gives 497 for the user size and
    // 702 for code 9.
    const Case cases[] = {
        {0x1004, {{28, 256}, {29, 14800}, {30, 21000}, {52, 0}}, {340, 14120, 300, 20000}},
        {0x1033, {{28, 256}, {30, 21000}, {52, 5}}, {497}},
        {0x1033, {{28, 9}, {52, 5}}, {702}},
        {0x1032, {{25, 21000}, {26, 29700}, {52, 5}}, {340, 20320, 0, 29700}},
    };
    for (const Case& c : cases) {
        const Request s = With(c.settings);
        const auto size = static_cast<uint32_t>(c.words.size() * 4);
        const Answer a = Ask(Drv(c.id, s.Record()), size);
        ASSERT_EQ(a.result, RESULT_OK) << std::hex << c.id;
        EXPECT_EQ(a.size, size) << std::hex << c.id;
        for (std::size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(a.Word(i), c.words[i]) << std::hex << c.id;
    }
    // As with 0x1032, 0x1004 accepts 53 settings and rejects 52, even on a size query.
    EXPECT_EQ(Ask(Drv(0x1004, With({{28, 256}}, 53).Record()), 16).result, RESULT_OK);
    EXPECT_EQ(Ask(Drv(0x1004, With({{28, 256}}, 52).Record()), 0, true).result, RESULT_BAD_SETTINGS);
}

TEST(CatalogueComputed, SilentBlockReadsTheWindowNamedByTheRootPartition) {
    const fake::WideString printer = HVL_WIDE("VRX Office");
    const auto handle = fake::CallerHandle(printer);
    // The stored value packs 1320 in the low 16 bits and 360 in the high 16 bits; the two clock
    // hours below fall on either side of the window.
    fake::SetPrinterDword(printer, HVL_WIDE("VrxUI_SilentModeTime"), 1320u | (360u << 16));
    const Request r = Request(0).Printer(handle);
    for (const auto& [hour, on] : {std::pair{23, true}, std::pair{12, false}}) {
        fake::SetClock({2024, 3, 1, static_cast<uint16_t>(hour), 30, 0});
        // Block 7 is asked with a request of zero settings that carries only the printer handle,
        // and the 56-byte buffer must hold whichever command results.
        const Answer block = Ask(ComputedCall(BuiltinImage(), 7, r.Record()), 56);
        ASSERT_EQ(block.result, RESULT_OK);
        const auto& expected = on ? SilentOnCommand : SilentOffCommand;
        EXPECT_EQ(block.bytes, Bytes(expected.begin(), expected.end())) << hour;
    }
}

// Writes each 16-bit word low byte first, so 72 becomes 48 00 and 360 becomes 68 01.
Bytes Words(const std::vector<uint16_t>& words) {
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    return out;
}

// Word 0 is 72 and word 13 is 2, around the twelve given words. resize pads with ten zero words to
// 24, so the record is 48 bytes.
Bytes RecordA(std::vector<uint16_t> w1to12) {
    std::vector<uint16_t> words = {72};
    words.insert(words.end(), w1to12.begin(), w1to12.end());
    words.push_back(2);
    words.resize(24, 0);
    return Words(words);
}

// Four words (8 bytes), eight fixed bytes and 20 zeros make a 36-byte record.
Bytes RecordC(uint16_t w1, uint16_t w3) {
    return Concat({Words({13, w1, 3, w3}), {0x56, 0x54, 0, 0, 0x24, 0x6D, 0, 0}, Bytes(20, 0)});
}

TEST(CatalogueLayout, RowsOfEachGroup) {
    struct Case {
        const char* what;
        SettingList key;  // s4, s9, s5, s8, s6 (s81 stays 0)
        Bytes recordA;
        Bytes recordC;
    };
    const Case cases[] = {
        {"(1, 0) first row", {{4, 1}, {9, 0}, {5, 1}, {8, 1}, {6, 2}},
         RecordA({0, 8, 256, 1, 0, 1, 0, 0, 360, 360, 360, 360}), RecordC(7, 0)},
        {"(1, 1)", {{4, 1}, {9, 1}, {5, 271}, {8, 3}, {6, 1}},
         RecordA({16, 8, 256, 1, 0, 0, 1, 1, 360, 360, 360, 360}), RecordC(7, 10)},
        {"(2, 2) fine", {{4, 2}, {9, 2}, {5, 383}, {8, 5}, {6, 1}},
         RecordA({128, 7, 256, 1, 0, 0, 1, 2, 180, 180, 180, 180}), RecordC(4, 20)},
        {"(2, 2) double resolution", {{4, 2}, {9, 2}, {5, 258}, {8, 1}, {6, 2}},
         RecordA({3, 7, 256, 1, 0, 1, 0, 2, 360, 360, 720, 360}), RecordC(7, 0)},
        {"(3, 0)", {{4, 3}, {9, 0}, {5, 277}, {8, 1}, {6, 1}},
         RecordA({22, 9, 256, 2, 128, 1, 1, 0, 360, 360, 360, 360}), RecordC(7, 0)},
        {"(3, 1)", {{4, 3}, {9, 1}, {5, 279}, {8, 1}, {6, 1}},
         RecordA({24, 9, 256, 2, 128, 1, 1, 1, 360, 360, 360, 360}), RecordC(7, 0)},
    };
    for (const Case& c : cases) {
        // The 82 settings include s81, which stays 0 since no case sets it; 81 settings are
        // refused below.
        const Request s = With(c.key, 82);
        const Answer a = Ask(Drv(0x101E, s.Record()), 192);
        ASSERT_EQ(a.result, RESULT_OK) << c.what;
        EXPECT_EQ(a.size, 192u) << c.what;
        // The records add to 48 + 40 + 36 + 48 = 172 bytes. The last 20 of the 192-byte buffer
        // must still hold kFill although size reports 192.
        EXPECT_EQ(a.bytes, Concat({c.recordA, Bytes(40, 0), c.recordC, Bytes(48, 0), Bytes(20, kFill)}))
            << c.what;
    }
}

TEST(CatalogueLayout, KeysThatMatchNoRowAndChecks) {
    const SettingList rows[] = {
        {{4, 1}, {9, 0}, {5, 1}, {8, 1}, {6, 2}, {81, 1}},
        {{4, 3}, {9, 2}, {5, 271}, {8, 1}, {6, 1}},
        {{4, 3}, {9, 0}, {5, 1}, {8, 1}, {6, 1}},
        {{4, 1}, {9, 0}, {5, 271}, {8, 5}, {6, 1}},
    };
    for (const SettingList& key : rows) {
        const Answer a = Ask(Drv(0x101E, With(key, 82).Record()), 192);
        EXPECT_EQ(a.result, RESULT_NO_VALUE);
        EXPECT_EQ(a.size, kUntouched);
        // A key with no row writes nothing: size stays kUntouched and all 192 bytes keep kFill.
        EXPECT_EQ(a.bytes, Bytes(192, kFill));
    }
    const SettingList first = {{4, 1}, {9, 0}, {5, 1}, {8, 1}, {6, 2}};
    EXPECT_EQ(Ask(Drv(0x101E, With(first, 81).Record()), 0, true).result, RESULT_BAD_SETTINGS);
    // One byte short gives RESULT_MORE_DATA and the full 192.
    const Answer shortBy1 = Ask(Drv(0x101E, With(first, 82).Record()), 191);
    EXPECT_EQ(shortBy1.result, RESULT_MORE_DATA);
    EXPECT_EQ(shortBy1.size, 192u);
}

}  // namespace
}  // namespace hvl::test
