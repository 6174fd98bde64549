// hvldb report in a real browser: the report of the built-in image is
// written, five of its pages are loaded in headless Chromium and their
// rendered documents checked for what each must show; every link of the
// report must resolve, every drawing must be well-formed XML, the large
// print-mode tree's page and its `explain --format svg` drawing must open
// with the root in sight, and screenshots of them are kept in the build tree.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
};

// The values of every name="..." attribute in html.
std::vector<std::string> AttributeValues(const std::string& html, const std::string& name) {
    std::vector<std::string> values;
    const std::string lead = " " + name + "=\"";
    for (std::size_t at = html.find(lead); at != std::string::npos; at = html.find(lead, at)) {
        at += lead.size();
        const std::size_t end = html.find('"', at);
        if (end == std::string::npos) break;
        values.push_back(html.substr(at, end - at));
        at = end;
    }
    return values;
}

Outcome Shell(const std::string& command) {
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 65536> chunk{};
    std::size_t got = 0;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.out.append(chunk.data(), got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Have(const std::string& program) { return Shell("command -v " + program + " >/dev/null 2>&1").exitCode == 0; }

constexpr const char* kNoBrowser =
    "chromium is not installed: the report is not loaded in a browser (scripts/install-deps.sh installs it)";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The headless browser as root needs its sandbox off; its own user data
// directory keeps parallel runs apart; it fetches nothing of its own.
std::string Chromium(const fs::path& profile) {
    return std::string("chromium --headless") + (geteuid() == 0 ? " --no-sandbox" : "") +
           " --disable-gpu --hide-scrollbars --no-first-run --disable-extensions "
           "--disable-background-networking --disable-component-update --disable-sync --disable-dev-shm-usage "
           "--user-data-dir=" +
           Quote(profile.string());
}

// An ordinary browser window.
constexpr const char* kScreen = " --window-size=1280,800";

// A copy of a page or drawing whose last act is to write where element id
// lies in the window, and how large the window is, into an attribute of
// the document (the dumped DOM carries it out).
void WriteProbe(const fs::path& from, const fs::path& to, const std::string& id) {
    std::string text = ReadFile(from);
    const bool svg = from.extension() == ".svg";
    const std::string script = std::string("<script>") + (svg ? "<![CDATA[" : "") +
                               "var r = document.getElementById('" + id +
                               "').getBoundingClientRect(); document.documentElement.setAttribute('data-probe', "
                               "[r.left, r.top, r.right, r.bottom, window.innerWidth, window.innerHeight].join(' '));" +
                               (svg ? "]]>" : "") + "</script>";
    const std::size_t end = text.rfind(svg ? "</svg>" : "</body>");
    std::ofstream(to, std::ios::binary) << text.insert(end == std::string::npos ? text.size() : end, script);
}

// left, top, right, bottom of the element, then the window's width and
// height, in CSS pixels, as the probe wrote them into a dumped DOM.
std::vector<double> ProbeFigures(const std::string& dom) {
    const std::string lead = "data-probe=\"";
    const std::size_t at = dom.find(lead);
    std::vector<double> figures;
    if (at == std::string::npos) return figures;
    std::istringstream in(dom.substr(at + lead.size(), dom.find('"', at + lead.size()) - at - lead.size()));
    for (double figure = 0; in >> figure;) figures.push_back(figure);
    return figures;
}

std::string Url(const fs::path& file) { return "file://" + fs::absolute(file).string(); }

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

class ReportInBrowser : public testing::Test {
protected:
    // User and system time of the waited-for children so far.
    static double ChildrenCpuSeconds() {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    static void SetUpTestSuite() {
        dir_ = fs::path(HVLDB_REPORT_DIR);
        fs::remove_all(dir_);
        // The processor time the report takes, which a machine busy with
        // other work does not stretch as it stretches the wall clock.
        const double before = ChildrenCpuSeconds();
        report_ = Shell(Quote(HVLDB_PATH) + " report " + Quote(dir_.string()) + " 2>&1");
        seconds_ = ChildrenCpuSeconds() - before;
        // The drawing explain writes, beside the report (not in it), and the root it starts at.
        explained_ = Shell(Quote(HVLDB_PATH) + " explain 0x1008 --format svg >" + Quote(ExplainedDrawing().string()) +
                           " && " + Quote(HVLDB_PATH) + " explain 0x1008 | head -n 2");
        const std::size_t root = explained_.out.find("root node ");
        if (root != std::string::npos) rootId_ = "node_" + std::to_string(std::stoul(explained_.out.substr(root + 10)));
        if (report_.exitCode == 0 && Have("chromium")) LoadInBrowser();
    }

    void SetUp() override {
        ASSERT_EQ(report_.exitCode, 0) << report_.out;
    }

    // The browser is slow to start: the five pages load, and the tree is
    // photographed, side by side, each in a browser of its own, once for
    // all the tests.
    static void LoadInBrowser() {
        std::string command = "(";
        for (std::size_t p = 0; p < kPages.size(); ++p) {
            const fs::path dump = dir_ / ("dom-" + std::to_string(p) + ".txt");
            command += Chromium(dir_ / ("profile-" + std::to_string(p))) + " --dump-dom " + Quote(Url(dir_ / kPages[p])) +
                       " >" + Quote(dump.string()) + " 2>/dev/null & ";
        }
        fs::remove(Screenshot());
        command += Chromium(dir_ / "profile-shot") + " --screenshot=" + Quote(Screenshot().string()) +
                   " --window-size=2300,1400 " + Quote(Url(dir_ / "item-0x1008.svg")) + " >/dev/null 2>&1 & ";
        // The first screen of the page and of the drawing: photographed, and
        // probed for where the root lies.
        for (const FirstScreen& screen : FirstScreens()) {
            fs::remove(screen.shot);
            WriteProbe(screen.page, screen.probe, rootId_);
            command += Chromium(dir_ / ("profile-" + screen.shot.stem().string())) + kScreen + " --screenshot=" +
                       Quote(screen.shot.string()) + " " + Quote(Url(screen.page)) + " >/dev/null 2>&1 & ";
            command += Chromium(dir_ / ("profile-" + screen.probe.stem().string())) + kScreen + " --dump-dom " +
                       Quote(Url(screen.probe)) + " >" + Quote(screen.probe.string() + ".dom") + " 2>/dev/null & ";
        }
        Shell(command + "wait)");
        for (const FirstScreen& screen : FirstScreens()) {
            probes_[screen.shot.filename().string()] = ProbeFigures(ReadFile(screen.probe.string() + ".dom"));
            for (const fs::path& path : {screen.probe, fs::path(screen.probe.string() + ".dom")}) fs::remove(path);
            fs::remove_all(dir_ / ("profile-" + screen.shot.stem().string()));
            fs::remove_all(dir_ / ("profile-" + screen.probe.stem().string()));
        }
        for (std::size_t p = 0; p < kPages.size(); ++p) {
            const fs::path dump = dir_ / ("dom-" + std::to_string(p) + ".txt");
            doms_[kPages[p]] = ReadFile(dump);
            fs::remove(dump);
            fs::remove_all(dir_ / ("profile-" + std::to_string(p)));
        }
        fs::remove_all(dir_ / "profile-shot");
    }

    // Kept beside the report, outside it, for people to look at.
    static fs::path Screenshot() { return fs::path(HVLDB_REPORT_DIR).parent_path() / "report-0x1008-tree.png"; }
    static fs::path ExplainedDrawing() { return fs::path(HVLDB_REPORT_DIR).parent_path() / "explain-0x1008.svg"; }

    // A page as it opens in an ordinary window: its screenshot (kept) and
    // the probed copy (inside the report's directory, so that the page's
    // own links and styles hold; removed).
    struct FirstScreen {
        fs::path page;
        fs::path shot;
        fs::path probe;
    };
    static std::vector<FirstScreen> FirstScreens() {
        const fs::path kept = fs::path(HVLDB_REPORT_DIR).parent_path();
        return {{dir_ / "item-0x1008.html", kept / "report-0x1008-first-screen.png", dir_ / "probe-page.html"},
                {ExplainedDrawing(), kept / "explain-0x1008-first-screen.png", kept / "probe-explain.svg"}};
    }

    static inline const std::vector<std::string> kPages = {"index.html", "item-0x1008.html", "item-0x1011.html",
                                                           "item-0x1019.html", "item-0x101E.html"};
    static inline std::map<std::string, std::string> doms_;
    static inline fs::path dir_;
    static inline Outcome report_;
    static inline Outcome explained_;
    static inline std::string rootId_;
    static inline std::map<std::string, std::vector<double>> probes_;
    static inline double seconds_ = 0;
};

TEST_F(ReportInBrowser, WholeImageWithinThirtyProcessorSeconds) {
    std::cout << "hvldb report took " << seconds_ << " s of processor time: " << report_.out;
    EXPECT_LT(seconds_, 30.0);
}

// Each page shows what it is for: the index every item, the trees their
// selectors and leaves, lists their entries, bundles their decoded
// members, the layout item its records.
TEST_F(ReportInBrowser, PagesShowTheirContent) {
    struct PageCase {
        std::string page;
        std::vector<std::string> shown;
    };
    const std::vector<PageCase> cases = {
        {"index.html",
         {"<a href=\"item-0x1008.html\">0x1008</a>", "<a href=\"item-0x5008.html\">0x5008</a>",
          "decision tree; read by the library, answered by no entry point", "bundle of 5 members",
          "layout block chosen by 144 key rows", "s4 s5 s6 s8 s9 s81"}},
        {"item-0x1008.html",
         {"<svg", "SettingSwitch", "on s4", "on s81", "LeafInt16 0x1008", "<table class=\"answers\">",
          "<th>s81</th>", "527 answers"}},
        {"item-0x1011.html",
         {"<svg", "choice list whose values the decision tree gives", "<table class=\"entries\">",
          "<th>detail</th>", "entry words from <a href=\"item-0x500E.html\">0x500E</a>"}},
        {"item-0x1019.html",
         {"<svg", "id=\"members\"", "ESC ( p", "68520 answers", "href=\"item-0x1019-answers-69.html\"",
          "<table class=\"answers\">"}},
        {"item-0x101E.html",
         {"layout block chosen by 144 key rows", "id=\"keys\"", "id=\"record-a-0\"", "id=\"records-d\"",
          "href=\"layout.html\"", "<th>s81</th>", "A:"}},
    };
    if (!Have("chromium")) GTEST_SKIP() << kNoBrowser;
    for (const PageCase& c : cases) {
        const std::string& dom = doms_[c.page];
        ASSERT_NE(dom.find("</html>"), std::string::npos) << c.page << " was not rendered:\n" << dom.substr(0, 500);
        for (const std::string& shown : c.shown) EXPECT_NE(dom.find(shown), std::string::npos) << c.page << ": " << shown;
        EXPECT_EQ(dom.find("<script"), std::string::npos) << c.page;
        // Every answer of the print-mode item is a row, below one header row.
        if (c.page == "item-0x1008.html") {
            EXPECT_EQ(Count(dom, "<tr"), 528u);
        }
    }
}

// Every href of every page names a file of the report and, after a #, an
// id in it; nothing is fetched from elsewhere.
TEST_F(ReportInBrowser, EveryLinkResolves) {
    std::map<std::string, std::set<std::string>> ids;
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
    }
    ASSERT_GT(pages.size(), 150u);
    std::map<fs::path, std::string> texts;
    for (const fs::path& page : pages) {
        texts[page] = ReadFile(page);
        for (std::string& id : AttributeValues(texts[page], "id")) ids[page.filename().string()].insert(std::move(id));
    }
    std::size_t links = 0;
    for (const fs::path& page : pages) {
        std::vector<std::string> targets = AttributeValues(texts[page], "href");
        for (std::string& source : AttributeValues(texts[page], "src")) targets.push_back(std::move(source));
        // The boxes of an overview lead to their subtrees' pages.
        for (std::string& box : AttributeValues(texts[page], "xlink:href")) targets.push_back(std::move(box));
        for (const std::string& target : targets) {
            ++links;
            ASSERT_EQ(target.find(':'), std::string::npos) << page.filename() << " links outside the report: " << target;
            const std::size_t hash = target.find('#');
            const std::string file = hash == 0 ? page.filename().string() : target.substr(0, hash);
            ASSERT_TRUE(fs::exists(dir_ / file)) << page.filename() << " links to a missing file: " << target;
            if (hash != std::string::npos) {
                EXPECT_TRUE(ids[file].contains(target.substr(hash + 1)))
                    << page.filename() << " links to a missing anchor: " << target;
            }
        }
    }
    std::cout << links << " links in " << pages.size() << " pages resolve\n";
}

TEST_F(ReportInBrowser, EveryDrawingIsWellFormed) {
    ASSERT_TRUE(Have("xmllint")) << "xmllint is not installed (package libxml2-utils; scripts/install-deps.sh)";
    std::string files;
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().extension() == ".svg") {
            files += " " + Quote(entry.path().string());
            ++count;
        }
    }
    ASSERT_GT(count, 100u);
    const Outcome run = Shell("xmllint --noout" + files + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

// The print-mode tree as a picture, for people to look at.
TEST_F(ReportInBrowser, ScreenshotOfThePrintModeTree) {
    if (!Have("chromium")) GTEST_SKIP() << kNoBrowser;
    ASSERT_TRUE(fs::exists(Screenshot()));
    EXPECT_GT(fs::file_size(Screenshot()), 10000u);
    std::cout << "screenshot of the 0x1008 tree: " << Screenshot().string() << '\n';
}

// A large tree opens on its root: the report's page of the print-mode item
// and the drawing `hvldb explain 0x1008 --format svg` writes, in a
// 1280x800 window, show the whole root node without scrolling.
TEST_F(ReportInBrowser, LargeTreeOpensOnItsRoot) {
    if (!Have("chromium")) GTEST_SKIP() << kNoBrowser;
    ASSERT_EQ(explained_.exitCode, 0) << explained_.out;
    ASSERT_FALSE(rootId_.empty()) << explained_.out;
    for (const FirstScreen& screen : FirstScreens()) {
        const std::vector<double>& box = probes_[screen.shot.filename().string()];
        ASSERT_EQ(box.size(), 6u) << screen.page << ": the probe found no " << rootId_;
        EXPECT_GE(box[0], 0) << screen.page;
        EXPECT_GE(box[1], 0) << screen.page;
        EXPECT_LE(box[2], box[4]) << screen.page << ": the root ends right of the first screen";
        EXPECT_LE(box[3], box[5]) << screen.page << ": the root ends below the first screen";
        ASSERT_TRUE(fs::exists(screen.shot)) << screen.shot;
        EXPECT_GT(fs::file_size(screen.shot), 10000u);
        std::cout << "first screen of " << screen.page.filename().string() << " (root " << rootId_ << " at "
                  << box[0] << "," << box[1] << "): " << screen.shot.string() << '\n';
    }
}

}  // namespace
