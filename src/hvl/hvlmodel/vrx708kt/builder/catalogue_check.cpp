// catalogue_check.cpp - the mistakes of the model's catalogue: what every
// answered item is said to be, and whether the form it is given agrees with
// what answers it.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/model_builder.h"
#include "drv/drv_routes.h"

namespace hvl::imagegen {
namespace {

// The form a caller reads a leaf's answer in.
Answer FormOfLeaf(const ModelNode& leaf) {
    // Text leaves read as text. Computed leaves split on their sub kind: the two margin tables and
    // the length figure read as numbers, and every other computed kind reads as commands.
    if (leaf.kind == KIND_LEAF_TEXT) return Answer::Text;
    if (leaf.kind == KIND_LEAF_COMPUTED) {
        switch (static_cast<ComputedKind>(leaf.subKind)) {
            case ComputedKind::MarginTable:
            case ComputedKind::MarginTableFromMargins:
            case ComputedKind::LengthFigure: return Answer::Numbers;
            default: return Answer::Commands;
        }
    }
    // Byte leaves read as commands, and any leaf kind not matched above falls through to numbers.
    return leaf.kind == KIND_LEAF_BYTES ? Answer::Commands : Answer::Numbers;
}

// The forms of the leaves keyed id below the item's root (below every
// top-level tree for an item indexed at node 0).
std::set<Answer> LeafForms(const ImageModel& model, const ItemModel& item) {
    std::set<Answer> forms;
    // A node reached by more than one path (a shared subtree, or a loop through targets) is
    // visited only once, so the walk ends and each node is judged once.
    std::set<const ModelNode*> seen;
    std::vector<const ModelNode*> pending;
    if (item.root) {
        pending.push_back(item.root.get());
    } else {
        // With no root, the walk covers every top-level tree. This is how an item indexed at node
        // 0 is searched.
        for (const Ref& tree : model.trees) pending.push_back(tree.get());
    }
    while (!pending.empty()) {
        const ModelNode* node = pending.back();
        pending.pop_back();
        // Null entries come from empty targets pushed below and from null trees. They are dropped
        // here rather than before pushing.
        if (node == nullptr || !seen.insert(node).second) continue;
        // Only leaves keyed with this item's id count. Leaves keyed for other items are walked
        // past without adding a form.
        if (IsLeafKind(node->kind) && node->key == item.id) forms.insert(FormOfLeaf(*node));
        for (const Ref& child : node->run) pending.push_back(child.get());
        // Case targets are followed as well as run children, so leaves reached through a case
        // count too.
        pending.push_back(node->target.get());
    }
    return forms;
}

// The form a Drv route answers in, and its name; null for an id answered
// by its own leaves.
const char* RouteForm(uint16_t id, Answer* form) {
    // An id with no route row is answered by its own leaves, like a Plain route.
    const DrvRouteRow* row = FindDrvRoute(id);
    if (row == nullptr) return nullptr;
    switch (row->route) {
        case DrvRoute::DatabaseList: *form = Answer::ChoiceList; return "choice list route";
        case DrvRoute::StaticList: *form = Answer::ChoiceList; return "static list route";
        case DrvRoute::Bundle: *form = Answer::Commands; return "bundle route";
        case DrvRoute::Layout: *form = Answer::LayoutRecord; return "layout route";
        case DrvRoute::Plain: break;
    }
    return nullptr;
}

std::string FormsText(const std::set<Answer>& forms) {
    std::string text;
    // Names are joined with " and " in the set's order. For example, two forms give "A and B", and
    // one form gives just its name.
    for (const Answer form : forms) text += (text.empty() ? "" : " and ") + std::string(AnswerName(form));
    return text;
}

class CatalogueCheck {
public:
    CatalogueCheck(const ImageModel& model, std::vector<ModelError>& errors) : model_(model), errors_(errors) {}

    void Run() {
        // This must run first: both the description loop and the missing-description loop look up
        // answered_.
        CollectAnswered();
        std::map<uint16_t, const ItemDescription*> described;
        for (const ItemDescription& description : model_.descriptions) {
            const std::string name = "item " + IdText(description.id);
            // The first description of an id is the one kept. Each repeat is reported and skipped,
            // so it is not checked against the form.
            if (!described.emplace(description.id, &description).second) {
                Fail(description.origin, name + ": found a second description; expected each item described once");
                continue;
            }
            const auto answered = answered_.find(description.id);
            if (answered == answered_.end()) {
                Fail(description.origin, name + ": found a description of an item the model does not answer; "
                                                "expected an item of the index or of a Drv side table");
                continue;
            }
            CheckForm(description, answered->second);
        }
        // Every answered id without a description is reported at the place where the item is
        // written.
        for (const auto& [id, source] : answered_) {
            if (described.count(id) == 0) {
                Fail(source.origin, "item " + IdText(id) + ": found no description; expected a Describe "
                                                           "call with its form and what it holds");
            }
        }
        CheckSettings();
    }

private:
    // Where an answered item is written, and its index entry when it has one.
    struct Answered {
        // Origin is default-constructed when a layout route has no key origins.
        Origin origin;
        // This is null for bundles and side-table routes. CheckForm then has no leaves to compare.
        const ItemModel* item = nullptr;
    };

