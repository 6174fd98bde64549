// engine.h - item lookup, leaf reading and the tree walk over a DatabaseImage.
//
// Every operation takes the image it reads as a parameter, so that tests and
// tools can run small fixture images (corrupt ones included); the entry points
// pass the built-in image.
#pragma once

#include <cstdint>

#include "database_image.h"
#include "hvlapi.h"

namespace hvl {

// Item ids that the engine itself names.
constexpr uint16_t kValueNameItem = 0x0008;     // printer-data value names by setting 0
constexpr uint16_t kCountrySourceKey = 0x500F;  // the only source key of a CountrySwitch
constexpr uint16_t kFragmentItem = 0x5008;      // command fragments gathered by bundles

// Deepest nesting the walk follows; a deeper (or cyclic) image gives RESULT_ERROR.
constexpr uint32_t kMaxWalkDepth = 64;

// Finds id in the item index (first entry wins) and reads its root node:
// RESULT_NO_ITEM when absent, RESULT_ERROR for a missing index or a root
// outside the node table.
[[nodiscard]] int32_t FindItemRoot(const DatabaseImage& image, uint16_t id, NodeEntry* root);

// Finds the leaf that answers itemId (low 16 bits) under request, scanning
// the item index from its start and walking the item's tree.
[[nodiscard]] int32_t LookupItem(const DatabaseImage& image, uint32_t itemId,
                                 const RequestRecord* request, LeafRef* leafRef);

// Delivers the leaf's value, or its size when buffer is null or too small.
// sizeNeeded is written on RESULT_OK and RESULT_MORE_DATA only; a null
// sizeNeeded gives RESULT_ERROR.
[[nodiscard]] int32_t ReadLeaf(const DatabaseImage& image, const RequestRecord* request,
                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded,
                               LeafRef leaf);

// Walks the node (head, tail) to the first leaf keyed with the low 16 bits of
// itemId. RESULT_OK fills leafRef; RESULT_NO_VALUE means nothing answered.
[[nodiscard]] int32_t WalkNode(const DatabaseImage& image, uint32_t itemId,
                               const RequestRecord* request, uint32_t head, uint32_t tail,
                               LeafRef* leafRef);

// 1 when both pointers are set and the first n bytes agree, else 0.
[[nodiscard]] int BytesEqual(const uint8_t* a, const uint8_t* b, uint16_t n);

// Reads a 32-bit printer-data value whose name is the LeafText (nameHead,
// nameTail). The value is cleared first. 0 read; 1 not read (no handle, the
// spooler failed); -1 fault (bad name node, no memory, null value).
[[nodiscard]] int32_t ReadPrinterDataDword(const DatabaseImage& image, void* printerHandle,
                                           uint32_t nameHead, uint32_t nameTail, int32_t* value);

// The user's locale country code (international calling code) for source
// key 0x500F. 0 with the code in value; -1 otherwise.
[[nodiscard]] int32_t GetUserCountryCode(uint16_t sourceKey, int32_t* value);

}  // namespace hvl
