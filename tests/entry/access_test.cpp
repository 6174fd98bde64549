// The boundary rules of the entry points, over a fixture image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "answering.h"
#include "entry/access.h"
#include "image/image_graph.h"
#include "fake_platform.h"
#include "fixture_image.h"

namespace hvl::test {
namespace {

// One int8 leaf per partition's lowest and highest id, an Internal item,
// and an item 0x0102 whose value comes from printer data value "Mode".
struct AccessImage {
    // The fixture's tables; each test builds its own AccessImage, so no test sees what another
    // changed.
    FixtureImage f;
    AccessImage() {
        // One byte of value 1 that every partition leaf shares; TwoCallProtocol gets it back
        // widened to the 4-byte word {1, 0, 0, 0}.
        const uint32_t one = f.Bytes({1});
        // 0x0002 is indexed so that the 32-bit id 0x10002 finds a leaf under its low 16 bits.
        // 0x5002 is an Internal id that is indexed and still refused. 0x7000 is indexed just past
        // SM, so its RESULT_NO_VALUE comes from the range check and not from a missing item.
        const uint16_t ids[] = {0x0001, 0x0002, 0x0FFF, 0x1001, 0x1FFF, 0x2001, 0x2FFF, 0x3001,
                                0x3FFF, 0x4001, 0x4FFF, 0x5002, 0x6001, 0x6FFF, 0x7000};
        // Each id gets its own int8 leaf of length 1 over that byte, tagged with the id.
        for (const uint16_t id : ids) f.Index(id, f.Add(Node(KIND_LEAF_INT8, one, 1, id)));

        const uint32_t name = f.Text("Mode");
        // Nodes are first added with a 0 link and then rewritten once the node they lead to has an
        // index. The name item is a setting switch on setting 0. Its one case, value 7, leads to
        // the 5-character text "Mode".
        const uint32_t nameRoot = f.Add(Node(KIND_SETTING_SWITCH, 0, 1, 0));
        const uint32_t nameCase = f.Add(CaseNode(KIND_VALUE_CASE, 0, 7));
        const uint32_t nameLeaf = f.Add(Node(KIND_LEAF_TEXT, name, 5, kValueNameItem));
        f.nodes[nameRoot] = Node(KIND_SETTING_SWITCH, nameCase, 1, 0);
        f.nodes[nameCase] = CaseNode(KIND_VALUE_CASE, nameLeaf, 7);
        // The case value 7 here is the same key 7 that the printer-data selectors below carry in
        // their tails.
        f.Index(kValueNameItem, nameRoot);

        // A printer-data selector with key 7 and a single case. A read value of 5 leads to the
        // int8 leaf 55, so a printer whose "Mode" is 5 answers 55.
        const uint32_t selector = f.Add(Node(KIND_PRINTER_DATA_SWITCH, 0, 1, 7));
        const uint32_t valueCase = f.Add(CaseNode(KIND_VALUE_CASE, 0, 5));
        const uint32_t leaf = f.Add(Node(KIND_LEAF_INT8, f.Bytes({55}), 1, 0x0102));
        f.nodes[selector] = Node(KIND_PRINTER_DATA_SWITCH, valueCase, 1, 7);
        f.nodes[valueCase] = CaseNode(KIND_VALUE_CASE, leaf, 5);
        f.Index(0x0102, selector);

        // 0x0103 reads "Mode" twice: a selector whose case leads to another.
        const uint32_t outer = f.Add(Node(KIND_PRINTER_DATA_SWITCH, 0, 1, 7));
        const uint32_t outerCase = f.Add(CaseNode(KIND_VALUE_CASE, 0, 5));
        const uint32_t inner = f.Add(Node(KIND_PRINTER_DATA_SWITCH, 0, 1, 7));
        const uint32_t innerCase = f.Add(CaseNode(KIND_VALUE_CASE, 0, 5));
        // Leaf 56 is reached only after both selectors have read "Mode" as 5. One call therefore
        // reads the printer data twice, and the printer test expects a single open for both reads.
        const uint32_t twiceLeaf = f.Add(Node(KIND_LEAF_INT8, f.Bytes({56}), 1, 0x0103));
        f.nodes[outer] = Node(KIND_PRINTER_DATA_SWITCH, outerCase, 1, 7);
        f.nodes[outerCase] = CaseNode(KIND_VALUE_CASE, inner, 5);
        f.nodes[inner] = Node(KIND_PRINTER_DATA_SWITCH, innerCase, 1, 7);
        f.nodes[innerCase] = CaseNode(KIND_VALUE_CASE, twiceLeaf, 5);
        f.Index(0x0103, outer);
    }
};

TEST(AccessDataBase, EachPartitionAcceptsOnlyItsRange) {
    AccessImage image;
    struct Case {
        Partition partition;
        uint32_t id;
        int32_t result;
    };
    // Ids wider than 16 bits are taken by their low half: 0x10002 answers as 0x0002, and
    // 0xFFFF6001 answers as 0x6001. 0x0003 lies inside Root but is not indexed, so it answers
    // RESULT_NO_ITEM. An id outside the partition's range answers RESULT_NO_VALUE whether or not
    // it is indexed.
    const Case cases[] = {
        {Partition::Root, 0x0000, RESULT_NO_VALUE}, {Partition::Root, 0x0001, RESULT_MORE_DATA},
        {Partition::Root, 0x0FFF, RESULT_MORE_DATA}, {Partition::Root, 0x1000, RESULT_NO_VALUE},
        {Partition::Root, 0x0003, RESULT_NO_ITEM},   {Partition::Root, 0x10002, RESULT_MORE_DATA},
        {Partition::Drv, 0x1000, RESULT_NO_VALUE},   {Partition::Drv, 0x1001, RESULT_MORE_DATA},
        {Partition::Drv, 0x1FFF, RESULT_MORE_DATA},  {Partition::Drv, 0x2000, RESULT_NO_VALUE},
        {Partition::LM, 0x2000, RESULT_NO_VALUE},    {Partition::LM, 0x2001, RESULT_MORE_DATA},
        {Partition::LM, 0x2FFF, RESULT_MORE_DATA},   {Partition::LM, 0x3000, RESULT_NO_VALUE},
        {Partition::Mnt, 0x3001, RESULT_MORE_DATA},  {Partition::Mnt, 0x3FFF, RESULT_MORE_DATA},
        {Partition::Mnt, 0x4000, RESULT_NO_VALUE},   {Partition::PA, 0x4001, RESULT_MORE_DATA},
        {Partition::PA, 0x4FFF, RESULT_MORE_DATA},   {Partition::PA, 0x5000, RESULT_NO_VALUE},
        {Partition::SM, 0x6000, RESULT_NO_VALUE},    {Partition::SM, 0x6001, RESULT_MORE_DATA},
        {Partition::SM, 0x6FFF, RESULT_MORE_DATA},   {Partition::SM, 0x7000, RESULT_NO_VALUE},
        {Partition::SM, 0xFFFF6001, RESULT_MORE_DATA},
        // A value that names no partition answers no id, not one past the table.
        {static_cast<Partition>(6), 0x0001, RESULT_NO_VALUE},
        {static_cast<Partition>(0xFF), 0x6001, RESULT_NO_VALUE},
    };
    const Request request(0);
    for (const Case& c : cases) {
        // The buffer has size zero. A found item answers RESULT_MORE_DATA and writes its size: 4
        // for these one-byte leaves, which are delivered as 32-bit words.
        const Answer a = Ask(EntryCall(image.f.View(), c.partition, c.id, request.Record()), 0, true);
        EXPECT_EQ(a.result, c.result) << std::hex << c.id;
        // Any other result leaves the size word as Ask set it.
        EXPECT_EQ(a.size, c.result == RESULT_MORE_DATA ? 4u : kUntouched) << std::hex << c.id;
    }
    // The Internal ids belong to no entry point.
    for (const Partition p : {Partition::Root, Partition::Drv, Partition::LM, Partition::Mnt, Partition::PA,
                              Partition::SM}) {
        // 0x5002 is indexed, so its refusal comes from the partitions' ranges and not from the
        // lookup.
        for (const uint32_t id : {0x5000u, 0x5002u, 0x5FFFu}) {
            EXPECT_EQ(Ask(EntryCall(image.f.View(), p, id, request.Record()), 0, true).result, RESULT_NO_VALUE);
        }
    }
}

TEST(AccessDataBase, NullRequestAndNullSizeWord) {
    AccessImage image;
    const DatabaseImage view = image.f.View();
    // 0x0001 is indexed and 0x7777 lies in no partition, yet both answer RESULT_NO_TARGET. A null
    // request is refused before the id is looked at.
    for (const uint32_t id : {0x0001u, 0x7777u}) {
        const Answer a = Ask(EntryCall(view, Partition::Root, id, nullptr), 8);
        EXPECT_EQ(a.result, RESULT_NO_TARGET) << std::hex << id;
        EXPECT_EQ(a.size, kUntouched) << std::hex << id;
        // None of the 8 buffer bytes is written either.
        EXPECT_EQ(a.bytes, std::vector<uint8_t>(8, kFill)) << std::hex << id;
    }
    // No size word: the one call Ask cannot make.
    const RequestRecord request{};
    // Only buffer[0] is 0xCC and the rest start at 0; the first byte is enough to show nothing was
    // written.
    uint8_t buffer[8] = {0xCC};
    // This call is made directly because Ask always passes a size word. Without one, the entry
    // answers RESULT_ERROR.
    EXPECT_EQ(AccessDataBase(view, Partition::Root, 0x0001, &request, 8, buffer, nullptr), RESULT_ERROR);
    EXPECT_EQ(buffer[0], 0xCC);
}

TEST(AccessDataBase, TwoCallProtocol) {
    AccessImage image;
    const Request request(0);
    // The size-then-value exchange ends in RESULT_OK, with the LM leaf's byte 1 widened to a
    // 4-byte word, low byte first.
    const Answer a = AnswerOf(EntryCall(image.f.View(), Partition::LM, 0x2001, request.Record()));
    ASSERT_EQ(a.result, RESULT_OK);
    EXPECT_EQ(a.bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(a.size, 4u);
}

TEST(AccessDataBase, OpensANamedPrinterOnlyWhenTheWalkReadsItsData) {
    AccessImage image;
    // "Mode" 5 is the value on which the selectors of 0x0102 and 0x0103 take their case.
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 5);
    const fake::WideString name = HVL_WIDE("Office");
    const fake::WideString unknown = HVL_WIDE("Nowhere");

    struct Case {
        const char* what;
        uint32_t item;
        void* handle;
        const HVL_WCHAR* name;
        int32_t result;
        uint8_t answer;
        std::size_t opens;  // each open is closed before the call returns
        std::size_t reads;
    };
    // A handle the caller already holds. Passed in the record, it is used with no open or close,
    // even alongside a name that cannot be opened.
    void* callerHandle = fake::CallerHandle(HVL_WIDE("Office"));
    // A name is opened only when the walk reaches a printer-data selector. 0x0001 needs no printer
    // data, so even an unknown name answers RESULT_OK with no open. 0x0102 with neither a handle
    // nor an openable name answers RESULT_NO_TARGET.
    const Case cases[] = {
        {"name, data read: opened and closed", 0x0102, nullptr, name.c_str(), RESULT_OK, 55, 1, 1},
        {"name, data read twice: opened once", 0x0103, nullptr, name.c_str(), RESULT_OK, 56, 1, 2},
        {"name, no data read: nothing opened", 0x0001, nullptr, name.c_str(), RESULT_OK, 1, 0, 0},
        {"caller's handle: used as is", 0x0102, callerHandle, unknown.c_str(), RESULT_OK, 55, 0, 1},
        {"caller's handle, read twice", 0x0103, callerHandle, nullptr, RESULT_OK, 56, 0, 2},
        {"no handle, no name", 0x0102, nullptr, nullptr, RESULT_NO_TARGET, 0, 0, 0},
        {"name that cannot be opened", 0x0102, nullptr, unknown.c_str(), RESULT_NO_TARGET, 0, 0, 0},
        {"name that cannot be opened, no data read", 0x0001, nullptr, unknown.c_str(), RESULT_OK, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake's counters run across all cases, so each case checks only the difference over
        // its own call.
        const std::size_t opens = fake::OpenCount();
        const std::size_t closes = fake::CloseCount();
        const std::size_t reads = fake::PrinterDataReads();
        const RequestRecord request{c.handle, 9, 0, nullptr, 0, nullptr, c.name};
        // Kept for the memcmp below, which shows a handle opened during the call is never written
        // back into the caller's record.
        const RequestRecord before = request;
        const Answer a = Ask(EntryCall(image.f.View(), Partition::Root, c.item, &request), 4);
        EXPECT_EQ(a.result, c.result);
        // On failure the buffer keeps its fill byte.
        EXPECT_EQ(a.bytes[0], c.result == RESULT_OK ? c.answer : kFill);
        EXPECT_EQ(fake::OpenCount() - opens, c.opens);
        // Each open is matched by a close within the same call.
        EXPECT_EQ(fake::CloseCount() - closes, c.opens);
        EXPECT_EQ(fake::PrinterDataReads() - reads, c.reads);
        EXPECT_EQ(std::memcmp(&before, &request, sizeof request), 0);
    }
}

TEST(AccessDataBase, LeavesTheCallersRecordAndArraysUnchanged) {
    AccessImage image;
    // Setting 0 is 7, which selects the name item's case 7.
    const std::vector<int32_t> settings = {7, 1, 2};
    const std::vector<int32_t> settingsBefore = settings;
    const char* strings[] = {"a"};
    const RequestRecord request{nullptr, 1, 1, strings, 3, settings.data(), nullptr};
    const RequestRecord before = request;
    const Answer a = Ask(EntryCall(image.f.View(), Partition::Root, kValueNameItem, &request), 64);
    EXPECT_EQ(a.result, RESULT_OK);
    // "Mode" and its NUL make 5 characters at 2 bytes each, which gives 10.
    EXPECT_EQ(a.size, 10u);
    EXPECT_EQ(std::memcmp(&before, &request, sizeof request), 0);
    // The settings and strings arrays are read in place and left as they were.
    EXPECT_EQ(settings, settingsBefore);
    EXPECT_EQ(strings[0][0], 'a');
}

}  // namespace
}  // namespace hvl::test
