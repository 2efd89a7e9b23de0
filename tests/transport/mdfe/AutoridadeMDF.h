#pragma once

// The MDF-e issuing fixture against the MDF-e authority over TLS: each request
// checked against its schema and its signature by xmlsec1, the printouts recorded in
// place of the printer, rows ready to send, and the row read back column by column.
#include "FixturaMDF.h"

#include "../AutoridadeTransporte.h"

#include "mdfe/component/ZIDeMDFe.h"
#include "peers/AutoridadeMDFe.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/telas/Telas.h"
#include "transport/mdfe/UnitMDF.h"
#include "transport/mdfe/UnitMDF2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/mdfe";

QString entre(const QString &xml, const QString &tag)
{
    const QRegularExpression re(QStringLiteral("<%1(?:\\s[^>]*)?>([^<]*)</%1>").arg(tag));
    return re.match(xml).captured(1);
}

// The situation answer of the authority `cStat` without protocol, for a query.
inline SefazFalsa::Cenario situacaoSemProtocolo(int cStat, const QByteArray &motivo)
{
    return AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoConsulta,
                                    "<retConsSitMDFe xmlns=\"" + QByteArray(kNs) + "\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                                    "<verAplic>RS20240501</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat>"
                                    "<xMotivo>" + motivo + "</xMotivo><cUF>43</cUF></retConsSitMDFe>");
}

// The authority's authorisation of the manifest in the send request `pedido`: its key
// and digest, the protocol `nProt` with the reason `motivo`; or, as asked, a protocol of
// another digest, of another key or of another environment.
inline SefazFalsa::Cenario autorizacaoDoEnviado(
    const QByteArray &pedido, const QByteArray &nProt,
    AutoridadeTransporte::ProtocoloDe de = AutoridadeTransporte::ProtocoloDe::Enviado,
    const QByteArray &motivo = "Autorizado o uso do MDF-e")
{
    const AutoridadeTransporte::CamposDaAutorizacao a =
        AutoridadeTransporte::AutorizacaoDe(pedido, QStringLiteral("MDFe"), de);
    const QByteArray prot = "<protMDFe versao=\"3.00\"><infProt><tpAmb>" + a.tpAmbProtocolo
                            + "</tpAmb><verAplic>RS20240501</verAplic><chMDFe>" + a.chave
                            + "</chMDFe><dhRecbto>2024-05-02T10:15:00-03:00</dhRecbto><nProt>" + nProt
                            + "</nProt><digVal>" + a.digest + "</digVal><cStat>100</cStat><xMotivo>" + motivo
                            + "</xMotivo></infProt></protMDFe>";
    return AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoSinc,
                                    "<retMDFe xmlns=\"" + QByteArray(kNs) + "\" versao=\"3.00\"><tpAmb>" + a.tpAmb
                                        + "</tpAmb><cUF>43</cUF><verAplic>RS20240501</verAplic><cStat>100</cStat>"
                                          "<xMotivo>Arquivo recebido com sucesso</xMotivo>"
                                        + prot + "</retMDFe>");
}

// The key of an NF-e carried by the manifests of these tests.
QString chaveNFe() { return chaveValida(QStringLiteral("4212121122233300018155001000000001112345678")); }

