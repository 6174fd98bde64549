// build_models.cpp - another build's hvldb found beside its library and
// asked for the requests of its model.
#include "build_models.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#ifdef _WIN32
#include <windows.h>
#endif

#include "printable_text.h"

namespace hvldb {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The file name looked for in each candidate folder; Windows executables carry the .exe suffix, so
// the build-tree path and the bin/ paths use it too.
constexpr const char* kHvldbName = "hvldb.exe";
#else
constexpr const char* kHvldbName = "hvldb";
#endif

// The command line that runs hvldb's sweep, its path quoted for the shell.
std::string SweepCommand(const std::string& hvldb) {
#ifdef _WIN32
    // cmd.exe drops the outer quotes of a line that starts with one.
    return "\"\"" + hvldb + "\" sweep --jsonl\"";
#else
    // POSIX quoting: the whole path goes inside single quotes, and each single quote in it becomes
    // '\'' (close, escaped quote, reopen), so /tmp/it's/hvldb becomes '/tmp/it'\''s/hvldb'.
    std::string quoted = "'";
    for (const char c : hvldb) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // The child's stderr is discarded, so a sweep that fails shows up here only as no lines or as
    // a line that is no sweep line.
    return quoted + "' sweep --jsonl 2>/dev/null";
#endif
}

// Deleter for the pipe's unique_ptr, so the pipe is closed and the child waited for on every
// return path of ReadModelRequests; the child's exit status is not looked at.
struct PipeCloser {
    void operator()(FILE* pipe) const {
#ifdef _WIN32
        _pclose(pipe);
#else
        pclose(pipe);
#endif
    }
};

// One line of `sweep --jsonl` as the request it answered.
std::optional<ModelRequest> RequestOfLine(const std::string& line) {
    // With exceptions off, malformed JSON yields a discarded value instead of throwing, which then
    // fails the is_object test and rejects the line.
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (!json.is_object() || !json.contains("partition") || !json.contains("item")) return std::nullopt;
    if (!json["partition"].is_string() || !json["item"].is_string()) return std::nullopt;
    // An unknown partition name or an unreadable item id rejects the whole line rather than
    // skipping it.
    const PartitionInfo* partition = FindPartition(json["partition"].get<std::string>());
    const auto id = ParseItemId(json["item"].get<std::string>());
    if (partition == nullptr || !id) return std::nullopt;
    ModelRequest request{partition, *id, {}};
    // Both maps must be present as objects, even when empty, as in {"settings":{},"strings":{}}.
    for (const char* key : {"settings", "strings"}) {
        if (!json.contains(key) || !json[key].is_object()) return std::nullopt;
    }
    for (const auto& [index, value] : json["settings"].items()) {
        if (!value.is_number_integer()) return std::nullopt;
        // JSON keys are text, so the setting index is read back as a number: {"settings":{"4":2}}
        // sets setting 4 to 2, and a value that is not an integer rejects the line.
        request.assignment.settings[static_cast<uint32_t>(std::stoul(index))] = value.get<int32_t>();
    }
    for (const auto& [index, value] : json["strings"].items()) {
        if (!value.is_string()) return std::nullopt;
        request.assignment.strings[static_cast<uint32_t>(std::stoul(index))] = value.get<std::string>();
    }
    return request;
}

}  // namespace

std::vector<std::string> HvldbCandidates(const std::string& library) {
    std::error_code ec;
    // Makes the path absolute and resolves symlinks and .. where it can; on any error the library
    // path is used as given.
    fs::path path = fs::weakly_canonical(fs::absolute(library, ec), ec);
    if (ec) path = fs::path(library);
    const fs::path folder = path.parent_path();
    std::vector<std::string> candidates;
    // Walks up from the library's folder; only the first folder holding CMakeCache.txt is taken as
    // the build tree.
    for (fs::path up = folder; !up.empty(); up = up.parent_path()) {
        if (fs::exists(up / "CMakeCache.txt", ec)) {
            candidates.push_back((up / "tools" / "hvldb" / kHvldbName).string());
            break;
        }
        // At the root the parent of a path is the path itself, so without this test the walk from
        // an absolute path would never end; relative paths end on the empty path instead.
        if (up == up.parent_path()) break;
    }
    // For /opt/x/lib/x86_64-linux-gnu/libhvl.so these are that folder's hvldb,
    // /opt/x/lib/bin/hvldb and /opt/x/bin/hvldb.
    for (const fs::path& candidate : {folder / kHvldbName, folder.parent_path() / "bin" / kHvldbName,
                                      folder.parent_path().parent_path() / "bin" / kHvldbName}) {
        // Skips a place already listed, such as the build-tree path, so each is tried once and the
        // order is kept.
        if (std::find(candidates.begin(), candidates.end(), candidate.string()) == candidates.end()) {
            candidates.push_back(candidate.string());
        }
    }
    return candidates;
}

std::optional<std::string> FindHvldbOf(const std::string& library) {
    std::error_code ec;
    for (const std::string& candidate : HvldbCandidates(library)) {
        // A missing or unreadable path counts as absent, and a folder of that name is passed over;
        // the first file in candidate order wins.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    // A path that cannot be resolved, such as one that does not exist, is returned as written, so
    // two names of it then match only when spelt alike.
    return ec ? path : canonical.string();
}

bool IsThisProgram(const std::string& path) {
#ifdef _WIN32
    char self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Zero means the call failed, and MAX_PATH means the name was cut short; either way the path
    // is taken as some other program.
    if (length == 0 || length == MAX_PATH) return false;
    return CanonicalPath(std::string(self, length)) == CanonicalPath(path);
#else
    std::error_code ec;
    // The link names the running program's resolved path; without /proc the answer is false, and
    // the other hvldb is then run like any other.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return !ec && self.string() == CanonicalPath(path);
#endif
}

bool ReadModelRequests(const std::string& hvldb, std::vector<ModelRequest>* requests, std::string* error) {
    const std::unique_ptr<FILE, PipeCloser> pipe(
#ifdef _WIN32
        _popen(SweepCommand(hvldb).c_str(), "r")
#else
        popen(SweepCommand(hvldb).c_str(), "r")
#endif
    );
    if (!pipe) {
        *error = "cannot run " + PrintableText(hvldb);
        return false;
    }
    std::string line;
    char chunk[4096];
    std::size_t lines = 0;
    // fgets stops after at most 4095 characters, so a longer line arrives in pieces that are
    // gathered in line until the piece that ends in a newline.
    while (std::fgets(chunk, sizeof chunk, pipe.get()) != nullptr) {
        line += chunk;
        if (line.empty() || line.back() != '\n') continue;
        line.pop_back();
        // Counted from 1, for the error message below.
        ++lines;
        auto request = RequestOfLine(line);
        // The first line that is no sweep line stops the read; the requests already read stay in
        // *requests.
        if (!request) {
            *error = PrintableText(hvldb) + " sweep --jsonl printed line " + std::to_string(lines) +
                     ", which is no sweep line";
            return false;
        }
        requests->push_back(std::move(*request));
        line.clear();
    }
    // A sweep that printed nothing counts as a failure, which also covers a child that could not
    // start, since its stderr is discarded.
    if (lines == 0) {
        *error = PrintableText(hvldb) + " sweep --jsonl printed nothing";
        return false;
    }
    return true;
}

}  // namespace hvldb
