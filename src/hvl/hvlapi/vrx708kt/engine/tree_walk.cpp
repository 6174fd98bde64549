// tree_walk.cpp - the recursive walk over sequences and selectors.
//
// The walk is depth-bounded: an image whose nesting is deeper than
// kMaxWalkDepth, or that loops back on itself, fails with RESULT_ERROR
// instead of exhausting the stack.
#include "engine/tree_walk.h"

#include <cstdint>

#include "engine/item_lookup.h"
#include "engine/printer_data.h"
#include "image/image_graph.h"
#include "request/request_record.h"

namespace hvl {
namespace {

struct Walk {
    const DatabaseImage& image;
    uint32_t itemId;
    const RequestRecord* request;
    LeafRef* leafRef;
};

[[nodiscard]] int32_t WalkAt(const Walk& walk, NodeEntry node, uint32_t depth);

// Reads node `index` into *node when it lies inside the node table.
[[nodiscard]] bool FetchNode(const DatabaseImage& image, uint32_t index, NodeEntry* node) {
    if (image.nodes == nullptr || index >= image.nodeCount) return false;
    *node = image.nodes[index];
    return true;
}

// Reads node `first + offset` of a run; false when it lies past the table
// (the sum is taken in 64 bits, so no operand and offset can wrap into range).
[[nodiscard]] bool FetchRunNode(const DatabaseImage& image, uint32_t first, uint32_t offset, NodeEntry* node) {
    const uint64_t index = static_cast<uint64_t>(first) + offset;
    return index < image.nodeCount && FetchNode(image, static_cast<uint32_t>(index), node);
}

// The nodes first .. first + count - 1 when all of them lie inside the node
// table, else null. A run or case list proven in range once is then read
// without a check per node; one that is not keeps the check per node, so an
// index past the table still fails only when the scan reaches it, after the
// nodes before it have been evaluated.
[[nodiscard]] const NodeEntry* RunInTable(const DatabaseImage& image, uint32_t first, uint32_t count) {
    if (image.nodes == nullptr || !SliceFits(first, count, image.nodeCount)) return nullptr;
    return image.nodes + first;
}

// The leaf rule: the leaf answers when its key is the requested id.
[[nodiscard]] int32_t MatchLeaf(const Walk& walk, NodeEntry leaf) {
    if (KeyOf(leaf.tail) != static_cast<uint16_t>(walk.itemId)) return RESULT_NO_VALUE;
    *walk.leafRef = LeafRef{leaf.head, leaf.tail};
    return RESULT_OK;
}

// Walks the target node of a chosen case.
[[nodiscard]] int32_t WalkTarget(const Walk& walk, uint32_t index, uint32_t depth) {
    NodeEntry target{};
    if (!FetchNode(walk.image, index, &target)) return RESULT_ERROR;
    return WalkAt(walk, target, depth + 1);
}

// Marks a step that leaves one node still to walk, one level deeper: the
// chosen case's target, or a run's last child. Not a result code. Whatever
// that node yields is the result of the step, so the walk goes on with it in
// a loop instead of a nested call.
constexpr int32_t kWalkOn = INT32_MIN;

// Walks all but the last of count consecutive nodes from first. The first
// result other than RESULT_NO_VALUE ends the run and is returned; otherwise
// *last receives the last node and the result is kWalkOn.
[[nodiscard]] int32_t WalkRunHead(const Walk& walk, uint32_t first, uint32_t count, uint32_t depth,
                                  NodeEntry* last) {
    if (count == 0) return RESULT_NO_VALUE;
    const NodeEntry* children = RunInTable(walk.image, first, count);
    if (children != nullptr && depth < kMaxWalkDepth) {
        // Leaf children (most children of a run) take the leaf rule here
        // rather than a call; the depth test WalkAt would make for them is
        // the one just made for the whole run.
        for (uint32_t i = 0; i + 1 < count; ++i) {
            const NodeEntry child = children[i];
            const int32_t result = IsLeafKind(NodeKindOf(child.head)) ? MatchLeaf(walk, child)
                                                                      : WalkAt(walk, child, depth + 1);
            if (result != RESULT_NO_VALUE) return result;
        }
        *last = children[count - 1];
        return kWalkOn;
    }
    for (uint32_t i = 0; i < count; ++i) {
        NodeEntry child{};
        if (!FetchRunNode(walk.image, first, i, &child)) return RESULT_ERROR;
        if (i + 1 == count) {
            *last = child;
            return kWalkOn;
        }
        const int32_t result = WalkAt(walk, child, depth + 1);
        if (result != RESULT_NO_VALUE) return result;
    }
    return RESULT_NO_VALUE;
}

// Walks count consecutive nodes from first; the first result other than
// RESULT_NO_VALUE ends the run.
[[nodiscard]] int32_t WalkRun(const Walk& walk, uint32_t first, uint32_t count, uint32_t depth) {
    NodeEntry last{};
    const int32_t result = WalkRunHead(walk, first, count, depth, &last);
    return result == kWalkOn ? WalkAt(walk, last, depth + 1) : result;
}

// Reads settings[index]; false when the request does not carry it.
[[nodiscard]] bool SettingAt(const RequestRecord* request, uint32_t index, int32_t* value) {
    if (!HasSetting(request, index)) return false;
    *value = request->settings[index];
    return true;
}

[[nodiscard]] int32_t WalkGuardedRun(const Walk& walk, NodeEntry node, uint32_t depth) {
    const uint32_t first = OperandOf(node.head);
    const uint32_t count = CountOf(node.tail);
    const uint16_t settingIndex = KeyOf(node.tail);
    const NodeEntry* children = RunInTable(walk.image, first, count);
    // The setting is read when the first Guard needs it, and kept for the
    // Guards after it: the request does not change during a call.
    bool haveSetting = false;
    int32_t setting = 0;
    for (uint32_t i = 0; i < count; ++i) {
        NodeEntry child{};
        if (children != nullptr) {
            child = children[i];
        } else if (!FetchRunNode(walk.image, first, i, &child)) {
            return RESULT_ERROR;
        }
        int32_t result;
        if (NodeKindOf(child.head) == KIND_GUARD) {
            if (!haveSetting) {
                if (!SettingAt(walk.request, settingIndex, &setting)) return RESULT_BAD_SETTINGS;
                haveSetting = true;
            }
            if (setting != static_cast<int32_t>(KeyOf(child.tail))) continue;
            result = WalkRun(walk, OperandOf(child.head), CountOf(child.tail), depth + 1);
        } else {
            result = WalkAt(walk, child, depth + 1);
        }
        if (result != RESULT_NO_VALUE) return result;
    }
    return RESULT_NO_VALUE;
}

// Whether case `current` of a value selector matches `value`: 1 yes, 0 no,
// RESULT_ERROR for a case the selector does not take or a range outside the
// pool.
[[nodiscard]] int32_t ValueCaseMatches(const DatabaseImage& image, NodeEntry current, int32_t value) {
    switch (NodeKindOf(current.head)) {
        case KIND_VALUE_CASE:
            return current.tail == static_cast<uint32_t>(value) ? 1 : 0;
        case KIND_DEFAULT_CASE:
            return 1;
        case KIND_RANGE_CASE: {
            const uint32_t j = current.tail;
            if (image.int32Pool == nullptr || !SliceFits(j, 2, image.int32Count)) return RESULT_ERROR;
            return image.int32Pool[j] <= value && value <= image.int32Pool[j + 1] ? 1 : 0;
        }
        default:
            return RESULT_ERROR;
    }
}

// The kind bits of a ValueCase's head.
constexpr uint32_t kValueCaseHead = MakeHead(KIND_VALUE_CASE, 0);

// Scans the value cases from `first` for the selector value. The first that
// matches gives kWalkOn with its target's index in *target; no match gives
// RESULT_NO_VALUE.
[[nodiscard]] int32_t ChooseValueCase(const DatabaseImage& image, uint32_t first, uint32_t count, int32_t value,
                                      uint32_t* target) {
    const NodeEntry* cases = RunInTable(image, first, count);
    if (cases != nullptr) {
        const auto wanted = static_cast<uint32_t>(value);
        const NodeEntry* const end = cases + count;
        for (const NodeEntry* current = cases; current != end; ++current) {
            // Value cases that do not match are by far the most common step
            // of a scan, so they are passed over before anything else.
            if ((current->head & ~kOperandMask) == kValueCaseHead && current->tail != wanted) continue;
            const int32_t matches = ValueCaseMatches(image, *current, value);
            if (matches == RESULT_ERROR) return RESULT_ERROR;
            if (matches == 1) {
                *target = OperandOf(current->head);
                return kWalkOn;
            }
        }
        return RESULT_NO_VALUE;
    }
    for (uint32_t i = 0; i < count; ++i) {
        NodeEntry current{};
        if (!FetchRunNode(image, first, i, &current)) return RESULT_ERROR;
        const int32_t matches = ValueCaseMatches(image, current, value);
        if (matches == RESULT_ERROR) return RESULT_ERROR;
        if (matches == 1) {
            *target = OperandOf(current.head);
            return kWalkOn;
        }
    }
    return RESULT_NO_VALUE;
}

// Scans the value cases and walks the chosen target.
[[nodiscard]] int32_t ScanValueCases(const Walk& walk, uint32_t first, uint32_t count, int32_t value,
                                     uint32_t depth) {
    uint32_t target = 0;
    const int32_t chosen = ChooseValueCase(walk.image, first, count, value, &target);
    return chosen == kWalkOn ? WalkTarget(walk, target, depth) : chosen;
}

// The selector value of a SettingSwitch, MaskedSettingSwitch or
// CountrySwitch, and where its cases begin.
[[nodiscard]] int32_t SelectorValue(const Walk& walk, NodeEntry node, uint32_t* first, int32_t* value) {
    const uint8_t kind = NodeKindOf(node.head);
    *first = OperandOf(node.head);
    if (kind == KIND_MASKED_SETTING_SWITCH) {
        NodeEntry mask{};
        if (!FetchNode(walk.image, *first, &mask) || NodeKindOf(mask.head) != KIND_MASK_SPEC) return RESULT_ERROR;
        *first = OperandOf(mask.head);
        if (walk.request == nullptr) return RESULT_ERROR;
        if (!SettingAt(walk.request, KeyOf(node.tail), value)) return RESULT_BAD_SETTINGS;
        *value = static_cast<int32_t>(static_cast<uint32_t>(*value) & mask.tail);
    } else if (kind == KIND_COUNTRY_SWITCH) {
        if (GetUserCountryCode(KeyOf(node.tail), value) != 0) return RESULT_ERROR;
    } else {
        if (walk.request == nullptr) return RESULT_ERROR;
        if (!SettingAt(walk.request, KeyOf(node.tail), value)) return RESULT_BAD_SETTINGS;
    }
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
    const Walk nameWalk{image, kValueNameItem, scratch, &name};
    const int32_t named = WalkAt(nameWalk, nameRoot, depth + 1);
    FreeRequestRecord(scratch);
    if (named != RESULT_OK) return RESULT_ERROR;

    if (walk.request == nullptr || walk.request->printerHandle == nullptr) return RESULT_NO_TARGET;
    int32_t value = 0;
    const int32_t read = ReadPrinterDataDword(image, walk.request->printerHandle, name.head, name.tail, &value);
    if (read == 0) return ScanValueCases(walk, OperandOf(node.head), CountOf(node.tail), value, depth);
    if (read != 1) return RESULT_ERROR;

    // The value could not be read: only a final DefaultCase answers.
    const uint32_t count = CountOf(node.tail);
    if (count == 0) return RESULT_NO_VALUE;
    NodeEntry lastCase{};
    if (!FetchRunNode(image, OperandOf(node.head), count - 1, &lastCase)) return RESULT_ERROR;
    if (NodeKindOf(lastCase.head) != KIND_DEFAULT_CASE) return RESULT_NO_VALUE;
    NodeEntry target{};
    if (!FetchNode(image, OperandOf(lastCase.head), &target)) return RESULT_ERROR;
    return WalkAt(walk, target, depth + 1);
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

// Scans the cases of a StringSwitch. The first that matches gives kWalkOn
// with its target's index in *target; no match gives RESULT_NO_VALUE.
[[nodiscard]] int32_t ChooseStringCase(const Walk& walk, NodeEntry node, uint32_t* target) {
    const DatabaseImage& image = walk.image;
    const uint32_t first = OperandOf(node.head);
    const uint32_t count = CountOf(node.tail);
    const uint16_t stringIndex = KeyOf(node.tail);
    const NodeEntry* cases = RunInTable(image, first, count);
    StringArgument argument;
    for (uint32_t i = 0; i < count; ++i) {
        NodeEntry current{};
        if (cases != nullptr) {
            current = cases[i];
        } else if (!FetchRunNode(image, first, i, &current)) {
            return RESULT_ERROR;
        }
        bool matches = false;
        const uint8_t kind = NodeKindOf(current.head);
        if (kind == KIND_DEFAULT_CASE) {
            matches = true;
        } else if (kind == KIND_STRING_CASE) {
            NodeEntry text{};
            if (!FetchNode(image, current.tail, &text) || NodeKindOf(text.head) != KIND_LEAF_BYTES) {
                return RESULT_ERROR;
            }
            if (argument.text == nullptr) {
                // Needed only once a StringCase is reached; then taken once.
                const RequestRecord* request = walk.request;
                if (request == nullptr || request->strings == nullptr || stringIndex >= request->stringCount) {
                    return RESULT_NO_STRING;
                }
                argument.text = request->strings[stringIndex];
                if (argument.text == nullptr) argument.text = "";
            }
            const uint32_t offset = OperandOf(text.head);
            const uint16_t length = CountOf(text.tail);
            if (image.stringPool == nullptr || !SliceFits(offset, length, image.stringCount)) return RESULT_ERROR;
            // Most cases differ from the argument in length or in the first
            // byte; only the rest are compared in full.
            const auto* bytes = reinterpret_cast<const uint8_t*>(argument.text);
            matches = ArgumentLengthIs(argument, length) &&
                      (length == 0 ||
                       (image.stringPool[offset] == bytes[0] &&
                        BytesEqual(image.stringPool + offset, bytes, length) == 1));
        } else {
            return RESULT_ERROR;
        }
        if (matches) {
            *target = OperandOf(current.head);
            return kWalkOn;
        }
    }
    return RESULT_NO_VALUE;
}

int32_t WalkAt(const Walk& walk, NodeEntry node, uint32_t depth) {
    // Each pass evaluates one node. A selector's chosen target and a run's
    // last child give the step's whole result, so they are walked by the
    // next pass, one level deeper, rather than by a nested call.
    for (;; ++depth) {
        if (depth > kMaxWalkDepth) return RESULT_ERROR;
        const uint8_t kind = NodeKindOf(node.head);
        if (IsLeafKind(kind)) return MatchLeaf(walk, node);
        if (walk.image.nodes == nullptr) return RESULT_ERROR;
        int32_t step = RESULT_ERROR;
        uint32_t target = 0;
        switch (kind) {
            case KIND_SEQUENCE:
            case KIND_GUARD:
            case KIND_VALUE_CASE:
            case KIND_DEFAULT_CASE: {
                step = WalkRunHead(walk, OperandOf(node.head), CountOf(node.tail), depth, &node);
                if (step == kWalkOn) continue;
                return step;
            }
            case KIND_GUARDED_SEQUENCE:
                return WalkGuardedRun(walk, node, depth);
            case KIND_SETTING_SWITCH:
            case KIND_COUNTRY_SWITCH:
            case KIND_MASKED_SETTING_SWITCH: {
                uint32_t first = 0;
                int32_t value = 0;
                step = SelectorValue(walk, node, &first, &value);
                if (step != RESULT_OK) return step;
                step = ChooseValueCase(walk.image, first, CountOf(node.tail), value, &target);
                break;
            }
            case KIND_PRINTER_DATA_SWITCH:
                return WalkPrinterDataSelector(walk, node, depth);
            case KIND_STRING_SWITCH:
                step = ChooseStringCase(walk, node, &target);
                break;
            default:
                return RESULT_ERROR;
        }
        if (step != kWalkOn) return step;
        if (!FetchNode(walk.image, target, &node)) return RESULT_ERROR;
    }
}

}  // namespace

int32_t WalkNode(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, uint32_t head,
                 uint32_t tail, LeafRef* leafRef) {
    if (leafRef == nullptr) return RESULT_ERROR;
    const Walk walk{image, itemId, request, leafRef};
    return WalkAt(walk, NodeEntry{head, tail}, 0);
}

int BytesEqual(const uint8_t* a, const uint8_t* b, uint16_t n) {
    if (a == nullptr || b == nullptr) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return 0;
    }
    return 1;
}

}  // namespace hvl
