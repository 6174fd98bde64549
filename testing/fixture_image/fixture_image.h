// fixture_image.h - small images built by hand in a test or a fuzz target:
// the owned image tables with appenders for nodes, index entries and pool
// values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/image_tables.h"
#include "image/database_image.h"

namespace hvl::test {

inline NodeEntry Node(uint8_t kind, uint32_t operand, uint16_t count, uint16_t key) {
    return NodeEntry{MakeHead(kind, operand), MakeTail(count, key)};
}
// A case or MaskSpec node, whose tail is one 32-bit value.
inline NodeEntry CaseNode(uint8_t kind, uint32_t operand, uint32_t wholeTail) {
    return NodeEntry{MakeHead(kind, operand), wholeTail};
}

// The tables and their View() are the owned image tables; this adds only the
// appenders.
struct FixtureImage : ImageTables {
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
};

}  // namespace hvl::test
