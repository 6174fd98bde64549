// image_verifier.cpp - the invariants of a database image, checked one by one.
#include "verifier/image_verifier.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "image/image_graph.h"

namespace hvl {
namespace {

// Stops a badly broken image from producing a flood of messages.
constexpr std::size_t kMostProblems = 200;

std::string Hex(uint32_t value, int width = 4) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", width, value);
    return text;
}


class Verifier {
public:
    explicit Verifier(const DatabaseImage& image) : image_(image) {}

    ImageVerification Run() {
        Measure();
        if (!CheckTables()) {
            return std::move(out_);
        }
        CheckItemIndex();
        FindOwners();
        for (uint32_t n = 0; n < image_.nodeCount; ++n) {
            CheckNode(n);
        }
        CheckAcyclicAndDepth();
        CheckReachability();
        CheckLeafKeys();
        CheckChoiceLists();
        CheckBundles();
        CheckLayout();
        return std::move(out_);
    }

private:
    // Every problem is reported here: the subject (item, node and its kind,
    // or a table entry), what was found and what was expected.
    void Report(uint32_t node, const std::string& subject, const std::string& found,
                const std::string& expected) {
        if (out_.problems.size() >= kMostProblems) {
            return;
        }
        uint32_t item = kNoItem;
        std::string where;
        if (node != kNoNode) {
            item = node < owner_.size() ? owner_[node] : kNoItem;
            where = (item == kNoItem ? std::string("no item") : "item " + Hex(item)) + ", node " +
                    std::to_string(node) + " (" + KindText(NodeKindOf(image_.nodes[node].head)) +
                    ")";
            if (!subject.empty()) {
                where += " " + subject;
            }
        } else {
            where = subject;
        }
        out_.problems.push_back(
            ImageProblem{node, item, where + ": found " + found + "; expected " + expected});
    }
    void NodeProblem(uint32_t node, const std::string& found, const std::string& expected) {
        Report(node, "", found, expected);
    }

    uint8_t Kind(uint32_t n) const { return NodeKindOf(image_.nodes[n].head); }
    uint32_t Operand(uint32_t n) const { return OperandOf(image_.nodes[n].head); }
    uint32_t Tail(uint32_t n) const { return image_.nodes[n].tail; }
    bool InNodes(uint32_t n) const { return n < image_.nodeCount; }

    void Measure() {
        ImageFigures& f = out_.figures;
        f.nodeCount = image_.nodeCount;
        f.itemCount = image_.itemCount;
        f.int32Count = image_.int32Count;
        f.int16Count = image_.int16Count;
        f.byteCount = image_.byteCount;
        f.stringCount = image_.stringCount;
        f.choiceListCount = image_.choiceLists.listCount;
        f.choiceValueCount = image_.choiceLists.valueCount;
        f.bundleCount = image_.bundles.bundleCount;
        f.bundleMemberCount = image_.bundles.memberCount;
        f.layoutKeyCount = image_.layout.keyCount;
        f.layoutRecordCounts = {image_.layout.recordACount, image_.layout.recordBCount,
                                image_.layout.recordCCount, image_.layout.recordDCount};
        if (image_.nodes == nullptr) {
            return;
        }
        std::set<uint32_t> stringNodes;
        for (uint32_t n = 0; n < image_.nodeCount; ++n) {
            const uint8_t kind = Kind(n);
            ++f.nodesByKind[IsKnownKind(kind) ? kind : 0];
            if (kind == KIND_STRING_CASE && InNodes(Tail(n)) && Kind(Tail(n)) == KIND_LEAF_BYTES) {
                stringNodes.insert(Tail(n));
            }
        }
        f.stringNodes = static_cast<uint32_t>(stringNodes.size());
    }

