// What is printed when a document is sent: the receipt or the DANFE of an
// authorised document, the contingency receipt at once, nothing for a rejection.
#include "FixturaEmissao.h"

#include <QTimeZone>

namespace {

class ImpressaoEnvio : public EmissaoSefaz
{
protected:
    // The printout as a PDF file in the test folder; its name.
    QString pdf(const relatorio::Documento &doc, const QString &nome)
    {
        const QString arquivo = schemas.filePath(nome);
        QString erro;
        EXPECT_TRUE(doc.salvaPDF(arquivo, QString(), QString(), &erro)) << erro.toStdString();
        FerramentasPdf::Guarda(arquivo, nome);
        return arquivo;
    }
    // The printouts, in the order printed and saved as "<prefixo>-<name>.pdf", each
    // show `momento` and nothing of the machine's clock (18:47).
    void mostramOMomento(const QString &prefixo, const QStringList &nomes, const QString &momento)
    {
        ASSERT_EQ(impressos.size(), nomes.size());
        for (int i = 0; i < nomes.size(); ++i) {
            SCOPED_TRACE(nomes[i].toStdString());
            const QString texto =
                FerramentasPdf::Texto(pdf(impressos[i].documento, prefixo + u'-' + nomes[i] + QStringLiteral(".pdf")))
                    .simplified();
            EXPECT_TRUE(texto.contains(momento)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("18:47"))) << texto.toStdString();
        }
    }
};

TEST_F(ImpressaoEnvio, AutorizadaImprimeOCupomOuODANFERejeitadaNada)
{
    struct Caso {
        int modelo;
        int cStat;
        int impressos;
    };
    const Caso casos[] = {{65, 100, 1}, {55, 100, 1}, {65, 778, 0}, {55, 778, 0}};
    clienteComEndereco();
    roteiro->aceitaAvisos();
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("modelo %1 status %2").arg(c.modelo).arg(c.cStat).toStdString());
        impressos.clear();
        autoriza(c.cStat, c.cStat == 100 ? "Autorizado o uso da NF-e" : "Rejeicao: Informado NCM inexistente");
        const int id = nota(c.modelo, C("2"), C("12.50"), 102);
        pagamento(id, 1, C("25"));
        TFiscal f(term.dm.get(), term.config.get());
        f.TransmitirNF(id, c.modelo, 0);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), c.cStat) << col(id, "XMOTIVO").asString().toStdString();
        ASSERT_EQ(impressos.size(), c.impressos);
        if (!c.impressos)
            continue;
        const Impresso &p = impressos.first();
        EXPECT_TRUE(p.preview);
        ASSERT_GT(p.documento.quantidade(), 0);
        const QString arquivo =
            pdf(p.documento, QStringLiteral("envio-%1.pdf").arg(c.modelo == 65 ? QStringLiteral("cupom")
                                                                                : QStringLiteral("danfe")));
        const QString chave = col(id, "CHAVE").asString();
        const QStringList codigos = FerramentasPdf::LeCodigos(arquivo, 1);
        if (c.modelo == 65) {
            // The receipt's QR code is the one of the stored, authorised document.
            TZIDeNFe nfe;
            ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(col(id, "XML").asString()));
            const QString qr = nfe.NotasFiscais().Items(0)->NFe().infNFeSupl.qrCode;
            ASSERT_FALSE(qr.isEmpty());
            EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + qr)) << codigos.join(u'\n').toStdString();
            EXPECT_TRUE(FerramentasPdf::Texto(arquivo).contains(QStringLiteral("142260000000123")));
        } else {
            EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + chave)) << codigos.join(u'\n').toStdString();
        }
    }
}

TEST_F(ImpressaoEnvio, NFCeEmContingenciaImprimeSemEnviar)
{
    term.config->setNF_Contigencia(true);
    int pedidos = 0;
    sefaz->gera("/a", [&](const SefazFalsa::Requisicao &) {
        ++pedidos;
        return SefazFalsa::Cenario{500, {}, "", 0, false};
    });
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    TFiscal f(term.dm.get(), term.config.get());
    f.TransmitirNF(id, 65, 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(pedidos, 0);
    // Two copies: the consumer takes one, the establishment keeps the other.
    ASSERT_EQ(impressos.size(), 2);
    const char *vias[] = {"Via Consumidor", "Via Empresa"};
    for (int i = 0; i < 2; ++i) {
        const QString arquivo =
            pdf(impressos[i].documento, QStringLiteral("envio-contingencia-%1.pdf").arg(i + 1));
        // (the caption closes the number line and may wrap: spaces folded)
        const QString texto = FerramentasPdf::Texto(arquivo).simplified();
        EXPECT_TRUE(texto.contains(QStringLiteral("CONTING"), Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QLatin1String(vias[i]))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1String(vias[1 - i]))) << texto.toStdString();
    }
}

// The receipt printed at the sale shows the document's own emission moment, the one
// its XML carries and the reprint from the list shows, whatever zone the machine's
// clock runs in: a clock giving 18:47:02 UTC is 15:47:02 for an issuer in SC (-03:00).
TEST_F(ImpressaoEnvio, CupomDaVendaMostraOMomentoDoDocumento)
{
    term.config->setNF_Contigencia(true);
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    TFiscal f(term.dm.get(), term.config.get());
    f.Agora = [] { return QDateTime(QDate(2026, 12, 10), QTime(18, 47, 2), QTimeZone::utc()); };
    f.TransmitirNF(id, 65, 0);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(tag(col(id, "XML").asString(), QStringLiteral("dhEmi")), QStringLiteral("2026-12-10T15:47:02-03:00"));
    ASSERT_EQ(impressos.size(), 2);
    f.ID_NF = id;
    f.ImprimirCupom();
    mostramOMomento(QStringLiteral("momento"),
                    {QStringLiteral("venda-via-consumidor"), QStringLiteral("venda-via-empresa"),
                     QStringLiteral("reimpressao")},
                    QStringLiteral("10/12/2026 15:47:02"));
}

