#!/usr/bin/python3
"""A session bus that answers late: a proxy in front of a real bus daemon
that hands each client everything the daemon sends it DELAY seconds after
it came (the daemon gets the client's messages at once), as a bus on a
machine under heavy load would.

  slow_bus.py LISTEN_PATH BUS_PATH DELAY

Prints "ready" once it listens; runs until killed."""

import asyncio
import sys


async def forward(reader, writer, delay):
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            await asyncio.sleep(max(0, due - loop.time()))
            writer.write(data)
            await writer.drain()
        writer.close()

    delivering = asyncio.create_task(deliver())
    while data := await reader.read(65536):
        queue.put_nowait((loop.time() + delay, data))
    queue.put_nowait((0, None))
    await delivering


async def main(listen, bus, delay):
    async def client(client_reader, client_writer):
        try:
            bus_reader, bus_writer = await asyncio.open_unix_connection(bus)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(forward(client_reader, bus_writer, 0), forward(bus_reader, client_writer, delay),
                             return_exceptions=True)

    server = await asyncio.start_unix_server(client, path=listen)
    print("ready", flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main(sys.argv[1], sys.argv[2], float(sys.argv[3])))