    // A table with a count but no elements; the node table and the item
    // index must not be empty at all.
    bool CheckTables() {
        const auto present = [this](const void* table, uint32_t count, const char* name) {
            if (table == nullptr && count != 0) {
                Report(kNoNode, std::string("table ") + name, "no elements for count " +
                       std::to_string(count), "the table's elements");
            }
        };
        if (image_.nodes == nullptr || image_.nodeCount == 0) {
            Report(kNoNode, "table nodeTable", "no nodes", "at least node 0");
            return false;
        }
        if (image_.itemIds == nullptr || image_.itemRoots == nullptr || image_.itemCount == 0) {
            Report(kNoNode, "table itemIdTable/itemRootTable", "an empty item index",
                   "at least one item");
            return false;
        }
        present(image_.int32Pool, image_.int32Count, "int32Pool");
        present(image_.int16Pool, image_.int16Count, "int16Pool");
        present(image_.bytePool, image_.byteCount, "bytePool");
        present(image_.stringPool, image_.stringCount, "stringPool");
        const ChoiceListTable& c = image_.choiceLists;
        present(c.settingIndex, c.listCount, "choiceSettingIndex");
        present(c.length, c.listCount, "choiceListLength");
        present(c.start, c.listCount, "choiceListStart");
        present(c.values, c.valueCount, "choiceValues");
        present(c.labels, c.valueCount, "choiceLabels");
        const BundleTable& b = image_.bundles;
        present(b.ids, b.bundleCount, "bundleIds");
        present(b.length, b.bundleCount, "bundleLength");
        present(b.start, b.bundleCount, "bundleStart");
        present(b.members, b.memberCount, "bundleMembers");
        const LayoutTable& l = image_.layout;
        present(l.keys, l.keyCount, "layoutKeys");
        present(l.recordsA, l.recordACount, "layoutRecordsA");
        present(l.recordsB, l.recordBCount, "layoutRecordsB");
        present(l.recordsC, l.recordCCount, "layoutRecordsC");
        present(l.recordsD, l.recordDCount, "layoutRecordsD");
        return out_.problems.empty();
    }

    void CheckItemIndex() {
        std::map<uint16_t, uint32_t> seen;
        for (uint32_t i = 0; i < image_.itemCount; ++i) {
            const uint16_t id = image_.itemIds[i];
            const std::string subject = "item index entry " + std::to_string(i) + " (item " +
                                        Hex(id) + ")";
            if (id == 0) {
                Report(kNoNode, subject, "item id 0", "a nonzero id (leaf key 0 means no item)");
            }
            if (!seen.emplace(id, i).second) {
                Report(kNoNode, subject, "the id already at entry " + std::to_string(seen[id]),
                       "unique item ids");
            }
            if (!InNodes(image_.itemRoots[i])) {
                Report(kNoNode, subject, "root node " + std::to_string(image_.itemRoots[i]),
                       "a node below the node count " + std::to_string(image_.nodeCount));
            }
        }
    }

    // Every node index the node refers to, of whatever sort, kept in range.
    void References(uint32_t n, std::vector<uint32_t>& refs) const {
        refs.clear();
        const uint8_t kind = Kind(n);
        const auto run = [&](uint32_t first, uint32_t count) {
            if (SliceFits(first, count, image_.nodeCount)) {
                for (uint32_t i = 0; i < count; ++i) {
                    refs.push_back(first + i);
                }
            }
        };
        if (IsRunKind(kind) || (IsSelectorKind(kind) && kind != KIND_MASKED_SETTING_SWITCH)) {
            run(Operand(n), CountOf(Tail(n)));
        } else if (kind == KIND_MASKED_SETTING_SWITCH) {
            if (InNodes(Operand(n))) {
                refs.push_back(Operand(n));
            }
        } else if (kind == KIND_MASK_SPEC) {
            // The cases run as long as the switch that names this MaskSpec says.
            const auto owner = maskOwner_.find(n);
            if (owner != maskOwner_.end()) {
                run(Operand(n), CountOf(Tail(owner->second)));
            }
        } else if (IsCaseKind(kind)) {
            if (InNodes(Operand(n))) {
                refs.push_back(Operand(n));
            }
            if (kind == KIND_STRING_CASE && InNodes(Tail(n))) {
                refs.push_back(Tail(n));
            }
        }
    }

