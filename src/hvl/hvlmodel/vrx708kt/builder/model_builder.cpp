// model_builder.cpp - builds the model graph and finds the model's own mistakes.
#include "builder/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace hvl::imagegen {
namespace {

// Copies the compiler's file name into the Origin's own string.
Origin OriginOf(const Where& where) { return Origin{where.file_name(), where.line()}; }

std::shared_ptr<ModelNode> NewNode(uint8_t kind, uint16_t key, const Where& where) {
    auto node = std::make_shared<ModelNode>();
    node->kind = kind;
    node->key = key;
    node->origin = OriginOf(where);
    return node;
}

// Records the mistake at the node's own line. The message has no item name yet; ModelCheck::Visit
// adds one when it collects it.
void Note(ModelNode& node, std::string message) {
    node.problems.push_back(ModelError{node.origin, std::move(message)});
}

std::string KindWord(uint8_t kind) {
    const char* name = NodeKindName(kind);
    // A kind with no name reads as its number, for example "kind 200".
    return name != nullptr ? name : "kind " + std::to_string(kind);
}

// Keeps the values that fit the leaf's element type and notes the others.
template <typename Element>
std::vector<Element> FittingValues(ModelNode& node, const std::vector<int32_t>& values, int64_t low,
                                   int64_t high) {
    std::vector<Element> kept;
    for (const int32_t value : values) {
        // The range test runs before the narrowing cast, and the cast keeps the low bits. For
        // example, -1 in an Int8 (from -128 to 127) fits and is stored as byte 0xFF, while -1 in a
        // UInt8 (from 0 to 255) is noted and left out.
        if (value >= low && value <= high) {
            kept.push_back(static_cast<Element>(static_cast<uint32_t>(value)));
            continue;
        }
        Note(node, "found " + std::to_string(value) + " in a " + KindWord(node.kind) +
                       "; expected a value from " + std::to_string(low) + " to " +
                       std::to_string(high));
    }
    return kept;
}

Ref ByteLeaf(uint8_t kind, uint16_t id, const std::vector<int32_t>& values, int64_t low,
             int64_t high, const Where& where) {
    auto node = NewNode(kind, id, where);
    node->bytes = FittingValues<uint8_t>(*node, values, low, high);
    return node;
}

Ref WordLeaf(uint8_t kind, uint16_t id, const std::vector<int32_t>& values, int64_t low,
             int64_t high, const Where& where) {
    auto node = NewNode(kind, id, where);
    node->words = FittingValues<uint16_t>(*node, values, low, high);
    return node;
}

// A node's element, child or case count is stored in 16 bits.
void CheckCount(ModelNode& node, std::size_t count, const char* what) {
    // The node is still built with every element; the mistake only surfaces through CheckModel.
    if (count > std::numeric_limits<uint16_t>::max()) {
        Note(node, "found " + std::to_string(count) + " " + what + "; expected at most 65535");
    }
}

Ref RunNode(uint8_t kind, uint16_t key, std::vector<Ref> children, const Where& where) {
    auto node = NewNode(kind, key, where);
    node->run = std::move(children);
    for (std::size_t i = 0; i < node->run.size(); ++i) {
        // A null child is noted and kept in run, so the indices in later messages still match the
        // model; ForEachModelLink skips it.
        if (!node->run[i]) {
            Note(*node, "found no node as child " + std::to_string(i) + "; expected a node");
        }
    }
    CheckCount(*node, node->run.size(), "children");
    return node;
}

// Flattens the alternatives into the selector's cases and notes a case
// after the DefaultCase and a case of a kind the selector does not take.
// Each is noted at the line of the case.
std::shared_ptr<ModelNode> Selector(uint8_t kind, uint16_t key, std::vector<Alt> alts,
                                    const Where& where) {
    auto node = NewNode(kind, key, where);
    for (auto& alt : alts) {
        for (auto& c : alt.cases) {
            // Compares with the case appended last, so every case written after a DefaultCase is
            // noted, and each is still appended.
            if (!node->run.empty() && node->run.back()->kind == KIND_DEFAULT_CASE) {
                // Stored on the selector's problems but at the case's own line, so the message
                // points at the offending case.
                node->problems.push_back(ModelError{
                    c->origin, "found a case after the DefaultCase of its " + KindWord(kind) +
                                   "; expected the DefaultCase last"});
            }
            if (!SelectorTakesCase(kind, c->kind)) {
                node->problems.push_back(ModelError{
                    c->origin, "found a " + KindWord(c->kind) + " under a " + KindWord(kind) + "; expected " +
                                   CasesTakenText(kind)});
            }
            // Cases from all alts end up in one flat run, in the order written, which is the order
            // in which the first match decides.
            node->run.push_back(std::move(c));
        }
    }
    CheckCount(*node, node->run.size(), "cases");
    return node;
}

std::shared_ptr<ModelNode> CaseNode(uint8_t kind, uint32_t value, std::string text, Ref target,
                                    const Where& where) {
    auto node = NewNode(kind, 0, where);
    node->caseValue = value;
    node->caseString = std::move(text);
    // The case is built even without a target and is noted; ForEachModelLink then has no target to
    // follow.
    if (!target) {
        Note(*node, "found a " + KindWord(kind) + " without a target; expected the node it leads to");
    }
    node->target = std::move(target);
    return node;
}

// Calls visit(child) for every node that `node` refers to: its run (children
// or cases) and a case's target. Empty references are left out.
template <typename Visit>
void ForEachModelLink(const ModelNode& node, Visit&& visit) {
    for (const Ref& child : node.run) {
        if (child) {
            visit(child.get());
        }
    }
    if (node.target) {
        visit(node.target.get());
    }
}

// The pass over the whole model behind CheckModel.
class ModelCheck {
public:
    ModelCheck(const ImageModel& model, std::vector<ModelError>& errors)
        : model_(model), errors_(errors) {}

