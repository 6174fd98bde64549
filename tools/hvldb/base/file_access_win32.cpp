// file_access_win32.cpp - writing by rename and reading regular files with
// Windows calls.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <random>

#include "file_access.h"
#include "system_error_text.h"
#include "text/utf_codec.h"

namespace hvldb {
namespace {

// Converts the UTF-8 path to UTF-16 and copies the units into a wide string, which the wide
// Windows calls take as is because wchar_t is 16 bits there. On malformed UTF-8 it sets *why and
// returns false, and both callers stop at once without touching the file system.
bool WidePath(const std::string& path, std::wstring* wide, std::string* why) {
    std::u16string units;
    if (!hvl::text::Utf8ToUtf16(path, &units)) {
        *why = "the path is not well-formed UTF-8";
        return false;
    }
    wide->assign(units.begin(), units.end());
    return true;
}

// The folder part of path, with its separator (L"" for a bare name).
std::wstring FolderOf(const std::wstring& path) {
    // Splits at a backslash, a slash or a drive colon, so "C:name" gives "C:" and "out\\a.bin"
    // gives "out\\". The temporary file is then made in the same folder and drive as the target,
    // so the later move is a rename within one volume.
    const std::size_t separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view content, std::string* why) {
    std::wstring wide;
    if (!WidePath(path, &wide, why)) return false;
    std::random_device seed;
    const std::wstring folder = FolderOf(wide);
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD code = ERROR_SUCCESS;
    // At most 16 names are tried. The loop goes on only while creation fails because the name
    // already exists.
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        wchar_t suffix[32];
        std::swprintf(suffix, 32, L".hvldb-%08x%08x.tmp", seed(), seed());
        temporary = folder + suffix;
        // CREATE_NEW fails on any entry of that name, a link included.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        code = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        // Any other failure, such as a denied folder or a missing path, ends the attempts at once,
        // and code keeps that reason for the message.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        *why = SystemErrorText(code);
        return false;
    }
    bool written = true;
    while (written && !content.empty()) {
        // WriteFile takes a DWORD length, so the content is written in chunks of at most
        // 0x40000000 bytes. A call that reports zero bytes written counts as a failure, so the
        // loop cannot spin forever.
        const DWORD chunk = content.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(content.size());
        DWORD done = 0;
        written = WriteFile(file, content.data(), chunk, &done, nullptr) != 0 && done != 0;
        if (written) content.remove_prefix(done);
    }
    // code keeps the first failure: the write error if there was one, otherwise a failure to
    // close.
    if (!written) code = GetLastError();
    if (CloseHandle(file) == 0 && code == ERROR_SUCCESS) code = GetLastError();
    // Replacing moves the new entry over the old one; a link there is
    // replaced, not followed.
    if (written && code == ERROR_SUCCESS &&
        MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
        return true;
    }
    // When code is still success here, the move itself failed, and GetLastError reports why. The
    // temporary file is deleted either way, so nothing is left beside the target.
    if (code == ERROR_SUCCESS) code = GetLastError();
    DeleteFileW(temporary.c_str());
    *why = SystemErrorText(code);
    return false;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string* why,
                                           bool* tooLarge) {
    std::wstring wide;
    if (!WidePath(path, &wide, why)) return std::nullopt;
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open; the
    // type check refuses pipes and devices (NUL, CON) before any read.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open of a directory gives only a generic error, so the attributes are read to say
    // plainly that the path is a directory. Any other failure keeps the system's message.
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        *why = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                   ? std::string("it is a directory, not a regular file")
                   : SystemErrorText(code);
        return std::nullopt;
    }
    // Only a disk file passes this check. Character devices and pipes are refused here, before any
    // ReadFile.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        *why = "it is a device or a pipe, not a regular file";
        CloseHandle(file);
        return std::nullopt;
    }
    std::string bytes;
    char block[65536];
    for (;;) {
        DWORD got = 0;
        if (ReadFile(file, block, sizeof block, &got, nullptr) == 0) {
            *why = SystemErrorText(GetLastError());
            CloseHandle(file);
            return std::nullopt;
        }
        if (got == 0) break;
        // bytes.size() never exceeds maxBytes, so the subtraction cannot wrap. For example, with
        // maxBytes 100 and 90 bytes held, a block of 20 is refused because 20 > 10, while a file
        // of exactly 100 bytes is accepted.
        if (got > maxBytes - bytes.size()) {
            *why = "it is larger than the " + std::to_string(maxBytes) + " bytes read from it";
            if (tooLarge != nullptr) *tooLarge = true;
            CloseHandle(file);
            return std::nullopt;
        }
        bytes.append(block, got);
    }
    CloseHandle(file);
    return bytes;
}

}  // namespace hvldb
