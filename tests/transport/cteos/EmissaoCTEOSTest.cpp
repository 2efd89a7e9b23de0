// The issuing operations of a CTEOS row end to end: the embedded database, the CT-e
// authority over TLS (each request checked against its schemas and its signature by
// xmlsec1) and the printouts recorded in place of the printer.
#include "FixturaCTEOS.h"

#include "../AutoridadeTransporte.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "peers/AutoridadeCTe.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/pdf/FerramentasPdf.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/cte";

class EmissaoCTEOSAutoridade : public EmissaoCTEOSComAutoridade
{
protected:
    // A new row of the taker, never transmitted; its id.
    int novo()
    {
        Linha l;
        l.numero = ++numero;
        l.tomador = tomador;
        return linha(l);
    }
    TCTEOS operacao(int id)
    {
        TCTEOS c = cteos();
        c.ID_CTEOS = id;
        return c;
    }
    Valor col(int id, const char *c)
    {
        return valor(QStringLiteral("SELECT %1 FROM CTEOS WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    QByteArray xmlDe(int id) { return col(id, "XML").asString().toUtf8(); }
    int eventos(int id)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM CTEOS_EVENTOS WHERE ID_CTEOS = :ID"), {{"ID", id}})
            .asInteger();
    }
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
    void esperaJustificativa(bool aceita = true)
    {
        roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), aceita,
                        QStringLiteral("Viagem cancelada pelo contratante antes da partida"));
    }

    int numero = 700;
};

// ---------------------------------------------------------------- transmission

TEST_F(EmissaoCTEOSAutoridade, AnAuthorisedCTeOSKeepsItsProtocolItsProcessedXmlAndIsPrintedAndExported)
{
    const int id = novo();
    operacao(id).Transmitir(id);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    ASSERT_TRUE(autoridade->conhece(chave.toLatin1()));
    const AutoridadeCTe::Conhecimento noFisco = autoridade->conhecimento(chave.toLatin1());
    EXPECT_EQ(noFisco.modelo, QByteArray("67"));
    // Sent on the CT-e OS's own path, once.
    int envios = 0;
    for (const auto &p : sefaz->requisicoes())
        envios += p.caminho == AutoridadeCTe::CaminhoOS;
    EXPECT_EQ(envios, 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(noFisco.nProt));
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Autorizado o uso do CT-e"));
    const QByteArray xml = xmlDe(id);
    EXPECT_TRUE(xml.contains("<cteOSProc")) << xml.left(300).constData();
    EXPECT_EQ(TextosXPath(xml, "//c:cteOSProc/c:protCTe/c:infProt/c:nProt", "c", kNs),
              QStringList{QString::fromLatin1(noFisco.nProt)});
    EXPECT_EQ(TextosXPath(xml, "//c:infCte/@Id", "c", kNs), QStringList{QStringLiteral("CTe") + chave});
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("cte"), QStringLiteral("procCTeOS_v4.00.xsd")).toStdString(), "");
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infCte"), verificacao), 0) << verificacao.toStdString();
    guardaParaExame(QStringLiteral("cteOSProc-autorizado.xml"), xml);

    // The DACTE of the authorised CT-e OS, with its protocol.
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString texto = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(texto.contains(QString::fromLatin1(noFisco.nProt))) << texto.toStdString();

    // The export: the DACTE as PDF and the stored XML, named by the key.
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    TCTEOS e = operacao(id);
    e.Local = destino.path() + QLatin1Char('/');
    e.Exportar();
    EXPECT_EQ(e.CHAVE, chave);
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{chave + QStringLiteral("-cte.pdf"), chave + QStringLiteral(".xml")}));
    QFile exportado(destino.filePath(chave + QStringLiteral(".xml")));
    ASSERT_TRUE(exportado.open(QIODevice::ReadOnly));
    EXPECT_EQ(exportado.readAll(), xml);
    const QString pdf = destino.filePath(chave + QStringLiteral("-cte.pdf"));
    FerramentasPdf::Guarda(pdf, QStringLiteral("dacte-cteos-exportado.pdf"));
    EXPECT_TRUE(FerramentasPdf::Texto(pdf).contains(QString::fromLatin1(noFisco.nProt)));
    EXPECT_EQ(saida.pedidos.size(), 1u) << "an export prints nothing";

    // Printed again from the stored document.
    operacao(id).Imprimir();
    ASSERT_EQ(saida.pedidos.size(), 2u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[1].documento).contains(QString::fromLatin1(noFisco.nProt)));
}

