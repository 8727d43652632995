// The process's memory as the C library holds it.
#pragma once

namespace vq::Memory {

/// Hands the pages of freed heap memory back to the system, in every allocator arena (threads that
/// made and dropped big temporaries leave them resident otherwise). Worth calling after a burst of
/// temporary work such as building a scene; a no-op where the C library cannot do it.
void ReturnFreePages();

/// Lets every thread allocate from the one heap the main thread uses. Per-thread heaps keep what their
/// threads freed resident (a few hundred KiB to MiBs each); this game's worker threads allocate little
/// once started, so sharing costs them nothing measurable. Call before the first worker thread starts.
void ShareOneHeap();

}  // namespace vq::Memory
