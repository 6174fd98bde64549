// hvldb's bash completion: the script the built hvldb writes, sourced in bash
// and asked as bash asks it, with COMP_WORDS and COMP_CWORD set; and, walking
// the parser's own table, every subcommand and option is offered, with a
// value after exactly those options that take one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "image/builtin_image.h"
#include "item_listing.h"
#include "partitions.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The output of command run by the shell, and whether it exited 0.
std::string Output(const std::string& command, bool* ok) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), got);
    *ok = pclose(pipe) == 0;
    return out;
}

// A directory of this process's own, empty but for what a test puts there,
// holding the script as the built hvldb writes it.
class Workspace {
public:
    Workspace() : directory_(testing::TempDir() + "hvldb_completion_" + std::to_string(getpid())) {
        fs::remove_all(directory_);
        fs::create_directories(directory_ / "files");
        bool ok = false;
        const std::string script = Output(Quote(HVLDB_PATH) + " completion bash", &ok);
        EXPECT_TRUE(ok && !script.empty()) << "hvldb completion bash failed";
        std::ofstream(directory_ / "hvldb.bash") << script;
        const std::string fish = Output(Quote(HVLDB_PATH) + " completion fish", &ok);
        EXPECT_TRUE(ok && !fish.empty()) << "hvldb completion fish failed";
        std::ofstream(directory_ / "hvldb.fish") << fish;
        const std::string zsh = Output(Quote(HVLDB_PATH) + " completion zsh", &ok);
        EXPECT_TRUE(ok && !zsh.empty()) << "hvldb completion zsh failed";
        std::ofstream(directory_ / "hvldb.zsh") << zsh;
        std::ofstream(directory_ / "ask.zsh") << kZshDriver;
        fs::create_directories(directory_ / "zdotdir");
        fs::create_directories(directory_ / "store");
        for (const char* printer : {"Office.reg", "Home Laser.reg"}) {
            std::ofstream(directory_ / "store" / printer) << "\"Copies\"=dword:00000001\n";
        }
    }
    ~Workspace() { fs::remove_all(directory_); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The files that file names are completed among.
    fs::path Files() const { return directory_ / "files"; }

    // COMPREPLY for a command line whose last word is the one being
    // completed, the completion run where Files() is the working directory.
    std::vector<std::string> Complete(const std::vector<std::string>& words) const {
        // The hvldb built is the one on PATH, as the script asks it for the
        // store's printers; the store is the workspace's own.
        const std::string program = fs::path(HVLDB_PATH).parent_path().string();
        std::string line = "export PATH=" + Quote(program) + ":\"$PATH\" HVL_PRINTER_DATA_DIR=" +
                           Quote((directory_ / "store").string()) + " && cd " + Quote(Files().string()) +
                           " && source " + Quote((directory_ / "hvldb.bash").string()) + " && COMP_WORDS=(";
        for (const std::string& word : words) line += " " + Quote(word);
        line += ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                " && _hvldb && { [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\"; }";
        bool ok = false;
        const std::string out = Output("bash --norc --noprofile -c " + Quote(line) + " 2>&1", &ok);
        EXPECT_TRUE(ok) << out;
        std::vector<std::string> reply;
        for (std::size_t start = 0, end = 0; start < out.size(); start = end + 1) {
            end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            reply.push_back(out.substr(start, end - start));
        }
        return reply;
    }

    // What fish offers for line (its last word the one being completed),
    // the fish script sourced, sorted, descriptions left out.
    std::vector<std::string> CompleteInFish(const std::string& line) const {
        const std::string program = fs::path(HVLDB_PATH).parent_path().string();
        const std::string script = "source " + Quote((directory_ / "hvldb.fish").string()) +
                                   "; complete -C " + Quote(line);
        bool ok = false;
        const std::string out =
            Output("cd " + Quote(Files().string()) + " && PATH=" + Quote(program) + ":\"$PATH\" HVL_PRINTER_DATA_DIR=" +
                       Quote((directory_ / "store").string()) + " fish --no-config -c " + Quote(script) + " 2>&1",
                   &ok);
        EXPECT_TRUE(ok) << out;
        std::vector<std::string> reply;
        std::istringstream lines(out);
        for (std::string candidate; std::getline(lines, candidate);) reply.push_back(candidate.substr(0, candidate.find('\t')));
        std::sort(reply.begin(), reply.end());
        return reply;
    }

    // What zsh offers for words (the last the one being completed): the
    // script sourced after compinit in an empty ZDOTDIR, and _hvldb called
    // with $words and $CURRENT set, compadd reporting the words it is given
    // that begin with the word being completed.
    std::vector<std::string> CompleteInZsh(const std::vector<std::string>& words) const {
        const std::string program = fs::path(HVLDB_PATH).parent_path().string();
        std::string command = "cd " + Quote(Files().string()) + " && PATH=" + Quote(program) +
                              ":\"$PATH\" HVL_PRINTER_DATA_DIR=" + Quote((directory_ / "store").string()) +
                              " ZDOTDIR=" + Quote((directory_ / "zdotdir").string()) + " zsh -f " +
                              Quote((directory_ / "ask.zsh").string()) + " " + Quote((directory_ / "hvldb.zsh").string());
        for (const std::string& word : words) command += " " + Quote(word);
        bool ok = false;
        const std::string out = Output(command + " 2>&1", &ok);
        EXPECT_TRUE(ok) << out;
        std::vector<std::string> reply;
        std::istringstream lines(out);
        for (std::string candidate; std::getline(lines, candidate);) reply.push_back(candidate);
        std::sort(reply.begin(), reply.end());
        return reply;
    }

private:
    // Sources the script ($1) and completes the words after it. compadd
    // and compset work only inside a completion widget, which needs a
    // terminal; these stand-ins do what the script asks of them: offer the
    // words (-a ARRAY, or after --) that match, and split at an '='.
    static constexpr const char* kZshDriver = R"(autoload -Uz compinit && compinit -u -D
source "$1" || exit 1
shift
compadd() {
    local -a got
    while (($#)); do
        case $1 in
        -a) got+=("${(@P)2}"); shift 2 ;;
        --) shift; got+=("$@"); break ;;
        -*) shift ;;
        *) got+=("$1"); shift ;;
        esac
    done
    local w
    for w in "${got[@]}"; do [[ $w == "$PREFIX"* ]] && print -r -- "$IPREFIX$w"; done
    return 0
}
compset() {
    if [[ $1 == -P && $PREFIX == *=* ]]; then IPREFIX=${PREFIX%%=*}=; PREFIX=${PREFIX#*=}; fi
}
words=("$@")
CURRENT=$#
PREFIX=${words[CURRENT]}
IPREFIX=''
_hvldb
exit 0
)";

    fs::path directory_;
};

