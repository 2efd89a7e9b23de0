#pragma once

// What the issuing tests of the transport documents share around their fake
// authority: the TLS server with the test PKI, its requests by path, a send without
// answer, the check that nothing was refused, the refusal to send a settled document
// again, the test's database kept for a look from outside, and the logo of the
// printouts.
#include "BancoFiscal.h"

#include "dfe/codes/ZIDeDFeUtil.h"

#include "peers/AutoridadeCTe.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/pdf/ImpressaoGravada.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace AutoridadeTransporte {

// The server on 127.0.0.1 with the test PKI's certificate, demanding a client
// certificate of its CA.
inline std::unique_ptr<SefazFalsa> NovaSefaz()
{
    return std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                           PkiTeste::arquivo(QStringLiteral("server.key")),
                                                           PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
}

// The requests received on one path, in order.
inline QList<SefazFalsa::Requisicao> Pedidos(const SefazFalsa &sefaz, const QByteArray &caminho)
{
    QList<SefazFalsa::Requisicao> r;
    for (const auto &p : sefaz.requisicoes())
        if (p.caminho == caminho)
            r << p;
    return r;
}

// A connection closed without an answer.
inline SefazFalsa::Cenario SemResposta()
{
    SefazFalsa::Cenario c;
    c.derrubaConexao = true;
    return c;
}

// Fails the test for each request the server refused and each refusal of the authority.
inline void SemRecusas(const SefazFalsa *sefaz, const QStringList &falhas)
{
    if (sefaz) {
        for (const auto &r : sefaz->requisicoes())
            EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
}

// A row the authority settled and the warning transmitting it again gives.
struct Liquidada {
    int id;
    const char *aviso;
};

// Each settled row, holding its processed document (`tagProc`), is refused when
// transmitted again, with the warning the list gives, and nothing changes: the row as
// `linha` reads it, no request at the authority, nothing printed.
inline void ConfereReenvioRecusado(RoteiroDialogos &roteiro, const SefazFalsa &sefaz,
                                   const ImpressaoGravada::SaidaGravada &saida,
                                   std::initializer_list<Liquidada> linhas,
                                   const std::function<QStringList(int id)> &linha,
                                   const std::function<QByteArray(int id)> &xml, const QByteArray &tagProc,
                                   const std::function<void(int id)> &transmite)
{
    for (const Liquidada &c : linhas) {
        SCOPED_TRACE(c.aviso);
        const QStringList antes = linha(c.id);
        ASSERT_TRUE(xml(c.id).contains(tagProc));
        roteiro.espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        transmite(c.id);
        ASSERT_TRUE(roteiro.cumprido());
        EXPECT_EQ(roteiro.mostrados().last().texto, QString::fromUtf8(c.aviso));
        EXPECT_EQ(linha(c.id), antes);
        EXPECT_TRUE(sefaz.requisicoes().isEmpty());
        EXPECT_TRUE(saida.pedidos.empty());
    }
}

// With the environment variable naming a folder, the test's database (let go of
// first) is copied there as "<test name>.fdb", for a look with isql-fb.
inline void GuardaBanco(Terminal &term, const char *variavel)
{
    const QString pasta = qEnvironmentVariable(variavel);
    if (pasta.isEmpty())
        return;
    term.config.reset();
    term.dm.reset();
    const QString destino =
        QDir(pasta).filePath(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                             + QStringLiteral(".fdb"));
    QFile::remove(destino);
    QFile::copy(term.pasta.filePath(QStringLiteral("db.fdb")), destino);
}

// A small picture to print as the logo, written into `pasta`; its path.
inline QString Logo(const QString &pasta)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("logo.png"));
    return logo.save(arquivo) ? arquivo : QString();
}

