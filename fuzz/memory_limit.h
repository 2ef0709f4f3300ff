// The fuzz driver's memory limit: the process's address space held to a number of bytes, and word of
// any allocation that failed under it. A reader that runs its memory away on a hostile input meets
// the limit at once (instead of swapping or running into the test's timeout), and its run fails even
// when the reader takes the failed allocation as a damaged file. Not for sanitizer builds, whose
// shadow memory alone takes more address space than such a limit, and which watch the allocations
// themselves.
#pragma once

#include <cstddef>

namespace fuzz_driver {

// Holds the address space to `bytes` (setrlimit); false, with the reason on stderr, when it cannot.
bool HoldAddressSpace(std::size_t bytes);
// Whether an allocation has failed since the last call.
bool TakeAllocationFailure();

}  // namespace fuzz_driver
