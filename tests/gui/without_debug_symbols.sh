#!/bin/sh
# Runs a test program as on a machine without glibc's debug symbols (they
# name some of its frames differently, and the leak rules must hold either
# way): /usr/lib/debug is hidden behind an empty folder in a mount namespace
# of the program's own. Skipped (77) where no such namespace can be made.
if [ ! -d /usr/lib/debug ]; then
  exec "$@"
fi
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
  echo "no mount namespace can be made here; skipped"
  exit 77
fi
exec unshare --user --map-root-user --mount sh -c 'mount -t tmpfs none /usr/lib/debug && exec "$@"' sh "$@"
