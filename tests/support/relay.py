#!/usr/bin/env python3
"""A relay that puts distance between the program and the direct world's server: it waits
one round trip before it connects onwards (the TCP handshake a real connection pays), then
holds every chunk half a round trip in each direction, in order. TLS handshakes and every
request then pay what they pay on a real network; the kernel's netem is not available here.

    relay.py --rtt SECONDS --pass LISTEN_PORT:TARGET_PORT [--pass ...] [--parent-pid PID]

It listens on 0.0.0.0 (inside the world's network namespace, where nothing else can reach
it), connects to 127.0.0.1, prints "READY" once every port listens, and stops when the
parent process goes.
"""

import argparse
import asyncio
import os
import sys

CHUNK = 64 * 1024


async def _carry(reader, writer, delay):
    """Copies `reader` to `writer`, each chunk `delay` seconds after it came, keeping order:
    one task reads and stamps, the writer waits for each stamp."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def read():
        while True:
            data = await reader.read(CHUNK)
            await queue.put((loop.time() + delay, data))
            if not data:
                return

    async def write():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                if writer.can_write_eof():
                    writer.write_eof()
                return
            writer.write(data)
            await writer.drain()

    reading = asyncio.ensure_future(read())
    try:
        await write()
    finally:
        reading.cancel()


def _handler(target, rtt):
    async def handle(client_reader, client_writer):
        try:
            await asyncio.sleep(rtt)
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            client_writer.close()
            return
        try:
            await asyncio.gather(_carry(client_reader, server_writer, rtt / 2),
                                 _carry(server_reader, client_writer, rtt / 2))
        except (OSError, asyncio.IncompleteReadError):
            pass
        finally:
            for writer in (client_writer, server_writer):
                writer.close()
    return handle


async def _watch_parent(pid):
    while True:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        await asyncio.sleep(0.5)


async def main_async(args):
    servers = []
    for listen, target in args.passes:
        servers.append(await asyncio.start_server(_handler(target, args.rtt), "0.0.0.0", listen,
                                                  backlog=256))
    print("READY", flush=True)
    await _watch_parent(args.parent_pid or os.getppid())


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rtt", type=float, required=True, help="round trip in seconds")
    parser.add_argument("--pass", dest="passes", action="append", required=True,
                        metavar="LISTEN:TARGET",
                        type=lambda text: tuple(int(p) for p in text.split(":", 1)))
    parser.add_argument("--parent-pid", type=int)
    args = parser.parse_args(argv)
    if args.rtt < 0:
        parser.error("--rtt must be 0 or more")
    asyncio.run(main_async(args))
    return 0


if __name__ == "__main__":
    sys.exit(main())
