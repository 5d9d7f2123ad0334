#!/bin/bash
# Stand-ins for cmake, ctest, dpkg-query, apt-get, sudo and the app, told apart by the name they are
# called by, for the tests of ./run (run_script_test.cpp). Each step goes to $FAKE_DIR/calls as one
# line ("<step> <run>"); RUN_ID tells the first run (1) from the second (2).
calls="$FAKE_DIR/calls"
me="$(basename "$0")"

# Starts the second run of the script (RUN_ID=2, in SECOND_DIR, its stderr in second.err) and holds
# this step until it says that it waits, or has ended. The copies of the first run's locks that this
# process inherited are closed first: the second run must meet the lock the first run holds, not hold
# it itself.
startSecond() {
  local fd
  for fd in /proc/$$/fd/*; do
    case "$(readlink "$fd")" in
      *.run.lock | "$FAKE_DIR/repo") eval "exec ${fd##*/}>&-" ;;
    esac
  done
  (
    RUN_ID=2 TAPWISE_BUILD_DIR="$SECOND_DIR" bash "$FAKE_DIR/repo/run" build 2>"$FAKE_DIR/second.err"
    echo "second ended $?" >>"$calls"
  ) &
  local second=$!
  until grep -q "waiting for" "$FAKE_DIR/second.err" 2>/dev/null || ! kill -0 "$second" 2>/dev/null; do
    sleep 0.01
  done
}

case "$me" in
  dpkg-query)  # -W -f=FORMAT PACKAGE...: all installed but the one named in MISSING, until apt-get ran
    shift 2
    for p; do
      [[ "$p" == "$MISSING" && ! -e "$FAKE_DIR/installed" ]] || echo "$p install ok installed"
    done
    ;;
  sudo)
    [[ "$1" == -n ]] && shift
    exec "$@"
    ;;
  apt-get)
    for a; do [[ "$a" == update || "$a" == install ]] && step=$a; done
    echo "apt-get $step $RUN_ID begins" >>"$calls"
    [[ "$RUN_ID" == 1 && "$SECOND_AT" == "apt-get $step" ]] && startSecond
    [[ "$step" == install ]] && : >"$FAKE_DIR/installed"
    echo "apt-get $step $RUN_ID ends" >>"$calls"
    ;;
  cmake)
    if [[ "$1" == -S ]]; then  # -S SRC -B DIR ...: a configured folder
      echo "configure $RUN_ID" >>"$calls"
      mkdir -p "$4" && : >"$4/build.ninja" && : >"$4/CMakeCache.txt"
      exit 0
    fi
    echo "build $RUN_ID begins" >>"$calls"
    [[ "$RUN_ID" == 1 && "$SECOND_AT" == build ]] && startSecond
    echo "build $RUN_ID ends" >>"$calls"
    ;;
  ctest | tapwise)  # whether the build folder is free, and how many copies of its lock this process has
    copies=0
    for fd in /proc/$$/fd/*; do [[ "$(readlink "$fd")" == *.run.lock ]] && copies=$((copies + 1)); done
    if flock -n "$TAPWISE_BUILD_DIR/.run.lock" true; then state=free; else state=held; fi
    echo "$me: lock $state, $copies copies" >>"$calls"
    ;;
esac
exit 0
