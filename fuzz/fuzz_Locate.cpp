// libFuzzer target: LocateInput (fuzz/harness) says what an input holds.
#include "fuzz/harness/FuzzEntry.h"

PARIVOX_FUZZ_ENTRY(parivox::fuzz::LocateInput)
