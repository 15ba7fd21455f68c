// The program's arguments in UTF-8, as the user typed them. On Windows the
// C runtime's argv is in the ANSI code page, which cannot hold every name,
// so they are read from the wide command line instead.
#pragma once

#include <string>
#include <vector>

namespace stowbin::platform {

// argv[0] first, as main received them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace stowbin::platform
