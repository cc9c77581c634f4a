#pragma once

// Large blocks freed while one input plays are kept for the inputs after it (LargeBlocks.cpp).

namespace fuzz {

// From here on, blocks freed before are free to be given out again.
void beginInput();

} // namespace fuzz
