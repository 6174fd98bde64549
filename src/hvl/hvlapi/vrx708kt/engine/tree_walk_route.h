// tree_walk_route.h - the route through an item's tree: the one walk over
// sequences and selectors to the leaf that answers, written once as a
// template over an observer. The library walks it with NoWalkObserver, whose
// empty hooks and empty node indices compile away; a tool that needs the
// path (which nodes a request passes, where it ends) walks the same code
// with an observer of its own, so the path it shows is the library's.
//
// The walk is depth-bounded: an image whose nesting is deeper than
// kMaxWalkDepth, or that loops back on itself, fails with RESULT_ERROR
// instead of exhausting the stack.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/first_match.h"
#include "engine/item_lookup.h"
#include "engine/printer_data.h"
#include "hvlapi.h"
#include "image/database_image.h"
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

// Why a walk ended at a node without a value.
enum class WalkStop : uint8_t {
    OutsideTable,      // the node, or part of its run, lies outside the node table
    TooDeep,           // deeper than kMaxWalkDepth
    MissingSetting,    // the request does not carry the setting it reads
    MissingString,     // the request does not carry the string argument it reads
    NoMaskSpec,        // a MaskedSettingSwitch without its MaskSpec
    BrokenCase,        // a case the selector cannot take or whose data is missing
    NoValueCase,       // no case takes the value (given with the stop)
    NoStringCase,      // no case takes the string argument
    ByPrinterData,     // a PrinterDataSwitch, walked unobserved (OutsideValues::Unobserved)
    ByCountry,         // a CountrySwitch, walked unobserved (OutsideValues::Unobserved)
    UnknownKind,       // not a kind the walk takes
};

// What the walk reads from the request.
enum class WalkRead : uint8_t { Setting, String };

// How a walk treats a selector that chooses by a value from outside the
// request (printer data, the user's locale).
enum class OutsideValues : uint8_t {
    Read,        // reads the value, as the library does
    Unobserved,  // reads it, but walks on below the selector unobserved
    Chosen,      // reads nothing: the observer chooses the case (OutsideCase)
};

// The node index of a walk that nobody observes: nothing, passed in no register.
struct NoNodeIndex {
    constexpr NoNodeIndex() = default;
    constexpr explicit NoNodeIndex(uint32_t) {}
};

// The observer of the shipped library: sees nothing, costs nothing.
struct NoWalkObserver {
    using Index = NoNodeIndex;
    static constexpr OutsideValues kOutsideValues = OutsideValues::Read;
    void Begin(Index) {}
    void GoOn(Index, Index) {}
    void Answer(Index) {}
    void Stop(Index, WalkStop, int32_t) {}
    void Reads(WalkRead, uint32_t) {}
    uint32_t OutsideCase(Index, uint32_t) { return 0; }
};

// An observer has, with Index either NoNodeIndex or uint32_t (a node's
// position in the node table):
//   Begin(at)              the walk starts at node `at`
//   GoOn(from, to)         it goes on from node `from` to node `to`
//   Answer(leaf)           the leaf at `leaf` answers
//   Stop(at, why, value)   it ends at `at` without a value (value: NoValueCase's)
//   Reads(what, index)     it reads setting or string argument `index` of
//                          the request (each time it is read)
//   OutsideCase(at, count) for kOutsideValues Chosen: the position of the
//                          case (of the count inside the node table) that
//                          the selector at `at` takes
//   kOutsideValues         how a selector that chooses by printer data or
//                          the locale is walked

