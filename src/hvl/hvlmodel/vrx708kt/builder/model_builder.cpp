// model_builder.cpp - builds the model graph and records the model's own mistakes.
#include "builder/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace hvl::imagegen {
namespace {

std::vector<ModelError>& ErrorList() {
    static std::vector<ModelError> errors;
    return errors;
}

std::shared_ptr<ModelNode> NewNode(uint8_t kind, uint16_t key, const Where& where) {
    auto node = std::make_shared<ModelNode>();
    node->kind = kind;
    node->key = key;
    node->origin = OriginOf(where);
    return node;
}

// Appends the values as elements of the given width; reports a value that
// does not fit, naming the item.
bool InRange(const Origin& origin, uint16_t id, const char* type, int32_t value, int64_t low,
             int64_t high) {
    if (value >= low && value <= high) {
        return true;
    }
    char text[64];
    std::snprintf(text, sizeof text, "item 0x%04X: value %d does not fit %s", id, value, type);
    ReportModelError(origin, text);
    return false;
}

Ref ByteLeaf(uint8_t kind, uint16_t id, const std::vector<int32_t>& values, int64_t low,
             int64_t high, const char* type, const Where& where) {
    auto node = NewNode(kind, id, where);
    for (const int32_t value : values) {
        if (InRange(node->origin, id, type, value, low, high)) {
            node->bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        }
    }
    return node;
}

Ref WordLeaf(uint8_t kind, uint16_t id, const std::vector<int32_t>& values, int64_t low,
             int64_t high, const char* type, const Where& where) {
    auto node = NewNode(kind, id, where);
    for (const int32_t value : values) {
        if (InRange(node->origin, id, type, value, low, high)) {
            node->words.push_back(static_cast<uint16_t>(value & 0xFFFF));
        }
    }
    return node;
}

void CheckCount(const ModelNode& node, std::size_t count) {
    if (count > std::numeric_limits<uint16_t>::max()) {
        ReportModelError(node.origin, "more than 65535 elements or children in one node");
    }
}

// Flattens the alternatives into the selector's cases and checks that a
// DefaultCase, if any, is the last one and that only the case kinds the
// selector takes occur.
Ref Selector(uint8_t kind, uint16_t key, std::vector<Alt> alts, uint8_t caseKind,
             const Where& where) {
    auto node = NewNode(kind, key, where);
    for (auto& alt : alts) {
        for (auto& c : alt.cases) {
            if (!node->run.empty() && node->run.back()->kind == KIND_DEFAULT_CASE) {
                ReportModelError(c->origin, "a case follows the DefaultCase of its selector");
            }
            if (c->kind != caseKind && c->kind != KIND_DEFAULT_CASE) {
                ReportModelError(c->origin, caseKind == KIND_STRING_CASE
                                                ? "a value case under a string switch"
                                                : "a string case under a value switch");
            }
            node->run.push_back(std::move(c));
        }
    }
    CheckCount(*node, node->run.size());
    return node;
}

Ref CaseNode(uint8_t kind, uint32_t value, std::string text, Ref target, const Where& where) {
    auto node = NewNode(kind, 0, where);
    node->caseValue = value;
    node->caseString = std::move(text);
    if (!target) {
        ReportModelError(node->origin, "a case without a target");
    }
    node->target = std::move(target);
    return node;
}

}  // namespace

Origin OriginOf(const Where& where) { return Origin{where.file_name(), where.line()}; }

const std::vector<ModelError>& ModelErrors() { return ErrorList(); }

void ReportModelError(const Origin& origin, std::string message) {
    ErrorList().push_back(ModelError{origin, std::move(message)});
}

Ref Bytes(uint16_t id, std::vector<uint8_t> bytes, Where where) {
    auto node = NewNode(KIND_LEAF_BYTES, id, where);
    node->bytes = std::move(bytes);
    CheckCount(*node, node->bytes.size());
    return node;
}

Ref BytesText(uint16_t id, std::string_view text, Where where) {
    return Bytes(id, std::vector<uint8_t>(text.begin(), text.end()), where);
}

Ref Text(uint16_t id, std::string_view text, Where where) {
    auto node = NewNode(KIND_LEAF_TEXT, id, where);
    if (text.find('\0') != std::string_view::npos) {
        ReportModelError(node->origin, "a text holds a NUL before its end");
    }
    node->bytes.assign(text.begin(), text.end());
    node->bytes.push_back(0);
    CheckCount(*node, node->bytes.size());
    return node;
}

