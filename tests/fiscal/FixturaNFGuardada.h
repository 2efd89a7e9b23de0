#pragma once

// The fake tax authority with every service a stored NF meets (authorisation,
// query, events, voiding, distribution), an issuer with its certificate, notes
// authorised through it, and every printout captured as a PDF.
#include "BancoFiscal.h"

#include "AjudaComponente.h"
#include "EmissorTeste.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "app/QVMail.h"
#include "peers/SefazFalsa.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/gui/Dialogos.h"
#include "platform/report/Documento.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/pdf/FerramentasPdf.h"

#include <QFile>
#include <QRegularExpression>

namespace {
inline Currency C(const char *s) { return Currency::parseC(QString::fromLatin1(s)); }

const QByteArray Ns = "http://www.portalfiscal.inf.br/nfe";

inline QByteArray retInut(int cStat, const QByteArray &motivo)
{
    return "<retInutNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SC-1</verAplic>"
           "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>42</cUF><ano>26</ano>"
           "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>1</nNFIni><nNFFin>1</nNFFin>"
           "<dhRecbto>2026-12-12T14:00:00-03:00</dhRecbto>"
           + (cStat == 102 ? QByteArray("<nProt>142260000001000</nProt>") : QByteArray()) + "</infInut></retInutNFe>";
}

// The SMTP peer as the program's mail account and `emailEmissor` as the issuer's
// address, while the object lives.
struct CorreioTeste {
    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    CorreioTeste(TConfig &config, const QString &emailEmissor)
    {
        QVCrypt::setContaEmail({QStringLiteral("envio@trovex.test"), QStringLiteral("envio@trovex.test"),
                                QStringLiteral("senha-da-conta"), QStringLiteral("127.0.0.1"),
                                QString::number(smtp.porta())});
        TQVMail::setCaBundlePadrao(tls.ca);
        config.setEmailEmissor(emailEmissor);
    }
    ~CorreioTeste()
    {
        QVCrypt::setContaEmail({});
        TQVMail::setCaBundlePadrao({});
    }
};

// The answer to a batch the authority processed at once (104), carrying the protocol
// group `prot`, given in the environment `tpAmb` (2: homologation).
inline SefazFalsa::Cenario respostaDoEnvio(const QByteArray &prot, const QByteArray &tpAmb = "2")
{
    return SefazFalsa::Cenario{200, {},
                               "<retEnviNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>" + tpAmb
                                   + "</tpAmb><verAplic>SC-1</verAplic><cStat>104</cStat><xMotivo>Lote processado"
                                     "</xMotivo><cUF>42</cUF><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>"
                                   + prot + "</retEnviNFe>",
                               0, false};
}

// The fake authority with every service these operations use, a stored NF-e and
// NFC-e issued through it, and every printout captured as a PDF.
class NFGuardada : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ASSERT_TRUE(pasta.isValid());
        ConfiguraEmissorTeste(*term.config, pasta.path());
        if (HasFatalFailure())
            return;
        TConfig &c = *term.config;
        c.setNF_Local_Arquivos(pasta.filePath(QStringLiteral("docs")));
        executa(QStringLiteral("UPDATE CLIENTES SET INDIEDEST = 9, CPF = '52998224725', RAZAO = 'CLIENTE DE TESTE', "
                               "LOGRADOURO = 'AV BRASIL', NUMERO = '5', BAIRRO = 'CENTRO', COD_MUNIC = 4205407, "
                               "MUNICIPIO = 'FLORIANOPOLIS', UF = 'SC', CEP = 88010000 WHERE ID = 1"));