    void Run() {
        // Problems the model's own code noted go in first and unchanged, since their messages
        // already say what they need.
        errors_.insert(errors_.end(), model_.problems.begin(), model_.problems.end());
        // Every node of the trees, each named by the first item in id order
        // whose tree holds it: a node first reached from an item lies, with
        // everything below it, in that item's tree.
        auto items = model_.items;
        // Sorts a copy, so an owner is the lowest item id; stable keeps equal ids in model order.
        // CheckIndex still reads the unsorted model.
        std::stable_sort(items.begin(), items.end(),
                         [](const ItemModel& a, const ItemModel& b) { return a.id < b.id; });
        for (const ItemModel& item : items) {
            const std::string owner = "item " + IdText(item.id);
            // An item without a root (ItemOverEveryTree) claims every top-level tree node that no
            // lower id reached first.
            if (item.root) {
                Visit(item.root.get(), owner);
            } else {
                for (const Ref& tree : model_.trees) {
                    if (tree) {
                        Visit(tree.get(), owner);
                    }
                }
            }
        }
        // Only nodes that no item reaches are still unvisited here, so only those are named "in no
        // item's tree".
        for (const Ref& tree : model_.trees) {
            if (tree) {
                Visit(tree.get(), "in no item's tree");
            }
        }
        // A snapshot taken before the bundles are visited, so a node reached only through another
        // bundle member still counts as outside every tree.
        const std::set<const ModelNode*> inTrees = visited_;
        for (const BundleModel& bundle : model_.bundles) {
            const std::string owner = "bundle " + IdText(bundle.id);
            for (std::size_t m = 0; m < bundle.members.size(); ++m) {
                const ModelNode* member = bundle.members[m].get();
                // For example, a null third member of bundle 0x0010 gives "bundle 0x0010: found
                // member 2 empty" at the bundle's line.
                if (member == nullptr || inTrees.count(member) == 0) {
                    errors_.push_back(ModelError{
                        bundle.origin, owner + ": found member " + std::to_string(m) +
                                           (member == nullptr ? " empty" : " outside every top-level tree") +
                                           "; expected a node of a top-level tree"});
                }
                if (member != nullptr) {
                    // A member inside a tree was already visited, so this collects mistakes only
                    // below members outside the trees, named by the bundle.
                    Visit(member, owner);
                }
            }
        }
        CheckIndex();
    }

private:
    // Collects the mistakes noted on every node below `top` not seen before.
    void Visit(const ModelNode* top, const std::string& owner) {
        std::vector<const ModelNode*> pending{top};
        while (!pending.empty()) {
            const ModelNode* node = pending.back();
            pending.pop_back();
            // visited_ is shared by every Visit call, so each node's mistakes are reported once,
            // under the first owner that reaches it.
            if (!visited_.insert(node).second) {
                continue;
            }
            // A leaf with a nonzero key is named by its own id, for example "item 0x1019"; every
            // other node takes the owner's name.
            const std::string name =
                IsLeafKind(node->kind) && node->key != 0 ? "item " + IdText(node->key) : owner;
            for (const ModelError& problem : node->problems) {
                errors_.push_back(ModelError{problem.origin, name + ": " + problem.message});
            }
            // Pushed last first, so that the nodes are taken in model order.
            std::vector<const ModelNode*> links;
            ForEachModelLink(*node, [&](const ModelNode* link) { links.push_back(link); });
            // The links go onto the stack reversed, so the first child is popped next; the walk is
            // depth first, in the order the model writes them.
            pending.insert(pending.end(), links.rbegin(), links.rend());
        }
    }