namespace walk_route {

template <typename Observer>
struct Walk {
    const DatabaseImage& image;
    uint32_t itemId;
    const RequestRecord* request;
    LeafRef* leafRef;
    // The call's own printer and private record; null for a call whose
    // printer is the handle in its record.
    CallContext* call;
    Observer& observer;
};

template <typename Observer>
using IndexOf = typename Observer::Index;

// The index of a node read through a pointer into the node table.
template <typename Index>
[[nodiscard]] HVL_WALK_INLINE Index At(const DatabaseImage& image, const NodeEntry* node) {
    if constexpr (std::is_same_v<Index, NoNodeIndex>) {
        return Index{};
    } else {
        return static_cast<Index>(node - image.nodes);
    }
}

// What one step of the walk leaves: the walk's answer, or one node still to
// walk, one level deeper (a chosen case's target, or a run's last child).
// Whatever that node yields is the result of the step, so the walk goes on
// with it in a loop instead of a nested call.
template <typename Index>
struct Step {
    enum class Kind : uint8_t { Answer, WalkOn };
    Kind kind;
    int32_t result;             // the answer, for Kind::Answer
    NodeEntry next;             // the node to walk on with, for Kind::WalkOn
    [[no_unique_address]] Index nextAt;
};

template <typename Index>
[[nodiscard]] constexpr Step<Index> Answered(int32_t result) {
    return {Step<Index>::Kind::Answer, result, {}, Index{}};
}
template <typename Index>
[[nodiscard]] constexpr Step<Index> WalkOn(NodeEntry next, Index nextAt) {
    return {Step<Index>::Kind::WalkOn, RESULT_OK, next, nextAt};
}

// The step that ends the walk at `at` without a value, telling the observer why.
template <typename Observer>
[[nodiscard]] HVL_WALK_INLINE Step<IndexOf<Observer>> Stopped(const Walk<Observer>& walk, IndexOf<Observer> at,
                                                              int32_t result, WalkStop why, int32_t value = 0) {
    walk.observer.Stop(at, why, value);
    return Answered<IndexOf<Observer>>(result);
}

template <typename Observer>
[[nodiscard]] int32_t WalkAt(const Walk<Observer>& walk, NodeEntry node, IndexOf<Observer> at, uint32_t depth);

// The run of a node whose kind the caller has dispatched on: a run kind or
// a selector other than a MaskedSettingSwitch, which RunOf never refuses.
[[nodiscard]] inline NodeRun RunOfKnownKind(const DatabaseImage& image, NodeEntry node) {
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
[[nodiscard]] inline int32_t ScanEnd(const RunInTable& nodes) {
    return nodes.cutShort ? RESULT_ERROR : RESULT_NO_VALUE;
}

// The leaf rule: the leaf answers when its key is the requested id. The
// reference is written as one 64-bit word: the caller reads it back whole at
// once, and a read spanning two separate 32-bit writes waits for both.
template <typename Observer>
[[nodiscard]] int32_t MatchLeaf(const Walk<Observer>& walk, NodeEntry leaf, IndexOf<Observer> at) {
    if (KeyOf(leaf.tail) != static_cast<uint16_t>(walk.itemId)) return RESULT_NO_VALUE;
    const LeafRef ref{leaf.head, leaf.tail};
    uint64_t whole = 0;
    static_assert(sizeof whole == sizeof ref, "a LeafRef is two 32-bit words");
    std::memcpy(&whole, &ref, sizeof whole);
    std::memcpy(walk.leafRef, &whole, sizeof whole);
    walk.observer.Answer(at);
    return RESULT_OK;
}

// The step from the selector at `at` to the target of its chosen case.
template <typename Observer>
[[nodiscard]] HVL_WALK_INLINE Step<IndexOf<Observer>> ToTarget(const Walk<Observer>& walk, IndexOf<Observer> at,
                                                               NodeEntry choice) {
    using Index = IndexOf<Observer>;
    const uint32_t targetAt = OperandOf(choice.head);
    walk.observer.GoOn(at, Index{targetAt});
    NodeEntry target{};
    if (!NodeAt(walk.image, targetAt, &target)) {
        return Stopped(walk, Index{targetAt}, RESULT_ERROR, WalkStop::OutsideTable);
    }
    return WalkOn(target, Index{targetAt});
}

// Walks all but the last node of the run of the node at `at`. The first
// result other than RESULT_NO_VALUE ends the run; otherwise the last node is
// left to walk on.
template <typename Observer>
[[nodiscard]] Step<IndexOf<Observer>> StepRun(const Walk<Observer>& walk, IndexOf<Observer> at, NodeRun run,
                                              uint32_t depth) {
    using Index = IndexOf<Observer>;
    if (run.count == 0) return Answered<Index>(RESULT_NO_VALUE);
    // Every node of the run would be walked one level deeper, past the bound.
    if (depth >= kMaxWalkDepth) return Stopped(walk, at, RESULT_ERROR, WalkStop::TooDeep);
    const RunInTable nodes = InTable(walk.image, run);
    // A whole run's last node is left to walk on; a cut one is scanned to its cut.
    const NodeEntry* const stop = nodes.cutShort ? nodes.end : nodes.end - 1;
    for (const NodeEntry* current = nodes.begin; current != stop; ++current) {
        const NodeEntry child = *current;
        const Index childAt = At<Index>(walk.image, current);
        walk.observer.GoOn(at, childAt);
        // Leaf children (most children of a run) take the leaf rule here
        // rather than a call; the depth test WalkAt would make for them is
        // the one made above for the whole run.
        const int32_t result = IsLeafKind(NodeKindOf(child.head)) ? MatchLeaf(walk, child, childAt)
                                                                  : WalkAt(walk, child, childAt, depth + 1);
        if (result != RESULT_NO_VALUE) return Answered<Index>(result);
    }
    if (nodes.cutShort) return Stopped(walk, at, RESULT_ERROR, WalkStop::OutsideTable);
    walk.observer.GoOn(at, At<Index>(walk.image, stop));
    return WalkOn(*stop, At<Index>(walk.image, stop));
}

// Walks the run of the node at `at`; the first result other than
// RESULT_NO_VALUE ends it.
template <typename Observer>
[[nodiscard]] int32_t WalkRun(const Walk<Observer>& walk, IndexOf<Observer> at, NodeRun run, uint32_t depth) {
    const auto step = StepRun(walk, at, run, depth);
    return step.kind == decltype(step)::Kind::WalkOn ? WalkAt(walk, step.next, step.nextAt, depth + 1) : step.result;
}

// Reads settings[index]; false when the request does not carry it.
[[nodiscard]] inline bool SettingAt(const RequestRecord* request, uint32_t index, int32_t* value) {
    if (!HasSetting(request, index)) return false;
    *value = request->settings[index];
    return true;
}

template <typename Observer>
[[nodiscard]] int32_t WalkGuardedRun(const Walk<Observer>& walk, NodeEntry node, IndexOf<Observer> at,
                                     uint32_t depth) {
    using Index = IndexOf<Observer>;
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
                walk.observer.Reads(WalkRead::Setting, settingIndex);
                if (!SettingAt(walk.request, settingIndex, &setting)) {
                    walk.observer.Stop(at, WalkStop::MissingSetting, 0);
                    return RESULT_BAD_SETTINGS;
                }
                haveSetting = true;
            }
            // Guards of other values are passed over a block at a time, to
            // the first child the guard rule admits (the probe is its scan).
            current = FirstStopIn(walk.image, nodes, current, GuardProbe(setting));
            if (current == nodes.end) break;
            assert(GuardAdmits(*current, setting));
        }
        const NodeEntry child = *current;
        const Index childAt = At<Index>(walk.image, current);
        walk.observer.GoOn(at, childAt);
        const int32_t result = NodeKindOf(child.head) == KIND_GUARD
                                   ? WalkRun(walk, childAt, RunOfKnownKind(walk.image, child), depth + 1)
                                   : WalkAt(walk, child, childAt, depth + 1);
        if (result != RESULT_NO_VALUE) return result;
    }
    if (nodes.cutShort) walk.observer.Stop(at, WalkStop::OutsideTable, 0);
    return ScanEnd(nodes);
}

