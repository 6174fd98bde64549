// drv_choice_list.h - the choice lists of the Drv partition: arrays of
// ChoiceEntry records built in the caller's buffer. Every word of an entry
// that no step fills for the item is cleared to 0, so the caller never sees
// stale bytes. The size word is written only with RESULT_MORE_DATA.
#pragma once

#include <cstdint>

#include "drv/drv_routes.h"
#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

struct CallContext;

// A list whose values are the item's own integer leaf under the request,
// finished as the item's route row says.
[[nodiscard]] int32_t ReadDatabaseChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                                             const RequestRecord* request, uint32_t bufferSize,
                                             void* buffer, uint32_t* sizeNeeded);
// The same within a call: the items it reads read printer data through
// call's printer (null: the request's handle). So does the static list's.
[[nodiscard]] int32_t ReadDatabaseChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                                             const RequestRecord* request, uint32_t bufferSize,
                                             void* buffer, uint32_t* sizeNeeded, CallContext* call);

// A list whose values are every choice of the static list of the row's
// value setting, finished as the row says.
[[nodiscard]] int32_t ReadStaticChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                                           const RequestRecord* request, uint32_t bufferSize,
                                           void* buffer, uint32_t* sizeNeeded);
[[nodiscard]] int32_t ReadStaticChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                                           const RequestRecord* request, uint32_t bufferSize,
                                           void* buffer, uint32_t* sizeNeeded, CallContext* call);

}  // namespace hvl