        sefaz = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                                PkiTeste::arquivo(QStringLiteral("server.key")),
                                                                PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
        const QString schemas = Ambiente::pastaRecursos() + QStringLiteral("/schemas");
        sefaz->exigeAssinatura("/a", "NFe", "infNFe");
        sefaz->exigeAssinatura("/e", "evento", "infEvento");
        sefaz->exigeAssinatura("/i", "inutNFe", "infInut");
        sefaz->exigeSchema("/e", schemas + QStringLiteral("/nfe_evento_generico/envEvento_v1.00.xsd"));
        sefaz->exigeSchema("/i", schemas + QStringLiteral("/nfe/inutNFe_v4.00.xsd"));
        sefaz->exigeSchema("/d", schemas + QStringLiteral("/nfe_dist_dfe/distDFeInt_v1.01.xsd"));
        QByteArray ini = "[NFe_AN_H]\r\nNFeDistribuicaoDFe_1.01=" + sefaz->url("/d").toUtf8() + "\r\n";
        for (const char *secao : {"NFe_SC_H", "NFCe_SC_H"})
            ini += QByteArray("[") + secao + "]\r\nNfeAutorizacao_4.00=" + sefaz->url("/a").toUtf8()
                   + "\r\nNfeConsultaProtocolo_4.00=" + sefaz->url("/c").toUtf8()
                   + "\r\nRecepcaoEvento_1.00=" + sefaz->url("/e").toUtf8()
                   + "\r\nNfeInutilizacao_4.00=" + sefaz->url("/i").toUtf8()
                   + "\r\nNfeStatusServico_4.00=" + sefaz->url("/s").toUtf8()
                   + "\r\nURL-QRCode_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta"
                     "\r\nURL-ConsultaNFCe_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n";
        servicosDoEstado = ini;
        // The contingency authoriser (both of its sections) on a server of its own, at
        // paths of its own: what is sent to it or asked of it never reaches the state's.
        svc = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                              PkiTeste::arquivo(QStringLiteral("server.key")),
                                                              PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
        svc->exigeAssinatura("/svc/a", "NFe", "infNFe");
        svc->exigeAssinatura("/svc/e", "evento", "infEvento");
        for (const char *secao : {"NFe_SVC-RS_H", "NFe_SVC-AN_H"})
            ini += QByteArray("[") + secao + "]\r\nNfeAutorizacao_4.00=" + svc->url("/svc/a").toUtf8()
                   + "\r\nNfeConsultaProtocolo_4.00=" + svc->url("/svc/c").toUtf8()
                   + "\r\nRecepcaoEvento_1.00=" + svc->url("/svc/e").toUtf8()
                   + "\r\nNfeStatusServico_4.00=" + svc->url("/svc/s").toUtf8() + "\r\n";
        QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        c.GravaConfig(QStringLiteral("NF_INI_SERVICOS"), f.fileName());
        c.GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
        autoriza();
        autorizaEm(*svc, "/svc/a");

