// The issuing operations of a CTE row end to end: the embedded database, the CT-e
// authority over TLS (each request checked against its schemas and its signature by
// xmlsec1) and the printouts recorded in place of the printer.
#include "FixturaCTE.h"

#include "../AutoridadeTransporte.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "cte/model/CTeClasses.h"
#include "cte/webservices/ZIDeCTeWebServices.h"
#include "cte/xml/CTeXmlReader.h"
#include "peers/AutoridadeCTe.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/pdf/FerramentasPdf.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/cte";

class EmissaoCTEAutoridade : public EmissaoCTEComAutoridade
{
protected:
    // A new row with its children, never transmitted; its id.
    int novo()
    {
        const int id = linha(1, ++numero);
        filhos(id);
        return id;
    }
    TCTE operacao(int id)
    {
        TCTE c = cte();
        c.ID_CTE = id;
        return c;
    }
    Valor col(int id, const char *c)
    {
        return valor(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    QByteArray xmlDe(int id) { return col(id, "XML").asString().toUtf8(); }
    int eventos(int id) { return conta(QStringLiteral("SELECT COUNT(*) FROM CTE_EVENTOS WHERE ID_CTE = :ID"), id); }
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
        operacao(id).Transmitir(id);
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
    // The row holds the signed document as built, under its key, without protocol, and
    // nothing was printed.
    void confereAssinadoSemProtocolo(int id)
    {
        EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
        const QByteArray xml = xmlDe(id);
        EXPECT_FALSE(xml.contains("<cteProc"));
        EXPECT_EQ(TextosXPath(xml, "//c:infCte/@Id", "c", kNs).value(0).mid(3), col(id, "CHAVE").asString());
        QString verificacao;
        EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infCte"), verificacao), 0) << verificacao.toStdString();
        EXPECT_TRUE(saida.pedidos.empty());
    }
    void esperaJustificativa(bool aceita = true)
    {
        roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), aceita,
                        QStringLiteral("Carga devolvida ao remetente antes da viagem"));
    }

    int numero = 400;
};

// ---------------------------------------------------------------- transmission

TEST_F(EmissaoCTEAutoridade, AnAuthorisedCTeKeepsItsProtocolItsProcessedXmlAndIsPrintedAndExported)
{
    const int id = novo();
    operacao(id).Transmitir(id);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    ASSERT_TRUE(autoridade->conhece(chave.toLatin1()));
    const AutoridadeCTe::Conhecimento noFisco = autoridade->conhecimento(chave.toLatin1());
    EXPECT_EQ(noFisco.modelo, QByteArray("57"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(noFisco.nProt));
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Autorizado o uso do CT-e"));
    const QByteArray xml = xmlDe(id);
    EXPECT_TRUE(xml.contains("<cteProc")) << xml.left(300).constData();
    EXPECT_EQ(TextosXPath(xml, "//c:cteProc/c:protCTe/c:infProt/c:nProt", "c", kNs),
              QStringList{QString::fromLatin1(noFisco.nProt)});
    EXPECT_EQ(TextosXPath(xml, "//c:infCte/@Id", "c", kNs), QStringList{QStringLiteral("CTe") + chave});
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("cte"), QStringLiteral("procCTe_v4.00.xsd")).toStdString(), "");
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infCte"), verificacao), 0) << verificacao.toStdString();
    guardaParaExame(QStringLiteral("cteProc-autorizado.xml"), xml);

    // The DACTE of the authorised CT-e, with its key and protocol.
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString texto = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(texto.contains(QString::fromLatin1(noFisco.nProt))) << texto.toStdString();

    // The export: the DACTE as PDF and the stored XML, named by the key, again and again.
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    TCTE e = operacao(id);
    e.Local = destino.path() + QLatin1Char('/');
    for (int vez = 0; vez < 2; ++vez) {
        e.Exportar();
        EXPECT_EQ(e.CHAVE, chave);
        EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{chave + QStringLiteral("-cte.pdf"), chave + QStringLiteral(".xml")}));
        QFile exportado(destino.filePath(chave + QStringLiteral(".xml")));
        ASSERT_TRUE(exportado.open(QIODevice::ReadOnly));
        EXPECT_EQ(exportado.readAll(), xml);
        const QString pdf = destino.filePath(chave + QStringLiteral("-cte.pdf"));
        FerramentasPdf::Guarda(pdf, QStringLiteral("dacte-exportado.pdf"));
        EXPECT_TRUE(FerramentasPdf::Texto(pdf).contains(QString::fromLatin1(noFisco.nProt)));
    }
    EXPECT_EQ(saida.pedidos.size(), 1u) << "an export prints nothing";
}

