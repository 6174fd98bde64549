// catalogue_support.h - asking the built-in image a question the way a
// driver component does, and comparing the answer with the catalogue.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "answering.h"
#include "drv/drv_routes.h"
#include "entry/partition_ranges.h"
#include "hvlapi.h"
#include "image/builtin_image.h"

namespace hvl::test {

// The answer expected: a result and, on RESULT_OK, numbers (as delivered
// 32-bit words), a text (as delivered UTF-16, the NUL added here) or bytes.
struct Want {
    int32_t result = RESULT_OK;
    std::vector<int32_t> words;
    std::string text;
    std::vector<uint8_t> bytes;
};
inline Want Num(std::vector<int32_t> words) { return Want{RESULT_OK, std::move(words), {}, {}}; }
inline Want Txt(std::string text) { return Want{RESULT_OK, {}, std::move(text), {}}; }
inline Want Raw(std::vector<uint8_t> bytes) { return Want{RESULT_OK, {}, {}, std::move(bytes)}; }
inline Want Res(int32_t result) { return Want{result, {}, {}, {}}; }

// Items whose stored value the Drv entry point turns into a choice list;
// their stored leaves are read through the engine, as are Internal items.
inline bool ReadThroughEngine(uint16_t id) {
    return DrvRouteOf(id) == DrvRoute::DatabaseList || IsInternalId(id);
}

// The partition of a public id (Root for the ids between the ranges, which
// every entry point refuses alike).
inline Partition PartitionOf(uint16_t id) {
    const PartitionRange* range = PartitionOfId(id);
    return range != nullptr ? range->partition : Partition::Root;
}

// An item of the built-in image as the catalogue gives it: through its
// partition's entry point, or through the engine where the entry point
// answers something else. Defined once (catalogue_support.cpp): the
// engine's template read is then instantiated in one object of the test
// program, not once per test file, of which the link keeps one and the
// coverage report would count the others' never-run copies.
Call Catalogue(uint16_t id, const Request& request);

inline std::string Hex(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

inline void ExpectAnswer(uint16_t id, const Request& request, const Want& want, const std::string& what) {
    SCOPED_TRACE(what + " item " + Hex(id));
    const Answer answer = AnswerOf(Catalogue(id, request));
    ASSERT_EQ(answer.result, want.result);
    if (want.result != RESULT_OK) {
        return;
    }
    if (!want.text.empty()) {
        EXPECT_EQ(answer.Narrow(), want.text + std::string(1, '\0'));
    } else if (!want.bytes.empty()) {
        EXPECT_EQ(answer.bytes, want.bytes);
    } else {
        EXPECT_EQ(answer.bytes.size(), 4 * want.words.size());
        EXPECT_EQ(answer.Words(), want.words);
    }
}

}  // namespace hvl::test