    // The MaskSpec of each MaskedSettingSwitch, and the string nodes of the
    // StringCases (read from stringPool, not bytePool).
    void FindMaskSpecsAndStrings() {
        for (uint32_t n = 0; n < image_.nodeCount; ++n) {
            if (Kind(n) == KIND_MASKED_SETTING_SWITCH && InNodes(Operand(n)) &&
                Kind(Operand(n)) == KIND_MASK_SPEC) {
                maskOwner_.emplace(Operand(n), n);
            }
            if (Kind(n) == KIND_STRING_CASE && InNodes(Tail(n)) &&
                Kind(Tail(n)) == KIND_LEAF_BYTES) {
                stringNode_.insert(Tail(n));
            }
        }
    }

    // Marks everything reachable from start; returns the marks.
    std::vector<bool> Reach(const std::vector<uint32_t>& starts) const {
        std::vector<bool> seen(image_.nodeCount, false);
        std::vector<uint32_t> stack;
        std::vector<uint32_t> refs;
        for (const uint32_t s : starts) {
            if (InNodes(s) && !seen[s]) {
                seen[s] = true;
                stack.push_back(s);
            }
        }
        while (!stack.empty()) {
            const uint32_t n = stack.back();
            stack.pop_back();
            References(n, refs);
            for (const uint32_t r : refs) {
                if (!seen[r]) {
                    seen[r] = true;
                    stack.push_back(r);
                }
            }
        }
        return seen;
    }

    // The item each node belongs to: the first item of the index whose
    // tree reaches it.
    void FindOwners() {
        FindMaskSpecsAndStrings();
        owner_.assign(image_.nodeCount, kNoItem);
        for (uint32_t i = 0; i < image_.itemCount; ++i) {
            const auto reached = Reach({image_.itemRoots[i]});
            for (uint32_t n = 0; n < image_.nodeCount; ++n) {
                if (reached[n] && owner_[n] == kNoItem) {
                    owner_[n] = image_.itemIds[i];
                }
            }
        }
    }

    void CheckPoolSlice(uint32_t n, uint32_t poolCount, const void* pool, const char* poolName) {
        const uint32_t first = Operand(n);
        const uint32_t count = CountOf(Tail(n));
        if (pool == nullptr) {
            NodeProblem(n, std::string("no ") + poolName, std::string("a ") + poolName +
                        " for its elements");
        } else if (!SliceFits(first, count, poolCount)) {
            NodeProblem(n, "elements " + std::to_string(first) + " + " + std::to_string(count),
                        std::string("a slice within the ") + std::to_string(poolCount) +
                            " elements of " + poolName);
        }
    }

    // A run child: anything the walk evaluates, but no case or MaskSpec,
    // and a Guard only directly under a GuardedSequence.
    void CheckChildren(uint32_t n) {
        const uint32_t first = Operand(n);
        const uint32_t count = CountOf(Tail(n));
        if (!SliceFits(first, count, image_.nodeCount)) {
            NodeProblem(n, "children " + std::to_string(first) + " to " +
                               std::to_string(static_cast<uint64_t>(first) + count - 1),
                        "a run below the node count " + std::to_string(image_.nodeCount));
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t child = first + i;
            const uint8_t kind = Kind(child);
            if (IsCaseKind(kind) || kind == KIND_MASK_SPEC) {
                NodeProblem(n, "child " + std::to_string(child) + " of kind " + KindText(kind),
                            "a leaf, run or selector as a child");
            } else if (kind == KIND_GUARD && Kind(n) != KIND_GUARDED_SEQUENCE) {
                NodeProblem(n, "child " + std::to_string(child) + " of kind Guard",
                            "Guards only under a GuardedSequence");
            }
        }
    }

