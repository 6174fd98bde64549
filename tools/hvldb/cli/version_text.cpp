// version_text.cpp - the versions hvldb reports.
#include "version_text.h"

#include "hvlapi_version.h"
#include "image/image_format_version.h"
#include "partitions.h"
#include "query_runner.h"
#include "request_args.h"
#include "value_decoder.h"

namespace hvldb {

std::string VersionText() {
    std::string text = "hvldb " HVL_VRX708KT_VERSION_STRING "\n";
    text += "image format version " + std::to_string(hvl::kImageFormatVersion) + "\n";
    // The model states its own version as the driver version text.
    constexpr uint16_t kModelVersionItem = 0x0002;
    const OwnedRequest request(RequestArgs{});
    const Answer answer = RunQuery(*PartitionOf(kModelVersionItem), kModelVersionItem, *request.record());
    const DecodedValue value = DecodeValue(answer.shape, answer.bytes);
    text += "model version " + (answer.result == RESULT_OK ? value.text : "unknown") + "\n";
    return text;
}

}  // namespace hvldb
