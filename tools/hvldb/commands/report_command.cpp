// report_command.cpp - `hvldb report`.
#include "report_command.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "file_access.h"
#include "image/builtin_image.h"
#include "lint.h"
#include "partitions.h"
#include "printable_text.h"
#include "report_html.h"
#include "report_pages.h"
#include "result_names.h"

namespace hvldb {
namespace {

namespace fs = std::filesystem;

// A file name the report writes: its fixed pages, its item pages (answer
// and subtree pages included) and its drawings or their graph text. Only
// such files are ever removed.
bool IsReportFileName(const std::string& name) {
    for (const char* page : {kIndexPage, kChoiceListsPage, kBundlesPage, kLayoutPage, kCheckPage, kFindingsPage}) {
        if (name == page) return true;
    }
    return name.starts_with("item-") && (name.ends_with(".html") || name.ends_with(".svg") || name.ends_with(".dot"));
}

// Makes directory where missing; false, with the reason, when it cannot be
// made or a file other than a directory has its name.
bool MakeDirectory(const fs::path& directory, std::string* why) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (!error && fs::is_directory(directory, error)) return true;
    *why = error ? error.message() : std::string("it exists and is not a directory");
    return false;
}

// Writes every file into directory, each replacing the entry of its name
// (a link there is replaced, not followed); false, with the path and the
// reason, at the first that cannot be written.
bool WriteFiles(const fs::path& directory, const std::vector<ReportFile>& files, std::string* why) {
    for (const ReportFile& file : files) {
        const fs::path path = directory / file.name;
        std::string reason;
        if (!WriteFileReplacing(path.string(), file.content, &reason)) {
            *why = "cannot write '" + PrintableText(path.string()) + "': " + reason;
            return false;
        }
    }
    return true;
}

// Removes the report's own files in directory that this run did not write
// (pages of an earlier report whose items or answer pages are gone), so
// that no stale page stays linked to by nothing or found by a search.
// Anything else there is left alone. False, with the reason, when one
// cannot be removed.
bool RemoveStaleFiles(const fs::path& directory, const std::vector<ReportFile>& files, std::string* why) {
    std::set<std::string> written;
    for (const ReportFile& file : files) written.insert(file.name);
    std::vector<fs::path> stale;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A link of such a name was not written by a report: it stays.
        if (IsReportFileName(name) && !written.contains(name) &&
            it->symlink_status(error).type() == fs::file_type::regular) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& path : stale) {
        if (!error) fs::remove(path, error);
        if (error) {
            *why = "cannot remove the stale page '" + PrintableText(path.string()) + "': " + error.message();
            return false;
        }
    }
    if (error) *why = "cannot list '" + PrintableText(directory.string()) + "': " + error.message();
    return !error;
}

}  // namespace

int RunReportCommand(const ReportOptions& options, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    // The directory first: a report that cannot be written fails at once.
    const std::filesystem::path directory(options.directory);
    std::string why;
    if (!MakeDirectory(directory, &why)) {
        err << "hvldb report: cannot make the directory '" << PrintableText(options.directory) << "': " << why << '\n';
        return kExitEnvironment;
    }
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    std::vector<ReportItem> items = ReportItems(image);
    std::vector<ReportFile> files;
    GraphRenderer renderer;
    const std::vector<Finding> findings = LintImage(image);
    const std::map<uint32_t, std::string> findingNotes = FindingsByNode(findings);
    for (ReportItem& item : items) {
        std::string error;
        if (!AddItemPages(files, image, item, findingNotes, renderer, &error)) {
            err << "hvldb report: drawing the tree of " << HexId(item.id) << " failed: " << error << '\n';
            return kExitNoAnswer;
        }
    }
    AddIndexPage(files, items);
    AddChoiceListsPage(files, image, items);
    AddBundlesPage(files, image, items);
    AddLayoutPage(files, image);
    AddCheckPage(files);
    AddSettingsPage(files, image);
    AddFindingsPage(files, findings);

    if (!WriteFiles(directory, files, &why) || !RemoveStaleFiles(directory, files, &why)) {
        err << "hvldb report: " << why << '\n';
        return kExitEnvironment;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    out << "wrote " << files.size() << " files for " << items.size() << " items to " << PrintableText(options.directory)
        << " in " << took.count() << " s; open " << PrintableText((directory / "index.html").string()) << '\n';
    return kExitOk;
}

}  // namespace hvldb
