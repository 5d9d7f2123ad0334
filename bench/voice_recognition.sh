#!/usr/bin/env bash
# How well a machine listener tells the spoken clips apart.
#
# Every clip of resources/clips.tsv is resampled to 16 kHz and given to
# Debian's pocketsphinx (US English model) with a grammar that allows exactly
# one of the phrases of the clip's own folder (audio/numbers, audio/letters,
# audio/questions, ...): a closed-set choice, like a child telling which of the
# numbers, letters or questions a game could say this one is. A clip counts as
# picked right when the recogniser chose its own phrase. Upper- and lower-case
# letters say the same word, so they are one phrase. The script prints the
# share picked right per folder and overall, then every clip picked wrong with
# what was heard instead.
#
#   bench/voice_recognition.sh [--data DIR] [--espeak] [--manifest FILE] [--quiet] [--decoder ARGS]
#
#   --data DIR       the clips to score (default build/data, what the build made)
#   --espeak         score espeak-ng instead: speak every line with the voice
#                    the project used before (en-us+f3, 140 words a minute,
#                    pitch 50, word gap 10 ms) into a temporary folder first
#   --manifest FILE  the manifest (default resources/clips.tsv)
#   --quiet          leave out the list of clips picked wrong
#   --decoder ARGS   more pocketsphinx_batch arguments, e.g. "-remove_noise no"
#
# Every clip gets the same treatment, whoever spoke it: 16 kHz mono, peak
# levelled to -3 dBFS without dither (so a run repeats exactly), 0.3 s of
# digital silence on each side. The decoder runs with its own defaults;
# --decoder adds arguments of yours. Words the dictionary lacks are given
# flite's own pronunciation (t2p) and named on stderr.
#
# It installs what it needs from Debian when missing (pocketsphinx,
# pocketsphinx-en-us, sox, flite, and espeak-ng for --espeak); only this
# script uses pocketsphinx and sox. Nothing leaves the machine. This is a
# benchmark: its figures are in docs/performance.md, nothing asserts on them.
set -euo pipefail

DATA=
MANIFEST=
ESPEAK=0
QUIET=0
DECODER=()
while (($#)); do
  case "$1" in
    --data) DATA=$(realpath -m -- "${2:?--data needs a folder}"); shift 2 ;;
    --manifest) MANIFEST=$(realpath -m -- "${2:?--manifest needs a file}"); shift 2 ;;
    --espeak) ESPEAK=1; shift ;;
    --quiet) QUIET=1; shift ;;
    --decoder) read -r -a DECODER <<<"${2?--decoder needs arguments}"; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "voice_recognition: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
done
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source bench/need_packages.sh
DATA=${DATA:-$PWD/build/data}
MANIFEST=${MANIFEST:-$PWD/resources/clips.tsv}

NEEDED=(pocketsphinx pocketsphinx-en-us sox flite)
((ESPEAK)) && NEEDED+=(espeak-ng)
needPackages voice_recognition "${NEEDED[@]}"

