// printer_value_names.cpp - the value names item 0x0008 answers.
#include "printer_value_names.h"

#include <algorithm>

#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "sweep_answers.h"
#include "text/utf_codec.h"

namespace hvldb {

std::vector<std::u16string> ModelValueNames() {
    std::vector<std::u16string> names;
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    for (const SweepItem& item : SweepItems(image)) {
        if (item.partition->partition != hvl::Partition::Root || item.id != hvl::kValueNameItem) continue;
        // The sweep asks every key the tree tests, and one it does not,
        // which has no name.
        ForEachSweptAnswer(image, item, BuiltinEntryPoints(), [&](SweptAnswer& swept) {
            std::u16string name;
            if (swept.answer.result == RESULT_OK && swept.value.shape == AnswerShape::Text &&
                hvl::text::Utf8ToUtf16(swept.value.text, &name) && !name.empty() &&
                std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
            return true;
        });
    }
    return names;
}

}  // namespace hvldb