// The issuing fixture `Emissao` (a BancoFiscal with `cfg()`) against the CT-e
// authority over TLS, the state's (`autoridade` on `sefaz`), and the contingency
// authoriser on a server of its own (`autorizadorSVC` on `sefazSVC`, its own memory of
// what it received), where the services table sends the SVC-RS and SVC-SP sections:
// that table in the program folder, the test CA trusted, the printouts recorded in
// place of the printer. Every request must have passed the authorities' checks; the
// database is kept for a look when asked.
template <class Emissao>
class ComAutoridadeCTe : public Emissao
{
protected:
    void SetUp() override
    {
        Emissao::SetUp();
        if (this->HasFatalFailure())
            return;
        sefaz = NovaSefaz();
        autoridade =
            std::make_unique<AutoridadeCTe>(*sefaz, Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte"));
        sefazSVC = NovaSefaz();
        autorizadorSVC =
            std::make_unique<AutoridadeCTe>(*sefazSVC, Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte"));
        QFile f(QDir(this->term.pasta.path()).filePath(QStringLiteral("ZIDeCTeServicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tabelaServicos());
        f.close();
        this->cfg().GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    }
    void TearDown() override
    {
        SemRecusas(sefaz.get(), autoridade ? autoridade->falhas() : QStringList());
        SemRecusas(sefazSVC.get(), autorizadorSVC ? autorizadorSVC->falhas() : QStringList());
        Emissao::TearDown();
        GuardaBanco(this->term, "TROVEX_CTE_EXAME");
    }

    // The services table written at the start: the state's authority, and the
    // contingency authoriser at its own addresses.
    QByteArray tabelaServicos() const { return autoridade->tabelaServicos(autorizadorSVC.get()); }

    std::unique_ptr<SefazFalsa> sefaz;
    std::unique_ptr<AutoridadeCTe> autoridade;
    std::unique_ptr<SefazFalsa> sefazSVC;
    std::unique_ptr<AutoridadeCTe> autorizadorSVC;
    ImpressaoGravada::SaidaGravada saida;
};

// Whose protocol an authorisation of a send carries: the one of the document sent, or
// one of another digest, of another key (another code under the same issuer, series
// and number) or of another environment.
enum class ProtocoloDe { Enviado, OutroDigest, OutraChave, OutroAmbiente };

// What an answer to the send request `pedido` names: its environment (the request's),
// and its protocol's key, digest and environment, those of the document sent (its Id
// after `prefixo`: "CTe", "MDFe") unless `de` asks for another one's.
struct CamposDaAutorizacao {
    QByteArray tpAmb;
    QByteArray chave;
    QByteArray digest;
    QByteArray tpAmbProtocolo;
};
inline CamposDaAutorizacao AutorizacaoDe(const QByteArray &pedido, const QString &prefixo, ProtocoloDe de)
{
    const QString doc = QString::fromUtf8(pedido);
    const auto texto = [&doc](const QString &tag) {
        const QRegularExpression re(QStringLiteral("<%1(?:\\s[^>]*)?>([^<]*)</%1>").arg(tag));
        return re.match(doc).captured(1).toLatin1();
    };
    CamposDaAutorizacao c;
    c.chave = QRegularExpression(QStringLiteral("Id=\"%1(\\d{44})\"").arg(prefixo)).match(doc).captured(1).toLatin1();
    c.tpAmb = texto(QStringLiteral("tpAmb"));
    c.digest = texto(QStringLiteral("DigestValue"));
    c.tpAmbProtocolo = c.tpAmb;
    if (de == ProtocoloDe::OutroDigest)
        c.digest = "QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=";
    if (de == ProtocoloDe::OutraChave) {
        // Each digit of the code one up, and the check digit of the new key.
        QString codigo = QString::fromLatin1(c.chave.mid(35, 8));
        for (QChar &d : codigo)
            d = QChar('0' + (d.digitValue() + 1) % 10);
        const QString inicio = QString::fromLatin1(c.chave.left(35)) + codigo;
        c.chave = (inicio + QString::number(ZIDeDFeUtil::Modulo11(inicio))).toLatin1();
    }
    if (de == ProtocoloDe::OutroAmbiente)
        c.tpAmbProtocolo = c.tpAmb == "1" ? "2" : "1";
    return c;
}

} // namespace AutoridadeTransporte
