// The issuing operations of an MDF row end to end: the embedded database, the MDF-e
// authority over TLS (each request checked against its schema and its signature by
// xmlsec1), the printouts recorded in place of the printer and the SMTP server.
#include "FixturaMDF.h"
#include "../ContaSmtpTeste.h"

#include "AutoridadeMDF.h"

#include "../TelasTransporte.h"

#include "app/QVBase.h"
#include "app/QVMail.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "peers/AutoridadeMDFe.h"
#include "peers/SefazFalsa.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/Ambiente.h"
#include "testutil/pdf/FerramentasPdf.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/schemas/ValidacaoSchema.h"
#include "testutil/telas/Telas.h"
#include "app/RegistroEventos.h"
#include "database/Tabelas.h"
#include "transport/ConexoesTransporte.h"
#include "transport/mdfe/UnitMDF.h"
#include "transport/mdfe/UnitMDF2.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// ---------------------------------------------------------------- transmission

TEST_F(EmissaoMDFAutoridade, AnAuthorisedManifestKeepsItsProtocolItsProcessedXmlAndIsPrinted)
{
    const int id = novo();
    TMDF m = operacao(id);
    m.Transmite(id, 0);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    ASSERT_TRUE(autoridade->conhece(chave.toLatin1()));
    const AutoridadeMDFe::Manifesto noFisco = autoridade->manifesto(chave.toLatin1());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(noFisco.nProt));
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Autorizado o uso do MDF-e"));
    const QByteArray xml = xmlDe(id);
    EXPECT_TRUE(xml.contains("<mdfeProc")) << xml.left(300).constData();
    EXPECT_EQ(TextosXPath(xml, "//m:mdfeProc/m:protMDFe/m:infProt/m:nProt", "m", kNs),
              QStringList{QString::fromLatin1(noFisco.nProt)});
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("mdfe"), QStringLiteral("procMDFe_v3.00.xsd")).toStdString(), "");
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infMDFe"), verificacao), 0) << verificacao.toStdString();

    // The DAMDFE of the authorised manifest, with its key and protocol.
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString texto = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(texto.contains(QString::fromLatin1(noFisco.nProt))) << texto.toStdString();
    const QString pdf = arquivos.filePath(QStringLiteral("damdfe-autorizado.pdf"));
    ASSERT_TRUE(saida.pedidos[0].documento.salvaPDF(pdf));
    FerramentasPdf::Guarda(pdf, QStringLiteral("damdfe-autorizado.pdf"));
    EXPECT_TRUE(FerramentasPdf::Texto(pdf).contains(QString::fromLatin1(noFisco.nProt)));
}

struct CasoEnvio {
    const char *nome;
    std::function<SefazFalsa::Cenario()> cenario;
    int cStat;
    const char *motivo; // the start of the stored reason
};

// A send that fails keeps the signed document, its key and the cause of the failure;
// a rejection keeps the authority's code and reason. Nothing is printed.
TEST_F(EmissaoMDFAutoridade, AFailedSendKeepsItsCauseAndARejectionItsCode)
{
    const CasoEnvio casos[] = {
        {"conexao derrubada", [] { return semResposta(); }, 0, "Falha na Transmissão: "},
        {"erro HTTP", [] { SefazFalsa::Cenario c; c.status = 500; c.corpo = "servidor em manutencao"; return c; }, 0,
         "Falha na Transmissão: "},
        {"rejeicao",
         [] {
             return AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoSinc,
                                             "<retMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                                             "<tpAmb>2</tpAmb><cUF>42</cUF><verAplic>RS1</verAplic><cStat>611</cStat>"
                                             "<xMotivo>Rejeicao: Existe MDF-e nao encerrado</xMotivo></retMDFe>");
         },
         611, "Rejeicao: Existe MDF-e nao encerrado"},
    };
    for (const CasoEnvio &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = novo();
        sefaz->enfileira(AutoridadeMDFe::CaminhoSinc, c.cenario());
        saida.pedidos.clear();
        // One box tells it, as for every document.
        const qsizetype caixas = roteiro->mostrados().size();
        roteiro->espera(Dialogos::Tipo::Aviso,
                        c.cStat ? QString::fromUtf8("O MDF-e não foi autorizado:\n611 - %1").arg(QString::fromUtf8(c.motivo))
                                : QString::fromUtf8("O MDF-e foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido.\n"));
        const auto pendentes = [this] { return valor(Tabelas::SqlContaPendentes(58)).asInteger(); };
        const int pendentesAntes = pendentes();
        operacao(id).Transmite(id, 0);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(roteiro->mostrados().size(), caixas + 1);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cStat);
        // built and not authorised: the main window counts it among the pending
        EXPECT_EQ(pendentes(), pendentesAntes + 1);
        const QString motivo = col(id, "XMOTIVO").asString();
        EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        if (c.cStat == 0) {
            EXPECT_GT(motivo.size(), QString::fromUtf8(c.motivo).size()) << "the cause is lost";
        }
        EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
        const QByteArray xml = xmlDe(id);
        EXPECT_FALSE(xml.contains("<mdfeProc"));
        EXPECT_EQ(TextosXPath(xml, "//m:infMDFe/@Id", "m", kNs).value(0).mid(4), col(id, "CHAVE").asString());
        QString verificacao;
        EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infMDFe"), verificacao), 0) << verificacao.toStdString();
        EXPECT_TRUE(saida.pedidos.empty());
    }
}

// ---------------------------------------------------------------- contingency

