// What a program does first, before it opens anything: the process state
// that every file of a run relies on.
#pragma once

namespace stowbin::platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later can become its standard input or output,
// and ignores SIGXFSZ, so that a file-size limit is a write error rather than
// the end of the process.
void PrepareProcess();

// True when the program was started with no standard output at all; asked
// before PrepareProcess, which puts one in its place.
bool StandardOutputClosed();

// Marks this process as a running Stowbin for as long as it lives, so that
// an installer can tell that the programs' files are in use. A named mutex
// on Windows, whose installer replaces no file while it exists; nothing on
// POSIX, where a package replaces a running program's files safely.
void MarkProgramRunning();

// A console program's: a reader of its output that goes away makes writing
// fail rather than end the program.
void IgnoreBrokenPipes();

// Writes "Error: out of memory" to standard error without allocating, and
// returns the status a program that ran out of memory exits with, 1.
int ReportOutOfMemory() noexcept;

// The cores this process may run on, at least 1; under a CPU mask fewer
// than the machine has.
unsigned UsableCores();

}  // namespace stowbin::platform
