#!/usr/bin/env bash
# Checks the C++ files against the repository's .clang-format: the files
# changed since the formatting commit (all tracked ones when that commit is
# not in the history at hand). Prints the files that differ; exit 1 when any.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

FORMAT_COMMIT=ac2f6c1  # "Format every C++ file with the repository's .clang-format"
command -v clang-format >/dev/null || { echo "format: clang-format is not installed" >&2; exit 1; }

if git cat-file -e "$FORMAT_COMMIT^{commit}" 2>/dev/null; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$FORMAT_COMMIT" -- '*.cpp' '*.hpp')
else
  mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
fi
((${#files[@]} == 0)) && exit 0
bad=()
for f in "${files[@]}"; do
  [[ -f "$f" ]] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]} > 0)); then
  echo "format: these files differ from .clang-format (run clang-format -i on them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
