#pragma once

namespace spectrum {

// Asks the C library to keep memory that tiles and views give back for the next ones instead of
// returning it to the system. Tiles come and go by the megabyte; memory returned and asked for
// again is faulted in page by page, which on a virtual machine costs more than computing the tile
// (a 1920 x 1080 screen of new tiles at 4096 points: 55 ms against 23 ms, bench/view_bench).
// Blocks larger than 256 MiB (the samples) are still mapped and unmapped on their own. Call once,
// at the start of a program.
void keepFreedMemoryForReuse();

}  // namespace spectrum
