// drv_bundle.h - bundle items of the Drv partition: command sequences joined
// from the fragments that chosen subtrees yield under the caller's settings.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

struct CallContext;

// The members of one bundle: the node indexes of the subtrees each yielding
// one fragment, in member order.
struct BundleMembers {
    const uint32_t* roots;
    uint32_t length;  // members the bundle row names
    uint32_t held;    // of those, how many the member array holds (all, but in a corrupt image)
};

// Position of id's bundle in the table (the first row for id), or bundleCount.
[[nodiscard]] uint32_t FindBundle(const BundleTable& table, uint16_t id);

// The members of the bundle at position (below bundleCount).
[[nodiscard]] inline BundleMembers MembersOf(const BundleTable& table, uint32_t position) {
    const uint32_t start = table.start[position];
    const uint32_t length = table.length[position];
    const uint32_t room = start < table.memberCount ? table.memberCount - start : 0;
    return {table.members + (room != 0 ? start : 0), length, length < room ? length : room};
}

// Joins, without gaps and in member order, the first fragment (item 0x5008)
// found under each member of the bundle for itemId. RESULT_NO_VALUE when the
// image has no bundle for the id. On RESULT_OK the size word holds the bytes
// written; on RESULT_MORE_DATA the total needed.
[[nodiscard]] int32_t ReadBundle(const DatabaseImage& image, uint32_t itemId,
                                 const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                 uint32_t* sizeNeeded);
// The same within a call: printer data is read through call's printer
// (null: the request's handle).
[[nodiscard]] int32_t ReadBundle(const DatabaseImage& image, uint32_t itemId,
                                 const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                 uint32_t* sizeNeeded, CallContext* call);

}  // namespace hvl