// At the turn of a month in UTC the sale is still on the state's last day of the
// month before: the key's year and month, the day in the QR code and the receipt
// follow the written dhEmi.
TEST_F(ImpressaoEnvio, ViradaDoMesEmUTCFicaNoDiaDoDocumento)
{
    term.config->setNF_Contigencia(true);
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    TFiscal f(term.dm.get(), term.config.get());
    f.Agora = [] { return QDateTime(QDate(2026, 12, 1), QTime(1, 30), QTimeZone::utc()); };
    f.TransmitirNF(id, 65, 0);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    const QString xml = col(id, "XML").asString();
    EXPECT_EQ(tag(xml, QStringLiteral("dhEmi")), QStringLiteral("2026-11-30T22:30:00-03:00"));
    EXPECT_EQ(col(id, "CHAVE").asString().mid(2, 4), QStringLiteral("2611"));
    TZIDeNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(xml));
    const QString qr = nfe.NotasFiscais().Items(0)->NFe().infNFeSupl.qrCode;
    // p=key|version|environment|day|...: the day of an offline document's emission
    EXPECT_EQ(qr.section(QStringLiteral("p="), 1).split(QLatin1Char('|')).value(3), QStringLiteral("30"))
        << qr.toStdString();
    ASSERT_FALSE(impressos.isEmpty());
    const QString arquivo = pdf(impressos.first().documento, QStringLiteral("virada-do-mes.pdf"));
    const QString texto = FerramentasPdf::Texto(arquivo).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("30/11/2026 22:30:00"))) << texto.toStdString();
}

// The DANFE printed after an NF-e is authorised comes from the same model: its exit
// time is the document's, as the DANFE printed again from the stored XML shows it.
TEST_F(ImpressaoEnvio, DANFEDoEnvioMostraAHoraDeSaidaDoDocumento)
{
    clienteComEndereco();
    roteiro->aceitaAvisos();
    autoriza(100, "Autorizado o uso da NF-e");
    const int id = nota(55, C("2"), C("12.50"), 102);
    pagamento(id, 1, C("25"));
    // an exit date before the emission: the goods leave at the emission moment
    executa(QStringLiteral("UPDATE NF SET DATA_SAI_ENT = :D WHERE ID = :ID"), {{"D", QDate(2026, 12, 9)}, {"ID", id}});
    TFiscal f(term.dm.get(), term.config.get());
    f.Agora = [] { return QDateTime(QDate(2026, 12, 10), QTime(18, 47, 2), QTimeZone::utc()); };
    f.TransmitirNF(id, 55, 0);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(tag(col(id, "XML").asString(), QStringLiteral("dhSaiEnt")),
              QStringLiteral("2026-12-10T15:47:02-03:00"));
    ASSERT_EQ(impressos.size(), 1);
    f.ID_NF = id;
    f.ImprimirA4();
    mostramOMomento(QStringLiteral("saida"), {QStringLiteral("envio"), QStringLiteral("reimpressao")},
                    QStringLiteral("15:47:02"));
}

// Without the responsible technician, which the issuer's state (SC) requires, the
// operator is warned before the document goes; with it the document carries infRespTec.
TEST_F(ImpressaoEnvio, ResponsavelTecnicoAusenteAvisaAntesDeEnviar)
{
    autoriza(100, "Autorizado o uso da NF-e");
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    TFiscal f(term.dm.get(), term.config.get());
    f.TransmitirNF(id, 65, 0);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    const QRegularExpression grupo(QStringLiteral("<infRespTec>.*</infRespTec>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QString respTec = grupo.match(col(id, "XML").asString()).captured();
    EXPECT_TRUE(respTec.contains(QStringLiteral("<CNPJ>11444777000161</CNPJ>"))) << respTec.toStdString();
    EXPECT_TRUE(TFiscal::AvisoRespTec(*term.config).isEmpty());

    term.config->GravaConfig(QStringLiteral("NF_RESPTEC_EMAIL"), QString());
    const QString aviso = TFiscal::AvisoRespTec(*term.config);
    EXPECT_TRUE(aviso.contains(QStringLiteral("e-mail"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("SEFAZ-SC"))) << aviso.toStdString();
    const int outra = nota(65, C("1"), C("10"), 102);
    pagamento(outra, 1, C("10"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Responsável técnico incompleto"));
    f.TransmitirNF(outra, 65, 0);
    EXPECT_TRUE(roteiro->cumprido());
    // told once a session: the next sending says nothing more
    const auto mostrados = roteiro->mostrados().size();
    const int terceira = nota(65, C("1"), C("10"), 102);
    pagamento(terceira, 1, C("10"));
    f.TransmitirNF(terceira, 65, 0);
    EXPECT_EQ(roteiro->mostrados().size(), mostrados);

    // A state outside the list: nothing to say.
    term.config->setUFEmissor(QStringLiteral("EX"));
    EXPECT_TRUE(TFiscal::AvisoRespTec(*term.config).isEmpty());
}

TEST_F(ImpressaoEnvio, FalhaDeImpressaoAvisaEGuardaAAutorizacao)
{
    TZIDeDFeReport::setSaidaImpressao({}); // no printer
    autoriza(100, "Autorizado o uso da NF-e");
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("não foi possível imprimi-lo"));
    TFiscal f(term.dm.get(), term.config.get());
    EXPECT_NO_THROW(f.TransmitirNF(id, 65, 0));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_TRUE(col(id, "XML").asString().contains(QStringLiteral("<nfeProc")));
}

} // namespace
