// completion_script.cpp - writing the bash completion script. The table of
// commands and the item ids are written out from this hvldb; the functions
// that read the command line against them are the same in every script.
#include "completion_script.h"

#include <string_view>
#include <vector>

#include "completion_table.h"
#include "image/builtin_image.h"
#include "item_listing.h"
#include "partitions.h"

namespace hvldb {
namespace {

// The script is built as this header, then _hvldb_command, _hvldb_item_ids and _hvldb_values, and
// then kFunctions. kFunctions ends with `complete -F _hvldb hvldb`, so the registration comes
// after every function is defined.
constexpr std::string_view kHeader = R"(# bash completion for hvldb, written by 'hvldb completion bash' from that
# hvldb's own table of options and from its built-in image. Write it anew
# with that command rather than edit it.
)";

// Reading the command line: which subcommand is given, which positional
// comes next and whether an option waits for its value. Bash splits
// "--format=svg" at the '=' into three words.
constexpr std::string_view kFunctions = R"(
# Sets COMPREPLY to those of the words after $1 that begin with $1.
_hvldb_offer() {
    local cur=$1 word
    shift
    COMPREPLY=()
    for word; do
        if [[ $word == "$cur"* ]]; then COMPREPLY+=("$word"); fi
    done
    return 0
}

# Sets kind to the kind of value that option $1 of the current command takes:
# empty for a flag and for an option the command does not have.
_hvldb_option_kind() {
    local name=${1%%=*} i
    kind=''
    for ((i = 0; i < ${#opts[@]}; i++)); do
        if [[ ${opts[i]} == "$name" ]]; then
            kind=${kinds[i]}
            break
        fi
    done
    return 0
}

# Sets kind to the kind of the current command's positional argument number
# $1 (from 0): empty past the last, unless the last repeats.
_hvldb_positional_kind() {
    local count=${#positionals[@]}
    kind=''
    if (($1 < count)); then
        kind=${positionals[$1]}
    elif ((repeats && count > 0)); then
        kind=${positionals[count - 1]}
    fi
    return 0
}

_hvldb() {
    local -a subcommands=() opts=() kinds=() positionals=()
    local repeats=0 command='' partition='' kind='' pending='' ended=0 position=0 i word
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    _hvldb_command ''
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $pending ]]; then
            # The option's value, or the '=' bash split off before it.
            if [[ $word != = ]]; then pending=''; fi
        elif ((!ended)) && [[ $word == -- ]]; then
            ended=1
        elif ((!ended)) && [[ $word == -?* ]]; then
            _hvldb_option_kind "$word"
            if [[ $word != *=* ]]; then pending=$kind; fi
        elif [[ -z $command && ${#subcommands[@]} -gt 0 ]]; then
            command=$word
            _hvldb_command "$command" || return 0
        else
            _hvldb_positional_kind "$position"
            if [[ $kind == partition ]]; then partition=$word; fi
            position=$((position + 1))
        fi
    done
    if [[ -n $pending ]]; then
        if [[ $cur == = ]]; then cur=''; fi
        _hvldb_values "$pending" "$cur" "$partition"
    elif ((!ended)) && [[ $cur == -?*=* ]]; then
        _hvldb_option_kind "$cur"
        _hvldb_values "$kind" "${cur#*=}" "$partition"
        COMPREPLY=("${COMPREPLY[@]/#/${cur%%=*}=}")
    elif ((!ended)) && [[ $cur == -* ]]; then
        _hvldb_offer "$cur" "${opts[@]}"
    elif [[ -z $command && ${#subcommands[@]} -gt 0 ]]; then
        _hvldb_offer "$cur" "${subcommands[@]}"
    else
        _hvldb_positional_kind "$position"
        if [[ -n $kind ]]; then
            _hvldb_values "$kind" "$cur" "$partition"
        elif ((!ended)); then
            # Nothing more to give but options.
            _hvldb_offer "$cur" "${opts[@]}"
        fi
    fi
    return 0
}

complete -F _hvldb hvldb
)";

}  // namespace

// text in single quotes, for the shell to take as it is.
std::string ShellQuoted(std::string_view text) {
    std::string quoted = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'. Every other character, backslash included, stays as it is, because single quotes
    // take it literally.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// "=(WORD WORD ...)", each word quoted.
std::string ShellArray(const std::vector<std::string>& words) {
    std::string text = "=(";
    // The size is 2 only right after "=(", so only the first word goes without a leading space.
    // {"a", "b c"} gives =('a' 'b c'), and an empty vector gives =(), an empty array.
    for (const std::string& word : words) text += (text.size() == 2 ? "" : " ") + ShellQuoted(word);
    return text + ")";
}

namespace {

// The word that names a kind of value in the script; empty for none.
std::string KindWord(const CompletedValue& value) {
    switch (value.kind) {
        // The empty word marks a flag. In the script, _hvldb then sets pending to it, and an empty
        // pending means the next word is not taken as this option's value.
        case ValueKind::None: return {};
        case ValueKind::Text: return "text";
        case ValueKind::Partition: return "partition";
        case ValueKind::Item: return "item";
        case ValueKind::File: return "file";
        case ValueKind::Directory: return "dir";
        case ValueKind::Printer: return "printer";
        case ValueKind::Choice: break;
    }
    // The choices are single words.
    std::string word = "choice";
    // Gives e.g. "choice svg png". The script's 'choice '* arm strips "choice " and splits the
    // rest with read -ra, so a choice containing a space would become two.
    for (const std::string& choice : value.choices) word += " " + choice;
    return word;
}

// One case of _hvldb_command: the arrays that describe command.
std::string CommandCase(const CompletedCommand& command) {
    // opts and kinds are parallel arrays. Every name of an option, long and short, gets its own
    // entry with the same kind, so _hvldb_option_kind finds the kind at the index where the name
    // matched.
    std::vector<std::string> options;
    std::vector<std::string> kinds;
    for (const CompletedOption& option : command.options) {
        for (const std::string& name : option.names) {
            options.push_back(name);
            kinds.push_back(KindWord(option.value));
        }
    }
    std::vector<std::string> positionals;
    for (const CompletedValue& value : command.positionals) positionals.push_back(KindWord(value));
    // One case arm, e.g. 'sweep') and then the five assignments and ;;. They assign to the arrays
    // that _hvldb declared local, which bash's dynamic scoping lets this function set.
    return "    " + ShellQuoted(command.name) + ")\n" +
           "        subcommands" + ShellArray(command.subcommands) + "\n" +
           "        opts" + ShellArray(options) + "\n" +
           "        kinds" + ShellArray(kinds) + "\n" +
           "        positionals" + ShellArray(positionals) + "\n" +
           "        repeats=" + (command.lastRepeats ? "1" : "0") + "\n" +
           "        ;;\n";
}

}  // namespace

std::string CommandFunction(CLI::App& app) {
    // _hvldb calls the function first with '' and then with the subcommand word it meets. A
    // failing return there makes _hvldb return at once, offering nothing.
    std::string text =
        "\n# Sets, in the caller's variables, what hvldb ('') or its subcommand $1 takes:\n"
        "# its subcommands, its options with the kind of value each takes (empty for\n"
        "# a flag), the kinds of its positional arguments in order and whether the\n"
        "# last repeats. Fails for a subcommand that hvldb does not have.\n"
        "_hvldb_command() {\n"
        "    case $1 in\n";
    for (const CompletedCommand& command : CompletionTable(app)) text += CommandCase(command);
    return text + "    *) return 1 ;;\n    esac\n}\n";
}

// lowered is spliced unquoted after "case". The bash script passes "${1,,}", the lower-case
// expansion of $1, so "Internal" and "internal" reach the same arm.
std::string ItemIdsFunction(std::string_view lowered) {
    // The items are read once from the built-in image and then filtered for each partition below.
    const std::vector<ListedItem> items = ListItems(hvl::BuiltinImage(), false);
    std::string text =
        "\n# Sets values, in the caller's variables, to the public item ids of partition\n"
        "# $1 (any case), or to all of them when $1 names none.\n"
        "_hvldb_item_ids() {\n"
        "    case " + std::string(lowered) + " in\n";
    std::vector<std::string> all;
    for (const PartitionInfo& partition : Partitions()) {
        std::vector<std::string> ids;
        for (const ListedItem& item : items) {
            // An item whose partition is not in Partitions() lands in no arm and is also missing
            // from the fallback list.
            if (item.summary.partition == partition.name) ids.push_back(HexId(item.summary.id));
        }
        // The fallback list collects every partition's ids, in the order of Partitions().
        all.insert(all.end(), ids.begin(), ids.end());
        text += "    " + ShellQuoted(partition.name) + ") values" + ShellArray(ids) + " ;;\n";
    }
    // The *) arm serves an empty $3, when no partition was named before, and any name that matches
    // no partition.
    return text + "    *) values" + ShellArray(all) + " ;;\n    esac\n}\n";
}

namespace {

std::string ValuesFunction() {
    std::vector<std::string> partitions;
    for (const PartitionInfo& partition : Partitions()) partitions.emplace_back(partition.name);
    // The printer arm runs the hvldb being completed (COMP_WORDS[0]) at completion time and drops
    // its errors. The file and dir arms fill COMPREPLY from compgen, which already filters by the
    // prefix $2, and so they return before _hvldb_offer. The $command test reads _hvldb's local
    // variable.
    return "\n# Sets COMPREPLY to the values of kind $1 that begin with $2; $3 is the\n"
           "# partition named before, which narrows the item ids.\n"
           "_hvldb_values() {\n"
           "    local -a values=()\n"
           "    case $1 in\n"
           "    partition)\n"
           "        values" + ShellArray(partitions) + "\n"
           "        # items lists the Internal items too.\n"
           "        if [[ $command == items ]]; then values+=('internal'); fi\n"
           "        ;;\n"
           "    printer) mapfile -t values < <(\"${COMP_WORDS[0]}\" printers --names 2>/dev/null) ;;\n"
           "    item) _hvldb_item_ids \"$3\" ;;\n"
           "    'choice '*) read -ra values <<<\"${1#choice }\" ;;\n"
           "    file)\n"
           "        compopt -o filenames 2>/dev/null\n"
           "        mapfile -t COMPREPLY < <(compgen -f -- \"$2\")\n"
           "        return 0\n"
           "        ;;\n"
           "    dir)\n"
           "        compopt -o filenames 2>/dev/null\n"
           "        mapfile -t COMPREPLY < <(compgen -d -- \"$2\")\n"
           "        return 0\n"
           "        ;;\n"
           "    esac\n"
           "    _hvldb_offer \"$2\" \"${values[@]}\"\n"
           "}\n";
}

}  // namespace

// The command table and the item ids are fixed when the script is written, so a script reflects
// the options and built-in image of the hvldb that wrote it. Only the printers are asked for at
// completion time.
std::string BashCompletionScript(CLI::App& app) {
    return std::string(kHeader) + CommandFunction(app) + ItemIdsFunction("${1,,}") + ValuesFunction() +
           std::string(kFunctions);
}

}  // namespace hvldb
