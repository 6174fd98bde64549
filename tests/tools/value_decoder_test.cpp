// hvldb's text answers: UTF-16 code units shown in UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "value_decoder.h"

namespace hvldb {
namespace {

TEST(ValueDecoderText, PairsBecomeOneCharacterAndAnUnpairedSurrogateOnlyItsOwnReplacement) {
    // "A", U+1F5A8 as a pair, an unpaired low surrogate, "B", the NUL.
    const std::vector<uint8_t> bytes = {'A', 0, 0x3D, 0xD8, 0xA8, 0xDD, 0x00, 0xDC, 'B', 0, 0, 0};
    const DecodedValue value = DecodeValue(AnswerShape::Text, bytes);
    EXPECT_EQ(value.shape, AnswerShape::Text);
    EXPECT_EQ(value.text, "A\xF0\x9F\x96\xA8\xEF\xBF\xBD" "B");
    EXPECT_TRUE(value.textTerminated);
}

}  // namespace
}  // namespace hvldb
