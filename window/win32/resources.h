// The program's resources, shared by the code and the resource script.
#pragma once

// The first icon is the one Explorer shows for the program.
#define STOWBIN_ICON 1
#define STOWBIN_VARNEK_BITMAP 101
#define STOWBIN_DORSK_BITMAP 102

#ifdef __cplusplus
namespace stowbin::window::win32 {
inline constexpr int kIconResource = STOWBIN_ICON;
inline constexpr int kVarnekResource = STOWBIN_VARNEK_BITMAP;
inline constexpr int kDorskResource = STOWBIN_DORSK_BITMAP;
}  // namespace stowbin::window::win32
#endif
