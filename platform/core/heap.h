#pragma once
// How the program's heap hands memory back. The windows load lists of tens of thousands
// of rows, drop them and load the next (moving between reports, searching again); by
// default the C library gives the freed pages back to the system at once and takes them
// again for the next list, and those page faults were the larger part of loading a
// report's positions. Called once at start, before any list is loaded.
namespace heap {

// Freed memory up to 128 MiB stays with the process for the next list.
void keepFreedMemory();

}  // namespace heap
