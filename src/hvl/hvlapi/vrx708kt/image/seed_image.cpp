// seed_image.cpp - a small interim image: a few Root and LM items.
#include "builtin_image.h"

namespace hvl {
namespace {

constexpr NodeEntry kNodes[] = {
    {MakeHead(KIND_SEQUENCE, 1), MakeTail(3, 0)},            // 0: root of 0x5008
    {MakeHead(KIND_LEAF_TEXT, 0), MakeTail(5, 0x0002)},      // 1: "1.50"
    {MakeHead(KIND_LEAF_INT8, 5), MakeTail(1, 0x0004)},      // 2: 1
    {MakeHead(KIND_SETTING_SWITCH, 4), MakeTail(2, 0)},      // 3: 0x0008 on s0
    {MakeHead(KIND_VALUE_CASE, 6), 1},                       // 4
    {MakeHead(KIND_VALUE_CASE, 7), 154},                     // 5
    {MakeHead(KIND_LEAF_TEXT, 6), MakeTail(24, 0x0008)},     // 6
    {MakeHead(KIND_LEAF_TEXT, 30), MakeTail(21, 0x0008)},    // 7
};

constexpr uint8_t kBytes[] =
    "1.50\0"
    "\x01"
    "VrxUI_CustomPhotoDetect\0"
    "VrxUI_SilentModeTime";  // the literal's own NUL ends the last name

constexpr uint16_t kItemIds[] = {0x0002, 0x0004, 0x0008};
constexpr uint32_t kItemRoots[] = {1, 2, 3};

constexpr DatabaseImage kImage = {
    kNodes, sizeof(kNodes) / sizeof(kNodes[0]),
    kItemIds, kItemRoots, 3,
    nullptr, 0,
    nullptr, 0,
    kBytes, sizeof(kBytes),
    nullptr, 0,
    {}, {}, {},
};

}  // namespace

const DatabaseImage& BuiltinImage() { return kImage; }

}  // namespace hvl
