// image_layout.cpp - node numbering, pool sharing and side-table assembly.
#include "builder/image_layout.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace hvl::imagegen {
namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Places data in pool and returns its element offset: an existing stretch
// that equals it is reused, a pool end that begins it is extended, and only
// otherwise is the whole value appended.
template <typename T>
uint32_t Place(std::vector<T>& pool, const std::vector<T>& data) {
    if (data.empty()) {
        return 0;
    }
    const auto found = std::search(pool.begin(), pool.end(), data.begin(), data.end());
    if (found != pool.end()) {
        return static_cast<uint32_t>(found - pool.begin());
    }
    const std::size_t most = std::min(pool.size(), data.size() - 1);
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

bool HasRun(uint8_t kind) {
    return kind == KIND_SEQUENCE || kind == KIND_GUARDED_SEQUENCE || kind == KIND_GUARD ||
           kind == KIND_SETTING_SWITCH || kind == KIND_STRING_SWITCH;
}

enum class Role : uint8_t { Node, MaskSpecOf, StringOf };

struct Slot {
    const ModelNode* node;
    Role role;
};

class Layout {
public:
    explicit Layout(const ImageModel& model) : model_(model) {}

    bool Run(LaidOutImage& image) {
        ImageTables& tables = image.tables;
        auto root = std::make_shared<ModelNode>();
        root->kind = KIND_SEQUENCE;
        root->run = model_.trees;
        root->origin = Origin{"the Sequence over every top-level tree", 0};
        root_ = root;
        Single(root_.get());
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Expand(slots_[i]);
        }
        PlacePools(tables);
        FillNodes(tables, image.origins);
        FillIndex(tables);
        FillSideTables(tables);
        return ok_;
    }

private:
    uint32_t Single(const ModelNode* node) {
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
        if (runStart_.count(owner) != 0) {
            return;
        }
        runStart_[owner] = owner->run.empty() ? 0 : static_cast<uint32_t>(slots_.size());
        for (const auto& child : owner->run) {
            const auto index = static_cast<uint32_t>(slots_.size());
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
        if (HasRun(node->kind)) {
            AllocateRun(node);
        } else if (node->kind == KIND_MASKED_SETTING_SWITCH) {
            if (maskSpec_.count(node) == 0) {
                maskSpec_[node] = static_cast<uint32_t>(slots_.size());
                slots_.push_back(Slot{node, Role::MaskSpecOf});
            }
        } else if (node->kind == KIND_VALUE_CASE || node->kind == KIND_DEFAULT_CASE ||
                   node->kind == KIND_STRING_CASE) {
            if (node->target) {
                Single(node->target.get());
            }
            if (node->kind == KIND_STRING_CASE && stringNode_.count(node->caseString) == 0) {
                stringNode_[node->caseString] = static_cast<uint32_t>(slots_.size());
                slots_.push_back(Slot{node, Role::StringOf});
            }
        }
    }

    void PlacePools(ImageTables& tables) {
        std::vector<std::pair<const void*, const std::vector<uint8_t>*>> bytes;
        std::vector<std::pair<const void*, const std::vector<uint16_t>*>> words;
        std::vector<std::pair<const void*, const std::vector<int32_t>*>> longs;
        std::vector<std::pair<const void*, const std::vector<uint8_t>*>> strings;
        std::map<std::string, std::vector<uint8_t>> stringBytes;
        for (const auto& slot : slots_) {
            const ModelNode* node = slot.node;
            if (slot.role == Role::StringOf) {
                auto& stored = stringBytes[node->caseString];
                stored.assign(node->caseString.begin(), node->caseString.end());
                continue;
            }
            if (slot.role != Role::Node) {
                continue;
            }
            switch (node->kind) {
                case KIND_LEAF_BYTES:
                case KIND_LEAF_INT8:
                case KIND_LEAF_UINT8:
                case KIND_LEAF_TEXT:
                    bytes.emplace_back(node, &node->bytes);
                    break;
                case KIND_LEAF_INT16:
                case KIND_LEAF_UINT16:
                    words.emplace_back(node, &node->words);
                    break;
                case KIND_LEAF_INT32:
                    longs.emplace_back(node, &node->longs);
                    break;
                default:
                    break;
            }
        }
        for (const auto& [text, stored] : stringBytes) {
            strings.emplace_back(&text, &stored);
        }
        byteOffset_ = PlaceAll(tables.bytePool, bytes);
        wordOffset_ = PlaceAll(tables.int16Pool, words);
        longOffset_ = PlaceAll(tables.int32Pool, longs);
        const auto stringOffsets = PlaceAll(tables.stringPool, strings);
        for (const auto& [text, stored] : stringBytes) {
            stringOffset_[text] = stringOffsets.at(&text);
        }
    }

    uint32_t Home(const Ref& target) const {
        return target ? home_.at(target.get()) : 0;
    }

    NodeEntry Entry(const Slot& slot) {
        const ModelNode& node = *slot.node;
        if (slot.role == Role::MaskSpecOf) {
            return {MakeHead(KIND_MASK_SPEC, runStart_.at(&node)), node.caseValue};
        }
        if (slot.role == Role::StringOf) {
            return {MakeHead(KIND_LEAF_BYTES, stringOffset_.at(node.caseString)),
                    MakeTail(static_cast<uint16_t>(node.caseString.size()), 0)};
        }
        const auto count = [](std::size_t n) { return static_cast<uint16_t>(n); };
        switch (node.kind) {
            case KIND_LEAF_BYTES:
            case KIND_LEAF_INT8:
            case KIND_LEAF_UINT8:
            case KIND_LEAF_TEXT:
                return {MakeHead(node.kind, byteOffset_.at(&node)),
                        MakeTail(count(node.bytes.size()), node.key)};
            case KIND_LEAF_INT16:
            case KIND_LEAF_UINT16:
                return {MakeHead(node.kind, wordOffset_.at(&node)),
                        MakeTail(count(node.words.size()), node.key)};
            case KIND_LEAF_INT32:
                return {MakeHead(node.kind, longOffset_.at(&node)),
                        MakeTail(count(node.longs.size()), node.key)};
            case KIND_LEAF_COMPUTED:
                return {MakeHead(node.kind, 0), MakeTail(node.subKind, node.key)};
            case KIND_MASKED_SETTING_SWITCH:
                return {MakeHead(node.kind, maskSpec_.at(&node)),
                        MakeTail(count(node.run.size()), node.key)};
            case KIND_VALUE_CASE:
                return {MakeHead(node.kind, Home(node.target)), node.caseValue};
            case KIND_DEFAULT_CASE:
                return {MakeHead(node.kind, Home(node.target)), 0};
            case KIND_STRING_CASE:
                return {MakeHead(node.kind, Home(node.target)), stringNode_.at(node.caseString)};
            default:
                return {MakeHead(node.kind, runStart_.at(&node)),
                        MakeTail(count(node.run.size()), node.key)};
        }
    }

    void FillNodes(ImageTables& tables, std::vector<Origin>& origins) {
        if (slots_.size() > kOperandMask) {
            Fail(root_->origin, "more nodes than a 24-bit operand can address");
            return;
        }
        for (const auto& slot : slots_) {
            tables.nodes.push_back(Entry(slot));
            origins.push_back(slot.node->origin);
        }
    }

    void FillIndex(ImageTables& tables) {
        auto items = model_.items;
        std::stable_sort(items.begin(), items.end(),
                         [](const ItemModel& a, const ItemModel& b) { return a.id < b.id; });
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0 && items[i].id == items[i - 1].id) {
                Fail(items[i].origin, "item " + Hex(items[i].id) + " is indexed twice");
                continue;
            }
            tables.itemIds.push_back(items[i].id);
            tables.itemRoots.push_back(items[i].root ? home_.at(items[i].root.get()) : 0);
        }
    }

    void FillSideTables(ImageTables& tables) {
        for (const auto& list : model_.choiceLists) {
            tables.choiceSettingIndex.push_back(list.setting);
            tables.choiceListLength.push_back(static_cast<uint16_t>(list.values.size()));
            tables.choiceListStart.push_back(static_cast<int32_t>(tables.choiceValues.size()));
            for (const auto& choice : list.values) {
                tables.choiceValues.push_back(choice.value);
                tables.choiceLabels.push_back(choice.label);
            }
        }
        for (const auto& bundle : model_.bundles) {
            tables.bundleIds.push_back(bundle.id);
            tables.bundleLength.push_back(static_cast<uint16_t>(bundle.members.size()));
            tables.bundleStart.push_back(static_cast<uint32_t>(tables.bundleMembers.size()));
            for (std::size_t m = 0; m < bundle.members.size(); ++m) {
                const auto found = home_.find(bundle.members[m].get());
                if (found == home_.end()) {
                    Fail(bundle.origin, "member " + std::to_string(m) + " of bundle " +
                                            Hex(bundle.id) + " is not part of any top-level tree");
                    continue;
                }
                tables.bundleMembers.push_back(found->second);
            }
        }
        const LayoutModel& layout = model_.layout;
        tables.layoutKeys = layout.keys;
        for (const auto& record : layout.recordsA) {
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
        ReportModelError(origin, std::move(message));
        ok_ = false;
    }

    const ImageModel& model_;
    Ref root_;
    std::vector<Slot> slots_;
    std::map<const ModelNode*, uint32_t> home_;
    std::map<const ModelNode*, uint32_t> runStart_;
    std::map<const ModelNode*, uint32_t> maskSpec_;
    std::map<std::string, uint32_t> stringNode_;
    std::map<const void*, uint32_t> byteOffset_;
    std::map<const void*, uint32_t> wordOffset_;
    std::map<const void*, uint32_t> longOffset_;
    std::map<std::string, uint32_t> stringOffset_;
    bool ok_ = true;
};

}  // namespace

bool LayOutImage(const ImageModel& model, LaidOutImage& image) {
    Layout layout(model);
    return layout.Run(image);
}

}  // namespace hvl::imagegen
