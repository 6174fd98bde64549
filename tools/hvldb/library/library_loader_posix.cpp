// library_loader_posix.cpp - loading a build of the library with dlopen.
#include <dlfcn.h>

#include "entry_points.h"
#include "printable_text.h"

namespace hvldb {

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool LoadedLibrary::Load(const std::string& path, std::string* error) {
    // As the loader takes it: a name without a slash is looked for along
    // its search path (LD_LIBRARY_PATH, the cache, the system's folders), as
    // a program linked against the library would find it; a name with one
    // is a path ("./libhvl_vrx708kt.so" for the working folder).
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
