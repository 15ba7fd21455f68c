// The error that ends an archive run, with a plain description for the user.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/file_error.h"
#include "platform/interrupts.h"

namespace stowbin {

class RunError : public std::runtime_error {
public:
    explicit RunError(const std::string& description) : std::runtime_error(description) {}
};

// A run asked to stop by a signal, seen at a chunk or file boundary.
class RunInterrupted : public std::exception {
public:
    explicit RunInterrupted(int signal) : m_signal(signal) {}
    int signal() const { return m_signal; }
    const char* what() const noexcept override { return "interrupted"; }

private:
    int m_signal;
};

inline void StopIfInterrupted() {
    if (const int signal = platform::PendingInterrupt()) throw RunInterrupted(signal);
}

// Runs a file operation of the run; a failure becomes the run's error,
// naming the action, the platform path and the system's own words.
template <class Step>
auto Attempt(const char* action, const std::string& path, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (const platform::FileError& error) {
        throw RunError(std::string("couldn't ") + action + " '" + path + "': " + error.what());
    }
}

// 64-bit signed addition that raises an overflow error instead of wrapping.
inline std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) throw std::overflow_error("overflow");
    return sum;
}

inline std::int64_t CheckedMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) throw std::overflow_error("overflow");
    return product;
}

}  // namespace stowbin
