// image_graph.h - what the nodes of a database image mean as a graph: which
// kinds are leaves, selectors, cases and runs, what each node leads to, how a
// value case matches, and the item ids, sub-kinds and bounds that the image
// format itself names. Every reader of an image (the engine, the generator,
// the verifier and the tools) takes these rules from here.
#pragma once

#include <cstdint>

#include "hvlapi.h"
#include "image/database_image.h"

// The string-case rule runs once per case of a scan: taken inline, as the
// scan's own code, its argument state stays in registers.
#if defined(__GNUC__)
#define HVL_RULE_INLINE [[gnu::always_inline]] inline
#else
#define HVL_RULE_INLINE inline
#endif

namespace hvl {

// Item ids that the format itself names.
constexpr uint16_t kValueNameItem = 0x0008;     // printer-data value names by setting 0
constexpr uint16_t kCountrySourceKey = 0x500F;  // the only source key of a CountrySwitch
constexpr uint16_t kFragmentItem = 0x5008;      // command fragments gathered by bundles

// Deepest nesting the walk follows; a deeper (or cyclic) image gives RESULT_ERROR.
constexpr uint32_t kMaxWalkDepth = 64;

// The sub-kinds of a LeafComputed node (the count half of its tail): which
// value the library computes from the request instead of reading it.
enum class ComputedKind : uint16_t {
    PaperFormat = 1,             // ESC ( p paper-format command from the paper size settings
    MarginTable = 2,             // margin table from the paper size, width limited
    MarginTableFromMargins = 3,  // margin table from the margin size settings
    LengthFigure = 4,            // the paper-format command's length figure alone
    ClockBlock = 5,              // clock-setting block with the local time
    FlagCommand = 6,             // ESC ( $ flag command
    SilentBlock = 7,             // silent-mode block from the printer's stored window
};
constexpr uint16_t kFirstComputedKind = 1;
constexpr uint16_t kLastComputedKind = 7;

constexpr bool IsComputedKind(uint16_t subKind) {
    return subKind >= kFirstComputedKind && subKind <= kLastComputedKind;
}

constexpr bool IsKnownKind(uint8_t kind) { return kind >= KIND_LEAF_BYTES && kind <= KIND_RANGE_CASE; }

// True for the kinds the leaf rule applies to (1 to 7 and 18).
constexpr bool IsLeafKind(uint8_t kind) {
    // One bit per leaf kind: the walk asks this of every node it meets.
    constexpr uint32_t kLeafKinds = (((1u << (KIND_LEAF_TEXT + 1)) - 1) & ~((1u << KIND_LEAF_BYTES) - 1)) |
                                    (1u << KIND_LEAF_COMPUTED);
    return kind < 32 && ((kLeafKinds >> kind) & 1u) != 0;
}

// Leaves whose value is stored in a pool (all leaves but LeafComputed).
constexpr bool IsStoredLeafKind(uint8_t kind) { return kind >= KIND_LEAF_BYTES && kind <= KIND_LEAF_TEXT; }

// The pool a stored leaf's elements lie in, by their width: bytePool for
// LeafBytes, LeafText, LeafInt8 and LeafUInt8, int16Pool for LeafInt16 and
// LeafUInt16, int32Pool for LeafInt32.
enum class LeafPool : uint8_t { Bytes, Int16, Int32 };

[[nodiscard]] constexpr LeafPool PoolOf(uint8_t storedLeafKind) {
    switch (storedLeafKind) {
        case KIND_LEAF_INT32: return LeafPool::Int32;
        case KIND_LEAF_INT16:
        case KIND_LEAF_UINT16: return LeafPool::Int16;
        default: return LeafPool::Bytes;
    }
}

// Leaves whose value is an array of integers (from int32Pool, int16Pool or bytePool).
constexpr bool IsIntegerLeafKind(uint8_t kind) { return kind >= KIND_LEAF_INT32 && kind <= KIND_LEAF_UINT16; }

// Nodes that choose one of their cases by a value read at run time.
constexpr bool IsSelectorKind(uint8_t kind) {
    return (kind >= KIND_SETTING_SWITCH && kind <= KIND_COUNTRY_SWITCH) || kind == KIND_MASKED_SETTING_SWITCH;
}

// Selectors whose cases are value cases (ValueCase, RangeCase, DefaultCase).
constexpr bool IsValueSelectorKind(uint8_t kind) { return IsSelectorKind(kind) && kind != KIND_STRING_SWITCH; }

constexpr bool IsCaseKind(uint8_t kind) {
    return (kind >= KIND_VALUE_CASE && kind <= KIND_DEFAULT_CASE) || kind == KIND_RANGE_CASE;
}

// The case kinds a selector takes: a DefaultCase (last) under any selector,
// ValueCase and RangeCase under a value selector, StringCase under a StringSwitch.
constexpr bool SelectorTakesCase(uint8_t selectorKind, uint8_t caseKind) {
    if (caseKind == KIND_DEFAULT_CASE) return true;
    return IsValueSelectorKind(selectorKind) ? caseKind == KIND_VALUE_CASE || caseKind == KIND_RANGE_CASE
                                             : caseKind == KIND_STRING_CASE;
}

// The case kinds a selector takes, as messages name them.
constexpr const char* CasesTakenText(uint8_t selectorKind) {
    return IsValueSelectorKind(selectorKind) ? "ValueCase, RangeCase or DefaultCase" : "StringCase or DefaultCase";
}

// Nodes whose children are walked one after another until one answers.
constexpr bool IsRunKind(uint8_t kind) { return kind >= KIND_SEQUENCE && kind <= KIND_GUARD; }

// The format's name of a node kind; null for a kind the format does not define.
constexpr const char* NodeKindName(uint8_t kind) {
    constexpr const char* kNames[] = {
        nullptr,         "LeafBytes",         "LeafInt32",     "LeafInt8",      "LeafInt16",
        "LeafUInt8",     "LeafUInt16",        "LeafText",      "Sequence",      "GuardedSequence",
        "Guard",         "SettingSwitch",     "StringSwitch",  "PrinterDataSwitch", "CountrySwitch",
        "ValueCase",     "StringCase",        "DefaultCase",   "LeafComputed",  "MaskedSettingSwitch",
        "MaskSpec",      "RangeCase",
    };
    return IsKnownKind(kind) ? kNames[kind] : nullptr;
}

// Reads node `index` into *node when it lies inside the node table.
[[nodiscard]] constexpr bool NodeAt(const DatabaseImage& image, uint32_t index, NodeEntry* node) {
    if (image.nodes == nullptr || index >= image.nodeCount) return false;
    *node = image.nodes[index];
    return true;
}

// The MaskSpec that a MaskedSettingSwitch names; false when it lies outside
// the node table or is of another kind.
[[nodiscard]] constexpr bool MaskSpecOf(const DatabaseImage& image, NodeEntry maskedSwitch, NodeEntry* mask) {
    return NodeAt(image, OperandOf(maskedSwitch.head), mask) && NodeKindOf(mask->head) == KIND_MASK_SPEC;
}

// A stretch of consecutive nodes; it may reach past the node table.
struct NodeRun {
    uint32_t first = 0;
    uint32_t count = 0;
};

// The run a node heads: the children of a Sequence, GuardedSequence or
// Guard, or the cases of a selector. A MaskedSettingSwitch's cases begin at
// its MaskSpec's operand and are as many as the switch's count. False for the
// kinds that head no run and for a masked switch without its MaskSpec.
[[nodiscard]] constexpr bool RunOf(const DatabaseImage& image, NodeEntry node, NodeRun* run) {
    const uint8_t kind = NodeKindOf(node.head);
    if (!IsRunKind(kind) && !IsSelectorKind(kind)) return false;
    run->first = OperandOf(node.head);
    run->count = CountOf(node.tail);
    if (kind == KIND_MASKED_SETTING_SWITCH) {
        NodeEntry mask{};
        if (!MaskSpecOf(image, node, &mask)) return false;
        run->first = OperandOf(mask.head);
    }
    return true;
}

// How a node refers to another.
enum class NodeLink : uint8_t {
    Child,       // a run's child, walked in turn
    Case,        // a selector's case, scanned
    MaskSpec,    // the MaskSpec of a MaskedSettingSwitch
    Target,      // the node a case leads to
    CaseString,  // the LeafBytes node holding a StringCase's text (in stringPool)
};

// Calls visit(index, link) for every node that `node` refers to, in image
// order: a run's children, a selector's MaskSpec and cases, a case's target
// and a StringCase's text. Indices outside the node table are left out; a
// run reaching past the table is visited as far as it lies inside.
template <typename Visit>
constexpr void ForEachLink(const DatabaseImage& image, NodeEntry node, Visit&& visit) {
    const uint8_t kind = NodeKindOf(node.head);
    const auto inTable = [&](uint32_t index) { return image.nodes != nullptr && index < image.nodeCount; };
    if (IsCaseKind(kind)) {
        if (inTable(OperandOf(node.head))) visit(OperandOf(node.head), NodeLink::Target);
        if (kind == KIND_STRING_CASE && inTable(node.tail)) visit(node.tail, NodeLink::CaseString);
        return;
    }
    if (kind == KIND_MASKED_SETTING_SWITCH && inTable(OperandOf(node.head))) {
        visit(OperandOf(node.head), NodeLink::MaskSpec);
    }
    NodeRun run;
    if (!RunOf(image, node, &run)) return;
    const NodeLink link = IsRunKind(kind) ? NodeLink::Child : NodeLink::Case;
    for (uint32_t i = 0; i < run.count && inTable(run.first) && i < image.nodeCount - run.first; ++i) {
        visit(run.first + i, link);
    }
}

// Calls visit(index) for every node that a walk of `node` can go on to, in
// image order: a run's children, or the targets of a selector's cases (the
// cases themselves are scanned, not walked).
template <typename Visit>
constexpr void ForEachDescent(const DatabaseImage& image, NodeEntry node, Visit&& visit) {
    ForEachLink(image, node, [&](uint32_t index, NodeLink link) {
        if (link == NodeLink::Child) {
            visit(index);
        } else if (link == NodeLink::Case) {
            const NodeEntry choice = image.nodes[index];
            if (IsCaseKind(NodeKindOf(choice.head)) && OperandOf(choice.head) < image.nodeCount) {
                visit(OperandOf(choice.head));
            }
        }
    });
}

// Whether a case of a selector takes a value or a string. NoString: a
// StringCase was reached while the request carries no string argument for
// its switch (the answer is RESULT_NO_STRING).
enum class CaseMatch : uint8_t { No, Yes, Broken, NoString };

// The masked-switch rule: a SettingSwitch chooses its case by its setting's
// whole value (every bit kept), a MaskedSettingSwitch by the bits of it that
// its MaskSpec's tail keeps. False for any other kind, and for a masked
// switch whose MaskSpec is missing.
[[nodiscard]] constexpr bool SelectorMaskOf(const DatabaseImage& image, NodeEntry selector, uint32_t* mask) {
    const uint8_t kind = NodeKindOf(selector.head);
    if (kind == KIND_SETTING_SWITCH) {
        *mask = 0xFFFFFFFFu;
        return true;
    }
    NodeEntry maskNode{};
    if (kind != KIND_MASKED_SETTING_SWITCH || !MaskSpecOf(image, selector, &maskNode)) return false;
    *mask = maskNode.tail;
    return true;
}

// The value a setting selector compares its cases with: the setting under
// the selector's mask (SelectorMaskOf).
[[nodiscard]] constexpr int32_t SelectorValueOf(int32_t setting, uint32_t mask) {
    return static_cast<int32_t>(static_cast<uint32_t>(setting) & mask);
}

// The values a ValueCase or a RangeCase takes, low to high inclusive: the
// value equal to a ValueCase's tail, or int32Pool[j] to int32Pool[j + 1] for
// a RangeCase's tail j. False for any other kind, or a range outside the pool.
[[nodiscard]] constexpr bool CaseValues(const DatabaseImage& image, NodeEntry choice, int32_t* low, int32_t* high) {
    switch (NodeKindOf(choice.head)) {
        case KIND_VALUE_CASE:
            *low = *high = static_cast<int32_t>(choice.tail);
            return true;
        case KIND_RANGE_CASE: {
            const uint32_t j = choice.tail;
            if (image.int32Pool == nullptr || !SliceFits(j, 2, image.int32Count)) return false;
            *low = image.int32Pool[j];
            *high = image.int32Pool[j + 1];
            return true;
        }
        default:
            return false;
    }
}

// The value-case rule: a DefaultCase takes every value, a ValueCase or a
// RangeCase the values CaseValues gives. Broken for any other kind, or a
// range outside the pool.
[[nodiscard]] constexpr CaseMatch MatchValueCase(const DatabaseImage& image, NodeEntry choice, int32_t value) {
    if (NodeKindOf(choice.head) == KIND_DEFAULT_CASE) return CaseMatch::Yes;
    int32_t low = 0;
    int32_t high = 0;
    if (!CaseValues(image, choice, &low, &high)) return CaseMatch::Broken;
    return low <= value && value <= high ? CaseMatch::Yes : CaseMatch::No;
}

// The guard rule: a child of a GuardedSequence is walked unless it is a Guard
// whose key is another value than the sequence's setting holds.
[[nodiscard]] constexpr bool GuardAdmits(NodeEntry child, int32_t setting) {
    return NodeKindOf(child.head) != KIND_GUARD || static_cast<int32_t>(KeyOf(child.tail)) == setting;
}

// What a block scan of nodes stops at: a node of another kind than `kind`,
// or a node of that kind whose tail, masked with tailMask, is `tail`. A
// probe that no tail satisfies (tailMask 0, tail 1) stops at other kinds
// only. The probes below are the value-case and guard rules in the form a
// scan of eight nodes at a time tests: they pass over exactly the nodes the
// rule rejects and stop at every other.
struct NodeProbe {
    uint8_t kind = 0;
    uint32_t tailMask = 0;
    uint32_t tail = 1;
};

// The probe that passes over the value cases not taking value; whatever it
// stops at is decided by MatchValueCase (a ValueCase it stops at takes value).
constexpr NodeProbe ValueCaseProbe(int32_t value) {
    return {KIND_VALUE_CASE, 0xFFFFFFFFu, static_cast<uint32_t>(value)};
}

// The probe that passes over the Guards of another setting value (a Guard's
// key is 16 bits wide, so a value outside them passes over every Guard): it
// stops exactly where GuardAdmits admits.
constexpr NodeProbe GuardProbe(int32_t setting) {
    if (setting < 0 || setting > 0xFFFF) return {KIND_GUARD, 0, 1};
    return {KIND_GUARD, 0xFFFF0000u, static_cast<uint32_t>(setting) << 16};
}

// True when the probe stops at node.
[[nodiscard]] constexpr bool StopsAt(const NodeProbe& probe, const NodeEntry& node) {
    return NodeKindOf(node.head) != probe.kind || (node.tail & probe.tailMask) == probe.tail;
}

// The text a StringCase compares with: the bytes of the LeafBytes node its
// tail names. False when that node or its bytes lie outside the tables, or
// the node is of another kind.
// The tables it reads are passed one by one, so that a scan can hold them
// apart from the image (in registers) while it writes elsewhere; nodes holds
// nodeCount entries.
struct StringCaseTables {
    const NodeEntry* nodes;
    uint32_t nodeCount;
    const uint8_t* stringPool;
    uint32_t stringCount;
};
// The string node a StringCase names: false unless it lies in the node table
// and is a LeafBytes (the first test of a case, before its argument is read).
[[nodiscard]] constexpr bool StringCaseNode(const StringCaseTables& tables, NodeEntry stringCase, NodeEntry* bytes) {
    if (stringCase.tail >= tables.nodeCount) return false;
    *bytes = tables.nodes[stringCase.tail];
    return NodeKindOf(bytes->head) == KIND_LEAF_BYTES;
}
[[nodiscard]] constexpr bool StringCaseText(const StringCaseTables& tables, NodeEntry stringCase, const uint8_t** text,
                                            uint16_t* length) {
    NodeEntry bytes{};
    if (!StringCaseNode(tables, stringCase, &bytes)) return false;
    const uint32_t offset = OperandOf(bytes.head);
    const uint16_t count = CountOf(bytes.tail);
    if (tables.stringPool == nullptr || !SliceFits(offset, count, tables.stringCount)) return false;
    *text = tables.stringPool + offset;
    *length = count;
    return true;
}
[[nodiscard]] constexpr bool StringCaseText(const DatabaseImage& image, NodeEntry stringCase, const uint8_t** text,
                                            uint16_t* length) {
    return image.nodes != nullptr &&
           StringCaseText({image.nodes, image.nodeCount, image.stringPool, image.stringCount}, stringCase, text,
                          length);
}

// The string-argument rule: a StringSwitch compares strings[index] of the
// request, which carries it when its strings are set and index is below
// stringCount; a null entry reads as the empty string. False when the
// request does not carry it (the answer is then RESULT_NO_STRING).
[[nodiscard]] constexpr bool StringArgumentOf(const RequestRecord* request, uint32_t index, const char** text) {
    if (request == nullptr || request->strings == nullptr || index >= request->stringCount) return false;
    *text = request->strings[index] != nullptr ? request->strings[index] : "";
    return true;
}

// A string argument as a StringSwitch's cases compare it, read once for all
// of them. Its length is learnt only as far as the cases need it: `scanned`
// bytes are known to hold no NUL, and `length` is set once the NUL is found,
// so no byte is read beyond one past the longest case string compared.
struct StringArgument {
    const char* text = nullptr;  // null until a StringCase needs it
    uint32_t scanned = 0;
    bool lengthKnown = false;
    uint32_t length = 0;

