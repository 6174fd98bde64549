// hvl_bench.cpp - every kind of question timed through the library and
// through two perfect answer caches, side by side in one run.
//
// The answers are a pure function of the image and the request, so no
// implementation can beat a cache that already holds every answer. Each case
// is timed through the library's entry point and through two such caches,
// both built before timing from the library's own answers:
//
//   cache  memoises the function on its whole input, as a caller-side cache
//          would: it hashes the request (partition, item, every setting,
//          every string argument), finds the entry, checks that the entry's
//          request equals this one, and copies the answer's bytes.
//   ideal  memoises it on exactly the inputs the item reads: the settings
//          and string arguments that the item's trees test (and, for a
//          choice list, the trees of the items its route consults), as
//          hvldb's item analysis finds them in the image. It hashes only
//          those, checks only those and copies. No implementation that
//          reads the request can do less.
//
// The run ends with a table of the medians, the ratios library/cache and
// library/ideal, and the heap allocations the library makes per call.
//
// Extra options (before the benchmark library's own):
//   --hvldb=PATH      also time `PATH sweep` (the full-catalogue dump)
//   --sweep-runs=N    how many sweeps to time (median reported; default 3)
//   --profile=ID:N    no timing: call the library N times for the case ID
//                     (e.g. 0x0008_key504) and exit; for instruction counts
//                     under callgrind (--toggle-collect=*AccessDataBase*)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unistd.h>
#include <vector>

#include "drv/drv_layout_record.h"
#include "drv/drv_routes.h"
#include "entry/access.h"
#include "fake_platform.h"
#include "hvlapi.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "item_catalog.h"

namespace {

using hvl::Partition;

// Every request carries this many settings, as the driver components' do;
// settings a case does not name are 0.
constexpr uint32_t kSettingCount = 95;
constexpr std::size_t kBufferSize = 4096;

// What an item reads from the request: setting and string argument indices.
struct ItemInputs {
    std::vector<uint32_t> settings;
    std::vector<uint32_t> strings;
};

struct Case {
    std::string id;       // benchmark name part, no spaces
    std::string label;    // row of the summary table
    bool plain = false;   // held to the targets of a plain query and to no heap allocation
    bool list = false;    // held to the target of a choice list
    Partition partition = Partition::Root;
    uint16_t item = 0;
    std::vector<std::pair<uint32_t, int32_t>> setSettings;
    std::vector<std::string> strings;
    bool sizeQuery = false;

    // Filled in by Prepare().
    std::vector<int32_t> settings;
    std::vector<const char*> stringPointers;
    RequestRecord request{};
    uint64_t key = 0;
    ItemInputs inputs;  // what the ideal cache keys this case's item on
    uint32_t answerSize = 0;
    double allocationsPerCall = 0;
};

// The answer as the library gave it to a caller with a large enough buffer,
// with the request it answers.
struct CachedAnswer {
    Partition partition = Partition::Root;
    uint16_t item = 0;
    std::vector<int32_t> settings;
    std::vector<std::string> strings;

    int32_t result = RESULT_ERROR;
    uint32_t size = 0;
    bool sizeOnOk = true;  // choice lists leave the size word alone on RESULT_OK
    std::vector<uint8_t> bytes;
};

using AnswerCache = std::unordered_map<uint64_t, CachedAnswer>;

constexpr uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t lane, uint64_t word) {
    lane = (lane ^ word) * kHashMultiplier;
    return lane ^ (lane >> 29);
}

// One 8-byte word folded into a lane as a product of its two halves, each
// offset by a key: the products are independent of each other, so the
// loop runs at the multiplier's throughput rather than its latency.
uint64_t Fold(uint64_t word, uint64_t key) {
    const uint64_t keyed = word + key;
    return (keyed & 0xFFFFFFFFu) * (keyed >> 32);
}

