// image_verifier.h - checks that a database image keeps every invariant the
// engine relies on, and measures it.
//
// The engine bounds every read, so a broken image makes it answer
// RESULT_ERROR rather than fault; but such an image is still wrong. The
// verifier finds the breakage ahead of time: the generator runs it on the
// built-in image at build time, and tools can run it on any image. It never
// reads outside a table: every index and slice is tested against its count
// first, in a way that cannot overflow.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/database_image.h"

namespace hvl {

constexpr uint32_t kNoNode = 0xFFFFFFFFu;
constexpr uint32_t kNoItem = 0xFFFFFFFFu;
constexpr uint32_t kNoRow = 0xFFFFFFFFu;

// One violated invariant. message names the item and node, what was found
// and what was expected.
struct ImageProblem {
    uint32_t node;  // the node at fault, or kNoNode
    uint32_t item;  // the item whose tree holds the node (first in index order), or kNoItem
    std::string message;
    uint32_t choiceList = kNoRow;    // the static choice list at fault, or kNoRow
    uint32_t layoutKeyRow = kNoRow;  // the layout key row at fault, or kNoRow
};

// Figures of an image, for reports.
struct ImageFigures {
    uint32_t nodeCount = 0;
    uint32_t itemCount = 0;
    uint32_t int32Count = 0;
    uint32_t int16Count = 0;
    uint32_t byteCount = 0;
    uint32_t stringCount = 0;
    std::array<uint32_t, 22> nodesByKind{};  // by kind; slot 0 counts every kind outside 1-21
    uint32_t stringNodes = 0;  // LeafBytes nodes that hold the string of a StringCase
    uint32_t maxDepth = 0;     // most nested walk levels from an item root or bundle member
    uint32_t choiceListCount = 0;
    uint32_t choiceValueCount = 0;
    uint32_t bundleCount = 0;
    uint32_t bundleMemberCount = 0;
    uint32_t layoutKeyCount = 0;
    std::array<uint32_t, 4> layoutRecordCounts{};  // A, B, C, D
};

struct ImageVerification {
    std::vector<ImageProblem> problems;
    ImageFigures figures;
    bool Passed() const { return problems.empty(); }
};

// Checks image and measures it. The checks: every table present that has
// a count; every index and pool slice in bounds; the kinds that positions
// require (cases only under selectors and of the kinds they take, a
// DefaultCase only last, a MaskSpec behind every MaskedSettingSwitch, a
// LeafBytes behind every StringCase, Guards only in GuardedSequences); no
// cycle and no nesting deeper than the engine follows; every node reachable
// from an item root or a bundle member; every leaf key other than 0
// indexed and its leaf reachable from that item's root; unique item ids;
// bundle members, choice lists and layout records within their arrays.
[[nodiscard]] ImageVerification VerifyImage(const DatabaseImage& image);

// VerifyImage's verdict alone, the same for every image: it stops at the
// first check that finds a problem and words no message, for callers that
// judge many images and need only to know (the image fuzz target).
[[nodiscard]] bool ImagePasses(const DatabaseImage& image);

// The name of a node kind ("SettingSwitch"), or "kind N" for a kind the format does not define.
std::string KindText(uint8_t kind);

}  // namespace hvl