    // True when the argument has exactly `wanted` bytes before its NUL.
    [[nodiscard]] HVL_RULE_INLINE constexpr bool LengthIs(uint16_t wanted) {
        if (lengthKnown) return length == wanted;
        while (!lengthKnown && scanned <= wanted) {
            if (text[scanned] == '\0') {
                lengthKnown = true;
                length = scanned;
            } else {
                ++scanned;
            }
        }
        return lengthKnown && length == wanted;
    }
};

// The string-case rule: a DefaultCase takes every argument, a StringCase the
// argument whose bytes before its NUL are its text, no more and no fewer,
// tested cheapest first (length, first byte, the rest). A StringCase needs
// the argument, which is taken from request's strings[stringIndex]
// (StringArgumentOf) at the first StringCase, after its string node and
// before its text is looked up in the pool: a request without the argument
// is NoString whatever the pool holds, Broken when the node itself is.
// Broken for any other kind, or a StringCase whose text StringCaseText
// cannot find. An argument whose text is set is compared as it is.
// The rule is written in two halves, before and after the argument is read,
// which a scan of a switch's cases takes apart (its first case, then every
// later one): the once-only test of the argument stays out of its loop.
// MatchStringCase below joins them for a single case.

// The string-case rule at a case once the argument is read (argument.text set).
[[nodiscard]] HVL_RULE_INLINE constexpr CaseMatch MatchStringCaseRead(const StringCaseTables& tables,
                                                                      NodeEntry choice, StringArgument& argument) {
    const uint8_t kind = NodeKindOf(choice.head);
    if (kind != KIND_STRING_CASE) return kind == KIND_DEFAULT_CASE ? CaseMatch::Yes : CaseMatch::Broken;
    const uint8_t* text = nullptr;
    uint16_t length = 0;
    if (!StringCaseText(tables, choice, &text, &length)) [[unlikely]] {
        return CaseMatch::Broken;
    }
    if (!argument.LengthIs(length)) return CaseMatch::No;
    const auto* bytes = reinterpret_cast<const uint8_t*>(argument.text);
    if (length != 0 && text[0] != bytes[0]) return CaseMatch::No;
    for (uint16_t i = 1; i < length; ++i) {
        if (text[i] != bytes[i]) return CaseMatch::No;
    }
    return CaseMatch::Yes;
}

// The step of the string-case rule at a StringCase that meets the argument
// unread: its string node is tested first, then the argument is read, and
// the pool only after (by MatchStringCaseRead), so a sound node whose text
// the pool lacks fails only a call that brings the argument. Yes when the
// argument is read; Broken or NoString otherwise.
[[nodiscard]] HVL_RULE_INLINE constexpr CaseMatch TakeStringArgument(const StringCaseTables& tables,
                                                                     NodeEntry stringCase,
                                                                     const RequestRecord* request,
                                                                     uint32_t stringIndex, StringArgument& argument) {
    NodeEntry stringNode{};
    if (!StringCaseNode(tables, stringCase, &stringNode)) return CaseMatch::Broken;
    if (!StringArgumentOf(request, stringIndex, &argument.text)) return CaseMatch::NoString;
    return CaseMatch::Yes;
}

// The string-case rule at a case while the argument is not yet read
// (argument.text null): a StringCase reads it (TakeStringArgument). A result
// of No leaves the argument read.
[[nodiscard]] HVL_RULE_INLINE constexpr CaseMatch MatchStringCaseUnread(const StringCaseTables& tables,
                                                                        NodeEntry choice,
                                                                        const RequestRecord* request,
                                                                        uint32_t stringIndex,
                                                                        StringArgument& argument) {
    if (NodeKindOf(choice.head) == KIND_STRING_CASE) {
        const CaseMatch taken = TakeStringArgument(tables, choice, request, stringIndex, argument);
        if (taken != CaseMatch::Yes) return taken;
    }
    return MatchStringCaseRead(tables, choice, argument);
}

// The string-case rule at any case: reads the argument at the first
// StringCase, and compares it as it is once read. The comparison is written
// once here, not once per half, so a caller holds one copy of it.
[[nodiscard]] HVL_RULE_INLINE constexpr CaseMatch MatchStringCase(const StringCaseTables& tables, NodeEntry choice,
                                                                  const RequestRecord* request, uint32_t stringIndex,
                                                                  StringArgument& argument) {
    if (argument.text == nullptr && NodeKindOf(choice.head) == KIND_STRING_CASE) {
        const CaseMatch taken = TakeStringArgument(tables, choice, request, stringIndex, argument);
        if (taken != CaseMatch::Yes) return taken;
    }
    return MatchStringCaseRead(tables, choice, argument);
}

// The string-case rule for an argument already read (a NUL-terminated text,
// as a request holds it).
[[nodiscard]] constexpr CaseMatch MatchStringCase(const DatabaseImage& image, NodeEntry choice, const char* argument) {
    if (image.nodes == nullptr) return CaseMatch::Broken;
    StringArgument read{argument};
    return MatchStringCase({image.nodes, image.nodeCount, image.stringPool, image.stringCount}, choice, nullptr, 0,
                           read);
}

}  // namespace hvl
