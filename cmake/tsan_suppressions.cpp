// Linked into every program of a ThreadSanitizer build, where a file named
// in TSAN_OPTIONS could not be read by a run made as another user.
//
// ThreadSanitizer cannot see the atomic reference count of an exception
// passed between threads inside the uninstrumented libstdc++: a worker's
// task failing ends with the last reference to the exception released on
// one thread after the caller read it on another, in the right order, but
// seen as a race. Only that release is let through.
extern "C" const char* __tsan_default_suppressions() {
    return "race:std::__exception_ptr::exception_ptr::_M_release\n";
}
