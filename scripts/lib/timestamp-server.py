#!/usr/bin/python3
"""A throwaway RFC 3161 time stamp authority on 127.0.0.1, for scripts/reproducible.

usage: timestamp-server.py FOLDER
FOLDER holds tsa.pem, tsa.key and ca.pem. Answers each query posted to it
with `openssl ts -reply`; prints its port, then serves until it is ended.
"""
import http.server
import os
import subprocess
import sys
import tempfile

folder = os.path.abspath(sys.argv[1])
config = os.path.join(folder, "tsa.cnf")
with open(config, "w") as out:
    out.write(
        "[tsa]\ndefault_tsa = answer\n[answer]\n"
        f"serial = {folder}/tsa.serial\nsigner_cert = {folder}/tsa.pem\n"
        f"certs = {folder}/ca.pem\nsigner_key = {folder}/tsa.key\n"
        "signer_digest = sha256\ndefault_policy = 1.3.6.1.4.1.4146.2.3\n"
        "digests = sha1, sha256\naccuracy = secs:1\ness_cert_id_alg = sha256\n"
    )
with open(os.path.join(folder, "tsa.serial"), "w") as out:
    out.write("01\n")


class Answer(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as work:
            asked = os.path.join(work, "query.tsq")
            answered = os.path.join(work, "reply.tsr")
            with open(asked, "wb") as out:
                out.write(query)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", config, "-queryfile", asked, "-out", answered],
                capture_output=True,
            )
            if made.returncode != 0:
                self.send_error(500, made.stderr.decode(errors="replace")[:200])
                return
            with open(answered, "rb") as reply:
                body = reply.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Answer)
print(server.server_port, flush=True)
server.serve_forever()
