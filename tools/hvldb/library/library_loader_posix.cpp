// library_loader_posix.cpp - loading a build of the library with dlopen.
#include <dlfcn.h>

#include "entry_points.h"
#include "printable_text.h"

namespace hvldb {

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool LoadedLibrary::Load(const std::string& path, std::string* error) {
    // A bare file name would be looked for along the library path: the file
    // the user named is the one in the current directory.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        // The loader's reason quotes the path again: the whole of it is escaped.
        *error = PrintableText("cannot load the library " + path +
                               (reason != nullptr ? std::string(": ") + reason : ""));
        return false;
    }
    EntryPoints points;
    for (std::size_t p = 0; p < hvl::kPartitionCount; ++p) {
        const std::string name = EntryPointName(static_cast<hvl::Partition>(p));
        void* symbol = dlsym(handle, name.c_str());
        if (symbol == nullptr) {
            *error = "the library " + PrintableText(path) + " lacks the function " + name;
            dlclose(handle);
            return false;
        }
        points.access[p] = reinterpret_cast<AccessFunction>(symbol);
    }
    points.origin = path;
    handle_ = handle;
    entryPoints_ = std::move(points);
    return true;
}

}  // namespace hvldb
