// library_loader_posix.cpp - loading a build of the library with dlopen.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "entry_points.h"
#include "file_access.h"
#include "printable_text.h"

namespace hvldb {

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool LoadedLibrary::Load(const std::string& path, std::string* error) {
    // As the loader takes it: a name without a slash is looked for along
    // its search path (LD_LIBRARY_PATH, the cache, the system's folders), as
    // a program linked against the library would find it; a name with one
    // is a path ("./libhvl_vrx708kt.so" for the working folder). A path is
    // opened first, without waiting, and must be a regular file: the loader
    // would wait on a FIFO forever. The loader is then given that open file
    // through /proc, so that no file swapped in after the check is loaded.
    // The descriptor stays open while the library is loaded: the loader
    // knows a library by the name it was given, and a number used again
    // would name the library loaded before.
    std::string loaded = path;
    int fd = -1;
    if (path.find('/') != std::string::npos) {
        std::string why;
        fd = OpenRegularFile(path, &why);
        if (fd < 0) {
            *error = "cannot load the library " + PrintableText(path) + ": " + why;
            return false;
        }
        const std::string through = "/proc/self/fd/" + std::to_string(fd);
        if (::access(through.c_str(), F_OK) == 0) loaded = through;
    }
    void* handle = dlopen(loaded.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (fd >= 0) ::close(fd);
        const char* text = dlerror();
        // The loader's reason quotes the name it was given: the path typed
        // is put back, and the whole of it is escaped.
        std::string reason = text != nullptr ? text : "";
        for (std::size_t at = reason.find(loaded); loaded != path && at != std::string::npos;
             at = reason.find(loaded, at + path.size())) {
            reason.replace(at, loaded.size(), path);
        }
        *error = PrintableText("cannot load the library " + path + (reason.empty() ? "" : ": " + reason));
        return false;
    }
    EntryPoints points;
    for (std::size_t p = 0; p < hvl::kPartitionCount; ++p) {
        const std::string name = EntryPointName(static_cast<hvl::Partition>(p));
        void* symbol = dlsym(handle, name.c_str());
        if (symbol == nullptr) {
            *error = "the library " + PrintableText(path) + " lacks the function " + name;
            dlclose(handle);
            if (fd >= 0) ::close(fd);
            return false;
        }
        points.access[p] = reinterpret_cast<AccessFunction>(symbol);
    }
    points.origin = path;
    handle_ = handle;
    descriptor_ = fd;
    entryPoints_ = std::move(points);
    return true;
}

}  // namespace hvldb
