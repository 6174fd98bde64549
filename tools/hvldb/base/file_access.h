// file_access.h - the one way hvldb writes a file and reads one it is
// given: a file is written whole into a fresh file beside it and renamed
// over its name, so that a link already there is replaced, never followed;
// a file read must be a regular file, opened without waiting on a FIFO or
// a device, and no larger than the reader's limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hvldb {

// Writes content to path: into a new file in path's folder, created there
// exclusively (never through a link), then renamed over path, so that
// whatever path named before (a file, a link to one, a dangling link) is
// replaced and a link's target is left as it was. False, with the system's
// reason in *why ("Permission denied"), when it cannot be written; nothing
// is left behind then.
[[nodiscard]] bool WriteFileReplacing(const std::string& path, std::string_view content, std::string* why);

// The bytes of the regular file at path, of at most maxBytes. Nothing,
// with the reason in *why, when it cannot be opened or read, is not a
// regular file (a directory, a FIFO, a device: refused without blocking or
// reading from it) or is larger than maxBytes (then *tooLarge, when given,
// is set: the file may be fine, but it is not what the reader reads).
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                                         std::string* why, bool* tooLarge = nullptr);

#if !defined(_WIN32)
// An open descriptor of the regular file at path, checked on the
// descriptor itself (so the file checked is the file read): opened
// non-blocking, so that a FIFO or a device is refused without waiting. -1,
// with the reason in *why, otherwise. The caller closes it.
[[nodiscard]] int OpenRegularFile(const std::string& path, std::string* why);
#endif

}  // namespace hvldb