    void CheckCases(uint32_t n, uint32_t first, uint32_t count) {
        const uint8_t selector = Kind(n);
        if (!SliceFits(first, count, image_.nodeCount)) {
            NodeProblem(n, "cases " + std::to_string(first) + " to " +
                               std::to_string(static_cast<uint64_t>(first) + count - 1),
                        "a run below the node count " + std::to_string(image_.nodeCount));
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t c = first + i;
            const uint8_t kind = Kind(c);
            const bool taken = kind == KIND_DEFAULT_CASE ||
                               (selector == KIND_STRING_SWITCH ? kind == KIND_STRING_CASE
                                                               : kind == KIND_VALUE_CASE ||
                                                                     kind == KIND_RANGE_CASE);
            if (!taken) {
                NodeProblem(n, "case " + std::to_string(c) + " of kind " + KindText(kind),
                            selector == KIND_STRING_SWITCH
                                ? "StringCase or DefaultCase"
                                : "ValueCase, RangeCase or DefaultCase");
            } else if (kind == KIND_DEFAULT_CASE && i + 1 != count) {
                NodeProblem(n, "DefaultCase " + std::to_string(c) + " at position " +
                                   std::to_string(i) + " of " + std::to_string(count),
                            "a DefaultCase only as the last case");
            }
        }
    }

    void CheckTarget(uint32_t n) {
        const uint32_t target = Operand(n);
        if (!InNodes(target)) {
            NodeProblem(n, "target " + std::to_string(target),
                        "a node below the node count " + std::to_string(image_.nodeCount));
            return;
        }
        const uint8_t kind = Kind(target);
        if (IsCaseKind(kind) || kind == KIND_MASK_SPEC || kind == KIND_GUARD) {
            NodeProblem(n, "target " + std::to_string(target) + " of kind " + KindText(kind),
                        "a leaf, run or selector as a target");
        }
    }

    void CheckNode(uint32_t n) {
        const uint8_t kind = Kind(n);
        const uint32_t tail = Tail(n);
        switch (kind) {
            case KIND_LEAF_BYTES:
            case KIND_LEAF_INT8:
            case KIND_LEAF_UINT8:
                if (!stringNode_.count(n)) {
                    CheckPoolSlice(n, image_.byteCount, image_.bytePool, "bytePool");
                }
                break;
            case KIND_LEAF_TEXT:
                CheckPoolSlice(n, image_.byteCount, image_.bytePool, "bytePool");
                if (image_.bytePool != nullptr &&
                    SliceFits(Operand(n), CountOf(tail), image_.byteCount) &&
                    (CountOf(tail) == 0 || image_.bytePool[Operand(n) + CountOf(tail) - 1] != 0)) {
                    NodeProblem(n, "a text without its terminating NUL",
                                "the NUL stored as the last of its count");
                }
                break;
            case KIND_LEAF_INT32:
                CheckPoolSlice(n, image_.int32Count, image_.int32Pool, "int32Pool");
                break;
            case KIND_LEAF_INT16:
            case KIND_LEAF_UINT16:
                CheckPoolSlice(n, image_.int16Count, image_.int16Pool, "int16Pool");
                break;
            case KIND_LEAF_COMPUTED:
                if (CountOf(tail) < 1 || CountOf(tail) > 7) {
                    NodeProblem(n, "sub-kind " + std::to_string(CountOf(tail)),
                                "a computed sub-kind from 1 to 7");
                }
                break;
            case KIND_SEQUENCE:
            case KIND_GUARDED_SEQUENCE:
            case KIND_GUARD:
                CheckChildren(n);
                break;
            case KIND_COUNTRY_SWITCH:
                if (KeyOf(tail) != kCountrySourceKey) {
                    NodeProblem(n, "source key " + Hex(KeyOf(tail)),
                                "the country-code source " + Hex(kCountrySourceKey));
                }
                CheckCases(n, Operand(n), CountOf(tail));
                break;
            case KIND_PRINTER_DATA_SWITCH:
                if (!IndexHolds(kValueNameItem)) {
                    NodeProblem(n, "no item " + Hex(kValueNameItem) + " in the index",
                                "the value-name item for a printer-data selector");
                }
                CheckCases(n, Operand(n), CountOf(tail));
                break;
            case KIND_SETTING_SWITCH:
            case KIND_STRING_SWITCH:
                CheckCases(n, Operand(n), CountOf(tail));
                break;
            case KIND_MASKED_SETTING_SWITCH: {
                const uint32_t maskNode = Operand(n);
                if (!InNodes(maskNode) || Kind(maskNode) != KIND_MASK_SPEC) {
                    NodeProblem(n, "operand " + std::to_string(maskNode) +
                                       (InNodes(maskNode) ? " of kind " + KindText(Kind(maskNode))
                                                          : std::string(" beyond the node table")),
                                "a MaskSpec node");
                } else {
                    CheckCases(n, Operand(maskNode), CountOf(tail));
                }
                break;
            }
            case KIND_MASK_SPEC:
                if (!maskOwner_.count(n)) {
                    NodeProblem(n, "a MaskSpec that no MaskedSettingSwitch names",
                                "a MaskSpec only behind its MaskedSettingSwitch");
                }
                break;
            case KIND_VALUE_CASE:
            case KIND_DEFAULT_CASE:
                CheckTarget(n);
                break;
            case KIND_STRING_CASE:
                CheckTarget(n);
                CheckStringNode(n);
                break;
            case KIND_RANGE_CASE:
                CheckTarget(n);
                if (image_.int32Pool == nullptr || tail >= image_.int32Count ||
                    image_.int32Count - tail < 2) {
                    NodeProblem(n, "bounds at int32Pool " + std::to_string(tail),
                                "two bounds within the " + std::to_string(image_.int32Count) +
                                    " elements of int32Pool");
                }
                break;
            default:
                NodeProblem(n, "kind " + std::to_string(kind), "a node kind from 1 to 21");
                break;
        }
    }

