#pragma once

// The program's mail account pointed at the test SMTP server (STARTTLS with the local
// test CA) for the tests that mail transport documents; undone when the test ends.
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"

class ContaSmtpTeste
{
protected:
    ~ContaSmtpTeste()
    {
        QVCrypt::setContaEmail({});
        TQVMail::setCaBundlePadrao(QString());
    }

    // The sending account in the settings; the issuer writes from "loja@loja.test".
    void apontaConta(TConfig &c)
    {
        TQVMail::setCaBundlePadrao(tls.ca);
        c.setEmailEndereco(QStringLiteral("envio@trovex.test"));
        c.setEmailUsuario(QStringLiteral("envio@trovex.test"));
        c.setEmailSenha(QStringLiteral("senha-da-conta"));
        c.setEmailHost(QStringLiteral("127.0.0.1"));
        c.setEmailPorta(QString::number(smtp.porta()));
        c.setEmailEmissor(QStringLiteral("loja@loja.test"));
    }

    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
};
