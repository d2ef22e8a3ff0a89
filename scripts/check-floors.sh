#!/usr/bin/env bash
# check-floors.sh [SOURCE-ROOT] | --self-test
# Fails when a file includes a header of a higher floor, when a library
# links one, when code outside platform/ includes a system library the
# platform layer wraps, or when it calls the file system itself (stat, open,
# rename, unlink, fsync, opendir, fopen, std::filesystem and the like: those
# go through platform/Files.h and platform/SafeFile.h). The floors, bottom
# up, are the table below; a floor may include its own files and those of
# every floor beneath it. launcher/ stands on platform/ alone; tools/, tests/
# and benchmarks/ may use any floor and call what they like.
# The test command runs it (CTest test "floors").
set -euo pipefail

FLOORS=(platform core assets physics world render robots match ui screens app)
# Headers only platform/ may include.
WRAPPED='SDL|GL/|AL/|enet/|libav|libsw|ft2build\.h|freetype|fontconfig|iconv\.h'
# File-system headers and calls only platform/ may use. A call is the name
# and "(", neither reached through an object ("f.open(") or a class
# ("Log::write(") nor part of a longer name; names that other code uses too
# count only as the system's ("::open("), and remove( only with a single
# argument (the algorithm takes three).
FILE_HEADERS='sys/stat\.h|fcntl\.h|dirent\.h|sys/file\.h|filesystem|fstream'
FILE_CALLS='openat|creat|pread|pwrite|lseek|stat|lstat|fstat|unlink|unlinkat|rmdir|mkdir|rename|renameat|renameat2'
FILE_CALLS+='|symlink|readlink|fsync|fdatasync|ftruncate|chmod|fchmod|chown|opendir|fdopendir|readdir|closedir'
FILE_CALLS+='|fopen|freopen|fdopen|tmpfile|mkstemp'
SYSTEM_ONLY_CALLS='open|close|read|write|link|access|truncate'
FILE_CALL_RE="((^|[^A-Za-z0-9_.>:])(std::|::)?(${FILE_CALLS})|(^|[^A-Za-z0-9_])::(${SYSTEM_ONLY_CALLS}))[[:space:]]*\\("
FILE_CALL_RE+="|(^|[^A-Za-z0-9_.>:])(std::|::)?remove[[:space:]]*\\([^,()]*(\\([^()]*\\))?[^,()]*\\)"

declare -A RANK=()
for i in "${!FLOORS[@]}"; do RANK[${FLOORS[$i]}]=$i; done

