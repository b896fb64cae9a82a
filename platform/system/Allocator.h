#pragma once
// The memory allocator's settings of the program.

namespace pv::system {

// Keeps the blocks of the lists' columns (a few hundred kilobytes to some
// megabytes each) in the heap from the start. Left alone, glibc's allocator
// maps each such block from the system and gives it back on free, faulting
// its pages in anew, until its own threshold has risen past them: the first
// few opens of a large list ran up to half as long again as the later
// ones. These are the values that threshold rises to by itself (32 MB, the
// top of the heap given back beyond twice that). Call once, early.
void useSteadyAllocator();

} // namespace pv::system