// The request's hash as a caller-side cache computes it on every call:
// the settings folded eight bytes at a time into four lanes, then the
// string arguments. Hits are checked against the stored request, so the
// hash only has to spread the keys, not to resist attack.
uint64_t HashRequest(Partition partition, uint16_t item, const RequestRecord& request) {
    constexpr uint64_t kKeys[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                                   0x082EFA98EC4E6C89ull};
    uint64_t lanes[4] = {static_cast<uint64_t>(partition) << 16 | item, request.settingCount,
                         request.stringCount, 0};
    const uint32_t settingCount = request.settings != nullptr ? request.settingCount : 0;
    const auto* settings = reinterpret_cast<const uint8_t*>(request.settings);
    const std::size_t bytes = std::size_t{settingCount} * sizeof(int32_t);
    std::size_t at = 0;
    for (; at + 32 <= bytes; at += 32) {
        uint64_t words[4];
        std::memcpy(words, settings + at, sizeof words);
        lanes[0] += Fold(words[0], kKeys[0]);
        lanes[1] += Fold(words[1], kKeys[1]);
        lanes[2] += Fold(words[2], kKeys[2]);
        lanes[3] += Fold(words[3], kKeys[3]);
    }
    uint64_t tail = 0;
    for (; at < bytes; at += 4) {
        uint32_t word = 0;
        std::memcpy(&word, settings + at, 4);
        tail = Mix(tail, word);
    }
    for (uint32_t i = 0; request.strings != nullptr && i < request.stringCount; ++i) {
        const char* text = request.strings[i] != nullptr ? request.strings[i] : "";
        for (; *text != '\0'; ++text) tail = Mix(tail, static_cast<uint8_t>(*text));
        tail = Mix(tail, 0x100);
    }
    return Mix(Mix(Mix(lanes[0], lanes[1]), Mix(lanes[2], lanes[3])), tail);
}

// True when the cached entry answers exactly this request.
bool SameRequest(const CachedAnswer& entry, Partition partition, uint16_t item, const RequestRecord& request) {
    if (entry.partition != partition || entry.item != item) return false;
    const uint32_t settingCount = request.settings != nullptr ? request.settingCount : 0;
    if (entry.settings.size() != settingCount ||
        (settingCount != 0 &&
         std::memcmp(entry.settings.data(), request.settings, settingCount * sizeof(int32_t)) != 0)) {
        return false;
    }
    const uint32_t stringCount = request.strings != nullptr ? request.stringCount : 0;
    if (entry.strings.size() != stringCount) return false;
    for (uint32_t i = 0; i < stringCount; ++i) {
        const char* text = request.strings[i] != nullptr ? request.strings[i] : "";
        if (entry.strings[i] != text) return false;
    }
    return true;
}

int32_t LibraryQuery(const Case& c, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return hvl::AccessDataBase(hvl::BuiltinImage(), c.partition, c.item, &c.request, bufferSize, buffer,
                               sizeNeeded);
}

// Delivers a cached answer under the same size protocol as the library.
int32_t Deliver(const CachedAnswer& answer, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    if (answer.result != RESULT_OK) return answer.result;
    if (buffer == nullptr || bufferSize < answer.size) {
        *sizeNeeded = answer.size;
        return RESULT_MORE_DATA;
    }
    std::memcpy(buffer, answer.bytes.data(), answer.bytes.size());
    if (answer.sizeOnOk) *sizeNeeded = answer.size;
    return RESULT_OK;
}

// The caller-side cache: takes what the library takes.
int32_t CachedQuery(const AnswerCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                    uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    const auto found = cache.find(HashRequest(partition, item, request));
    if (found == cache.end() || !SameRequest(found->second, partition, item, request)) return RESULT_NO_ITEM;
    return Deliver(found->second, bufferSize, buffer, sizeNeeded);
}

// The ideal cache's entry: the values of the inputs it was filled with
// (a setting or string the request did not carry is held as absent) and
// the answer.
struct IdealAnswer {
    uint64_t hash = 0;
    bool used = false;
    std::vector<int64_t> settings;
    std::vector<std::optional<std::string>> strings;
    CachedAnswer answer;
};

// The ideal cache: what each item reads, by item id (ids are unique across
// the partitions), and the answers in an open-addressed table of a power of
// two slots, found by the hash of the values read.
struct IdealCache {
    static constexpr std::size_t kSlots = 64;
    std::vector<const ItemInputs*> inputsOf = std::vector<const ItemInputs*>(0x10000, nullptr);
    std::vector<IdealAnswer> slots = std::vector<IdealAnswer>(kSlots);
};

constexpr int64_t kAbsentSetting = INT64_MIN;

int64_t SettingOrAbsent(const RequestRecord& request, uint32_t index) {
    if (request.settings == nullptr || index >= request.settingCount) return kAbsentSetting;
    return request.settings[index];
}

