#!/usr/bin/env bash
# Runs the tests of a build folder: tools/run-ctest.sh <build folder> [ctest options].
# LeakSanitizer's stop-the-world tracer now and then crashes as a test program
# exits ("Tracer caught signal 11"), after every test in it has passed: a fault
# of the sanitizer runtime, not of the game. A test that failed only in that way
# runs once more; any other failure fails the run.
set -uo pipefail
dir=$1
shift
log="$dir/ctest-output.log"
ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0

# Each failed test's output follows its "***Failed" line up to the next line
# of ctest's own; a tracer crash is one whose output passed and then crashed.
other=$(awk '
  /\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|Subprocess aborted/ { flush(); open = 1; passed = 0; crashed = 0; next }
  open && (/^ *Start +[0-9]+:/ || /^ *[0-9]+\/[0-9]+ Test +#/) { flush(); open = 0 }
  open && /\[  PASSED  \]/ { passed = 1 }
  open && /\[  FAILED  \]/ { passed = 0; failedhere = 1 }
  open && /LeakSanitizer has encountered a fatal error/ { crashed = 1 }
  function flush() { if (open && !(passed && crashed && !failedhere)) bad++; failedhere = 0 }
  END { flush(); print bad + 0 }' "$log")
if [ "$other" -eq 0 ]; then
  echo "run-ctest: the sanitizer's tracer crashed at exit after passing tests; running those once more"
  ctest --test-dir "$dir" --output-on-failure --rerun-failed "$@"
  exit $?
fi
exit "$status"