Ref Int8(uint16_t id, std::vector<int32_t> values, Where where) {
    return ByteLeaf(KIND_LEAF_INT8, id, values, -128, 127, "int8", where);
}
Ref UInt8(uint16_t id, std::vector<int32_t> values, Where where) {
    return ByteLeaf(KIND_LEAF_UINT8, id, values, 0, 255, "uint8", where);
}
Ref Int16(uint16_t id, std::vector<int32_t> values, Where where) {
    return WordLeaf(KIND_LEAF_INT16, id, values, -32768, 32767, "int16", where);
}
Ref UInt16(uint16_t id, std::vector<int32_t> values, Where where) {
    return WordLeaf(KIND_LEAF_UINT16, id, values, 0, 65535, "uint16", where);
}
Ref Int32(uint16_t id, std::vector<int32_t> values, Where where) {
    auto node = NewNode(KIND_LEAF_INT32, id, where);
    node->longs = std::move(values);
    CheckCount(*node, node->longs.size());
    return node;
}
Ref Computed(uint16_t id, uint16_t subKind, Where where) {
    auto node = NewNode(KIND_LEAF_COMPUTED, id, where);
    node->subKind = subKind;
    return node;
}

Ref Seq(std::vector<Ref> children, Where where) {
    auto node = NewNode(KIND_SEQUENCE, 0, where);
    node->run = std::move(children);
    CheckCount(*node, node->run.size());
    return node;
}

Ref Guarded(uint16_t setting, std::vector<Ref> children, Where where) {
    auto node = NewNode(KIND_GUARDED_SEQUENCE, setting, where);
    node->run = std::move(children);
    CheckCount(*node, node->run.size());
    return node;
}

Ref Guard(uint16_t value, std::vector<Ref> children, Where where) {
    auto node = NewNode(KIND_GUARD, value, where);
    node->run = std::move(children);
    CheckCount(*node, node->run.size());
    return node;
}

Ref Switch(uint16_t setting, std::vector<Alt> alts, Where where) {
    return Selector(KIND_SETTING_SWITCH, setting, std::move(alts), KIND_VALUE_CASE, where);
}

Ref Masked(uint16_t setting, uint32_t mask, std::vector<Alt> alts, Where where) {
    auto selector = Selector(KIND_MASKED_SETTING_SWITCH, setting, std::move(alts),
                             KIND_VALUE_CASE, where);
    auto node = std::make_shared<ModelNode>(*selector);
    node->caseValue = mask;
    return node;
}

Ref StrSwitch(uint16_t stringIndex, std::vector<Alt> alts, Where where) {
    return Selector(KIND_STRING_SWITCH, stringIndex, std::move(alts), KIND_STRING_CASE, where);
}

Alt Case(int32_t value, Ref target, Where where) {
    return Alt{{CaseNode(KIND_VALUE_CASE, static_cast<uint32_t>(value), {}, std::move(target),
                         where)}};
}

Alt Cases(std::vector<int32_t> values, Ref target, Where where) {
    Alt alt;
    for (const int32_t value : values) {
        alt.cases.push_back(
            CaseNode(KIND_VALUE_CASE, static_cast<uint32_t>(value), {}, target, where));
    }
    return alt;
}

Alt StrCase(std::string_view text, Ref target, Where where) {
    return Alt{{CaseNode(KIND_STRING_CASE, 0, std::string(text), std::move(target), where)}};
}

Alt StrCases(std::vector<std::string_view> texts, Ref target, Where where) {
    Alt alt;
    for (const auto text : texts) {
        alt.cases.push_back(CaseNode(KIND_STRING_CASE, 0, std::string(text), target, where));
    }
    return alt;
}

Alt Default(Ref target, Where where) {
    return Alt{{CaseNode(KIND_DEFAULT_CASE, 0, {}, std::move(target), where)}};
}

void Tree(ImageModel& model, Ref root) {
    if (std::find(model.trees.begin(), model.trees.end(), root) == model.trees.end()) {
        model.trees.push_back(std::move(root));
    }
}

void Item(ImageModel& model, uint16_t id, Ref root, Where where) {
    model.items.push_back(ItemModel{id, root, OriginOf(where)});
    Tree(model, std::move(root));
}

void ItemOverEveryTree(ImageModel& model, uint16_t id, Where where) {
    model.items.push_back(ItemModel{id, nullptr, OriginOf(where)});
}

void Items(ImageModel& model, std::vector<uint16_t> ids, Ref root, Where where) {
    for (const uint16_t id : ids) {
        Item(model, id, root, where);
    }
}

void Bundle(ImageModel& model, uint16_t id, std::vector<Ref> members, Where where) {
    model.bundles.push_back(BundleModel{id, std::move(members), OriginOf(where)});
}

}  // namespace hvl::imagegen
