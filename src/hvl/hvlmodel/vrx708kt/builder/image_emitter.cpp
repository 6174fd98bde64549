// image_emitter.cpp - constant arrays, one element per table entry.
#include "builder/image_emitter.h"

#include <cstdio>
#include <sstream>

#include "verifier/image_verifier.h"
#include "image/image_format_version.h"
#include "image/image_graph.h"

namespace hvl::imagegen {
namespace {

std::string Format(const char* format, uint32_t a, uint32_t b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes values as rows of perRow elements, each formatted by element() and
// followed, when note() gives one, by a comment ending its row.
template <typename T, typename F, typename N>
void Rows(std::ostringstream& out, const std::vector<T>& values, std::size_t perRow, F element, N note) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % perRow == 0 ? "    " : " ") << element(values[i]) << ',';
        if (const std::string comment = note(i); !comment.empty()) {
            out << "  // " << comment;
        }
        if (i % perRow == perRow - 1 || i + 1 == values.size()) {
            out << '\n';
        }
    }
}

std::string NoNote(std::size_t) { return {}; }

// The generated source in two parts filled side by side: the constant arrays,
// and the designated initialiser of kImage that names them with their counts.
// Each table is thus listed once (in EmitImageSource), and a field given out
// of order or under a wrong name cannot compile.
struct Source {
    std::ostringstream arrays;
    std::ostringstream image;
    std::string indent = "    ";

    // Sets a field of kImage to text.
    void Field(const char* field, const std::string& text) {
        image << indent << '.' << field << " = " << text << ",\n";
    }
    void Count(const char* field, std::size_t count) { Field(field, std::to_string(count) + "u"); }
    // Opens and closes a field that is itself a struct.
    void Open(const char* field) {
        image << indent << '.' << field << " = {\n";
        indent += "    ";
    }
    void Close() {
        indent.resize(indent.size() - 4);
        image << indent << "},\n";
    }

    // Writes values as the array name, perRow elements to a row, and sets
    // field to it; an empty table is no array and a null field.
    template <typename T, typename F, typename N = decltype(&NoNote)>
    void Table(const char* field, const char* type, const char* name, const std::vector<T>& values,
               std::size_t perRow, F element, N note = &NoNote) {
        Field(field, values.empty() ? "nullptr" : name);
        if (values.empty()) {
            return;
        }
        arrays << "constexpr " << type << ' ' << name << "[] = {\n";
        Rows(arrays, values, perRow, element, note);
        arrays << "};\n\n";
    }
};

}  // namespace

