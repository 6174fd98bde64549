#!/usr/bin/env bash
# What of others' work a shipped binary contains, derived from its build and
# classified by cmake/third_party.txt:
#   third-party.sh contents BUILD MAP
#       prints, one a line, "<kind>|<name>|<licence package>" of each
#       component the binary whose linker map is MAP contains; fails naming
#       each file that no row of the table covers;
#   third-party.sh check NOTICES BUILD MAP...
#       fails when a binary contains a component of kind notice that the
#       file NOTICES names on no "Component: <name>" line;
#   third-party.sh notices OUTPUT BUILD BINARY=MAP...
#       writes the Windows kit's THIRD-PARTY-NOTICES.txt: each notice
#       component, the binaries that contain it and the licence text of its
#       Debian package (/usr/share/doc/<package>/copyright on this machine).
# A binary contains: the objects of its link, the members its link took from
# each archive (the whole archive when it is one of the build's own, whose
# members the map names without their folders), and the headers each of the
# build's own objects among them was compiled from (the compiler's .d files:
# a header-only library is compiled into the binary).
set -euo pipefail
# A failure inside $(...) ends the script too.
shopt -s inherit_errexit
source_dir=$(cd "$(dirname "$0")/.." && pwd)
table=${HVL_THIRD_PARTY_TABLE:-$source_dir/cmake/third_party.txt}

fail() {
    echo "third-party: $*" >&2
    exit 1
}

# The input files of one link, one path a line (a relative one is relative
# to the folder the link ran in, the map's).
link_inputs() {
    local map=$1
    test -s "$map" || fail "$map: no linker map (link the binary first)"
    {
        # Archive members, "<archive>(<member>)": the archive.
        grep -oE '[^[:space:]()]+\.(a|lib)\([^)]*\)' "$map" | sed 's/(.*//' || true
        # Objects, standing alone (ld's LOAD lines and section lines, lld's
        # "<object>:(<section>)").
        # (A name with a wildcard is a linker script's pattern, no file.)
        grep -oE '(^|[[:space:]])[^[:space:]():*?]+\.(o|obj)(:|[[:space:]]|$)' "$map" |
            sed -E 's/^[[:space:]]+//; s/[:[:space:]]+$//' || true
    } | awk -v dir="$(dirname "$(realpath "$map")")" '{ print (substr($0, 1, 1) == "/" ? $0 : dir "/" $0) }' |
        xargs -r -d '\n' realpath -m | sort -u
}

# The headers the given objects of the build were compiled from, from their
# .d files (a relative path is relative to the folder the compiler ran in,
# the one above CMakeFiles/).
object_headers() {
    local object
    for object in "$@"; do
        [ -f "$object.d" ] || continue
        sed -e 's/\\$//' -e 's/^[^:]*: *//' "$object.d" | tr ' ' '\n' | sed '/^$/d' |
            awk -v dir="${object%%/CMakeFiles/*}" '{ print (substr($0, 1, 1) == "/" ? $0 : dir "/" $0) }'
    done
}