TEST_F(EmissaoMDFAutoridade, ContingencyStores99AndLaterSendsTheStoredDocumentUnchanged)
{
    const int id = novo();
    cfg().setNF_Contigencia(true);
    operacao(id).Transmite(id, 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Gerada em contingência, transmitir o mais rápido possível!"));
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(saida.pedidos.size(), 1u);
    const QByteArray guardado = xmlDe(id);
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(TextosXPath(guardado, "//m:ide/m:tpEmis", "m", kNs), QStringList{QStringLiteral("2")});

    // Refused while contingency is on: nothing sent, nothing changed.
    const QStringList antes = linhaInteira(id);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("modo de \"CONTINGÊNCIA\""));
    operacao(id).Transmite(id, 99);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(linhaInteira(id), antes);

    // Contingency off: the stored document goes as it was signed and printed.
    cfg().setNF_Contigencia(false);
    saida.pedidos.clear();
    operacao(id).Transmite(id, 99);
    const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
    ASSERT_EQ(envios.size(), 1);
    const QByteArray enviado = envios.first().pedido;
    for (const char *tag : {"SignatureValue", "DigestValue", "dhEmi", "tpEmis", "cMDF"})
        EXPECT_EQ(entre(QString::fromUtf8(enviado), QString::fromLatin1(tag)),
                  entre(QString::fromUtf8(guardado), QString::fromLatin1(tag)))
            << tag;
    // (The authority's record is its parser's rendering: the signed part is compared.)
    const auto assinado = [](const QByteArray &x) {
        const qsizetype ini = x.indexOf("<infMDFe "), fim = x.indexOf("</infMDFeSupl>");
        return ini < 0 || fim < 0 ? QByteArray() : x.mid(ini, fim - ini);
    };
    EXPECT_FALSE(assinado(guardado).isEmpty());
    EXPECT_EQ(assinado(enviado), assinado(guardado)) << "the stored document was rewritten";
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_TRUE(xmlDe(id).contains("<mdfeProc"));
    EXPECT_EQ(saida.pedidos.size(), 1u);
}

// A row in contingency keeps 99 and its document until the authority decides: a
// consultation that does not find the key and a send without answer are told.
TEST_F(EmissaoMDFAutoridade, AContingencyRowKeeps99UntilTheAuthorityDecides)
{
    QStringList guardada;
    const int id = emContingencia(guardada);
    ASSERT_EQ(guardada[1], QStringLiteral("99"));

    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("217"));
    operacao(id).Consulta();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhaInteira(id), guardada);

    sefaz->enfileira(AutoridadeMDFe::CaminhoSinc, semResposta());
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("continua em contingência"));
    operacao(id).Transmite(id, 99);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhaInteira(id), guardada);

    // The authority decides: authorised, and the consultation now finds it.
    operacao(id).Transmite(id, 99);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    operacao(id).Consulta();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "CHAVE").asString(), guardada[0]);
}

// A refusal of the contingency manifest's send (a duplicity, any other) does not
// decide on the manifest the cargo carries: the row keeps 99 and its document, and
// each send goes under the same key. A row whose 99 an earlier answer replaced is
// told by its stored manifest (tpEmis 2): sent as it was signed, never rebuilt.
TEST_F(EmissaoMDFAutoridade, ARefusedContingencySendKeeps99AndItsKey)
{
    QStringList guardada;
    const int id = emContingencia(guardada);
    ASSERT_EQ(guardada[1], QStringLiteral("99"));
    const QString chave = guardada[0];
    ASSERT_EQ(chave.mid(34, 1), QStringLiteral("2"));
    const QString assinatura = entre(guardada[4], QStringLiteral("SignatureValue"));
    const auto enviadoComAChave = [&] {
        const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
        if (envios.isEmpty())
            return false;
        const QString enviado = QString::fromUtf8(envios.last().pedido);
        return enviado.contains(QStringLiteral("Id=\"MDFe") + chave + u'"')
               && entre(enviado, QStringLiteral("tpEmis")) == QStringLiteral("2")
               && entre(enviado, QStringLiteral("SignatureValue")) == assinatura;
    };

    for (const QByteArray &recusa : {QByteArray("<cStat>204</cStat><xMotivo>Rejeicao: Duplicidade de MDF-e</xMotivo>"),
                                    QByteArray("<cStat>611</cStat><xMotivo>Rejeicao: Existe MDF-e nao encerrado"
                                               "</xMotivo>")}) {
        SCOPED_TRACE(recusa.constData());
        sefaz->enfileira(AutoridadeMDFe::CaminhoSinc,
                         AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoSinc,
                                                  "<retMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                                                  "<tpAmb>2</tpAmb><cUF>42</cUF><verAplic>RS1</verAplic>"
                                                      + recusa + "</retMDFe>"));
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("continua em contingência"));
        operacao(id).Transmite(id, 99);
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(enviadoComAChave());
        EXPECT_EQ(linhaInteira(id), guardada);
    }

    // The row lost its 99 to a refusal stored before: its stored manifest decides.
    executa(QStringLiteral("UPDATE MDF SET CSTAT = 204, XMOTIVO = 'Rejeicao: Duplicidade de MDF-e' WHERE ID = :ID"),
            {{"ID", id}});
    const qsizetype antes = pedidos(AutoridadeMDFe::CaminhoSinc).size();
    operacao(id).Transmite(id, 204);
    ASSERT_EQ(pedidos(AutoridadeMDFe::CaminhoSinc).size(), antes + 1);
    EXPECT_TRUE(enviadoComAChave());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
}

// Whether the manifest signed in contingency travels with the cargo is told by what
// its row holds, on both sides of the line: a 99, or the failed send of one, goes as
// it was signed under its key; status 0 with no reason, as a save leaves it, is a
// draft, built again out of contingency.
TEST_F(EmissaoMDFAutoridade, TransmitirDecidesByWhatTheRowHolds)
{
    const struct {
        const char *nome;
        int cStat;
        const char *motivo;
        bool viaja; // sent as it was signed, under its key
    } casos[] = {
        {"contingencia", 99, "Gerada em contingência, transmitir o mais rápido possível!", true},
        {"envio sem resposta", 0, "Falha na Transmissão: conexão recusada", true},
        {"rascunho", 0, "", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList guardada;
        const int id = emContingencia(guardada);
        ASSERT_EQ(guardada[1], QStringLiteral("99"));
        executa(QStringLiteral("UPDATE MDF SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"),
                {{"C", c.cStat}, {"M", QString::fromUtf8(c.motivo)}, {"ID", id}});
        const qsizetype antes = pedidos(AutoridadeMDFe::CaminhoSinc).size();
        operacao(id).Transmite(id, c.cStat);
        const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
        ASSERT_EQ(envios.size(), antes + 1);
        const QString enviado = QString::fromUtf8(envios.last().pedido);
        EXPECT_EQ(entre(enviado, QStringLiteral("tpEmis")), c.viaja ? QStringLiteral("2") : QStringLiteral("1"));
        EXPECT_EQ(entre(enviado, QStringLiteral("SignatureValue")) == entre(guardada[4], QStringLiteral("SignatureValue")),
                  c.viaja);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "CHAVE").asString() == guardada[0], c.viaja);
    }
}