std::string EmitImageSource(const LaidOutImage& laidOut) {
    const ImageTables& t = laidOut.tables;
    const std::vector<Origin>& origins = laidOut.origins;

    // Each node on a row of its own, noted with its index, kind, key and the
    // model line that made it.
    const auto node = [](const NodeEntry& entry) {
        return Format("{0x%08Xu, 0x%08Xu}", entry.head, entry.tail);
    };
    const auto nodeNote = [&t, &origins](std::size_t i) {
        const NodeEntry& entry = t.nodes[i];
        std::string text = std::to_string(i) + ' ' + KindText(NodeKindOf(entry.head));
        if (IsLeafKind(NodeKindOf(entry.head)) && KeyOf(entry.tail) != 0) {
            text += Format(" 0x%04X", KeyOf(entry.tail));
        }
        text += ' ' + BaseName(origins[i].file);
        if (origins[i].line != 0) {
            text += ':' + std::to_string(origins[i].line);
        }
        return text;
    };
    const auto hex16 = [](uint16_t v) { return Format("0x%04X", v); };
    const auto hex8 = [](uint8_t v) { return Format("0x%02X", v); };
    const auto dec32 = [](int32_t v) { return std::to_string(v); };
    const auto decU32 = [](uint32_t v) { return std::to_string(v) + "u"; };
    const auto dec16 = [](uint16_t v) { return std::to_string(v); };
    const auto key = [](const LayoutKey& k) {
        std::ostringstream row;
        row << '{' << k.setting4 << ", " << k.setting9 << ", " << k.setting5 << ", " << k.setting8
            << ", " << k.setting6 << ", " << k.setting81 << ", " << k.recordA << ", " << k.recordB
            << ", " << k.recordC << ", " << k.recordD << '}';
        return row.str();
    };

    Source s;
    s.Table("nodes", "NodeEntry", "kNodes", t.nodes, 1, node, nodeNote);
    s.Count("nodeCount", t.nodes.size());
    s.Table("itemIds", "uint16_t", "kItemIds", t.itemIds, 8, hex16);
    s.Table("itemRoots", "uint32_t", "kItemRoots", t.itemRoots, 8, decU32);
    s.Count("itemCount", t.itemIds.size());
    s.Table("int32Pool", "int32_t", "kInt32Pool", t.int32Pool, 8, dec32);
    s.Count("int32Count", t.int32Pool.size());
    s.Table("int16Pool", "uint16_t", "kInt16Pool", t.int16Pool, 12, dec16);
    s.Count("int16Count", t.int16Pool.size());
    s.Table("bytePool", "uint8_t", "kBytePool", t.bytePool, 16, hex8);
    s.Count("byteCount", t.bytePool.size());
    s.Table("stringPool", "uint8_t", "kStringPool", t.stringPool, 16, hex8);
    s.Count("stringCount", t.stringPool.size());

    s.Open("choiceLists");
    s.Table("settingIndex", "uint16_t", "kChoiceSettingIndex", t.choiceSettingIndex, 8, dec16);
    s.Table("length", "uint16_t", "kChoiceListLength", t.choiceListLength, 8, dec16);
    s.Table("start", "int32_t", "kChoiceListStart", t.choiceListStart, 8, dec32);
    s.Count("listCount", t.choiceSettingIndex.size());
    s.Table("values", "uint16_t", "kChoiceValues", t.choiceValues, 12, dec16);
    s.Table("labels", "int32_t", "kChoiceLabels", t.choiceLabels, 12, dec32);
    s.Count("valueCount", t.choiceValues.size());
    s.Close();

    s.Open("bundles");
    s.Table("ids", "uint16_t", "kBundleIds", t.bundleIds, 8, hex16);
    s.Table("length", "uint16_t", "kBundleLength", t.bundleLength, 8, dec16);
    s.Table("start", "uint32_t", "kBundleStart", t.bundleStart, 8, decU32);
    s.Count("bundleCount", t.bundleIds.size());
    s.Table("members", "uint32_t", "kBundleMembers", t.bundleMembers, 8, decU32);
    s.Count("memberCount", t.bundleMembers.size());
    s.Close();

    s.Open("layout");
    s.Table("keys", "LayoutKey", "kLayoutKeys", t.layoutKeys, 1, key);
    s.Count("keyCount", t.layoutKeys.size());
    s.Table("recordsA", "uint8_t", "kLayoutRecordsA", t.layoutRecordsA, kLayoutRecordASize / 2, hex8);
    s.Count("recordACount", t.layoutRecordsA.size() / kLayoutRecordASize);
    s.Table("recordsB", "uint8_t", "kLayoutRecordsB", t.layoutRecordsB, kLayoutRecordBSize / 2, hex8);
    s.Count("recordBCount", t.layoutRecordsB.size() / kLayoutRecordBSize);
    s.Table("recordsC", "uint8_t", "kLayoutRecordsC", t.layoutRecordsC, kLayoutRecordCSize / 2, hex8);
    s.Count("recordCCount", t.layoutRecordsC.size() / kLayoutRecordCSize);
    s.Table("recordsD", "uint8_t", "kLayoutRecordsD", t.layoutRecordsD, kLayoutRecordDSize / 2, hex8);
    s.Count("recordDCount", t.layoutRecordsD.size() / kLayoutRecordDSize);
    s.Close();

    std::ostringstream out;
    out << "// Generated by hvl_imagegen from the model database description. Do not edit:\n"
           "// change the model and rebuild.\n"
           "#include \"image/builtin_image.h\"\n"
           "#include \"image/image_format_version.h\"\n\n"
        << "static_assert(hvl::kImageFormatVersion == " << kImageFormatVersion
        << ", \"these tables were generated for another image format: rebuild hvl_imagegen\");\n\n"
           "namespace hvl {\nnamespace {\n\n"
        << s.arrays.str() << "constexpr DatabaseImage kImage = {\n"
        << s.image.str()
        << "};\n\n"
           "}  // namespace\n\n"
           "const DatabaseImage& BuiltinImage() { return kImage; }\n\n"
           "}  // namespace hvl\n";
    return out.str();
}

}  // namespace hvl::imagegen
