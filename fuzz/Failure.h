#pragma once

#include <cstdio>
#include <string>

namespace fuzz {

// Ends the run as a finding: libFuzzer saves the input that led here.
[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "GameFuzzer: %s\n", what.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

} // namespace fuzz
