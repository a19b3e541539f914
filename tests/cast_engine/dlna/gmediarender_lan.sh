#!/usr/bin/env bash
# Runs the given test program on the client side of a private two-namespace LAN whose receiver side
# runs gmediarender with fake audio and video sinks. Skips (77) without root or gmediarender outside
# CI; fails under CI.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
lan="$here/../../../scripts/lib/cast-lan"

status=0
"$lan" check || status=$?
[ "$status" -eq 0 ] || exit "$status"
if ! command -v gmediarender >/dev/null; then
  echo "gmediarender is not installed (scripts/setup installs it)" >&2
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi

# A run killed at its time-out cannot remove its LAN; the next run does, once that run's shell is gone.
for stale in $(ip netns list | sed -n 's/^reelmonde-dlna\([0-9]*\)-rx.*/\1/p'); do
  kill -0 "$stale" 2>/dev/null || "$lan" down "dlna$stale"
done

name="dlna$$"
log=$(mktemp -t reelmonde-gmediarender-XXXXXX)
renderer_pid=""
cleanup() {
  if [ -n "$renderer_pid" ]; then
    kill "$renderer_pid" 2>/dev/null || true
    wait "$renderer_pid" 2>/dev/null || true
  fi
  "$lan" down "$name"
  rm -f "$log"
}
trap cleanup EXIT
eval "$("$lan" up "$name")"

# A virtual adapter on the client side holds the multicast route, as a Hyper-V or VirtualBox adapter
# may on a PC: the search must still go out on the interface that reaches the renderer.
ip -n "$CAST_LAN_CLIENT_NS" link add virt0 type veth peer name virt1
ip -n "$CAST_LAN_CLIENT_NS" addr add 10.214.0.2/24 dev virt0
ip -n "$CAST_LAN_CLIENT_NS" link set virt1 up
ip -n "$CAST_LAN_CLIENT_NS" link set virt0 multicast on up
ip -n "$CAST_LAN_CLIENT_NS" route replace 224.0.0.0/4 dev virt0

ip netns exec "$CAST_LAN_RECEIVER_NS" gmediarender -I "$CAST_LAN_RECEIVER_IF" -f "LAN Renderer" \
  -u 7d3f2a10-0000-4000-8000-00000000cafe -o gst --gstout-audiopipe "fakesink sync=true" \
  --gstout-videopipe "fakesink sync=true" >"$log" 2>&1 &
renderer_pid=$!
# Searches sent before the renderer listens would go unanswered.
for _ in $(seq 1 100); do
  grep -q "Ready for rendering" "$log" && break
  kill -0 "$renderer_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
grep -q "Ready for rendering" "$log" || { echo "gmediarender did not start" >&2; cat "$log" >&2; exit 1; }

status=0
ip netns exec "$CAST_LAN_CLIENT_NS" env CAST_LAN_RECEIVER_IP="$CAST_LAN_RECEIVER_IP" "$@" || status=$?
[ "$status" -eq 0 ] || cat "$log" >&2
exit "$status"