// ---------------------------------------------------------------- the stored answer

TEST_F(EmissaoMDFAutoridade, GravaRetornoStoresAllOrNothing)
{
    const int id = novo();
    const QStringList antes = linhaInteira(id);
    mdfe::TZIDeMDFe vazio;
    TMDF m = operacao(id);
    EXPECT_THROW(m.GravaRetorno(vazio, 3, QStringLiteral("chave")), std::exception);
    EXPECT_EQ(linhaInteira(id), antes);

    mdfe::TZIDeMDFe c;
    m.GeraMDFe(c, true);
    ASSERT_TRUE(m.GravaRetorno(c, 3));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "CHAVE").asString(), c.Manifestos().Items(0)->NumID());
    EXPECT_EQ(xmlDe(id), c.Manifestos().Items(0)->XMLOriginal().toUtf8());
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());

    // The stored XML read back as it was written.
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    ASSERT_TRUE(m.CarregaXML(b));
    EXPECT_EQ(b.readAll(), xmlDe(id));
    EXPECT_EQ(m.CSTAT, 99);
}

// ---------------------------------------------------------------- consultation and cancellation

TEST_F(EmissaoMDFAutoridade, CancellationStoresTheEventAndTheConsultationTheStatus)
{
    const int id = autorizado();
    const QString justificativa = QStringLiteral("Carga devolvida ao remetente antes da viagem");
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true, justificativa);
    operacao(id).Cancela();
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(eventos(id), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    const QByteArray evento =
        valor(QStringLiteral("SELECT XML FROM MDF_EVENTOS WHERE ID_MDF = :ID"), {{"ID", id}}).asString().toUtf8();
    EXPECT_TRUE(evento.contains("<procEventoMDFe"));
    EXPECT_TRUE(evento.contains(justificativa.toUtf8()));
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(evento, QStringLiteral("infEvento"), verificacao), 0) << verificacao.toStdString();

    // Reprinted while the row still says 100: the stored event tells it is cancelled.
    saida.pedidos.clear();
    operacao(id).Imprime();
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(QStringLiteral("MDF-e CANCELADO")));

    operacao(id).Consulta();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
    EXPECT_TRUE(xmlDe(id).contains("<mdfeProc"));

    // Cancelled already: the authority's code and reason are shown, nothing stored.
    const QStringList antes = linhaInteira(id);
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true, justificativa);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("218 - Rejeicao: MDF-e ja esta cancelado"));
    operacao(id).Cancela();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhaInteira(id), antes);

    // The operator gives up at the question: nothing is sent.
    sefaz->limpa();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), false);
    operacao(id).Cancela();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

TEST_F(EmissaoMDFAutoridade, AConsultationOfARowWithoutXmlIsTold)
{
    const int id = linha(1, 900);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encontrado!"));
    operacao(id).Consulta();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
}

// A stored text whose only manifest is in a comment is told with the reader's
// reason, and nothing is printed or sent.
TEST_F(EmissaoMDFAutoridade, AStoredXmlWithoutAManifestIsToldWithTheReason)
{
    const int id = linha(1, 901);
    executa(QStringLiteral("UPDATE MDF SET XML = :XML WHERE ID = :ID"),
            {{"XML", QStringLiteral("<!-- <MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"/> -->")}, {"ID", id}});
    const QString aviso = QStringLiteral("O XML guardado do MDF não pôde ser lido.\n"
                                         "Texto do MDF-e recusado: nenhum MDF-e fora de comentários.");
    roteiro->espera(Dialogos::Tipo::Aviso, aviso);
    operacao(id).Imprime();
    roteiro->espera(Dialogos::Tipo::Aviso, aviso);
    operacao(id).Consulta();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(saida.pedidos.empty());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

TEST_F(EmissaoMDFAutoridade, PrintingTakesTheStoredDocumentWithTheLogo)
{
    const int id = autorizado();
    const QString arquivoLogo = AutoridadeTransporte::Logo(arquivos.path());
    ASSERT_FALSE(arquivoLogo.isEmpty());
    cfg().setNF_Local_LogoNFe(arquivoLogo);
    operacao(id).Imprime();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString texto = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(texto.contains(col(id, "NPROT").asString())) << texto.toStdString();

    const int semXML = linha(1, 901);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encontrado!"));
    operacao(semXML).Imprime();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(saida.pedidos.size(), 1u);
}

// ---------------------------------------------------------------- closure

TEST_F(EmissaoMDFAutoridade, ClosureStores135AndAClosureMadeBeforeAs135)
{
    const int id = autorizado();
    operacao(id).Encerra();
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Evento registrado e vinculado a MDF-e"));
    ASSERT_EQ(eventos(id), 1);
    const auto pedido = pedidos(AutoridadeMDFe::CaminhoEvento);
    ASSERT_EQ(pedido.size(), 1);
    // The first unloading place, Curitiba: its state's code from the municipality's.
    EXPECT_EQ(entre(QString::fromUtf8(pedido[0].pedido), QStringLiteral("cUF")), QStringLiteral("41"));
    EXPECT_EQ(entre(QString::fromUtf8(pedido[0].pedido), QStringLiteral("cMun")), QStringLiteral("4106902"));
    EXPECT_EQ(entre(QString::fromUtf8(pedido[0].pedido), QStringLiteral("nProt")), col(id, "NPROT").asString());
    const QByteArray evento =
        valor(QStringLiteral("SELECT XML FROM MDF_EVENTOS WHERE ID_MDF = :ID"), {{"ID", id}}).asString().toUtf8();
    EXPECT_EQ(ValidarContraSchema(evento, QStringLiteral("mdfe"), QStringLiteral("procEventoMDFe_v3.00.xsd")).toStdString(),
              "");
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(evento, QStringLiteral("infEvento"), verificacao), 0) << verificacao.toStdString();
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(QStringLiteral("ENCERRAMENTO"),
                                                                                  Qt::CaseInsensitive));

    // Closed before (631): taken as registered.
    executa(QStringLiteral("UPDATE MDF SET CSTAT = 100 WHERE ID = :ID"), {{"ID", id}});
    operacao(id).Encerra();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Evento registrado e vinculado ao MDF-e"));
    EXPECT_EQ(eventos(id), 2);
    EXPECT_EQ(saida.pedidos.size(), 2u);
}

struct CasoEncerramento {
    const char *nome;
    std::function<void(SefazFalsa &)> prepara;
    const char *aviso;
};

// Any other answer, or none, is shown with its cause; the rows stay as they were and
// no event is printed for what the authority did not register.
TEST_F(EmissaoMDFAutoridade, AClosureNotRegisteredIsToldStoresNothingAndPrintsNothing)
{
    const CasoEncerramento casos[] = {
        {"rejeicao",
         [](SefazFalsa &s) {
             s.enfileira(AutoridadeMDFe::CaminhoEvento,
                         AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoEvento,
                                                  AutoridadeMDFe::retEvento("2", 222, "Rejeicao: Protocolo difere",
                                                                            "", "", 1, "")));
         },
         "222 - Rejeicao: Protocolo difere"},
        {"resposta sem o evento",
         [](SefazFalsa &s) {
             s.enfileira(AutoridadeMDFe::CaminhoEvento,
                         AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoEvento,
                                                  "<retEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" "
                                                  "versao=\"3.00\"></retEventoMDFe>"));
         },
         "Falha no encerramento do MDF:\nResposta do envio de evento do MDF-e ilegível"},
        {"sem resposta", [](SefazFalsa &s) { s.enfileira(AutoridadeMDFe::CaminhoEvento, semResposta()); },
         "Falha no encerramento do MDF:\n"},
    };
    const int id = autorizado();
    const QStringList antes = linhaInteira(id);
    for (const CasoEncerramento &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara(*sefaz);
        roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        operacao(id).Encerra();
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(linhaInteira(id), antes);
        EXPECT_TRUE(saida.pedidos.empty());
    }
    // A connection failure carries its own text, not a blank line.
    const QString ultimo = roteiro->mostrados().last().texto;
    EXPECT_GT(ultimo.trimmed().size(), QStringLiteral("Falha no encerramento do MDF:").size()) << ultimo.toStdString();
}

TEST_F(EmissaoMDFAutoridade, AManifestWithoutUnloadingPlaceCannotBeClosed)
{
    const int id = autorizado();
    // The stored document loses its unloading place (as an older row's might have).
    QString texto = QString::fromUtf8(xmlDe(id));
    texto.remove(QRegularExpression(QStringLiteral("<infMunDescarga>.*?</infMunDescarga>")));
    executa(QStringLiteral("UPDATE MDF SET XML = :X WHERE ID = :ID"), {{"X", texto}, {"ID", id}});
    const QStringList antes = linhaInteira(id);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("não tem município de descarga"));
    operacao(id).Encerra();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(linhaInteira(id), antes);
}

