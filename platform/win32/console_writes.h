// A write to standard output or error that an interrupt can free: while it
// waits on a pipe nobody reads, the console control handler cancels it.
#pragma once

#include <windows.h>

namespace stowbin::platform::win32 {

// WriteFile, failing with ERROR_OPERATION_ABORTED when an interrupt
// cancelled it, or before it began when one is pending.
bool CancellableWrite(HANDLE handle, const void* data, DWORD size, DWORD& written);

}  // namespace stowbin::platform::win32