// A rejection stores the authority's code and reason beside the signed document; it is
// told and nothing is printed. Sent again, the row takes the authorisation under the
// same key.
TEST_F(EmissaoCTEOSAutoridade, ARejectedTransmissionStoresItsCodeAndPrintsNothing)
{
    const int id = novo();
    sefaz->enfileira(AutoridadeCTe::CaminhoOS,
                     AutoridadeCTe::resposta(AutoridadeCTe::CaminhoOS,
                                             AutoridadeCTe::retRecusa("retCTeOS", "2", 539,
                                                                      "Rejeicao: Duplicidade de CT-e com diferenca "
                                                                      "na chave de acesso")));
    roteiro->espera(Dialogos::Tipo::Aviso,
                    QString::fromUtf8("O CT-e OS não foi autorizado:\n539 - Rejeicao: Duplicidade de CT-e com "
                                      "diferenca na chave de acesso"));
    operacao(id).Transmitir(id);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 539);
    EXPECT_EQ(col(id, "XMOTIVO").asString(),
              QStringLiteral("Rejeicao: Duplicidade de CT-e com diferenca na chave de acesso"));
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    const QByteArray xml = xmlDe(id);
    EXPECT_TRUE(xml.contains("<CTeOS"));
    EXPECT_FALSE(xml.contains("<cteOSProc"));
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(TextosXPath(xml, "//c:infCte/@Id", "c", kNs).value(0).mid(3), chave);
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infCte"), verificacao), 0) << verificacao.toStdString();
    EXPECT_TRUE(saida.pedidos.empty());

    operacao(id).Transmitir(id);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_TRUE(xmlDe(id).contains("<cteOSProc"));
    EXPECT_EQ(saida.pedidos.size(), 1u);
}

// A send whose request left and brought back no answer is told as one the authority
// may have received, with its cause; the row keeps its key and signed document, status
// 0 with the reason that sends the operator to query the key. Nothing is printed.
TEST_F(EmissaoCTEOSAutoridade, ASendWithoutAnswerIsToldAndKeepsTheRowAsOneTheAuthorityMayHold)
{
    const int id = novo();
    sefaz->enfileira(AutoridadeCTe::CaminhoOS, AutoridadeTransporte::SemResposta());
    const QString inicio =
        QString::fromUtf8("O CT-e OS foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido.\n");
    roteiro->espera(Dialogos::Tipo::Aviso, inicio);
    operacao(id).Transmitir(id);
    ASSERT_TRUE(roteiro->cumprido());
    EXPECT_GT(roteiro->mostrados().last().texto.trimmed().size(), inicio.size()) << "the cause is lost";
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString motivo = col(id, "XMOTIVO").asString();
    EXPECT_TRUE(motivo.startsWith(ProtocoloDFe::MotivoSemResposta() + QStringLiteral(" - "))) << motivo.toStdString();
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    const QByteArray xml = xmlDe(id);
    EXPECT_TRUE(xml.contains("<CTeOS"));
    EXPECT_FALSE(xml.contains("<cteOSProc"));
    EXPECT_EQ(TextosXPath(xml, "//c:infCte/@Id", "c", kNs).value(0).mid(3), col(id, "CHAVE").asString());
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infCte"), verificacao), 0) << verificacao.toStdString();
    guardaParaExame(QStringLiteral("cteos-sem-resposta.xml"), xml);
    EXPECT_TRUE(saida.pedidos.empty());
}

// A row the authority settled keeps its processed document: transmitting it again is
// refused as the list refuses it, and nothing is built, stored, sent or printed.
TEST_F(EmissaoCTEOSAutoridade, ASettledRowIsNotSentAgain)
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
        [this](int i) { return linhaInteira(i); }, [this](int i) { return xmlDe(i); }, "<cteOSProc",
        [this](int i) { operacao(i).Transmitir(i); });
}

// ---------------------------------------------------------------- the stored answer