    void CheckStringNode(uint32_t n) {
        const uint32_t s = Tail(n);
        if (!InNodes(s) || Kind(s) != KIND_LEAF_BYTES) {
            NodeProblem(n, "string node " + std::to_string(s) +
                               (InNodes(s) ? " of kind " + KindText(Kind(s))
                                           : std::string(" beyond the node table")),
                        "a LeafBytes node holding the case string");
            return;
        }
        const uint32_t first = Operand(s);
        const uint32_t count = CountOf(Tail(s));
        if (image_.stringPool == nullptr || !SliceFits(first, count, image_.stringCount)) {
            NodeProblem(n, "string bytes " + std::to_string(first) + " + " + std::to_string(count),
                        "a slice within the " + std::to_string(image_.stringCount) +
                            " bytes of stringPool");
        }
    }

    bool IndexHolds(uint16_t id) const {
        for (uint32_t i = 0; i < image_.itemCount; ++i) {
            if (image_.itemIds[i] == id) {
                return true;
            }
        }
        return false;
    }

    // The nodes a walk of n descends into: run children, and the targets
    // of a selector's cases (the case nodes are scanned, not walked).
    void WalkEdges(uint32_t n, std::vector<uint32_t>& edges) const {
        edges.clear();
        const uint8_t kind = Kind(n);
        std::vector<uint32_t> refs;
        References(n, refs);
        if (IsRunKind(kind)) {
            edges = refs;
            return;
        }
        if (!IsSelectorKind(kind)) {
            return;
        }
        if (kind == KIND_MASKED_SETTING_SWITCH) {
            if (refs.empty()) {
                return;
            }
            std::vector<uint32_t> cases;
            References(refs.front(), cases);
            refs = cases;
        }
        for (const uint32_t c : refs) {
            if (IsCaseKind(Kind(c)) && InNodes(Operand(c))) {
                edges.push_back(Operand(c));
            }
        }
    }

