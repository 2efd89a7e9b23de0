// The protocol query, the events, the query of the manifests not closed and the
// distribution, end to end over TLS against an authority that remembers what it
// authorised: each request checked against its official schema, each signature by
// xmlsec1, and the files the component writes read back.
#include "../componente/AjudaComponenteMDFe.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/webservices/ZIDeMDFeNomes.h"
#include "mdfe/webservices/ZIDeMDFeWebServices.h"
#include "peers/AutoridadeMDFe.h"
#include "testutil/Ambiente.h"
#include "testutil/autoridade/AutoridadeTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace mdfe;

namespace {

const QByteArray NsMDFe = "http://www.portalfiscal.inf.br/mdfe";

// Every file under the folder, by its path relative to it.
QStringList arquivosEm(const QString &pasta)
{
    // The list is sorted because QDirIterator gives files in no fixed order, and the tests compare
    // a list taken before a step with one taken after it.
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // The test is on the full path, before it is made relative. What lies under a sefaz folder
        // and the services table do not count, so a test can expect an empty list when the
        // component wrote nothing.
        if (!f.contains(QLatin1String("/sefaz/")) && !f.endsWith(QLatin1String("servicos.ini")))
            r << QDir(pasta).relativeFilePath(f);
    }
    r.sort();
    return r;
}

QByteArray lerArquivo(const QString &caminho)
{
    // A file that is missing or cannot be opened reads as empty, just like an empty one. Callers
    // therefore assert that the content is not empty, or look for a text in it, before trusting a
    // comparison.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture of the tests that need a server: the inherited fake server records the requests,
// AutoridadeMDFe answers them and keeps what it authorised, and the component talks to both
// through a services table written in SetUp. A test usually sends a manifest with enviar(),
// prepares one event with novoEvento(), sends it, and then reads the answer through evento(), the
// requests through pedidos() and the files through arquivosEm().
class EventosWebMDFe : public AutoridadeTeste
{
protected:
    void SetUp() override
    {
        AutoridadeTeste::SetUp();
        // A fatal assertion inside the base SetUp leaves that function but not this one. Without
        // this check the next lines would go on to use a server that may not have been created.
        if (HasFatalFailure())
            return;
        const QString schemas = Ambiente::pastaRecursos() + QStringLiteral("/schemas/");
        // The authority is given two schema folders, one for the manifest services and one for the
        // distribution, since the requests of both are validated.
        autoridade = std::make_unique<AutoridadeMDFe>(*sefaz, schemas + QStringLiteral("mdfe"),
                                                      schemas + QStringLiteral("mdfe_dist_dfe"));
        c = NovoComponenteMDFe(pasta.path());
        // Every state goes to the national server, as in the built-in table.
        apontar(*c, "[MDFe_PR_H]\r\nUsar=MDFe_SVRS_H\r\n[MDFe_SP_H]\r\nUsar=MDFe_SVRS_H\r\n[MDFe_SVRS_H]\r\n"
                        + autoridade->tabelaServicos() + "URL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode\r\n");
        // Kept so that a failed assertion can print what the component logged, and so that tests
        // can look for a given warning in it.
        c->OnGerarLog = [this](const QString &l, bool &) { log << l; };
        // Each change is stored as a number, so the whole sequence can be compared at once, such
        // as 4 and then 0 around one query. Tests that compare it clear the list first, to drop
        // the changes made by earlier calls.
        c->OnStatusChange = [this] { estados << int(c->Status()); };
    }

    void TearDown() override
    {
        // Whatever a test did, every request reached the authority well formed and valid.
        if (sefaz && autoridade) {
            // This looks at the requests still recorded: a limpa() during a test takes the earlier
            // ones out of this check. The list of failures kept by the authority is checked
            // separately on the next line.
            semFalha(sefaz->requisicoes());
            EXPECT_TRUE(autoridade->falhas().isEmpty()) << autoridade->falhas().join(QLatin1Char('\n')).toStdString();
        }
    }

    void salvarTudo()
    {
        c->Configuracoes().Arquivos().setSalvar(true);
        c->Configuracoes().Arquivos().setSalvarEvento(true);
        c->Configuracoes().Arquivos().setAdicionarLiteral(true);
    }

    // Sends one minimal manifest and hands back the pointer to it. The manifest stays in the
    // component's list, so the pointer must not be used once that list is cleared. A failure is
    // reported with EXPECT, because ASSERT cannot be used in a function that returns a value, so
    // the test goes on after it.
    TManifesto *enviar()
    {
        TManifesto *m = AdicionarMinimo(*c);
        EXPECT_TRUE(c->Enviar(QStringLiteral("1"))) << log.join(QLatin1Char('\n')).toStdString();
        return m;
    }

    // One event in the component's list, with what its type needs; key, CNPJ and
    // sequence left for the component to fill.
    TInfEvento &novoEvento(TZIDeTipoEvento tipo, const QString &chave = QString())
    {
        // Clearing first keeps the list at one item, which is what evento() reads, and gives the
        // new event an empty answer. A reference returned by an earlier call, or one into the old
        // event's answer, is no longer valid after this, so tests copy the values they need later.
        c->EventoMDFe().Evento.Clear();
        TInfEvento &inf = c->EventoMDFe().Evento.New()->InfEvento;
        inf.tpEvento = tipo;
        // Left empty unless a test passes a key; the component then fills it from the loaded
        // manifest.
        inf.chMDFe = chave;
        inf.dhEvento = QDateTime::currentDateTime();
        if (tipo == TZIDeTipoEvento::teCancelamento)
            inf.detEvento.xJust = QStringLiteral("Carga devolvida ao remetente antes da viagem");
        // The closure's protocol is not set here, so each test that closes a manifest sets nProt
        // itself. The place of closure is in state 35, and the municipality code starts with the
        // same two digits; it need not be the state of the key, which is 41 in these tests.
        if (tipo == TZIDeTipoEvento::teEncerramento) {
            inf.detEvento.dtEnc = QDate::currentDate();
            inf.detEvento.cUF = 35;
            inf.detEvento.cMun = 3550308;
        }
        return inf;
    }

    const TInfEventoCollectionItem &evento() const { return *c->EventoMDFe().Evento.GetItem(0); }

    // Declared before the component, so it is destroyed after it.
    std::unique_ptr<AutoridadeMDFe> autoridade;
    std::unique_ptr<TZIDeMDFe> c;
    QStringList log;
    QList<int> estados;
};

// ---------------------------------------------------------------- protocol query

TEST_F(EventosWebMDFe, EnviaConsultaCancelaEConsultaDeNovo)
{
    salvarTudo();
    TManifesto *m = enviar();
    const QString chave = m->NumID();
    // A copy, because later steps compare it with what other services and the manifest hold after
    // they have been changed.
    const QString autorizacao = c->WebServices().Enviar().Protocolo;
    ASSERT_FALSE(autorizacao.isEmpty());
    // The facade mirrors the send's answer in the result service.
    EXPECT_EQ(c->WebServices().Retorno().cStat, 100);
    EXPECT_EQ(c->WebServices().Retorno().Protocolo, autorizacao);
    EXPECT_EQ(c->WebServices().Retorno().xMotivo, c->WebServices().Enviar().xMotivo);

    // Drops the changes of the send, so that 4 and 0 below belong to the query alone.
    estados.clear();
    ASSERT_TRUE(c->Consultar());
    // A reference to the component's own service object: the checks after the second query,
    // further down, read the new answer through the same name.
    TMDFeConsulta &cons = c->WebServices().Consulta();
    EXPECT_EQ(cons.cStat, 100);
    EXPECT_EQ(cons.Protocolo, autorizacao);
    EXPECT_EQ(estados, (QList<int>{4, 0}));
    EXPECT_TRUE(m->XMLOriginal().contains(QLatin1String("<mdfeProc")));
    // No event is registered yet and the query was made without asking for the events, so the
    // document joining manifest and events is neither kept in memory nor written.
    EXPECT_TRUE(cons.XMLMDFeDFe.isEmpty());
    EXPECT_FALSE(arquivosEm(pasta.path()).join(QLatin1Char(' ')).contains(QLatin1String("-MDFeDFe.xml")));

    // The cancellation takes the protocol the manifest holds: no query first.
    sefaz->limpa();
    novoEvento(TZIDeTipoEvento::teCancelamento);
    // The argument is not the event's sequence: 7 is passed here and the request still carries
    // nSeqEvento 1, which the component filled in.
    ASSERT_TRUE(c->EnviarEvento(7)) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoConsulta).isEmpty());
    const auto ev = pedidos(AutoridadeMDFe::CaminhoEvento);
    ASSERT_EQ(ev.size(), 1);
    // 41 is the state at the start of the manifest's key, and the header of the request must carry
    // it.
    EXPECT_EQ(ev.first().cabecalhoSoap.value("cUF"), "41");
    EXPECT_TRUE(ev.first().pedido.contains("<nProt>" + autorizacao.toLatin1() + "</nProt>"));
    EXPECT_TRUE(ev.first().pedido.contains("<nSeqEvento>1</nSeqEvento>"));
    EXPECT_TRUE(ev.first().pedido.contains("<CNPJ>11222333000181</CNPJ>"));
    const TRetInfEvento &ret = evento().RetInfEvento;
    EXPECT_EQ(ret.cStat, 135);
    EXPECT_FALSE(ret.nProt.isEmpty());
    // The Id is "ID", the six digits of the type, the 44 characters of the key and the sequence in
    // two digits: 2 + 6 + 44 + 2 = 54. The file name checked below is the same text without "ID",
    // followed by the suffix.
    EXPECT_EQ(evento().InfEvento.Id, QStringLiteral("ID110111") + chave + QStringLiteral("01"));
    const QString arquivo = ret.NomeArquivo;
    EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("110111") + chave + QStringLiteral("01-procEventoMDFe.xml"));
    EXPECT_TRUE(arquivo.contains(QLatin1String("/Cancelamento/"))) << arquivo.toStdString();
    const QByteArray salvo = lerArquivo(arquivo);
    ASSERT_FALSE(salvo.isEmpty()) << arquivo.toStdString();
    EXPECT_EQ(ValidarSchemaMDFe(salvo, QStringLiteral("procEventoMDFe_v3.00.xsd")), QString());
    QString saida;
    // The signature is checked on the bytes read back from disk. Any change to the signed element
    // while the processed event was put together or saved would alter its digest and make xmlsec1
    // return something other than 0.
    EXPECT_EQ(VerificarComXmlsec1(salvo, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
    // Both sides are cut at the root element, so whatever stands before it, such as an XML
    // declaration, does not count in the comparison.
    EXPECT_EQ(ret.XML.toUtf8().mid(ret.XML.toUtf8().indexOf("<procEventoMDFe")), salvo.mid(salvo.indexOf("<procEventoMDFe")));
    // The same name has to appear in the service's own answer, not just in the event of the
    // component's list.
    EXPECT_EQ(c->WebServices().EnvEvento().RespostaEvento().retEvento.GetItem(0)->RetInfEvento.NomeArquivo, arquivo);

    // Cancelled: only the status follows; the authorisation and the XML stay.
    const QString xml = m->XMLOriginal();
    ASSERT_TRUE(c->Consultar());
    EXPECT_EQ(cons.cStat, 101);
    // The query's protocol is now that of the cancellation, while the manifest goes on holding the
    // authorisation's. A closure behaves differently: there the manifest's nProt takes the
    // closure's number, as the closure test below expects.
    EXPECT_EQ(cons.Protocolo, ret.nProt);
    EXPECT_EQ(m->MDFe().procMDFe.cStat, 101);
    EXPECT_EQ(m->MDFe().procMDFe.nProt, autorizacao);
    EXPECT_EQ(m->XMLOriginal(), xml);
    EXPECT_TRUE(cons.XMLMDFeDFe.isEmpty());
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

// The event service keeps the section its request went to (the key's state); the
// query that learns an event's outcome asks the section it is given, and without one
// the key's state.
TEST_F(EventosWebMDFe, ConsultaPerguntaOndeOEventoFoiQuandoDito)
{
    // The added section names just the query service, at a path of its own on the same fake
    // server, so the path of a request tells which section it was sent by.
    acrescentar(*c, "[MDFe_MS_H]\r\nMDFeConsultaProtocolo_3.00=" + sefaz->url("/ms/consulta").toUtf8() + "\r\n");
    enviar();
    novoEvento(TZIDeTipoEvento::teCancelamento);
    ASSERT_TRUE(c->EnviarEvento(7)) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c->WebServices().EnvEvento().LocalDoEvento, QStringLiteral("PR"));

    // The authority would answer 101 for this manifest, which has just been cancelled. The canned
    // 217 therefore proves that the answer came from the MS address.
    sefaz->responde("/ms/consulta",
                    AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoConsulta,
                                             "<retConsSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" "
                                             "versao=\"3.00\"><tpAmb>2</tpAmb><verAplic>MS</verAplic><cStat>217</cStat>"
                                             "<xMotivo>Rejeicao: MDF-e nao consta na base de dados da SEFAZ</xMotivo>"
                                             "<cUF>50</cUF></retConsSitMDFe>"));
    sefaz->limpa();
    TMDFeConsulta &cons = c->WebServices().Consulta();
    cons.LocalDoEvento = QStringLiteral("MS");
    c->Consultar();
    EXPECT_EQ(cons.cStat, 217);
    EXPECT_EQ(pedidos("/ms/consulta").size(), 1);
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoConsulta).isEmpty());

    // With the section empty, the query goes back to the state of the key, whose section leads to
    // the national server, and the true status 101 returns.
    cons.LocalDoEvento.clear();
    EXPECT_TRUE(c->Consultar());
    EXPECT_EQ(cons.cStat, 101);
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
}

