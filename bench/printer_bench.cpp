// printer_bench.cpp - what naming a printer costs a caller, side by side in
// one run, over the real printer-data store.
//
// Driver components pass the printer's name on most calls. A call by name
// should cost what the same call costs without one unless the answer reads
// printer data, and one that does should cost a file's read and parse on
// top of the call by handle, no more. Four pairs are timed:
//
//   plain/*      item 0x0002 of the built-in image (a constant text, which
//                reads no printer data), by name against without a name;
//   missing/*    the same by a name the store does not hold;
//   data/*       an item of a small fixture image whose answer depends on a
//                printer-data value, by name (79-line printer file) against
//                by an open handle.
//
// The summary gives each pair's ratio; the first two are held to 1.2x.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "entry/access.h"
#include "fixture_image.h"
#include "hvlapi.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "median_collector.h"
#include "platform/platform.h"
#include "request/request_record.h"

namespace {

using hvl::Partition;
using hvlbench::MedianCollector;

constexpr uint32_t kSettingCount = hvl::kFullRequestSettings;
constexpr double kNameTarget = 1.2;

// A printer file as a driver leaves it: 79 value lines (about 2.7 KB) of
// all three kinds, the value the fixture item reads among them.
std::string PrinterFile() {
    std::string text = "; printer data\n";
    for (int i = 0; i < 26; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "\"VrxUI_Setting%02d\"=dword:%08x\n", i, 0x100 + i);
        text += line;
        std::snprintf(line, sizeof line, "\"VrxUI_Binary%02d\"=hex:01,02,03,04,05,06,07,%02x\n", i, i);
        text += line;
        std::snprintf(line, sizeof line, "\"VrxUI_Text%02d\"=\"Office printer %02d\"\n", i, i);
        text += line;
    }
    text += "\"Mode\"=dword:00000003\n";
    return text;
}

// Item 0x0002: 1 when printer value "Mode" (named by item 0x0008 for key 7)
// holds 3, else 0.
struct ModeImage {
    hvl::test::FixtureImage f;
    ModeImage() {
        using hvl::test::CaseNode;
        using hvl::test::Node;
        const uint32_t name = f.Text("Mode");
        const uint32_t one = f.Bytes({1});
        const uint32_t zero = f.Bytes({0});
        f.Add(Node(hvl::KIND_SETTING_SWITCH, 1, 1, 0));
        f.Add(CaseNode(hvl::KIND_VALUE_CASE, 2, 7));
        f.Add(Node(hvl::KIND_LEAF_TEXT, name, 5, hvl::kValueNameItem));
        f.Add(Node(hvl::KIND_PRINTER_DATA_SWITCH, 4, 2, 7));
        f.Add(CaseNode(hvl::KIND_VALUE_CASE, 6, 3));
        f.Add(CaseNode(hvl::KIND_DEFAULT_CASE, 7, 0));
        f.Add(Node(hvl::KIND_LEAF_INT8, one, 1, 0x0002));
        f.Add(Node(hvl::KIND_LEAF_INT8, zero, 1, 0x0002));
        f.Index(0x0002, 3);
        f.Index(hvl::kValueNameItem, 0);
    }
};

struct Setup {
    std::filesystem::path store;
    std::vector<int32_t> settings = std::vector<int32_t>(kSettingCount, 0);
    ModeImage mode;
    hvl::DatabaseImage modeView{};
    void* handle = nullptr;
};

Setup* gSetup = nullptr;

RequestRecord Request(void* handle, const char16_t* name) {
    return RequestRecord{handle, 0, 0, nullptr, kSettingCount, gSetup->settings.data(), name};
}

// One call with a buffer large enough for the answer; the answer's result.
int32_t Call(const hvl::DatabaseImage& image, const RequestRecord& request) {
    uint8_t buffer[64];
    uint32_t size = 0;
    return hvl::AccessDataBase(image, Partition::Root, 0x0002, &request, sizeof buffer, buffer, &size);
}

void Run(benchmark::State& state, const hvl::DatabaseImage* image, RequestRecord request) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Call(*image, request));
        benchmark::ClobberMemory();
    }
}

struct Pair {
    const char* id;
    const char* label;
    bool held;  // to kNameTarget
};
constexpr Pair kPairs[] = {
    {"plain", "0x0002 text, by name / no name", true},
    {"missing", "0x0002 text, unknown name / no name", true},
    {"data", "printer value, by name / by handle", false},
};

void PrintSummary(const MedianCollector& collector) {
    std::printf("\nSummary: median CPU ns per call; calls that read no printer data are held to %.1fx by name.\n",
                kNameTarget);
    std::printf("%-40s %10s %10s %7s\n", "pair", "named", "unnamed", "ratio");
    for (const Pair& pair : kPairs) {
        const double named = collector.MedianOf(std::string(pair.id) + "/named");
        const double other = collector.MedianOf(std::string(pair.id) + "/other");
        if (named < 0 || other < 0) continue;  // filtered out of this run
        const double ratio = named / other;
        std::printf("%-40s %10.1f %10.1f %6.2fx %s\n", pair.label, named, other, ratio,
                    !pair.held ? "" : ratio <= kNameTarget ? "ok" : "OVER TARGET");
    }
}

}  // namespace

int main(int argc, char** argv) {
    Setup setup;
    gSetup = &setup;
    setup.store = std::filesystem::temp_directory_path() / ("hvl-printer-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(setup.store);
    std::ofstream(setup.store / "Office.reg", std::ios::binary) << PrinterFile();
    ::setenv("HVL_PRINTER_DATA_DIR", setup.store.c_str(), 1);
    setup.modeView = setup.mode.f.View();

    int status = 0;
    if (!hvl::platform::OpenPrinter(u"Office", &setup.handle) ||
        Call(setup.modeView, Request(nullptr, u"Office")) != RESULT_OK ||
        Call(hvl::BuiltinImage(), Request(nullptr, u"Office")) != RESULT_OK) {
        std::fprintf(stderr, "the printer file in %s is not read\n", setup.store.c_str());
        status = 1;
    } else {
        const hvl::DatabaseImage* builtin = &hvl::BuiltinImage();
        benchmark::RegisterBenchmark("plain/named", Run, builtin, Request(nullptr, u"Office"));
        benchmark::RegisterBenchmark("plain/other", Run, builtin, Request(nullptr, nullptr));
        benchmark::RegisterBenchmark("missing/named", Run, builtin, Request(nullptr, u"Nowhere"));
        benchmark::RegisterBenchmark("missing/other", Run, builtin, Request(nullptr, nullptr));
        benchmark::RegisterBenchmark("data/named", Run, &setup.modeView, Request(nullptr, u"Office"));
        benchmark::RegisterBenchmark("data/other", Run, &setup.modeView, Request(setup.handle, nullptr));
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            status = 2;
        } else {
            MedianCollector collector;
            benchmark::RunSpecifiedBenchmarks(&collector);
            benchmark::Shutdown();
            PrintSummary(collector);
        }
    }
    hvl::platform::ClosePrinter(setup.handle);
    std::filesystem::remove_all(setup.store);
    return status;
}