std::string Words(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += "[" + word + "] ";
    return text;
}

// The public item ids of partition (all of them for an empty one) that
// begin with prefix, as 'hvldb items' lists them.
std::vector<std::string> ItemIds(const std::string& partition, const std::string& prefix) {
    std::vector<std::string> ids;
    for (const hvldb::ListedItem& item : hvldb::ListItems(hvl::BuiltinImage(), false)) {
        const std::string id = hvldb::HexId(item.summary.id);
        if ((partition.empty() || item.summary.partition == partition) && id.starts_with(prefix)) ids.push_back(id);
    }
    return ids;
}

struct CompletionCase {
    const char* name;
    std::vector<std::string> words;  // the last is the word being completed
    std::vector<std::string> reply;
};

void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class HvldbCompletion : public testing::TestWithParam<CompletionCase> {};

TEST_P(HvldbCompletion, OffersWhatTheCommandLineTakesThere) {
    const Workspace workspace;
    std::ofstream(workspace.Files() / "answers.pin") << "";
    fs::create_directory(workspace.Files() / "archive");
    // Bash sorts what it shows; file names come in the directory's order.
    std::vector<std::string> reply = workspace.Complete(GetParam().words);
    std::vector<std::string> expected = GetParam().reply;
    std::sort(reply.begin(), reply.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reply, expected) << Words(GetParam().words);
}

const std::vector<std::string> kPartitions = {"root", "drv", "lm", "mnt", "pa", "sm"};