// A rejection stores the authority's code and reason beside the signed document; it is
// told and nothing is printed.
TEST_F(EmissaoCTEAutoridade, ARejectedTransmissionStoresItsCodeAndPrintsNothing)
{
    const int id = novo();
    sefaz->enfileira(AutoridadeCTe::CaminhoSinc,
                     AutoridadeCTe::resposta(AutoridadeCTe::CaminhoSinc,
                                             AutoridadeCTe::retRecusa("retCTe", "2", 204,
                                                                      "Rejeicao: Duplicidade de CT-e")));
    roteiro->espera(Dialogos::Tipo::Aviso,
                    QString::fromUtf8("O CT-e não foi autorizado:\n204 - Rejeicao: Duplicidade de CT-e"));
    operacao(id).Transmitir(id);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 204);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Rejeicao: Duplicidade de CT-e"));
    confereAssinadoSemProtocolo(id);

    // Sent again, the row takes the authorisation under the same key.
    const QString chave = col(id, "CHAVE").asString();
    operacao(id).Transmitir(id);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(saida.pedidos.size(), 1u);
}

// A row the authority settled keeps its processed document: transmitting it again is
// refused as the list refuses it, and nothing is built, stored, sent or printed.
TEST_F(EmissaoCTEAutoridade, ASettledRowIsNotSentAgain)
{
    // Authorised, its cancellation registered but not yet consulted: still 100.
    const int id = autorizado();
    esperaJustificativa();
    operacao(id).Cancelar();
    ASSERT_EQ(eventos(id), 1);
    const int cancelado = autorizado();
    esperaJustificativa();
    operacao(cancelado).Cancelar();
    operacao(cancelado).Consultar();
    ASSERT_EQ(col(cancelado, "CSTAT").asInteger(), 101);
    ASSERT_TRUE(roteiro->cumprido());
    sefaz->limpa();

    AutoridadeTransporte::ConfereReenvioRecusado(
        *roteiro, *sefaz, saida, {{id, "Já autorizada!"}, {cancelado, "Cancelada!"}},
        [this](int i) { return linhaInteira(i); }, [this](int i) { return xmlDe(i); }, "<cteProc",
        [this](int i) { operacao(i).Transmitir(i); });
}

struct CasoSemResposta {
    const char *nome;
    SefazFalsa::Cenario cenario;
};

// A send whose request left and brought back no answer (the connection closed, an HTTP
// error) is told as one the authority may have received, with its cause; the row keeps
// the signed document as built, under its key, status 0 with the reason that sends the
// operator to query the key (and the cause). Nothing is printed.
TEST_F(EmissaoCTEAutoridade, ASendWithoutAnswerIsToldAndKeepsTheRowAsOneTheAuthorityMayHold)
{
    SefazFalsa::Cenario erroHttp;
    erroHttp.status = 500;
    erroHttp.corpo = "servidor em manutencao";
    const CasoSemResposta casos[] = {{"conexao derrubada", semResposta()}, {"erro HTTP", erroHttp}};
    for (const CasoSemResposta &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = novo();
        sefaz->enfileira(AutoridadeCTe::CaminhoSinc, c.cenario);
        const QString inicio =
            QString::fromUtf8("O CT-e foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido.\n");
        roteiro->espera(Dialogos::Tipo::Aviso, inicio);
        operacao(id).Transmitir(id);
        ASSERT_TRUE(roteiro->cumprido());
        const QString aviso = roteiro->mostrados().last().texto;
        EXPECT_GT(aviso.trimmed().size(), inicio.size()) << "the cause is lost";
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        const QString motivo = col(id, "XMOTIVO").asString();
        EXPECT_TRUE(motivo.startsWith(ProtocoloDFe::MotivoSemResposta() + QStringLiteral(" - "))) << motivo.toStdString();
        confereAssinadoSemProtocolo(id);
    }
}

// ---------------------------------------------------------------- the stored answer

