// completion_zsh.cpp - writing the zsh completion script from the same table
// of commands and the same item ids as the bash script; only the functions
// that read the command line and offer the values are zsh's own (its arrays
// count from 1, and the completion system offers and filters the words).
#include <string_view>
#include <vector>

#include "completion_script.h"
#include "partitions.h"

namespace hvldb {
namespace {

constexpr std::string_view kZshHeader = R"(#compdef hvldb
# zsh completion for hvldb, written by 'hvldb completion zsh' from that
# hvldb's own table of options and from its built-in image. Write it anew
# with that command rather than edit it. Install it as _hvldb in a folder
# of $fpath, or source it after compinit.
)";

// Reading the command line ($words, $CURRENT): which subcommand is given,
// which positional comes next and whether an option waits for its value.
constexpr std::string_view kZshFunctions = R"(
# Sets kind to the kind of value that option $1 of the current command takes:
# empty for a flag and for an option the command does not have.
_hvldb_option_kind() {
    local name=${1%%=*} i
    kind=''
    for ((i = 1; i <= ${#opts}; i++)); do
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
    local count=${#positionals}
    kind=''
    if (($1 < count)); then
        kind=${positionals[$1 + 1]}
    elif ((repeats && count > 0)); then
        kind=${positionals[count]}
    fi
    return 0
}

_hvldb() {
    local -a subcommands=() opts=() kinds=() positionals=() values=()
    local repeats=0 command='' partition='' kind='' pending='' ended=0 position=0 i word
    local cur=${words[CURRENT]}
    _hvldb_command ''
    for ((i = 2; i < CURRENT; i++)); do
        word=${words[i]}
        if [[ -n $pending ]]; then
            pending=''
        elif ((!ended)) && [[ $word == -- ]]; then
            ended=1
        elif ((!ended)) && [[ $word == -?* ]]; then
            _hvldb_option_kind "$word"
            if [[ $word != *=* ]]; then pending=$kind; fi
        elif [[ -z $command && ${#subcommands} -gt 0 ]]; then
            command=$word
            _hvldb_command "$command" || return 1
        else
            _hvldb_positional_kind "$position"
            if [[ $kind == partition ]]; then partition=$word; fi
            position=$((position + 1))
        fi
    done
    if [[ -n $pending ]]; then
        _hvldb_values "$pending" "$partition"
    elif ((!ended)) && [[ $cur == -?*=* ]]; then
        _hvldb_option_kind "$cur"
        compset -P '*='
        _hvldb_values "$kind" "$partition"
    elif ((!ended)) && [[ $cur == -* ]]; then
        compadd -a opts
    elif [[ -z $command && ${#subcommands} -gt 0 ]]; then
        compadd -a subcommands
    else
        _hvldb_positional_kind "$position"
        if [[ -n $kind ]]; then
            _hvldb_values "$kind" "$partition"
        elif ((!ended)); then
            # Nothing more to give but options.
            compadd -a opts
        fi
    fi
}

# Autoloaded from $fpath, the file is _hvldb's body: complete now. Sourced,
# it tells the completion system which function completes hvldb.
if [[ ${zsh_eval_context[-1]} == loadautofunc ]]; then
    _hvldb "$@"
else
    compdef _hvldb hvldb
fi
)";

// _hvldb_values: offers the values of kind $1; $2 is the partition named
// before, which narrows the item ids. Free text is offered nothing.
std::string ZshValuesFunction() {
    std::vector<std::string> partitions;
    for (const PartitionInfo& partition : Partitions()) partitions.emplace_back(partition.name);
    return "\n# Offers the values of kind $1; $2 is the partition named before, which\n"
           "# narrows the item ids.\n"
           "_hvldb_values() {\n"
           "    values=()\n"
           "    case $1 in\n"
           "    partition)\n"
           "        values" + ShellArray(partitions) + "\n"
           "        # items lists the Internal items too.\n"
           "        if [[ $command == items ]]; then values+=('internal'); fi\n"
           "        ;;\n"
           "    printer) values=(${(f)\"$(${words[1]} printers --names 2>/dev/null)\"}) ;;\n"
           "    item) _hvldb_item_ids \"$2\" ;;\n"
           "    'choice '*) values=(${=${1#choice }}) ;;\n"
           "    file) _files; return ;;\n"
           "    dir) _directories; return ;;\n"
           "    esac\n"
           "    compadd -a values\n"
           "}\n";
}

}  // namespace

std::string ZshCompletionScript(CLI::App& app) {
    return std::string(kZshHeader) + CommandFunction(app) + ItemIdsFunction("${(L)1}") + ZshValuesFunction() +
           std::string(kZshFunctions);
}

}  // namespace hvldb
