#!/usr/bin/python3
"""The real program read the way a screen reader reads it: through the accessibility tree
(AT-SPI), on a private X server, inside the D-Bus session that ctest starts for it.

Usage: atspi_test.py PROGRAM MAKER_URL BLOG_URL NOTICE_POST
The URLs are the endpoints the program was built with; the test serves them on 127.0.0.1.
"""

import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import pyatspi

MOVIES = 30
TITLE = "Vexlune资源器[最新最全的电影资源] v 3.0"


def notice_page():
    slots = "".join(
        f'<P>广告位{k}=<span style="font-size:12px;">http://127.0.0.1/ad{k}</span></P>'
        f'<P>广告位文字{k}=<span style="font-size:12px;">广告{k}号</span></P>'
        for k in range(1, 13))
    return ("<html><body><P>版本号=9</P><P>更新内容=有新版本</P><P>状态条=无障碍测试</P>"
            "<P>官方网站=http://127.0.0.1/</P>" + slots + "</body></html>").encode()


def catalog_file():
    records = "".join(
        f"电影名字：影片{n}|影片资源：http://pan.baidu.com/s/{n}|类型：动作|是否高清：是|"
        f"影片介绍：介绍{n}|||||海报：http://127.0.0.1/p{n}.jpg|||||\r\n" for n in range(MOVIES))
    return ("== 本页资源 ==\r\n" + records).encode("gbk")


def serve(url, pages):
    """An HTTP server on the URL's loopback port answering `pages` (path -> bytes)."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = pages.get(urllib.parse.urlsplit(self.path).path, b"")
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    port = urllib.parse.urlsplit(url).port
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"], pass_fds=[write_end],
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = numbers.readline().strip()
    os.environ["DISPLAY"] = ":" + display
    return xvfb


def wait_for(find, what, limit=90, tree=None):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    if tree is not None:  # what there was instead, to tell a renamed role from a missing node
        for node in walk(tree):
            print(f"  {node.getRoleName()}: {node.name!r}", file=sys.stderr)
    raise AssertionError(f"not found within {limit} s: {what}")


def walk(node, depth=0):
    """Every accessible below `node`; defunct ones are skipped."""
    if node is None or depth > 40:
        return
    yield node
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def named(root, name, roles=None):
    for node in walk(root):
        if node.name == name and (roles is None or node.getRole() in roles):
            return node
    return None


def press(node):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("click", "press", "activate"):
            actions.doAction(i)
            return
    raise AssertionError(f"{node.name}: no click action")


FAILURES = []
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for this test


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        FAILURES.append(message)


def main():
    program, maker_url, blog_url, notice_post = sys.argv[1:5]
    for url in (maker_url, blog_url):
        parts = urllib.parse.urlsplit(url)
        if parts.hostname != "127.0.0.1" or not parts.port:
            # Built for the real servers: the test would have to serve their addresses.
            print(f"skipped: the program was built for {url}, not a loopback port "
                  "(configure with VEXLUNE_MAKER_URL and VEXLUNE_BLOG_URL on 127.0.0.1)")
            sys.exit(SKIPPED)
    servers = [serve(blog_url, {f"/s/blog_{notice_post}.html": notice_page()})]
    catalog = {"/baiduyun/yun1.txt": catalog_file()}
    if urllib.parse.urlsplit(maker_url).port == urllib.parse.urlsplit(blog_url).port:
        servers[0].RequestHandlerClass.pages = catalog  # never the case in the builds we test
    else:
        servers.append(serve(maker_url, catalog))
    xvfb = start_xvfb()
    log = tempfile.TemporaryFile()
    process = subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT)
    try:
        app = wait_for(lambda: application(os.path.basename(program)), "the program on the bus")

        # The update offer: a message box whose text and buttons are readable.
        box = wait_for(lambda: named(app, "更新提示", [pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG]),
                       "the box 更新提示", tree=app)
        text = "\n".join(node.name for node in walk(box)
                         if node.getRole() == pyatspi.ROLE_LABEL and node.name)
        check("有新版本" in text and "官方网站：http://127.0.0.1/" in text,
              "the message box's text reads: " + repr(text))
        yes = named(box, "是", [pyatspi.ROLE_PUSH_BUTTON])
        no = named(box, "否", [pyatspi.ROLE_PUSH_BUTTON])
        check(yes is not None and no is not None, "the message box has the buttons 是 and 否")
        press(no)

        frame = wait_for(lambda: named(app, TITLE, [pyatspi.ROLE_FRAME]), "the main window")

        # The twelve advertisement links by their texts.
        links = wait_for(lambda: [named(frame, f"广告{k}号") for k in range(1, 13)]
                         if named(frame, "广告12号") else None, "the advertisement links")
        check(all(links), "all twelve advertisement links are read by their texts")
        check(all(link.getRole() == pyatspi.ROLE_LINK for link in links if link),
              "the links are links")

        # The status bar, found by its role as a reader's "read the status bar" finds it.
        bars = [node for node in walk(frame) if node.getRole() == pyatspi.ROLE_STATUS_BAR]
        check(len(bars) == 1, "the window has one status bar")
        for text in ("Vexlune资源器：", "v3.0", "无障碍测试"):
            check(bool(bars) and named(bars[0], text, [pyatspi.ROLE_LABEL]) is not None,
                  f"the status bar reads {text!r}")

        # Nothing shown is an unnamed panel or an empty label for a reader to land on.
        showing = [node for node in walk(frame)
                   if node.getState().contains(pyatspi.STATE_SHOWING)]
        check(not [node for node in showing if node.getRole() == pyatspi.ROLE_LABEL
                   and not node.name], "no empty label is shown")
        check(not [node for node in showing if node.getRole() == pyatspi.ROLE_PANEL
                   and not node.name and node.childCount > 0
                   and node.parent.getRole() != pyatspi.ROLE_FILLER],
              "no unnamed panel of ours is shown")

        # A catalog page: its rows and cells.
        tab = named(frame, "百度云", [pyatspi.ROLE_PAGE_TAB])
        check(tab is not None, "the page tab 百度云 is readable")
        tabs = tab.parent
        tabs.querySelection().selectChild(tab.getIndexInParent())
        table = wait_for(lambda: next((node for node in walk(frame)
                                       if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE)
                                       and node.queryTable().nRows == MOVIES), None),
                         "the catalog's rows", tree=frame)
        cells = table.queryTable()
        headers = [cells.getColumnDescription(c) for c in range(cells.nColumns)]
        check(headers == ["电影名字", "资源链接", "类型", "是否高清"],
              "the catalog's visible columns read " + repr(headers))
        row = [cells.getAccessibleAt(2, c).name for c in range(cells.nColumns)]
        check(row[:3] == ["影片2", "http://pan.baidu.com/s/2", "动作"],
              "row 3 of the catalog reads " + repr(row))
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
        xvfb.terminate()
        for server in servers:
            server.shutdown()
        if FAILURES:
            log.seek(0)
            sys.stderr.write(log.read().decode(errors="replace")[-4000:])
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()
