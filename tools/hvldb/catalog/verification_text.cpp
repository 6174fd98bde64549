// verification_text.cpp - the verifier's figures and findings as text.
#include "verification_text.h"

#include <string>

namespace hvldb {
namespace {

void PrintFigures(std::ostream& out, const hvl::ImageFigures& f) {
    // The index holds the items that have a decision tree, public and
    // internal; 'hvldb items' counts what a caller can ask instead.
    out << "nodes " << f.nodeCount << ", index entries " << f.itemCount
        << " (items with a decision tree, internal ones included), deepest walk " << f.maxDepth << " nodes\n";
    out << "nodes by kind:\n";
    // Kind 0 is left out of this loop and printed last as "other kinds", so the loop starts at 1;
    // a kind with no nodes gets no line.
    for (std::size_t kind = 1; kind < f.nodesByKind.size(); ++kind) {
        if (f.nodesByKind[kind] == 0) continue;
        std::string name = hvl::KindText(static_cast<uint8_t>(kind));
        // Pads or cuts the kind's name to 20 characters so that the counts form one column: a
        // 6-letter name gets 14 spaces. The literal "other kinds" line below has the same width.
        name.resize(20, ' ');
        out << "  " << name << ' ' << f.nodesByKind[kind];
        // Only kind 1's line carries the count of case strings, and only when there are some.
        if (kind == 1 && f.stringNodes > 0) out << " (" << f.stringNodes << " of them case strings)";
        out << '\n';
    }
    if (f.nodesByKind[0] > 0) out << "  other kinds          " << f.nodesByKind[0] << '\n';
    out << "pools: int32 " << f.int32Count << ", int16 " << f.int16Count << ", bytes " << f.byteCount
        << ", strings " << f.stringCount << '\n';
    out << "choice lists " << f.choiceListCount << " (" << f.choiceValueCount << " values), bundles "
        << f.bundleCount << " (" << f.bundleMemberCount << " members), layout keys " << f.layoutKeyCount
        << " (records " << f.layoutRecordCounts[0] << ", " << f.layoutRecordCounts[1] << ", "
        << f.layoutRecordCounts[2] << ", " << f.layoutRecordCounts[3] << ")\n";
}

}  // namespace

// Writes the figures first, then each problem, then the verdict, so `out` ends with the verdict
// after the figures and `err` holds only the problems.
void PrintVerification(const hvl::ImageVerification& verification, std::ostream& out, std::ostream& err) {
    PrintFigures(out, verification.figures);
    for (const hvl::ImageProblem& p : verification.problems) err << "problem: " << p.message << '\n';
    // The verdict comes from Passed(), and the number in the failure line is the size of problems,
    // e.g. "check FAILED: 2 problem(s)".
    out << (verification.Passed() ? "check passed\n"
                                  : "check FAILED: " + std::to_string(verification.problems.size()) + " problem(s)\n");
}

}  // namespace hvldb
