// The process's memory as the C library holds it.
#pragma once

namespace vq::Memory {

/// Lets every thread allocate from the one heap the main thread uses. Per-thread heaps keep what their
/// threads freed resident (a few hundred KiB to MiBs each); this game's worker threads allocate little
/// once started, so sharing costs them nothing measurable. Call before the first worker thread starts.
void ShareOneHeap();

}  // namespace vq::Memory