TEST_F(EmissaoCTEAutoridade, SalvarRetornoStoresAllOrNothing)
{
    const int id = novo();
    const QStringList antes = linhaInteira(id);
    TCTE c = operacao(id);
    // No document: nothing at all is stored, not even the status.
    for (int modo : {0, 1, 2}) {
        cte::TZIDeCTe vazio;
        EXPECT_THROW(c.SalvarRetorno(vazio, modo), std::exception);
        EXPECT_EQ(linhaInteira(id), antes);
    }

    cte::TZIDeCTe componente;
    c.GerarCTe(componente, true);
    ASSERT_TRUE(c.SalvarRetorno(componente, 0));
    const cte::Conhecimento &doc = *componente.Conhecimentos().Items(0);
    EXPECT_EQ(col(id, "CHAVE").asString(), doc.NumID());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(id, "XMOTIVO").asString().isEmpty());
    EXPECT_EQ(xmlDe(id), doc.XMLOriginal().toUtf8());

    // An answer without a status: the reason says so.
    ASSERT_TRUE(c.SalvarRetorno(componente, 1));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Falha na Transmissão"));

    // The stored XML read back as it was written, the stream at its start.
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    TCTE leitura = operacao(id);
    ASSERT_TRUE(leitura.CarregarXML(b));
    EXPECT_EQ(b.pos(), 0);
    EXPECT_EQ(b.readAll(), xmlDe(id));
    EXPECT_EQ(leitura.CHAVE, doc.NumID());

    // A row without XML reads nothing.
    QBuffer vazio;
    vazio.open(QIODevice::ReadWrite);
    TCTE semXML = operacao(linha(1, 990));
    EXPECT_FALSE(semXML.CarregarXML(vazio));
    EXPECT_EQ(vazio.size(), 0);
}

// ---------------------------------------------------------------- consultation

