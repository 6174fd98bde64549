// fixture_image.h - small images built in a test, viewed as a DatabaseImage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/database_image.h"

namespace hvl::test {

inline NodeEntry Node(uint8_t kind, uint32_t operand, uint16_t count, uint16_t key) {
    return NodeEntry{MakeHead(kind, operand), MakeTail(count, key)};
}
// A case or MaskSpec node, whose tail is one 32-bit value.
inline NodeEntry CaseNode(uint8_t kind, uint32_t operand, uint32_t wholeTail) {
    return NodeEntry{MakeHead(kind, operand), wholeTail};
}

struct FixtureImage {
    std::vector<NodeEntry> nodes;
    std::vector<uint16_t> itemIds;
    std::vector<uint32_t> itemRoots;
    std::vector<int32_t> int32Pool;
    std::vector<uint16_t> int16Pool;
    std::vector<uint8_t> bytePool;
    std::vector<uint8_t> stringPool;
    ChoiceListTable choiceLists{};
    BundleTable bundles{};
    LayoutTable layout{};

    // The appenders push element by element: a range insert into an empty
    // vector trips a false stringop-overflow warning of g++ 12 under sanitizers.

    // Appends a node and returns its index.
    uint32_t Add(NodeEntry node) {
        nodes.push_back(node);
        return static_cast<uint32_t>(nodes.size() - 1);
    }
    void Index(uint16_t id, uint32_t root) {
        itemIds.push_back(id);
        itemRoots.push_back(root);
    }
    // Appends bytes to bytePool and returns their offset.
    uint32_t Bytes(const std::vector<uint8_t>& bytes) {
        const auto offset = static_cast<uint32_t>(bytePool.size());
        for (const uint8_t b : bytes) bytePool.push_back(b);
        return offset;
    }
    // Appends a text and its NUL to bytePool and returns its offset.
    uint32_t Text(const std::string& text) {
        const auto offset = static_cast<uint32_t>(bytePool.size());
        for (const char c : text) bytePool.push_back(static_cast<uint8_t>(c));
        bytePool.push_back(0);
        return offset;
    }
    // Appends a string (no terminator) to stringPool and returns its offset.
    uint32_t String(const std::string& text) {
        const auto offset = static_cast<uint32_t>(stringPool.size());
        for (const char c : text) stringPool.push_back(static_cast<uint8_t>(c));
        return offset;
    }

    // A view of the vectors; empty tables are given as null pointers, as a
    // corrupt or partial image would have them.
    DatabaseImage View() const {
        DatabaseImage image{};
        image.nodes = nodes.empty() ? nullptr : nodes.data();
        image.nodeCount = static_cast<uint32_t>(nodes.size());
        image.itemIds = itemIds.empty() ? nullptr : itemIds.data();
        image.itemRoots = itemRoots.empty() ? nullptr : itemRoots.data();
        image.itemCount = static_cast<uint32_t>(itemIds.size());
        image.int32Pool = int32Pool.empty() ? nullptr : int32Pool.data();
        image.int32Count = static_cast<uint32_t>(int32Pool.size());
        image.int16Pool = int16Pool.empty() ? nullptr : int16Pool.data();
        image.int16Count = static_cast<uint32_t>(int16Pool.size());
        image.bytePool = bytePool.empty() ? nullptr : bytePool.data();
        image.byteCount = static_cast<uint32_t>(bytePool.size());
        image.stringPool = stringPool.empty() ? nullptr : stringPool.data();
        image.stringCount = static_cast<uint32_t>(stringPool.size());
        image.choiceLists = choiceLists;
        image.bundles = bundles;
        image.layout = layout;
        return image;
    }
};

}  // namespace hvl::test
