// catalogue_selectors_test.cpp - items chosen by settings and string
// arguments: each selector on a matching value, a value it does not list and
// a missing setting or string.
#include "catalogue_support.h"

namespace hvl::test {
namespace {

// Passed as setting 9 in the CL cases where setting 0 is 17. The unsealed case passes 0x26801,
// which is this value with its top twelve bits cleared, and gets {0}.
constexpr int32_t kSealed = static_cast<int32_t>(0xD0026801u);  // -805148671

// One lookup: its label, the item id, the request and the expected Want.
struct SelectorCase {
    const char* what;
    uint16_t id;
    Request req;
    Want want;
};

// The settings that differ from 0, of count settings.
Request S(const std::vector<std::pair<uint32_t, int32_t>>& set, uint32_t count = kFullRequestSettings) {
    // Settings not listed stay 0, so cases such as "s52 0" simply leave that setting out.
    return Request(count).Set(set);
}
// String arguments, with a full request's settings.
Request Str(std::vector<const char*> strings, const std::vector<std::pair<uint32_t, int32_t>>& set = {}) {
    // Strings are positional. The ink cases put the code second and the task cases fifth, with
    // empty strings filling the earlier places. The settings default to a full request.
    return Request().Set(set).Strings(std::move(strings));
}

// 0x0008 names a value chosen by setting 0 and leaves 155 and 312 unlisted, though 154 is listed.
// 0x0012 matches its string exactly and by case: "SSR" hits, while "ssr", "SSRX" and "SS" miss.
// Too few strings give RESULT_NO_STRING, which is separate from RESULT_BAD_SETTINGS for missing
// settings.
const SelectorCase kRootLmMntCases[] = {
    {"value name 1", 0x0008, S({{0, 1}}), Txt("VrxUI_CustomPhotoDetect")},
    {"value name 154", 0x0008, S({{0, 154}}), Txt("VrxUI_SilentModeTime")},
    {"value name 11", 0x0008, S({{0, 11}}), Txt("VrxUI_CustomEnableSealedPrintMode")},
    {"value name 312", 0x0008, S({{0, 312}}), Res(RESULT_NO_VALUE)},
    {"value name 155", 0x0008, S({{0, 155}}), Res(RESULT_NO_VALUE)},
    {"value name 504", 0x0008, S({{0, 504}}), Txt("VrxPP_DupInfo")},
    {"value name, no settings", 0x0008, S({}, 0), Res(RESULT_BAD_SETTINGS)},
    {"code SSR", 0x0012, Str({"SSR"}), Txt("VrxSLM_SSR")},
    {"code CIR", 0x0012, Str({"CIR"}), Txt("VrxSLM_CIR")},
    {"code ssr", 0x0012, Str({"ssr"}), Res(RESULT_NO_VALUE)},
    {"code SSRX", 0x0012, Str({"SSRX"}), Res(RESULT_NO_VALUE)},
    {"code SS", 0x0012, Str({"SS"}), Res(RESULT_NO_VALUE)},
    {"code, no strings", 0x0012, Str({}), Res(RESULT_NO_STRING)},

    {"masked 0x1211", 0x2012, S({{2, 0x1211}}), Num({1})},
    {"masked 0x0311", 0x2012, S({{2, 0x0311}}), Num({1})},
    {"masked 0x1210", 0x2012, S({{2, 0x1210}}), Num({0})},
    {"masked 0xD0FF", 0x2012, S({{2, 0xD0FF}}), Num({0})},
    {"masked, 2 settings", 0x2012, S({}, 2), Res(RESULT_BAD_SETTINGS)},
    {"masked 0xD0FF", 0x2013, S({{2, 0xD0FF}}), Num({1})},
    {"masked 0xC0FF", 0x2013, S({{2, 0xC0FF}}), Num({0})},
    {"masked, no settings", 0x2013, S({}, 0), Res(RESULT_BAD_SETTINGS)},
    {"s10 81", 0x2036, S({{10, 81}}), Num({2})},
    {"s10 80", 0x2036, S({{10, 80}}), Num({1})},
    {"s10 missing", 0x2036, S({}, 10), Res(RESULT_BAD_SETTINGS)},
    {"family model", 0x2009, Str({"VRX708KT"}), Num({1})},
    {"family model", 0x2009, Str({"VRX712KT"}), Num({1})},
    {"other model", 0x2009, Str({"VRX708K"}), Num({0})},
    {"model, no strings", 0x2009, Str({}), Res(RESULT_NO_STRING)},
    {"ink BK", 0x200F, Str({"", "BK"}), Num({2})},
    {"ink CL", 0x200F, Str({"", "CL"}), Num({1})},
    {"ink VC", 0x200F, Str({"", "VC"}), Num({1})},
    {"ink LD", 0x200F, Str({"", "LD"}), Num({3})},
    {"ink VL", 0x200F, Str({"", "VL"}), Num({3})},
    {"ink NO", 0x200F, Str({"", "NO"}), Num({23})},
    {"ink PB", 0x200F, Str({"", "PB"}), Num({24})},
    {"ink SC", 0x200F, Str({"", "SC"}), Num({20})},
    {"ink UK", 0x200F, Str({"", "UK"}), Num({22})},
    {"ink empty", 0x200F, Str({"", ""}), Num({21})},
    {"ink bk", 0x200F, Str({"", "bk"}), Num({21})},
    {"ink, one string only", 0x200F, Str({"BK"}), Res(RESULT_NO_STRING)},
    {"task Cleaning", 0x202D, Str({"", "", "", "", "Cleaning"}), Num({1})},
    {"task RollerCleaning", 0x202D, Str({"", "", "", "", "RollerCleaning"}), Num({1})},
    {"task TestPrint", 0x202D, Str({"", "", "", "", "TestPrint"}), Num({1})},
    {"task Clean", 0x202D, Str({"", "", "", "", "Clean"}), Num({0})},
    {"task, four strings", 0x202D, Str({"", "", "", "Cleaning"}), Res(RESULT_NO_STRING)},

    {"cartridge BK 16/65536", 0x2001, Str({"", "BK"}, {{0, 16}, {1, 65536}}), Num({1, 5010, 5312, 5313, 10101})},
    {"cartridge BK 16/131072", 0x2001, Str({"", "BK"}, {{0, 16}, {1, 131072}}), Num({1, 5009, 5314, 5344, 10101})},
    {"cartridge BK 3/131072", 0x2001, Str({"", "BK"}, {{0, 3}, {1, 131072}}), Num({1, 5009, 5314, 5344, 10101})},
    {"cartridge BK 3/65536", 0x2001, Str({"", "BK"}, {{0, 3}, {1, 65536}}), Num({0})},
    {"cartridge BK 16/1", 0x2001, Str({"", "BK"}, {{0, 16}, {1, 1}}), Num({0})},
    {"cartridge CL 16/131072", 0x2001, Str({"", "CL"}, {{0, 16}, {1, 131072}}), Num({1, 5009, 5314, 5345, 10101})},
    {"cartridge CL 3/131072", 0x2001, Str({"", "CL"}, {{0, 3}, {1, 131072}}), Num({1, 5009, 5314, 5345, 10101})},
    {"cartridge CL 16/65536", 0x2001, Str({"", "CL"}, {{0, 16}, {1, 65536}}), Num({0})},
    {"cartridge CL 17/65536 sealed", 0x2001, Str({"", "CL"}, {{0, 17}, {1, 65536}, {9, kSealed}}), Num({1, 5009, 5312, 5345, 10101})},
    {"cartridge CL 17/131072 sealed", 0x2001, Str({"", "CL"}, {{0, 17}, {1, 131072}, {9, kSealed}}), Num({1, 5009, 5312, 5345, 10101})},
    {"cartridge CL 17/131072 unsealed", 0x2001, Str({"", "CL"}, {{0, 17}, {1, 131072}, {9, 0x26801}}), Num({0})},
    {"cartridge CL 17/1 sealed", 0x2001, Str({"", "CL"}, {{0, 17}, {1, 1}, {9, kSealed}}), Num({0})},
    {"cartridge CL 17, 9 settings", 0x2001, S({{0, 17}, {1, 65536}}, 9).Strings({"", "CL"}), Res(RESULT_BAD_SETTINGS)},
    {"cartridge LD 16/65536", 0x2001, Str({"", "LD"}, {{0, 16}, {1, 65536}}), Num({1, 5009, 5313, 5360, 10101})},
    {"cartridge LD 17/65536", 0x2001, Str({"", "LD"}, {{0, 17}, {1, 65536}}), Num({1, 5009, 5312, 5360, 10101})},
    {"cartridge LD 17/131072", 0x2001, Str({"", "LD"}, {{0, 17}, {1, 131072}}), Num({0})},
    {"cartridge LD 3/65536", 0x2001, Str({"", "LD"}, {{0, 3}, {1, 65536}}), Num({0})},
    {"cartridge NO without settings", 0x2001, Request(0).Strings({"", "NO"}), Num({1, 5011, 0, 0, 10101})},
    {"cartridge XX 16/65536", 0x2001, Str({"", "XX"}, {{0, 16}, {1, 65536}}), Num({1, 5010, 5317, 5313, 10101})},
    {"cartridge XX 16/131072", 0x2001, Str({"", "XX"}, {{0, 16}, {1, 131072}}), Num({1, 5010, 5317, 5314, 10101})},
    {"cartridge XX 17/65536", 0x2001, Str({"", "XX"}, {{0, 17}, {1, 65536}}), Num({1, 5010, 5317, 5312, 10101})},
    {"cartridge XX 17/131072", 0x2001, Str({"", "XX"}, {{0, 17}, {1, 131072}}), Num({1, 5010, 5317, 5314, 10101})},
    {"cartridge XX 3/131072", 0x2001, Str({"", "XX"}, {{0, 3}, {1, 131072}}), Num({1, 5010, 5317, 5314, 10101})},
    {"cartridge XX 3/65536", 0x2001, Str({"", "XX"}, {{0, 3}, {1, 65536}}), Num({0})},
    {"cartridge, no strings", 0x2001, Request(), Res(RESULT_NO_STRING)},
    {"cartridge BK, no settings", 0x2001, Request(0).Strings({"", "BK"}), Res(RESULT_BAD_SETTINGS)},

    {"fragment 1", 0x300B, S({{0, 1}}), Raw({0x1B, 0x5B, 0x4B, 0x02, 0x00, 0x00, 0x1F, 'Q', 'T', 'L', 'S', 'T', 'A', 'R', 'T', 0x0A})},
    {"fragment 2", 0x300B, S({{0, 2}}), Raw({0x0A, 'Q', 'T', 'L', 'E', 'N', 'D', 0x0A})},
    {"fragment 11", 0x300B, S({{0, 11}}), Raw({'C', 'o', 'n', 't', 'r', 'o', 'l', 'M', 'o', 'd', 'e', '=', 'C', 'o', 'm', 'm', 'o', 'n'})},
    {"fragment 100", 0x300B, S({{0, 100}}), Raw({'@', 'C', 'l', 'e', 'a', 'n', 'i', 'n', 'g', '=', '1'})},
    {"fragment 500", 0x300B, S({{0, 500}}), Raw({'@', 'T', 'e', 's', 't', 'P', 'r', 'i', 'n', 't', '=', 'N', 'o', 'z', 'z', 'l', 'e', 'C', 'h', 'e', 'c', 'k'})},
    {"fragment 600", 0x300B, S({{0, 600}}), Raw({'@', 'T', 'e', 's', 't', 'P', 'r', 'i', 'n', 't', '=', 'D', 'e', 'm', 'o', 'P', 'r', 'i', 'n', 't'})},
    {"fragment 900", 0x300B, S({{0, 900}}), Raw({'@', 'P', 'o', 'w', 'e', 'r', 'O', 'f', 'f'})},
    {"fragment 1001", 0x300B, S({{0, 1001}}), Raw({'A', 'u', 't', 'o', 'P', 'o', 'w', 'e', 'r', 'O', 'n', '='})},
    {"fragment 1002", 0x300B, S({{0, 1002}}), Raw({'A', 'u', 't', 'o', 'P', 'o', 'w', 'e', 'r', 'O', 'f', 'f', '='})},
    {"fragment 3", 0x300B, S({{0, 3}}), Res(RESULT_NO_VALUE)},
    {"fragment, no settings", 0x300B, S({}, 0), Res(RESULT_BAD_SETTINGS)},
};

// For 0x2012 the values answering 1 share the low byte 0x11, and 0x1210 differs from 0x1211 only
// in the lowest bit. For 0x2013, 0xD0FF and 0xC0FF differ only in bit 12 and answer 1 and 0.
TEST(CatalogueSelectors, RootLmAndMntItems) {
    // Every ink code the cases do not list, including lowercase "bk" and the empty string, gives
    // 21. Cartridge item 0x2001 answers five numbers or {0} by ink, setting 0 and setting 1. "NO"
    // answers with no settings at all, while "BK" with none gives RESULT_BAD_SETTINGS, so the ink
    // is examined before any setting is read.
    for (const auto& c : kRootLmMntCases) {
        // Fragment item 0x300B returns raw bytes chosen by setting 0, with 3 unlisted. Task item
        // 0x202D matches whole names, so "Clean" gives 0.
        ExpectAnswer(c.id, c.req, c.want, c.what);
    }
}

// The print assistant: group (s0), medium (s1), quality (s2).
const SelectorCase kPrintAssistantCases[] = {
    {"group 1 lists", 0x4002, S({{0, 1}}), Num({277, 2065, 271, 2061})},
    {"group 1 lists", 0x4003, S({{0, 1}}), Num({1, 2051, 279, 2066, 261, 2057, 2, 2052, 273, 2062, 258, 2054, 259, 2055, 383, 2068})},
    {"group 2 lists", 0x4002, S({{0, 2}}), Num({1, 2051, 271, 2061})},
    {"group 3 lists", 0x4003, S({{0, 3}}), Num({277, 2065, 2, 2052})},
    {"group 4 lists", 0x4002, S({{0, 4}}), Num({1, 2051})},
    {"group 4 lists", 0x4003, S({{0, 4}}), Num({263, 2059})},
    {"group 5", 0x4002, S({{0, 5}}), Res(RESULT_NO_VALUE)},
    {"group, no settings", 0x4002, S({}, 0), Res(RESULT_BAD_SETTINGS)},
    {"1/279", 0x4004, S({{0, 1}, {1, 279}}), Num({1, 21071, 17041})},
    {"1/279", 0x4005, S({{0, 1}, {1, 279}}), Num({3, 21073, 17043})},
    {"1/271", 0x4004, S({{0, 1}, {1, 271}}), Num({3, 21073, 17043})},
    {"1/271", 0x4005, S({{0, 1}, {1, 271}}), Num({1, 21071, 17041})},
    {"1/383", 0x4004, S({{0, 1}, {1, 383}}), Num({1, 21071, 17041})},
    {"1/383 has no second list", 0x4005, S({{0, 1}, {1, 383}}), Res(RESULT_NO_VALUE)},
    {"1/263 not offered", 0x4004, S({{0, 1}, {1, 263}}), Res(RESULT_NO_VALUE)},
    {"1/277/3", 0x4006, S({{0, 1}, {1, 277}, {2, 3}}), Num({1, 1})},
    {"1/277/3", 0x4007, S({{0, 1}, {1, 277}, {2, 3}}), Num({18, 1, 9, 0})},
    {"1/383/3 not offered", 0x4007, S({{0, 1}, {1, 383}, {2, 3}}), Res(RESULT_NO_VALUE)},
    {"1/383/1", 0x4007, S({{0, 1}, {1, 383}, {2, 1}}), Num({18, 1, 9, 0})},
    {"2/2", 0x4005, S({{0, 2}, {1, 2}}), Num({2, 21072, 17042})},
    {"2/2/2", 0x4007, S({{0, 2}, {1, 2}, {2, 2}}), Num({9, 2})},
    {"2/2/1", 0x4006, S({{0, 2}, {1, 2}, {2, 1}}), Num({1, 2})},
    {"2/2/3 not offered", 0x4006, S({{0, 2}, {1, 2}, {2, 3}}), Res(RESULT_NO_VALUE)},
    {"2/277", 0x4005, S({{0, 2}, {1, 277}}), Num({3, 21073, 17043, 2, 21072, 17042})},
    {"2/271/3", 0x4006, S({{0, 2}, {1, 271}, {2, 3}}), Num({1, 1})},
    {"2/271/3", 0x4007, S({{0, 2}, {1, 271}, {2, 3}}), Num({18, 2, 9, 0})},
    {"2/271/2", 0x4007, S({{0, 2}, {1, 271}, {2, 2}}), Num({9, 2})},
    {"3/1/1", 0x4006, S({{0, 3}, {1, 1}, {2, 1}}), Num({3, 3})},
    {"3/1/2", 0x4007, S({{0, 3}, {1, 1}, {2, 2}}), Num({9, 2})},
    {"3/277/3", 0x4006, S({{0, 3}, {1, 277}, {2, 3}}), Num({1, 3})},
    {"3/277", 0x4005, S({{0, 3}, {1, 277}}), Num({3, 21073, 17043, 2, 21072, 17042})},
    {"3/2/1", 0x4007, S({{0, 3}, {1, 2}, {2, 1}}), Num({18, 0, 9, 0})},
    {"3/2", 0x4004, S({{0, 3}, {1, 2}}), Num({1, 21071, 17041})},
    {"3/263 not offered", 0x4004, S({{0, 3}, {1, 263}}), Res(RESULT_NO_VALUE)},
    {"4/263", 0x4004, S({{0, 4}, {1, 263}}), Num({2, 21072, 17042})},
    {"4/1", 0x4005, S({{0, 4}, {1, 1}}), Num({1, 21071, 17041})},
    {"4/1/2", 0x4007, S({{0, 4}, {1, 1}, {2, 2}}), Num({9, 2})},
    {"4/1/1", 0x4007, S({{0, 4}, {1, 1}, {2, 1}}), Num({9, 1})},
    {"4/1/1", 0x4006, S({{0, 4}, {1, 1}, {2, 1}}), Num({3, 2})},
    {"4/1, 2 settings", 0x4006, S({{0, 4}, {1, 1}}, 2), Res(RESULT_BAD_SETTINGS)},
};

// Group, medium and quality narrow the answers in turn. 0x4002 and 0x4003 put the media that later
// serve as setting 1, such as 277 and 271 for group 1, at every second place. 0x4004 to 0x4007
// answer only for a medium and quality those lists offer, as 1/263 and 2/2/3 show.
TEST(CatalogueSelectors, PrintAssistantItems) {
    // 0x4005 may hold more than one triple (2/277 gives two) or none (1/383). The last case has 2
    // settings, so setting 2 is absent and the quality level reports RESULT_BAD_SETTINGS.
    for (const auto& c : kPrintAssistantCases) {
        ExpectAnswer(c.id, c.req, c.want, c.what);
    }
}

// 0x1021 and 0x1022 switch on setting 0. When it is 1 they read the medium (setting 5), and when
// it is 0 the paper code (setting 28), with the pairs mirrored. Medium 279 gives paper 275 and
// paper 275 gives medium 279. Medium 263 gives papers {260, 261}, and each of these gives 263 back
// for families 1 and 2 but not for 3.
const SelectorCase kDrvCases[] = {
    {"s5 1", 0x100A, S({{5, 1}}), Num({1})},
    {"s5 2", 0x100A, S({{5, 2}}), Num({0})},
    {"s5 missing", 0x100A, S({}, 5), Res(RESULT_BAD_SETTINGS)},
    {"s5 258", 0x1028, S({{5, 258}}), Num({1})},
    {"s5 273", 0x1028, S({{5, 273}}), Num({1})},
    {"s5 259", 0x1028, S({{5, 259}}), Num({0})},
    {"s5 missing", 0x1028, S({}, 3), Res(RESULT_BAD_SETTINGS)},

    {"s9 0 s19 1", 0x1009, S({{9, 0}, {19, 1}}), Num({1, 1, 1, -1, 1, 1, 0, 0, -1})},
    {"s9 0 s19 1", 0x1041, S({{9, 0}, {19, 1}}), Num({16, 3, 17, 1, 18, 1})},
    {"s9 0 s19 2", 0x1009, S({{9, 0}, {19, 2}}), Num({1, 1, 1, -1, 1, 1, 1, 1, -1})},
    {"s9 0 s19 2", 0x1041, S({{9, 0}, {19, 2}}), Res(RESULT_NO_VALUE)},
    {"s9 1", 0x1009, S({{9, 1}, {19, 1}}), Num({0, 0, 0, -1, 1, 0, 0, 0, -1})},
    {"s9 1", 0x1041, S({{9, 1}, {19, 1}}), Res(RESULT_NO_VALUE)},
    {"s9 0, 19 settings", 0x1009, S({{9, 0}}, 19), Res(RESULT_BAD_SETTINGS)},

    {"s52 5", 0x1012, S({{52, 5}}), Num({7})},
    {"s52 5", 0x5002, S({{52, 5}}), Num({7, 1})},
    {"s52 0 s5 1", 0x1012, S({{5, 1}}), Num({7, 4})},
    {"s52 0 s5 279", 0x5002, S({{5, 279}}), Num({7, 2})},
    {"s52 0 s5 261", 0x5002, S({{5, 261}}), Num({4, 2})},
    {"s52 0 s5 383", 0x1012, S({{5, 383}}), Num({7, 4})},
    {"s52 0 s5 383", 0x5002, S({{5, 383}}), Num({4, 2})},
    {"s52 0 s5 3", 0x1012, S({{5, 3}}), Res(RESULT_NO_VALUE)},
    {"52 settings", 0x1012, S({}, 52), Res(RESULT_BAD_SETTINGS)},

    {"s0 1 s5 279", 0x1021, S({{0, 1}, {5, 279}}), Num({1, 275})},
    {"s0 1 s5 277", 0x1021, S({{0, 1}, {5, 277}}), Res(RESULT_NO_VALUE)},
    {"s0 0 s28 275", 0x1021, S({{28, 275}}), Num({1, 279})},
    {"s0 0 s28 9", 0x1021, S({{28, 9}}), Res(RESULT_NO_VALUE)},
    {"s0 2", 0x1021, S({{0, 2}}), Res(RESULT_NO_VALUE)},
    {"s0 0, 28 settings", 0x1021, S({}, 28), Res(RESULT_BAD_SETTINGS)},
    {"s0 1 s5 263", 0x1022, S({{0, 1}, {5, 263}}), Num({260, 261})},
    {"s0 1 s5 279", 0x1022, S({{0, 1}, {5, 279}}), Num({275})},
    {"s0 1 s5 1", 0x1022, S({{0, 1}, {5, 1}}), Res(RESULT_NO_VALUE)},
    {"s0 0 s28 260 s4 1", 0x1022, S({{28, 260}, {4, 1}}), Num({263})},
    {"s0 0 s28 261 s4 2", 0x1022, S({{28, 261}, {4, 2}}), Num({263})},
    {"s0 0 s28 261 s4 3", 0x1022, S({{28, 261}, {4, 3}}), Res(RESULT_NO_VALUE)},
    {"s0 0 s28 275", 0x1022, S({{28, 275}}), Num({279})},
    {"s0 1, 5 settings", 0x1022, S({{0, 1}}, 5), Res(RESULT_BAD_SETTINGS)},

    {"s52 5 s7 7", 0x1026, S({{52, 5}, {7, 7}}), Num({21013})},
    {"s52 5 s7 4", 0x1026, S({{52, 5}, {7, 4}}), Res(RESULT_NO_VALUE)},
    {"s5 1 s7 4", 0x1026, S({{5, 1}, {7, 4}}), Num({21011})},
    {"s5 273 s7 7", 0x1026, S({{5, 273}, {7, 7}}), Num({21011})},
    {"s5 259 s7 4", 0x1026, S({{5, 259}, {7, 4}}), Num({21013})},
    {"s5 383 s7 7", 0x1026, S({{5, 383}, {7, 7}}), Num({21013})},
    {"s5 383 s7 1", 0x1026, S({{5, 383}, {7, 1}}), Res(RESULT_NO_VALUE)},
    {"s5 3", 0x1026, S({{5, 3}, {7, 7}}), Res(RESULT_NO_VALUE)},
    {"s52 5", 0x102D, S({{52, 5}}), Num({21003})},
    {"s52 5", 0x102E, S({{52, 5}}), Num({21067})},
    {"s52 0", 0x102D, S({}), Num({21001, 21002})},
    {"s52 0 s7 7", 0x102E, S({{7, 7}}), Num({21041, 21042})},
    {"s52 0 s7 4", 0x102E, S({{7, 4}}), Num({21043})},
    {"s52 0 s7 1", 0x102E, S({{7, 1}}), Num({21044})},
    {"52 settings", 0x102D, S({}, 52), Res(RESULT_BAD_SETTINGS)},
    {"s20 2", 0x102F, S({{20, 2}}), Num({21053, 21054})},
    {"s20 1", 0x102F, S({{20, 1}}), Num({21051, 21052})},
    {"s20 0", 0x102F, S({}), Res(RESULT_NO_VALUE)},
    {"20 settings", 0x102F, S({}, 20), Res(RESULT_BAD_SETTINGS)},

    {"s4 1", 0x500C, S({{4, 1}}), Num({20001})},
    {"s4 1", 0x500B, S({{4, 1}}), Num({1})},
    {"s4 1", 0x103A, S({{4, 1}}), Num({1})},
    {"s4 1 s9 0", 0x1007, S({{4, 1}, {9, 0}}), Num({24})},
    {"s4 1 s9 1", 0x1007, S({{4, 1}, {9, 1}}), Num({8})},
    {"s4 1 s9 2", 0x1007, S({{4, 1}, {9, 2}}), Res(RESULT_NO_VALUE)},
    {"s4 2", 0x500C, S({{4, 2}}), Num({20002})},
    {"s4 2", 0x500B, S({{4, 2}}), Num({0})},
    {"s4 2", 0x103A, S({{4, 2}}), Num({2})},
    {"s4 2 s9 7", 0x1007, S({{4, 2}, {9, 7}}), Num({8})},
    {"s4 3", 0x500C, S({{4, 3}}), Num({20003})},
    {"s4 3", 0x500B, S({{4, 3}}), Num({1})},
    {"s4 3", 0x103A, S({{4, 3}}), Num({3})},
    {"s4 3 s9 0", 0x1007, S({{4, 3}, {9, 0}}), Num({24})},
    {"s4 4", 0x500C, S({{4, 4}}), Res(RESULT_NO_VALUE)},
    {"s4 -1", 0x103A, S({{4, -1}}), Res(RESULT_NO_VALUE)},
    {"4 settings", 0x500B, S({}, 4), Res(RESULT_BAD_SETTINGS)},
};

// 0x1012 and 0x5002 give {7} and {7, 1} when setting 52 is 5, whatever the medium. When it is 0
// they depend on setting 5, with medium 3 unlisted. 0x1041 answers only for setting 9 at 0 with
// setting 19 at 1.
TEST(CatalogueSelectors, DrvAndInternalItems) {
    // 0x500C answers 20000 plus the family, for example 20002 for family 2. 0x103A returns
    // families 1 to 3 unchanged, while family 4 for 0x500C and -1 for 0x103A give no value.
    for (const auto& c : kDrvCases) {
        // 0x1007 gives 8 for family 2 even with setting 9 at 7. Family 1 gives 24 or 8 for
        // variants 0 and 1 and nothing for variant 2.
        ExpectAnswer(c.id, c.req, c.want, c.what);
    }
}

}  // namespace
}  // namespace hvl::test
