#pragma once

// A stand-in engine the tests script through files in its folder: "startmode"
// ("never": never ready, "crash": ends at once), "reply" (the lines it answers each
// request with; "DIE" ends it, "HANG" answers nothing, "FLOOD" writes 20 MB without a
// line end) and "reply.next" (becomes
// "reply" after one request). It notes its pid in "pids" and each request in "requests".
inline const char kStandIn[] = R"sh(#!/bin/sh
echo $$ >> pids
case "$(cat startmode 2>/dev/null)" in
  never) echo "loading models"; exec sleep 600 ;;
  crash) exit 3 ;;
esac
echo "loading models"
echo "  OCR init completed.  "
while IFS= read -r line; do
  echo "$line" >> requests
  r=$(cat reply)
  [ -f reply.next ] && mv reply.next reply
  case "$r" in
    DIE) exit 1 ;;
    HANG) ;;
    FLOOD) head -c 20000000 /dev/zero | tr '\0' x ;;
    *) printf '%s\n' "$r" ;;
  esac
done
)sh";

