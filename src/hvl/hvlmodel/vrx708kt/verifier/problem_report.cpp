// problem_report.cpp - the one way the verifier reports a problem.
#include <cstdio>

#include "verifier/verifier_checks.h"

namespace hvl::verify {
namespace {

// Stops a badly broken image from producing a flood of messages.
constexpr std::size_t kMostProblems = 200;

}  // namespace

// The zero padding is as wide as width, in upper-case hex. For example, 4 gives "0x0004", and
// 0x1A2B3 gives "0x1A2B3" because the width is only a minimum.
std::string Hex(uint32_t value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", width, value);
    return text;
}

void Report(VerifierContext& ctx, const ProblemSite& site, const std::string& found, const std::string& expected) {
    // In verdict-only mode, just the first problem is stored, with no item and no message. Every
    // later report is dropped.
    if (ctx.verdictOnly) {
        if (ctx.out.problems.empty()) ctx.out.problems.push_back(ImageProblem{site.node, kNoItem, {}, site.choiceList, site.layoutKeyRow});
        return;
    }
    // Past kMostProblems, reports are dropped silently, so the first 200 are the ones kept.
    if (ctx.out.problems.size() >= kMostProblems) return;
    uint32_t item = kNoItem;
    std::string where = site.subject;
    if (site.node != kNoNode) {
        // The owner table is indexed only when it covers this node. Otherwise the item is written
        // as "no item".
        item = site.node < ctx.owner.size() ? ctx.owner[site.node] : kNoItem;
        where = (item == kNoItem ? std::string("no item") : "item " + Hex(item)) + ", node " +
                std::to_string(site.node) + " (" + KindText(KindAt(ctx, site.node)) + ")" +
                (site.subject.empty() ? "" : " " + site.subject);
    }
    ctx.out.problems.push_back(ImageProblem{site.node, item, where + ": found " + found + "; expected " + expected,
                                          site.choiceList, site.layoutKeyRow});
}

}  // namespace hvl::verify
