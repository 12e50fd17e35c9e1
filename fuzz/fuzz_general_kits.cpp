// The general kit file: bytes -> lines -> kits -> lines -> kits.
#include "fuzz_common.h"
#include "kits/general/general_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::fuzzKits(data, size, zok::generalKitFormat());
    return 0;
}
