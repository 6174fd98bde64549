// The settings the model names: each key setting of the print modes, the
// ink set, the paper code and the paper feed carry the model's words and the
// model line that says them, for the tools that print settings.
#include <gtest/gtest.h>

#include <string>

#include "image/builtin_image.h"
#include "item_descriptions.h"

namespace hvldb {
namespace {

TEST(SettingNames, TheModelNamesItsKeySettingsAtTheirLines) {
    const struct {
        uint16_t setting;
        const char* text;
    } kNamed[] = {{4, "print-mode family"}, {5, "medium"}, {6, "print direction"}, {7, "ink set"},
                  {8, "quality step"},      {9, "variant of the print-mode family"},
                  {28, "paper-size code"},  {52, "paper feed"}};
    for (const auto& named : kNamed) {
        const auto* entry = SettingDescriptionOf(hvl::BuiltinImage(), named.setting);
        ASSERT_NE(entry, nullptr) << "setting " << named.setting;
        EXPECT_EQ(std::string(entry->text).rfind(named.text, 0), 0u) << entry->text;
        EXPECT_EQ(std::string(entry->file).rfind("model/model_", 0), 0u) << entry->file;
        EXPECT_GT(entry->line, 0u);
    }
    EXPECT_EQ(SettingDescriptionOf(hvl::BuiltinImage(), 10), nullptr);
}

}  // namespace
}  // namespace hvldb