INSTANTIATE_TEST_SUITE_P(
    Cases, HvldbCompletion,
    testing::Values(
        CompletionCase{"Subcommands",
                       {"hvldb", ""},
                       {"query", "items", "explain", "check", "lint", "sweep", "pins", "printers", "diff", "report",
                        "completion"}},
        CompletionCase{"SubcommandsByPrefix", {"hvldb", "p"}, {"pins", "printers"}},
        CompletionCase{"OwnOptions", {"hvldb", "-"}, {"-h", "--help", "--version"}},
        CompletionCase{"Partitions", {"hvldb", "query", ""}, kPartitions},
        CompletionCase{"PartitionByPrefix", {"hvldb", "query", "--json", "m"}, {"mnt"}},
        CompletionCase{"OptionalPartitionOrInternal",
                       {"hvldb", "items", ""},
                       {"root", "drv", "lm", "mnt", "pa", "sm", "internal"}},
        CompletionCase{"InternalByPrefix", {"hvldb", "items", "--all", "i"}, {"internal"}},
        CompletionCase{"PrintersOfTheStore", {"hvldb", "query", "root", "2", "--printer", ""}, {"Home Laser", "Office"}},
        CompletionCase{"PrinterByPrefix", {"hvldb", "query", "--printer", "O"}, {"Office"}},
        CompletionCase{"ItemsOptions", {"hvldb", "items", "--"}, {"--help", "--all", "--summary", "--json"}},
        CompletionCase{"Formats", {"hvldb", "explain", "0x1008", "--format", ""}, {"text", "svg", "dot"}},
        // Bash splits "--format=s" into three words.
        CompletionCase{"FormatAfterEquals", {"hvldb", "explain", "0x1008", "--format", "=", "s"}, {"svg"}},
        CompletionCase{"FormatAtEquals", {"hvldb", "explain", "--format", "="}, {"text", "svg", "dot"}},
        CompletionCase{"FormatInOneWord", {"hvldb", "explain", "0x1008", "--format=d"}, {"--format=dot"}},
        CompletionCase{"FormatGivenThenItem", {"hvldb", "explain", "--format", "svg", "0x1008", "--o"}, {"--only"}},
        CompletionCase{"FreeTextValue", {"hvldb", "query", "drv", "0x1012", "--settings-count", ""}, {}},
        CompletionCase{"ValueThatLooksLikeAnOption", {"hvldb", "query", "-s", "-"}, {}},
        CompletionCase{"OptionsWhenNoArgumentIsLeft", {"hvldb", "check", ""}, {"-h", "--help", "--json"}},
        CompletionCase{"Shells", {"hvldb", "completion", ""}, {"bash", "fish", "zsh"}},
        CompletionCase{"UnknownSubcommand", {"hvldb", "quary", ""}, {}},
        CompletionCase{"AfterTheEndOfOptions", {"hvldb", "query", "--", "-"}, {}},
        CompletionCase{"Files", {"hvldb", "lint", "--accepted", "a"}, {"answers.pin", "archive"}},
        CompletionCase{"FileInOneWord", {"hvldb", "pins", "--check=an"}, {"--check=answers.pin"}},
        CompletionCase{"Libraries", {"hvldb", "diff", "answers.pin", "ar"}, {"archive"}},
        CompletionCase{"Directories", {"hvldb", "report", "a"}, {"archive"}}),
    [](const testing::TestParamInfo<CompletionCase>& param) { return std::string(param.param.name); });

// Command lines whose candidates every shell's script is asked for and
// compared with bash's.
const std::vector<std::vector<std::string>> kAskedOfEveryShell = {
    {"hvldb", ""},
    {"hvldb", "p"},
    {"hvldb", "items", ""},
    {"hvldb", "items", "--"},
    {"hvldb", "query", ""},
    {"hvldb", "query", "root", "2", "--printer", ""},
    {"hvldb", "query", "--printer", "O"},
    {"hvldb", "explain", "0x1008", "--format", ""},
    {"hvldb", "explain", "0x100"},
    {"hvldb", "completion", ""},
    {"hvldb", "check", "--"},
};

// bash's candidates for words, sorted, the empty word bash offers for none
// left out.
std::vector<std::string> BashOffers(const Workspace& workspace, const std::vector<std::string>& words) {
    std::vector<std::string> bash = workspace.Complete(words);
    bash.erase(std::remove(bash.begin(), bash.end(), std::string()), bash.end());
    std::sort(bash.begin(), bash.end());
    return bash;
}

// fish, sourcing the script written from the same table, offers what bash
// offers at each place of a command line: subcommands, options, partitions
// (internal after items), choices, the store's printers.
TEST(HvldbCompletionFish, OffersWhatBashOffers) {
    if (std::system("command -v fish >/dev/null 2>&1") != 0) GTEST_SKIP() << "fish is not installed";
    const Workspace workspace;
    for (const std::vector<std::string>& words : kAskedOfEveryShell) {
        const std::vector<std::string> bash = BashOffers(workspace, words);
        std::string line;
        for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
        EXPECT_EQ(workspace.CompleteInFish(line), bash) << Words(words);
    }
}

