// Many threads asking at once get exactly the answers one thread gets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "entry/access.h"
#include "image/image_graph.h"
#include "fake_platform.h"
#include "fixture_image.h"
#include "image/builtin_image.h"

namespace hvl {
namespace {

using test::CaseNode;
using test::FixtureImage;
using test::Node;

// One call's inputs. Ask copies the settings, strings and printer handle into a RequestRecord and
// passes the image, partition and id straight to AccessDataBase.
struct Query {
    const DatabaseImage* image;
    Partition partition;
    uint32_t id;
    std::vector<int32_t> settings;
    std::vector<const char*> strings;
    void* printer;
};

// The defaulted == compares result, size and every byte. A thread's answer therefore matches the
// reference only when all three agree.
struct Answer {
    int32_t result;
    uint32_t size;
    std::vector<uint8_t> bytes;
    bool operator==(const Answer&) const = default;
};

// Follows the two-call size protocol. The first call passes capacity 0 and a null buffer. Only if
// it returns RESULT_MORE_DATA does Ask allocate `size` zero bytes and call again. Any other first
// result comes back with empty bytes.
Answer Ask(const Query& q) {
    RequestRecord request{};
    request.printerHandle = q.printer;
    request.settingCount = static_cast<uint32_t>(q.settings.size());
    // An empty list always reaches the engine as a null pointer with count 0, whatever data()
    // yields for an empty vector.
    request.settings = q.settings.empty() ? nullptr : q.settings.data();
    request.stringCount = static_cast<uint32_t>(q.strings.size());
    request.strings = q.strings.empty() ? nullptr : q.strings.data();
    Answer answer{0, 0, {}};
    answer.result = AccessDataBase(*q.image, q.partition, q.id, &request, 0, nullptr, &answer.size);
    // For example, an error or a value with nothing to copy returns here, without a second call.
    if (answer.result != RESULT_MORE_DATA) return answer;
    answer.bytes.assign(answer.size, 0);
    // answer.size serves as both the capacity and the word the engine writes the final size into.
    answer.result =
        AccessDataBase(*q.image, q.partition, q.id, &request, answer.size, answer.bytes.data(), &answer.size);
    return answer;
}

// Settings with the given (index, value) pairs and every other setting 0.
std::vector<int32_t> With(std::initializer_list<std::pair<uint32_t, int32_t>> pairs) {
    // Every query's settings array has 96 entries, so each index given must be below 96. For
    // example, With({{28, 9}}) sets settings[28] to 9 and the other 95 to 0.
    std::vector<int32_t> settings(96, 0);
    for (const auto& [index, value] : pairs) settings[index] = value;
    return settings;
}

TEST(Concurrency, ThreadsGetTheSingleThreadedAnswers) {
    // A fixture image for what the model's image does not use: a printer-data
    // selector, a country selector and the silent-mode command.
    FixtureImage f;
    const uint32_t name = f.Text("Mode");
    f.Add(Node(KIND_SETTING_SWITCH, 1, 1, 0));                 // 0: value names
    f.Add(CaseNode(KIND_VALUE_CASE, 2, 7));                     // 1
    f.Add(Node(KIND_LEAF_TEXT, name, 5, kValueNameItem));       // 2
    f.Add(Node(KIND_PRINTER_DATA_SWITCH, 4, 2, 7));             // 3: item 0x0101
    f.Add(CaseNode(KIND_VALUE_CASE, 6, 3));                     // 4
    f.Add(CaseNode(KIND_DEFAULT_CASE, 7, 0));                   // 5
    f.Add(Node(KIND_LEAF_INT8, f.Bytes({1}), 1, 0x0101));       // 6
    f.Add(Node(KIND_LEAF_INT8, f.Bytes({2}), 1, 0x0101));       // 7
    f.Add(Node(KIND_COUNTRY_SWITCH, 9, 1, kCountrySourceKey));  // 8: item 0x0102
    f.Add(CaseNode(KIND_VALUE_CASE, 10, 49));                   // 9
    f.Add(Node(KIND_LEAF_INT8, f.Bytes({49}), 1, 0x0102));      // 10
    f.Add(Node(KIND_LEAF_COMPUTED, 0, 7, 0x0103));              // 11: silent mode
    // Index ties each item id to the node where its lookup starts. For example, item 0x0101 starts
    // at node 3, the printer-data switch.
    f.Index(kValueNameItem, 0);
    f.Index(0x0101, 3);
    f.Index(0x0102, 8);
    f.Index(0x0103, 11);
    const DatabaseImage fixture = f.View();
    const DatabaseImage& model = BuiltinImage();

    // Only the Office printer holds a "Mode" value, set to 3. The two 0x0101 queries below differ
    // only in handle: one asks a printer that holds the data and one asks a printer that does not.
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 3);
    void* office = fake::CallerHandle(HVL_WIDE("Office"));
    void* bare = fake::CallerHandle(HVL_WIDE("Bare"));