TEST_F(EventosWebMDFe, EncerraRepeteERecusadoEConsultaEncerrado)
{
    salvarTudo();
    TManifesto *m = enviar();
    const QString chave = m->NumID();
    const QString autorizacao = m->MDFe().procMDFe.nProt;

    TInfEvento &enc = novoEvento(TZIDeTipoEvento::teEncerramento);
    enc.detEvento.nProt = autorizacao;
    enc.detEvento.indEncPorTerceiro = TIndicador::tiSim;
    ASSERT_TRUE(c->EnviarEvento(1)) << log.join(QLatin1Char('\n')).toStdString();
    // Copied now because the second novoEvento() below clears the list this value lives in, and
    // the number is needed again after the query.
    const QString protEncerramento = evento().RetInfEvento.nProt;
    EXPECT_EQ(evento().RetInfEvento.cStat, 135);
    const QByteArray pedidoEnc = pedidos(AutoridadeMDFe::CaminhoEvento).last().pedido;
    EXPECT_TRUE(pedidoEnc.contains("<indEncPorTerceiro>1</indEncPorTerceiro>")) << pedidoEnc.constData();
    const QString salvoEnc = evento().RetInfEvento.NomeArquivo;
    EXPECT_TRUE(lerArquivo(salvoEnc).contains("<indEncPorTerceiro>1</indEncPorTerceiro>"));
    GuardarAmostra(QStringLiteral("encerramento-pedido.xml"), pedidoEnc);
    GuardarAmostra(QStringLiteral("encerramento-procEventoMDFe.xml"), lerArquivo(salvoEnc));

    // The second closure is refused with the authority's text; the event stays as it was.
    const QStringList antes = arquivosEm(pasta.path());
    // The same type on the same key gets sequence 1 again, so it is a repetition of the registered
    // event and the authority refuses it.
    TInfEvento &outro = novoEvento(TZIDeTipoEvento::teEncerramento);
    outro.detEvento.nProt = autorizacao;
    // MensagemDe gives back the text of the exception the call throws, or "<nada>" when nothing is
    // thrown.
    const QString erro = MensagemDe([&] { c->EnviarEvento(2); });
    EXPECT_TRUE(erro.contains(QStringLiteral("Rejeicao: Duplicidade de evento"))) << erro.toStdString();
    // The refusal's status stays in the service. The event's own answer keeps cStat 0 and empty
    // texts, so a refused event cannot be taken for a registered one by looking at the event.
    EXPECT_EQ(c->WebServices().EnvEvento().cStat, 631);
    EXPECT_EQ(evento().RetInfEvento.cStat, 0);
    EXPECT_TRUE(evento().RetInfEvento.XML.isEmpty());
    EXPECT_TRUE(evento().RetInfEvento.NomeArquivo.isEmpty());
    // The Id is known even so.
    EXPECT_EQ(evento().InfEvento.Id, QStringLiteral("ID110112") + chave + QStringLiteral("01"));
    // Just the processed events are compared: with saving on, the second attempt may leave other
    // files behind, and those are no concern of this check.
    EXPECT_EQ(arquivosEm(pasta.path()).filter(QStringLiteral("procEventoMDFe")), antes.filter(QStringLiteral("procEventoMDFe")));

    // Closed: the protocol is the closure's, the processed manifest keeps the
    // authorisation, and the manifest with its events is written as one file.
    ASSERT_TRUE(c->Consultar(QString(), true));
    TMDFeConsulta &cons = c->WebServices().Consulta();
    EXPECT_EQ(cons.cStat, 132);
    EXPECT_EQ(cons.Protocolo, protEncerramento);
    EXPECT_EQ(m->MDFe().procMDFe.nProt, protEncerramento);
    EXPECT_EQ(m->MDFe().procMDFe.cStat, 132);
    // The XPath reader needs a document starting at its root, so what comes before mdfeProc is cut
    // off. The number inside this XML is still the authorisation's, although the field in memory,
    // checked just above, already holds the closure's.
    const QByteArray proc = m->XMLOriginal().toUtf8();
    EXPECT_EQ(UmMDFe(proc.mid(proc.indexOf("<mdfeProc")), "/m:mdfeProc/m:protMDFe/m:infProt/m:nProt"), autorizacao);

    // The file is found by the end of its name, so the test does not depend on the folder the
    // component chose for it.
    QString dfe;
    for (const QString &f : arquivosEm(pasta.path()))
        if (f.endsWith(chave + QStringLiteral("-MDFeDFe.xml")))
            dfe = pasta.filePath(f);
    ASSERT_FALSE(dfe.isEmpty()) << arquivosEm(pasta.path()).join(QLatin1Char(' ')).toStdString();
    const QByteArray conteudo = lerArquivo(dfe);
    EXPECT_TRUE(conteudo.contains("<MDFeDFe><procMDFe versao=\"3.00\"><MDFe ")) << conteudo.left(200).constData();
    // The element name appears twice by design: an outer procEventoMDFe of the joined document
    // wraps each processed event, whose own root has the same name.
    EXPECT_TRUE(conteudo.contains("<procEventoMDFe versao=\"3.00\"><procEventoMDFe"));
    EXPECT_TRUE(conteudo.contains(protEncerramento.toUtf8()));
    EXPECT_EQ(cons.XMLMDFeDFe.toUtf8(), conteudo.mid(conteudo.indexOf("<MDFeDFe>")));

    // Each event of the answer on its own, named by its Id, verifiable.
    ASSERT_EQ(cons.ArquivosEventos.size(), 1);
    EXPECT_EQ(QFileInfo(cons.ArquivosEventos.first()).fileName(),
              QStringLiteral("110112") + chave + QStringLiteral("01-procEventoMDFe.xml"));
    const QByteArray extraido = lerArquivo(cons.ArquivosEventos.first());
    EXPECT_EQ(ValidarSchemaMDFe(extraido, QStringLiteral("procEventoMDFe_v3.00.xsd")), QString());
    QString saida;
    // The event was cut out of a larger answer, so this shows that the extraction left the signed
    // content intact, down to its namespaces and spacing.
    EXPECT_EQ(VerificarComXmlsec1(extraido, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
}

TEST_F(EventosWebMDFe, CancelamentoSemProtocoloConsultaUmaVezAntes)
{
    TManifesto *m = enviar();
    const QString autorizacao = m->MDFe().procMDFe.nProt;
    // Just the number is removed; the manifest stays loaded and authorised at the authority. The
    // component then has to ask for the protocol before it can fill in the cancellation.
    m->MDFe().procMDFe.nProt.clear();
    sefaz->limpa();
    novoEvento(TZIDeTipoEvento::teCancelamento);
    ASSERT_TRUE(c->EnviarEvento(1)) << log.join(QLatin1Char('\n')).toStdString();
    const auto todas = sefaz->requisicoes();
    // Exactly two requests, in this order: one query that brings the protocol and then the event
    // that uses it. A repeated query would make the count fail.
    ASSERT_EQ(todas.size(), 2);
    EXPECT_EQ(todas.at(0).caminho, AutoridadeMDFe::CaminhoConsulta);
    EXPECT_EQ(todas.at(1).caminho, AutoridadeMDFe::CaminhoEvento);
    EXPECT_TRUE(todas.at(1).pedido.contains("<nProt>" + autorizacao.toLatin1() + "</nProt>"));
    // The number learned from the query is also written into the event itself, not just into the
    // request.
    EXPECT_EQ(evento().InfEvento.detEvento.nProt, autorizacao);
    EXPECT_EQ(evento().RetInfEvento.cStat, 135);
}

TEST_F(EventosWebMDFe, ConsultaGuardaAChaveDoProtocolo)
{
    TManifesto *m = enviar();
    // The key of the protocol is emptied so that its value after the query can have come just from
    // the query.
    m->MDFe().procMDFe.chDFe.clear();
    ASSERT_TRUE(c->Consultar());
    EXPECT_EQ(c->WebServices().Consulta().cStat, 100);
    EXPECT_EQ(m->MDFe().procMDFe.chDFe, m->NumID());
}

// A situation answer that is not about the manifest asked, in the environment asked,
// or that does not read whole, is refused: the loaded manifest stays as it was.
struct CasoConsultaAlheiaMDFe {
    // Also becomes part of the test's name in GoogleTest, so it must be unique in the table and
    // made of letters and digits.
    const char *nome;
    // Receives a good answer by value, spoils one thing in it and returns it. The key is passed
    // too, for the cases that have to find it in the text.
    std::function<QByteArray(QByteArray, const QByteArray &chave)> mutar;
    // A piece of the expected message, in UTF-8; the test looks for it inside the whole text.
    const char *motivo;
};

class ConsultaAlheiaMDFe : public EventosWebMDFe, public ::testing::WithParamInterface<CasoConsultaAlheiaMDFe>
{
};

TEST_P(ConsultaAlheiaMDFe, RecusadaSemTocarOManifesto)
{
    TManifesto *m = enviar();
    const QByteArray chave = m->NumID().toLatin1();
    const QString antes = m->XMLOriginal();
    const QString nProt = m->MDFe().procMDFe.nProt;
    // The starting point is the answer the authority would really give for this manifest, so the
    // refusal can be due to nothing but the mutation.
    const QByteArray mutado = GetParam().mutar(autoridade->retConsSit(chave), chave);
    sefaz->enfileira(AutoridadeMDFe::CaminhoConsulta, AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoConsulta, mutado));
    const QString msg = MensagemDe([&] { c->Consultar(); });
    EXPECT_TRUE(msg.contains(QString::fromUtf8(GetParam().motivo))) << msg.toStdString();
    // The three checks compare the manifest with what it held right after the send: a refused
    // answer must leave no part of itself behind, not even the status.
    EXPECT_EQ(m->XMLOriginal(), antes);
    EXPECT_EQ(m->MDFe().procMDFe.nProt, nProt);
    EXPECT_EQ(m->MDFe().procMDFe.cStat, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConsultaAlheiaMDFe,
    ::testing::Values(
        CasoConsultaAlheiaMDFe{"ProtocoloDeOutraChave",
                               [](QByteArray r, const QByteArray &chave) {
                                   // The replacement key is well formed, so what is refused is the
                                   // mismatch with the key asked and not a broken key.
                                   return r.replace("<chMDFe>" + chave + "</chMDFe>",
                                                    "<chMDFe>" + ChaveDocumento(58, 77).toLatin1() + "</chMDFe>");
                               },
                               "o protocolo é da chave"},
        CasoConsultaAlheiaMDFe{"ProtocoloSemNumero",
                               [](QByteArray r, const QByteArray &) {
                                   static const QRegularExpression nProt(QStringLiteral("<nProt>\\d+</nProt>"));
                                   return QString::fromUtf8(r).replace(nProt, QString()).toUtf8();
                               },
                               "não traz o número (nProt)"},
        CasoConsultaAlheiaMDFe{"RespostaDeOutroAmbiente",
                               [](QByteArray r, const QByteArray &) {
                                   // The first tpAmb in the text is the answer's own, ahead of the
                                   // one in the protocol, which stays 2. The length replaced is
                                   // that of "<tpAmb>2</tpAmb>": 7 + 1 + 8 = 16.
                                   const qsizetype i = r.indexOf("<tpAmb>2</tpAmb>");
                                   return r.replace(i, 16, "<tpAmb>1</tpAmb>");
                               },
                               "o ambiente da resposta (1 - produção) não é o consultado (2 - homologação)"},
        CasoConsultaAlheiaMDFe{"ProtocoloDeOutroAmbiente",
                               [](QByteArray r, const QByteArray &) {
                                   // Matching on infProt as well changes the protocol's
                                   // environment and leaves the answer's own at 2, the reverse of
                                   // the case before.
                                   return r.replace("<infProt><tpAmb>2</tpAmb>", "<infProt><tpAmb>1</tpAmb>");
                               },
                               "o ambiente do protocolo (1 - produção) não é o consultado (2 - homologação)"},
        CasoConsultaAlheiaMDFe{"AmbienteDesconhecido",
                               [](QByteArray r, const QByteArray &) {
                                   return r.replace("<tpAmb>2</tpAmb>", "<tpAmb>7</tpAmb>");
                               },
                               "ilegível (tpAmb inválido: 7)"},
        CasoConsultaAlheiaMDFe{"StatusDuplicado",
                               [](QByteArray r, const QByteArray &) {
                                   // The length 18 is that of "<cStat>100</cStat>": 7 + 3 + 8. The
                                   // second cStat has a different value, so taking either of the
                                   // two would be a guess; the answer has to be refused as
                                   // unreadable.
                                   const qsizetype i = r.indexOf("<cStat>100</cStat>");
                                   return r.replace(i, 18, "<cStat>100</cStat><cStat>217</cStat>");
                               },
                               "ilegível (A tag <cStat> aparece mais de uma vez"},
        CasoConsultaAlheiaMDFe{"RecebimentoSemFuso",
                               [](QByteArray r, const QByteArray &) {
                                   // The group keeps the date and time up to the offset, so a time
                                   // ending in "10:15:00-03:00" becomes one ending in "10:15:00".
                                   // The "<" that the pattern consumed is put back by the
                                   // replacement.
                                   static const QRegularExpression fuso(QStringLiteral("(<dhRecbto>[^<]*)[+-]\\d\\d:\\d\\d<"));
                                   return QString::fromUtf8(r).replace(fuso, QStringLiteral("\\1<")).toUtf8();
                               },
                               "não traz o fuso horário (UTC)"},
        CasoConsultaAlheiaMDFe{"StatusDeTrintaDigitos",
                               [](QByteArray r, const QByteArray &) {
                                   // The value has 30 digits and fits no integer type. It must be
                                   // refused, not cut down to some valid status. The message
                                   // quotes its first 20 digits, a 1 and 19 zeros, and the closing
                                   // parenthesis in the expected text shows that it stops there.
                                   const qsizetype i = r.indexOf("<cStat>100</cStat>");
                                   return r.replace(i, 18, "<cStat>100000000000000000000000000100</cStat>");
                               },
                               "ilegível (cStat inválido: 10000000000000000000)"}),
    [](const ::testing::TestParamInfo<CasoConsultaAlheiaMDFe> &i) { return std::string(i.param.nome); });

TEST_F(EventosWebMDFe, ChaveDigitadaEChaveInvalida)
{
    TMDFeConsulta &cons = c->WebServices().Consulta();
    const QString chave = ChaveDocumento(58, 77);
    QString digitada = chave;
    // Goes from the end to the start so that an insertion does not shift the places still to come.
    // Positions 40, 32, 24, 16 and 8 get a dot and 36, 28, 20, 12 and 4 a space, which turns the
    // 44 characters into 54.
    for (int i = 40; i > 0; i -= 4)
        digitada.insert(i, i % 8 ? QLatin1Char(' ') : QLatin1Char('.'));
    cons.SetChave(digitada);
    EXPECT_EQ(cons.Chave(), chave);
    QString errada = digitada;
    // Changes the last character, the check digit, to one that surely differs from it. Since the
    // other 43 characters are the same, the key can no longer be valid.
    errada[errada.size() - 1] = errada.back() == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    EXPECT_EQ(MensagemDe([&] { cons.SetChave(errada); }), QStringLiteral("Chave \"") + errada + QStringLiteral("\" inválida."));
    // A refused key does not replace the one set before. The message above quotes the key as it
    // was typed, separators included.
    EXPECT_EQ(cons.Chave(), chave);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

TEST_F(EventosWebMDFe, ChaveDesconhecidaNaoTocaNadaECabecalhoDaChave)
{
    // Configured elsewhere: the header's state is the key's.
    c->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
    salvarTudo();
    // A manifest is loaded on purpose: a query made with a key of its own empties the list, which
    // the count of 0 below confirms.
    AdicionarMinimo(*c);
    const QString chave = ChaveDocumento(58, 4321);
    ASSERT_TRUE(c->Consultar(chave, true));
    EXPECT_EQ(c->Manifestos().Count(), 0);
    TMDFeConsulta &cons = c->WebServices().Consulta();
    EXPECT_EQ(cons.cStat, 217);
    EXPECT_TRUE(cons.xMotivo.contains(QLatin1String("nao consta"))) << cons.xMotivo.toStdString();
    EXPECT_TRUE(cons.Protocolo.isEmpty());
    const auto rs = pedidos(AutoridadeMDFe::CaminhoConsulta);
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.first().cabecalhoSoap.value("cUF"), "41");
    EXPECT_TRUE(rs.first().pedido.contains("<xServ>CONSULTAR</xServ><chMDFe>" + chave.toLatin1() + "</chMDFe>"));
    QStringList salvos = arquivosEm(pasta.path());
    // The saved answers of the query end in -sit.xml and are expected. Anything else, such as a
    // joined document for a manifest the authority does not know, would fail the test, even though
    // the events were asked for.
    salvos.removeIf([](const QString &f) { return f.endsWith(QLatin1String("-sit.xml")); });
    EXPECT_TRUE(salvos.isEmpty()) << salvos.join(QLatin1Char(' ')).toStdString();
}

// Names from the answer: an event whose Id is not "ID" and 52 digits is saved under
// the moment's name, never under a path the answer makes up.
TEST_F(EventosWebMDFe, EventoDaConsultaComIdForjadoGanhaNomeDoMomento)
{
    TManifesto *m = enviar();
    const QByteArray chave = m->NumID().toLatin1();
    TInfEvento &enc = novoEvento(TZIDeTipoEvento::teEncerramento);
    enc.detEvento.nProt = m->MDFe().procMDFe.nProt;
    ASSERT_TRUE(c->EnviarEvento(1));
    // From here on the manifest pointer is not used again. Saving is turned on just after the
    // closure, so the event file examined below comes from the query.
    c->Manifestos().Clear();
    salvarTudo();

    const QByteArray id = "ID110112" + chave + "01";
    QByteArray forjado = autoridade->retConsSit(chave);
    // Makes sure the text to forge is there. If the authority wrote the Id in another way, the
    // replacement below would do nothing and the answer would be a genuine one.
    ASSERT_TRUE(forjado.contains("Id=\"" + id + "\""));
    forjado.replace("Id=\"" + id + "\"", "Id=\"ID110112/../../../../../../tmp/" + chave.left(20) + "\"");
    sefaz->enfileira(AutoridadeMDFe::CaminhoConsulta, AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoConsulta, forjado));
    ASSERT_TRUE(c->Consultar(QString::fromLatin1(chave), true));
    TMDFeConsulta &cons = c->WebServices().Consulta();
    EXPECT_EQ(cons.cStat, 132);
    ASSERT_EQ(cons.ArquivosEventos.size(), 1);
    const QString salvo = cons.ArquivosEventos.first();
    // Fourteen digits, the length of a date and time from the year to the second, in place of the
    // 54-character Id.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}-procEventoMDFe\\.xml$")).match(QFileInfo(salvo).fileName()).hasMatch())
        << salvo.toStdString();
    // canonicalFilePath resolves ".." and symbolic links, so the real place of the file is
    // compared. It is empty for a file that does not exist, so the check also fails if nothing was
    // written.
    EXPECT_TRUE(QFileInfo(salvo).canonicalFilePath().startsWith(QFileInfo(pasta.path()).canonicalFilePath()));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Nome de arquivo inválido na resposta")));
}

// ---------------------------------------------------------------- event answers

TEST_F(EventosWebMDFe, RegistroComo136TambemESucesso)
{
    salvarTudo();
    enviar();
    autoridade->registraComo(136);
    novoEvento(TZIDeTipoEvento::teCancelamento);
    ASSERT_TRUE(c->EnviarEvento(1));
    EXPECT_EQ(evento().RetInfEvento.cStat, 136);
    EXPECT_TRUE(QFileInfo::exists(evento().RetInfEvento.NomeArquivo));
}

TEST_F(EventosWebMDFe, SemSalvarEventoOXmlProcessadoFicaNoEventoSemArquivo)
{
    c->Configuracoes().Arquivos().setSalvarEvento(false);
    enviar();
    novoEvento(TZIDeTipoEvento::teCancelamento);
    ASSERT_TRUE(c->EnviarEvento(1));
    // Turning off the saving of events affects the disk alone: the processed event is still put
    // together and kept in RetInfEvento.XML, with an empty file name.
    EXPECT_TRUE(evento().RetInfEvento.XML.contains(QLatin1String("<procEventoMDFe versao=\"3.00\"")));
    EXPECT_TRUE(evento().RetInfEvento.NomeArquivo.isEmpty());
    EXPECT_TRUE(arquivosEm(pasta.path()).filter(QStringLiteral("procEventoMDFe")).isEmpty());
}

// A detail the schema refuses is told in Portuguese, naming the element, before anything is sent.
TEST_F(EventosWebMDFe, DetalheForaDoSchemaDitoEmPortugues)
{
    TManifesto *m = enviar();
    TInfEvento &canc = novoEvento(TZIDeTipoEvento::teCancelamento);
    canc.detEvento.nProt = m->MDFe().procMDFe.nProt;
    // Five characters, too few for the schema. The protocol is filled in above so that this is the
    // one thing wrong with the event.
    canc.detEvento.xJust = QStringLiteral("curta");
    const qsizetype antes = pedidos(AutoridadeMDFe::CaminhoEvento).size();
    const QString erro = MensagemDe([&] { c->EnviarEvento(1); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha na validação dos dados do Evento: "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("xJust"))) << erro.toStdString();
    // Fragments typical of the raw messages of an XML schema validator. None may reach the user,
    // even when the message does name the element.
    for (const char *tecnico : {"Element '", "{http", "-->", "facet", "not accepted", "length"})
        EXPECT_FALSE(erro.contains(QLatin1String(tecnico))) << tecnico << ": " << erro.toStdString();
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoEvento).size(), antes);
}

// One bad answer to an event: how to build it for the key sent, and the piece of the message the
// component must give for it.
struct RespostaEvento {
    const char *nome;
    // The answer for the key, event type and sequence sent.
    std::function<QByteArray(const QByteArray &chave)> documento;
    const char *mensagem;
};

class RespostasDeEvento : public EventosWebMDFe, public ::testing::WithParamInterface<RespostaEvento>
{
};

TEST_P(RespostasDeEvento, FalsoOuErroNadaSalvoNadaMudado)
{
    salvarTudo();
    TManifesto *m = enviar();
    // Queued before the event is sent, so the authority's own handling, which would register the
    // cancellation, does not answer this request.
    sefaz->enfileira(AutoridadeMDFe::CaminhoEvento,
                     AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoEvento, GetParam().documento(m->NumID().toLatin1())));
    const QStringList antes = arquivosEm(pasta.path()).filter(QStringLiteral("procEventoMDFe"));
    novoEvento(TZIDeTipoEvento::teCancelamento);
    const QString erro = MensagemDe([&] { c->EnviarEvento(1); });
    EXPECT_TRUE(erro.contains(QString::fromUtf8(GetParam().mensagem))) << erro.toStdString();
    // The event must look as if it had never been answered. A status or protocol left here would
    // let a caller treat the cancellation as done.
    EXPECT_EQ(evento().RetInfEvento.cStat, 0);
    EXPECT_TRUE(evento().RetInfEvento.nProt.isEmpty());
    EXPECT_TRUE(evento().RetInfEvento.XML.isEmpty());
    EXPECT_TRUE(evento().RetInfEvento.NomeArquivo.isEmpty());
    EXPECT_EQ(arquivosEm(pasta.path()).filter(QStringLiteral("procEventoMDFe")), antes);
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

// The event sent is a cancellation, type 110111, with sequence 1. Two answers cannot be read in
// full, one is a plain rejection whose text is passed on, and two report a registration with
// status 135, but for sequence 2 or for type 110112. Those last two show that a success status
// alone is not enough: type and sequence must match as well.
INSTANTIATE_TEST_SUITE_P(
    Evento, RespostasDeEvento,
    ::testing::Values(
        RespostaEvento{"semInfEvento",
                       [](const QByteArray &) { return "<retEventoMDFe xmlns=\"" + NsMDFe + "\" versao=\"3.00\"/>"; },
                       "Resposta do envio de evento do MDF-e ilegível"},
        RespostaEvento{"semTpAmb",
                       [](const QByteArray &k) { return AutoridadeMDFe::retEvento({}, 135, "Evento registrado", k, "110111", 1, "941240000099999"); },
                       "Resposta do envio de evento do MDF-e ilegível"},
        RespostaEvento{"rejeitado",
                       [](const QByteArray &k) { return AutoridadeMDFe::retEvento("2", 222, "Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado", k, "110111", 1, {}); },
                       "Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado"},
        // A registration of another sequence is not this event's.
        RespostaEvento{"outraSequencia",
                       [](const QByteArray &k) { return AutoridadeMDFe::retEvento("2", 135, "Evento registrado", k, "110111", 2, "941240000099999"); },
                       "não corresponde ao evento enviado"},
        RespostaEvento{"outroTipo",
                       [](const QByteArray &k) { return AutoridadeMDFe::retEvento("2", 135, "Evento registrado", k, "110112", 1, "941240000099999"); },
                       "não corresponde ao evento enviado"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(EventosWebMDFe, EventoDeChaveNaoCarregadaNadaEnvia)
{
    enviar();
    sefaz->limpa();
    // A valid key of a manifest that is not loaded. The error has to come before any request, so
    // the recorded list, emptied just above, stays empty.
    const QString outra = ChaveDocumento(58, 999);
    novoEvento(TZIDeTipoEvento::teCancelamento, outra);
    EXPECT_EQ(MensagemDe([&] { c->EnviarEvento(1); }),
              QStringLiteral("Não existe MDFe com a chave [") + outra + QStringLiteral("] carregado"));
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

// The events never sent elsewhere, each to the authority and registered: the answer
// 135 and the processed event stored, valid by its schema.
struct CasoEventoEnviado {
    const char *nome;
    TZIDeTipoEvento tipo;
    const char *codigo;
    // A plain function pointer, which is enough because the lambdas of the table capture nothing.
    // The protocol is passed to each of them, though the driver inclusion does not use it.
    void (*preencher)(TDetEvento &d, const QString &protocolo);
};
// GoogleTest finds this by its name and argument type and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const CasoEventoEnviado &c, std::ostream *os) { *os << c.nome; }

// A complete payment shared by the two payment events. The single component and the contract have
// the same value, 1500.50, so the parts add up to the total.
void PagamentoAVista(TinfPagCollectionItem &p)
{
    p.xNome = QStringLiteral("Contratante Teste");
    p.CNPJCPF = QStringLiteral("11222333000181");
    auto *comp = p.Comp.New();
    comp->tpComp = TComp::tcDespesas;
    comp->vComp = Currency::parseC(QStringLiteral("1500.50"));
    p.vContrato = Currency::parseC(QStringLiteral("1500.50"));
    p.indPag = TIndPag::ipVista;
    p.infBanc.PIX = QStringLiteral("+5541999998888");
}

class EventosEnviadosMDFe : public EventosWebMDFe, public ::testing::WithParamInterface<CasoEventoEnviado>
{
};

TEST_P(EventosEnviadosMDFe, Registrado135EGuardado)
{
    const CasoEventoEnviado &caso = GetParam();
    salvarTudo();
    TManifesto *m = enviar();
    const QString chave = m->NumID();
    TInfEvento &inf = novoEvento(caso.tipo);
    // Called after novoEvento(), which adds details just for cancellation and closure; the types
    // of this table get theirs here.
    caso.preencher(inf.detEvento, m->MDFe().procMDFe.nProt);
    // Drops the send, so that the single event request counted below is the one of this case.
    sefaz->limpa();
    ASSERT_TRUE(c->EnviarEvento(1)) << log.join(QLatin1Char('\n')).toStdString();
    const auto ev = pedidos(AutoridadeMDFe::CaminhoEvento);
    ASSERT_EQ(ev.size(), 1);
    EXPECT_TRUE(ev.first().pedido.contains("<tpEvento>" + QByteArray(caso.codigo) + "</tpEvento>"));
    const TRetInfEvento &ret = evento().RetInfEvento;
    EXPECT_EQ(ret.cStat, 135);
    EXPECT_FALSE(ret.nProt.isEmpty());
    const QString arquivo = ret.NomeArquivo;
    EXPECT_EQ(QFileInfo(arquivo).fileName(),
              QLatin1String(caso.codigo) + chave + QStringLiteral("01-procEventoMDFe.xml"));
    const QByteArray salvo = lerArquivo(arquivo);
    ASSERT_FALSE(salvo.isEmpty()) << arquivo.toStdString();
    EXPECT_TRUE(salvo.contains("<procEventoMDFe"));
    EXPECT_EQ(ValidarSchemaMDFe(salvo, QStringLiteral("procEventoMDFe_v3.00.xsd")), QString());
    QString saida;
    EXPECT_EQ(VerificarComXmlsec1(salvo, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
}

// Each row gives the event type and the six-digit code it must produce. The code is checked in the
// request and again at the start of the file name, so a wrong mapping between the two shows up.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EventosEnviadosMDFe,
    ::testing::Values(
        CasoEventoEnviado{"InclusaoCondutor", TZIDeTipoEvento::teInclusaoCondutor, "110114",
                          [](TDetEvento &d, const QString &) {
                              d.xNome = QStringLiteral("Joao da Silva");
                              d.CPF = QStringLiteral("52998224725");
                          }},
        CasoEventoEnviado{"InclusaoDFe", TZIDeTipoEvento::teInclusaoDFe, "110115",
                          [](TDetEvento &d, const QString &prot) {
                              d.nProt = prot;
                              d.cMunCarrega = 4106902;
                              d.xMunCarrega = QStringLiteral("Curitiba");
                              auto *doc = d.infDoc.New();
                              doc->cMunDescarga = 4205407;
                              doc->xMunDescarga = QStringLiteral("Florianopolis");
                              // The transported document is given by a key of model 55, the
                              // electronic invoice, and not of model 58, the manifest.
                              doc->chNFe = ChaveDocumento(55, 4321);
                          }},
        CasoEventoEnviado{"PagamentoOperacao", TZIDeTipoEvento::tePagamentoOperacao, "110116",
                          [](TDetEvento &d, const QString &prot) {
                              d.nProt = prot;
                              // Trip 1 of 1. The payment change below carries no trip data, which
                              // is the difference between the two payment cases.
                              d.infViagens.qtdViagens = 1;
                              d.infViagens.nroViagem = 1;
                              PagamentoAVista(*d.infPag.New());
                          }},
        CasoEventoEnviado{"ConfirmaServico", TZIDeTipoEvento::teConfirmaServMDFe, "110117",
                          [](TDetEvento &d, const QString &prot) { d.nProt = prot; }},
        CasoEventoEnviado{"AlteracaoPagamento", TZIDeTipoEvento::teAlteracaoPagtoServMDFe, "110118",
                          [](TDetEvento &d, const QString &prot) {
                              d.nProt = prot;
                              PagamentoAVista(*d.infPag.New());
                          }}),
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- manifests not closed

TEST_F(EventosWebMDFe, NaoEncerradosAntesEDepoisDoEncerramento)
{
    TManifesto *m = enviar();
    TMDFeConsultaMDFeNaoEnc &ne = c->WebServices().ConsMDFeNaoEnc();
    // Typed with punctuation on purpose; the request checked below carries the 14 characters
    // alone.
    ne.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    ASSERT_TRUE(ne.Executar());
    EXPECT_EQ(ne.cStat, 111);
    ASSERT_EQ(ne.InfMDFe().Count(), 1);
    EXPECT_EQ(ne.InfMDFe().GetItem(0)->chMDFe, m->NumID());
    EXPECT_EQ(ne.InfMDFe().GetItem(0)->nProt, m->MDFe().procMDFe.nProt);
    const auto rs = pedidos(AutoridadeMDFe::CaminhoNaoEnc);
    ASSERT_EQ(rs.size(), 1);
    // The text of the service travels in UTF-8 (the schema takes nothing else).
    EXPECT_TRUE(rs.first().corpo.contains("<xServ>CONSULTAR N\xC3\x83O ENCERRADOS</xServ><CNPJ>11222333000181</CNPJ>"))
        << rs.first().corpo.constData();

    novoEvento(TZIDeTipoEvento::teEncerramento).detEvento.nProt = m->MDFe().procMDFe.nProt;
    ASSERT_TRUE(c->EnviarEvento(1));
    // The same service object runs again. Its list must end empty, so the item of the first answer
    // is not carried over to the second.
    ASSERT_TRUE(ne.Executar());
    EXPECT_EQ(ne.cStat, 112);
    EXPECT_EQ(ne.InfMDFe().Count(), 0);

    // A CPF goes as a CPF.
    ne.CNPJCPF = QStringLiteral("123.456.789-09");
    ASSERT_TRUE(ne.Executar());
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoNaoEnc).last().pedido.contains("<CPF>12345678909</CPF>"));
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);

    // A CNPJ with letters goes whole, and the authority finds the request valid.
    ne.CNPJCPF = QStringLiteral("12.ABC.345/01DE-35");
    ASSERT_TRUE(ne.Executar()) << ne.Msg.toStdString();
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoNaoEnc).last().pedido.contains("<CNPJ>12ABC34501DE35</CNPJ>"))
        << pedidos(AutoridadeMDFe::CaminhoNaoEnc).last().pedido.constData();
}

// ---------------------------------------------------------------- distribution

TEST_F(EventosWebMDFe, DistribuicaoVaziaEDepoisManifestoEEvento)
{
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.CNPJCPF = QStringLiteral("11222333000181");
    dist.ultNSU = QStringLiteral("0");
    estados.clear();
    ASSERT_TRUE(dist.Executar());
    EXPECT_EQ(dist.RetDistDFeInt().cStat, 137);
    EXPECT_TRUE(dist.ArquivosRecebidos.isEmpty());
    // Taken before anything else is sent, so 8 and 0 are the changes of the distribution query
    // alone.
    EXPECT_EQ(estados, (QList<int>{8, 0}));

    TManifesto *m = enviar();
    const QString chave = m->NumID();
    novoEvento(TZIDeTipoEvento::teEncerramento).detEvento.nProt = m->MDFe().procMDFe.nProt;
    ASSERT_TRUE(c->EnviarEvento(1));

    // Saving on, events off: only the manifest is written, both are named.
    const QStringList antes = arquivosEm(pasta.path());
    c->Configuracoes().Arquivos().setSalvar(true);
    c->Configuracoes().Arquivos().setSalvarEvento(false);
    ASSERT_TRUE(dist.Executar());
    EXPECT_EQ(dist.RetDistDFeInt().cStat, 138);
    const QString nomeEvento = QStringLiteral("110112") + chave + QStringLiteral("01-procEventoMDFe.xml");
    // ArquivosRecebidos tells what arrived, not what was saved: the event is listed although
    // saving events is off, and the check of the new files finds the manifest alone.
    EXPECT_EQ(dist.ArquivosRecebidos, (QStringList{chave + QStringLiteral("-mdfe.xml"), nomeEvento}));
    QStringList novos = arquivosEm(pasta.path());
    novos.removeIf([&](const QString &f) { return antes.contains(f) || f.contains(QLatin1String("dist-dfe")); });
    ASSERT_EQ(novos.size(), 1) << novos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(novos.first().endsWith(chave + QStringLiteral("-mdfe.xml")));
    EXPECT_EQ(ValidarSchemaMDFe(lerArquivo(pasta.filePath(novos.first())), QStringLiteral("procMDFe_v3.00.xsd")), QString());

    // With events on, the event comes too, under its Id.
    c->Configuracoes().Arquivos().setSalvarEvento(true);
    ASSERT_TRUE(dist.Executar());
    // This local name hides the fixture's evento() until the end of the test. Item 1 is the event,
    // because the closure was registered after the manifest.
    const QString evento = dist.RetDistDFeInt().docZip().GetItem(1)->NomeArq;
    EXPECT_EQ(QFileInfo(evento).fileName(), nomeEvento);
    EXPECT_TRUE(QFileInfo::exists(evento)) << evento.toStdString();

    // One NSU: only that one is asked for.
    dist.NSU = QStringLiteral("2");
    dist.chMDFe = chave;
    ASSERT_TRUE(dist.Executar());
    const QByteArray pedido = pedidos(AutoridadeMDFe::CaminhoDist).last().pedido;
    EXPECT_TRUE(pedido.contains("<consNSU><NSU>000000000000002</NSU></consNSU>")) << pedido.constData();
    EXPECT_FALSE(pedido.contains("consChMDFe"));
    EXPECT_FALSE(pedido.contains("distNSU"));
    // The list holds the last answer alone; the names from the earlier queries are gone.
    EXPECT_EQ(dist.ArquivosRecebidos, QStringList{nomeEvento});
}

TEST_F(EventosWebMDFe, DistribuicaoNomesForjadosNaoViramCaminho)
{
    c->Configuracoes().Arquivos().setSalvar(true);
    c->Configuracoes().Arquivos().setSalvarEvento(true);
    // The document is complete enough to be read, but its Id has a path where the key should be.
    // Used as it stands, it would lead to a file outside the test's folder.
    autoridade->distribui("procMDFe_v3.00.xsd",
                          "<mdfeProc xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><MDFe><infMDFe versao=\"3.00\" "
                          "Id=\"MDFe/../../../../../../../../../../../../../tmp/fora\"><ide><dhEmi>2024-05-02T10:15:00-03:00"
                          "</dhEmi></ide><emit><CNPJ>11222333000181</CNPJ><xNome>X</xNome></emit></infMDFe></MDFe>"
                          "</mdfeProc>");
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.CNPJCPF = QStringLiteral("11222333000181");
    ASSERT_TRUE(dist.Executar());
    EXPECT_EQ(dist.RetDistDFeInt().cStat, 138);
    // Unlike an event extracted from the situation query, which gets a name made from the moment,
    // a distributed manifest with a forged Id gets no name and no file, and the log says why.
    EXPECT_TRUE(dist.ArquivosRecebidos.isEmpty());
    EXPECT_TRUE(dist.RetDistDFeInt().docZip().GetItem(0)->NomeArq.isEmpty());
    QStringList salvos = arquivosEm(pasta.path());
    salvos.removeIf([](const QString &f) { return f.contains(QLatin1String("dist-dfe")); });
    EXPECT_TRUE(salvos.isEmpty()) << salvos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Nome de arquivo inválido na resposta")));
}

// A company whose CNPJ has letters: its key names the manifest's file as any key does.
TEST_F(EventosWebMDFe, DistribuicaoChaveComLetrasNomeiaOArquivo)
{
    c->Configuracoes().Arquivos().setSalvar(true);
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2024, 5, 2), QTime(10, 15)),
                                                        QStringLiteral("12ABC34501DE35"), 1, 77, 1, 10000077, 58);
    // Settles first that the key with letters is a valid one, so that a failure below points to
    // the naming and not to the key.
    ASSERT_TRUE(ZIDeDFeUtil::ValidarChaveAcesso(chave)) << chave.toStdString();
    autoridade->distribui("procMDFe_v3.00.xsd",
                          "<mdfeProc xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><MDFe><infMDFe versao=\"3.00\" Id=\"MDFe"
                              + chave.toLatin1()
                              + "\"><ide><dhEmi>2024-05-02T10:15:00-03:00</dhEmi></ide><emit><CNPJ>12ABC34501DE35"
                                "</CNPJ><xNome>X</xNome></emit></infMDFe></MDFe></mdfeProc>");
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.CNPJCPF = QStringLiteral("11222333000181");
    ASSERT_TRUE(dist.Executar());
    EXPECT_EQ(dist.ArquivosRecebidos, QStringList{chave + QStringLiteral("-mdfe.xml")});
    const QString arquivo = dist.RetDistDFeInt().docZip().GetItem(0)->NomeArq;
    EXPECT_TRUE(lerArquivo(arquivo).contains("Id=\"MDFe" + chave.toLatin1() + "\"")) << arquivo.toStdString();
    // The warning must be absent as well: a key with letters is an ordinary name and not one that
    // was refused and replaced.
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Nome de arquivo inválido")))
        << log.join(QLatin1Char('\n')).toStdString();
}