// zsh, sourcing its script written from the same table, offers what bash
// offers at each of those places, and where a value is given in the
// option's word, after a value, after -- and for an unknown subcommand.
TEST(HvldbCompletionZsh, OffersWhatBashOffers) {
    if (std::system("command -v zsh >/dev/null 2>&1") != 0) GTEST_SKIP() << "zsh is not installed";
    const Workspace workspace;
    std::vector<std::vector<std::string>> asked = kAskedOfEveryShell;
    asked.insert(asked.end(), {
                                  {"hvldb", "items", "--all", "i"},
                                  {"hvldb", "query", "DRV", "0x100"},
                                  {"hvldb", "query", "-s", "4=1", "--printer", "p", "root", ""},
                                  {"hvldb", "sweep", "0x0002", "0x10", "0x6"},
                                  {"hvldb", "explain", "0x1008", "--format=d"},
                                  {"hvldb", "explain", "--format", "svg", "0x1008", "--o"},
                                  {"hvldb", "query", "drv", "0x1012", "--settings-count", ""},
                                  {"hvldb", "query", "-s", "-"},
                                  {"hvldb", "check", ""},
                                  {"hvldb", "quary", ""},
                                  {"hvldb", "query", "--", "-"},
                              });
    for (const std::vector<std::string>& words : asked) {
        EXPECT_EQ(workspace.CompleteInZsh(words), BashOffers(workspace, words)) << Words(words);
    }
}

// Item ids come from the built-in image, narrowed by the partition named
// before them.
TEST(HvldbCompletionItems, IdsOfTheNamedPartition) {
    const Workspace workspace;
    const std::vector<std::string> drv = workspace.Complete({"hvldb", "query", "drv", "0x10"});
    EXPECT_EQ(drv, ItemIds("drv", "0x10"));
    EXPECT_NE(std::find(drv.begin(), drv.end(), "0x1011"), drv.end());
    for (const std::string& root : ItemIds("root", "")) EXPECT_EQ(std::find(drv.begin(), drv.end(), root), drv.end());

    EXPECT_EQ(workspace.Complete({"hvldb", "query", "DRV", ""}), ItemIds("drv", ""));
    EXPECT_EQ(workspace.Complete({"hvldb", "query", "-s", "4=1", "--printer", "p", "root", ""}), ItemIds("root", ""));
    EXPECT_EQ(workspace.Complete({"hvldb", "explain", ""}), ItemIds("", ""));
    EXPECT_EQ(workspace.Complete({"hvldb", "sweep", "0x0002", "0x10", "0x6"}), ItemIds("", "0x6"));
    EXPECT_FALSE(ItemIds("sm", "0x6").empty());
}

// Walks the parser's table, so that an option added later is covered
// without a word here.
TEST(HvldbCompletionTable, OffersEverySubcommandAndOptionAndTheirValues) {
    const Workspace workspace;
    const hvldb::CommandLine line = hvldb::MakeCommandLine();
    std::vector<CLI::App*> commands{line.app.get()};
    std::vector<std::string> subcommands;
    for (const hvldb::Subcommand& sub : line.subcommands) {
        commands.push_back(sub.app);
        subcommands.push_back(sub.app->get_name());
    }
    EXPECT_EQ(workspace.Complete({"hvldb", ""}), subcommands);
    for (CLI::App* command : commands) {
        std::vector<std::string> head{"hvldb"};
        if (command != line.app.get()) head.push_back(command->get_name());
        std::vector<std::string> asked = head;
        asked.push_back("-");
        const std::vector<std::string> offered = workspace.Complete(asked);
        for (const CLI::Option* option : command->get_options()) {
            std::vector<std::string> names;
            for (const std::string& name : option->get_snames()) names.push_back("-" + name);
            for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
            for (const std::string& name : names) {
                EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << Words(head) << name;
                // After an option that takes a value, the next word is that
                // value, not another option.
                std::vector<std::string> after = head;
                after.insert(after.end(), {name, "-"});
                const bool takesValue = option->get_items_expected_max() > 0;
                EXPECT_EQ(workspace.Complete(after).empty(), takesValue) << Words(after);
            }
        }
    }
}

}  // namespace
