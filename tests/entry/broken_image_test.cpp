// Images whose tables are partly missing: a table with some of its pointers
// null, a count without its entries, or a pool missing while nodes refer to
// it. The generator never writes such an image, so each case takes a sound
// one and spoils one pointer or count, as a damaged or hand-assembled image
// could. The caller sees an error code or no value, and nothing of its
// buffer or size word changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "answering.h"
#include "image/image_graph.h"
#include "fake_platform.h"
#include "fixture_image.h"

namespace hvl::test {
namespace {

constexpr uint16_t kInt16Item = 0x0001;      // Root: an int16 leaf
constexpr uint16_t kPrinterItem = 0x0102;    // Root: a value chosen by printer data "Mode"
constexpr uint16_t kBundleItem = 0x101B;     // Drv: a bundle of one fragment
constexpr uint16_t kStaticListItem = 0x100F; // Drv: the static list of setting 5, labelled by it

const fake::WideString kPrinter = HVL_WIDE("Office");

// One item of each reader that a spoiled table can reach; whole, every one
// of them answers.
FixtureImage SoundImage() {
    FixtureImage f;
    f.int16Pool = {0x8001};
    f.Index(kInt16Item, f.Add(Node(KIND_LEAF_INT16, 0, 1, kInt16Item)));

    // Item 0x0008 names value "Mode" for key 7; item 0x0102 answers 55 when it reads 5.
    const uint32_t name = f.Text("Mode");
    const uint32_t nameLeaf = f.Add(Node(KIND_LEAF_TEXT, name, 5, kValueNameItem));
    const uint32_t nameCase = f.Add(CaseNode(KIND_VALUE_CASE, nameLeaf, 7));
    f.Index(kValueNameItem, f.Add(Node(KIND_SETTING_SWITCH, nameCase, 1, 0)));
    const uint32_t value = f.Add(Node(KIND_LEAF_INT8, f.Bytes({55}), 1, kPrinterItem));
    const uint32_t valueCase = f.Add(CaseNode(KIND_VALUE_CASE, value, 5));
    f.Index(kPrinterItem, f.Add(Node(KIND_PRINTER_DATA_SWITCH, valueCase, 1, 7)));

    const uint32_t fragment = f.Add(Node(KIND_LEAF_BYTES, f.Bytes({0x1B, 0x40}), 2, kFragmentItem));
    f.bundleIds = {kBundleItem};
    f.bundleLength = {1};
    f.bundleStart = {0};
    f.bundleMembers = {fragment};

    f.choiceSettingIndex = {5};
    f.choiceListLength = {2};
    f.choiceListStart = {0};
    f.choiceValues = {1, 271};
    f.choiceLabels = {15101, 15117};
    return f;
}

TEST(BrokenImage, PartlyMissingTablesFailWithoutWriting) {
    fake::SetPrinterDword(kPrinter, HVL_WIDE("Mode"), 5);
    const Request request = Request(0).Printer(fake::CallerHandle(kPrinter));
    struct Case {
        const char* what;
        Partition partition;
        uint16_t item;
        void (*spoil)(DatabaseImage&);
        int32_t result;
    };
    const Case cases[] = {
        {"item ids without their roots", Partition::Root, kInt16Item,
         [](DatabaseImage& i) { i.itemRoots = nullptr; }, RESULT_ERROR},
        {"item index of no entries", Partition::Root, kInt16Item, [](DatabaseImage& i) { i.itemCount = 0; },
         RESULT_ERROR},
        {"int16 leaf without int16Pool", Partition::Root, kInt16Item,
         [](DatabaseImage& i) { i.int16Pool = nullptr; }, RESULT_ERROR},
        {"printer-data name leaf without bytePool", Partition::Root, kPrinterItem,
         [](DatabaseImage& i) { i.bytePool = nullptr; }, RESULT_ERROR},
        // Bundles and static lists count as absent unless every array is there.
        {"bundle ids without lengths", Partition::Drv, kBundleItem,
         [](DatabaseImage& i) { i.bundles.length = nullptr; }, RESULT_NO_VALUE},
        {"bundle ids without starts", Partition::Drv, kBundleItem,
         [](DatabaseImage& i) { i.bundles.start = nullptr; }, RESULT_NO_VALUE},
        {"static lists without lengths", Partition::Drv, kStaticListItem,
         [](DatabaseImage& i) { i.choiceLists.length = nullptr; }, RESULT_NO_VALUE},
        {"static lists without starts", Partition::Drv, kStaticListItem,
         [](DatabaseImage& i) { i.choiceLists.start = nullptr; }, RESULT_NO_VALUE},
        // A list that is found but whose choices are missing lies outside
        // the arrays from its first position on.
        {"static list without values", Partition::Drv, kStaticListItem,
         [](DatabaseImage& i) { i.choiceLists.values = nullptr; }, RESULT_ERROR},
        {"static list without labels", Partition::Drv, kStaticListItem,
         [](DatabaseImage& i) { i.choiceLists.labels = nullptr; }, RESULT_ERROR},
    };
    const FixtureImage sound = SoundImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sound image answers, so the spoiled table is what fails the call.
        ASSERT_EQ(Ask(EntryCall(sound.View(), c.partition, c.item, request.Record()), 64).result, RESULT_OK);

        DatabaseImage spoiled = sound.View();
        c.spoil(spoiled);
        const Answer out = Ask(EntryCall(spoiled, c.partition, c.item, request.Record()), 64);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.size, kUntouched);
        EXPECT_EQ(out.bytes, std::vector<uint8_t>(64, kFill));
    }
}

