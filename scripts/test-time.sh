# Sourced by the scripts that set up a test's session. scaled_tries N: how many tries a
# wait of N tries in a plain build on a quiet machine gets in this run, counted as the
# tests count their time (test::scaledMs): times the build's factor
# (VORPIX_TEST_TIME_SCALE, 3 with the sanitizers) and the machine's load where more tasks
# want to run than it has processors (the last minute's load average over the
# processors this shell may use, counted up to 4).
scaled_tries() {
  awk -v n="$1" -v build="${VORPIX_TEST_TIME_SCALE:-1}" -v processors="$(nproc 2>/dev/null || echo 1)" '
    { load = processors > 0 ? $1 / processors : 1; if (load < 1) load = 1; if (load > 4) load = 4
      if (build < 1) build = 1; tries = n * build * load; printf "%d\n", (tries == int(tries)) ? tries : int(tries) + 1 }
  ' /proc/loadavg 2>/dev/null || echo "$1"
}