// Scans the value cases of the selector at `at` for its value: the first
// that the value-case rule takes leads on to its target. The value cases
// that do not take the value are passed over a block at a time (the probe
// is the rule's scan); every other case is decided by the rule.
template <typename Observer>
[[nodiscard]] HVL_WALK_INLINE Step<IndexOf<Observer>> ChooseValueCase(const Walk<Observer>& walk,
                                                                      IndexOf<Observer> at, NodeRun cases,
                                                                      int32_t value) {
    const DatabaseImage& image = walk.image;
    const RunInTable nodes = InTable(image, cases);
    const NodeProbe probe = ValueCaseProbe(value);
    for (const NodeEntry* current = nodes.begin; current != nodes.end; ++current) {
        current = FirstStopIn(image, nodes, current, probe);
        if (current == nodes.end) break;
        const NodeEntry choice = *current;
        // The probe stops at a ValueCase only when its tail is the value.
        if (NodeKindOf(choice.head) == KIND_VALUE_CASE) return ToTarget(walk, at, choice);
        const CaseMatch match = MatchValueCase(image, choice, value);
        if (match == CaseMatch::Broken) return Stopped(walk, at, RESULT_ERROR, WalkStop::BrokenCase);
        if (match == CaseMatch::Yes) return ToTarget(walk, at, choice);
    }
    return Stopped(walk, at, ScanEnd(nodes), WalkStop::NoValueCase, value);
}

