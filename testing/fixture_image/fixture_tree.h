// fixture_tree.h - small images of item trees and side tables built by
// hand: leaves, runs, switches, static lists and bundles over FixtureImage.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixture_image.h"
#include "image/database_image.h"

namespace hvl::test {

// A fixture image with builder helpers; its side tables are the image's own.
// Structural nodes take their children by copy into one contiguous run, so
// any node made earlier can be reused.
struct FixtureTree {
    FixtureImage image;

    uint32_t Leaf(uint8_t kind, uint32_t operand, uint16_t count, uint16_t key) {
        return image.Add(Node(kind, operand, count, key));
    }
    uint32_t Int8(uint16_t key, const std::vector<int8_t>& values) {
        std::vector<uint8_t> bytes;
        for (int8_t v : values) bytes.push_back(static_cast<uint8_t>(v));
        return Leaf(KIND_LEAF_INT8, image.Bytes(bytes), static_cast<uint16_t>(values.size()), key);
    }
    uint32_t Int16(uint16_t key, const std::vector<int16_t>& values) {
        const auto at = static_cast<uint32_t>(image.int16Pool.size());
        for (int16_t v : values) image.int16Pool.push_back(static_cast<uint16_t>(v));
        return Leaf(KIND_LEAF_INT16, at, static_cast<uint16_t>(values.size()), key);
    }
    uint32_t Bytes(uint16_t key, const std::vector<uint8_t>& bytes) {
        return Leaf(KIND_LEAF_BYTES, image.Bytes(bytes), static_cast<uint16_t>(bytes.size()), key);
    }
    uint32_t Text(uint16_t key, const std::string& text) {
        return Leaf(KIND_LEAF_TEXT, image.Text(text), static_cast<uint16_t>(text.size() + 1), key);
    }
    uint32_t Computed(uint16_t key, uint16_t subKind) {
        return Leaf(KIND_LEAF_COMPUTED, 0, subKind, key);
    }
    // Copies the nodes into a contiguous run and returns its first index.
    uint32_t Run(const std::vector<uint32_t>& nodes) {
        const auto first = static_cast<uint32_t>(image.nodes.size());
        for (uint32_t n : nodes) image.nodes.push_back(image.nodes[n]);
        return first;
    }
    uint32_t Seq(const std::vector<uint32_t>& children) {
        const uint32_t first = Run(children);
        return image.Add(Node(KIND_SEQUENCE, first, static_cast<uint16_t>(children.size()), 0));
    }
    // A SettingSwitch on setting with (value, target) cases and an optional
    // DefaultCase target last.
    uint32_t Switch(uint16_t setting, const std::vector<std::pair<int32_t, uint32_t>>& cases,
                    int64_t defaultTarget = -1) {
        const auto first = static_cast<uint32_t>(image.nodes.size());
        for (const auto& [value, target] : cases) {
            image.nodes.push_back(CaseNode(KIND_VALUE_CASE, target, static_cast<uint32_t>(value)));
        }
        uint16_t count = static_cast<uint16_t>(cases.size());
        if (defaultTarget >= 0) {
            image.nodes.push_back(CaseNode(KIND_DEFAULT_CASE, static_cast<uint32_t>(defaultTarget), 0));
            ++count;
        }
        return image.Add(Node(KIND_SETTING_SWITCH, first, count, setting));
    }
    // A MaskedSettingSwitch with one case (masked value equal to the mask).
    uint32_t MaskSwitch(uint16_t setting, uint32_t mask, uint32_t target) {
        const uint32_t firstCase = image.Add(CaseNode(KIND_VALUE_CASE, target, mask));
        const uint32_t maskSpec = image.Add(CaseNode(KIND_MASK_SPEC, firstCase, mask));
        return image.Add(Node(KIND_MASKED_SETTING_SWITCH, maskSpec, 1, setting));
    }
    void Item(uint16_t id, uint32_t root) { image.Index(id, root); }

    void StaticList(uint16_t setting, const std::vector<std::pair<uint16_t, int32_t>>& entries) {
        image.choiceSettingIndex.push_back(setting);
        image.choiceListLength.push_back(static_cast<uint16_t>(entries.size()));
        image.choiceListStart.push_back(static_cast<int32_t>(image.choiceValues.size()));
        for (const auto& [value, label] : entries) {
            image.choiceValues.push_back(value);
            image.choiceLabels.push_back(label);
        }
    }
    void Bundle(uint16_t id, const std::vector<uint32_t>& members) {
        image.bundleIds.push_back(id);
        image.bundleLength.push_back(static_cast<uint16_t>(members.size()));
        image.bundleStart.push_back(static_cast<uint32_t>(image.bundleMembers.size()));
        image.bundleMembers.insert(image.bundleMembers.end(), members.begin(), members.end());
    }

    DatabaseImage View() const { return image.View(); }
};

}  // namespace hvl::test
