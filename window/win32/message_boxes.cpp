#include "window/win32/message_boxes.h"

#include "platform/win32/wide_text.h"

namespace stowbin::window::win32 {

form::MessageAnswer SystemMessageBoxes::show(HWND owner, std::string_view prompt,
                                             std::string_view title, MessageIcon icon,
                                             form::MessageButtons buttons) {
    std::wstring text;
    bool afterCarriageReturn = false;
    for (wchar_t c : platform::win32::Wide(prompt)) {
        if (c == L'\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = c == L'\r';
        text += afterCarriageReturn ? L'\n' : c;
    }
    UINT style = MB_APPLMODAL | MB_SETFOREGROUND;
    style |= icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
    style |= buttons == form::MessageButtons::YesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK;
    const int pressed =
        MessageBoxW(owner, text.c_str(), platform::win32::Wide(title).c_str(), style);
    if (buttons == form::MessageButtons::Ok) return form::MessageAnswer::Ok;
    return pressed == IDYES ? form::MessageAnswer::Yes : form::MessageAnswer::No;
}

}  // namespace stowbin::window::win32
