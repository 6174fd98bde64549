// setting_values.cpp - tested setting values and paper sizes.
#include "setting_values.h"

#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "image/image_graph.h"

#include "hvlapi.h"
#include "image_nodes.h"
#include "value_decoder.h"

namespace hvldb {
namespace {

// The item the paper table answers sizes with, and the setting it reads.
constexpr uint16_t kPaperSizeItem = 0x1003;
constexpr uint32_t kPaperCodeSetting = 28;

void AddCases(const hvl::DatabaseImage& image, const Node& selector, TestedValues& tested) {
    for (const uint32_t step : StepsOf(image, selector)) {
        const auto choice = NodeAt(image, step);
        // Default cases test no value and are skipped, as are steps that name no node.
        if (!choice || choice->kind == hvl::KIND_DEFAULT_CASE) continue;
        // A guarded sequence's guards carry the tested values as their keys; any other child is
        // ignored.
        if (selector.kind == hvl::KIND_GUARDED_SEQUENCE) {
            if (choice->kind == hvl::KIND_GUARD) tested.values.insert(choice->key());
            continue;
        }
        int32_t low = 0;
        int32_t high = 0;
        const auto text = CaseText(image, *choice);
        // Only a plain setting switch's value cases give numeric values; ranges, strings and
        // masked cases go to other as text.
        if (selector.kind == hvl::KIND_SETTING_SWITCH && choice->kind == hvl::KIND_VALUE_CASE &&
            hvl::CaseValues(image, choice->entry(), &low, &high)) {
            tested.values.insert(low);
        } else if (text) {
            // A masked case means little without its mask, so a case "3" under a masked switch
            // becomes, for example, "3 under s79&0x800000".
            tested.other.insert(selector.kind == hvl::KIND_MASKED_SETTING_SWITCH ? *text + " under " + ReadsOf(image, selector)
                                                                                 : *text);
        }
    }
}

}  // namespace

std::map<uint32_t, TestedValues> TestedSettingValues(const hvl::DatabaseImage& image) {
    std::map<uint32_t, TestedValues> settings;
    // Every node in the table is scanned, reachable or not, so the cases of unreachable selectors
    // count too.
    for (uint32_t i = 0; i < image.nodeCount; ++i) {
        const auto node = NodeAt(image, i);
        if (!node) continue;
        if (node->kind == hvl::KIND_SETTING_SWITCH || node->kind == hvl::KIND_MASKED_SETTING_SWITCH ||
            node->kind == hvl::KIND_GUARDED_SEQUENCE) {
            // operator[] creates the entry, so a selector with only default cases still lists its
            // setting, with empty sets.
            AddCases(image, *node, settings[node->key()]);
        }
    }
    return settings;
}

std::optional<std::array<int32_t, 2>> PaperSize(const hvl::DatabaseImage& image, int32_t code) {
    // The settings must reach index 28, so 29 zeroed values are passed and only the paper code is
    // set.
    std::array<int32_t, kPaperCodeSetting + 1> settings{};
    settings[kPaperCodeSetting] = code;
    RequestRecord request{};
    request.settingCount = static_cast<uint32_t>(settings.size());
    request.settings = settings.data();
    hvl::LeafRef leaf{};
    // The paper item is looked up as the library would look it up under these settings; any other
    // result means the code has no size.
    if (hvl::LookupItem(image, kPaperSizeItem, &request, &leaf) != RESULT_OK) return std::nullopt;
    std::array<uint8_t, 8> bytes{};
    uint32_t size = 0;
    // The leaf must fill exactly eight bytes; a shorter or failed read gives nothing.
    if (hvl::ReadLeaf(image, &request, static_cast<uint32_t>(bytes.size()), bytes.data(), &size, leaf) != RESULT_OK ||
        size != bytes.size()) {
        return std::nullopt;
    }
    const DecodedValue value = DecodeValue(AnswerShape::Numbers, {bytes.begin(), bytes.end()});
    // Any count of numbers but two is refused; the pair is returned in stored order.
    if (value.numbers.size() != 2) return std::nullopt;
    return std::array<int32_t, 2>{value.numbers[0], value.numbers[1]};
}

}  // namespace hvldb
