// bench_cases.cpp - the questions the benchmark times: the deepest or last
// case of each plain query kind, the choice lists, a bundle and the layout
// record, each with the settings and strings that reach it.
#include "bench_cases.h"

#include <string>
#include <utility>
#include <vector>

#include "drv/drv_layout_record.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"

namespace hvlbench {
namespace {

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

}  // namespace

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
        const auto last = hvl::LayoutKeyFields(layout.keys[layout.keyCount - 1]);
        std::vector<std::pair<uint32_t, int32_t>> key;
        for (std::size_t k = 0; k < last.size(); ++k) key.emplace_back(hvl::kLayoutKeySettings[k], last[k]);
        cases.push_back(MakeCase("0x101E_lastrow", "0x101E layout, last key row", !kPlain, Partition::Drv,
                                 0x101E, std::move(key)));
    }
    return cases;
}

}  // namespace hvlbench
