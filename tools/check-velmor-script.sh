#!/bin/sh
# The README's demo command (`./velmor build/...`) works from a fresh clone:
# the file it names is built by the targets the ./velmor script builds.
# Walks the build graph of BUILD (ninja) from those targets.
top=$1
build=$2
targets=$(sed -n 's/^cmake --build .* --target \([^>]*\).*$/\1/p' "$top/velmor")
demo=$(sed -n 's/.*`\.\/velmor build\/\([^` ]*\)`.*/\1/p' "$top/README.md" | head -n 1)
if [ -z "$targets" ] || [ -z "$demo" ]; then
  echo "cannot find the targets of ./velmor or the demo command of the README" >&2
  exit 1
fi
seen=" "
queue=$targets
while [ -n "$queue" ]; do
  next=""
  for node in $queue; do
    case "$seen" in *" $node "*) continue ;; esac
    seen="$seen$node "
    if [ "$node" = "$demo" ]; then
      exit 0
    fi
    inputs=$(ninja -C "$build" -t query "$node" 2>/dev/null |
      awk '/^  input:/ { on = 1; next } /^  outputs:/ { on = 0 } on && $1 != "|" && $1 != "||" { print $1 }')
    next="$next $inputs"
  done
  queue=$next
done
echo "./velmor builds $targets, none of which makes $demo (the README's demo)" >&2
exit 1
