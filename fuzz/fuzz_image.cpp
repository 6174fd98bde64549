// fuzz_image - builds a whole image from the input and queries it through
// the engine. Any answer is acceptable, a fault is not. With the first
// byte's low bit set the verifier judges the image first, and an image it
// accepts must never make the engine answer RESULT_ERROR.
//
// The fuzzing loop takes the verifier's verdict alone: wording a report for
// every broken image cost most of each run. The full report, which must
// agree with the verdict, is made there for accepted images only; the replay
// of the kept corpus (every other build) makes it for every image judged.
#include <array>
#include <memory>

#include "builder/image_tables.h"
#include "drv/drv_routes.h"
#include "entry/access.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "request/request_record.h"
#include "fake_platform.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "verifier/image_verifier.h"

namespace hvl::fuzz {
namespace {

#if defined(HVL_FUZZ_LOOP)
constexpr bool kReportEveryImage = false;
#else
constexpr bool kReportEveryImage = true;
#endif

// Small numbers, so that indices made from the input often land in range.
uint32_t SmallIndex(FuzzInput& in) {
    const uint8_t b = in.Byte();
    return b < 224 ? b % 48u : in.Word32();
}

// Builds the image from the input. Owned tables make every table exactly as
// long as its count says: the counts are the only truth the engine has, and a
// count longer than its array would be the harness's fault, not the engine's.
// Each table takes one heap block of exactly its length (reserved before it
// is filled), so that a read past it is the sanitizer's to see and no table
// is copied while it grows.
void ReadImage(FuzzInput& in, ImageTables& img) {
    const uint32_t nodeCount = in.Byte() % 64;
    img.nodes.reserve(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const uint8_t kind = static_cast<uint8_t>(in.Byte() % 23);
        const uint32_t operand = SmallIndex(in);
        const uint8_t tailMode = in.Byte();
        uint32_t tail;
        if (tailMode < 128) {
            tail = MakeTail(static_cast<uint16_t>(in.Byte() % 8), static_cast<uint16_t>(in.Word16() % 0x7000));
        } else {
            tail = tailMode < 192 ? SmallIndex(in) : in.Word32();
        }
        img.nodes.push_back({MakeHead(kind, operand), tail});
    }
    const uint32_t items = in.Byte() % 12;
    img.itemIds.reserve(items);
    img.itemRoots.reserve(items);
    for (uint32_t i = 0; i < items; ++i) {
        const uint8_t pick = in.Byte();
        static constexpr uint16_t kIds[] = {0x0008, 0x0002, 0x1003, 0x1012, 0x5002, 0x5008, 0x500E, 0x2001};
        img.itemIds.push_back(pick < 200 ? kIds[pick % 8] : in.Word16());
        img.itemRoots.push_back(SmallIndex(in));
    }
    img.int32Pool.resize(in.Byte() % 8);
    for (int32_t& value : img.int32Pool) value = static_cast<int32_t>(in.Word32());
    img.int16Pool.resize(in.Byte() % 16);
    for (uint16_t& value : img.int16Pool) value = in.Word16();
    img.bytePool.resize(in.Byte() % 64);
    for (uint8_t& value : img.bytePool) value = in.Byte();
    img.stringPool.resize(in.Byte() % 16);
    for (uint8_t& value : img.stringPool) value = static_cast<uint8_t>('A' + in.Byte() % 4);
    const uint32_t lists = in.Byte() % 3;
    img.choiceSettingIndex.reserve(lists);
    img.choiceListLength.reserve(lists);
    img.choiceListStart.reserve(lists);
    for (uint32_t i = lists; i > 0; --i) {
        img.choiceSettingIndex.push_back(static_cast<uint16_t>(in.Byte() % 32));
        img.choiceListLength.push_back(static_cast<uint16_t>(in.Byte() % 6));
        img.choiceListStart.push_back(static_cast<int32_t>(SmallIndex(in)));
    }
    const uint32_t values = in.Byte() % 8;
    img.choiceValues.reserve(values);
    img.choiceLabels.reserve(values);
    for (uint32_t i = values; i > 0; --i) {
        img.choiceValues.push_back(static_cast<uint16_t>(in.Byte() % 8));
        img.choiceLabels.push_back(static_cast<int32_t>(in.Word16()));
    }
    const uint32_t bundles = in.Byte() % 3;
    img.bundleIds.reserve(bundles);
    img.bundleLength.reserve(bundles);
    img.bundleStart.reserve(bundles);
    for (uint32_t i = bundles; i > 0; --i) {
        img.bundleIds.push_back(static_cast<uint16_t>(0x1018 + in.Byte() % 6));
        img.bundleLength.push_back(static_cast<uint16_t>(in.Byte() % 4));
        img.bundleStart.push_back(SmallIndex(in));
    }
    img.bundleMembers.resize(in.Byte() % 6);
    for (uint32_t& member : img.bundleMembers) member = SmallIndex(in);
    const uint32_t keys = in.Byte() % 3;
    img.layoutKeys.reserve(keys);
    for (uint32_t i = keys; i > 0; --i) {
        LayoutKey key{};
        key.setting4 = static_cast<int16_t>(in.Byte() % 3);
        key.recordA = static_cast<uint16_t>(in.Byte() % 3);
        key.recordB = static_cast<uint16_t>(in.Byte() % 2);
        key.recordC = static_cast<uint16_t>(in.Byte() % 2);
        key.recordD = static_cast<uint16_t>(in.Byte() % 2);
        img.layoutKeys.push_back(key);
    }
    img.layoutRecordsA.assign(kLayoutRecordASize * (in.Byte() % 3), 0x11);
    img.layoutRecordsB.assign(kLayoutRecordBSize * (in.Byte() % 2), 0x22);
    img.layoutRecordsC.assign(kLayoutRecordCSize * (in.Byte() % 2), 0x33);
    img.layoutRecordsD.assign(kLayoutRecordDSize * (in.Byte() % 2), 0x44);
}

bool HasPrinterDataSwitch(const ImageTables& img) {
    for (const NodeEntry& node : img.nodes) {
        if (NodeKindOf(node.head) == KIND_PRINTER_DATA_SWITCH) return true;
    }
    return false;
}

}  // namespace
}  // namespace hvl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hvl;
    using namespace hvl::fuzz;
    // The printer that every request names is made once; each input only
    // sets its value. Nothing else of the fake platform changes between inputs.
    static const platform::PrinterHandle printer = [] {
        fake::ResetFakePlatform();
        return fake::CallerHandle(HVL_WIDE("P"));
    }();
    FuzzInput in{data, size};
    const uint8_t mode = in.Byte();
    const bool verifyFirst = (mode & 1) != 0;
    ImageTables owned;
    ReadImage(in, owned);
    const DatabaseImage image = owned.View();

    bool mustNotFail = false;
    if (verifyFirst) {
        const bool passes = ImagePasses(image);
        if (passes || kReportEveryImage) {
            Check(VerifyImage(image).Passed() == passes, "the verifier's report and its verdict disagree");
        }
        if (!passes) return 0;
        // A printer-data selector depends on item 0x0008 naming a value for
        // its key, which is the printer's business rather than the image's shape.
        mustNotFail = !HasPrinterDataSwitch(owned);
    }

    std::array<int32_t, kFullRequestSettings> settings{};
    for (int32_t& setting : settings) setting = static_cast<int32_t>(in.Byte() % 4);
    const char* strings[] = {"A", "AB", "", nullptr, "BA"};
    RequestRecord request{};
    request.settingCount = static_cast<uint32_t>(settings.size());
    request.settings = settings.data();
    request.stringCount = 5;
    request.strings = strings;
    request.printerHandle = printer;
    fake::SetPrinterDword(HVL_WIDE("P"), HVL_WIDE("AB"), in.Byte());

    // The image's own items, then every routed Drv id.
    const auto ask = [&](uint16_t id) {
        const PartitionRange* partition = PartitionOfId(id);
        if (partition == nullptr && !IsInternalId(id)) return;  // answered by no path at all
        uint32_t needed = 0;
        int32_t result;
        if (partition == nullptr) {
            LeafRef leaf{};
            result = LookupItem(image, id, &request, &leaf);
            if (result == RESULT_OK) result = ReadLeaf(image, &request, 0, nullptr, &needed, leaf);
        } else {
            result = AccessDataBase(image, partition->partition, id, &request, 0, nullptr, &needed);
            if (result == RESULT_MORE_DATA && needed <= (1u << 20)) {
                // Exactly the size asked for, so that a write past it is the
                // sanitizer's to see; left unfilled, as the engine writes what it answers.
                const std::unique_ptr<uint8_t[]> buffer(new uint8_t[needed]);
                result = AccessDataBase(image, partition->partition, id, &request, needed, buffer.get(), &needed);
            }
        }
        if (mustNotFail && result == RESULT_ERROR) Fail("verified image answered RESULT_ERROR for item 0x%04X", id);
    };
    for (const uint16_t id : owned.itemIds) ask(id);
    for (const DrvRouteRow& row : kDrvRoutes) ask(row.id);
    Check(fake::BlocksHeld() == 0, "a heap block is still held");
    return 0;
}