    // Depth-first over the walk edges without recursion, so that a long or
    // cyclic corrupt chain cannot exhaust the stack. depth_[n] is the number
    // of nested walk levels below and including n.
    void CheckAcyclicAndDepth() {
        enum : uint8_t { kNew, kOpen, kDone };
        std::vector<uint8_t> state(image_.nodeCount, kNew);
        depth_.assign(image_.nodeCount, 1);
        struct Frame {
            uint32_t node;
            std::vector<uint32_t> edges;
            std::size_t next;
        };
        std::vector<Frame> stack;
        for (uint32_t start = 0; start < image_.nodeCount; ++start) {
            if (state[start] != kNew) {
                continue;
            }
            stack.push_back(Frame{start, {}, 0});
            WalkEdges(start, stack.back().edges);
            state[start] = kOpen;
            while (!stack.empty()) {
                Frame& top = stack.back();
                if (top.next == top.edges.size()) {
                    state[top.node] = kDone;
                    for (const uint32_t e : top.edges) {
                        depth_[top.node] = std::max(depth_[top.node], depth_[e] + 1);
                    }
                    stack.pop_back();
                    continue;
                }
                const uint32_t next = top.edges[top.next++];
                if (state[next] == kOpen) {
                    NodeProblem(top.node, "a walk back to node " + std::to_string(next) +
                                              ", which encloses it",
                                "an acyclic graph");
                    continue;
                }
                if (state[next] == kNew) {
                    state[next] = kOpen;
                    Frame frame{next, {}, 0};
                    WalkEdges(next, frame.edges);
                    stack.push_back(std::move(frame));
                }
            }
        }
        std::vector<uint32_t> starts(image_.itemRoots, image_.itemRoots + image_.itemCount);
        AddMembers(starts);
        uint32_t deepest = 0;
        for (const uint32_t s : starts) {
            if (!InNodes(s)) {
                continue;
            }
            deepest = std::max(deepest, depth_[s]);
            // The walk starts at level 0 and refuses a level above kMaxWalkDepth.
            if (depth_[s] > kMaxWalkDepth + 1) {
                NodeProblem(s, "a chain of " + std::to_string(depth_[s]) + " nested nodes",
                            "at most " + std::to_string(kMaxWalkDepth + 1) +
                                ", the deepest nesting the walk follows");
            }
        }
        out_.figures.maxDepth = deepest;
    }

    void AddMembers(std::vector<uint32_t>& starts) const {
        const BundleTable& b = image_.bundles;
        if (b.members != nullptr) {
            starts.insert(starts.end(), b.members, b.members + b.memberCount);
        }
    }

    void CheckReachability() {
        std::vector<uint32_t> starts(image_.itemRoots, image_.itemRoots + image_.itemCount);
        AddMembers(starts);
        const auto reached = Reach(starts);
        for (uint32_t n = 0; n < image_.nodeCount; ++n) {
            if (!reached[n]) {
                NodeProblem(n, "a node that no item root or bundle member reaches",
                            "every node reachable");
            }
        }
    }

    void CheckLeafKeys() {
        std::map<uint32_t, std::vector<bool>> reachedFrom;  // by root node
        for (uint32_t n = 0; n < image_.nodeCount; ++n) {
            if (!IsLeafKind(Kind(n))) {
                continue;
            }
            const uint16_t key = KeyOf(Tail(n));
            if (key == 0) {
                continue;
            }
            bool indexed = false;
            bool reached = false;
            for (uint32_t i = 0; i < image_.itemCount && !reached; ++i) {
                if (image_.itemIds[i] != key || !InNodes(image_.itemRoots[i])) {
                    indexed = indexed || image_.itemIds[i] == key;
                    continue;
                }
                indexed = true;
                auto found = reachedFrom.find(image_.itemRoots[i]);
                if (found == reachedFrom.end()) {
                    found = reachedFrom.emplace(image_.itemRoots[i], Reach({image_.itemRoots[i]}))
                                .first;
                }
                reached = found->second[n];
            }
            if (!indexed) {
                NodeProblem(n, "leaf key " + Hex(key) + ", which is not in the item index",
                            "every leaf key other than 0 indexed");
            } else if (!reached) {
                NodeProblem(n, "a leaf of item " + Hex(key) + " outside that item's tree",
                            "the leaf reachable from the root of item " + Hex(key));
            }
        }
    }

