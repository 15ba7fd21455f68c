// The buttons of a modal message box and the one the user pressed.
#pragma once

namespace stowbin::window::form {

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

}  // namespace stowbin::window::form
