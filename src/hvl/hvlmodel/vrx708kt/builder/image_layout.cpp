// image_layout.cpp - node numbering, pool sharing and side-table assembly.
#include "builder/image_layout.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "image/image_graph.h"

namespace hvl::imagegen {
namespace {

// Places data in pool and returns its element offset: an existing stretch
// that equals it is reused, a pool end that begins it is extended, and only
// otherwise is the whole value appended.
template <typename T>
uint32_t Place(std::vector<T>& pool, const std::vector<T>& data) {
    // Empty data takes offset 0 and leaves the pool unchanged. With a length of 0 the offset is
    // never read past.
    if (data.empty()) {
        return 0;
    }
    // This finds the first equal stretch anywhere in the pool, including one that spans two
    // earlier values.
    const auto found = std::search(pool.begin(), pool.end(), data.begin(), data.end());
    if (found != pool.end()) {
        return static_cast<uint32_t>(found - pool.begin());
    }
    // The overlap stops at data.size() - 1, because a full match would already have been found by
    // the search. It is also capped by the pool's size. For example, pool {1,2,3} and data {3,4}:
    // most = min(3, 1) = 1, the tail {3} matches, the offset is 2, and the pool becomes {1,2,3,4}.
    const std::size_t most = std::min(pool.size(), data.size() - 1);
    // The longest overlap is tried first, so the least is appended.
    for (std::size_t overlap = most; overlap > 0; --overlap) {
        if (std::equal(pool.end() - static_cast<std::ptrdiff_t>(overlap), pool.end(),
                       data.begin())) {
            const auto offset = static_cast<uint32_t>(pool.size() - overlap);
            pool.insert(pool.end(), data.begin() + static_cast<std::ptrdiff_t>(overlap),
                        data.end());
            return offset;
        }
    }
    const auto offset = static_cast<uint32_t>(pool.size());
    pool.insert(pool.end(), data.begin(), data.end());
    return offset;
}

// Places every value, longest first so that shorter ones find themselves
// inside longer ones; ties keep their first-seen order.
template <typename T>
std::map<const void*, uint32_t> PlaceAll(std::vector<T>& pool,
                                         const std::vector<std::pair<const void*, const std::vector<T>*>>& values) {
    // The copy leaves the caller's order untouched. For example, {2,3} and {1,2,3}: {1,2,3} is
    // placed first, then {2,3} is found inside it at offset 1.
    auto order = values;
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.second->size() > b.second->size();
    });
    std::map<const void*, uint32_t> offsets;
    for (const auto& [owner, data] : order) {
        offsets[owner] = Place(pool, *data);
    }
    return offsets;
}

// A MaskedSettingSwitch keeps its cases behind its MaskSpec; every other
// selector and every run kind heads its run itself.
bool HeadsOwnRun(uint8_t kind) {
    return IsRunKind(kind) || (IsSelectorKind(kind) && kind != KIND_MASKED_SETTING_SWITCH);
}

// Node is a model node's own entry. MaskSpecOf is the extra MaskSpec entry of a masked switch.
// StringOf is the byte-leaf entry holding a StringCase's text.
enum class Role : uint8_t { Node, MaskSpecOf, StringOf };

// One entry of the node table; its index is its position in slots_. One model node may own slots
// in several roles.
struct Slot {
    const ModelNode* node;
    Role role;
};

class Layout {
public:
    Layout(const ImageModel& model, std::vector<ModelError>& errors)
        : model_(model), errors_(errors) {}

    bool Run(LaidOutImage& image) {
        ImageTables& tables = image.tables;
        // A synthetic Sequence over all top-level trees becomes slot 0. An index of 0 for an
        // absent target or rootless item therefore names this root.
        auto root = std::make_shared<ModelNode>();
        root->kind = KIND_SEQUENCE;
        root->run = model_.trees;
        root->origin = Origin{"the Sequence over every top-level tree", 0};
        root_ = root;
        Single(root_.get());
        // An index loop is used because Expand appends to slots_. Slots are expanded breadth-first
        // in the order they were added, including those added during the loop.
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Expand(slots_[i]);
        }
        // Pools are filled before nodes because Entry reads the pool offsets. Index and side
        // tables read home_, which is complete once expansion ends.
        PlacePools(tables);
        FillNodes(tables, image.origins);
        FillIndex(tables);
        FillSideTables(image);
        // False when any Fail was recorded. The tables may then be partly filled.
        return ok_;
    }