    void CollectAnswered() {
        // Index items are collected first. Because emplace keeps the first entry per id, a bundle
        // or route with the same id does not replace an item's entry.
        for (const ItemModel& item : model_.items) answered_.emplace(item.id, Answered{item.origin, &item});
        for (const BundleModel& bundle : model_.bundles) answered_.emplace(bundle.id, Answered{bundle.origin});
        for (const DrvRouteRow& row : kDrvRoutes) {
            // A layout route counts as answered only when the model has layout keys.
            if (row.route == DrvRoute::Layout && !model_.layout.keys.empty()) {
                // The table is written where its first key row is.
                const auto& origins = model_.layout.keyOrigins;
                answered_.emplace(row.id, Answered{origins.empty() ? Origin{} : origins.front()});
            }
            // A static list route counts as answered only when some choice list sets the row's
            // valueSetting; the first such list gives the origin. Rows of other routes add nothing
            // in this loop.
            if (row.route != DrvRoute::StaticList) continue;
            for (const ChoiceListModel& list : model_.choiceLists) {
                if (list.setting == row.valueSetting) {
                    answered_.emplace(row.id, Answered{list.origin});
                    break;
                }
            }
        }
    }

    void CheckForm(const ItemDescription& description, const Answered& answered) {
        // This stays value-initialised unless RouteForm names a route.
        Answer expected{};
        // A route's form takes precedence: for a routed id the description is compared with the
        // route alone, and its leaves are not examined.
        if (const char* route = RouteForm(description.id, &expected)) {
            if (description.form != expected) Contradiction(description, AnswerName(expected), route);
            return;
        }
        if (answered.item == nullptr) return;
        const std::set<Answer> forms = LeafForms(model_, *answered.item);
        // With no keyed leaves there is nothing to contradict. One form must equal the described
        // form. Two or more leaf forms always contradict, since one description names one form.
        if (forms.empty() || (forms.size() == 1 && *forms.begin() == description.form)) return;
        Contradiction(description, FormsText(forms), forms.size() == 1 ? "the form of its leaves" : "the forms of its leaves");
    }

    void Contradiction(const ItemDescription& description, const std::string& expected, const char* source) {
        Fail(description.origin, "item " + IdText(description.id) + ": found the form " +
                                     AnswerName(description.form) + "; expected " + expected + ", " + source);
    }

    void CheckSettings() {
        std::set<uint16_t> named;
        for (const SettingDescription& setting : model_.settings) {
            // Settings are named by decimal number, not through IdText.
            const std::string name = "setting " + std::to_string(setting.setting);
            // A repeated setting is still checked for repeated codes, because there is no continue
            // here.
            if (!named.insert(setting.setting).second) {
                Fail(setting.origin, name + ": found a second description; expected each setting described once");
            }
            std::set<int32_t> codes;
            for (const SettingCode& code : setting.codes) {
                // Each repeat of a code is reported. For example, codes 1, 1, 1 give two errors
                // for code 1.
                if (!codes.insert(code.value).second) {
                    Fail(setting.origin, name + ": found code " + std::to_string(code.value) +
                                             " named twice; expected each code named once");
                }
            }
        }
    }

    // This only records the error; the check goes on so that every mistake is collected in one
    // run.
    void Fail(const Origin& origin, std::string message) { errors_.push_back(ModelError{origin, std::move(message)}); }

    const ImageModel& model_;
    std::vector<ModelError>& errors_;
    std::map<uint16_t, Answered> answered_;
};

}  // namespace

bool CheckCatalogue(const ImageModel& model, std::vector<ModelError>& errors) {
    // Success is judged by growth of errors, so errors already in the vector from earlier checks
    // do not make this check fail.
    const std::size_t before = errors.size();
    CatalogueCheck(model, errors).Run();
    return errors.size() == before;
}

}  // namespace hvl::imagegen
