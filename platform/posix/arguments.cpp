/*
 * Copies the arguments byte for byte, program name first.
 */
#include "platform/arguments.h"

namespace stowbin::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace stowbin::platform
