#!/usr/bin/env bash
# Checks that includes point down the layers only: engine/ includes nothing of
# the app, and app/ nothing of the games, the parent area or the ads. Prints
# every offending line and exits 1 when there is one. Takes a second.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

status=0
# check FOLDER FORBIDDEN...: no quoted include in FOLDER names a FORBIDDEN folder.
check() {
  local folder=$1
  shift
  local pattern
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(IFS='|'; echo "$*"))/"
  local hits
  hits=$(grep -rnE --include='*.cpp' --include='*.hpp' "$pattern" "$folder" || true)
  if [[ -n "$hits" ]]; then
    echo "layers: $folder/ must not include $*:" >&2
    echo "$hits" >&2
    status=1
  fi
}

check engine app games parent ads scenes src tools
check app games parent ads scenes src tools
check ads games parent scenes src tools
exit $status
