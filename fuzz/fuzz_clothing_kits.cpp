// The clothing kit file: bytes -> lines -> kits -> lines -> kits.
#include "fuzz_common.h"
#include "kits/clothing/clothing_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::fuzzKits(data, size, zok::clothingKitFormat());
    return 0;
}
