#!/usr/bin/env bash
# Runs the given test program on the client side of a private two-namespace LAN whose receiver side
# announces a Chromecast with Debian's python3-zeroconf. Skips (77) without root or python3-zeroconf
# outside CI; fails under CI.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
lan="$here/../../../scripts/lib/cast-lan"
# The interpreter python3-zeroconf installs into; another python3 may come first on the PATH.
python=/usr/bin/python3

status=0
"$lan" check || status=$?
[ "$status" -eq 0 ] || exit "$status"
if ! "$python" -c 'import zeroconf' 2>/dev/null; then
  echo "python3-zeroconf is not installed (scripts/setup installs it)" >&2
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi

# A run killed at its time-out cannot remove its LAN; the next run does, once that run's shell is gone.
for stale in $(ip netns list | sed -n 's/^reelmonde-mdns\([0-9]*\)-rx.*/\1/p'); do
  kill -0 "$stale" 2>/dev/null || "$lan" down "mdns$stale"
done

name="mdns$$"
log=$(mktemp -t reelmonde-zeroconf-XXXXXX)
responder_pid=""
cleanup() {
  if [ -n "$responder_pid" ]; then
    kill "$responder_pid" 2>/dev/null || true
    wait "$responder_pid" 2>/dev/null || true
  fi
  "$lan" down "$name"
  rm -f "$log"
}
trap cleanup EXIT
eval "$("$lan" up "$name")"

ip netns exec "$CAST_LAN_RECEIVER_NS" "$python" "$here/zeroconf_chromecast.py" --address "$CAST_LAN_RECEIVER_IP" \
  --port 8009 >"$log" 2>&1 &
responder_pid=$!
# Questions asked before the service is registered would go unanswered.
for _ in $(seq 1 100); do
  grep -q "^ready" "$log" && break
  kill -0 "$responder_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
grep -q "^ready" "$log" || { echo "the zeroconf responder did not start" >&2; cat "$log" >&2; exit 1; }

status=0
ip netns exec "$CAST_LAN_CLIENT_NS" env CAST_LAN_RECEIVER_IP="$CAST_LAN_RECEIVER_IP" "$@" || status=$?
[ "$status" -eq 0 ] || cat "$log" >&2
exit "$status"
