#!/bin/sh
# GTK and GDK headers belong to the desktop host alone: platform/gtk_host.h
# and the three sources that share it.  Every other file reaches the display
# through the host interface (platform/host.h).
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
hits=$(grep -rln -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](gtk|gdk)/' \
  --include='*.cpp' --include='*.h' common archive imagefile filters extras resources win platform tools tests bench \
  2>/dev/null | grep -v -x -E 'platform/gtk_(host\.h|host\.cpp|window\.cpp|dialog\.cpp)')
if [ -n "$hits" ]; then
  echo "files outside the desktop host include GTK headers:"
  echo "$hits"
  exit 1
fi
exit 0
