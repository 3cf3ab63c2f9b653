#pragma once
// Counts every heap allocation of the program (bench/support/HeapCount.cpp
// replaces operator new), so a benchmark can show that a frame makes none.

// Allocations made so far.
long heapAllocations();
