#pragma once
// The libFuzzer entry of a target body: a finding stops the run with its text; any other
// exception than the engine's escapes and stops it too.

#include "fuzz/harness/Harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#define PARIVOX_FUZZ_ENTRY(body)                                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)              \
    {                                                                                              \
        try {                                                                                      \
            body(std::string_view(reinterpret_cast<const char*>(data), size));                     \
        } catch (const parivox::fuzz::TFinding& finding) {                                         \
            std::fprintf(stderr, "finding: %s\n", finding.what());                                 \
            __builtin_trap();                                                                      \
        }                                                                                          \
        return 0;                                                                                  \
    }
