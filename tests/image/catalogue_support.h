// catalogue_support.h - asking the built-in image a question the way a
// driver component does, and comparing the answer with the catalogue.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "drv/drv_routes.h"
#include "entry/access.h"
#include "image/builtin_image.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "hvlapi.h"

namespace hvl::test {

// A request: the settings that differ from 0, how many settings there are,
// and the string arguments (none: a null strings array).
struct Req {
    std::vector<std::pair<uint32_t, int32_t>> set;
    uint32_t settingCount = 96;
    std::vector<const char*> strings;
};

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

struct Answer {
    int32_t result = RESULT_ERROR;
    std::vector<uint8_t> bytes;
};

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

// Asks for the size, then for the value in a buffer of that size.
inline Answer Ask(uint16_t id, const Req& req) {
    std::vector<int32_t> settings(req.settingCount, 0);
    for (const auto& [index, value] : req.set) {
        if (index < settings.size()) {
            settings[index] = value;
        }
    }
    RequestRecord record{};
    record.stringCount = static_cast<uint32_t>(req.strings.size());
    record.strings = req.strings.empty() ? nullptr : req.strings.data();
    record.settingCount = req.settingCount;
    record.settings = settings.empty() ? nullptr : settings.data();

    const DatabaseImage& image = BuiltinImage();
    Answer answer;
    uint32_t size = 0;
    if (ReadThroughEngine(id)) {
        LeafRef leaf{};
        answer.result = LookupItem(image, id, &record, &leaf);
        if (answer.result != RESULT_OK) {
            return answer;
        }
        answer.result = ReadLeaf(image, &record, 0, nullptr, &size, leaf);
        if (answer.result != RESULT_MORE_DATA) {
            return answer;
        }
        answer.bytes.assign(size, 0xEE);
        answer.result = ReadLeaf(image, &record, size, answer.bytes.data(), &size, leaf);
    } else {
        answer.result = AccessDataBase(image, PartitionOf(id), id, &record, 0, nullptr, &size);
        if (answer.result != RESULT_MORE_DATA) {
            return answer;
        }
        answer.bytes.assign(size, 0xEE);
        answer.result = AccessDataBase(image, PartitionOf(id), id, &record, size,
                                       answer.bytes.data(), &size);
    }
    answer.bytes.resize(size);
    return answer;
}

inline std::vector<int32_t> Words(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> words;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        words.push_back(static_cast<int32_t>(static_cast<uint32_t>(bytes[i]) |
                                             static_cast<uint32_t>(bytes[i + 1]) << 8 |
                                             static_cast<uint32_t>(bytes[i + 2]) << 16 |
                                             static_cast<uint32_t>(bytes[i + 3]) << 24));
    }
    return words;
}

// The delivered UTF-16 text as 8-bit characters, its NUL included.
inline std::string Narrow(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        text.push_back(bytes[i + 1] == 0 ? static_cast<char>(bytes[i]) : '?');
    }
    return text;
}

inline std::string Hex(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

inline void ExpectAnswer(uint16_t id, const Req& req, const Want& want, const std::string& what) {
    SCOPED_TRACE(what + " item " + Hex(id));
    const Answer answer = Ask(id, req);
    ASSERT_EQ(answer.result, want.result);
    if (want.result != RESULT_OK) {
        return;
    }
    if (!want.text.empty()) {
        EXPECT_EQ(Narrow(answer.bytes), want.text + std::string(1, '\0'));
    } else if (!want.bytes.empty()) {
        EXPECT_EQ(answer.bytes, want.bytes);
    } else {
        EXPECT_EQ(answer.bytes.size(), 4 * want.words.size());
        EXPECT_EQ(Words(answer.bytes), want.words);
    }
}

}  // namespace hvl::test