# The archives holding the given members: the link's own archive of its
# objects (CMake's objects.a in the target's folder, beside the map) for a
# member it holds, else every archive that holds one of that name among the
# build's archives the link's command names (all the build's, without a
# CMake link command) and those of the folders the compiler links from
# (CMake's record of them) and of the map's objects; a member no archive
# holds fails.
member_archives() {
    local build=$1 map=$2
    shift 2
    local own member others=()
    local target_dir
    target_dir=$(dirname "$map")/CMakeFiles/$(basename "$map" .map).dir
    own=$target_dir/objects.a
    declare -A owned=()
    if [ -f "$own" ]; then
        while IFS= read -r member; do owned[$member]=1; done < <(ar t "$own")
    fi
    for member in "$@"; do
        [ -n "${owned[$member]:-}" ] || others+=("$member")
    done
    [ ${#others[@]} -eq $# ] || realpath "$own"
    [ ${#others[@]} -gt 0 ] || return 0
    local dirs dir candidates found
    dirs=$( {
        sed -n 's/^set(CMAKE_[A-Z]*_IMPLICIT_LINK_DIRECTORIES "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMake*Compiler.cmake |
            tr ';' '\n'
        # (A link of the build's objects alone, as the ARM64 DLL's, names
        # none by its full path.)
        { grep -oE '/[^[:space:]():]+\.(o|obj)' "$map" || true; } | xargs -r -n1 dirname
    } | sed '/^$/d' | sort -u)
    candidates=$( {
        if [ -f "$target_dir/link.txt" ]; then
            # The build's archives that the link's command names (relative
            # to the target's folder), not others holding a member of the
            # same name.
            cat "$target_dir/link.txt" "$target_dir"/*.rsp 2>/dev/null | tr ' ' '\n' |
                { grep -E '^[^-].*\.a$' || true; } | (cd "$(dirname "$map")" && xargs -r realpath -m)
        else
            find "$build" -name '*.a' -not -path '*/_CPack_Packages/*'
        fi
        # (clang names link folders that need not exist.)
        for dir in $dirs; do
            [ -d "$dir" ] || continue
            find "$dir" -maxdepth 1 -name '*.a'
        done
    } | sort -u | xargs -r -d '\n' grep -l -F -f <(printf '%s\n' "${others[@]}") || true)
    declare -A holders=()
    local archive
    for archive in $candidates; do
        while IFS= read -r member; do
            holders[$member]+=" $archive"
        done < <(ar t "$archive" 2>/dev/null)
    done
    for member in "${others[@]}"; do
        found=${holders[$member]:-}
        [ -n "$found" ] || fail "$map names $member, which is no file and no member of an archive the link could take"
        local each
        read -ra each <<<"$found"
        printf '%s\n' "${each[@]}"
    done | sort -u
}

# Every file a binary contains, each once, with its real path: its link's
# inputs, and for the build's own objects and archives the headers they
# were compiled from. A header that the build copied from the host
# (cmake/host_header_library.cmake, below host-headers/) is the host's file.
contained_files() {
    local build=$1 map=$2 path objects=()
    local inputs
    inputs=$(link_inputs "$map")
    # A name that is no file is an archive's member that the map names
    # without its archive (lld's COFF map does): it stands for every archive
    # of the link's folders that holds a member of that name.
    local members=() kept=()
    while IFS= read -r path; do
        if [ -e "$path" ]; then kept+=("$path"); else members+=("${path##*/}"); fi
    done <<<"$inputs"
    if [ ${#members[@]} -gt 0 ]; then
        local archives
        archives=$(member_archives "$build" "$map" "${members[@]}")
        inputs=$(printf '%s\n' "${kept[@]}" "$archives" | sed '/^$/d' | sort -u)
    fi
    while IFS= read -r path; do
        case "$path" in
            "$build"/*/CMakeFiles/*.dir/objects.a)
                # The objects of the binary's own target, which CMake hands
                # the linker as one archive: its own, and those of the object
                # libraries it links, which the archive's list (objects1,
                # relative to the target's folder) names.
                local target_dir=${path%/CMakeFiles/*}
                while IFS= read -r object; do objects+=("$object"); done < <(
                    find "$(dirname "$path")" \( -name '*.o' -o -name '*.obj' \)
                    find "$(dirname "$path")" -maxdepth 1 -name 'objects[0-9]*' ! -name '*.a' -exec cat {} + |
                        tr ' ' '\n' | { grep -E '\.(o|obj)$' || true; } | sed "s|^|$target_dir/|")
                ;;
            "$build"/*.a)
                # A static library the build made: all the objects of its
                # target (the map names a member without its folder), which
                # may have been compiled from others' sources.
                local name=${path##*/} dir
                name=${name#lib}
                name=${name%.a}
                dir=$(dirname "$path")/CMakeFiles/$name.dir
                if [ ! -d "$dir" ]; then
                    # Made in another folder (a library built from others'
                    # sources may keep its archives apart): the target's
                    # folder of this build, not of a build nested in it.
                    dir=$(find "$build" -type d -path "*/CMakeFiles/$name.dir" | while IFS= read -r candidate; do
                        up=${candidate%/CMakeFiles/*}
                        while [ "$up" != "$build" ] && [ ! -f "$up/CMakeCache.txt" ]; do up=$(dirname "$up"); done
                        [ "$up" = "$build" ] && echo "$candidate"
                    done | head -1)
                fi
                [ -n "$dir" ] || fail "$map: no objects of $path found in $build"
                while IFS= read -r object; do objects+=("$object"); done < <(
                    find "$dir" \( -name '*.o' -o -name '*.obj' \))
                ;;
            "$build"/*.o | "$build"/*.obj) objects+=("$path") ;;
        esac
    done <<<"$inputs"
    local origins
    origins=$(sed -n 's/^HVL_HOST_[A-Za-z0-9_]*_INCLUDE_DIR:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
    { echo "$inputs"; object_headers "${objects[@]}"; } | sed '/^$/d' | sort -u | xargs -r -d '\n' realpath -m |
        while IFS= read -r path; do
            if [[ "$path" == "$build/host-headers/"* ]]; then
                local rest=${path#"$build/host-headers/"} origin
                for origin in $origins; do
                    [ -e "$origin/$rest" ] && path=$(realpath "$origin/$rest") && break
                done
            fi
            echo "$path"
        done | sort -u
}

# The table's rows as "name|kind|licence|patterns", comments dropped.
table_rows() {
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$table" |
        awk -F'|' '{for (i = 1; i <= NF; ++i) gsub(/^[ \t]+|[ \t]+$/, "", $i); print $1 "|" $2 "|" $3 "|" $4}'
}

contents() {
    local build=$1 map=$2
    build=$(realpath "$build")
    local files=() path system=() listing
    listing=$(contained_files "$build" "$map")
    mapfile -t files <<<"$listing"
    for path in "${files[@]}"; do
        case "$path" in
            "") continue ;;
            "$build"/* | "$source_dir"/*) continue ;;   # the project's own
            *.so | *.so.* | *.dll) continue ;;            # loaded at run time
        esac
        system+=("$path")
    done
    # The Debian package of each system file, in one call. A path that
    # merged /usr gave a second name is tried under its other one too.
    declare -A package=()
    if [ ${#system[@]} -gt 0 ]; then
        local alternatives=()
        for path in "${system[@]}"; do
            alternatives+=("$path")
            case "$path" in /usr/lib/*) alternatives+=("${path#/usr}") ;; esac
        done
        while IFS= read -r line; do
            local owner=${line%%: *} file=${line#*: }
            owner=${owner%%:*}            # the architecture qualifier
            owner=${owner%%,*}            # the first of several owners
            case "$file" in /lib/* | /lib32/* | /lib64/* | /bin/* | /sbin/*) file=/usr$file ;; esac
            package[$file]=$owner
        done < <(dpkg -S "${alternatives[@]}" 2>/dev/null | grep -v '^diversion' || true)
    fi
    # A file takes the first row with a path pattern it matches, else the
    # first row with a package pattern its package matches (looked up once
    # for each package).
    local unknown=() found=() path_patterns=() path_rows=() package_patterns=() package_rows=()
    while IFS='|' read -r name kind licence patterns; do
        for pattern in $patterns; do
            if [[ "$pattern" == */* ]]; then
                path_patterns+=("$pattern")
                path_rows+=("$kind|$name|$licence")
            else
                package_patterns+=("$pattern")
                package_rows+=("$kind|$name|$licence")
            fi
        done
    done < <(table_rows)
    declare -A by_package=()
    local i
    for path in "${system[@]}"; do
        local owner=${package[$path]:-} matched=""
        for i in "${!path_patterns[@]}"; do
            # shellcheck disable=SC2053
            if [[ "$path" == ${path_patterns[$i]} ]]; then
                matched=${path_rows[$i]}
                break
            fi
        done
        if [ -z "$matched" ] && [ -n "$owner" ]; then
            if [ -z "${by_package[$owner]+set}" ]; then
                by_package[$owner]=""
                for i in "${!package_patterns[@]}"; do
                    # shellcheck disable=SC2053
                    if [[ "$owner" == ${package_patterns[$i]} ]]; then
                        by_package[$owner]=${package_rows[$i]}
                        break
                    fi
                done
            fi
            matched=${by_package[$owner]}
        fi
        if [ -n "$matched" ]; then
            found+=("$matched")
        else
            unknown+=("${owner:-no Debian package}: $path")
        fi
    done
    # One line for each package (or file of none) that no row covers.
    if [ ${#unknown[@]} -gt 0 ]; then
        mapfile -t unknown < <(printf '%s\n' "${unknown[@]}" | sort |
            awk -F': ' '$1 != last { if (n > 1) print line " and " n - 1 " more"; else if (n) print line;
                                     last = $1; line = $0; n = 0 } { ++n }
                        END { if (n > 1) print line " and " n - 1 " more"; else if (n) print line }')
    fi
    [ ${#unknown[@]} -eq 0 ] ||
        fail "$map: the binary contains files that $table names under no component:$(printf '\n  %s' "${unknown[@]}")
give each library a row there, with its notice"
    [ ${#found[@]} -eq 0 ] || printf '%s\n' "${found[@]}" | sort -u
}

check() {
    local notices=$1 build=$2
    shift 2
    test -s "$notices" || fail "$notices does not exist"
    local map missing=()
    for map in "$@"; do
        local listed
        listed=$(contents "$build" "$map")
        while IFS='|' read -r kind name _; do
            [ "$kind" = notice ] || continue
            awk -v line="Component: $name" '{ sub(/^[ \t]+/, "") } $0 == line { found = 1 } END { exit !found }' \
                "$notices" ||
                missing+=("$name (in the binary of $map)")
        done <<<"$listed"
    done
    [ ${#missing[@]} -eq 0 ] || fail "$notices names no notice of:$(printf '\n  %s' "${missing[@]}")"
}

notices() {
    local output=$1 build=$2
    shift 2
    local argument binary map
    declare -A holders=() licences=()
    local names=()
    for argument in "$@"; do
        binary=${argument%%=*}
        map=${argument#*=}
        local listed
        listed=$(contents "$build" "$map")
        while IFS='|' read -r kind name licence; do
            [ "$kind" = notice ] || continue
            [ -n "${holders[$name]:-}" ] || names+=("$name")
            holders[$name]="${holders[$name]:+${holders[$name]}, }$binary"
            licences[$name]=$licence
        done <<<"$listed"
    done
    {
        cat <<'EOF'
Third-party notices

The binaries of this kit contain, beside the work of the hvl-vrx708kt
developers (COPYRIGHT.txt), the parts of others' work named below: the
compiler's and the system's runtime pieces that their links took, and the
header-only libraries compiled into them. Each part's licence requires its
notice with every copy of the binary; each text below is the copyright file
of the Debian package the part was built from.
EOF
        local name printed=""
        for name in "${names[@]}"; do
            local licence=${licences[$name]}
            printf '\n%s\nComponent: %s\nContained in: %s\n' \
                "========================================================================" "$name" "${holders[$name]}"
            if [[ " $printed " == *" $licence "* ]]; then
                printf 'Licence: the text of the Debian package %s, given above.\n' "$licence"
                continue
            fi
            test -s "/usr/share/doc/$licence/copyright" ||
                fail "/usr/share/doc/$licence/copyright, the licence of $name, is not on this machine"
            printf 'Licence: the copyright file of the Debian package %s:\n\n' "$licence"
            cat "/usr/share/doc/$licence/copyright"
            printed+=" $licence"
        done
    } >"$output.new"
    mv "$output.new" "$output"
}

command=${1:-}
shift || true
case "$command" in
    contents) [ $# -eq 2 ] || fail "usage: $0 contents BUILD MAP"; contents "$@" ;;
    check) [ $# -ge 3 ] || fail "usage: $0 check NOTICES BUILD MAP..."; check "$@" ;;
    notices) [ $# -ge 3 ] || fail "usage: $0 notices OUTPUT BUILD BINARY=MAP..."; notices "$@" ;;
    *) fail "usage: $0 contents|check|notices ..." ;;
esac
