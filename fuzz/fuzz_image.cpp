// Pictures from outside (downloaded avatars) through the decoder.
#include <string>

#include "FuzzCheck.h"
#include "platform/ImageDecode.h"

using namespace rw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // Small limits keep each run fast; the checks are the same.
    ImageLimits limits;
    limits.maxWidth = 512;
    limits.maxHeight = 512;
    PicturePtr pic = DecodeImage(data, size, &error, limits, "fuzz");
    if (!pic) {
        FUZZ_CHECK(!error.empty(), "a refused picture gave no reason");
        return 0;
    }
    FUZZ_CHECK(pic->Valid(), "a decoded picture is not valid");
    FUZZ_CHECK(pic->width <= limits.maxWidth && pic->height <= limits.maxHeight, "a picture over the limits");
    return 0;
}