// The value that a MaskedSettingSwitch or CountrySwitch chooses its case by
// (WalkAt reads a SettingSwitch's setting itself); RESULT_OK with it in value.
template <typename Observer>
[[nodiscard]] int32_t SelectorValue(const Walk<Observer>& walk, NodeEntry node, IndexOf<Observer> at,
                                    int32_t* value) {
    const uint8_t kind = NodeKindOf(node.head);
    if (kind == KIND_COUNTRY_SWITCH) {
        return GetUserCountryCode(KeyOf(node.tail), value) ? RESULT_OK : RESULT_ERROR;
    }
    assert(kind == KIND_MASKED_SETTING_SWITCH);
    // WalkAt took the cases through RunOf, which refuses a masked switch
    // without its MaskSpec.
    uint32_t mask = 0;
    [[maybe_unused]] const bool masked = SelectorMaskOf(walk.image, node, &mask);
    assert(masked);
    if (walk.request == nullptr) return RESULT_ERROR;
    walk.observer.Reads(WalkRead::Setting, KeyOf(node.tail));
    if (!SettingAt(walk.request, KeyOf(node.tail), value)) {
        walk.observer.Stop(at, WalkStop::MissingSetting, 0);
        return RESULT_BAD_SETTINGS;
    }
    *value = SelectorValueOf(*value, mask);
    return RESULT_OK;
}

template <typename Observer>
[[nodiscard]] int32_t WalkPrinterDataSelector(const Walk<Observer>& walk, NodeEntry node, IndexOf<Observer> at,
                                              uint32_t depth) {
    const DatabaseImage& image = walk.image;
    NodeEntry nameRoot{};
    const int32_t found = FindItemRoot(image, kValueNameItem, &nameRoot);
    if (found != RESULT_OK) return found;

    RequestRecord* scratch = CopyRequestRecord(kCopyKindValueName, nullptr);
    if (scratch == nullptr) return RESULT_ERROR;
    const_cast<int32_t*>(scratch->settings)[0] = KeyOf(node.tail);
    LeafRef name{};
    // The nested walk counts toward the same depth, so an item 0x0008 whose
    // own tree holds a printer-data selector cannot recurse without end. It
    // finds the value's name, not the caller's answer: nobody observes it.
    NoWalkObserver unobserved;
    const Walk<NoWalkObserver> nameWalk{image, kValueNameItem, scratch, &name, walk.call, unobserved};
    const int32_t named = WalkAt(nameWalk, nameRoot, NoNodeIndex{}, depth + 1);
    FreeRequestRecord(scratch);
    if (named != RESULT_OK) return RESULT_ERROR;

    // The first step of the call that needs the printer: a printer the
    // caller only named is opened here.
    const platform::PrinterHandle printer = PrinterHandleOf(walk.call, walk.request);
    if (printer == nullptr) return RESULT_NO_TARGET;
    const NodeRun cases = RunOfKnownKind(image, node);
    int32_t value = 0;
    const int32_t read = ReadPrinterDataDword(image, printer, name.head, name.tail, &value);
    auto step = Answered<IndexOf<Observer>>(RESULT_NO_VALUE);
    if (read == RESULT_OK) {
        step = ChooseValueCase(walk, at, cases, value);
    } else if (read != RESULT_NO_VALUE) {
        return RESULT_ERROR;
    } else if (cases.count != 0) {
        // The value could not be read: only a final DefaultCase answers.
        const RunInTable nodes = InTable(image, cases);
        if (nodes.cutShort) return RESULT_ERROR;
        const NodeEntry lastCase = *(nodes.end - 1);
        if (NodeKindOf(lastCase.head) != KIND_DEFAULT_CASE) return RESULT_NO_VALUE;
        step = ToTarget(walk, at, lastCase);
    }
    return step.kind == decltype(step)::Kind::WalkOn ? WalkAt(walk, step.next, step.nextAt, depth + 1)
                                                     : step.result;
}

