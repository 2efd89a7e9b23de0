#!/usr/bin/python3
"""SMTP server for the tests: STARTTLS required before anything, LOGIN/PLAIN
authentication against the account given, and every accepted message saved in
the folder given as NNN.eml (the raw bytes) and NNN.json (what a mail reader
would show: decoded headers, the text, the attachments in order).

Prints "PORTA <n>" on standard output once it listens on 127.0.0.1."""

import argparse
import asyncio
import base64
import json
import os
import ssl
import sys
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult


class Gravador:
    def __init__(self, pasta):
        self.pasta = pasta
        self.numero = 0

    async def handle_DATA(self, server, session, envelope):
        self.numero += 1
        base = os.path.join(self.pasta, "%03d" % self.numero)
        bruto = envelope.original_content or envelope.content
        msg = BytesParser(policy=policy.default).parsebytes(bruto)
        corpo = msg.get_body(preferencelist=("plain",))
        html = msg.get_body(preferencelist=("html",))
        anexos = []
        for parte in msg.iter_attachments():
            anexos.append({
                "filename": parte.get_filename(),
                "content_type": parte.get_content_type(),
                "disposition": parte.get_content_disposition(),
                "data": base64.b64encode(parte.get_payload(decode=True) or b"").decode("ascii"),
            })
        resumo = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": getattr(session, "login_trovex", None),
            "tls": getattr(session, "tls_trovex", False),
            "subject": str(msg.get("Subject", "")),
            "from": str(msg.get("From", "")),
            "to": str(msg.get("To", "")),
            "reply_to": str(msg.get("Reply-To", "")),
            "cc": str(msg.get("Cc", "")),
            "bcc": str(msg.get("Bcc", "")),
            "content_type": msg.get_content_type(),
            "x_priority": str(msg.get("X-Priority", "")),
            "importance": str(msg.get("Importance", "")),
            "body": corpo.get_content() if corpo is not None else None,
            "html": html.get_content() if html is not None else None,
            "attachments": anexos,
        }
        with open(base + ".eml.tmp", "wb") as f:
            f.write(bruto)
        os.replace(base + ".eml.tmp", base + ".eml")
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(resumo, f, ensure_ascii=False)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 OK"


class SmtpTeste(SMTP):
    async def smtp_STARTTLS(self, arg):
        await super().smtp_STARTTLS(arg)
        self.session.tls_trovex = self._tls_protocol is not None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pasta", required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--chave", required=True)
    ap.add_argument("--usuario", required=True)
    ap.add_argument("--senha", required=True)
    args = ap.parse_args()

    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(args.cert, args.chave)
    gravador = Gravador(args.pasta)

    def autentica(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == args.usuario and auth_data.password.decode() == args.senha)
        if ok:
            session.login_trovex = args.usuario
        return AuthResult(success=ok, handled=False)

    def protocolo():
        return SmtpTeste(gravador, hostname="localhost", tls_context=contexto, require_starttls=True,
                         authenticator=autentica, auth_required=True, auth_require_tls=True)

    async def servir():
        servidor = await asyncio.get_running_loop().create_server(protocolo, host="127.0.0.1", port=0)
        print("PORTA %d" % servidor.sockets[0].getsockname()[1], flush=True)
        await servidor.serve_forever()

    asyncio.run(servir())


if __name__ == "__main__":
    sys.exit(main())
