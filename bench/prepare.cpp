// prepare.cpp - each case's request, the caches' answers and the checks
// that make a timing worth reading.
#include "prepare.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fake_platform.h"

namespace hvlbench {
namespace {

// The request record over the case's settings (kSettingCount, the named
// ones set) and string arguments, and its key in the whole-request cache.
void BuildRequest(Case& c) {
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
}

// The library's answer to the case, asked for its size first, as a caller
// does; the filled call then shows whether the size word is written on
// RESULT_OK. False (with a message) unless both calls answer as they should.
bool AskLibrary(Case& c, CachedAnswer* answer) {
    answer->partition = c.partition;
    answer->item = c.item;
    answer->settings = c.settings;
    answer->strings = c.strings;
    answer->bytes.assign(kBufferSize, 0);
    uint32_t size = 0;
    if (LibraryQuery(c, 0, nullptr, &size) != RESULT_MORE_DATA) {
        std::fprintf(stderr, "case %s: the size query is not answered\n", c.label.c_str());
        return false;
    }
    constexpr uint32_t kUntouched = 0xFFFFFFFFu;
    uint32_t filledSize = kUntouched;
    answer->result = LibraryQuery(c, kBufferSize, answer->bytes.data(), &filledSize);
    if (answer->result != RESULT_OK) {
        std::fprintf(stderr, "case %s: the library answers %d, not RESULT_OK\n", c.label.c_str(),
                     answer->result);
        return false;
    }
    answer->size = size;
    answer->sizeOnOk = filledSize != kUntouched;
    answer->bytes.resize(size);
    c.answerSize = size;
    return true;
}

// False (with a message) when another request already holds the case's key.
bool FillAnswerCache(AnswerCache& cache, const Case& c, const CachedAnswer& answer) {
    const auto [slot, inserted] = cache.emplace(c.key, answer);
    if (!inserted && !SameRequest(slot->second, c.partition, c.item, c.request)) {
        std::fprintf(stderr, "case %s: request key collides with another request\n", c.label.c_str());
        return false;
    }
    return true;
}

// Cases of one item share its inputs; the first case's copy is kept.
void FillIdealCache(IdealCache& ideal, const Case& c, const CachedAnswer& answer) {
    if (ideal.inputsOf[c.item] == nullptr) ideal.inputsOf[c.item] = &c.inputs;
    IdealStore(ideal, c.partition, c.item, c.request, answer);
}

// One call's result, size word and buffer.
struct Reply {
    int32_t result = 0;
    uint32_t size = 0;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kBufferSize, 0);
};

// True when both caches give what the library gives, byte for byte; else
// false with a message.
bool TwinsAgree(const Case& c, const AnswerCache& cache, const IdealCache& ideal) {
    Reply library;
    Reply cached;
    Reply fromIdeal;
    const auto out = [&](Reply& reply) { return c.sizeQuery ? nullptr : reply.bytes.data(); };
    library.result = LibraryQuery(c, kBufferSize, out(library), &library.size);
    cached.result = CachedQuery(cache, c.partition, c.item, c.request, kBufferSize, out(cached), &cached.size);
    fromIdeal.result =
        IdealQuery(ideal, c.partition, c.item, c.request, kBufferSize, out(fromIdeal), &fromIdeal.size);
    for (const Reply* twin : {&cached, &fromIdeal}) {
        if (twin->result != library.result || twin->size != library.size || twin->bytes != library.bytes) {
            std::fprintf(stderr, "case %s: a cache disagrees with the library\n", c.label.c_str());
            return false;
        }
    }
    return true;
}

// Heap blocks the library takes per call of the case, counted through the
// fake platform layer.
double AllocationsPerCall(const Case& c) {
    constexpr int kCountedCalls = 64;
    std::vector<uint8_t> buffer(kBufferSize, 0);
    void* out = c.sizeQuery ? nullptr : buffer.data();
    const uint64_t before = hvl::fake::AllocationCount();
    for (int i = 0; i < kCountedCalls; ++i) {
        uint32_t ignored = 0;
        benchmark::DoNotOptimize(LibraryQuery(c, kBufferSize, out, &ignored));
    }
    return static_cast<double>(hvl::fake::AllocationCount() - before) / kCountedCalls;
}

}  // namespace

bool Prepare(std::vector<Case>& cases, AnswerCache& cache, IdealCache& ideal) {
    for (Case& c : cases) {
        if (!InputsOf(c.item, &c.inputs)) return false;
        BuildRequest(c);
        CachedAnswer answer;
        if (!AskLibrary(c, &answer) || !FillAnswerCache(cache, c, answer)) return false;
        FillIdealCache(ideal, c, answer);
        if (!TwinsAgree(c, cache, ideal)) return false;
        c.allocationsPerCall = AllocationsPerCall(c);
    }
    return true;
}

}  // namespace hvlbench
