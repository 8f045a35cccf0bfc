#!/usr/bin/env python3
"""Attacks on the maker's server over loopback, each beside a normal client whose latency is
printed: a one-address slowloris (as many connections as the attacker's descriptors allow),
slow readers, a nickname flood and one-character searches at full rate over 200,000 index rows.
Every phase is bounded in time; nothing leaves 127.0.0.0/8. Not run by CI: it prints figures.

Usage: bench/attack.py SERVER_BINARY [SECONDS per phase, default 8]
"""

import http.client
import os
import random
import resource
import selectors
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SERVER = sys.argv[1]
PHASE = float(sys.argv[2]) if len(sys.argv) > 2 else 8.0
CHARS = "星际档案风云天地人和光影之城夜雨山海花月江湖侠客剑心龙虎传奇少年英雄梦想时空旅行者战争和平爱情故事"
WORDS = ["Silent", "Golden", "Night", "Storm", "Dragon", "Blue", "River", "Star", "a", "the"]


def write_site(root):
    subprocess.run([SERVER, "demo", root, "--base-url", "http://127.0.0.1:1"], check=True,
                   stdout=subprocess.DEVNULL)
    rng = random.Random(7)
    for name, link in (("baiduyun", "http://pan.baidu.com/s/1"), ("360yunpan", "http://yunpan.cn/c")):
        path = os.path.join(root, name + ".tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("name\tlink\ttype\thd\tposter\tintro\n")
            for k in range(100000):
                title = "".join(rng.choice(CHARS) for _ in range(rng.randint(3, 8)))
                if k % 3 == 0:
                    title += " " + rng.choice(WORDS) + str(k % 97)
                f.write(f"{title}\t{link}x{k}\t动作\t否\thttp://127.0.0.1:1/p.jpg\t介绍{k}\n")
        subprocess.run([SERVER, "import-catalog", name, path, root], check=True,
                       stdout=subprocess.DEVNULL)
        os.unlink(path)
    with open(os.path.join(root, "www", "big.jpg"), "wb") as f:
        f.truncate(8 << 20)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def tcp_memory_kb():
    with open("/proc/net/sockstat") as f:
        for line in f:
            if line.startswith("TCP:"):
                parts = line.split()
                return int(parts[parts.index("mem") + 1]) * os.sysconf("SC_PAGE_SIZE") // 1024
    return 0


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class NormalClient(threading.Thread):
    """One user fetching the home page every 20 ms over keep-alive; a failure reconnects."""

    def __init__(self, port, path="/index.html"):
        super().__init__(daemon=True)
        self.port, self.path = port, path
        self.latencies, self.failures, self.stop = [], 0, False

    def run(self):
        conn = None
        while not self.stop:
            start = time.monotonic()
            try:
                if conn is None:
                    conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
                conn.request("GET", self.path)
                response = conn.getresponse()
                response.read()
                if response.status != 200:
                    raise OSError(response.status)
                self.latencies.append(time.monotonic() - start)
            except Exception:
                self.failures += 1
                conn = None
            time.sleep(0.02)

    def report(self):
        if not self.latencies:
            return f"no request answered, {self.failures} failed"
        ms = sorted(x * 1000 for x in self.latencies)
        return (f"median {statistics.median(ms):.2f} ms, 99th {ms[int(len(ms) * 0.99) - 1]:.2f} ms, "
                f"max {ms[-1]:.1f} ms over {len(ms)} requests, {self.failures} failed")


def during(port, name, attack):
    client = NormalClient(port)
    client.start()
    seen = attack()
    client.stop = True
    client.join()
    print(f"{name}:\n  normal client: {client.report()}\n  attack: {seen}", flush=True)


def slowloris(port):
    """Runs in a child process, so that its descriptors are its own."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    sel = selectors.DefaultSelector()
    opened = closed = 0
    live = set()

    def reap(wait):
        nonlocal closed
        for key, _ in sel.select(timeout=wait):
            s = key.fileobj
            try:
                data = s.recv(4096)
            except OSError:
                data = b""
            if not data:  # the server's refusal (a 429) is read, then its close
                sel.unregister(s)
                live.discard(s)
                s.close()
                closed += 1

    deadline = time.monotonic() + PHASE
    # As many as the descriptors allow, each with a request head that never ends.
    while time.monotonic() < deadline - 1:
        try:
            s = socket.socket()
        except OSError:
            reap(0.1)  # out of descriptors: wait for the server to close some
            continue
        try:
            s.bind(("127.0.0.2", 0))
            s.connect(("127.0.0.1", port))
            s.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n")
            s.setblocking(False)
            sel.register(s, selectors.EVENT_READ)
            live.add(s)
            opened += 1
        except OSError:
            s.close()
            closed += 1
        if opened % 256 == 0:
            reap(0)
    # A header line now and then (every 100 s in the wild; here each second) keeps each
    # connection from going silent; whatever the server closes is counted.
    while time.monotonic() < deadline:
        for s in list(live):
            try:
                s.send(b"X-a: b\r\n")
            except OSError:
                pass
        reap(1.0)
    print(f"{opened} connections opened from 127.0.0.2 (its descriptors: {hard}), "
          f"{closed} refused and closed by the server, {len(live)} held at the end", flush=True)


def slow_readers(port, count=1000):
    sockets = []
    before = tcp_memory_kb()
    for k in range(count):
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.bind((f"127.0.0.{3 + k % 8}", 0))  # eight addresses, each within its share
        try:
            s.connect(("127.0.0.1", port))
            s.sendall(b"GET /big.jpg HTTP/1.1\r\nHost: x\r\n\r\n")
            s.setblocking(False)
            sockets.append(s)
        except OSError:
            s.close()
    peak, received, cut = before, 0, 0
    deadline = time.monotonic() + max(PHASE, 45)  # past the response deadline of an 8 MB file
    live = list(sockets)
    while live and time.monotonic() < deadline:
        still = []
        for s in live:
            try:
                data = s.recv(32)
                if not data:
                    raise OSError()
                received += len(data)
                still.append(s)
            except BlockingIOError:
                still.append(s)
            except OSError:
                cut += 1
                s.close()
        live = still
        peak = max(peak, tcp_memory_kb())
        time.sleep(0.1)
    after = tcp_memory_kb()
    for s in live:
        s.close()
    return (f"{len(sockets)} readers of an 8 MB file, 32 bytes each 100 ms: {cut} cut by the "
            f"server, {len(live)} still reading, {received} bytes read; host TCP memory "
            f"{before} KB before, {peak} KB at most, {after} KB at the end")


def run_for_a_phase(threads, stop):
    """Runs the attack's threads for one phase, then stops them and waits for them."""
    for t in threads:
        t.start()
    time.sleep(PHASE)
    stop.set()
    for t in threads:
        t.join()


def post_loop(port, source, body, stop, counts):
    conn = None
    while not stop.is_set():
        try:
            if conn is None:
                conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10,
                                                  source_address=(source, 0))
            conn.request("POST", "/liuyan/post.php", body,
                         {"Content-Type": "application/x-www-form-urlencoded"})
            text = conn.getresponse().read()
            counts["accepted" if text.startswith(b"[1") else "refused"] += 1
        except Exception:
            counts["failed"] += 1
            conn = None