// ---------------------------------------------------------------- export and e-mail

TEST_F(EmissaoMDFAutoridade, ExportWritesThePdfAndTheXmlByTheKey)
{
    const int id = autorizado();
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    TMDF m = operacao(id);
    m.Local = destino.path() + QLatin1Char('/');
    for (int vez = 0; vez < 2; ++vez) {
        m.Exporta();
        const QString chave = col(id, "CHAVE").asString();
        EXPECT_EQ(m.CHAVE, chave);
        const QStringList arquivos = QDir(destino.path()).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(arquivos, (QStringList{chave + QStringLiteral("-mdfe.pdf"), chave + QStringLiteral(".xml")}));
        QFile xml(destino.filePath(chave + QStringLiteral(".xml")));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        EXPECT_EQ(xml.readAll(), xmlDe(id));
        const QString pdf = destino.filePath(chave + QStringLiteral("-mdfe.pdf"));
        FerramentasPdf::Guarda(pdf, QStringLiteral("damdfe-exportado.pdf"));
        EXPECT_TRUE(FerramentasPdf::Texto(pdf).contains(col(id, "NPROT").asString()));
    }
}

class EmailMotoristas : public ComContaSmtp<EmissaoMDFAutoridade>
{
protected:
    QStringList pastasTemporarias() const
    {
        return QDir(term.pasta.path()).entryList({QStringLiteral("temp_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    static QStringList textos(const QJsonArray &a)
    {
        QStringList r;
        for (const auto &v : a)
            r << v.toString();
        return r;
    }
};

TEST_F(EmailMotoristas, TheDriversGetTheDamdfeAndTheXmlMadeFromTheStoredDocument)
{
    // A first try before the authorisation sends nothing and leaves nothing behind.
    const int id = novo();
    sefaz->enfileira(AutoridadeMDFe::CaminhoSinc, semResposta());
    roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8("O MDF-e foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido.\n"));
    operacao(id).Transmite(id, 0);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 0);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Só é permitido o envio de MDFs autorizadas!"));
    operacao(id).EnviaEmailMotoristas();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());

    operacao(id).Transmite(id, 0);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 100);
    TMDF m = operacao(id);
    m.InsereCondutor(id, QStringLiteral("MARIA"), QStringLiteral("11144477735"), QStringLiteral("maria@exemplo.com.br"));
    m.InsereCondutor(id, QStringLiteral("PEDRO"), QStringLiteral("11144477735"), QStringLiteral("pedro@exemplo.com.br"));
    m.InsereCondutor(id, QStringLiteral("SEM EMAIL"), QStringLiteral("11144477735"), QString());
    pausas.clear();
    // The steps reach the program's progress callback.
    TQVBase base(false);
    TQVBase *const anterior = Base;
    Base = &base;
    QStringList passos;
    base.OnProgresso = [&passos](int total, int passo, const QString &texto) {
        passos << QStringLiteral("%1/%2 %3").arg(passo).arg(total).arg(texto);
    };
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    m.EnviaEmailMotoristas();
    Base = anterior;
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pausas, (QList<int>{3000, 3000, 3000}));
    EXPECT_EQ(passos, (QStringList{QStringLiteral("1/6 Definindo Locais..."),
                                   QStringLiteral("2/6 Exportando MDF selecionada..."),
                                   QStringLiteral("3/6 Pegando dados dos Motoristas..."),
                                   QStringLiteral("4/6 Verificando arquivos..."), QStringLiteral("5/6 Enviando Email..."),
                                   QStringLiteral("6/6 Email enviado com sucesso!!!")}));
    const auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(textos(mensagens[0].value("rcpt_tos").toArray()),
              (QStringList{QStringLiteral("loja@loja.test"), QStringLiteral("joao@exemplo.com.br"),
                           QStringLiteral("maria@exemplo.com.br"), QStringLiteral("pedro@exemplo.com.br")}));
    EXPECT_TRUE(mensagens[0].value("subject").toString().startsWith(QStringLiteral("MDF da empresa ")));
    const QJsonArray anexos = mensagens[0].value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), chave + QStringLiteral("-mdfe.pdf"));
    EXPECT_TRUE(QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1()).startsWith("%PDF"));
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), chave + QStringLiteral(".xml"));
    const QByteArray xml = QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1());
    EXPECT_EQ(xml, xmlDe(id));
    EXPECT_TRUE(xml.contains("<mdfeProc"));
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

