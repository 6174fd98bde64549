// compute_leaf.cpp - values made at call time.
#include "compute_leaf.h"

namespace hvl {

int32_t ComputeLeafValue(const DatabaseImage& /*image*/, uint16_t /*subKind*/,
                         const RequestRecord* /*request*/, uint32_t /*bufferSize*/,
                         void* /*buffer*/, uint32_t* /*sizeNeeded*/) {
    return RESULT_NO_VALUE;
}

}  // namespace hvl
