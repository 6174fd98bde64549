// fake_platform.cpp - the test implementation of the platform layer.
#include "fake_platform.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace hvl::fake {
namespace {

// A printer that the fake can open. Its address is the PrinterHandle handed out, and the
// unique_ptr in State keeps that address fixed while the printer stays in the map.
struct FakePrinter {
    WideString name;
    // Printer-data values by name, each a type code with the raw bytes that GetPrinterData copies
    // out.
    std::map<WideString, std::pair<uint32_t, std::vector<uint8_t>>> values;
};

// Everything the platform functions answer from, guarded by mutex. ResetFakePlatform returns each
// field below to the default shown here.
struct State {
    std::mutex mutex;
    std::map<WideString, std::unique_ptr<FakePrinter>> printers;
    platform::LocalTime clock{2024, 1, 31, 23, 59, 59};
    std::string country = "49";
    // countryFails makes the locale query fail at once. countryFillFails lets the size query
    // answer and fails only the fill.
    bool countryFails = false;
    bool countryFillFails = false;
    // Counters read back by the tests: OpenPrinter successes, ClosePrinter calls with a non-null
    // handle, and every GetPrinterData call.
    std::size_t opens = 0;
    std::size_t closes = 0;
    std::size_t reads = 0;
};

// A function-local static, so the state is built on first use.
State& Shared() {
    static State state;
    return state;
}

// The heap counters are atomics outside State, so AllocFixed and FreeFixed never take the mutex. A
// gFailAt of 0 means no allocation fails.
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gFailAt{0};
std::atomic<std::size_t> gHeld{0};

}  // namespace

void ResetFakePlatform() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.printers.clear();
    s.clock = platform::LocalTime{2024, 1, 31, 23, 59, 59};
    s.country = "49";
    s.countryFails = false;
    s.countryFillFails = false;
    s.opens = s.closes = s.reads = 0;
    gAllocations = 0;
    gFailAt = 0;
}

// n counts on from the allocations already made. After 5 allocations, n = 1 sets gFailAt to 6, and
// the next AllocFixed call, number 6, returns null.
void FailAllocationNumber(uint64_t n) { gFailAt = n == 0 ? 0 : gAllocations.load() + n; }
uint64_t AllocationCount() { return gAllocations.load(); }
std::size_t BlocksHeld() { return gHeld.load(); }

void SetClock(platform::LocalTime time) {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = time;
}

void SetCountryCode(const char* text) {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.countryFails = text == nullptr;
    s.country = text ? text : "";
}

void FailCountryCodeFill() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.countryFillFails = true;
}

void AddPrinter(const WideString& name) {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // operator[] inserts an empty slot for a new name; an existing printer keeps its values.
    auto& slot = s.printers[name];
    if (!slot) {
        slot = std::make_unique<FakePrinter>();
        slot->name = name;
    }
}

void SetPrinterValue(const WideString& printer, const WideString& valueName,
                     uint32_t type, std::vector<uint8_t> bytes) {
    // AddPrinter takes the mutex itself, so it has to run before the lock here; std::mutex is not
    // recursive.
    AddPrinter(printer);
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.printers[printer]->values[valueName] = {type, std::move(bytes)};
}

void SetPrinterDword(const WideString& printer, const WideString& valueName,
                     uint32_t value) {
    std::vector<uint8_t> bytes(4);
    // Stores the value low byte first, so 3 becomes {3, 0, 0, 0}.
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    SetPrinterValue(printer, valueName, platform::kTypeDword, std::move(bytes));
}

// Returns the same pointer that OpenPrinter would, without counting an open.
platform::PrinterHandle CallerHandle(const WideString& printer) {
    AddPrinter(printer);
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.printers[printer].get();
}

std::size_t OpenCount() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.opens;
}

std::size_t CloseCount() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.closes;
}

std::size_t PrinterDataReads() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.reads;
}

}  // namespace hvl::fake

namespace hvl::platform {

using fake::Shared;

bool OpenPrinter(const HVL_WCHAR* name, PrinterHandle* handle) {
    fake::State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A null argument or an unknown name fails and leaves opens unchanged.
    if (name == nullptr || handle == nullptr) return false;
    auto it = s.printers.find(fake::WideString(name));
    if (it == s.printers.end()) return false;
    ++s.opens;
    *handle = it->second.get();
    return true;
}

void ClosePrinter(PrinterHandle handle) {
    fake::State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (handle != nullptr) ++s.closes;
}

uint32_t GetPrinterData(PrinterHandle handle, const HVL_WCHAR* name, uint32_t* type, uint8_t* data,
                        uint32_t dataSize, uint32_t* needed) {
    fake::State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The read is counted before any check, so failed reads count too.
    ++s.reads;
    fake::FakePrinter* printer = nullptr;
    // The handle is matched by scanning for a printer's address; a pointer that matches no printer
    // ends in kErrorInvalidHandle.
    for (auto& entry : s.printers) {
        if (entry.second.get() == handle) printer = entry.second.get();
    }
    if (printer == nullptr || name == nullptr) return kErrorInvalidHandle;
    auto it = printer->values.find(fake::WideString(name));
    if (it == printer->values.end()) return kErrorNotFound;
    const auto& [valueType, bytes] = it->second;
    // type and needed are written before the size check, so a caller without a buffer still learns
    // the size: a 4-byte value read with data null and dataSize 0 sets needed to 4 and returns
    // kErrorMoreData.
    if (type) *type = valueType;
    if (needed) *needed = static_cast<uint32_t>(bytes.size());
    if (bytes.size() > dataSize || (data == nullptr && !bytes.empty())) return kErrorMoreData;
    // An empty value succeeds even when data is null.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return kSuccess;
}

void GetLocalTime(LocalTime* time) {
    fake::State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (time) *time = s.clock;
}

uint32_t GetLocaleCountryCode(char* buffer, uint32_t size) {
    fake::State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.countryFails) return 0;
    // The length counts the terminating NUL, so "49" gives 3.
    const auto length = static_cast<uint32_t>(s.country.size() + 1);
    // A null buffer or a zero size only asks for the length.
    if (buffer == nullptr || size == 0) return length;
    // A buffer shorter than the length, or a fill set to fail, returns 0 and writes nothing.
    if (size < length || s.countryFillFails) return 0;
    std::memcpy(buffer, s.country.c_str(), length);
    return length;
}

void* AllocFixed(std::size_t bytes) {
    // The number is taken before the failure check, so AllocationCount includes failed
    // allocations.
    const uint64_t number = ++fake::gAllocations;
    if (fake::gFailAt != 0 && number == fake::gFailAt) return nullptr;
    // A zero-byte request allocates one byte, so it still yields a block that is counted as held.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block) ++fake::gHeld;
    return block;
}

void FreeFixed(void* block) {
    // A null block frees nothing and leaves gHeld unchanged.
    if (block == nullptr) return;
    --fake::gHeld;
    std::free(block);
}

}  // namespace hvl::platform
