// Platform path rules shared by the file list and the archive path.
#pragma once

#include <string>
#include <string_view>

namespace stowbin::platform {

// A file in a folder: the folder, then "\" unless the folder is a
// 3-character drive root such as "c:\", then the name.
std::string FullPath(std::string_view folder, std::string_view name);

}  // namespace stowbin::platform