// The string argument as the library reads it (a null entry reads as ""),
// or null when the request does not carry it.
const char* StringOrAbsent(const RequestRecord& request, uint32_t index) {
    if (request.strings == nullptr || index >= request.stringCount) return nullptr;
    return request.strings[index] != nullptr ? request.strings[index] : "";
}

// The hash of just the inputs the item reads: each setting folded with a
// key of its own, so that the products do not wait for each other, then
// the string arguments.
uint64_t HashInputs(Partition partition, uint16_t item, const ItemInputs& inputs, const RequestRecord& request) {
    constexpr uint64_t kKeys[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                                   0x082EFA98EC4E6C89ull};
    uint64_t sum = static_cast<uint64_t>(partition) << 16 | item;
    std::size_t lane = 0;
    for (const uint32_t index : inputs.settings) {
        sum += Fold(static_cast<uint64_t>(SettingOrAbsent(request, index)), kKeys[lane++ & 3]);
    }
    uint64_t hash = Mix(sum, inputs.settings.size());
    for (const uint32_t index : inputs.strings) {
        const char* text = StringOrAbsent(request, index);
        if (text == nullptr) {
            hash = Mix(hash, 0x200);
            continue;
        }
        for (; *text != '\0'; ++text) hash = Mix(hash, static_cast<uint8_t>(*text));
        hash = Mix(hash, 0x100);
    }
    return hash;
}

// True when the entry was filled with the values this request holds.
bool SameInputs(const IdealAnswer& entry, Partition partition, uint16_t item, const ItemInputs& inputs,
                const RequestRecord& request) {
    if (entry.answer.partition != partition || entry.answer.item != item) return false;
    for (std::size_t i = 0; i < inputs.settings.size(); ++i) {
        if (entry.settings[i] != SettingOrAbsent(request, inputs.settings[i])) return false;
    }
    for (std::size_t i = 0; i < inputs.strings.size(); ++i) {
        const char* text = StringOrAbsent(request, inputs.strings[i]);
        if (text == nullptr ? entry.strings[i].has_value() : entry.strings[i] != text) return false;
    }
    return true;
}

// The slot holding the answer to this request, or the empty slot where it
// belongs (the table is never full).
std::size_t IdealSlot(const IdealCache& cache, uint64_t hash, Partition partition, uint16_t item,
                      const ItemInputs& inputs, const RequestRecord& request) {
    for (std::size_t i = hash;; ++i) {
        const IdealAnswer& slot = cache.slots[i & (IdealCache::kSlots - 1)];
        if (!slot.used || (slot.hash == hash && SameInputs(slot, partition, item, inputs, request))) {
            return i & (IdealCache::kSlots - 1);
        }
    }
}

// The ideal cache: reads only what the item reads.
int32_t IdealQuery(const IdealCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                   uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    const ItemInputs* inputs = cache.inputsOf[item];
    if (inputs == nullptr) return RESULT_NO_ITEM;
    const uint64_t hash = HashInputs(partition, item, *inputs, request);
    const IdealAnswer& slot = cache.slots[IdealSlot(cache, hash, partition, item, *inputs, request)];
    if (!slot.used) return RESULT_NO_ITEM;
    return Deliver(slot.answer, bufferSize, buffer, sizeNeeded);
}

// Adds what hvldb's item analysis finds that item reads; false (with a
// message) when it reads something the ideal cache cannot key on.
bool AddItemReads(uint16_t item, std::set<uint32_t>& settings, std::set<uint32_t>& strings) {
    hvldb::ItemSummary summary;
    if (!hvldb::SummarizeItem(hvl::BuiltinImage(), item, &summary)) {
        std::fprintf(stderr, "item 0x%04X is not in the image's index\n", item);
        return false;
    }
    if (!summary.other.empty()) {
        std::fprintf(stderr, "item 0x%04X reads %s, which the ideal cache cannot key on\n", item,
                     summary.other.begin()->c_str());
        return false;
    }
    settings.insert(summary.settings.begin(), summary.settings.end());
    strings.insert(summary.strings.begin(), summary.strings.end());
    return true;
}