TEST_F(EmailMotoristas, WithoutDriverAddressesTheOperatorIsAsked)
{
    const int id = autorizado();
    executa(QStringLiteral("UPDATE MDF_CONDUTORES SET EMAIL = '' WHERE ID_MDF = :ID"), {{"ID", id}});
    // The company's own address left in the box: the company only.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do Motorista"), true,
                    QStringLiteral("loja@loja.test"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    operacao(id).EnviaEmailMotoristas();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do Motorista"), true,
                    QStringLiteral("motorista@frota.test"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    operacao(id).EnviaEmailMotoristas();
    // Cancelled: nothing goes.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do Motorista"), false);
    operacao(id).EnviaEmailMotoristas();
    EXPECT_TRUE(roteiro->cumprido());
    const auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_EQ(textos(mensagens[0].value("rcpt_tos").toArray()), QStringList{QStringLiteral("loja@loja.test")});
    EXPECT_EQ(textos(mensagens[1].value("rcpt_tos").toArray()),
              (QStringList{QStringLiteral("loja@loja.test"), QStringLiteral("motorista@frota.test")}));
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}


// ---------------------------------------------------------------- from the list screen

// Cancelling from the list: the event, the pause through the screen's wait (never
// slept here), then the consultation on the same object; the list shows 101 and
// closing is no longer offered.
TEST_F(EmissaoMDFAutoridade, TheListCancelsPausesThroughTheInjectedWaitAndConsults)
{
    const int id = autorizado();
    const PausasDaLista esperas{pausas};
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    ASSERT_EQ(tela.Dados().campo(QStringLiteral("ID")).asInteger(), id);
    EXPECT_TRUE(tela.findChild<QPushButton *>(QStringLiteral("btnEncerrar"))->isEnabled());
    pausas.clear();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                    QStringLiteral("Carga devolvida ao remetente antes da viagem"));
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnCancelarMDF")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pausas, QList<int>{4000});
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoEvento).size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
    EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), 101);
    EXPECT_FALSE(tela.findChild<QPushButton *>(QStringLiteral("btnEncerrar"))->isEnabled());
    // Cancelled: the list refuses a second cancellation.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Cancelada!"));
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnCancelarMDF")), Qt::LeftButton);
    EXPECT_EQ(pausas, QList<int>{4000});
}

// A manifest the authority settled (authorised out of time, 150; cancelled out of
// time, 151; denied, 110) is queried from the list and the authority answers
// something that is no decision on the key (the query limit, 656). The answer is told
// with what the row still holds, and the row keeps its status, reason, protocol and
// processed manifest; "Transmitir" then still refuses it: nothing is built or sent.
// Beside it, the same query answered by the authority with its authorisation of the
// key (its protocol) is stored as always.
TEST_F(EmissaoMDFAutoridade, AQueryThatDecidesNothingLeavesASettledManifestAsItWas)
{
    const PausasDaLista esperas{pausas};
    struct Liquidado {
        int cStat;
        const char *motivo;
        const char *recusa; // what Transmitir then says
    };
    const Liquidado liquidados[] = {
        {150, "Autorizado o uso do MDF-e, concedido fora de prazo", "Já autorizada!"},
        {151, "Cancelamento de MDF-e homologado fora de prazo", "Cancelada!"},
        {110, "Uso Denegado", "Denegada!"},
    };
    for (const Liquidado &l : liquidados) {
        for (const bool limite : {true, false}) {
            SCOPED_TRACE(
                QStringLiteral("%1 consultado, %2").arg(l.cStat).arg(limite ? "656" : "a autorização").toStdString());
            const int id = autorizado();
            const QString nProt = col(id, "NPROT").asString();
            ASSERT_FALSE(nProt.isEmpty());
            executa(QStringLiteral("UPDATE MDF SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"),
                    {{"C", l.cStat}, {"M", QString::fromUtf8(l.motivo)}, {"ID", id}});
            const QStringList antes = linhaInteira(id);
            if (limite)
                sefaz->enfileira(AutoridadeMDFe::CaminhoConsulta,
                                 situacaoSemProtocolo(656, "Rejeicao: Consumo Indevido"));
            TFormMDF tela;
            ASSERT_TRUE(Telas::ativa(&tela));
            selecionaLinha(&tela, "DBGridDados", tela.Dados(), id);
            const qsizetype caixas = roteiro->mostrados().size();
            if (limite)
                roteiro->espera(Dialogos::Tipo::Aviso,
                                QStringLiteral("A resposta da consulta (656 - Rejeicao: Consumo Indevido) não é "
                                               "uma decisão da SEFAZ sobre este MDF-e: nada foi gravado.\nO MDF-e "
                                               "continua %1 - %2, protocolo %3.")
                                    .arg(l.cStat)
                                    .arg(QString::fromUtf8(l.motivo), nProt));
            clica(&tela, "btnConsultar");
            EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(roteiro->mostrados().size(), caixas + (limite ? 1 : 0))
                << roteiro->textos().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
            if (!limite) {
                // The authority's decision is the row's now, as always.
                EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
                EXPECT_EQ(col(id, "NPROT").asString(), nProt);
                EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), 100);
                sefaz->limpa();
                continue;
            }
            EXPECT_EQ(linhaInteira(id), antes);
            EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), l.cStat);

            // Still settled: Transmitir builds and sends nothing.
            sefaz->limpa();
            roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(l.recusa));
            clica(&tela, "btnTransmitir");
            EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(roteiro->mostrados().last().texto, QString::fromUtf8(l.recusa));
            EXPECT_TRUE(sefaz->requisicoes().isEmpty());
            EXPECT_EQ(linhaInteira(id), antes);
            EXPECT_TRUE(saida.pedidos.empty());
        }
    }
}