// A StringCase's steps in order: its string node first (in the table, a
// LeafBytes), then the string argument, and only then the pool. So a case
// whose string lies outside the pool answers a call without the argument
// with RESULT_NO_STRING, as a sound image would, and one with it with
// RESULT_ERROR; a broken string node fails whatever the request holds.
TEST(BrokenImage, AStringCaseTestsItsNodeThenTheArgumentThenThePool) {
    constexpr uint16_t kStringItem = 0x0003;
    FixtureImage sound;
    sound.String("SSR");
    const uint32_t leaf = sound.Add(Node(KIND_LEAF_INT8, sound.Bytes({1}), 1, kStringItem));
    const uint32_t text = sound.Add(Node(KIND_LEAF_BYTES, 0, 3, 0));
    const uint32_t stringCase = sound.Add(CaseNode(KIND_STRING_CASE, leaf, text));
    sound.Index(kStringItem, sound.Add(Node(KIND_STRING_SWITCH, stringCase, 1, 0)));

    const Request without = Request(0);
    const Request with = Request(0).Strings({"SSR"});
    struct Case {
        const char* what;
        void (*spoil)(FixtureImage&, uint32_t text);
        int32_t withoutArgument;
        int32_t withArgument;
    };
    const Case cases[] = {
        {"sound", [](FixtureImage&, uint32_t) {}, RESULT_NO_STRING, RESULT_OK},
        {"string past the pool's end",
         [](FixtureImage& f, uint32_t t) { f.nodes[t] = Node(KIND_LEAF_BYTES, 1, 3, 0); }, RESULT_NO_STRING,
         RESULT_ERROR},
        {"no pool", [](FixtureImage& f, uint32_t) { f.stringPool.clear(); }, RESULT_NO_STRING, RESULT_ERROR},
        {"string node not LeafBytes",
         [](FixtureImage& f, uint32_t t) { f.nodes[t] = Node(KIND_LEAF_TEXT, 0, 3, 0); }, RESULT_ERROR,
         RESULT_ERROR},
        {"string node past the table",
         [](FixtureImage& f, uint32_t t) { f.nodes[t + 1].tail = static_cast<uint32_t>(f.nodes.size()); },
         RESULT_ERROR, RESULT_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureImage image = sound;
        c.spoil(image, text);
        EXPECT_EQ(Ask(EntryCall(image.View(), Partition::Root, kStringItem, without.Record()), 4).result,
                  c.withoutArgument);
        EXPECT_EQ(Ask(EntryCall(image.View(), Partition::Root, kStringItem, with.Record()), 4).result,
                  c.withArgument);
    }
}

}  // namespace
}  // namespace hvl::test