// What the library reads for item: the item's own trees; for a choice list
// also the items its route consults (with the dependent setting, whose
// presence the list checks); for a bundle the fragment trees (all of them,
// a little more than one bundle's members read); for the layout record the
// six key settings of its rule, which is no tree of the image.
bool InputsOf(uint16_t item, ItemInputs* inputs) {
    std::set<uint32_t> settings;
    std::set<uint32_t> strings;
    const hvl::DrvRouteRow* row = hvl::FindDrvRoute(item);
    const hvl::DrvRoute route = row != nullptr ? row->route : hvl::DrvRoute::Plain;
    bool known = true;
    if (route == hvl::DrvRoute::Layout) {
        settings.insert(std::begin(hvl::kLayoutKeySettings), std::end(hvl::kLayoutKeySettings));
    } else if (route == hvl::DrvRoute::Bundle) {
        known = AddItemReads(hvl::kFragmentItem, settings, strings);
    } else if (route == hvl::DrvRoute::Plain) {
        known = AddItemReads(item, settings, strings);
    } else {
        if (route == hvl::DrvRoute::DatabaseList) known = AddItemReads(item, settings, strings);
        if (row->dependentSetting != hvl::kNoRuleField) settings.insert(row->dependentSetting);
        for (uint8_t d = 0; known && d < row->dependentCount; ++d) {
            known = AddItemReads(row->dependents[d].item, settings, strings);
        }
        if (known && row->availableList != hvl::kNoRuleField) {
            known = AddItemReads(row->availableList, settings, strings);
        }
        if (known && !row->endsBeforeDefault && row->defaultPair != hvl::kNoRuleField) {
            known = AddItemReads(row->defaultPair, settings, strings);
        }
    }
    inputs->settings.assign(settings.begin(), settings.end());
    inputs->strings.assign(strings.begin(), strings.end());
    return known;
}

using Settings = std::vector<std::pair<uint32_t, int32_t>>;

Case MakeCase(std::string id, std::string label, bool plain, Partition partition, uint16_t item,
              Settings settings, std::vector<std::string> strings = {}, bool sizeQuery = false) {
    Case c;
    c.id = std::move(id);
    c.label = std::move(label);
    c.plain = plain;
    c.partition = partition;
    c.item = item;
    c.setSettings = std::move(settings);
    c.strings = std::move(strings);
    c.sizeQuery = sizeQuery;
    return c;
}

std::vector<Case> MakeCases() {
    constexpr bool kPlain = true;
    constexpr bool kSizeQuery = true;
    // The last case at every level of the print-mode tree.
    const Settings deepest = {{4, 3}, {9, 1}, {5, 279}, {81, 0}, {8, 1}, {6, 3}};
    const Settings bundle = {{4, 1}, {5, 1}, {7, 7}, {8, 1}, {6, 2}, {28, 9}};

    std::vector<Case> cases;
    cases.push_back(MakeCase("0x0002_text", "0x0002 constant text", kPlain, Partition::Root, 0x0002, {}));
    cases.push_back(MakeCase("0x0008_key504", "0x0008 last key (504)", kPlain, Partition::Root, 0x0008,
                             {{0, 504}}));
    cases.push_back(MakeCase("0x0012_CIR", "0x0012 last code (CIR)", kPlain, Partition::Root, 0x0012, {},
                             {"CIR"}));
    // 274 is the last paper code of the table that has a 0x1003 leaf (256,
    // the table's last guard, has none).
    cases.push_back(MakeCase("0x1003_code274", "0x1003 paper code 274", kPlain, Partition::Drv, 0x1003,
                             {{28, 274}}));
    cases.push_back(MakeCase("0x1008_deepest", "0x1008 deepest print mode", kPlain, Partition::Drv,
                             0x1008, deepest));
    cases.push_back(MakeCase("0x1008_size", "0x1008 size query", kPlain, Partition::Drv, 0x1008,
                             deepest, {}, kSizeQuery));
    // The colour cartridge, sealed: string 1 and three settings, each at
    // its deepest case.
    cases.push_back(MakeCase("0x2001_sealed", "0x2001 strings and settings", kPlain, Partition::LM, 0x2001,
                             {{0, 17}, {1, 131072}, {9, static_cast<int32_t>(0xD0026801u)}}, {"", "CL"}));
    cases.push_back(MakeCase("0x1011_list19", "0x1011 list, 19 entries", !kPlain, Partition::Drv,
                             0x1011, {}));
    cases.back().list = true;
    cases.push_back(MakeCase("0x1016_list3", "0x1016 list, 3 entries", !kPlain, Partition::Drv, 0x1016,
                             {{4, 1}, {5, 1}, {9, 0}, {81, 0}, {8, 1}}));
    cases.back().list = true;
    cases.push_back(MakeCase("0x1019_bundle", "0x1019 bundle", !kPlain, Partition::Drv, 0x1019, bundle));
    cases.push_back(MakeCase("0x1019_size", "0x1019 bundle size query", !kPlain, Partition::Drv, 0x1019,
                             bundle, {}, kSizeQuery));

    // The layout record's last key row, read from the image itself.
    const hvl::LayoutTable& layout = hvl::BuiltinImage().layout;
    if (layout.keys != nullptr && layout.keyCount != 0) {
        const hvl::LayoutKey& last = layout.keys[layout.keyCount - 1];
        cases.push_back(MakeCase("0x101E_lastrow", "0x101E layout, last key row", !kPlain, Partition::Drv,
                                 0x101E,
                                 {{4, last.setting4}, {9, last.setting9}, {5, last.setting5},
                                  {8, last.setting8}, {6, last.setting6}, {81, last.setting81}}));
    }
    return cases;
}