    const std::vector<Query> queries = {
        {&model, Partition::Root, 0x0002, {}, {}, nullptr},
        {&model, Partition::Root, 0x0008, With({{0, 154}}), {}, nullptr},
        {&model, Partition::Root, 0x0012, {}, {"SSR"}, nullptr},
        {&model, Partition::LM, 0x2001, With({{0, 16}, {1, 65536}}), {"x", "BK"}, nullptr},
        {&model, Partition::LM, 0x2012, With({{2, 0x1211}}), {}, nullptr},
        {&model, Partition::Drv, 0x1003, With({{28, 9}}), {}, nullptr},
        {&model, Partition::Drv, 0x1004, With({{28, 256}, {29, 21000}, {30, 29700}}), {}, nullptr},
        {&model, Partition::Drv, 0x1008, With({{4, 1}, {5, 1}, {8, 5}, {6, 2}}), {}, nullptr},
        {&model, Partition::Drv, 0x1011, With({{4, 1}, {28, 9}}), {}, nullptr},
        {&model, Partition::Drv, 0x1012, With({{5, 1}}), {}, nullptr},
        {&model, Partition::Drv, 0x1016, With({{4, 1}, {5, 1}, {8, 1}}), {}, nullptr},
        {&model, Partition::Drv, 0x1018, With({{79, 0x800000}, {80, 300}}), {}, nullptr},
        {&model, Partition::Drv, 0x1019, With({{4, 1}, {5, 1}, {7, 7}, {8, 1}, {6, 1}, {28, 9}}), {}, nullptr},
        {&model, Partition::Drv, 0x101E, With({{4, 1}, {5, 1}, {8, 1}, {6, 2}}), {}, nullptr},
        {&model, Partition::Drv, 0x1032, With({{25, 21000}, {26, 29700}}), {}, nullptr},
        {&fixture, Partition::Root, 0x0101, {}, {}, office},
        {&fixture, Partition::Root, 0x0101, {}, {}, bare},
        {&fixture, Partition::Root, 0x0102, {}, {}, nullptr},
        {&fixture, Partition::Root, 0x0103, {}, {}, office},
    };
    // The reference answers are computed on this thread before any worker starts. After this point
    // the workers only read `queries` and `expected`, and neither vector changes.
    std::vector<Answer> expected;
    for (const Query& q : queries) expected.push_back(Ask(q));

    constexpr int kThreads = 8;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> asked{0};
    std::atomic<uint64_t> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at its own offset and wraps over the 19 queries. For example,
            // thread 3 asks queries 3, 4, … 18, 0, 1, so at any moment the threads are mostly
            // asking different items.
            size_t i = static_cast<size_t>(t);
            // A relaxed load is enough here because the flag only ends the loop. The joins below
            // make the counters' final values visible to this thread.
            while (!stop.load(std::memory_order_relaxed)) {
                const size_t k = i++ % queries.size();
                // A wrong answer is counted rather than asserted inside the thread, so a single
                // check after the joins reports the total.
                if (!(Ask(queries[k]) == expected[k])) ++mismatches;
                ++asked;
            }
        });
    }
    // The workers run for two seconds of wall time, however many loops that allows.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0u);
    // This requires more asks in total than there are threads, so a run in which the workers
    // barely asked anything cannot pass the mismatch check with nothing checked.
    EXPECT_GT(asked.load(), static_cast<uint64_t>(kThreads));
}

}  // namespace
}  // namespace hvl
