// The catalogue import read as the types kind: bytes -> lines -> entries.
#include "fuzz_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::fuzzImport(data, size, zok::ImportKind::Types);
    return 0;
}