// The names of the files of the event, the situation and the distribution: a whole
// key or event Id, the letters of an alphanumeric CNPJ included; nothing else.
TEST(NomesArquivosMDFe, ChaveEIdDeEvento)
{
    const QString numerica = ChaveDocumento(58, 5);
    const QString letras = ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2024, 5, 2), QTime(10, 15)),
                                                         QStringLiteral("12ABC34501DE35"), 1, 5, 1, 10000005, 58);
    const QString sufixo = QStringLiteral("-x.xml");
    // An empty expected name means refusal. The key starting with "../" has 3 + 41 = 44
    // characters, so its length alone would let it through; lower case and 43 characters are
    // refused too.
    struct {
        QString chave;
        QString esperado;
    } chaves[] = {{numerica, numerica + sufixo},
                  {letras, letras + sufixo},
                  {letras.toLower(), QString()},
                  {letras.left(43), QString()},
                  {QStringLiteral("../") + letras.mid(3), QString()},
                  {QString(), QString()}};
    for (const auto &c : chaves)
        EXPECT_EQ(NomesMDFe::NomeDeChave(c.chave, sufixo), c.esperado) << c.chave.toStdString();
    // The good Ids lose their "ID" and take the suffix. The refused ones lack the prefix, have
    // letters within the six digits of the type, or carry a path between type and key.
    struct {
        QString id;
        QString esperado;
    } ids[] = {{QStringLiteral("ID110112") + numerica + QStringLiteral("01"),
                QStringLiteral("110112") + numerica + QStringLiteral("01") + sufixo},
               {QStringLiteral("ID110112") + letras + QStringLiteral("01"),
                QStringLiteral("110112") + letras + QStringLiteral("01") + sufixo},
               {QStringLiteral("110112") + letras + QStringLiteral("01"), QString()},
               {QStringLiteral("ID1101AB") + letras + QStringLiteral("01"), QString()},
               {QStringLiteral("ID110112/../") + letras, QString()}};
    // QString compares a null and an empty text as equal, so either counts as a refusal.
    for (const auto &c : ids)
        EXPECT_EQ(NomesMDFe::NomeDeIdEvento(c.id, sufixo), c.esperado) << c.id.toStdString();
}