        TZIDeDFeReport::setSaidaImpressao([this](const TPedidoImpressao &p) {
            const QString arquivo = pasta.filePath(QStringLiteral("impresso-%1.pdf").arg(impressos.size() + 1));
            ASSERT_TRUE(p.documento->salvaPDF(arquivo));
            impressos << arquivo;
        });
    }
    void TearDown() override
    {
        TZIDeDFeReport::setSaidaImpressao({});
        BancoFiscal::TearDown();
    }

    // `f` holding the note of key `chave` as a registration by that key fills it
    // (status 98, "Chave gerada pelo sistema!"), issued on `dia`.
    static void paraRegistroPorChave(TFiscal &f, const QString &chave, const QDate &dia)
    {
        f.LimparCampos();
        f.CHAVE = chave;
        f.Modelo = 55;
        f.SERIE = chave.mid(22, 3).toInt();
        f.NNF = chave.mid(25, 9).toInt();
        f.DATA_EMISSAO = dia;
        f.HORA_EMISSAO = QDateTime(dia, QTime(0, 0));
        f.CSTAT = 98;
        f.XMOTIVO = QStringLiteral("Chave gerada pelo sistema!");
    }

    // An authority as the tests see it: its server and the paths of its sends, queries
    // and events. The state's, and the contingency authoriser at addresses of its own.
    struct Autoridade {
        SefazFalsa *servidor;
        QByteArray envio, consulta, evento;
    };
    Autoridade estado() const { return {sefaz.get(), "/a", "/c", "/e"}; }
    Autoridade contingencia() const { return {svc.get(), "/svc/a", "/svc/c", "/svc/e"}; }
    // The shop's contingency switch on, on the server `servidor` ("0": SVC-RS, "1": SVC-AN).
    void ligaContingencia(const char *servidor)
    {
        term.config->GravaConfig(QStringLiteral("NF_SERVIDOR_OFFLINE"), QString::fromLatin1(servidor));
        term.config->setNF_Contigencia(true);
    }
    // The digest of the signature of a stored document.
    static QByteArray digestDe(const QString &xml)
    {
        static const QRegularExpression re(QStringLiteral("<DigestValue>([^<]+)</DigestValue>"));
        return re.match(xml).captured(1).toLatin1();
    }

    // The services table with the contingency authoriser's sections served by the state's
    // own services (what tells them apart is then only the emission type sent).
    void contingenciaNosServicosDoEstado()
    {
        QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(servicosDoEstado + "[NFe_SVC-RS_H]\r\nUsar=NFe_SC_H\r\n[NFe_SVC-AN_H]\r\nUsar=NFe_SC_H\r\n");
    }

    // Every batch answered with `cStat` (100: authorised with the protocol of its own note).
    void autoriza(int cStat = 100, const QByteArray &motivo = "Autorizado o uso da NF-e")
    {
        autorizaEm(*sefaz, "/a", cStat, motivo);
    }
    // The same on the batches that `s` receives at `caminho`.
    static void autorizaEm(SefazFalsa &s, const QByteArray &caminho, int cStat = 100,
                           const QByteArray &motivo = "Autorizado o uso da NF-e")
    {
        s.gera(caminho, [=](const SefazFalsa::Requisicao &r) {
            static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
            const QByteArray chave = id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
            const QByteArray prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><chNFe>"
                                    + chave + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>"
                                    + (cStat == 100 ? QByteArray("<nProt>142260000000123</nProt>") : QByteArray())
                                    + "<digVal>" + entre(r.corpo, "DigestValue") + "</digVal><cStat>"
                                    + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
                                    + "</xMotivo></infProt></protNFe>";
            return respostaDoEnvio(prot);
        });
    }

    // The protocol group of an answer as the authority writes it: status `cStat` and
    // `motivo` for the key `chave`, given to the document whose signature has `digest`
    // (none: no digVal), in the environment `tpAmb` (2: homologation), with the number
    // `nProt` (none: without).
    static QByteArray protocolo(int cStat, const QByteArray &motivo, const QByteArray &chave,
                                const QByteArray &digest, const QByteArray &nProt = "142260000000123", int tpAmb = 2)
    {
        return "<protNFe versao=\"4.00\"><infProt><tpAmb>" + QByteArray::number(tpAmb)
               + "</tpAmb><verAplic>SC-1</verAplic><chNFe>" + chave + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00"
                 "</dhRecbto>"
               + (nProt.isEmpty() ? QByteArray() : "<nProt>" + nProt + "</nProt>")
               + (digest.isEmpty() ? QByteArray() : "<digVal>" + digest + "</digVal>") + "<cStat>"
               + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protNFe>";
    }
    // The answer to the query `r` of a key: `cStat` and `motivo` for the key asked,
    // followed by the protocol group `prot` (none when empty).
    static SefazFalsa::Cenario respostaDaConsulta(const SefazFalsa::Requisicao &r, int cStat, const QByteArray &motivo,
                                                  const QByteArray &prot = {})
    {
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cStat>"
                + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>42</cUF><dhRecbto>"
                "2026-12-12T10:15:00-03:00</dhRecbto><chNFe>" + entre(r.corpo, "chNFe") + "</chNFe>" + prot
                + "</retConsSitNFe>",
            0, false};
    }
    // Every query answered as respostaDaConsulta.
    void consulta(int cStat, const QByteArray &motivo, const QByteArray &prot = {})
    {
        sefaz->gera("/c", [=](const SefazFalsa::Requisicao &r) { return respostaDaConsulta(r, cStat, motivo, prot); });
    }

    // Every event of a batch sent to `caminho` answered with `cStat` (135, 155:
    // registered, with the event's protocol), batch 128; `motivo`, when given, replaces
    // the status's usual reason.
    void registraEventos(int cStat, const QByteArray &caminho = "/e", const QByteArray &motivo = {})
    {
        sefaz->gera(caminho,
                    [cStat, motivo](const SefazFalsa::Requisicao &r) { return respostaDoEvento(r, cStat, motivo); });
    }
    // The answer to the event batch `r` as registraEventos gives it.
    static SefazFalsa::Cenario respostaDoEvento(const SefazFalsa::Requisicao &r, int cStat,
                                                const QByteArray &motivo = {})
    {
        static const QRegularExpression ev(QStringLiteral(
            "<chNFe>(\\d{44})</chNFe><dhEvento>[^<]*</dhEvento><tpEvento>(\\d{6})</tpEvento><nSeqEvento>(\\d+)"
            "</nSeqEvento>"));
        const auto m = ev.match(QString::fromUtf8(r.corpo));
        const QByteArray ret =
            "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cOrgao>42</cOrgao>"
            "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>"
            + (!motivo.isEmpty() ? motivo
               : cStat == 135    ? QByteArray("Evento registrado e vinculado a NF-e")
                                 : QByteArray("Rejeicao: Duplicidade de evento"))
            + "</xMotivo><chNFe>" + m.captured(1).toLatin1() + "</chNFe><tpEvento>" + m.captured(2).toLatin1()
            + "</tpEvento><xEvento>Evento</xEvento><nSeqEvento>" + m.captured(3).toLatin1()
            + "</nSeqEvento><dhRegEvento>2026-12-12T13:00:00-03:00</dhRegEvento>"
            + (cStat == 135 || cStat == 155 ? QByteArray("<nProt>142260000000901</nProt>") : QByteArray())
            + "</infEvento></retEvento>";
        return SefazFalsa::Cenario{200, {},
                                   "<retEnvEvento xmlns=\"" + Ns + "\" versao=\"1.00\"><idLote>"
                                       + entre(r.corpo, "idLote") + "</idLote><tpAmb>2</tpAmb><verAplic>SC-1"
                                       "</verAplic><cOrgao>42</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento "
                                       "Processado</xMotivo>" + ret + "</retEnvEvento>",
                                   0, false};
    }

    // An NF of `modelo` with one item, its tax rows and a payment; not sent.
    int nota(int modelo, Currency vuncom = C("10"), int venda = 0)
    {
        TFiscal f(term.dm.get(), term.config.get());
        f.Modelo = modelo;
        f.ID_VENDA = venda;
        EXPECT_TRUE(f.CriarNF());
        const int id = f.ID_NF;
        item(id, QStringLiteral("001"), vuncom);
        f.LimparCampos();
        f.ID_NF = id;
        f.TPag = 1;
        f.TBand = -1;
        f.VPag = vuncom;
        f.InserirPagamento();
        return id;
    }
    int item(int idNF, const QString &cprod, Currency vuncom)
    {
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = idNF;
        f.CPROD = cprod;
        f.XPROD = QStringLiteral("CAFE TORRADO ") + cprod;
        f.CEAN = f.CEANTRIB = QStringLiteral("SEM GTIN");
        f.NCM = QStringLiteral("09012100");
        f.CFOP = QStringLiteral("5102");
        f.UCOM = f.UTRIB = QStringLiteral("UN");
        f.QCOM = f.QTRIB = C("1");
        f.VUNCOM = vuncom;
        f.INDTOT = 1;
        f.CSOSN_CST = 102;
        const int it = f.InserirItem();
        f.LimparCampos();
        f.ID_Item = it;
        f.SalvarICMS();
        f.PIS = 49;
        f.SalvarPIS();
        f.COFINS = 49;
        f.SalvarCOFINS();
        return it;
    }
    // An NF authorised by the fake authority: its row holds the nfeProc.
    int autorizada(int modelo, int venda = 0)
    {
        const int id = nota(modelo, C("10"), venda);
        roteiro->aceitaAvisos();
        TFiscal f(term.dm.get(), term.config.get());
        f.TransmitirNF(id, modelo, 0);
        roteiro->aceitaAvisos(false);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        return id;
    }
    int venda()
    {
        executa(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA) VALUES (1, 1)"));
        executa(QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                               "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (1, 1, 1, 1, "
                               "(SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, TRUE)"));
        return valor(QStringLiteral("SELECT MAX(ID) FROM VENDAS")).asInteger();
    }
    Valor col(int id, const char *c, const char *tabela = "NF")
    {
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(QLatin1String(c), QLatin1String(tabela)),
                     {{"ID", id}});
    }
    int conta(const QString &sql, const TParametros &p = {}) { return valor(sql, p).asInteger(); }
    QList<SefazFalsa::Requisicao> pedidos(const QByteArray &caminho) const { return pedidos(*sefaz, caminho); }
    static QList<SefazFalsa::Requisicao> pedidos(const SefazFalsa &s, const QByteArray &caminho)
    {
        QList<SefazFalsa::Requisicao> r;
        for (const auto &q : s.requisicoes())
            if (q.caminho == caminho)
                r << q;
        return r;
    }
    // The text of the last printout.
    QString textoImpresso() const { return impressos.isEmpty() ? QString() : FerramentasPdf::Texto(impressos.last()); }
    TFiscal fiscal()
    {
        return TFiscal(term.dm.get(), term.config.get());
    }

    QTemporaryDir pasta;
    std::unique_ptr<SefazFalsa> sefaz;
    std::unique_ptr<SefazFalsa> svc; // the contingency authoriser
    QByteArray servicosDoEstado;     // the services table without the contingency authoriser
    QStringList impressos;
};

} // namespace
