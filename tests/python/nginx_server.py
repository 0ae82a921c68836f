"""nginx serving a folder with autoindex on 127.0.0.1, on a free port, with
its own configuration, logs and temporary files in a folder of its own;
its access log counts the requests and the bytes of every file served.

    with Nginx(folder) as server:
        server.url("lib/")            # http://127.0.0.1:PORT/lib/
        server.served()               # {path: (requests, body bytes)}
"""

import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.parse

CONFIGURATION = """\
{user}
daemon off;
master_process off;
worker_processes 1;
pid {work}/nginx.pid;
error_log {work}/error.log warn;
events {{ worker_connections 512; }}
http {{
  types {{ image/jpeg jpg jpeg; }}
  default_type application/octet-stream;
  log_format counted '$request_method $uri $status $body_bytes_sent';
  access_log {work}/access.log counted;
  client_body_temp_path {work}/body;
  proxy_temp_path {work}/proxy;
  fastcgi_temp_path {work}/fastcgi;
  uwsgi_temp_path {work}/uwsgi;
  scgi_temp_path {work}/scgi;
  server {{
    listen 127.0.0.1:{port};
    root {root};
    autoindex on;
    autoindex_exact_size on;
  }}
}}
"""


def nginx_program():
    """The nginx program, or None where it is not installed."""
    return shutil.which("nginx") or next(
        (path for path in ("/usr/sbin/nginx", "/sbin/nginx") if os.access(path, os.X_OK)),
        None)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Nginx:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.work = None
        self.process = None
        self.port = None

    def __enter__(self):
        program = nginx_program()
        if program is None:
            raise RuntimeError("nginx is not installed (nginx-light)")
        self.work = tempfile.mkdtemp(prefix="pixdim-nginx-")
        for attempt in range(5):
            self.port = free_port()
            configuration = os.path.join(self.work, "nginx.conf")
            with open(configuration, "w", encoding="utf-8") as file:
                file.write(CONFIGURATION.format(
                    user="user root;" if os.geteuid() == 0 else "",
                    work=self.work, port=self.port, root=self.root))
            self.process = subprocess.Popen(
                [program, "-p", self.work, "-c", configuration, "-e",
                 os.path.join(self.work, "error.log")],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            if self._ready():
                return self
            self._stop()
        raise RuntimeError("nginx did not start: " + self.errors())

    def _ready(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.2):
                    return True
            except OSError:
                time.sleep(0.05)
        return False

    def _stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def __exit__(self, *_):
        self._stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/" + urllib.parse.quote(path)

    def errors(self):
        try:
            with open(os.path.join(self.work, "error.log"), encoding="utf-8") as file:
                return file.read()
        except OSError:
            return ""

    def log_lines(self):
        try:
            with open(os.path.join(self.work, "access.log"), encoding="utf-8") as file:
                return [line.split() for line in file]
        except FileNotFoundError:
            return []

    def forget(self):
        """Empties the access log, so that served() counts from here."""
        open(os.path.join(self.work, "access.log"), "w").close()

    def served(self):
        """Requests and body bytes of every path in the access log, as
        {path: (requests, bytes)}; the paths are nginx's decoded $uri."""
        counted = {}
        for method, uri, status, sent in self.log_lines():
            requests, sent_bytes = counted.get(uri, (0, 0))
            counted[uri] = (requests + 1, sent_bytes + int(sent))
        return counted