// Checks the request's text by itself, without a server. With a key set and no NSU given, the
// query is by key, and the element names are those passed to the constructor.
TEST(DistribuicaoMDFePedido, PorChaveSoConsChMDFe)
{
    TDistDFeInt d(QStringLiteral("1.00"), QStringLiteral("xmlns=\"") + QString::fromLatin1(NsMDFe) + QLatin1Char('"'),
                  QString(), QStringLiteral("consChMDFe"), QStringLiteral("chMDFe"), false);
    d.CNPJCPF = QStringLiteral("11222333000181");
    d.chDFe = ChaveDocumento(58, 5);
    const QString xml = d.GerarXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<consChMDFe><chMDFe>") + d.chDFe + QStringLiteral("</chMDFe></consChMDFe>")))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QLatin1String("distNSU")));
    EXPECT_FALSE(xml.contains(QLatin1String("cUFAutor")));
}

// ---------------------------------------------------------------- generic send and printing

TEST_F(EventosWebMDFe, EnvioGenericoDevolveOCorpo)
{
    // A path that belongs to none of the manifest services, answered by a fixed scenario, since
    // this service sends any XML to any address.
    const QByteArray caminho = "/ws/outro/Servico.asmx";
    SefazFalsa::Cenario c0;
    c0.corpo = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
               "<soap:Body><qualquer xmlns=\"urn:x\">resposta</qualquer></soap:Body></soap:Envelope>";
    sefaz->responde(caminho, c0);
    TMDFeEnvioWebService &g = c->WebServices().EnvioWebService();
    g.URLEnvio = sefaz->url(caminho);
    g.SoapAction = QStringLiteral("urn:x/Servico");
    g.XMLEnvio = QStringLiteral("<pedido xmlns=\"urn:x\"><dado>1</dado></pedido>");
    estados.clear();
    ASSERT_TRUE(g.Executar()) << log.join(QLatin1Char('\n')).toStdString();
    // Just the content of the SOAP body comes back, without the envelope and with its own
    // namespace declaration.
    EXPECT_EQ(g.RetWS, QStringLiteral("<qualquer xmlns=\"urn:x\">resposta</qualquer>"));
    const auto rs = pedidos(caminho);
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs.first().pedido.contains("<dado>1</dado>")) << rs.first().pedido.constData();
    // SOAP 1.2 carries the action in Content-Type and SOAP 1.1 in a SOAPAction header; either is
    // accepted here.
    EXPECT_TRUE(rs.first().cabecalho("Content-Type").contains("urn:x/Servico")
                || rs.first().cabecalho("SOAPAction").contains("urn:x/Servico"));
    // The header's version goes empty; the component stays idle.
    EXPECT_TRUE(rs.first().cabecalhoSoap.contains("versaoDados"));
    // A map gives an empty value for a missing key too, so the presence of versaoDados is checked
    // first, on the line before.
    EXPECT_EQ(rs.first().cabecalhoSoap.value("versaoDados"), QByteArray());
    EXPECT_TRUE(estados.isEmpty());
    EXPECT_TRUE(arquivosEm(pasta.path()).isEmpty());
}