    // Each item id is indexed once; the later entries are the mistakes.
    void CheckIndex() {
        // Follows the model's writing order, so the first entry of an id counts as its index entry
        // and each repeat is reported at its own line.
        std::set<uint16_t> seen;
        for (const ItemModel& item : model_.items) {
            if (!seen.insert(item.id).second) {
                errors_.push_back(ModelError{item.origin, "item " + IdText(item.id) +
                                                              ": found a second index entry; "
                                                              "expected each item indexed once"});
            }
        }
    }

    const ImageModel& model_;
    std::vector<ModelError>& errors_;
    std::set<const ModelNode*> visited_;
};

}  // namespace

std::string IdText(uint16_t id) {
    char text[8];
    // Four hex digits with "0x" make six characters plus the NUL, which fits the 8-byte buffer; 26
    // gives "0x001A".
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

Ref Bytes(uint16_t id, std::vector<uint8_t> bytes, Where where) {
    auto node = NewNode(KIND_LEAF_BYTES, id, where);
    node->bytes = std::move(bytes);
    CheckCount(*node, node->bytes.size(), "bytes");
    return node;
}

Ref BytesText(uint16_t id, std::string_view text, Where where) {
    return Bytes(id, std::vector<uint8_t>(text.begin(), text.end()), where);
}

Ref Text(uint16_t id, std::string_view text, Where where) {
    auto node = NewNode(KIND_LEAF_TEXT, id, where);
    // An embedded NUL is noted, but the text is still stored whole with a NUL appended.
    if (text.find('\0') != std::string_view::npos) {
        Note(*node, "found a NUL inside a text; expected the NUL only after its end");
    }
    node->bytes.assign(text.begin(), text.end());
    node->bytes.push_back(0);
    // The count includes the appended NUL, so a text of 65535 characters already gives 65536 and
    // is noted.
    CheckCount(*node, node->bytes.size(), "bytes");
    return node;
}

Ref Int8(uint16_t id, std::vector<int32_t> values, Where where) {
    return ByteLeaf(KIND_LEAF_INT8, id, values, -128, 127, where);
}
Ref UInt8(uint16_t id, std::vector<int32_t> values, Where where) {
    return ByteLeaf(KIND_LEAF_UINT8, id, values, 0, 255, where);
}
Ref Int16(uint16_t id, std::vector<int32_t> values, Where where) {
    return WordLeaf(KIND_LEAF_INT16, id, values, -32768, 32767, where);
}
Ref UInt16(uint16_t id, std::vector<int32_t> values, Where where) {
    return WordLeaf(KIND_LEAF_UINT16, id, values, 0, 65535, where);
}
Ref Int32(uint16_t id, std::vector<int32_t> values, Where where) {
    // int32 is the element type, so no range check applies; only the count is checked.
    auto node = NewNode(KIND_LEAF_INT32, id, where);
    node->longs = std::move(values);
    CheckCount(*node, node->longs.size(), "values");
    return node;
}
Ref Computed(uint16_t id, ComputedKind kind, Where where) {
    auto node = NewNode(KIND_LEAF_COMPUTED, id, where);
    node->subKind = static_cast<uint16_t>(kind);
    // The sub-kind is kept even when it is not valid, so the node exists and carries the note.
    if (!IsComputedKind(node->subKind)) {
        Note(*node, "found computed sub-kind " + std::to_string(node->subKind) +
                        "; expected a sub-kind from 1 to 7");
    }
    return node;
}

Ref Seq(std::vector<Ref> children, Where where) {
    return RunNode(KIND_SEQUENCE, 0, std::move(children), where);
}

Ref Guarded(uint16_t setting, std::vector<Ref> children, Where where) {
    return RunNode(KIND_GUARDED_SEQUENCE, setting, std::move(children), where);
}

Ref Guard(uint16_t value, std::vector<Ref> children, Where where) {
    return RunNode(KIND_GUARD, value, std::move(children), where);
}

Ref Switch(uint16_t setting, std::vector<Alt> alts, Where where) {
    return Selector(KIND_SETTING_SWITCH, setting, std::move(alts), where);
}

Ref Masked(uint16_t setting, uint32_t mask, std::vector<Alt> alts, Where where) {
    auto node = Selector(KIND_MASKED_SETTING_SWITCH, setting, std::move(alts), where);
    // The mask is stored in caseValue after Selector has built the node, reusing the field that a
    // ValueCase uses for its value.
    node->caseValue = mask;
    return node;
}

Ref StrSwitch(uint16_t stringIndex, std::vector<Alt> alts, Where where) {
    return Selector(KIND_STRING_SWITCH, stringIndex, std::move(alts), where);
}

Ref PrinterDataSwitch(uint16_t setting, std::vector<Alt> alts, Where where) {
    return Selector(KIND_PRINTER_DATA_SWITCH, setting, std::move(alts), where);
}

Ref CountrySwitch(uint16_t source, std::vector<Alt> alts, Where where) {
    auto node = Selector(KIND_COUNTRY_SWITCH, source, std::move(alts), where);
    // A wrong source key is noted, and the node keeps the key it was given.
    if (source != kCountrySourceKey) {
        Note(*node, "found a CountrySwitch on source key " + IdText(source) +
                        "; expected the country-code source " + IdText(kCountrySourceKey));
    }
    return node;
}

Alt Case(int32_t value, Ref target, Where where) {
    // The cast keeps the bit pattern, so Case(-1) stores 0xFFFFFFFF; Bits gives the same result
    // for values written in hex.
    return Alt{{CaseNode(KIND_VALUE_CASE, static_cast<uint32_t>(value), {}, std::move(target),
                         where)}};
}

Alt Cases(std::vector<int32_t> values, Ref target, Where where) {
    Alt alt;
    for (const int32_t value : values) {
        // Each value becomes its own case node, but all of them share one target Ref, so the
        // target is a single node.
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
        // As in Cases, one case node per text, all sharing the same target.
        alt.cases.push_back(CaseNode(KIND_STRING_CASE, 0, std::string(text), target, where));
    }
    return alt;
}

Alt Range(int32_t low, int32_t high, Ref target, Where where) {
    auto node = CaseNode(KIND_RANGE_CASE, 0, {}, std::move(target), where);
    // The bounds are kept even when low exceeds high, so the noted case is still laid out as
    // written.
    node->longs = {low, high};
    if (low > high) {
        Note(*node, "found a RangeCase from " + std::to_string(low) + " to " + std::to_string(high) +
                        "; expected its low bound at most its high bound");
    }
    return Alt{{node}};
}

Alt Default(Ref target, Where where) {
    return Alt{{CaseNode(KIND_DEFAULT_CASE, 0, {}, std::move(target), where)}};
}

void Tree(ImageModel& model, Ref root, Where where) {
    // A null root is recorded on the model's problems, since there is no node to hold the note.
    if (!root) {
        ModelProblem(model, "found no node as a top-level tree; expected a node", where);
        return;
    }
    // Pointer identity drops a tree added twice, so each root stays a single child of node 0 at
    // its first position.
    if (std::find(model.trees.begin(), model.trees.end(), root) == model.trees.end()) {
        model.trees.push_back(std::move(root));
    }
}

void Item(ImageModel& model, uint16_t id, Ref root, Where where) {
    // With a null root no index entry is made, so CheckIndex cannot also report this id.
    if (!root) {
        ModelProblem(model, "item " + IdText(id) + ": found no root; expected a node", where);
        return;
    }
    model.items.push_back(ItemModel{id, root, OriginOf(where)});
    Tree(model, std::move(root), where);
}

void ItemOverEveryTree(ImageModel& model, uint16_t id, Where where) {
    // A null root stands for node 0; Run visits every tree for such an item.
    model.items.push_back(ItemModel{id, nullptr, OriginOf(where)});
}

void Items(ImageModel& model, std::vector<uint16_t> ids, Ref root, Where where) {
    for (const uint16_t id : ids) {
        // Each id gets its own index entry at the same root; Tree adds that root only once.
        Item(model, id, root, where);
    }
}

void Bundle(ImageModel& model, uint16_t id, std::vector<Ref> members, Where where) {
    // Members are not checked here; CheckModel reports those that are null or outside every
    // top-level tree.
    model.bundles.push_back(BundleModel{id, std::move(members), OriginOf(where)});
}

void ChoiceList(ImageModel& model, uint16_t setting, std::vector<ChoiceValue> values, Where where) {
    model.choiceLists.push_back(ChoiceListModel{setting, std::move(values), OriginOf(where)});
}

void LayoutRow(ImageModel& model, const LayoutKey& key, Where where) {
    LayoutModel& layout = model.layout;
    // Rows added without a call of their own have no model line.
    layout.keyOrigins.resize(layout.keys.size());
    layout.keys.push_back(key);
    layout.keyOrigins.push_back(OriginOf(where));
}

void Describe(ImageModel& model, uint16_t id, Answer form, std::string text, Where where) {
    model.descriptions.push_back(ItemDescription{id, form, std::move(text), OriginOf(where)});
}

void DescribeSetting(ImageModel& model, uint16_t setting, std::string text, std::vector<SettingCode> codes,
                     Where where) {
    model.settings.push_back(SettingDescription{setting, std::move(text), std::move(codes), OriginOf(where)});
}

void ModelProblem(ImageModel& model, std::string message, Where where) {
    model.problems.push_back(ModelError{OriginOf(where), std::move(message)});
}

bool CheckModel(const ImageModel& model, std::vector<ModelError>& errors) {
    // Only mistakes added by this call count, so a non-empty errors list passed in does not make
    // the result false.
    const std::size_t before = errors.size();
    ModelCheck(model, errors).Run();
    return errors.size() == before;
}

}  // namespace hvl::imagegen
