#!/usr/bin/env bash
# Checks that C++ files are formatted by the root .clang-format; lists every
# file that is not and fails. Without arguments it checks every C++ file of the
# tree (build folders and .git left out); with arguments, just those files.
# Fix a failure with: clang-format -i FILE...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

files=()
if [ $# -gt 0 ]; then
  files=("$@")
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find "$root" -name .git -prune -o -path "$root/build*" -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print0 | sort -z)
fi

# One run over all files; each unformatted place is reported as
# "FILE:LINE:COL: error: code should be clang-formatted". Files outside the
# tree (the check's own test) are pointed at the root .clang-format.
set +e
out="$("$clang_format" --style="file:$root/.clang-format" --dry-run --Werror "${files[@]}" 2>&1)"
status=$?
set -e
if [ $status -ne 0 ]; then
  bad="$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)"
  echo "check-format: file(s) not formatted by .clang-format:" >&2
  if [ -n "$bad" ]; then
    printf "%s\n" "$bad" | sed -e "s|^$root/||" -e "s/^/  /" >&2
  else
    printf '%s\n' "$out" >&2
  fi
  echo "fix with: clang-format -i FILE..." >&2
  exit 1
fi
echo "check-format: ${#files[@]} file(s) formatted"
