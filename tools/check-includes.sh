#!/bin/sh
# The portable code (common/, archive/, imagefile/, filters/) calls out only
# through the front-end callbacks of common/host.h; it must never include a
# header of the front end (win/) or of the platform layer (platform/).
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
hits=$(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](win|platform)/' \
  common archive imagefile filters 2>/dev/null)
if [ -n "$hits" ]; then
  echo "portable code includes front-end headers:"
  echo "$hits"
  exit 1
fi
exit 0