// "Cancelar" on an authorised manifest: the authority registers the cancellation and
// the query that follows answers the query limit (656). The event is kept beside the
// manifest, the answer told, and the row keeps its authorisation, protocol and
// processed manifest until a query brings the cancellation. (Answered with the
// cancellation, the query stores it: TheListCancelsPausesThroughTheInjectedWaitAndConsults.)
TEST_F(EmissaoMDFAutoridade, TheQueryAfterCancelarAnsweredWithoutADecisionKeepsTheAuthorisation)
{
    const PausasDaLista esperas{pausas};
    const int id = autorizado();
    QStringList antes = linhaInteira(id);
    sefaz->enfileira(AutoridadeMDFe::CaminhoConsulta, situacaoSemProtocolo(656, "Rejeicao: Consumo Indevido"));
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                    QStringLiteral("Carga devolvida ao remetente antes da viagem"));
    roteiro->espera(Dialogos::Tipo::Aviso,
                    QStringLiteral("A resposta da consulta (656 - Rejeicao: Consumo Indevido) não é uma decisão da "
                                   "SEFAZ sobre este MDF-e: nada foi gravado.\nO MDF-e continua 100 - "));
    clica(&tela, "btnCancelarMDF");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoEvento).size(), 1);
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
    // The registered event is kept; the row's state is the authorisation's.
    antes.last() = QStringLiteral("1");
    EXPECT_EQ(linhaInteira(id), antes);
    EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), 100);
}

// One road, as an office goes: the editor opened from the list stores the values
// typed and the signed manifest; Transmitir on the list sends it, stores the
// authority's answer on the row and prints the authorised DAMDFE. A manifest saved
// while contingency is on is a draft (signed with tpEmis 2, status 0, nothing printed
// or sent): Transmitir issues it as any new manifest, stored as 99 with its DAMDFE
// printed in contingency, built normally and sent out of it.
struct CasoEditor {
    const char *nome;
    bool salvaEmContingencia, transmiteEmContingencia;
};

void PrintTo(const CasoEditor &c, std::ostream *os) { *os << c.nome; }

class EditorATransmissao : public EmissaoMDFAutoridade, public ::testing::WithParamInterface<CasoEditor>
{
};

TEST_P(EditorATransmissao, FromTheEditorsSalvarThroughTransmitirToTheAnswerAndThePrintout)
{
    const CasoEditor &c = GetParam();
    const int id = novo();
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    ASSERT_EQ(tela.Dados().campo(QStringLiteral("ID")).asInteger(), id);
    cfg().setNF_Contigencia(c.salvaEmContingencia);
    salvaNoEditor(tela);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    // Saved: the value typed and the signed manifest, not yet sent nor printed.
    EXPECT_EQ(col(id, "QCARGA").asCurrency(), Currency::parseC(QStringLiteral("12.5")));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString chaveSalva = col(id, "CHAVE").asString();
    ASSERT_EQ(chaveSalva.size(), 44);
    EXPECT_EQ(chaveSalva.mid(34, 1), c.salvaEmContingencia ? QStringLiteral("2") : QStringLiteral("1"));
    EXPECT_TRUE(xmlDe(id).contains("<qCarga>12.5000</qCarga>"));
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoSinc).isEmpty());
    EXPECT_TRUE(saida.pedidos.empty());

    cfg().setNF_Contigencia(c.transmiteEmContingencia);
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnTransmitir")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString impresso = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    const QString chave = col(id, "CHAVE").asString();
    if (c.transmiteEmContingencia) {
        // The DAMDFE that travels with the cargo, under the contingency key; nothing sent.
        EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoSinc).isEmpty());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "XMOTIVO").asString(),
                  QStringLiteral("Gerada em contingência, transmitir o mais rápido possível!"));
        EXPECT_EQ(chave.mid(34, 1), QStringLiteral("2"));
        EXPECT_EQ(TextosXPath(xmlDe(id), "//m:ide/m:tpEmis", "m", kNs), QStringList{QStringLiteral("2")});
        EXPECT_TRUE(xmlDe(id).contains("<qCarga>12.5000</qCarga>"));
        EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), 99);
        EXPECT_TRUE(impresso.contains(QStringLiteral("EMISSÃO EM CONTINGÊNCIA"))) << impresso.toStdString();
        return;
    }
    const auto enviados = pedidos(AutoridadeMDFe::CaminhoSinc);
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_TRUE(enviados[0].pedido.contains("<qCarga>12.5000</qCarga>"));
    // Built normally: a draft of the contingency never left the shop.
    EXPECT_EQ(entre(QString::fromUtf8(enviados[0].pedido), QStringLiteral("tpEmis")), QStringLiteral("1"));
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    const QString nProt = col(id, "NPROT").asString();
    EXPECT_FALSE(nProt.isEmpty());
    EXPECT_TRUE(xmlDe(id).contains("<mdfeProc"));
    EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), 100);
    EXPECT_TRUE(impresso.contains(nProt)) << impresso.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, EditorATransmissao,
                         ::testing::Values(CasoEditor{"Normal", false, false},
                                           CasoEditor{"DraftOfTheContingencyIssuedInContingency", true, true},
                                           CasoEditor{"DraftOfTheContingencyIssuedOutOfIt", true, false}),
                         [](const ::testing::TestParamInfo<CasoEditor> &i) { return std::string(i.param.nome); });

// A draft saved in contingency is no manifest that travels with the cargo: a
// consultation that does not find it is told and leaves the draft as it was (a
// contingency row, beside it, keeps its 99 the same way); Transmitir then issues it.
TEST_F(EditorATransmissao, AQueriedDraftOfTheContingencyStaysADraft)
{
    const int id = novo();
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    cfg().setNF_Contigencia(true);
    salvaNoEditor(tela);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 0);
    cfg().setNF_Contigencia(false);
    const QStringList rascunho = linhaInteira(id);
    ASSERT_EQ(rascunho[0].mid(34, 1), QStringLiteral("2"));

    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Este MDF ainda não foi transmitido nem impresso"));
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnConsultar")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(roteiro->textos().last().contains(QStringLiteral("217"))) << roteiro->textos().last().toStdString();
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
    EXPECT_EQ(linhaInteira(id), rascunho);

    cfg().setNF_Contigencia(true);
    const qsizetype avisos = roteiro->mostrados().size();
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnTransmitir")), Qt::LeftButton);
    EXPECT_EQ(roteiro->mostrados().size(), avisos) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(saida.pedidos.size(), 1u);
}