// The send's limit: what goes over 2048 Kbytes once compressed and encoded never
// leaves; what stays under does.
TEST_F(EventosWebMDFe, EnvioAcimaDoLimiteNaoSai)
{
    TManifesto *m = AdicionarMinimo(*c);
    // Puts a document of a chosen size in the manifest, with a whole key in the Id and an empty
    // Signature element. The size counts the random bytes before they become base64 text.
    const auto assinadoCom = [&](qsizetype bytes) {
        QByteArray ruido(bytes, '\0');
        // A fixed seed gives the same bytes on each run, so the sizes measured below do not vary.
        QRandomGenerator gerador(58);
        for (char &b : ruido)
            b = char(gerador.bounded(256));
        // Random data does not compress: the request grows with it.
        m->SetXMLOriginal(QStringLiteral("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe Id=\"MDFe")
                          + ChaveDocumento(58, 1234) + QStringLiteral("\"><x>") + QString::fromLatin1(ruido.toBase64())
                          + QStringLiteral("</x></infMDFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></MDFe>"));
    };
    // Compression takes the base64 text back to about the 1700 Kbytes of noise, and encoding makes
    // it a third larger: about 2267 Kbytes, over the limit of 2048.
    assinadoCom(1700 * 1024);
    TMDFeRecepcao &env = c->WebServices().Enviar();
    const QString erro = MensagemDe([&] { env.Executar(); });
    EXPECT_TRUE(erro.contains(QStringLiteral("Tamanho do XML de Dados superior a 2048 Kbytes. Tamanho atual: ")))
        << erro.toStdString();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);

    // By the same reckoning 1400 Kbytes become about 1867, below 2048 but above three quarters of
    // it, which is 1536. The two assertions below confirm this, so the document that goes through
    // is a large one and not a trivial pass.
    assinadoCom(1400 * 1024);
    const qsizetype tamanho = TMDFeRecepcao::DadosCompactados(TMDFeRecepcao::ElementoMDFe(m->XMLAssinado())).size();
    ASSERT_LE(tamanho, TMDFeRecepcao::kMaximoDados);
    ASSERT_GT(tamanho, TMDFeRecepcao::kMaximoDados * 3 / 4);
    // Takes in the exception of the authority's refusal, which is expected. What matters is the
    // request counted next.
    MensagemDe([&] { env.Executar(); });
    // It left (the authority refuses it: it is no manifest).
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoSinc).size(), 1);
    // Removes the request with the made-up document, so that the check of the recorded requests in
    // TearDown does not look at it.
    sefaz->limpa();
}