// Scans the cases of a StringSwitch: the first that the string-case rule
// takes leads on to its target.
template <typename Observer>
[[nodiscard]] Step<IndexOf<Observer>> ChooseStringCase(const Walk<Observer>& walk, NodeEntry node,
                                                       IndexOf<Observer> at) {
    const DatabaseImage& image = walk.image;
    const NodeRun cases = RunOfKnownKind(image, node);
    const uint16_t stringIndex = KeyOf(node.tail);
    const RunInTable nodes = InTable(image, cases);
    // The tables a case reads, held apart from the image for the scan.
    const StringCaseTables tables{image.nodes, image.nodeCount, image.stringPool, image.stringCount};
    StringArgument argument;
    const NodeEntry* current = nodes.begin;
    if (current == nodes.end) return Stopped(walk, at, ScanEnd(nodes), WalkStop::NoStringCase);
    // The first case decides whether the argument is read: a case that
    // does not take it (No) leaves it read, so the cases after it are
    // compared with it and the scan's loop holds no once-only test.
    CaseMatch match = MatchStringCaseUnread(tables, *current, walk.request, stringIndex, argument);
    // The rule decides when the argument is read; the observer hears of it.
    if (argument.text != nullptr) walk.observer.Reads(WalkRead::String, stringIndex);
    // Most cases do not take the argument: that test comes first.
    while (match == CaseMatch::No) {
        if (++current == nodes.end) return Stopped(walk, at, ScanEnd(nodes), WalkStop::NoStringCase);
        match = MatchStringCaseRead(tables, *current, argument);
    }
    if (match == CaseMatch::Yes) return ToTarget(walk, at, *current);
    if (match == CaseMatch::NoString) return Stopped(walk, at, RESULT_NO_STRING, WalkStop::MissingString);
    return Stopped(walk, at, RESULT_ERROR, WalkStop::BrokenCase);
}

// The walk of a selector that chooses by printer data or the locale, for an
// observer that does not have the library read such values: Unobserved, the
// library's walk below it, unobserved, reported as a stop when it gives no
// value; Chosen, the case the observer chooses among those in the table.
template <typename Observer>
[[nodiscard]] int32_t WalkOutside(const Walk<Observer>& walk, NodeEntry node, IndexOf<Observer> at,
                                  uint32_t depth) {
    if constexpr (Observer::kOutsideValues == OutsideValues::Chosen) {
        NodeRun cases;
        if (!RunOf(walk.image, node, &cases)) return RESULT_ERROR;
        const RunInTable nodes = InTable(walk.image, cases);
        const auto count = static_cast<uint32_t>(nodes.end - nodes.begin);
        if (count == 0) return ScanEnd(nodes);
        const uint32_t position = walk.observer.OutsideCase(at, count);
        const auto step = ToTarget(walk, at, nodes.begin[position < count ? position : count - 1]);
        return step.kind == decltype(step)::Kind::WalkOn ? WalkAt(walk, step.next, step.nextAt, depth + 1)
                                                         : step.result;
    } else {
        NoWalkObserver unobserved;
        const Walk<NoWalkObserver> plain{walk.image, walk.itemId, walk.request, walk.leafRef, walk.call, unobserved};
        const int32_t result = WalkAt(plain, node, NoNodeIndex{}, depth);
        const bool byPrinter = NodeKindOf(node.head) == KIND_PRINTER_DATA_SWITCH;
        if (result != RESULT_OK) {
            walk.observer.Stop(at, byPrinter ? WalkStop::ByPrinterData : WalkStop::ByCountry, 0);
        }
        return result;
    }
}

