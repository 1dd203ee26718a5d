// The three standard descriptors at start-up. A program started with one of
// them closed would give that number to the next file it opens (a table, a
// report file), and its messages would land in that file.
#pragma once

namespace agendo {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed.
void OpenClosedStandardStreams();

}  // namespace agendo