// A DAMDFE printed from the list, or exported with the XML, leaves the shop. A draft
// whose manifest was signed in contingency is handed over by it, whether contingency
// is still on or not: the row stores 99 with the contingency reason under the same
// key and XML, and Transmitir, out of contingency, sends that manifest as it was
// signed. The printout of any other row (a draft signed normally, an authorised
// manifest) changes nothing.
struct CasoImpressao {
    const char *nome;
    const char *botao; // btnImprimir or btnExportar
    bool autorizado;   // an authorised row instead of a draft saved in the editor
    bool salvaEmContingencia, imprimeEmContingencia;
    bool entrega; // the printout hands the draft over
};

void PrintTo(const CasoImpressao &c, std::ostream *os) { *os << c.nome; }

class ImpressaoPelaLista : public EmissaoMDFAutoridade, public ::testing::WithParamInterface<CasoImpressao>
{
protected:
    // The DAMDFE that left through `botao` of the list: the printout's text, or the
    // exported PDF's (with the XML written beside it, checked against the row).
    QString imprimePelaLista(TFormMDF &tela, const char *botao, int id)
    {
        saida.pedidos.clear();
        if (QByteArray(botao) == "btnImprimir") {
            QTest::mouseClick(tela.findChild<QPushButton *>(QString::fromLatin1(botao)), Qt::LeftButton);
            EXPECT_EQ(saida.pedidos.size(), 1u);
            return saida.pedidos.empty() ? QString() : ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
        }
        QTemporaryDir destino;
        EXPECT_TRUE(destino.isValid());
        roteiro->espera(Dialogos::Tipo::Pasta, QStringLiteral("Selecione o Local para Exportação"), true,
                        destino.path());
        QTest::mouseClick(tela.findChild<QPushButton *>(QString::fromLatin1(botao)), Qt::LeftButton);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(saida.pedidos.empty());
        const QString chave = col(id, "CHAVE").asString();
        EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{chave + QStringLiteral("-mdfe.pdf"), chave + QStringLiteral(".xml")}));
        QFile xml(destino.filePath(chave + QStringLiteral(".xml")));
        EXPECT_TRUE(xml.open(QIODevice::ReadOnly));
        // (a draft's stored text ends with a line break the written file leaves out)
        EXPECT_EQ(xml.readAll().trimmed(), xmlDe(id).trimmed());
        return FerramentasPdf::Texto(destino.filePath(chave + QStringLiteral("-mdfe.pdf")));
    }
};

TEST_P(ImpressaoPelaLista, AContingencyDraftPrintedIsHandedOverAndSentAsSigned)
{
    const CasoImpressao &c = GetParam();
    const int id = c.autorizado ? autorizado() : novo();
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    ASSERT_EQ(tela.Dados().campo(QStringLiteral("ID")).asInteger(), id);
    if (!c.autorizado) {
        cfg().setNF_Contigencia(c.salvaEmContingencia);
        salvaNoEditor(tela);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 0);
        ASSERT_TRUE(col(id, "XMOTIVO").asString().isEmpty());
        ASSERT_EQ(col(id, "CHAVE").asString().mid(34, 1),
                  c.salvaEmContingencia ? QStringLiteral("2") : QStringLiteral("1"));
    }
    const QStringList antes = linhaInteira(id);
    sefaz->limpa();

    cfg().setNF_Contigencia(c.imprimeEmContingencia);
    // (a dialog the script does not expect fails the test)
    const QString impresso = imprimePelaLista(tela, c.botao, id);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    // What travels says so: the contingency DAMDFE of the draft signed in contingency.
    EXPECT_EQ(impresso.contains(QStringLiteral("CONTINGÊNCIA")), c.entrega) << impresso.toStdString();
    if (!c.entrega) {
        EXPECT_EQ(linhaInteira(id), antes);
        EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), antes[1].toInt());
        return;
    }
    // Handed over: 99 with its reason, no protocol, the key and XML it was printed with.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Gerada em contingência, transmitir o mais rápido possível!"));
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    EXPECT_EQ(col(id, "CHAVE").asString(), antes[0]);
    EXPECT_EQ(col(id, "XML").asString(), antes[4]);
    EXPECT_TRUE(QString(impresso).remove(QLatin1Char(' ')).contains(antes[0])) << impresso.toStdString();
    EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), 99);

    // Out of contingency, Transmitir sends the manifest that travels, as it was signed.
    cfg().setNF_Contigencia(false);
    saida.pedidos.clear();
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnTransmitir")), Qt::LeftButton);
    const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
    ASSERT_EQ(envios.size(), 1);
    const QString enviado = QString::fromUtf8(envios[0].pedido);
    EXPECT_EQ(entre(enviado, QStringLiteral("tpEmis")), QStringLiteral("2"));
    EXPECT_TRUE(enviado.contains(QStringLiteral("Id=\"MDFe") + antes[0] + u'"'));
    EXPECT_EQ(entre(enviado, QStringLiteral("SignatureValue")), entre(antes[4], QStringLiteral("SignatureValue")));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), antes[0]);
    EXPECT_TRUE(autoridade->conhece(antes[0].toLatin1()));
    const QString nProt = col(id, "NPROT").asString();
    EXPECT_FALSE(nProt.isEmpty());
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(nProt));
}

INSTANTIATE_TEST_SUITE_P(
    , ImpressaoPelaLista,
    ::testing::Values(CasoImpressao{"ImprimirContingencyDraftWithContingencyOn", "btnImprimir", false, true, true, true},
                      CasoImpressao{"ImprimirContingencyDraftWithContingencyOff", "btnImprimir", false, true, false, true},
                      CasoImpressao{"ExportarContingencyDraftWithContingencyOn", "btnExportar", false, true, true, true},
                      CasoImpressao{"ExportarContingencyDraftWithContingencyOff", "btnExportar", false, true, false, true},
                      CasoImpressao{"ImprimirNormalDraftWithContingencyOn", "btnImprimir", false, false, true, false},
                      CasoImpressao{"ExportarNormalDraftWithContingencyOn", "btnExportar", false, false, true, false},
                      CasoImpressao{"ImprimirAuthorisedWithContingencyOn", "btnImprimir", true, false, true, false},
                      CasoImpressao{"ExportarAuthorisedWithContingencyOn", "btnExportar", true, false, true, false}),
    [](const ::testing::TestParamInfo<CasoImpressao> &i) { return std::string(i.param.nome); });

