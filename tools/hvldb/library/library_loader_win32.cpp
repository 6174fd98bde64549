// library_loader_win32.cpp - loading a build of the library with
// LoadLibraryW.
#include <windows.h>

#include "entry_points.h"
#include "printable_text.h"
#include "text/utf_codec.h"

namespace hvldb {
namespace {

std::string LastErrorText() {
    return "system error " + std::to_string(GetLastError());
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
    const std::wstring wide(units.begin(), units.end());
    HMODULE module = LoadLibraryW(wide.c_str());
    if (module == nullptr) {
        *error = "cannot load the library " + PrintableText(path) + ": " + LastErrorText();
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
