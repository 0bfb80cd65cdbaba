"""A standard SMTP server for the mail tests: Debian's aiosmtpd, as it comes, on loopback.

    smtp_peer.py MAILBOX [USER PASSWORD] [--tls CERT KEY] [--seven-bit] [--smtputf8] [--host ADDRESS]
        Serves on 127.0.0.1 (or ADDRESS) at a free port and prints "PORT <n>" once it listens. Every
        message received is kept as MAILBOX/<n>.eml (the data as received) with its
        envelope in MAILBOX/<n>.json; every log-on attempt is appended to
        MAILBOX/logons.json. With USER and PASSWORD the server offers AUTH LOGIN and
        PLAIN and accepts that pair only: on the plain connection, or with --tls only
        after STARTTLS, which it then requires before anything else (the certificate
        and key are PEM files). --seven-bit: the server does not offer 8BITMIME.
        --smtputf8: it offers SMTPUTF8 (addresses beyond ASCII, RFC 6531). Ends
        when its standard input closes (the test has ended) or on SIGTERM.

    smtp_peer.py --read FILE.eml
        Prints, as JSON, what a standards-following reader makes of the message
        (Python's email package): decoded headers, MIME structure, each part's bytes,
        and the files of UUencoded blocks through binascii.a2b_uu.
"""
import asyncio
import base64
import binascii
import email
import email.policy
import json
import os
import signal
import ssl
import sys
import threading


def serve(mailbox, user=None, password=None, tls=None, seven_bit=False, smtputf8=False, host="127.0.0.1"):
    from aiosmtpd.smtp import SMTP, AuthResult

    count = 0

    class Keeper:
        async def handle_DATA(self, server, session, envelope):
            nonlocal count
            count += 1
            path = os.path.join(mailbox, str(count))
            with open(path + ".eml", "wb") as f:
                f.write(envelope.original_content)
            login = None
            if session.authenticated and session.auth_data is not None:
                login = session.auth_data.login.decode("utf-8", "replace")
            with open(path + ".json.tmp", "w") as f:
                json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                           "mail_options": envelope.mail_options, "login": login, "helo": session.host_name,
                           "tls": session.ssl is not None}, f)
            os.replace(path + ".json.tmp", path + ".json")
            return "250 2.0.0 Message accepted for delivery"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (user is not None and auth_data.login == user.encode("utf-8")
              and auth_data.password == password.encode("utf-8"))
        with open(os.path.join(mailbox, "logons.json"), "a") as f:
            f.write(json.dumps({"mechanism": mechanism,
                                "login": auth_data.login.decode("utf-8", "replace"),
                                "accepted": ok, "tls": session.ssl is not None}) + "\n")
        # A refusal not "handled" here gets the server's own "535" reply.
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    options = dict(hostname="mail.quorvel.test", loop=loop)
    if tls is not None:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*tls)
        options.update(tls_context=context, require_starttls=True, auth_require_tls=True)
    if user is not None:
        options.update(authenticator=authenticator, auth_require_tls=tls is not None)
    if seven_bit:
        # A server that takes text only: it announces no 8BITMIME.
        options.update(decode_data=True)
    if smtputf8:
        options.update(enable_SMTPUTF8=True)
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(Keeper(), **options), host=host, port=0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=watch_stdin, daemon=True).start()
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()
    server.close()


def uu_blocks(text):
    """Each "begin <mode> <name>" ... "end" block of the text, decoded line by line."""
    blocks = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("begin "):
            _, mode, name = line.split(" ", 2)
            data = bytearray()
            error = None
            ended = False
            i += 1
            while i < len(lines):
                if lines[i] == "end":
                    ended = True
                    break
                try:
                    data += binascii.a2b_uu(lines[i])
                except binascii.Error as e:
                    error = error or "line %d: %s" % (i + 1, e)
                i += 1
            blocks.append({"name": name, "mode": mode, "data": base64.b64encode(bytes(data)).decode(),
                           "ended": ended, "error": error})
        i += 1
    return blocks


def read(path):
    with open(path, "rb") as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    headers = []
    for name, value in msg.items():
        entry = {"name": name, "value": str(value)}
        if hasattr(value, "addresses"):
            entry["addresses"] = [[a.display_name, a.addr_spec] for a in value.addresses]
        headers.append(entry)
    parts = []
    for part in msg.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        entry = {
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "filename": part.get_filename(),
            "disposition": part.get_content_disposition(),
            "content_id": part.get("Content-ID"),
            "transfer_encoding": part.get("Content-Transfer-Encoding"),
            "data": base64.b64encode(payload).decode(),
            "defects": [type(d).__name__ for d in part.defects],
        }
        if part.get_content_maintype() == "text":
            text = part.get_content()
            entry["text"] = text
            entry["uu"] = uu_blocks(text)
        parts.append(entry)
    result = {
        "headers": headers,
        "content_type": msg.get_content_type(),
        "multipart": msg.is_multipart(),
        "defects": [type(d).__name__ for d in msg.defects],
        "parts": parts,
        "ascii_only": all(b < 128 for b in raw),
    }
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--read":
        read(args[1])
        sys.exit(0)
    tls = None
    if "--tls" in args:
        at = args.index("--tls")
        tls = args[at + 1:at + 3]
        del args[at:at + 3]
    seven_bit = "--seven-bit" in args
    if seven_bit:
        args.remove("--seven-bit")
    smtputf8 = "--smtputf8" in args
    if smtputf8:
        args.remove("--smtputf8")
    host = "127.0.0.1"
    if "--host" in args:
        at = args.index("--host")
        host = args[at + 1]
        del args[at:at + 2]
    if len(args) not in (1, 3) or (tls is not None and len(tls) != 2):
        sys.exit(__doc__)
    serve(args[0], *args[1:], tls=tls, seven_bit=seven_bit, smtputf8=smtputf8, host=host)
