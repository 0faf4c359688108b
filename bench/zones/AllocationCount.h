// The program's heap allocations counted through the replaced operator new
// (tests/support/ReplacedNew.h), so that a benchmark can show how many
// allocations a piece of work makes (and that a loop makes none).
#pragma once

namespace benchalloc {

// Allocations by operator new since the program started.
long Allocations();

}  // namespace benchalloc