// Closing from the list: "Encerrar" on the selected authorised manifest sends the
// closure event, stores 135 with the event, prints it, and the list shows the row
// closed with closing no longer offered.
TEST_F(EmissaoMDFAutoridade, EncerrarOnTheListClosesTheSelectedManifest)
{
    const int id = autorizado();
    saida.pedidos.clear();
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    ASSERT_EQ(tela.Dados().campo(QStringLiteral("ID")).asInteger(), id);
    auto *encerrar = tela.findChild<QPushButton *>(QStringLiteral("btnEncerrar"));
    ASSERT_TRUE(encerrar && encerrar->isEnabled());
    QTest::mouseClick(encerrar, Qt::LeftButton);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoEvento).size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(eventos(id), 1);
    EXPECT_EQ(saida.pedidos.size(), 1u);
    EXPECT_EQ(tela.Dados().campo(QStringLiteral("ID")).asInteger(), id);
    EXPECT_EQ(tela.Dados().campo(QStringLiteral("CSTAT")).asInteger(), 135);
    EXPECT_FALSE(encerrar->isEnabled());
}

// "Encerrar" on a manifest not yet authorised (signed, never sent) says that only
// an authorised one can be closed, and sends nothing.
TEST_F(EmissaoMDFAutoridade, EncerrarOnAManifestNotAuthorisedSaysSoAndSendsNothing)
{
    const int id = novo();
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 0);
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    ASSERT_EQ(tela.Dados().campo(QStringLiteral("ID")).asInteger(), id);
    auto *encerrar = tela.findChild<QPushButton *>(QStringLiteral("btnEncerrar"));
    ASSERT_TRUE(encerrar && encerrar->isEnabled());
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Somente um MDF-e autorizado pode ser encerrado!"));
    QTest::mouseClick(encerrar, Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoEvento).isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(eventos(id), 0);
}

// The stored closure event through the MDF-e family's hook of the events viewer: its
// printout exported as PDF.
TEST_F(EmissaoMDFAutoridade, TheEventsHookExportsAStoredClosure)
{
    const int id = autorizado();
    operacao(id).Encerra();
    ASSERT_EQ(eventos(id), 1);
    const QString xml =
        valor(QStringLiteral("SELECT XML FROM MDF_EVENTOS WHERE ID_MDF = :ID"), {{"ID", id}}).asString();
    TRegistroEventos::limpa();
    RegistraTelasMDF();
    const TRegistroEventos::Gancho *g = TRegistroEventos::gancho(58);
    ASSERT_NE(g, nullptr);
    const QString pasta = arquivos.filePath(QStringLiteral("eventos"));
    g->ExportarPDF(xml, pasta);
    const QStringList pdfs = QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfs[0].endsWith(QStringLiteral("-procEventoMDFe.pdf"))) << pdfs[0].toStdString();
    EXPECT_TRUE(pdfs[0].contains(col(id, "CHAVE").asString()));
    saida.pedidos.clear();
    g->Imprimir(xml);
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(QStringLiteral("ENCERRAMENTO"),
                                                                                  Qt::CaseInsensitive));
    TRegistroEventos::limpa();
}

// The e-mail from the list: the screen disabled with its progress bar and callback
// while the job runs, each step shown, everything put back afterwards.
TEST_F(EmailMotoristas, TheListShowsTheStepsAndRemovesItsCallback)
{
    const int id = autorizado();
    TQVBase base(false);
    TQVBase *const anterior = Base;
    Base = &base;
    struct Restaura {
        TQVBase *anterior;
        ~Restaura()
        {
            Base = anterior;
            TFormMDF::setAguardar({});
        }
    } restaura{anterior};
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    auto *barra = tela.findChild<QProgressBar *>(QStringLiteral("ProgressBarra"));
    auto *status = tela.findChild<QLabel *>(QStringLiteral("LabelStatus"));
    EXPECT_FALSE(barra->isVisible());
    QStringList vistos;
    TFormMDF::setAguardar([&](int ms) {
        pausas << ms;
        EXPECT_TRUE(bool(Base->OnProgresso));
        EXPECT_TRUE(barra->isVisible());
        EXPECT_FALSE(tela.isEnabled());
        vistos << QStringLiteral("%1/%2 %3").arg(barra->value()).arg(barra->maximum()).arg(status->text());
    });
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja enviar MDF por email aos Motoristas?"), true);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnEmail")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(smtp.mensagens().size(), 1);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("1/6 Definindo Locais..."),
                                   QStringLiteral("2/6 Exportando MDF selecionada..."),
                                   QStringLiteral("4/6 Verificando arquivos...")}));
    EXPECT_EQ(status->text(), QStringLiteral("Email enviado com sucesso!!!"));
    EXPECT_FALSE(barra->isVisible());
    EXPECT_FALSE(bool(Base->OnProgresso));
    EXPECT_TRUE(tela.isEnabled());
    // No at the question sends nothing.
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja enviar MDF por email aos Motoristas?"), false);
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnEmail")), Qt::LeftButton);
    EXPECT_EQ(smtp.mensagens().size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
}

// The e-mail gives the drivers only an authorised manifest: a draft signed in
// contingency is refused before anything is written, and stays a draft.
TEST_F(EmailMotoristas, TheEmailOfAContingencyDraftIsRefusedAndTheDraftStaysOne)
{
    const int id = novo();
    const PausasDaLista esperas{pausas};
    TFormMDF tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    ASSERT_EQ(tela.Dados().campo(QStringLiteral("ID")).asInteger(), id);
    cfg().setNF_Contigencia(true);
    salvaNoEditor(tela);
    const QStringList rascunho = linhaInteira(id);
    ASSERT_EQ(rascunho[1], QStringLiteral("0"));
    ASSERT_EQ(rascunho[0].mid(34, 1), QStringLiteral("2"));

    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja enviar MDF por email aos Motoristas?"), true);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Só é permitido o envio de MDFs autorizadas!"));
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnEmail")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
    EXPECT_TRUE(saida.pedidos.empty());
    EXPECT_EQ(linhaInteira(id), rascunho);
}

} // namespace
