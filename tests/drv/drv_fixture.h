// drv_fixture.h - small images and requests for the Drv and computed-value
// tests: a tree builder over FixtureImage.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "image/database_image.h"

#include "fake_platform.h"
#include "fixture_image.h"
#include "hvlapi.h"

namespace hvl::test {

// A fixture image with builder helpers; its side tables are the image's own.
// Structural nodes take their children by copy into one contiguous run, so
// any node made earlier can be reused.
struct DrvFixture {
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

// Settings of a request, all 0 unless set.
struct Settings {
    std::vector<int32_t> values;
    explicit Settings(uint32_t count = 95) : values(count, 0) {}
    Settings& Set(uint32_t index, int32_t value) {
        values.at(index) = value;
        return *this;
    }
    RequestRecord Request(void* handle = nullptr) const {
        RequestRecord r{};
        r.printerHandle = handle;
        r.settingCount = static_cast<uint32_t>(values.size());
        r.settings = values.empty() ? nullptr : values.data();
        return r;
    }
};

constexpr uint32_t kUntouched = 0xDEADBEEF;
constexpr uint8_t kFill = 0xAB;

// One call's outcome: the result, the size word (kUntouched if not written)
// and the buffer as the call left it (prefilled with kFill).
struct Answer {
    int32_t result = 0;
    uint32_t size = kUntouched;
    std::vector<uint8_t> bytes;

    int32_t Word(std::size_t index) const {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + index * 4, 4);
        return v;
    }
    // ChoiceEntry i as (value, label, detail, flag, defaultMark).
    std::vector<int32_t> Entry(std::size_t i) const {
        std::vector<int32_t> words;
        for (std::size_t w = 0; w < 5; ++w) words.push_back(Word(i * 5 + w));
        return words;
    }
    std::vector<uint8_t> Head(std::size_t n) const {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

using Call = std::function<int32_t(uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded)>;

// Calls with a buffer of bufferSize bytes (null when nullBuffer).
inline Answer Ask(const Call& call, uint32_t bufferSize, bool nullBuffer = false) {
    Answer a;
    a.bytes.assign(bufferSize, kFill);
    a.result = call(bufferSize, nullBuffer ? nullptr : a.bytes.data(), &a.size);
    return a;
}

// Runs call once cleanly to count its heap allocations, then once with each
// of them failing; every run must end with no block held and a result that
// `accept` allows. Returns the number of allocations the clean run made.
inline uint64_t ExpectEachAllocationFailureClean(const std::function<int32_t()>& call,
                                                 const std::function<bool(int32_t)>& accept) {
    const uint64_t before = fake::AllocationCount();
    (void)call();
    const uint64_t made = fake::AllocationCount() - before;
    EXPECT_EQ(fake::BlocksHeld(), 0u);
    for (uint64_t n = 1; n <= made; ++n) {
        fake::FailAllocationNumber(n);
        const int32_t result = call();
        fake::FailAllocationNumber(0);
        EXPECT_TRUE(accept(result)) << "allocation " << n << " failing gave " << result;
        EXPECT_EQ(fake::BlocksHeld(), 0u) << "allocation " << n << " failing left a block held";
    }
    return made;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace hvl::test