// The route: the one dispatch over the node kinds.
template <typename Observer>
int32_t WalkAt(const Walk<Observer>& walk, NodeEntry node, IndexOf<Observer> at, uint32_t depth) {
    using Index = IndexOf<Observer>;
    // Each pass evaluates one node. A selector's chosen target and a run's
    // last child give the step's whole result, so they are walked by the
    // next pass, one level deeper, rather than by a nested call.
    for (;; ++depth) {
        if (depth > kMaxWalkDepth) {
            walk.observer.Stop(at, WalkStop::TooDeep, 0);
            return RESULT_ERROR;
        }
        const uint8_t kind = NodeKindOf(node.head);
        if (IsLeafKind(kind)) return MatchLeaf(walk, node, at);
        // Every node past a leaf came from the node table (WalkNode tests
        // that there is one before the first).
        assert(walk.image.nodes != nullptr);
        Step<Index> step;
        switch (kind) {
            case KIND_SEQUENCE:
            case KIND_GUARD:
            case KIND_VALUE_CASE:
            case KIND_DEFAULT_CASE:
                step = StepRun(walk, at, NodeRun{OperandOf(node.head), CountOf(node.tail)}, depth);
                break;
            case KIND_GUARDED_SEQUENCE:
                return WalkGuardedRun(walk, node, at, depth);
            case KIND_SETTING_SWITCH:
            case KIND_COUNTRY_SWITCH:
            case KIND_MASKED_SETTING_SWITCH: {
                if constexpr (Observer::kOutsideValues != OutsideValues::Read) {
                    if (kind == KIND_COUNTRY_SWITCH) return WalkOutside(walk, node, at, depth);
                }
                NodeRun cases;
                int32_t value = 0;
                if (kind == KIND_SETTING_SWITCH) {
                    // The most common selector: its cases follow its operand
                    // and its value is a setting as the request holds it.
                    cases = NodeRun{OperandOf(node.head), CountOf(node.tail)};
                    if (walk.request == nullptr) return RESULT_ERROR;
                    walk.observer.Reads(WalkRead::Setting, KeyOf(node.tail));
                    if (!SettingAt(walk.request, KeyOf(node.tail), &value)) {
                        walk.observer.Stop(at, WalkStop::MissingSetting, 0);
                        return RESULT_BAD_SETTINGS;
                    }
                } else {
                    if (!RunOf(walk.image, node, &cases)) {
                        walk.observer.Stop(at, WalkStop::NoMaskSpec, 0);
                        return RESULT_ERROR;
                    }
                    const int32_t read = SelectorValue(walk, node, at, &value);
                    if (read != RESULT_OK) return read;
                }
                step = ChooseValueCase(walk, at, cases, value);
                break;
            }
            case KIND_PRINTER_DATA_SWITCH:
                if constexpr (Observer::kOutsideValues != OutsideValues::Read) return WalkOutside(walk, node, at, depth);
                return WalkPrinterDataSelector(walk, node, at, depth);
            case KIND_STRING_SWITCH:
                step = ChooseStringCase(walk, node, at);
                break;
            default:
                walk.observer.Stop(at, WalkStop::UnknownKind, 0);
                return RESULT_ERROR;
        }
        if (step.kind == Step<Index>::Kind::Answer) return step.result;
        node = step.next;
        at = step.nextAt;
    }
}

}  // namespace walk_route

// Walks the node (head, tail), at `at` in the node table for the observer,
// to the first leaf keyed with the low 16 bits of itemId, telling observer
// the way; printer data through call's printer (null: the request's handle).
// RESULT_OK fills leafRef; RESULT_NO_VALUE means nothing answered.
template <typename Observer>
[[nodiscard]] HVL_WALK_INLINE int32_t WalkNodeObserved(const DatabaseImage& image, uint32_t itemId,
                                                       const RequestRecord* request, uint32_t head, uint32_t tail,
                                                       typename Observer::Index at, LeafRef* leafRef,
                                                       Observer& observer, CallContext* call = nullptr) {
    if (leafRef == nullptr) return RESULT_ERROR;
    // Only a leaf is answered without the node table; the walk reads it from
    // every other node on, so its absence is tested here once.
    if (image.nodes == nullptr && !IsLeafKind(NodeKindOf(head))) return RESULT_ERROR;
    observer.Begin(at);
    const walk_route::Walk<Observer> walk{image, itemId, request, leafRef, call, observer};
    return walk_route::WalkAt(walk, NodeEntry{head, tail}, at, 0);
}

}  // namespace hvl