check() {
  local root=$1 failed=0 file folder line inc top own target deps dep where
  cd "$root"
  # Includes: every file of a floor (or the launcher) against what it names.
  local lineno text wrapped="<($WRAPPED)" fileHeaders="<($FILE_HEADERS)>"
  while IFS= read -r line; do
    file=${line%%:*}
    line=${line#*:}
    lineno=${line%%:*}
    text=${line#*:}
    folder=${file%%/*}
    own=${RANK[$folder]:-}
    if [[ $text =~ $wrapped || $text =~ $fileHeaders ]]; then
      if [ "$folder" != platform ]; then
        echo "$file:$lineno: only platform/ includes $text" >&2
        failed=1
      fi
      continue
    fi
    [[ $text == *\"*/*\"* ]] || continue  # a system header, or one beside the file
    inc=${text#*\"}
    inc=${inc%%\"*}
    # Test hooks (NameTesting.h beside Name.h): only tests, and Name.cpp,
    # which defines them.
    if [[ $inc == *Testing.h && $file != "${inc%Testing.h}.cpp" ]]; then
      echo "$file:$lineno: only tests include the test hooks \"$inc\"" >&2
      failed=1
      continue
    fi
    top=${inc%%/*}
    if [ "$folder" = launcher ]; then
      [ "$top" = launcher ] || [ "$top" = platform ] && continue
      echo "$file:$lineno: the launcher stands on platform/ alone: \"$inc\"" >&2
      failed=1
      continue
    fi
    target=${RANK[$top]:-}
    if [ -z "$target" ] || [ "$target" -gt "$own" ]; then
      echo "$file:$lineno: $folder/ includes a higher floor or no floor: \"$inc\"" >&2
      failed=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
             '^[[:space:]]*#[[:space:]]*include' "${FLOORS[@]}" launcher 2>/dev/null | sort || true)

  # File-system calls outside platform/, comments and the text of literals
  # left out.
  local floor orig
  for floor in "${FLOORS[@]}" launcher; do
    [ "$floor" = platform ] && continue
    [ -d "$floor" ] || continue
    while IFS= read -r line; do
      file=${line%%:*}
      line=${line#*:}
      lineno=${line%%:*}
      orig=${line#*:}
      text=$(sed -E "s/'([^'\\\\]|\\\\.)'/''/g; s/\"([^\"\\\\]|\\\\.)*\"/\"\"/g" <<<"$orig")
      text=${text%%//*}
      [[ $text =~ ^[[:space:]]*\* ]] && continue
      [[ $text =~ $FILE_CALL_RE ]] || continue
      echo "$file:$lineno: only platform/ calls the file system: ${orig#"${orig%%[![:space:]]*}"}" >&2
      failed=1
    done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
               "$FILE_CALL_RE" "$floor" 2>/dev/null | sort || true)
  done

  # Libraries: where each target is made, then what each floor's lists link.
  declare -A home=()
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -nE 's/.*(bw_library|add_library|add_executable)\(([A-Za-z0-9_-]+).*/\2/p' <<<"${line#*:}")
    [ -n "$target" ] && home[$target]=${file%%/*}
  done < <(grep -rE --include=CMakeLists.txt '(bw_library|add_library|add_executable)\(' "${FLOORS[@]}" launcher \
             2>/dev/null || true)
  while IFS= read -r file; do
    folder=${file%%/*}
    own=${RANK[$folder]:-}
    # The target lists of bw_library and target_link_libraries, joined over
    # their continuation lines.
    deps=$(tr '\n' ' ' <"$file" | grep -oE '(bw_library|target_link_libraries)\([^)]*\)' | grep -oE '\bbw_[A-Za-z0-9_]+' || true)
    for dep in $deps; do
      if [[ $dep == bw_test_* ]]; then
        echo "$file: a target of $folder/ links the test library $dep" >&2
        failed=1
        continue
      fi
      where=${home[$dep]:-}
      [ -n "$where" ] || continue
      if [ "$folder" = launcher ]; then
        [ "$where" = launcher ] || [ "$where" = platform ] && continue
      else
        target=${RANK[$where]:-}
        [ -n "$target" ] && [ "$target" -le "$own" ] && continue
      fi
      echo "$file: a target of $folder/ links $dep of $where/" >&2
      failed=1
    done
  done < <(find "${FLOORS[@]}" launcher -name CMakeLists.txt 2>/dev/null | sort)

  # Test hooks: the tools and benchmarks include none either.
  while IFS= read -r line; do
    echo "$line: only tests include the test hooks" >&2
    failed=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*Testing\.h"' \
             tools benchmarks 2>/dev/null | sort || true)
  return $failed
}

self_test() {
  local tmp status=0
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp"/{platform,core,physics,world,launcher,tests}
  printf '#include <SDL.h>\n#include <sys/stat.h>\n  if (::unlink(name.c_str()) != 0) return;\n' >"$tmp/platform/Window.cpp"
  printf '#include "platform/Window.h"\n#include "Local.h"\n' >"$tmp/core/Files.cpp"
  printf '#include "physics/Body.h"\n#include "core/Files.h"\n' >"$tmp/world/Object.cpp"
  # Names like the file system's that are not its calls.
  printf '%s\n' '  v.erase(std::remove(v.begin(), v.end(), x), v.end());' '  open(CellIndex(start), 0, -1);' \
    '  in.read(buffer, n); file->close(); Log::write(x);' '  Say("it cannot be read (" + why + ")"); // stat(' \
    >>"$tmp/world/Object.cpp"
  printf '#include <sys/stat.h>\n  ::unlink(name.c_str());\n' >"$tmp/tests/Files.cpp"
  printf '#include "platform/Window.h"\n' >"$tmp/launcher/Main.cpp"
  printf '#include "app/Game.h"\n#include <SDL.h>\n' >"$tmp/tests/Test.cpp"
  printf 'bw_library(bw_physics DEPS bw_core)\n' >"$tmp/physics/CMakeLists.txt"
  printf 'bw_library(bw_world DEPS\n  bw_physics bw_core)\n' >"$tmp/world/CMakeLists.txt"
  printf 'bw_library(bw_core DEPS bw_platform)\n' >"$tmp/core/CMakeLists.txt"
  printf 'add_library(bw_platform STATIC Window.cpp)\n' >"$tmp/platform/CMakeLists.txt"
  # Test hooks, included where they are defined and by tests.
  mkdir -p "$tmp/tools"
  printf '#include "core/FilesTesting.h"\n' | tee -a "$tmp/core/Files.cpp" >>"$tmp/tests/Test.cpp"
  if ! (check "$tmp") 2>/dev/null; then
    echo "check-floors: a tree that only looks down was refused" >&2
    status=1
  fi
  # Each of these alone must be refused.
  local bad=(
    'core/Files.h|#include "core/FilesTesting.h"'
    'world/Object.cpp|#include "core/FilesTesting.h"'
    'launcher/Main.cpp|#include "platform/WindowTesting.h"'
    'tools/Tool.cpp|#include "core/FilesTesting.h"'
    'physics/CMakeLists.txt|target_link_libraries(bw_physics PRIVATE bw_test_input)'
    'physics/Body.cpp|#include "world/Object.h"'
    'core/Files.h|#  include "render/Surface.h"'
    'core/Files.h|#include "tests/support/TestSupport.h"'
    'launcher/Main.cpp|#include "core/Files.h"'
    'world/Object.h|#include <SDL2/SDL.h>'
    'physics/CMakeLists.txt|bw_library(bw_physics DEPS\n  bw_core bw_world)'
    'core/Files.cpp|#include <sys/stat.h>'
    'world/Object.cpp|#include <filesystem>'
    'core/Files.cpp|  if (::unlink(path.c_str()) != 0) return false;'
    'world/Object.cpp|  const int fd = ::open(name, O_RDONLY);'
    'launcher/Main.cpp|  FILE* f = fopen(name, "rb");'
    'physics/Body.cpp|  if (std::rename(a.c_str(), b.c_str()) != 0) return;'
    'world/Object.cpp|  std::remove(name.c_str());'
    'core/Files.cpp|  DIR* d = opendir(folder);'
  )
  local case file text
  for case in "${bad[@]}"; do
    file=${case%%|*}
    text=${case#*|}
    cp -a "$tmp" "$tmp.case"
    printf "$text\n" >>"$tmp.case/$file"
    if (check "$tmp.case") 2>/dev/null; then
      echo "check-floors: not refused: $file: $text" >&2
      status=1
    fi
    rm -rf "$tmp.case"
  done
  [ $status -eq 0 ] && echo "check-floors: self-test passed"
  return $status
}

if [ "${1:-}" = --self-test ]; then
  self_test
else
  root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
  if check "$root"; then
    echo "check-floors: every include and library link looks down"
  else
    echo "check-floors: the floors, bottom up: ${FLOORS[*]} (launcher/ on platform/ alone)" >&2
    exit 1
  fi
fi
