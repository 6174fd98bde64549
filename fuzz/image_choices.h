// image_choices.h - what an image's own tables say a request chooses by: the
// setting values its selectors and Drv tables compare, the strings its string
// cases compare, and the printer-data value names that item 0x0008 answers.
// A target that drives the built-in image draws its requests from these, so
// an item, case or name added to the model is reached without editing it.
#pragma once

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "drv/drv_layout_record.h"
#include "engine/leaf_read.h"
#include "hvlapi.h"
#include "image/database_image.h"
#include "image/image_graph.h"

namespace hvl::fuzz {

struct ImageChoices {
    std::vector<int32_t> values;                           // ascending, each once
    std::vector<std::string> strings;                      // ascending, each once
    std::vector<std::basic_string<HVL_WCHAR>> valueNames;  // in node order
};

namespace image_choices_detail {

// A range's bounds and the values just outside them, where int32 has them:
// the edges are where an off-by-one in the range rule would show. A value
// case gives its value alone.
inline void AddBounds(int32_t low, int32_t high, uint8_t kind, std::set<int32_t>& values) {
    if (kind == KIND_VALUE_CASE) {
        values.insert(low);
        return;
    }
    for (const int64_t bound : {int64_t{low}, int64_t{high}}) {
        for (const int64_t value : {bound - 1, bound, bound + 1}) {
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
                values.insert(static_cast<int32_t>(value));
            }
        }
    }
}

// A case string and its near misses: the same letters in the other ASCII
// case, one byte longer, one byte shorter. The walk compares the length first
// and reads the argument only as far as the case needs, so these are the
// arguments that test both.
inline void AddCaseString(const std::string& text, std::set<std::string>& strings) {
    strings.insert(text);
    std::string swapped = text;
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    strings.insert(swapped);
    strings.insert(text + "X");
    if (!text.empty()) strings.insert(text.substr(0, text.size() - 1));
}

// The text of a LeafText as the engine delivers it, without its NULs.
inline std::basic_string<HVL_WCHAR> LeafTextOf(const DatabaseImage& image, NodeEntry leaf) {
    const RequestRecord none{};
    const LeafRef ref{leaf.head, leaf.tail};
    uint32_t size = 0;
    if (ReadLeaf(image, &none, 0, nullptr, &size, ref) != RESULT_MORE_DATA) return {};
    std::basic_string<HVL_WCHAR> text((size + 1) / sizeof(HVL_WCHAR), HVL_WCHAR{0});
    if (text.empty() || ReadLeaf(image, &none, size, text.data(), &size, ref) != RESULT_OK) return {};
    while (!text.empty() && text.back() == 0) text.pop_back();
    return text;
}

}  // namespace image_choices_detail

// Reads the choices out of every node and Drv table of the image, reached
// or not; the same image always gives the same choices in the same order.
inline ImageChoices ChoicesOf(const DatabaseImage& image) {
    using namespace image_choices_detail;
    std::set<int32_t> values;
    std::set<std::string> strings{""};
    ImageChoices choices;
    for (uint32_t i = 0; image.nodes != nullptr && i < image.nodeCount; ++i) {
        const NodeEntry node = image.nodes[i];
        switch (NodeKindOf(node.head)) {
            case KIND_VALUE_CASE:
            case KIND_RANGE_CASE: {
                int32_t low = 0;
                int32_t high = 0;
                if (CaseValues(image, node, &low, &high)) AddBounds(low, high, NodeKindOf(node.head), values);
                break;
            }
            case KIND_GUARD:
                values.insert(KeyOf(node.tail));
                break;
            case KIND_STRING_CASE: {
                const uint8_t* text = nullptr;
                uint16_t length = 0;
                if (!StringCaseText(image, node, &text, &length)) break;
                AddCaseString(std::string(reinterpret_cast<const char*>(text), length), strings);
                break;
            }
            case KIND_LEAF_TEXT:
                // A text leaf keyed 0x0008 answers that item wherever it lies.
                if (KeyOf(node.tail) == kValueNameItem) {
                    std::basic_string<HVL_WCHAR> name = LeafTextOf(image, node);
                    if (!name.empty()) choices.valueNames.push_back(std::move(name));
                }
                break;
            default:
                break;
        }
    }
    const ChoiceListTable& lists = image.choiceLists;
    for (uint32_t i = 0; lists.values != nullptr && i < lists.valueCount; ++i) values.insert(lists.values[i]);
    const LayoutTable& layout = image.layout;
    for (uint32_t i = 0; layout.keys != nullptr && i < layout.keyCount; ++i) {
        for (const int16_t field : LayoutKeyFields(layout.keys[i])) values.insert(field);
    }
    choices.values.assign(values.begin(), values.end());
    choices.strings.assign(strings.begin(), strings.end());
    return choices;
}

}  // namespace hvl::fuzz