MODEL=/usr/share/pocketsphinx/model/en-us
DICT=$MODEL/cmudict-en-us.dict
[[ -d $MODEL/en-us && -f $DICT ]] || { echo "voice_recognition: no acoustic model in $MODEL" >&2; exit 1; }
[[ -f $MANIFEST ]] || { echo "voice_recognition: no manifest $MANIFEST" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The manifest as "path TAB words TAB phrase", the phrase being the words as the
# dictionary spells them: lower case, no punctuation, hyphenated words split
# where the dictionary does not know them whole.
awk -F'\t' -v dict="$DICT" '
  BEGIN { while ((getline line < dict) > 0) { split(line, f, " "); sub(/\(.*/, "", f[1]); known[f[1]] = 1 } }
  /^#/ || NF < 2 { next }
  {
    s = tolower($2)
    gsub(/[^a-z0-9'"'"' -]/, " ", s)
    n = split(s, w, " ")
    out = ""
    for (i = 1; i <= n; i++) {
      t = w[i]
      gsub(/^['"'"'-]+|['"'"'-]+$/, "", t)
      if (t == "") continue
      if (!(t in known) && index(t, "-")) gsub(/-/, " ", t)
      out = out (out == "" ? "" : " ") t
    }
    print $1 "\t" $2 "\t" out
  }' "$MANIFEST" >"$WORK/clips.tsv"

# Words the dictionary lacks get a pronunciation from flite's lexicon and
# letter-to-sound rules (t2p), which use the same phone set; they are named so
# that a reader can judge them.
awk -F'\t' -v dict="$DICT" '
  BEGIN { while ((getline line < dict) > 0) { split(line, f, " "); sub(/\(.*/, "", f[1]); known[f[1]] = 1 } }
  { n = split($3, w, " "); for (i = 1; i <= n; i++) if (!(w[i] in known)) print w[i] }' "$WORK/clips.tsv" |
  sort -u >"$WORK/unknown.txt"
cp "$DICT" "$WORK/dict"
DICT=$WORK/dict
if [[ -s $WORK/unknown.txt ]]; then
  while read -r word; do
    phones=$(t2p "$word" | tr ' ' '\n' | grep -v '^pau$' | grep . | sed 's/[0-9]//g; s/^axr$/er/; s/^ax$/ah/' | tr 'a-z' 'A-Z' | tr '\n' ' ')
    [[ -n ${phones// /} ]] || { echo "voice_recognition: no pronunciation for \"$word\"" >&2; exit 1; }
    printf '%s %s\n' "$word" "${phones% }" >>"$DICT"
  done <"$WORK/unknown.txt"
  echo "voice_recognition: pronounced by flite's rules (not in the dictionary): $(tr '\n' ' ' <"$WORK/unknown.txt")" >&2
fi

if ((ESPEAK)); then
  DATA=$WORK/espeak
  echo "voice_recognition: speaking $(wc -l <"$WORK/clips.tsv") clips with espeak-ng $(espeak-ng --version | awk '{print $4; exit}')" >&2
  while IFS=$'\t' read -r path words _; do
    mkdir -p "$DATA/$(dirname "$path")"
    printf '%s\0%s\0' "$DATA/$path.wav" "$words"
  done <"$WORK/clips.tsv" | xargs -0 -n 2 -P "$(nproc)" sh -c \
    'espeak-ng -v en-us+f3 -s 140 -p 50 -g 1 -w "$1" -- "$2"' espeak
fi

# One raw 16 kHz file per clip, named by its line in the list.
mkdir -p "$WORK/raw"
n=0
while IFS=$'\t' read -r path _ _; do
  n=$((n + 1))
  [[ -f $DATA/$path.wav ]] || { echo "voice_recognition: $DATA/$path.wav is missing; build first" >&2; exit 1; }
  printf '%s\0%s\0' "$DATA/$path.wav" "$WORK/raw/$n.raw"
done <"$WORK/clips.tsv" | xargs -0 -n 2 -P "$(nproc)" sh -c \
  'sox -V1 -D "$1" -r 16000 -c 1 -b 16 -e signed-integer -t raw "$2" norm -3 pad 0.3 0.3' resample

# A grammar and a control file per folder; the folders are decoded in parallel.
awk -F'\t' -v work="$WORK" '
  {
    folder = $1; sub(/\/[^\/]*$/, "", folder)
    key = folder; gsub(/[^A-Za-z0-9]/, "_", key)
    if (!(key in seen)) { seen[key] = 1; keys[++nk] = key }
    if (!((key, $3) in phrase)) { phrase[key, $3] = 1; alts[key] = alts[key] (alts[key] == "" ? "" : " |\n  ") "( " $3 " )" }
    print NR > (work "/" key ".ctl")
  }
  END {
    for (i = 1; i <= nk; i++) {
      k = keys[i]
      printf "#JSGF V1.0;\ngrammar clips;\npublic <clip> =\n  %s ;\n", alts[k] > (work "/" k ".gram")
    }
  }' "$WORK/clips.tsv"

for ctl in "$WORK"/*.ctl; do
  key=$(basename "$ctl" .ctl)
  pocketsphinx_batch -hmm "$MODEL/en-us" -dict "$DICT" -jsgf "$WORK/$key.gram" \
    -ctl "$ctl" -cepdir "$WORK/raw" -cepext .raw -adcin yes -adchdr 0 -samprate 16000 "${DECODER[@]}" \
    -hyp "$WORK/$key.hyp" -logfn "$WORK/$key.log" &
done
wait
cat "$WORK"/*.hyp >"$WORK/all.hyp"

# The hypothesis lines read "words (id score)"; an empty hypothesis heard nothing.
awk -F'\t' -v quiet="$QUIET" -v data="$DATA" '
  FNR == NR {
    line = $0
    id = line; sub(/.*\(/, "", id); sub(/ .*/, "", id)
    words = line; sub(/ *\([^(]*$/, "", words)
    heard[id] = words
    next
  }
  {
    folder = $1; sub(/\/[^\/]*$/, "", folder)
    if (!(folder in total)) order[++nf] = folder
    total[folder]++; all++
    id = FNR
    if ((id in heard) && heard[id] == $3) { right[folder]++; good++ }
    else misses = misses sprintf("  %-40s %-24s heard as %s\n", $1, "\"" $3 "\"", (id in heard && heard[id] != "") ? "\"" heard[id] "\"" : "nothing")
  }
  END {
    printf "Closed-set recognition of %s (pocketsphinx, en-us; each clip against the phrases of its folder)\n", data
    printf "%-20s %6s %6s %8s\n", "folder", "clips", "right", "share"
    for (i = 1; i <= nf; i++) { f = order[i]; printf "%-20s %6d %6d %7.1f %%\n", f, total[f], right[f], 100 * right[f] / total[f] }
    printf "%-20s %6d %6d %7.1f %%\n", "overall", all, good, 100 * good / all
    if (!quiet && misses != "") printf "\nPicked wrong:\n%s", misses
  }' "$WORK/all.hyp" "$WORK/clips.tsv"
