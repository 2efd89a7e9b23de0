#pragma once

// What the tests of the accountant's packages share: the program's mail account and
// the maker's web API pointed at the local peers (the SMTP server and the web API
// stand-in over TLS), the company's and the accountant's addresses, the check of the
// package mail the SMTP peer received, and the progress the operations report.
#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "peers/ApiFalsa.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <tuple>

// The route of the month's record at the maker's web API.
inline const QByteArray RotaRelatorioXML = "/api/clientes/registra_relatorio_xml";

// The mail account on the SMTP peer, the web API on its stand-in (answering the
// month's record with 200), the company "loja@loja.test" and the accountant
// "contador@escritorio.test".
inline void ConfiguraPeersPacote(TConfig &c, const TlsLocal &tls, const SmtpTeste &smtp, ApiFalsa &api)
{
    TConfigAPI conf = TQVAPI::ConfigPadrao();
    conf.CaBundle = tls.ca;
    TQVAPI::setConfigPadrao(conf);
    TQVMail::setCaBundlePadrao(tls.ca);
    c.setUrlAPI(api.urlBase());
    c.setUsuarioAPI(QStringLiteral("loja"));
    c.setSenhaAPI(QStringLiteral("senha-api"));
    c.setEmailEndereco(QStringLiteral("envio@trovex.test"));
    c.setEmailUsuario(QStringLiteral("envio@trovex.test"));
    c.setEmailSenha(QStringLiteral("senha-da-conta"));
    c.setEmailHost(QStringLiteral("127.0.0.1"));
    c.setEmailPorta(QString::number(smtp.porta()));
    c.setEmailEmissor(QStringLiteral("loja@loja.test"));
    c.setEmailContabilidade(QStringLiteral("contador@escritorio.test"));
    api.exigeBasic("loja", "senha-api");
    api.responde("POST", RotaRelatorioXML, {200, "{}", "application/json", {}});
}

// The program's defaults back.
inline void DesfazPeersPacote()
{
    QVCrypt::setContaEmail({});
    TQVMail::setCaBundlePadrao(QString());
    TQVAPI::setConfigPadrao(TConfigAPI{});
}

// The one mail received: to `destinatarios`, from the company "LOJA DE TESTE LTDA -
// 11.222.333/0001-81", the archive `zip` attached under its own file name, whole.
inline void ConfereEmailPacote(const SmtpTeste &smtp, const QJsonArray &destinatarios, const QString &zip)
{
    const auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    const QJsonObject m = mensagens.first();
    EXPECT_EQ(m.value("rcpt_tos").toArray(), destinatarios);
    EXPECT_TRUE(m.value("from").toString().contains(QStringLiteral("LOJA DE TESTE LTDA - 11.222.333/0001-81")))
        << m.value("from").toString().toStdString();
    const QJsonArray anexos = m.value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), zip.section(QLatin1Char('/'), -1));
    QFile z(zip);
    ASSERT_TRUE(z.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1()), z.readAll());
}

// The program's utility object for a test, the progress it is given recorded
// (maximum, position, text); the earlier one back afterwards.
struct BaseDoTeste {
    TQVBase base{false};
    TQVBase *anterior = Base;
    QList<std::tuple<int, int, QString>> progresso;
    BaseDoTeste()
    {
        Base = &base;
        base.OnProgresso = [this](int m, int p, const QString &t) { progresso.append({m, p, t}); };
    }
    ~BaseDoTeste() { Base = anterior; }
    BaseDoTeste(const BaseDoTeste &) = delete;
    BaseDoTeste &operator=(const BaseDoTeste &) = delete;
    // The texts reported with maximum `maximo`, in order.
    QStringList textos(int maximo) const
    {
        QStringList r;
        for (const auto &[m, p, t] : progresso)
            if (m == maximo)
                r << t;
        return r;
    }
};
