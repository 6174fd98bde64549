// tree_walk.cpp - the recursive walk over sequences and selectors.
//
// The walk is depth-bounded: an image whose nesting is deeper than
// kMaxWalkDepth, or that loops back on itself, fails with RESULT_ERROR
// instead of exhausting the stack.
#include "engine/tree_walk.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/first_match.h"
#include "engine/item_lookup.h"
#include "engine/printer_data.h"
#include "image/image_graph.h"
#include "request/request_record.h"

// The case scan is the walk's most frequent step. Inlined where it is
// taken, its step result stays in registers rather than being packed into a
// return value and unpacked again, which costs a tenth of a deep walk.
#if defined(__GNUC__)
#define HVL_WALK_INLINE [[gnu::always_inline]] inline
#else
#define HVL_WALK_INLINE inline
#endif

namespace hvl {
namespace {

struct Walk {
    const DatabaseImage& image;
    uint32_t itemId;
    const RequestRecord* request;
    LeafRef* leafRef;
    CallContext* call;
};

// What one step of the walk leaves: the walk's answer, or one node still to
// walk, one level deeper (a chosen case's target, or a run's last child).
// Whatever that node yields is the result of the step, so the walk goes on
// with it in a loop instead of a nested call.
struct Step {
    enum class Kind : uint8_t { Answer, WalkOn };
    Kind kind;
    int32_t result;  // the answer, for Kind::Answer
    NodeEntry next;  // the node to walk on with, for Kind::WalkOn
};

constexpr Step Answered(int32_t result) { return {Step::Kind::Answer, result, {}}; }
constexpr Step WalkOn(NodeEntry next) { return {Step::Kind::WalkOn, RESULT_OK, next}; }

[[nodiscard]] int32_t WalkAt(const Walk& walk, NodeEntry node, uint32_t depth);

// The run of a node whose kind the caller has dispatched on: a run kind or
// a selector other than a MaskedSettingSwitch, which RunOf never refuses.
[[nodiscard]] NodeRun RunOfKnownKind(const DatabaseImage& image, NodeEntry node) {
    NodeRun run;
    [[maybe_unused]] const bool heads = RunOf(image, node, &run);
    assert(heads && NodeKindOf(node.head) != KIND_MASKED_SETTING_SWITCH);
    return run;
}

// The nodes of a run that lie inside the node table, [begin, end), counted
// from its first; cutShort when the run reaches past the table. A scan reads
// these without a check per node and fails with RESULT_ERROR where they end
// short: an index past the table fails only when the scan reaches it, after
// the nodes before it have been evaluated.
struct RunInTable {
    const NodeEntry* begin = nullptr;
    const NodeEntry* end = nullptr;
    bool cutShort = false;
};

[[nodiscard]] HVL_WALK_INLINE RunInTable InTable(const DatabaseImage& image, NodeRun run) {
    // Every scan of a run comes after WalkNode's test for a node table.
    assert(image.nodes != nullptr);
    if (run.first >= image.nodeCount) return {nullptr, nullptr, run.count != 0};
    const uint32_t room = image.nodeCount - run.first;
    const uint32_t reach = run.count < room ? run.count : room;
    return {image.nodes + run.first, image.nodes + run.first + reach, reach < run.count};
}

// The first node of the run from `from` on that the probe stops at, or the
// run's end. The scan may read on to the end of the node table.
[[nodiscard]] HVL_WALK_INLINE const NodeEntry* FirstStopIn(const DatabaseImage& image, const RunInTable& nodes,
                                                           const NodeEntry* from, NodeProbe probe) {
    const auto readable = static_cast<uint32_t>(image.nodes + image.nodeCount - from);
    return from + FirstStop(from, static_cast<uint32_t>(nodes.end - from), readable, probe);
}

// What a scan that found nothing answers: RESULT_ERROR when it stopped at
// the end of the node table, RESULT_NO_VALUE when it saw the whole run.
[[nodiscard]] int32_t ScanEnd(const RunInTable& nodes) { return nodes.cutShort ? RESULT_ERROR : RESULT_NO_VALUE; }

// The leaf rule: the leaf answers when its key is the requested id. The
// reference is written as one 64-bit word: the caller reads it back whole at
// once, and a read spanning two separate 32-bit writes waits for both.
[[nodiscard]] int32_t MatchLeaf(const Walk& walk, NodeEntry leaf) {
    if (KeyOf(leaf.tail) != static_cast<uint16_t>(walk.itemId)) return RESULT_NO_VALUE;
    const LeafRef ref{leaf.head, leaf.tail};
    uint64_t whole = 0;
    static_assert(sizeof whole == sizeof ref, "a LeafRef is two 32-bit words");
    std::memcpy(&whole, &ref, sizeof whole);
    std::memcpy(walk.leafRef, &whole, sizeof whole);
    return RESULT_OK;
}

// The step to the target of a chosen case.
[[nodiscard]] Step ToTarget(const DatabaseImage& image, NodeEntry choice) {
    NodeEntry target{};
    if (!NodeAt(image, OperandOf(choice.head), &target)) return Answered(RESULT_ERROR);
    return WalkOn(target);
}

// Walks all but the last node of a run. The first result other than
// RESULT_NO_VALUE ends the run; otherwise the last node is left to walk on.
[[nodiscard]] Step StepRun(const Walk& walk, NodeRun run, uint32_t depth) {
    if (run.count == 0) return Answered(RESULT_NO_VALUE);
    // Every node of the run would be walked one level deeper, past the bound.
    if (depth >= kMaxWalkDepth) return Answered(RESULT_ERROR);
    const RunInTable nodes = InTable(walk.image, run);
    // A whole run's last node is left to walk on; a cut one is scanned to its cut.
    const NodeEntry* const stop = nodes.cutShort ? nodes.end : nodes.end - 1;
    for (const NodeEntry* current = nodes.begin; current != stop; ++current) {
        const NodeEntry child = *current;
        // Leaf children (most children of a run) take the leaf rule here
        // rather than a call; the depth test WalkAt would make for them is
        // the one made above for the whole run.
        const int32_t result = IsLeafKind(NodeKindOf(child.head)) ? MatchLeaf(walk, child)
                                                                  : WalkAt(walk, child, depth + 1);
        if (result != RESULT_NO_VALUE) return Answered(result);
    }
    if (nodes.cutShort) return Answered(RESULT_ERROR);
    return WalkOn(*stop);
}

// Walks a run; the first result other than RESULT_NO_VALUE ends it.
[[nodiscard]] int32_t WalkRun(const Walk& walk, NodeRun run, uint32_t depth) {
    const Step step = StepRun(walk, run, depth);
    return step.kind == Step::Kind::WalkOn ? WalkAt(walk, step.next, depth + 1) : step.result;
}

// Reads settings[index]; false when the request does not carry it.
[[nodiscard]] bool SettingAt(const RequestRecord* request, uint32_t index, int32_t* value) {
    if (!HasSetting(request, index)) return false;
    *value = request->settings[index];
    return true;
}

[[nodiscard]] int32_t WalkGuardedRun(const Walk& walk, NodeEntry node, uint32_t depth) {
    const NodeRun run = RunOfKnownKind(walk.image, node);
    const uint16_t settingIndex = KeyOf(node.tail);
    const RunInTable nodes = InTable(walk.image, run);
    // The setting is read when the first Guard needs it, and kept for the
    // Guards after it: the request does not change during a call.
    bool haveSetting = false;
    int32_t setting = 0;
    for (const NodeEntry* current = nodes.begin; current != nodes.end; ++current) {
        if (NodeKindOf(current->head) == KIND_GUARD) {
            if (!haveSetting) {
                if (!SettingAt(walk.request, settingIndex, &setting)) return RESULT_BAD_SETTINGS;
                haveSetting = true;
            }
            // Guards of other values are passed over a block at a time, to
            // the Guard of the setting's value or the next other child: the
            // first child the guard rule admits.
            current = FirstStopIn(walk.image, nodes, current, GuardProbe(setting));
            if (current == nodes.end) break;
            assert(GuardAdmits(*current, setting));
        }
        const NodeEntry child = *current;
        const int32_t result = NodeKindOf(child.head) == KIND_GUARD
                                   ? WalkRun(walk, RunOfKnownKind(walk.image, child), depth + 1)
                                   : WalkAt(walk, child, depth + 1);
        if (result != RESULT_NO_VALUE) return result;
    }
    return ScanEnd(nodes);
}

// Scans the value cases of a selector for its value: the first that matches
// leads on to its target. The value cases that do not take the value are
// passed over a block at a time; every other case is taken by the rule.
[[nodiscard]] HVL_WALK_INLINE Step ChooseValueCase(const DatabaseImage& image, NodeRun cases, int32_t value) {
    const RunInTable nodes = InTable(image, cases);
    const NodeProbe probe = ValueCaseProbe(value);
    for (const NodeEntry* current = nodes.begin; current != nodes.end; ++current) {
        current = FirstStopIn(image, nodes, current, probe);
        if (current == nodes.end) break;
        const NodeEntry choice = *current;
        // The probe stops at a ValueCase only when its tail is the value.
        if (NodeKindOf(choice.head) == KIND_VALUE_CASE) return ToTarget(image, choice);
        const CaseMatch match = MatchValueCase(image, choice, value);
        if (match == CaseMatch::Broken) return Answered(RESULT_ERROR);
        if (match == CaseMatch::Yes) return ToTarget(image, choice);
    }
    return Answered(ScanEnd(nodes));
}

// The value that a MaskedSettingSwitch or CountrySwitch chooses its case by
// (WalkAt reads a SettingSwitch's setting itself).
[[nodiscard]] int32_t SelectorValue(const Walk& walk, NodeEntry node, int32_t* value) {
    const uint8_t kind = NodeKindOf(node.head);
    if (kind == KIND_COUNTRY_SWITCH) {
        return GetUserCountryCode(KeyOf(node.tail), value) == 0 ? RESULT_OK : RESULT_ERROR;
    }
    assert(kind == KIND_MASKED_SETTING_SWITCH);
    // WalkAt took the cases through RunOf, which refuses a masked switch
    // without its MaskSpec.
    NodeEntry mask{};
    [[maybe_unused]] const bool masked = MaskSpecOf(walk.image, node, &mask);
    assert(masked);
    if (walk.request == nullptr) return RESULT_ERROR;
    if (!SettingAt(walk.request, KeyOf(node.tail), value)) return RESULT_BAD_SETTINGS;
    *value = static_cast<int32_t>(static_cast<uint32_t>(*value) & mask.tail);
    return RESULT_OK;
}

[[nodiscard]] int32_t WalkPrinterDataSelector(const Walk& walk, NodeEntry node, uint32_t depth) {
    const DatabaseImage& image = walk.image;
    NodeEntry nameRoot{};
    const int32_t found = FindItemRoot(image, kValueNameItem, &nameRoot);
    if (found != RESULT_OK) return found;

    RequestRecord* scratch = CopyRequestRecord(kCopyKindValueName, nullptr);
    if (scratch == nullptr) return RESULT_ERROR;
    const_cast<int32_t*>(scratch->settings)[0] = KeyOf(node.tail);
    LeafRef name{};
    // The nested walk counts toward the same depth, so an item 0x0008 whose
    // own tree holds a printer-data selector cannot recurse without end.
    const Walk nameWalk{image, kValueNameItem, scratch, &name, walk.call};
    const int32_t named = WalkAt(nameWalk, nameRoot, depth + 1);
    FreeRequestRecord(scratch);
    if (named != RESULT_OK) return RESULT_ERROR;

    // The first step of the call that needs the printer: a printer the
    // caller only named is opened here.
    const platform::PrinterHandle printer = PrinterHandleOf(walk.call, walk.request);
    if (printer == nullptr) return RESULT_NO_TARGET;
    const NodeRun cases = RunOfKnownKind(image, node);
    int32_t value = 0;
    const int32_t read = ReadPrinterDataDword(image, printer, name.head, name.tail, &value);
    Step step = Answered(RESULT_NO_VALUE);
    if (read == 0) {
        step = ChooseValueCase(image, cases, value);
    } else if (read != 1) {
        return RESULT_ERROR;
    } else if (cases.count != 0) {
        // The value could not be read: only a final DefaultCase answers.
        const RunInTable nodes = InTable(image, cases);
        if (nodes.cutShort) return RESULT_ERROR;
        const NodeEntry lastCase = *(nodes.end - 1);
        if (NodeKindOf(lastCase.head) != KIND_DEFAULT_CASE) return RESULT_NO_VALUE;
        step = ToTarget(image, lastCase);
    }
    return step.kind == Step::Kind::WalkOn ? WalkAt(walk, step.next, depth + 1) : step.result;
}

// The string argument of a StringSwitch, read once for all its cases. The
// argument's length is learnt only as far as the cases need it: `scanned`
// bytes are known to hold no NUL, and `length` is set once the NUL is found.
// So no byte is read beyond one past the longest case string compared, as a
// fresh test per case would read.
struct StringArgument {
    const char* text = nullptr;
    uint32_t scanned = 0;
    bool lengthKnown = false;
    uint32_t length = 0;
};

// True when the argument has exactly `length` bytes before its NUL.
[[nodiscard]] bool ArgumentLengthIs(StringArgument& argument, uint16_t length) {
    if (argument.lengthKnown) return argument.length == length;
    while (!argument.lengthKnown && argument.scanned <= length) {
        if (argument.text[argument.scanned] == '\0') {
            argument.lengthKnown = true;
            argument.length = argument.scanned;
        } else {
            ++argument.scanned;
        }
    }
    return argument.lengthKnown && argument.length == length;
}

// Scans the cases of a StringSwitch: the first that matches leads on to its
// target. Most cases differ from the argument in length, which is tested
// first; then the first byte, and only then the rest.
[[nodiscard]] Step ChooseStringCase(const Walk& walk, NodeEntry node) {
    const DatabaseImage& image = walk.image;
    const NodeRun cases = RunOfKnownKind(image, node);
    const uint16_t stringIndex = KeyOf(node.tail);
    const RunInTable nodes = InTable(image, cases);
    // The tables a case reads, held apart from the image for the scan.
    const StringCaseTables tables{image.nodes, image.nodeCount, image.stringPool, image.stringCount};
    StringArgument argument;
    for (const NodeEntry* at = nodes.begin; at != nodes.end; ++at) {
        const NodeEntry current = *at;
        const uint8_t kind = NodeKindOf(current.head);
        if (kind == KIND_STRING_CASE) {
            const uint8_t* text = nullptr;
            uint16_t length = 0;
            const bool readable = StringCaseText(tables, current, &text, &length);
            if (argument.text == nullptr) {
                // Needed only once a StringCase is reached; then taken once,
                // after the case's string node and before its text is read
                // from the pool: a sound node whose text the pool lacks fails
                // only a call that brings the argument.
                NodeEntry stringNode{};
                if (!readable && !StringCaseNode(tables, current, &stringNode)) return Answered(RESULT_ERROR);
                const RequestRecord* request = walk.request;
                if (request == nullptr || request->strings == nullptr || stringIndex >= request->stringCount) {
                    return Answered(RESULT_NO_STRING);
                }
                argument.text = request->strings[stringIndex];
                if (argument.text == nullptr) argument.text = "";
            }
            if (!readable) return Answered(RESULT_ERROR);
            // The string-case rule, tested cheapest first: most cases differ
            // from the argument in length, then in the first byte.
            if (!ArgumentLengthIs(argument, length)) continue;
            const auto* bytes = reinterpret_cast<const uint8_t*>(argument.text);
            if (length != 0 && (text[0] != bytes[0] || BytesEqual(text, bytes, length) != 1)) continue;
        } else if (kind != KIND_DEFAULT_CASE) {
            return Answered(RESULT_ERROR);
        }
        return ToTarget(image, current);
    }
    return Answered(ScanEnd(nodes));
}

int32_t WalkAt(const Walk& walk, NodeEntry node, uint32_t depth) {
    // Each pass evaluates one node. A selector's chosen target and a run's
    // last child give the step's whole result, so they are walked by the
    // next pass, one level deeper, rather than by a nested call.
    for (;; ++depth) {
        if (depth > kMaxWalkDepth) return RESULT_ERROR;
        const uint8_t kind = NodeKindOf(node.head);
        if (IsLeafKind(kind)) return MatchLeaf(walk, node);
        // Every node past a leaf came from the node table (WalkNode tests
        // that there is one before the first).
        assert(walk.image.nodes != nullptr);
        Step step;
        switch (kind) {
            case KIND_SEQUENCE:
            case KIND_GUARD:
            case KIND_VALUE_CASE:
            case KIND_DEFAULT_CASE:
                step = StepRun(walk, NodeRun{OperandOf(node.head), CountOf(node.tail)}, depth);
                break;
            case KIND_GUARDED_SEQUENCE:
                return WalkGuardedRun(walk, node, depth);
            case KIND_SETTING_SWITCH:
            case KIND_COUNTRY_SWITCH:
            case KIND_MASKED_SETTING_SWITCH: {
                NodeRun cases;
                int32_t value = 0;
                if (kind == KIND_SETTING_SWITCH) {
                    // The most common selector: its cases follow its operand
                    // and its value is a setting as the request holds it.
                    cases = NodeRun{OperandOf(node.head), CountOf(node.tail)};
                    if (walk.request == nullptr) return RESULT_ERROR;
                    if (!SettingAt(walk.request, KeyOf(node.tail), &value)) return RESULT_BAD_SETTINGS;
                } else {
                    if (!RunOf(walk.image, node, &cases)) return RESULT_ERROR;
                    const int32_t read = SelectorValue(walk, node, &value);
                    if (read != RESULT_OK) return read;
                }
                step = ChooseValueCase(walk.image, cases, value);
                break;
            }
            case KIND_PRINTER_DATA_SWITCH:
                return WalkPrinterDataSelector(walk, node, depth);
            case KIND_STRING_SWITCH:
                step = ChooseStringCase(walk, node);
                break;
            default:
                return RESULT_ERROR;
        }
        if (step.kind == Step::Kind::Answer) return step.result;
        node = step.next;
    }
}

// Both WalkNodes: `call` is no argument (no call context) or the context.
template <typename... Call>
HVL_WALK_INLINE int32_t WalkNodeIn(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                                   uint32_t head, uint32_t tail, LeafRef* leafRef, Call... call) {
    if (leafRef == nullptr) return RESULT_ERROR;
    // Only a leaf is answered without the node table; the walk reads it from
    // every other node on, so its absence is tested here once.
    if (image.nodes == nullptr && !IsLeafKind(NodeKindOf(head))) return RESULT_ERROR;
    const Walk walk{image, itemId, request, leafRef, ContextOf(call...)};
    return WalkAt(walk, NodeEntry{head, tail}, 0);
}

}  // namespace

int32_t WalkNode(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, uint32_t head,
                 uint32_t tail, LeafRef* leafRef) {
    return WalkNodeIn(image, itemId, request, head, tail, leafRef);
}

int32_t WalkNode(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, uint32_t head,
                 uint32_t tail, LeafRef* leafRef, CallContext* call) {
    return WalkNodeIn(image, itemId, request, head, tail, leafRef, call);
}

int BytesEqual(const uint8_t* a, const uint8_t* b, uint16_t n) {
    if (a == nullptr || b == nullptr) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return 0;
    }
    return 1;
}

}  // namespace hvl