private:
    uint32_t Single(const ModelNode* node) {
        // A node already given a slot, here or as a run member, keeps that slot, so a shared
        // target is listed once.
        const auto found = home_.find(node);
        if (found != home_.end()) {
            return found->second;
        }
        const auto index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{node, Role::Node});
        home_[node] = index;
        return index;
    }

    void AllocateRun(const ModelNode* owner) {
        // Each owner's run is allocated once. A masked switch reaches here only through its
        // MaskSpecOf slot.
        if (runStart_.count(owner) != 0) {
            return;
        }
        // An empty run records start 0.
        runStart_[owner] = owner->run.empty() ? 0 : static_cast<uint32_t>(slots_.size());
        for (const auto& child : owner->run) {
            const auto index = static_cast<uint32_t>(slots_.size());
            // Run members always take fresh consecutive slots so that a run is a start and a
            // count. A member already placed elsewhere gets a second slot, but emplace leaves its
            // home_ at the first.
            slots_.push_back(Slot{child.get(), Role::Node});
            home_.emplace(child.get(), index);
        }
    }

    void Expand(const Slot& slot) {
        const ModelNode* node = slot.node;
        if (slot.role == Role::MaskSpecOf) {
            AllocateRun(node);
            return;
        }
        if (slot.role == Role::StringOf) {
            return;
        }
        if (HeadsOwnRun(node->kind)) {
            AllocateRun(node);
        } else if (node->kind == KIND_MASKED_SETTING_SWITCH) {
            // One MaskSpec slot per switch, appended after the slots already listed. When that
            // slot is expanded it allocates the switch's run.
            if (maskSpec_.count(node) == 0) {
                maskSpec_[node] = static_cast<uint32_t>(slots_.size());
                slots_.push_back(Slot{node, Role::MaskSpecOf});
            }
        } else if (IsCaseKind(node->kind)) {
            if (node->target) {
                Single(node->target.get());
            }
            // StringCases with equal text share one StringOf slot.
            if (node->kind == KIND_STRING_CASE && stringNode_.count(node->caseString) == 0) {
                stringNode_[node->caseString] = static_cast<uint32_t>(slots_.size());
                slots_.push_back(Slot{node, Role::StringOf});
            }
        }
    }

    // Fills the pools: the stored leaves' values, a RangeCase's two bounds
    // (in int32Pool) and the strings of the StringCases.
    void PlacePools(ImageTables& tables) {
        std::vector<std::pair<const void*, const std::vector<uint8_t>*>> bytes;
        std::vector<std::pair<const void*, const std::vector<uint16_t>*>> words;
        std::vector<std::pair<const void*, const std::vector<int32_t>*>> longs;
        std::vector<std::pair<const void*, const std::vector<uint8_t>*>> strings;
        // Keyed by text, so each distinct string is stored once. Map nodes are stable, so their
        // key addresses serve as owners.
        std::map<std::string, std::vector<uint8_t>> stringBytes;
        for (const auto& slot : slots_) {
            const ModelNode* node = slot.node;
            if (slot.role == Role::StringOf) {
                auto& stored = stringBytes[node->caseString];
                // This copies only the string's characters, with no terminator; the length goes in
                // the entry's tail.
                stored.assign(node->caseString.begin(), node->caseString.end());
                continue;
            }
            if (slot.role != Role::Node) {
                continue;
            }
            // A RangeCase's bounds share int32Pool with the Int32 leaves.
            if (node->kind == KIND_RANGE_CASE) {
                longs.emplace_back(node, &node->longs);
            } else if (IsStoredLeafKind(node->kind)) {
                switch (PoolOf(node->kind)) {
                    case LeafPool::Bytes:
                        bytes.emplace_back(node, &node->bytes);
                        break;
                    case LeafPool::Int16:
                        words.emplace_back(node, &node->words);
                        break;
                    case LeafPool::Int32:
                        longs.emplace_back(node, &node->longs);
                        break;
                }
            }
        }
        for (const auto& [text, stored] : stringBytes) {
            strings.emplace_back(&text, &stored);
        }
        byteOffset_ = PlaceAll(tables.bytePool, bytes);
        wordOffset_ = PlaceAll(tables.int16Pool, words);
        longOffset_ = PlaceAll(tables.int32Pool, longs);
        const auto stringOffsets = PlaceAll(tables.stringPool, strings);
        // Converts the owner-keyed offsets back to text-keyed ones for Entry.
        for (const auto& [text, stored] : stringBytes) {
            stringOffset_[text] = stringOffsets.at(&text);
        }
    }

    uint32_t Home(const Ref& target) const {
        // A null target maps to 0. A target without a slot makes at() throw std::out_of_range.
        return target ? home_.at(target.get()) : 0;
    }

    // A pool offset as a head operand; one past 24 bits is a mistake of the
    // model's size, reported at the node that needs it.
    uint32_t PoolOperand(uint32_t offset, const ModelNode& node, const char* pool) {
        // The error is recorded but the offset is still returned, so layout goes on and reports
        // every oversized offset in one run.
        if (offset > kOperandMask) {
            Fail(node.origin, "found " + std::string(pool) + " offset " + std::to_string(offset) +
                                  "; expected an offset that fits the 24-bit operand");
        }
        return offset;
    }

    NodeEntry Entry(const Slot& slot) {
        const ModelNode& node = *slot.node;
        if (slot.role == Role::MaskSpecOf) {
            // The head operand is the start of the switch's run, and the tail carries the switch's
            // caseValue.
            return {MakeHead(KIND_MASK_SPEC, runStart_.at(&node)), node.caseValue};
        }
        if (slot.role == Role::StringOf) {
            // The string entry is a byte leaf over stringPool whose tail holds the text length and
            // key 0.
            return {MakeHead(KIND_LEAF_BYTES, PoolOperand(stringOffset_.at(node.caseString), node, "stringPool")),
                    MakeTail(static_cast<uint16_t>(node.caseString.size()), 0)};
        }
        const auto count = [](std::size_t n) { return static_cast<uint16_t>(n); };
        if (IsStoredLeafKind(node.kind)) {
            switch (PoolOf(node.kind)) {
                case LeafPool::Bytes:
                    return {MakeHead(node.kind, PoolOperand(byteOffset_.at(&node), node, "bytePool")),
                            MakeTail(count(node.bytes.size()), node.key)};
                case LeafPool::Int16:
                    return {MakeHead(node.kind, PoolOperand(wordOffset_.at(&node), node, "int16Pool")),
                            MakeTail(count(node.words.size()), node.key)};
                case LeafPool::Int32:
                    return {MakeHead(node.kind, PoolOperand(longOffset_.at(&node), node, "int32Pool")),
                            MakeTail(count(node.longs.size()), node.key)};
            }
        }
        if (node.kind == KIND_LEAF_COMPUTED) {
            // A computed leaf has no pool data; its tail holds subKind where stored leaves hold
            // their count.
            return {MakeHead(node.kind, 0), MakeTail(node.subKind, node.key)};
        }
        if (node.kind == KIND_MASKED_SETTING_SWITCH) {
            // The head points at the switch's MaskSpec slot, not at its run.
            return {MakeHead(node.kind, maskSpec_.at(&node)), MakeTail(count(node.run.size()), node.key)};
        }
        if (IsCaseKind(node.kind)) {
            // The tail of a case is one 32-bit value: what the case takes.
            const uint32_t head = MakeHead(node.kind, Home(node.target));
            switch (node.kind) {
                case KIND_VALUE_CASE:
                    return {head, node.caseValue};
                case KIND_STRING_CASE:
                    // The tail is the index of the shared StringOf node, not a pool offset.
                    return {head, stringNode_.at(node.caseString)};
                case KIND_RANGE_CASE:
                    // The tail is the int32Pool offset of the two bounds.
                    return {head, longOffset_.at(&node)};
                default:
                    return {head, 0};
            }
        }
        // Every remaining kind heads its own run: its start in the head and its member count in
        // the tail.
        return {MakeHead(node.kind, runStart_.at(&node)), MakeTail(count(node.run.size()), node.key)};
    }

    void FillNodes(ImageTables& tables, std::vector<Origin>& origins) {
        // The node count is checked before any entry is made. On failure no nodes are written,
        // though Run still fills the index and side tables.
        if (slots_.size() > kOperandMask) {
            Fail(root_->origin, "found " + std::to_string(slots_.size()) +
                                    " nodes; expected a node count that a 24-bit operand can address");
            return;
        }
        for (const auto& slot : slots_) {
            tables.nodes.push_back(Entry(slot));
            // origins stays parallel to nodes. MaskSpec and string entries take the line of their
            // switch or case.
            origins.push_back(slot.node->origin);
        }
    }

    // The item index sorted by id; CheckModel has made sure that each id
    // is indexed once.
    void FillIndex(ImageTables& tables) {
        auto items = model_.items;
        std::stable_sort(items.begin(), items.end(),
                         [](const ItemModel& a, const ItemModel& b) { return a.id < b.id; });
        for (const ItemModel& item : items) {
            tables.itemIds.push_back(item.id);
            // A rootless item gets 0, the synthetic root, so it stands for every top-level tree.
            tables.itemRoots.push_back(item.root ? home_.at(item.root.get()) : 0);
        }
    }

    void FillSideTables(LaidOutImage& image) {
        ImageTables& tables = image.tables;
        for (const auto& list : model_.choiceLists) {
            image.choiceListOrigins.push_back(list.origin);
            tables.choiceSettingIndex.push_back(list.setting);
            tables.choiceListLength.push_back(static_cast<uint16_t>(list.values.size()));
            // The start is the choiceValues length before this list is appended. Values and labels
            // grow together, so they share indices.
            tables.choiceListStart.push_back(static_cast<int32_t>(tables.choiceValues.size()));
            for (const auto& choice : list.values) {
                tables.choiceValues.push_back(choice.value);
                tables.choiceLabels.push_back(choice.label);
            }
        }
        // CheckModel has made sure that every member lies in a top-level tree.
        for (const auto& bundle : model_.bundles) {
            // An oversized bundle is reported and left out entirely, so the four bundle tables
            // stay aligned.
            if (bundle.members.size() > std::numeric_limits<uint16_t>::max()) {
                Fail(bundle.origin, "bundle " + IdText(bundle.id) + ": found " +
                                        std::to_string(bundle.members.size()) +
                                        " members; expected at most 65535");
                continue;
            }
            tables.bundleIds.push_back(bundle.id);
            tables.bundleLength.push_back(static_cast<uint16_t>(bundle.members.size()));
            tables.bundleStart.push_back(static_cast<uint32_t>(tables.bundleMembers.size()));
            for (const Ref& member : bundle.members) {
                // A member's index is its first slot.
                tables.bundleMembers.push_back(home_.at(member.get()));
            }
        }
        const LayoutModel& layout = model_.layout;
        tables.layoutKeys = layout.keys;
        image.layoutKeyOrigins = layout.keyOrigins;
        // Pads with default origins, or truncates, so there is exactly one origin per key.
        image.layoutKeyOrigins.resize(layout.keys.size());
        for (const auto& record : layout.recordsA) {
            // Records are concatenated back to back in model order, so the record count is the
            // length divided by the record size.
            tables.layoutRecordsA.insert(tables.layoutRecordsA.end(), record.begin(), record.end());
        }
        for (const auto& record : layout.recordsB) {
            tables.layoutRecordsB.insert(tables.layoutRecordsB.end(), record.begin(), record.end());
        }
        for (const auto& record : layout.recordsC) {
            tables.layoutRecordsC.insert(tables.layoutRecordsC.end(), record.begin(), record.end());
        }
        for (const auto& record : layout.recordsD) {
            tables.layoutRecordsD.insert(tables.layoutRecordsD.end(), record.begin(), record.end());
        }
    }

    void Fail(const Origin& origin, std::string message) {
        errors_.push_back(ModelError{origin, std::move(message)});
        // ok_ makes Run report failure while the layout continues to collect further errors.
        ok_ = false;
    }

    const ImageModel& model_;
    std::vector<ModelError>& errors_;
    Ref root_;
    std::vector<Slot> slots_;
    // The first slot of each node, used for every reference to it.
    std::map<const ModelNode*, uint32_t> home_;
    // The slot of each owner's first run member.
    std::map<const ModelNode*, uint32_t> runStart_;
    // The slot of each masked switch's MaskSpec entry.
    std::map<const ModelNode*, uint32_t> maskSpec_;
    // The slot of the StringOf entry for each distinct string.
    std::map<std::string, uint32_t> stringNode_;
    // Pool offsets keyed by the owning node.
    std::map<const void*, uint32_t> byteOffset_;
    std::map<const void*, uint32_t> wordOffset_;
    std::map<const void*, uint32_t> longOffset_;
    std::map<std::string, uint32_t> stringOffset_;
    bool ok_ = true;
};

}  // namespace

bool LayOutImage(const ImageModel& model, LaidOutImage& image, std::vector<ModelError>& errors) {
    // Layout relies on the checks: ids are indexed once, and bundle members lie in top-level
    // trees, so home_.at finds them.
    if (!CheckModel(model, errors)) {
        return false;
    }
    Layout layout(model, errors);
    return layout.Run(image);
}

}  // namespace hvl::imagegen
