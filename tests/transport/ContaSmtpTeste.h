#pragma once

// The program's mail account pointed at the test SMTP server (STARTTLS with the local
// test CA) for the tests that mail transport documents; undone when the test ends.
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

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

    // The recipients of a message the server took.
    static QStringList destinatarios(const QJsonObject &mensagem)
    {
        QStringList r;
        for (const auto &v : mensagem.value("rcpt_tos").toArray())
            r << v.toString();
        return r;
    }
    // A correction letter's message: its subject names the issuer `razao`, its two
    // attachments are the printout and the stored event `xml`, under the files' own
    // names ("110110" + key + sequence + "-procEventoCTe.pdf" / ".xml"), so they open
    // with their extensions.
    static void confereCartaCorrecao(const QJsonObject &mensagem, const QString &razao, const QByteArray &xml,
                                     const QString &nomeBase)
    {
        EXPECT_EQ(mensagem.value("subject").toString(), QStringLiteral("Carta de correção da empresa ") + razao);
        const QJsonArray anexos = mensagem.value("attachments").toArray();
        ASSERT_EQ(anexos.size(), 2);
        EXPECT_EQ(anexos[0].toObject().value("filename").toString(), nomeBase + QStringLiteral("-procEventoCTe.pdf"));
        const QByteArray pdf = QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1());
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_EQ(anexos[1].toObject().value("filename").toString(), nomeBase + QStringLiteral("-procEventoCTe.xml"));
        EXPECT_EQ(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1()), xml);
    }

    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
};

// The fixture `Base` (one with `cfg()`) with the account pointed at the test server
// once it is set up.
template <class Base>
class ComContaSmtp : public Base, protected ContaSmtpTeste
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        apontaConta(this->cfg());
    }
};
