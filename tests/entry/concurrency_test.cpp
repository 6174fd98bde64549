// Many threads asking at once get exactly the answers one thread gets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "answering.h"
#include "image/image_graph.h"
#include "fake_platform.h"
#include "fixture_image.h"
#include "image/builtin_image.h"

namespace hvl::test {
namespace {

// One question together with the image it is asked of. The pointer lets model and fixture queries
// share one list.
struct Query {
    const DatabaseImage* image;
    Partition partition;
    uint32_t id;
    Request request;
};

// Reads the query only, so every thread can share the one const list.
Answer AnswerTo(const Query& q) { return AnswerOf(EntryCall(*q.image, q.partition, q.id, q.request.Record())); }

// A full request with the given (index, value) pairs and every other setting 0.
Request With(const std::vector<std::pair<uint32_t, int32_t>>& pairs) { return Request().Set(pairs); }

// Each query is first answered on one thread. Then eight threads ask the same queries in rotation
// for two seconds. Any answer that differs from the single-threaded one counts as a mismatch.
TEST(Concurrency, ThreadsGetTheSingleThreadedAnswers) {
    // A fixture image for what the model's image does not use: a printer-data
    // selector, a country selector and the silent-mode command.
    FixtureImage f;
    const uint32_t name = f.Text("Mode");
    // The numbers in the comments are node indices. Each Add appends, so a link can name its
    // target before that node is added.
    f.Add(Node(KIND_SETTING_SWITCH, 1, 1, 0));                 // 0: value names
    f.Add(CaseNode(KIND_VALUE_CASE, 2, 7));                     // 1
    f.Add(Node(KIND_LEAF_TEXT, name, 5, kValueNameItem));       // 2
    // Two cases start at node 4: "Mode" 3 leads to leaf 1, and the default case at node 5 leads to
    // leaf 2.
    f.Add(Node(KIND_PRINTER_DATA_SWITCH, 4, 2, 7));             // 3: item 0x0101
    f.Add(CaseNode(KIND_VALUE_CASE, 6, 3));                     // 4
    f.Add(CaseNode(KIND_DEFAULT_CASE, 7, 0));                   // 5
    f.Add(Node(KIND_LEAF_INT8, f.Bytes({1}), 1, 0x0101));       // 6
    f.Add(Node(KIND_LEAF_INT8, f.Bytes({2}), 1, 0x0101));       // 7
    // A country switch with a single case, value 49, leading to leaf 49.
    f.Add(Node(KIND_COUNTRY_SWITCH, 9, 1, kCountrySourceKey));  // 8: item 0x0102
    f.Add(CaseNode(KIND_VALUE_CASE, 10, 49));                   // 9
    f.Add(Node(KIND_LEAF_INT8, f.Bytes({49}), 1, 0x0102));      // 10
    // A computed leaf, a kind outside the stored leaf kinds.
    f.Add(Node(KIND_LEAF_COMPUTED, 0, 7, 0x0103));              // 11: silent mode
    f.Index(kValueNameItem, 0);
    f.Index(0x0101, 3);
    f.Index(0x0102, 8);
    f.Index(0x0103, 11);
    // A view of f's tables; f stays alive until the test ends.
    const DatabaseImage fixture = f.View();
    const DatabaseImage& model = BuiltinImage();

    // Office's "Mode" is 3, so queries through Office take case 4. Bare has no "Mode" set here.
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 3);
    void* office = fake::CallerHandle(HVL_WIDE("Office"));
    void* bare = fake::CallerHandle(HVL_WIDE("Bare"));

    const std::vector<Query> queries = {
        {&model, Partition::Root, 0x0002, Request(0)},
        {&model, Partition::Root, 0x0008, With({{0, 154}})},
        {&model, Partition::Root, 0x0012, Request(0).Strings({"SSR"})},
        {&model, Partition::LM, 0x2001, With({{0, 16}, {1, 65536}}).Strings({"x", "BK"})},
        {&model, Partition::LM, 0x2012, With({{2, 0x1211}})},
        {&model, Partition::Drv, 0x1003, With({{28, 9}})},
        {&model, Partition::Drv, 0x1004, With({{28, 256}, {29, 21000}, {30, 29700}})},
        {&model, Partition::Drv, 0x1008, With({{4, 1}, {5, 1}, {8, 5}, {6, 2}})},
        {&model, Partition::Drv, 0x1011, With({{4, 1}, {28, 9}})},
        {&model, Partition::Drv, 0x1012, With({{5, 1}})},
        {&model, Partition::Drv, 0x1016, With({{4, 1}, {5, 1}, {8, 1}})},
        {&model, Partition::Drv, 0x1018, With({{79, 0x800000}, {80, 300}})},
        {&model, Partition::Drv, 0x1019, With({{4, 1}, {5, 1}, {7, 7}, {8, 1}, {6, 1}, {28, 9}})},
        {&model, Partition::Drv, 0x101E, With({{4, 1}, {5, 1}, {8, 1}, {6, 2}})},
        {&model, Partition::Drv, 0x1032, With({{25, 21000}, {26, 29700}})},
        {&fixture, Partition::Root, 0x0101, Request(0).Printer(office)},
        {&fixture, Partition::Root, 0x0101, Request(0).Printer(bare)},
        {&fixture, Partition::Root, 0x0102, Request(0)},
        {&fixture, Partition::Root, 0x0103, Request(0).Printer(office)},
    };
    // Expected answers are taken before any thread starts, so they come from a single thread.
    std::vector<Answer> expected;
    for (const Query& q : queries) expected.push_back(AnswerTo(q));

    constexpr int kThreads = 8;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> asked{0};
    std::atomic<uint64_t> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied. Starting each thread at index t staggers the threads, so different queries
        // run at the same moment.
        threads.emplace_back([&, t] {
            size_t i = static_cast<size_t>(t);
            while (!stop.load(std::memory_order_relaxed)) {
                const size_t k = i++ % queries.size();
                // A mismatch is counted and the loop goes on, so one bad answer does not hide
                // others.
                if (!(AnswerTo(queries[k]) == expected[k])) ++mismatches;
                ++asked;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The flag needs no stronger ordering: join waits for every thread, and the counters are read
    // only after all the joins.
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0u);
    // More answers than threads shows that the loops actually ran.
    EXPECT_GT(asked.load(), static_cast<uint64_t>(kThreads));
}

}  // namespace
}  // namespace hvl::test