    void CheckChoiceLists() {
        const ChoiceListTable& c = image_.choiceLists;
        if (c.settingIndex == nullptr || c.length == nullptr || c.start == nullptr) {
            return;
        }
        for (uint32_t i = 0; i < c.listCount; ++i) {
            const int32_t start = c.start[i];
            if (start < 0 || !SliceFits(static_cast<uint32_t>(start), c.length[i], c.valueCount)) {
                Report(kNoNode, "choice list " + std::to_string(i) + " (setting " +
                                    std::to_string(c.settingIndex[i]) + ")",
                       "values " + std::to_string(start) + " + " + std::to_string(c.length[i]),
                       "a slice within the " + std::to_string(c.valueCount) + " choice values");
            }
        }
    }

    void CheckBundles() {
        const BundleTable& b = image_.bundles;
        if (b.ids == nullptr || b.length == nullptr || b.start == nullptr) {
            return;
        }
        for (uint32_t i = 0; i < b.bundleCount; ++i) {
            const std::string subject = "bundle " + std::to_string(i) + " (item " + Hex(b.ids[i]) + ")";
            if (!SliceFits(b.start[i], b.length[i], b.memberCount)) {
                Report(kNoNode, subject,
                       "members " + std::to_string(b.start[i]) + " + " + std::to_string(b.length[i]),
                       "a slice within the " + std::to_string(b.memberCount) + " bundle members");
                continue;
            }
            for (uint32_t m = 0; m < b.length[i]; ++m) {
                const uint32_t node = b.members[b.start[i] + m];
                if (!InNodes(node)) {
                    Report(kNoNode, subject + " member " + std::to_string(m),
                           "node " + std::to_string(node),
                           "a node below the node count " + std::to_string(image_.nodeCount));
                } else if (IsCaseKind(Kind(node)) || Kind(node) == KIND_MASK_SPEC ||
                           Kind(node) == KIND_GUARD) {
                    Report(kNoNode, subject + " member " + std::to_string(m),
                           "node " + std::to_string(node) + " of kind " + KindText(Kind(node)),
                           "a leaf, run or selector to start a walk at");
                }
            }
        }
    }

    // The Drv entry point answers the layout item from this table in every
    // image, and fails when any of its parts is missing.
    void CheckLayout() {
        const LayoutTable& l = image_.layout;
        if (l.keys == nullptr || l.recordsA == nullptr || l.recordsB == nullptr ||
            l.recordsC == nullptr || l.recordsD == nullptr) {
            Report(kNoNode, "table layoutTable", "a missing key table or record array",
                   "the key rows and all four record arrays");
            return;
        }
        std::set<std::array<int16_t, 6>> rows;
        for (uint32_t i = 0; i < l.keyCount; ++i) {
            const LayoutKey& k = l.keys[i];
            const std::string subject = "layout key row " + std::to_string(i);
            const std::pair<uint16_t, uint32_t> records[] = {
                {k.recordA, l.recordACount}, {k.recordB, l.recordBCount},
                {k.recordC, l.recordCCount}, {k.recordD, l.recordDCount}};
            const char* names[] = {"A", "B", "C", "D"};
            for (std::size_t r = 0; r < 4; ++r) {
                if (records[r].first >= records[r].second) {
                    Report(kNoNode, subject,
                           std::string("record") + names[r] + " " + std::to_string(records[r].first),
                           "an index below the " + std::to_string(records[r].second) +
                               " records of layoutRecords" + names[r]);
                }
            }
            if (!rows.insert({k.setting4, k.setting9, k.setting5, k.setting8, k.setting6, k.setting81})
                     .second) {
                Report(kNoNode, subject, "the six keys of an earlier row",
                       "unique rows (a repeated row is never reached)");
            }
        }
    }

    const DatabaseImage& image_;
    ImageVerification out_;
    std::vector<uint32_t> owner_;
    std::vector<uint32_t> depth_;
    std::map<uint32_t, uint32_t> maskOwner_;  // MaskSpec -> its MaskedSettingSwitch
    std::set<uint32_t> stringNode_;
};

}  // namespace

std::string KindText(uint8_t kind) {
    const char* name = NodeKindName(kind);
    return name != nullptr ? name : "kind " + std::to_string(kind);
}

ImageVerification VerifyImage(const DatabaseImage& image) {
    Verifier verifier(image);
    return verifier.Run();
}

}  // namespace hvl
