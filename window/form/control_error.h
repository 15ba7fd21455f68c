// The run-time error a control raises when it is asked for something the
// file system cannot give, such as a folder on a drive with no medium.
#pragma once

#include <stdexcept>
#include <string>

namespace stowbin::window::form {

class ControlError : public std::runtime_error {
public:
    explicit ControlError(int number)
        : std::runtime_error("run-time error " + std::to_string(number)), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

// Counts and indexes of every list are 16-bit signed, so no list holds more.
inline constexpr int kMaxListEntries = 32767;

}  // namespace stowbin::window::form