// An answer without a status stores the failure on a row the authority has not
// settled; over an authorised row it decides nothing: told, and the row keeps its
// authorisation.
TEST_F(EmissaoCTEAutoridade, AConsultationWithoutStatusStoresTheFailureAndOneWithoutAnswerStoresNothing)
{
    const auto semSituacao = [this] {
        sefaz->enfileira(AutoridadeCTe::CaminhoConsulta,
                         AutoridadeCTe::resposta(AutoridadeCTe::CaminhoConsulta,
                                                 AutoridadeCTe::retConsSitCTe("2", 0, "Sem situacao")));
    };
    // A document built and stored, not answered yet.
    const int construido = novo();
    {
        TCTE c = operacao(construido);
        cte::TZIDeCTe componente;
        c.GerarCTe(componente, true);
        ASSERT_TRUE(c.SalvarRetorno(componente, 0));
    }
    const QString chave = col(construido, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    semSituacao();
    operacao(construido).Consultar();
    EXPECT_EQ(col(construido, "CSTAT").asInteger(), 0);
    EXPECT_EQ(col(construido, "XMOTIVO").asString(), QStringLiteral("Falha na Transmissão"));
    EXPECT_EQ(col(construido, "CHAVE").asString(), chave);
    EXPECT_FALSE(xmlDe(construido).contains("<protCTe"));
    const auto consultas = pedidos(AutoridadeCTe::CaminhoConsulta);
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_TRUE(
        consultas.first().pedido.contains("<chCTe>" + col(construido, "CHAVE").asString().toLatin1() + "</chCTe>"));

    const int id = autorizado();
    const QStringList autorizada = linhaInteira(id);
    semSituacao();
    roteiro->espera(Dialogos::Tipo::Aviso,
                    QStringLiteral("A resposta da consulta (Falha na Transmissão) não é uma decisão da SEFAZ sobre "
                                   "este CT-e: nada foi gravado.\nO CT-e continua 100 - Autorizado o uso do CT-e"));
    operacao(id).Consultar();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhaInteira(id), autorizada);

    // The authority still holds it authorised.
    operacao(id).Consultar();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Autorizado o uso do CT-e"));

    // No answer: the component's error reaches the caller and nothing is stored.
    const QStringList antes = linhaInteira(id);
    sefaz->enfileira(AutoridadeCTe::CaminhoConsulta, semResposta());
    EXPECT_THROW(operacao(id).Consultar(), std::exception);
    EXPECT_EQ(linhaInteira(id), antes);

    // A row without XML is told; nothing is sent.
    sefaz->limpa();
    const int semXML = linha(1, 991);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encontrado!"));
    operacao(semXML).Consultar();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

// ---------------------------------------------------------------- cancellation

TEST_F(EmissaoCTEAutoridade, CancellationStoresTheEventAndTheConsultationAfterItStores101)
{
    const int id = autorizado();
    const QString nProt = col(id, "NPROT").asString();
    esperaJustificativa();
    operacao(id).Cancelar();
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(eventos(id), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << "the status follows at the consultation";

    // What was sent: the authorisation's protocol, the justification, signed.
    const QList<QByteArray> recebidos = autoridade->eventosRecebidos();
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_TRUE(recebidos[0].contains("<tpEvento>110111</tpEvento>"));
    EXPECT_TRUE(recebidos[0].contains("<nProt>" + nProt.toLatin1() + "</nProt>"));

    const QByteArray evento =
        valor(QStringLiteral("SELECT XML FROM CTE_EVENTOS WHERE ID_CTE = :ID"), {{"ID", id}}).asString().toUtf8();
    EXPECT_TRUE(evento.contains("<procEventoCTe"));
    EXPECT_TRUE(evento.contains("Carga devolvida ao remetente antes da viagem"));
    EXPECT_TRUE(evento.contains("<cStat>135</cStat>"));
    EXPECT_EQ(ValidarContraSchema(evento, QStringLiteral("cte"), QStringLiteral("procEventoCTe_v4.00.xsd")).toStdString(),
              "");
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(evento, QStringLiteral("infEvento"), verificacao), 0) << verificacao.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA FROM CTE_EVENTOS WHERE ID_CTE = :ID"), {{"ID", id}}).asDate(),
              QDate::currentDate());
    guardaParaExame(QStringLiteral("procEventoCTe-cancelamento.xml"), evento);

    operacao(id).Consultar();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Cancelamento de CT-e homologado"));
    const AutoridadeCTe::Conhecimento noFisco = autoridade->conhecimento(col(id, "CHAVE").asString().toLatin1());
    ASSERT_EQ(noFisco.eventos.size(), 1);
    EXPECT_TRUE(noFisco.eventos[0].contains("<nProt>" + col(id, "NPROT").asString().toLatin1() + "</nProt>"))
        << "the cancellation's protocol";
    EXPECT_TRUE(xmlDe(id).contains("<cteProc"));
    guardaParaExame(QStringLiteral("cteProc-cancelado.xml"), xmlDe(id));
}

struct CasoRecusa {
    const char *nome;
    std::function<void(SefazFalsa &, AutoridadeCTe &)> prepara;
    const char *aviso;
};

// A cancellation the authority does not register, for the event or for the whole
// request, is told with its code and reason; nothing is stored.
TEST_F(EmissaoCTEAutoridade, ACancellationNotRegisteredIsToldAndStoresNothing)
{
    const CasoRecusa casos[] = {
        {"recusada como um todo",
         [](SefazFalsa &s, AutoridadeCTe &) {
             s.enfileira(AutoridadeCTe::CaminhoEvento,
                         AutoridadeCTe::resposta(AutoridadeCTe::CaminhoEvento,
                                                 AutoridadeCTe::retEvento("2", 215, "Rejeicao: Falha no schema XML",
                                                                          "", "", 0, "")));
         },
         "Ocorreram erros ao enviar o cancelamento:\rLote: 1\rAmbiente: 2\rOrgao: 41\rStatus: 215\r"
         "Motivo: Rejeicao: Falha no schema XML"},
        {"evento recusado",
         [](SefazFalsa &, AutoridadeCTe &a) { a.registraComo(573, "Rejeicao: Duplicidade de evento"); },
         "Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: 573\rMotivo: Rejeicao: Duplicidade de evento"},
    };
    const int id = autorizado();
    const QStringList antes = linhaInteira(id);
    for (const CasoRecusa &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara(*sefaz, *autoridade);
        esperaJustificativa();
        roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        operacao(id).Cancelar();
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(linhaInteira(id), antes);
    }

    // Without an answer the component's error reaches the caller; nothing is stored.
    autoridade->registraComo(135);
    sefaz->enfileira(AutoridadeCTe::CaminhoEvento, semResposta());
    esperaJustificativa();
    EXPECT_THROW(operacao(id).Cancelar(), std::exception);
    EXPECT_EQ(linhaInteira(id), antes);

    // Registered at last, and refused once cancelled.
    esperaJustificativa();
    operacao(id).Cancelar();
    EXPECT_EQ(eventos(id), 1);
    const QStringList cancelado = linhaInteira(id);
    esperaJustificativa();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Código: 218"));
    operacao(id).Cancelar();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhaInteira(id), cancelado);
}