def nickname_flood(port, pid):
    body = "gn=setnn&nickname=" + urllib.parse.quote("名字" + "长" * 80)
    counts = {"accepted": 0, "refused": 0, "failed": 0}
    stop = threading.Event()
    before = rss_kb(pid)
    threads = [threading.Thread(target=post_loop, args=(port, f"127.0.{1 + k // 250}.{1 + k % 250}",
                                                        body, stop, counts), daemon=True)
               for k in range(4)]
    threads += [threading.Thread(target=post_loop, args=(port, "127.0.0.4", body, stop, counts),
                                 daemon=True) for _ in range(4)]
    run_for_a_phase(threads, stop)
    total = sum(counts.values())
    return (f"{total} nicknames in {PHASE:.0f} s ({total / PHASE:.0f}/s) from five addresses: "
            f"{counts['accepted']} accepted, {counts['refused']} refused, {counts['failed']} failed;"
            f" server memory {before // 1024} MB before, {rss_kb(pid) // 1024} MB after")


def search_loop(port, stop, counts):
    conn = None
    rng = random.Random()
    while not stop.is_set():
        try:
            if conn is None:
                conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10,
                                                  source_address=("127.0.0.5", 0))
            host = rng.choice(["", "site%3Apan.baidu.com+", "site%3Ayunpan.cn+"])
            keyword = urllib.parse.quote(rng.choice(CHARS + "abcdefghinorst"))
            conn.request("GET", f"/search?q={host}{keyword}")
            response = conn.getresponse()
            response.read()
            counts[response.status] = counts.get(response.status, 0) + 1
        except Exception:
            counts["failed"] = counts.get("failed", 0) + 1
            conn = None


def one_character_searches(port):
    counts, stop = {}, threading.Event()
    threads = [threading.Thread(target=search_loop, args=(port, stop, counts), daemon=True)
               for _ in range(6)]
    start = time.monotonic()
    run_for_a_phase(threads, stop)
    total = sum(counts.values())
    elapsed = time.monotonic() - start
    return (f"{total / elapsed:.0f} one-character searches a second over 200,000 rows from six "
            f"connections: answers {dict(sorted(counts.items(), key=str))}")


def main():
    with tempfile.TemporaryDirectory(prefix="vexlune-attack-") as root:
        site = os.path.join(root, "site")
        started = time.monotonic()
        write_site(site)
        print(f"site with 200,000 index rows written in {time.monotonic() - started:.0f} s",
              flush=True)
        port = free_port()
        server = subprocess.Popen([SERVER, "serve", site, "--listen", f"127.0.0.1:{port}"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            server.stdout.readline()
            during(port, "no attack", lambda: time.sleep(PHASE) or "none")

            def loris():
                child = subprocess.run([sys.executable, __file__, SERVER, str(PHASE), "--slowloris",
                                        str(port)], capture_output=True, text=True)
                return child.stdout.strip() or child.stderr.strip()
            during(port, "slowloris from one address", loris)
            during(port, "slow readers", lambda: slow_readers(port))
            during(port, "nickname flood", lambda: nickname_flood(port, server.pid))
            during(port, "one-character searches at full rate", lambda: one_character_searches(port))
        finally:
            server.terminate()
            server.wait(timeout=30)


if __name__ == "__main__":
    if "--slowloris" in sys.argv:
        slowloris(int(sys.argv[sys.argv.index("--slowloris") + 1]))
    else:
        main()
