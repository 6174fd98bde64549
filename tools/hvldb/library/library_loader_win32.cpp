// library_loader_win32.cpp - loading a build of the library with
// LoadLibraryW.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "entry_points.h"
#include "printable_text.h"
#include "system_error_text.h"
#include "text/utf_codec.h"

namespace hvldb {
namespace {

// A path as the file it names from the working folder. Given a relative
// path, the loader would look for it below every folder of its search path,
// the program's own first, and could load another file of that name.
bool FullPath(const std::wstring& path, std::wstring* full, DWORD* code) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        *code = GetLastError();
        return false;
    }
    full->assign(size, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), size, full->data(), nullptr);
    if (written == 0 || written >= size) {
        *code = written == 0 ? GetLastError() : ERROR_BUFFER_OVERFLOW;
        return false;
    }
    full->resize(written);
    return true;
}

}  // namespace

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

bool LoadedLibrary::Load(const std::string& path, std::string* error) {
    std::u16string units;
    if (!hvl::text::Utf8ToUtf16(path, &units)) {
        *error = "the library path " + PrintableText(path) + " is not well-formed UTF-8";
        return false;
    }
    // A name without a separator is the loader's to look for: in the
    // program's own folder first, then the system's folders, the working
    // folder and PATH, as a program linked against the library would find
    // it. A name with one is a path (".\hvl_vrx708kt.dll" for the working
    // folder), given to the loader in full. The loader wants backslashes in
    // a path, so one typed with '/' is given to it with '\'.
    std::wstring wide(units.begin(), units.end());
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    DWORD code = ERROR_SUCCESS;
    HMODULE module = nullptr;
    if (wide.find_first_of(L"\\:") == std::wstring::npos) {
        module = LoadLibraryW(wide.c_str());
    } else if (std::wstring full; FullPath(wide, &full, &code)) {
        module = LoadLibraryW(full.c_str());
    }
    if (module == nullptr) {
        if (code == ERROR_SUCCESS) code = GetLastError();
        *error = PrintableText("cannot load the library " + path + ": " + SystemErrorText(code));
        return false;
    }
    EntryPoints points;
    for (std::size_t p = 0; p < hvl::kPartitionCount; ++p) {
        const std::string name = EntryPointName(static_cast<hvl::Partition>(p));
        const FARPROC proc = GetProcAddress(module, name.c_str());
        if (proc == nullptr) {
            *error = "the library " + PrintableText(path) + " lacks the function " + name;
            FreeLibrary(module);
            return false;
        }
        // Through void (*)(): a cast between function types GCC does not warn of.
        points.access[p] = reinterpret_cast<AccessFunction>(reinterpret_cast<void (*)()>(proc));
    }
    points.origin = path;
    handle_ = module;
    entryPoints_ = std::move(points);
    return true;
}

}  // namespace hvldb
