// system_error_text_win32.cpp - Windows error numbers through FormatMessageW.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "system_error_text.h"
#include "utf16_text.h"

namespace hvldb {

std::string SystemErrorText(uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::u16string text(buffer, buffer + (buffer != nullptr ? length : 0));
    if (buffer != nullptr) LocalFree(buffer);
    // The system's texts end in a full stop and a line end; some hold a line
    // end of their own.
    for (char16_t& unit : text) {
        if (unit == u'\r' || unit == u'\n') unit = u' ';
    }
    while (!text.empty() && (text.back() == u' ' || text.back() == u'.')) text.pop_back();
    const std::string number = "error " + std::to_string(code);
    return text.empty() ? number : ShownUtf8(text) + " (" + number + ")";
}

}  // namespace hvldb
