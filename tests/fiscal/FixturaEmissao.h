/*
 * Stores notes through TFiscal in the test database and points the program's service addresses at
 * a local TLS server that answers by path. GerarNFe prepares the configuration and collects
 * printouts; EmissaoSefaz adds the server on top, so its SetUp runs the base one first. A test
 * stores a note with nota, adds a payment with pagamento if it needs one, and picks the
 * authority's answer with autoriza before sending. It then checks the signed XML with tag, the NF
 * row with col, or the list of printouts.
 */
#pragma once

// The fixtures of the tests that build, sign and send documents: a database
// with an issuer, its certificate and the schemas (GerarNFe), and the tax
// authority over TLS answering each batch (EmissaoSefaz).
#include "BancoFiscal.h"

#include "AjudaComponente.h"
#include "EmissorTeste.h"
#include "dfe/codes/ZIDeConversaoEventoNFe.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "platform/gui/Dialogos.h"
#include "peers/SefazFalsa.h"
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "platform/report/Documento.h"
#include "testutil/pdf/FerramentasPdf.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <QRegularExpression>


namespace {

// Amounts are given as text because a double cannot hold a value such as 99.99 exactly.
inline Currency C(const char *s) { return Currency::parseC(QString::fromLatin1(s)); }

class GerarNFe : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ASSERT_TRUE(schemas.isValid());
        ConfiguraEmissorTeste(*term.config, schemas.path());
        // The printer side: every printout sent to it is kept.
        TZIDeDFeReport::setSaidaImpressao([this](const TPedidoImpressao &p) {
            // The document is stored by value, so the list does not keep the pointer that came
            // with the request.
            impressos.append(Impresso{p.titulo, *p.documento, p.preview});
        });
    }
    void TearDown() override
    {
        // The output handler is set on the class, not on an object, and captures this fixture;
        // left in place, a later printout would write into a destroyed object.
        TZIDeDFeReport::setSaidaImpressao({});
        BancoFiscal::TearDown();
    }
    struct Impresso {
        QString titulo;
        relatorio::Documento documento;
        bool preview = false;
    };
    QList<Impresso> impressos;

    // An NF of model `modelo` with one item of `qcom` x `vuncom` and the given ICMS code.
    int nota(int modelo, Currency qcom, Currency vuncom, int cst, Currency ibptFed = Currency(),
             Currency ibptEst = Currency())
    {
        // NCM is the matching key, so each call overwrites the same row: a second note created
        // without rates also replaces the rates given for the first.
        executa(QStringLiteral("UPDATE OR INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES ('09012100', 'CAFE', :F, :E) "
                               "MATCHING (NCM)"),
                {{"F", ibptFed}, {"E", ibptEst}});
        TFiscal f(term.dm.get(), term.config.get());
        f.Modelo = modelo;
        f.NATOP = QStringLiteral("VENDA");
        EXPECT_TRUE(f.CriarNF());
        // Kept in a local because LimparCampos follows, and the id has to be set again for the
        // item and for each tax row.
        const int id = f.ID_NF;
        f.LimparCampos();
        f.ID_NF = id;
        f.CPROD = QStringLiteral("001");
        f.XPROD = QStringLiteral("CAFE TORRADO 500G");
        f.CEAN = f.CEANTRIB = QStringLiteral("SEM GTIN");
        f.NCM = QStringLiteral("09012100");
        f.CFOP = QStringLiteral("5102");
        f.UCOM = f.UTRIB = QStringLiteral("UN");
        f.QCOM = f.QTRIB = qcom;
        f.VUNCOM = vuncom;
        f.INDTOT = 1;
        f.ORIG = 2;
        f.CSOSN_CST = cst;
        // The ICMS, PIS and COFINS saves below are tied to the item through this id.
        const int item = f.InserirItem();
        f.LimparCampos();
        f.ID_NF = id;
        f.ID_Item = item;
        f.VBC = C("99.99"); // a stray base that CSOSN 102 must not carry into the totals
        f.SalvarICMS();
        f.LimparCampos();
        f.ID_NF = id;
        f.ID_Item = item;
        f.PIS = 49;
        f.SalvarPIS();
        f.LimparCampos();
        f.ID_NF = id;
        f.ID_Item = item;
        f.COFINS = 49;
        f.SalvarCOFINS();
        return id;
    }
    // The id of the first item of NF `idNF`.
    int itemDe(int idNF)
    {
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = idNF;
        // The id is read from the row the dataset stands on after listing, so with several items
        // the listing order decides which one is returned.
        TMemDataset itens;
        f.ListarItens(itens);
        return itens.campo(QStringLiteral("ID")).asInteger();
    }
    void pagamento(int idNF, int tpag, Currency v)
    {
        // nota stores no payment, so a test that needs one calls this afterwards with the same
        // note id.
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = idNF;
        f.TPag = tpag;
        f.TBand = -1;
        f.VPag = v;
        f.InserirPagamento();
    }
    // Looks only at the first note of the component, which must already hold at least one.
    QString xml(TZIDeNFe &nfe) { return nfe.NotasFiscais().Items(0)->XMLAssinado(); }
    // The web services of the issuer's state as `ini` lists them, trusted through the test CA.
    void servicos(const QByteArray &ini)
    {
        QFile f(schemas.filePath(QStringLiteral("servicos.ini")));
        // Opening for writing truncates the file, so a second call replaces the whole table
        // instead of adding to it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        // Closing flushes the buffered bytes before the configuration names the file for the
        // program to read.
        f.close();
        term.config->GravaConfig(QStringLiteral("NF_INI_SERVICOS"), f.fileName());
        term.config->GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    }
    // Client 1 with a CPF and an address, as an NF-e recipient needs.
    void clienteComEndereco()
    {
        // This only changes an existing row; without a client 1 the update matches nothing.
        executa(QStringLiteral("UPDATE CLIENTES SET INDIEDEST = 9, CPF = '52998224725', RAZAO = 'CLIENTE DE TESTE', "
                               "LOGRADOURO = 'AV BRASIL', NUMERO = '5', BAIRRO = 'CENTRO', COD_MUNIC = 4205407, "
                               "MUNICIPIO = 'FLORIANOPOLIS', UF = 'SC', CEP = 88010000 WHERE ID = 1"));
    }
    Valor col(int id, const char *c)
    {
        // A column name cannot be a bound parameter, so it is placed in the SQL text, while the id
        // is bound.
        return valor(QStringLiteral("SELECT %1 FROM NF WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    static QString tag(const QString &xml, const QString &nome)
    {
        // Matches the first element of that name with no attributes and no child elements:
        // <vBC>0.00</vBC> gives 0.00, but <det nItem="1"> is not found. A missing element and an
        // empty one both give an empty string.
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(nome));
        return re.match(xml).captured(1);
    }

    QTemporaryDir schemas;
};

// The tax authority over TLS with client certificates, answering each batch.
class EmissaoSefaz : public GerarNFe
{
protected:
    void SetUp() override
    {
        GerarNFe::SetUp();
        sefaz = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                                PkiTeste::arquivo(QStringLiteral("server.key")),
                                                                PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
        sefaz->exigeAssinatura("/a", "NFe", "infNFe");
        QByteArray ini;
        // Both sections use the same addresses, so one handler on /a answers NF-e and NFC-e
        // batches alike.
        for (const char *secao : {"NFe_SC_H", "NFCe_SC_H"})
            ini += QByteArray("[") + secao + "]\r\nNfeAutorizacao_4.00=" + sefaz->url("/a").toUtf8()
                   + "\r\nNfeRetAutorizacao_4.00=" + sefaz->url("/r").toUtf8()
                   + "\r\nNfeConsultaProtocolo_4.00=" + sefaz->url("/c").toUtf8()
                   + "\r\nURL-QRCode_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta"
                     "\r\nURL-ConsultaNFCe_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n";
        servicos(ini);
    }
    // Answers every batch with status `cStat` for its note; `digestErrado` answers with
    // the protocol of another document.
    void autoriza(int cStat, const QByteArray &motivo, bool digestErrado = false)
    {
        // The handler runs for each request after autoriza has returned, so it captures its
        // arguments by copy.
        sefaz->gera("/a", [=](const SefazFalsa::Requisicao &r) {
            static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
            // The key is the 44 digits after NFe in the first matching Id, so a batch with several
            // notes gets an answer for the first one only.
            const QByteArray chave = id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
            // Echoing the digest of the received signature ties the protocol to the document that
            // was sent.
            const QByteArray dig = digestErrado ? QByteArray("AAAAAAAAAAAAAAAAAAAAAAAAAAA=") : entre(r.corpo, "DigestValue");
            // A protocol number is included only for status 100; for any other cStat the nProt
            // element is left out entirely.
            const QByteArray prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><chNFe>"
                                    + chave + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>"
                                    + (cStat == 100 ? QByteArray("<nProt>142260000000123</nProt>") : QByteArray())
                                    + "<digVal>" + dig + "</digVal><cStat>" + QByteArray::number(cStat)
                                    + "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protNFe>";
            // The batch status stays 104 whatever cStat is: a note refused with 204 still comes in
            // a processed batch, with 204 inside its protNFe.
            const QByteArray ret = "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2"
                                   "</tpAmb><verAplic>SC-1</verAplic><cStat>104</cStat><xMotivo>Lote processado"
                                   "</xMotivo><cUF>42</cUF><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>"
                                   + prot + "</retEnviNFe>";
            return SefazFalsa::Cenario{200, {}, ret, 0, false};
        });
    }
    // Lives until the fixture is destroyed, so the server is still there while TearDown runs.
    std::unique_ptr<SefazFalsa> sefaz;
};

} // namespace
