#!/usr/bin/env bash
# The record files' peer, run by hand with Mono (mono-mcs, mono-runtime,
# libmono-system-runtime-serialization4.0-cil); neither the build nor the
# tests need it.
#
#   tools/record_peer/peer.sh fixtures
#       writes the peer's files and the values the peer reads from them into
#       tests/engine/storage/fixtures/peer/ (values.jsonl, one JSON line a file)
#   tools/record_peer/peer.sh read-back BUILD_DIR
#       has BUILD_DIR's tapwise-records-samples write the app's own files (its
#       encodings, and each peer file read and written again), reads every one
#       with the peer and compares what it reads with what the app meant
#
# The peer is Peer.cs built four ways: Tapwise.exe (the library name the app
# writes itself), RecordPeer.exe (another name), and PeerData.exe with
# Sticker apart in PeerStickers.dll (two libraries).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
FIXTURES="$ROOT/tests/engine/storage/fixtures/peer"

build() {
  local out=$1
  cd "$HERE"
  mcs -nologo -warnaserror -out:"$out/Tapwise.exe" Records.cs Version1.cs Peer.cs
  mcs -nologo -warnaserror -out:"$out/RecordPeer.exe" Records.cs Version2.cs Peer.cs
  mcs -nologo -warnaserror -target:library -define:STICKER_ONLY -out:"$out/PeerStickers.dll" Records.cs Version2.cs
  mcs -nologo -warnaserror -define:NO_STICKER -r:"$out/PeerStickers.dll" -out:"$out/PeerData.exe" \
    Records.cs Version2.cs Peer.cs
  cd - >/dev/null
}

# The peer build that knows the classes a file names.
peerFor() {
  local file=$1 bin=$2
  if grep -q "PeerStickers" "$file"; then
    echo "$bin/PeerData.exe"
  elif grep -q "RecordPeer" "$file"; then
    echo "$bin/RecordPeer.exe"
  else
    echo "$bin/Tapwise.exe"
  fi
}

bin="$(mktemp -d)"
trap 'rm -rf "$bin"' EXIT
build "$bin"

case "${1:-}" in
  fixtures)
    rm -rf "$FIXTURES"
    mkdir -p "$FIXTURES"
    mono "$bin/Tapwise.exe" write "$FIXTURES" ordinary
    mono "$bin/RecordPeer.exe" write "$FIXTURES" other
    mono "$bin/PeerData.exe" write "$FIXTURES" two
    for f in "$FIXTURES"/*.dat; do
      mono "$(peerFor "$f" "$bin")" read "$f"
    done >"$FIXTURES/values.jsonl"
    echo "peer: $(ls "$FIXTURES"/*.dat | wc -l) files in $FIXTURES"
    ;;
  read-back)
    build_dir=${2:?read-back needs the build folder}
    out="$bin/files"
    mkdir -p "$out"
    "$build_dir/tools/records/tapwise-records-samples" "$out" "$FIXTURES" >"$out/expected.txt"
    read_ok=0 same=0 differ=0 unread=0
    while read -r name digest count; do
      line="$(mono "$(peerFor "$out/$name" "$bin")" read "$out/$name" || true)"
      got_digest="$(sed -n 's/.*"digest": "\([0-9a-f]*\)".*/\1/p' <<<"$line")"
      got_count="$(sed -n 's/.*"count": \([0-9]*\).*/\1/p' <<<"$line")"
      [[ "$count" == "-" ]] && got_count="-"
      if [[ -z "$got_digest" ]]; then
        unread=$((unread + 1))
        echo "NOT READ  $name: $line"
      elif [[ "$got_digest" == "$digest" && "$got_count" == "$count" ]]; then
        read_ok=$((read_ok + 1))
        same=$((same + 1))
      else
        read_ok=$((read_ok + 1))
        differ=$((differ + 1))
        echo "DIFFERENT $name: expected $digest/$count, peer read $line"
      fi
      if [[ -f "$FIXTURES/${name#rewritten_}" ]] && cmp -s "$out/$name" "$FIXTURES/${name#rewritten_}"; then
        echo "identical $name"
      fi
    done <"$out/expected.txt"
    echo "peer read $read_ok of $((read_ok + unread)) app files: $same with the app's values, $differ different, $unread refused"
    ((unread == 0 && differ == 0))
    ;;
  *)
    sed -n '2,16p' "${BASH_SOURCE[0]}"
    exit 2
    ;;
esac