// Builds each case's request and fills both caches with the library's
// answers. A case whose request the library does not answer is a broken
// benchmark.
bool Prepare(std::vector<Case>& cases, AnswerCache& cache, IdealCache& ideal) {
    for (Case& c : cases) {
        if (!InputsOf(c.item, &c.inputs)) return false;
        c.settings.assign(kSettingCount, 0);
        for (const auto& [index, value] : c.setSettings) c.settings.at(index) = value;
        c.stringPointers.clear();
        for (const std::string& s : c.strings) c.stringPointers.push_back(s.c_str());
        c.request = RequestRecord{};
        c.request.settingCount = kSettingCount;
        c.request.settings = c.settings.data();
        c.request.stringCount = static_cast<uint32_t>(c.stringPointers.size());
        c.request.strings = c.stringPointers.empty() ? nullptr : c.stringPointers.data();
        c.key = HashRequest(c.partition, c.item, c.request);

        CachedAnswer answer;
        answer.partition = c.partition;
        answer.item = c.item;
        answer.settings = c.settings;
        answer.strings = c.strings;
        answer.bytes.assign(kBufferSize, 0);
        // Asked for its size first, as a caller does; the filled call then
        // shows whether the size word is written on RESULT_OK.
        uint32_t size = 0;
        if (LibraryQuery(c, 0, nullptr, &size) != RESULT_MORE_DATA) {
            std::fprintf(stderr, "case %s: the size query is not answered\n", c.label.c_str());
            return false;
        }
        constexpr uint32_t kUntouched = 0xFFFFFFFFu;
        uint32_t filledSize = kUntouched;
        answer.result = LibraryQuery(c, kBufferSize, answer.bytes.data(), &filledSize);
        if (answer.result != RESULT_OK) {
            std::fprintf(stderr, "case %s: the library answers %d, not RESULT_OK\n", c.label.c_str(),
                         answer.result);
            return false;
        }
        answer.size = size;
        answer.sizeOnOk = filledSize != kUntouched;
        answer.bytes.resize(size);
        c.answerSize = size;

        const auto [slot, inserted] = cache.emplace(c.key, answer);
        if (!inserted && !SameRequest(slot->second, c.partition, c.item, c.request)) {
            std::fprintf(stderr, "case %s: request key collides with another request\n", c.label.c_str());
            return false;
        }
        // Cases of one item share its inputs; the first case's copy is kept.
        if (ideal.inputsOf[c.item] == nullptr) ideal.inputsOf[c.item] = &c.inputs;
        const ItemInputs& inputs = *ideal.inputsOf[c.item];
        const uint64_t idealHash = HashInputs(c.partition, c.item, inputs, c.request);
        IdealAnswer& idealSlot = ideal.slots[IdealSlot(ideal, idealHash, c.partition, c.item, inputs, c.request)];
        if (!idealSlot.used) {
            idealSlot.used = true;
            idealSlot.hash = idealHash;
            for (const uint32_t index : inputs.settings) idealSlot.settings.push_back(SettingOrAbsent(c.request, index));
            for (const uint32_t index : inputs.strings) {
                const char* text = StringOrAbsent(c.request, index);
                idealSlot.strings.push_back(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
            }
            idealSlot.answer = answer;
        }

        // The twins must give what the library gives, byte for byte.
        std::vector<uint8_t> library(kBufferSize, 0);
        std::vector<uint8_t> cached(kBufferSize, 0);
        std::vector<uint8_t> idealBytes(kBufferSize, 0);
        uint32_t librarySize = 0;
        uint32_t cachedSize = 0;
        uint32_t idealSize = 0;
        void* libraryBuffer = c.sizeQuery ? nullptr : library.data();
        void* cachedBuffer = c.sizeQuery ? nullptr : cached.data();
        void* idealBuffer = c.sizeQuery ? nullptr : idealBytes.data();
        const int32_t a = LibraryQuery(c, kBufferSize, libraryBuffer, &librarySize);
        const int32_t b =
            CachedQuery(cache, c.partition, c.item, c.request, kBufferSize, cachedBuffer, &cachedSize);
        const int32_t f = IdealQuery(ideal, c.partition, c.item, c.request, kBufferSize, idealBuffer, &idealSize);
        if (a != b || a != f || librarySize != cachedSize || librarySize != idealSize || library != cached ||
            library != idealBytes) {
            std::fprintf(stderr, "case %s: a cache disagrees with the library\n", c.label.c_str());
            return false;
        }

        constexpr int kCountedCalls = 64;
        const uint64_t before = hvl::fake::AllocationCount();
        for (int i = 0; i < kCountedCalls; ++i) {
            uint32_t ignored = 0;
            benchmark::DoNotOptimize(LibraryQuery(c, kBufferSize, libraryBuffer, &ignored));
        }
        c.allocationsPerCall =
            static_cast<double>(hvl::fake::AllocationCount() - before) / kCountedCalls;
    }
    return true;
}

void RunLibrary(benchmark::State& state, const Case* c) {
    std::vector<uint8_t> buffer(kBufferSize);
    void* out = c->sizeQuery ? nullptr : buffer.data();
    for (auto _ : state) {
        uint32_t size = 0;
        const int32_t result = LibraryQuery(*c, kBufferSize, out, &size);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
}

void RunCache(benchmark::State& state, const Case* c, const AnswerCache* cache) {
    std::vector<uint8_t> buffer(kBufferSize);
    void* out = c->sizeQuery ? nullptr : buffer.data();
    for (auto _ : state) {
        uint32_t size = 0;
        const int32_t result = CachedQuery(*cache, c->partition, c->item, c->request, kBufferSize, out, &size);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
}

void RunIdeal(benchmark::State& state, const Case* c, const IdealCache* ideal) {
    std::vector<uint8_t> buffer(kBufferSize);
    void* out = c->sizeQuery ? nullptr : buffer.data();
    for (auto _ : state) {
        uint32_t size = 0;
        const int32_t result = IdealQuery(*ideal, c->partition, c->item, c->request, kBufferSize, out, &size);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
}

// Passes everything to the console and keeps, per benchmark, the median of
// its repetitions (CPU time per iteration, in ns): the median aggregate when
// the run computed one, else the median of the runs seen.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that saved output stays plain text.
    MedianCollector() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            const double ns = run.GetAdjustedCPUTime() * NanosecondsPer(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = ns;
            } else {
                samples_[name].push_back(ns);
            }
        }
    }

    double MedianOf(const std::string& name) const {
        if (const auto it = medians_.find(name); it != medians_.end()) return it->second;
        const auto it = samples_.find(name);
        if (it == samples_.end() || it->second.empty()) return -1;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

private:
    static double NanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kNanosecond: return 1;
        }
        return 1;
    }

    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> samples_;
};