TEST_F(EmissaoCTEOSAutoridade, SalvarRetornoStoresAllOrNothing)
{
    const int id = novo();
    const QStringList antes = linhaInteira(id);
    TCTEOS c = operacao(id);
    // No document: nothing at all is stored, not even the status.
    for (int modo : {0, 1, 2}) {
        cte::TZIDeCTe vazio;
        EXPECT_THROW(c.SalvarRetorno(vazio, modo, QStringLiteral("41261211222333000181670010000007011234567890")),
                     std::exception);
        EXPECT_EQ(linhaInteira(id), antes);
    }

    cte::TZIDeCTe componente;
    c.GerarCTeOS(componente, true);
    ASSERT_TRUE(c.SalvarRetorno(componente, 0));
    const cte::Conhecimento &doc = *componente.Conhecimentos().Items(0);
    EXPECT_EQ(col(id, "CHAVE").asString(), doc.NumID());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(xmlDe(id), doc.XMLOriginal().toUtf8());

    // A send without a protocol: the reason says so.
    ASSERT_TRUE(c.SalvarRetorno(componente, 1));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Falha na Transmissão"));

    // The stored XML read back as it was written, the stream at its start.
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    TCTEOS leitura = operacao(id);
    ASSERT_TRUE(leitura.CarregarXML(b));
    EXPECT_EQ(b.pos(), 0);
    EXPECT_EQ(b.readAll(), xmlDe(id));
    EXPECT_EQ(leitura.CHAVE, doc.NumID());
}

struct CasoSemDocumento {
    const char *nome;
    bool pedeJustificativa;
    std::function<void(TCTEOS &)> opera;
};

// Every operation on the stored document tells that a row never built has none, and
// sends, prints, writes and stores nothing.
TEST_F(EmissaoCTEOSAutoridade, ARowWithoutItsDocumentIsToldAndNothingIsSentOrStored)
{
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    const CasoSemDocumento casos[] = {
        {"consultar", false, [](TCTEOS &c) { c.Consultar(); }},
        {"imprimir", false, [](TCTEOS &c) { c.Imprimir(); }},
        {"exportar", false,
         [&destino](TCTEOS &c) {
             c.Local = destino.path() + QLatin1Char('/');
             c.Exportar();
         }},
        {"cancelar", true, [](TCTEOS &c) { c.Cancelar(); }},
    };
    const int id = novo();
    const QStringList antes = linhaInteira(id);
    for (const CasoSemDocumento &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.pedeJustificativa)
            esperaJustificativa();
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encontrado!"));
        TCTEOS os = operacao(id);
        c.opera(os);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(sefaz->requisicoes().isEmpty());
        EXPECT_TRUE(saida.pedidos.empty());
        EXPECT_TRUE(QDir(destino.path()).isEmpty());
        EXPECT_EQ(linhaInteira(id), antes);
    }
}

// ---------------------------------------------------------------- consultation, cancellation

TEST_F(EmissaoCTEOSAutoridade, CancellationStoresTheEventAndTheConsultationAfterItStores101)
{
    const int id = autorizado();
    operacao(id).Consultar();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);

    const QString nProt = col(id, "NPROT").asString();
    esperaJustificativa();
    operacao(id).Cancelar();
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(eventos(id), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << "the status follows at the consultation";

    const QList<QByteArray> recebidos = autoridade->eventosRecebidos();
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_TRUE(recebidos[0].contains("<tpEvento>110111</tpEvento>"));
    EXPECT_TRUE(recebidos[0].contains("<nProt>" + nProt.toLatin1() + "</nProt>"));
    EXPECT_TRUE(recebidos[0].contains("<chCTe>" + col(id, "CHAVE").asString().toLatin1() + "</chCTe>"));

    const QByteArray evento =
        valor(QStringLiteral("SELECT XML FROM CTEOS_EVENTOS WHERE ID_CTEOS = :ID"), {{"ID", id}}).asString().toUtf8();
    EXPECT_TRUE(evento.contains("<procEventoCTe"));
    EXPECT_TRUE(evento.contains("Viagem cancelada pelo contratante antes da partida"));
    EXPECT_TRUE(evento.contains("<cStat>135</cStat>"));
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(evento, QStringLiteral("infEvento"), verificacao), 0) << verificacao.toStdString();
    guardaParaExame(QStringLiteral("procEventoCTeOS-cancelamento.xml"), evento);

    operacao(id).Consultar();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Cancelamento de CT-e homologado"));
    EXPECT_TRUE(xmlDe(id).contains("<cteOSProc"));
}

struct CasoRecusa {
    const char *nome;
    std::function<void(SefazFalsa &, AutoridadeCTe &)> prepara;
    const char *aviso;
};

// A cancellation the authority does not register, for the event or for the whole
// request (no answer item at all), is told with its code and reason; nothing is stored.
TEST_F(EmissaoCTEOSAutoridade, ACancellationNotRegisteredIsToldAndStoresNothing)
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

    // The dialog closed: nothing is sent, nothing stored.
    sefaz->limpa();
    esperaJustificativa(false);
    operacao(id).Cancelar();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(linhaInteira(id), antes);
}

} // namespace
