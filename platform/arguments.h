// The program's arguments as the names they are: on POSIX argv's bytes as
// they came, UTF-8 or not, never decoded; on Windows UTF-8 read from the
// wide command line, since the C runtime's argv is in the ANSI code page,
// which cannot hold every name.
#pragma once

#include <string>
#include <vector>

namespace stowbin::platform {

// argv[0] first, as main received them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace stowbin::platform
