// model_builder.h - the small vocabulary the model database is written in.
//
// A model file states each item as a tree of builder calls that mirrors the
// walk: sequences, guarded sequences with guards, switches with their cases,
// and leaves named by the item id they answer. A subtree held in a variable
// and used in several places is laid out once and shared by reference. Every
// node remembers the source line that created it, so that a later complaint
// about a node can point at the line a maintainer has to fix. A builder call
// that finds a mistake in its arguments notes it on the node it makes;
// CheckModel gathers those into the caller's error list, with the mistakes
// that only the whole model shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "builder/model_catalogue.h"
#include "image/database_image.h"
#include "image/image_graph.h"

namespace hvl::imagegen {

// The model line a builder call was written on. Built on the compilers'
// __builtin_FILE/__builtin_LINE, which every toolchain of the project has
// (std::source_location is missing from clang 14 with libstdc++ 12).
struct Where {
    const char* file;
    uint32_t lineNumber;
    static constexpr Where current(const char* callerFile = __builtin_FILE(),
                                   int callerLine = __builtin_LINE()) {
        return Where{callerFile, static_cast<uint32_t>(callerLine)};
    }
    constexpr const char* file_name() const { return file; }
    constexpr uint32_t line() const { return lineNumber; }
};

// The model line that made a node.
struct Origin {
    std::string file;  // as the compiler named it
    uint32_t line = 0;
};

// One mistake of the model, with the model line a maintainer has to fix.
// The message names the item, what was found and what was expected.
struct ModelError {
    Origin origin;
    std::string message;
};

struct ModelNode;
using Ref = std::shared_ptr<const ModelNode>;

// One node of the model graph. Which fields count depends on kind.
struct ModelNode {
    uint8_t kind = 0;
    uint16_t key = 0;             // leaf item id, setting or string index, guard value, source key
    std::vector<uint8_t> bytes;   // LeafBytes, LeafInt8, LeafUInt8, LeafText (NUL included)
    std::vector<uint16_t> words;  // LeafInt16, LeafUInt16
    std::vector<int32_t> longs;   // LeafInt32; a RangeCase's low and high bound
    uint16_t subKind = 0;         // LeafComputed
    std::vector<Ref> run;         // children, guards or cases, in walk order
    uint32_t caseValue = 0;       // ValueCase value; MaskedSettingSwitch mask
    std::string caseString;       // StringCase string
    Ref target;                   // the node a case leads to
    Origin origin;
    // Mistakes the builder call that made the node found in its arguments.
    // The call knows no item, so the message starts at what was found;
    // CheckModel names the item when it collects them.
    std::vector<ModelError> problems;
};

// One or more cases of a selector, as written in one place of the model.
struct Alt {
    std::vector<Ref> cases;
};

// A case value given as its 32-bit pattern (for values written in hex).
constexpr int32_t Bits(uint32_t pattern) { return static_cast<int32_t>(pattern); }

// Leaves. Values are range-checked against the element type; one that
// does not fit is noted and left out.
Ref Bytes(uint16_t id, std::vector<uint8_t> bytes, Where where = Where::current());
Ref BytesText(uint16_t id, std::string_view text, Where where = Where::current());  // no NUL stored
Ref Text(uint16_t id, std::string_view text, Where where = Where::current());       // NUL stored
Ref Int8(uint16_t id, std::vector<int32_t> values, Where where = Where::current());
Ref UInt8(uint16_t id, std::vector<int32_t> values, Where where = Where::current());
Ref Int16(uint16_t id, std::vector<int32_t> values, Where where = Where::current());
Ref UInt16(uint16_t id, std::vector<int32_t> values, Where where = Where::current());
Ref Int32(uint16_t id, std::vector<int32_t> values, Where where = Where::current());
Ref Computed(uint16_t id, ComputedKind kind, Where where = Where::current());

// Structure.
Ref Seq(std::vector<Ref> children, Where where = Where::current());
Ref Guarded(uint16_t setting, std::vector<Ref> children, Where where = Where::current());
Ref Guard(uint16_t value, std::vector<Ref> children, Where where = Where::current());

// Selectors: the first matching case decides; a DefaultCase must come last.
Ref Switch(uint16_t setting, std::vector<Alt> alts, Where where = Where::current());
Ref Masked(uint16_t setting, uint32_t mask, std::vector<Alt> alts, Where where = Where::current());
Ref StrSwitch(uint16_t stringIndex, std::vector<Alt> alts, Where where = Where::current());
// On the printer's stored value whose name item 0x0008 gives for `setting`.
Ref PrinterDataSwitch(uint16_t setting, std::vector<Alt> alts, Where where = Where::current());
// On the user's country code; `source` must be kCountrySourceKey.
Ref CountrySwitch(uint16_t source, std::vector<Alt> alts, Where where = Where::current());

Alt Case(int32_t value, Ref target, Where where = Where::current());
Alt Cases(std::vector<int32_t> values, Ref target, Where where = Where::current());
Alt StrCase(std::string_view text, Ref target, Where where = Where::current());
Alt StrCases(std::vector<std::string_view> texts, Ref target, Where where = Where::current());
// Takes every value from low to high, both included; the bounds go to int32Pool.
Alt Range(int32_t low, int32_t high, Ref target, Where where = Where::current());
Alt Default(Ref target, Where where = Where::current());

// The whole model: top-level trees, the item index and the Drv side tables.
struct ChoiceValue {
    uint16_t value;
    int32_t label;
};
struct ChoiceListModel {
    uint16_t setting;
    std::vector<ChoiceValue> values;
    Origin origin;
};
struct BundleModel {
    uint16_t id;
    std::vector<Ref> members;  // each must be a node of some top-level tree
    Origin origin;
};
struct ItemModel {
    uint16_t id;
    Ref root;  // null for node 0
    Origin origin;
};
struct LayoutModel {
    std::vector<LayoutKey> keys;
    std::vector<Origin> keyOrigins;  // parallel to keys where LayoutRow made them
    std::vector<std::array<uint8_t, kLayoutRecordASize>> recordsA;
    std::vector<std::array<uint8_t, kLayoutRecordBSize>> recordsB;
    std::vector<std::array<uint8_t, kLayoutRecordCSize>> recordsC;
    std::vector<std::array<uint8_t, kLayoutRecordDSize>> recordsD;
};

// What the model says an item is and how its answer reads, for the tools.
struct ItemDescription {
    uint16_t id;
    Answer form;
    std::string text;
    Origin origin;
};
struct SettingCode {
    int32_t value;
    std::string name;
};
// A setting the model names, and the names of its codes.
struct SettingDescription {
    uint16_t setting;
    std::string text;
    std::vector<SettingCode> codes;
    Origin origin;
};

struct ImageModel {
    std::vector<Ref> trees;  // children of node 0, in this order
    std::vector<ItemModel> items;
    std::vector<ChoiceListModel> choiceLists;
    std::vector<BundleModel> bundles;
    LayoutModel layout;
    std::vector<ItemDescription> descriptions;
    std::vector<SettingDescription> settings;
    std::vector<ModelError> problems;  // noted by the model's own code while it was written
};

// Adds a top-level tree (a child of node 0) that no item has as its root.
void Tree(ImageModel& model, Ref root, Where where = Where::current());
// Indexes an item at root; the root becomes a top-level tree if it is not one.
void Item(ImageModel& model, uint16_t id, Ref root, Where where = Where::current());
// Indexes an item at node 0, the Sequence over every top-level tree.
void ItemOverEveryTree(ImageModel& model, uint16_t id, Where where = Where::current());
// Several items answered from one shared root.
void Items(ImageModel& model, std::vector<uint16_t> ids, Ref root, Where where = Where::current());
void Bundle(ImageModel& model, uint16_t id, std::vector<Ref> members, Where where = Where::current());
// Adds the static choice list of setting, its choices in the order offered.
void ChoiceList(ImageModel& model, uint16_t setting, std::vector<ChoiceValue> values,
                Where where = Where::current());
// Adds a layout key row, after the rows already there (the first matching row answers).
void LayoutRow(ImageModel& model, const LayoutKey& key, Where where = Where::current());

// Says what item id is and in which form it answers, written beside its
// tree (or its side table). The text states what the item holds, never a
// meaning the model does not establish.
void Describe(ImageModel& model, uint16_t id, Answer form, std::string text,
              Where where = Where::current());
// Names a setting and those of its codes that have a name.
void DescribeSetting(ImageModel& model, uint16_t setting, std::string text,
                     std::vector<SettingCode> codes = {}, Where where = Where::current());

// Notes a mistake that the model's own code finds while it writes the
// model (a figure missing from one of its tables), at the calling line.
void ModelProblem(ImageModel& model, std::string message, Where where = Where::current());

// Collects every mistake of the model into errors: those noted while it was
// written, those the builder calls found in their arguments, and those only
// the whole model shows (an item indexed twice, a bundle member outside
// every top-level tree). A node's mistake names the item it answers when it
// is a leaf, else the first item in id order whose tree holds it. False
// when it added any.
[[nodiscard]] bool CheckModel(const ImageModel& model, std::vector<ModelError>& errors);

// Collects the mistakes of the model's catalogue: an item of the index, a
// bundle, a static list or the layout table without a description, a
// description of an item nothing answers, one given twice, one whose form
// contradicts the item's leaves or its Drv route, and a setting or code
// named twice. False when it added any.
[[nodiscard]] bool CheckCatalogue(const ImageModel& model, std::vector<ModelError>& errors);

// How messages write an item or bundle id: "0x1019".
std::string IdText(uint16_t id);

}  // namespace hvl::imagegen
