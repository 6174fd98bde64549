// tree_printer.cpp - decision trees as indented outlines.
#include "tree_printer.h"

#include <map>
#include <set>
#include <string>

#include "image/image_graph.h"
#include "image_nodes.h"
#include "item_descriptions.h"
#include "leaf_reach.h"
#include "verifier/image_verifier.h"
#include "partitions.h"
#include "printable_text.h"
#include "value_text.h"

namespace hvldb {
namespace {

// Writes one line per node reached from a root, each child two spaces further in than its parent.
// The lead on each line says how the parent reaches that child.
class TreePrinter {
public:
    TreePrinter(std::ostream& out, const hvl::DatabaseImage& image, const TreeOptions& options)
        : out_(out), image_(image), options_(options) {}

    // lead goes before the node's index, for example "case 3 -> " or "when s7 == 1: ".
    void Print(uint32_t index, const std::string& indent, const std::string& lead, uint32_t depth) {
        const auto node = NodeAt(image_, index);
        if (!node) {
            out_ << indent << lead << "[" << index << "] outside the node table\n";
            return;
        }
        const std::string label = indent + lead + "[" + std::to_string(index) + "] ";
        // A leaf is printed every time it is reached, since it has no children to repeat.
        if (hvl::IsLeafKind(node->kind)) {
            out_ << label << LeafLine(*node) << '\n';
            return;
        }
        // An inner node is expanded only the first time; a later visit, including one on a cycle,
        // prints "(shown above)". The node is marked before the depth check, so a node cut off by
        // depth also counts as shown.
        if (!printed_.insert(index).second) {
            out_ << label << hvl::KindText(node->kind) << " (shown above)\n";
            return;
        }
        if (depth > hvl::kMaxWalkDepth) {
            out_ << label << "deeper than the walk follows\n";
            return;
        }
        out_ << label << Heading(*node) << '\n';
        const std::string inner = indent + "  ";
        uint32_t hidden = 0;
        for (const uint32_t next : StepsOf(image_, *node)) {
            // Unless everything is set, a step with no leaf of the key below it is skipped and
            // counted.
            if (!options_.everything && !reach_.Holds(next, options_.key)) {
                ++hidden;
                continue;
            }
            const auto child = NodeAt(image_, next);
            // A case child is not printed itself: its operand is printed one level in, with the
            // case as its lead.
            if (child && hvl::IsCaseKind(child->kind)) {
                Print(child->operand, inner, CaseLead(*node, *child), depth + 1);
            } else if (child && child->kind == hvl::KIND_GUARD && node->kind == hvl::KIND_GUARDED_SEQUENCE) {
                // The guard's line names the setting the sequence reads and the guard's value,
                // with the catalogue's name for the value where there is one, as in "when s12 == 2
                // (A4): ".
                Print(next, inner, "when s" + std::to_string(node->key()) + " == " + std::to_string(child->key()) +
                                       CodeNote(node->key(), child->key()) + ": ",
                      depth + 1);
            } else {
                Print(next, inner, "", depth + 1);
            }
        }
        if (hidden > 0) {
            out_ << inner << "... " << hidden << " more without a leaf of " << HexId(options_.key) << '\n';
        }
    }

private:
    std::string Heading(const Node& node) const {
        const std::string name = hvl::KindText(node.kind);
        switch (node.kind) {
            // Sequence and guard headings give their child count; selectors also say what they
            // read and how many cases they have.
            case hvl::KIND_SEQUENCE: return name + ", " + std::to_string(node.count()) + " children";
            case hvl::KIND_GUARDED_SEQUENCE:
                return name + " on s" + std::to_string(node.key()) + ", " + std::to_string(node.count()) + " children";
            case hvl::KIND_GUARD: return name + ", " + std::to_string(node.count()) + " children";
            default:
                if (hvl::IsSelectorKind(node.kind)) {
                    return name + " on " + ReadsOf(image_, node) + ", " + std::to_string(node.count()) + " cases";
                }
                return name;
        }
    }

    // " (A4)" for a value the catalogue names, else empty.
    std::string CodeNote(uint16_t setting, int32_t value) const {
        // An empty name means the catalogue has none, and the note is dropped.
        const std::string name = CodeName(image_, setting, value);
        return name.empty() ? "" : " (" + name + ")";
    }

    std::string CaseLead(const Node& selector, const Node& node) const {
        if (!hvl::IsCaseKind(node.kind)) return "";
        if (node.kind == hvl::KIND_DEFAULT_CASE) return "default -> ";
        int32_t low = 0;
        int32_t high = 0;
        // A name is looked up only for a value case of a setting switch whose values CaseValues
        // can read; the low end of the case is the value named.
        const bool named = selector.kind == hvl::KIND_SETTING_SWITCH && node.kind == hvl::KIND_VALUE_CASE &&
                           hvl::CaseValues(image_, node.entry(), &low, &high);
        if (const auto text = CaseText(image_, node)) {
            return "case " + *text + (named ? CodeNote(selector.key(), low) : "") + " -> ";
        }
        // A case whose text cannot be read falls back to a marker chosen by its kind.
        return node.kind == hvl::KIND_RANGE_CASE ? "range <broken> -> " : "case <broken string> -> ";
    }

    std::string LeafLine(const Node& node) const {
        std::string line = hvl::KindText(node.kind) + " " + HexId(node.key());
        // Leaves of another item sharing the tree are still printed, but marked.
        if (node.key() != options_.key) line += " (other item)";
        if (node.kind == hvl::KIND_LEAF_COMPUTED) return line + " = computed sub-kind " + std::to_string(node.count());
        const auto value = LeafValue(image_, node);
        if (!value) return line + " = <outside its pool>";
        line += " = " + SummarizeValue(*value);
        // A bytes value lists its command pieces by name, "raw" for a piece without a name, for
        // example "  [raw, raw]".
        if (value->shape == AnswerShape::Bytes) {
            std::string names;
            for (const CommandPiece& piece : value->commands) {
                if (!names.empty()) names += ", ";
                names += piece.name.empty() ? "raw" : piece.name;
            }
            line += "  [" + names + "]";
        }
        return line;
    }

    std::ostream& out_;
    const hvl::DatabaseImage& image_;
    const TreeOptions& options_;
    std::set<uint32_t> printed_;
    LeafReach reach_{image_};
};

}  // namespace

void PrintTree(std::ostream& out, const hvl::DatabaseImage& image, uint32_t root, const TreeOptions& options) {
    // Each call uses a fresh printer, so nodes expanded by an earlier call are expanded again.
    TreePrinter(out, image, options).Print(root, "", "", 0);
}

}  // namespace hvldb