TEST_F(EmissaoCTEAutoridade, CancellingWithTheDialogClosedSendsAndStoresNothing)
{
    const int id = autorizado();
    const QStringList antes = linhaInteira(id);
    esperaJustificativa(false);
    operacao(id).Cancelar();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(linhaInteira(id), antes);
}

// ---------------------------------------------------------------- printing

TEST_F(EmissaoCTEAutoridade, PrintingTakesTheStoredDocumentWithTheLogo)
{
    const int id = autorizado();
    const QString arquivoLogo = AutoridadeTransporte::Logo(arquivos.path());
    ASSERT_FALSE(arquivoLogo.isEmpty());
    cfg().setNF_Local_LogoNFe(arquivoLogo);
    operacao(id).Imprimir();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString texto = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(texto.contains(col(id, "NPROT").asString())) << texto.toStdString();

    const int semXML = linha(1, 992);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encontrado!"));
    operacao(semXML).Imprimir();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(saida.pedidos.size(), 1u);

    // A stored text whose only CT-e is in a comment: told with the reader's reason.
    executa(QStringLiteral("UPDATE CTE SET XML = :XML WHERE ID = :ID"),
            {{"XML", QStringLiteral("<!-- <CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"/> -->")}, {"ID", semXML}});
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("O XML guardado do CTE não pôde ser lido.\n"
                                                          "Texto do CT-e recusado: nenhum CT-e fora de comentários."));
    operacao(semXML).Imprimir();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(saida.pedidos.size(), 1u);
}

// ---------------------------------------------------------------- the authority's CT-e OS path

// The CT-e OS goes by its own path and is authorised there; the CT-e's path refuses it.
TEST_F(EmissaoCTEAutoridade, TheAuthorityTakesTheCTeOSOnItsOwnPath)
{
    cte::TZIDeCTe c;
    TCTE t = cte();
    t.ConfigurarCTe(c);
    c.Configuracoes().Geral().SetModeloDF(cte::TModeloCTe::moCTeOS);
    cte::Conhecimento *k = c.Conhecimentos().Add();
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/cte/dados/cteos.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    cte::TCTeXmlReader leitor(&k->CTe());
    leitor.setArquivo(QString::fromUtf8(f.readAll()));
    leitor.LerXml();
    k->CTe().procCTe = cte::TProcCTe{};
    k->CTe().signature = TSignature{};
    k->CTe().infCTeSupl = cte::TinfCTeSupl{};
    k->CTe().emit.CNPJCPF = QStringLiteral("11222333000181");
    k->CTe().ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    k->CTe().ide.cCT = 0;

    ASSERT_TRUE(c.Enviar(QStringLiteral("1"), false, false));
    const auto envios = pedidos(AutoridadeCTe::CaminhoOS);
    ASSERT_EQ(envios.size(), 1);
    EXPECT_TRUE(pedidos(AutoridadeCTe::CaminhoSinc).isEmpty());
    const QByteArray chave = k->NumID().toLatin1();
    ASSERT_TRUE(autoridade->conhece(chave));
    EXPECT_EQ(autoridade->conhecimento(chave).modelo, QByteArray("67"));
    EXPECT_EQ(k->cStat(), 100);
    EXPECT_EQ(k->CTe().procCTe.nProt, QString::fromLatin1(autoridade->conhecimento(chave).nProt));
    const QByteArray proc = k->XMLOriginal().toUtf8();
    EXPECT_EQ(ValidarContraSchema(proc, QStringLiteral("cte"), QStringLiteral("procCTeOS_v4.00.xsd")).toStdString(), "");
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(proc, QStringLiteral("infCte"), verificacao), 0) << verificacao.toStdString();
}

} // namespace