class EmissaoMDFAutoridade : public EmissaoMDF
{
protected:
    void SetUp() override
    {
        EmissaoMDF::SetUp();
        if (HasFatalFailure())
            return;
        sefaz = AutoridadeTransporte::NovaSefaz();
        const QString schemas = Ambiente::pastaRecursos() + QStringLiteral("/schemas/");
        autoridade = std::make_unique<AutoridadeMDFe>(*sefaz, schemas + QStringLiteral("mdfe"),
                                                      schemas + QStringLiteral("mdfe_dist_dfe"));
        // The program folder's services table: the issuer's state at the national server.
        QFile f(QDir(term.pasta.path()).filePath(QStringLiteral("ZIDeMDFeServicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MDFe_SC_H]\r\nUsar=MDFe_SVRS_H\r\n[MDFe_PR_H]\r\nUsar=MDFe_SVRS_H\r\n[MDFe_SVRS_H]\r\n"
                + autoridade->tabelaServicos() + "URL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode\r\n");
        f.close();
        cfg().GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    }
    void TearDown() override
    {
        AutoridadeTransporte::SemRecusas(sefaz.get(), autoridade ? autoridade->falhas() : QStringList());
        BancoMDF::TearDown();
        AutoridadeTransporte::GuardaBanco(term, "TROVEX_MDF_BANCO");
    }

    // A new row with every child kind, status 0 and no protocol; its id.
    int novo()
    {
        const int id = linha(1, ++numero);
        filhos(id, {{55, chaveNFe()}});
        executa(QStringLiteral("UPDATE MDF SET CSTAT = 0, NPROT = '', XMOTIVO = '' WHERE ID = :ID"), {{"ID", id}});
        return id;
    }
    // A new row built and signed in contingency (stored with 99, nothing sent):
    // its id, with the row as stored in `guardada`.
    int emContingencia(QStringList &guardada)
    {
        const int id = novo();
        cfg().setNF_Contigencia(true);
        operacao(id).Transmite(id, 0);
        cfg().setNF_Contigencia(false);
        guardada = linhaInteira(id);
        return id;
    }
    TMDF operacao(int id)
    {
        TMDF m = mdf();
        m.ID_MDF = id;
        m.Aguardar = [this](int ms) { pausas << ms; };
        return m;
    }
    Valor col(int id, const char *c)
    {
        return valor(QStringLiteral("SELECT %1 FROM MDF WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    QByteArray xmlDe(int id) { return col(id, "XML").asString().toUtf8(); }
    int eventos(int id) { return conta(QStringLiteral("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = :ID"), id); }
    // Everything the row holds, to see that nothing changed.
    QStringList linhaInteira(int id)
    {
        QStringList r;
        for (const char *c : {"CHAVE", "CSTAT", "XMOTIVO", "NPROT", "XML"})
            r << col(id, c).asString();
        r << QString::number(eventos(id));
        return r;
    }
    int autorizado()
    {
        const int id = novo();
        operacao(id).Transmite(id, 0);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        saida.pedidos.clear();
        sefaz->limpa();
        return id;
    }
    QList<SefazFalsa::Requisicao> pedidos(const QByteArray &caminho) const
    {
        return AutoridadeTransporte::Pedidos(*sefaz, caminho);
    }
    static SefazFalsa::Cenario semResposta() { return AutoridadeTransporte::SemResposta(); }
    // Opens the editor of the list's row, types a load of 12.5 and presses Salvar.
    static void salvaNoEditor(TFormMDF &tela)
    {
        Telas::quandoAbrir([] { return qobject_cast<TFormMDF2 *>(QApplication::activeModalWidget()); },
                           [](QWidget *w) {
                               // (the row is loaded on the editor's first activation)
                               EXPECT_TRUE(QTest::qWaitFor(
                                   [w] {
                                       return !w->findChild<QLineEdit *>(QStringLiteral("EditSERIE"))->text().isEmpty();
                                   },
                                   3000));
                               auto *qcarga = w->findChild<QLineEdit *>(QStringLiteral("EditQCARGA"));
                               ASSERT_TRUE(qcarga);
                               qcarga->setFocus();
                               qcarga->selectAll();
                               QTest::keyClicks(qcarga, QStringLiteral("12.5"));
                               QTest::keyClick(qcarga, Qt::Key_Tab);
                               QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnSalvar")),
                                                 Qt::LeftButton);
                           });
        QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnEditar")), Qt::LeftButton);
    }

    // While alive, the list screen's waits are recorded in `pausas`, never slept.
    struct PausasDaLista {
        explicit PausasDaLista(QList<int> &p) { TFormMDF::setAguardar([&p](int ms) { p << ms; }); }
        ~PausasDaLista() { TFormMDF::setAguardar({}); }
        PausasDaLista(const PausasDaLista &) = delete;
        PausasDaLista &operator=(const PausasDaLista &) = delete;
    };

    std::unique_ptr<SefazFalsa> sefaz;
    std::unique_ptr<AutoridadeMDFe> autoridade;
    ImpressaoGravada::SaidaGravada saida;
    QList<int> pausas;
    int numero = 300;
};

} // namespace