// Milliseconds of each of `runs` full sweeps (output discarded), sorted.
std::vector<double> TimeSweeps(const std::string& hvldb, int runs) {
    std::vector<double> times;
    const std::string command = "'" + hvldb + "' sweep > /dev/null";
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "%s failed\n", command.c_str());
            return {};
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        times.push_back(elapsed.count());
    }
    std::sort(times.begin(), times.end());
    return times;
}

// A plain query is held to 4x its ideal twin and to the whole-request
// cache's time, a choice list to 40x its ideal twin.
constexpr double kPlainIdealTarget = 4.0;
constexpr double kPlainCacheTarget = 1.0;
constexpr double kListIdealTarget = 40.0;

void PrintSummary(const std::vector<Case>& cases, const MedianCollector& collector,
                  const std::vector<double>& sweeps) {
    std::printf("\nSummary: median CPU ns per call. /cache = library / whole-request cache (hashes and\n"
                "checks every setting and string, then copies); /ideal = library / ideal cache (hashes\n"
                "and checks only what the item reads, then copies). Plain queries are held to <= %.1fx\n"
                "ideal, <= %.1fx cache and no heap allocation; choice lists to <= %.0fx ideal.\n",
                kPlainIdealTarget, kPlainCacheTarget, kListIdealTarget);
    std::printf("%-28s %5s %8s %7s %6s %7s %6s %6s %s\n", "query", "bytes", "library", "cache", "/cache",
                "ideal", "/ideal", "allocs", "");
    for (const Case& c : cases) {
        const double library = collector.MedianOf("lib/" + c.id);
        const double cache = collector.MedianOf("cache/" + c.id);
        const double ideal = collector.MedianOf("ideal/" + c.id);
        if (library < 0 || cache <= 0 || ideal <= 0) continue;  // filtered out of this run
        const double toCache = library / cache;
        const double toIdeal = library / ideal;
        const char* note = "";
        if (c.plain) {
            note = toIdeal <= kPlainIdealTarget && toCache <= kPlainCacheTarget && c.allocationsPerCall == 0
                       ? "plain: ok"
                       : "plain: OVER TARGET";
        } else if (c.list) {
            note = toIdeal <= kListIdealTarget ? "list: ok" : "list: OVER TARGET";
        }
        std::printf("%-28s %5u %8.1f %7.1f %5.1fx %7.1f %5.1fx %6.2f %s\n", c.label.c_str(),
                    c.sizeQuery ? 0u : c.answerSize, library, cache, toCache, ideal, toIdeal,
                    c.allocationsPerCall, note);
    }
    if (!sweeps.empty()) {
        std::printf("\nhvldb sweep (full catalogue): median %.0f ms of %zu runs (min %.0f, max %.0f)\n",
                    sweeps[sweeps.size() / 2], sweeps.size(), sweeps.front(), sweeps.back());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string hvldb;
    std::string profile;
    int sweepRuns = 3;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--hvldb=")) {
            hvldb = std::string(arg.substr(8));
        } else if (arg.starts_with("--profile=")) {
            profile = std::string(arg.substr(10));
        } else if (arg.starts_with("--sweep-runs=")) {
            sweepRuns = std::max(1, std::atoi(argv[i] + 13));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);

    hvl::fake::ResetFakePlatform();
    std::vector<Case> cases = MakeCases();
    std::string profileId;
    long profileCalls = 1000;
    if (!profile.empty()) {
        // Only the profiled case is prepared, so that its calls are nearly
        // all that a profile of the library shows.
        const std::size_t colon = profile.find(':');
        profileId = profile.substr(0, colon);
        if (colon != std::string::npos) profileCalls = std::atol(profile.c_str() + colon + 1);
        std::erase_if(cases, [&](const Case& c) { return c.id != profileId; });
        if (cases.empty()) {
            std::fprintf(stderr, "no case %s\n", profileId.c_str());
            return 2;
        }
    }
    AnswerCache cache;
    IdealCache ideal;
    if (!Prepare(cases, cache, ideal)) return 1;

    if (!profile.empty()) {
        const Case& c = cases.front();
        std::vector<uint8_t> buffer(kBufferSize);
        void* out = c.sizeQuery ? nullptr : buffer.data();
        for (long i = 0; i < profileCalls; ++i) {
            uint32_t size = 0;
            benchmark::DoNotOptimize(LibraryQuery(c, kBufferSize, out, &size));
        }
        return 0;
    }

    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(("lib/" + c.id).c_str(), RunLibrary, &c);
        benchmark::RegisterBenchmark(("cache/" + c.id).c_str(), RunCache, &c, &cache);
        benchmark::RegisterBenchmark(("ideal/" + c.id).c_str(), RunIdeal, &c, &ideal);
    }
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    if (hvl::fake::BlocksHeld() != 0) {
        std::fprintf(stderr, "the library left %zu heap blocks held\n", hvl::fake::BlocksHeld());
        return 1;
    }
    const std::vector<double> sweeps = hvldb.empty() ? std::vector<double>{} : TimeSweeps(hvldb, sweepRuns);
    PrintSummary(cases, collector, sweeps);
    return 0;
}
