"""Announces a Google Cast receiver with Debian's python3-zeroconf, a real mDNS responder, until it is
stopped. Prints "ready" once the service is registered (probed and announced)."""

import argparse
import signal
import socket
import threading

from zeroconf import IPVersion, ServiceInfo, Zeroconf

SERVICE_TYPE = "_googlecast._tcp.local."


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--address", required=True, help="the receiver's IPv4 address, and the interface to use")
    parser.add_argument("--port", type=int, default=8009)
    parser.add_argument("--instance", default="Chromecast-LAN-1")
    parser.add_argument("--id", default="0f1e2d3c4b5a69788796a5b4c3d2e1f0")
    parser.add_argument("--friendly-name", default="LAN Chromecast")
    args = parser.parse_args()

    stopped = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stopped.set())
    signal.signal(signal.SIGINT, lambda *_: stopped.set())

    zeroconf = Zeroconf(interfaces=[args.address], ip_version=IPVersion.V4Only)
    info = ServiceInfo(
        SERVICE_TYPE,
        f"{args.instance}.{SERVICE_TYPE}",
        addresses=[socket.inet_aton(args.address)],
        port=args.port,
        properties={"id": args.id, "fn": args.friendly_name, "md": "Chromecast", "ve": "05", "rs": ""},
        server=f"{args.id}.local.",
    )
    zeroconf.register_service(info)
    print("ready", flush=True)
    stopped.wait()
    zeroconf.unregister_service(info)
    zeroconf.close()


if __name__ == "__main__":
    main()