TEST_F(EventosWebMDFe, EnviarImprimeOAutorizadoSoComAOpcao)
{
    // A local object that the component points to, while the component outlives it as a member of
    // the fixture. Desliga is declared after it and so is destroyed first, also when an ASSERT
    // leaves the test early, and the component is not left with a dangling pointer.
    ImpressaoGravada damdfe;
    c->SetDAMDFE(&damdfe);
    // Unlinked before it goes, whatever the test ends with.
    struct Desliga {
        TZIDeMDFe &c;
        ~Desliga() { c.SetDAMDFE(nullptr); }
    } desliga{*c};
    AdicionarMinimo(*c);
    ASSERT_TRUE(c->Enviar(QStringLiteral("1"), false));
    EXPECT_TRUE(damdfe.impressos.isEmpty());
    c->Manifestos().Clear();
    // Another number, so that the authority sees a new manifest and the list of printed ones shows
    // which it was.
    AdicionarMinimo(*c)->MDFe().ide.nMDF = 1240;
    ASSERT_TRUE(c->Enviar(QStringLiteral("1"), true));
    EXPECT_EQ(damdfe.impressos, QList<int>{1240});
    // A refused send prints nothing.
    c->Manifestos().Clear();
    // The same number as the one just authorised, which the authority remembers, so this send is
    // refused. The list keeps its single 1240, though printing was asked for.
    AdicionarMinimo(*c)->MDFe().ide.nMDF = 1240;
    EXPECT_NE(MensagemDe([&] { c->Enviar(QStringLiteral("1"), true); }), QStringLiteral("<nada>"));
    EXPECT_EQ(damdfe.impressos, QList<int>{1240});
}

} // namespace
