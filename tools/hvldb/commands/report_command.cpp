// report_command.cpp - `hvldb report`.
#include "report_command.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "result_names.h"

#if HVLDB_WITH_GRAPHVIZ
#include "image/builtin_image.h"
#include "partitions.h"
#include "printable_text.h"
#include "report_pages.h"
#endif

namespace hvldb {

int RunReportCommand(const ReportOptions& options, std::ostream& out, std::ostream& err) {
#if !HVLDB_WITH_GRAPHVIZ
    (void)options;
    (void)out;
    err << "hvldb report: not available in this build (it was built without the graph-layout library)\n";
    return kExitUsage;
#else
    const auto started = std::chrono::steady_clock::now();
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    std::vector<ReportItem> items = ReportItems(image);
    std::vector<ReportFile> files;
    GraphRenderer renderer;
    for (ReportItem& item : items) {
        std::string error;
        if (!AddItemPages(files, image, item, renderer, &error)) {
            err << "hvldb report: drawing the tree of " << HexId(item.id) << " failed: " << error << '\n';
            return kExitNoAnswer;
        }
    }
    AddIndexPage(files, items);
    AddChoiceListsPage(files, image, items);
    AddBundlesPage(files, image, items);
    AddLayoutPage(files, image);
    AddCheckPage(files);

    const std::filesystem::path directory(options.directory);
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    if (made) {
        err << "hvldb report: cannot make directory '" << PrintableText(options.directory) << "': " << made.message()
            << '\n';
        return kExitNoAnswer;
    }
    for (const ReportFile& file : files) {
        std::ofstream stream(directory / file.name, std::ios::binary);
        stream << file.content;
        if (!stream.flush()) {
            err << "hvldb report: cannot write '" << PrintableText((directory / file.name).string()) << "'\n";
            return kExitNoAnswer;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    out << "wrote " << files.size() << " files for " << items.size() << " items to " << PrintableText(options.directory)
        << " in " << took.count() << " s; open " << PrintableText((directory / "index.html").string()) << '\n';
    return kExitOk;
#endif
}

}  // namespace hvldb
