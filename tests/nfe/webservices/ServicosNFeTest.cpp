/*
 * Runs the NF-e component's web services against a fake authority on this machine, and checks the
 * request that arrived, what the service took from the answer and the state left in the notes. The
 * fixture points the service addresses at paths of that authority, gives several of them schema
 * and signature rules, and replaces the receipt wait with a recorder. A test sets the answer
 * first, calls the service, then reads the requests back. Answers that quote a note's key or
 * digest need the note signed before they are built, or must be made from the request itself.
 */
#include "AjudaComponente.h"
#include "AjudaDistribuicao.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeDistDFeInt.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/NomesServicos.h"
#include "testutil/PkiTeste.h"
#include "testutil/autoridade/AutoridadeTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>


namespace {

// A path identifies a service in three places: the addresses given to the component, the answers
// and rules given to the authority, and the requests read back. MT and AN have paths of their own,
// so a request sent to the wrong authority shows up as such.
const QByteArray CaminhoStatus = "/ws/NFeStatusServico4";
const QByteArray CaminhoAutorizacao = "/ws/NFeAutorizacao4";
const QByteArray CaminhoRecibo = "/ws/NFeRetAutorizacao4";
const QByteArray CaminhoConsulta = "/ws/NFeConsultaProtocolo4";
const QByteArray CaminhoEvento = "/ws/NFeRecepcaoEvento4";
const QByteArray CaminhoInutilizacao = "/ws/NFeInutilizacao4";
const QByteArray CaminhoCadastro = "/ws/CadConsultaCadastro4";
const QByteArray CaminhoCadastroMT = "/ws/MT/CadConsultaCadastro4";
const QByteArray CaminhoCSC = "/ws/CscNFCe";
const QByteArray CaminhoGenerico = "/ws/Generico";
const QByteArray CaminhoDistribuicao = "/ws/AN/NFeDistribuicaoDFe";
const QByteArray CaminhoEventoAN = "/ws/AN/NFeRecepcaoEvento4";
const QByteArray Ns = "http://www.portalfiscal.inf.br/nfe";

// For schemas kept in the nfe folder. Events and distribution use other folders and build their
// paths themselves.
QString schema(const char *nome) { return Ambiente::pastaRecursos() + QStringLiteral("/schemas/nfe/") + QLatin1String(nome); }

// Keys and digests of the notes of an enviNFe, in order.
QList<QPair<QByteArray, QByteArray>> notasDoLote(const QByteArray &corpo)
{
    // The result keeps the order of the batch, which lets a caller answer the first note by taking
    // the first pair.
    QList<QPair<QByteArray, QByteArray>> r;
    static const QRegularExpression id(QStringLiteral("<infNFe[^>]*Id=\"NFe(\\d{44})\""));
    // Moves forward to each note's key, so the digest is searched from that note on. Searching
    // from the start would give every note the digest of the first.
    qsizetype de = 0;
    for (auto it = id.globalMatch(QString::fromUtf8(corpo)); it.hasNext();) {
        const auto m = it.next();
        const QByteArray chave = m.captured(1).toLatin1();
        de = corpo.indexOf("NFe" + chave, de);
        r.append({chave, entre(corpo, "DigestValue", de)});
    }
    return r;
}

QByteArray protocolo(const QByteArray &chave, const QByteArray &digVal, int cStat, const QByteArray &motivo,
                     const QByteArray &nProt = "141260000000123")
{
    // The protocol number is written for statuses 100, 150 and 110 alone. A rejection such as 539
    // therefore has a key, a digest and a reason but no nProt, and a test can check that the note
    // gained no number.
    return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>PR-v4_1</verAplic><chNFe>" + chave
           + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>"
           + (cStat == 100 || cStat == 150 || cStat == 110 ? "<nProt>" + nProt + "</nProt>" : QByteArray())
           + "<digVal>" + digVal + "</digVal><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo></infProt></protNFe>";
}

QByteArray retEnviNFe(int cStat, const QByteArray &motivo, const QByteArray &resto)
{
    // The last argument closes the answer and makes it synchronous or not: a protNFe when the
    // batch was processed, an infRec with the receipt number when it was just received.
    return "<retEnviNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR-v4_1</verAplic><cStat>"
           + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo><cUF>41</cUF><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>" + resto + "</retEnviNFe>";
}

QByteArray retConsReci(int cStat, const QByteArray &motivo, const QByteArray &protocolos = {})
{
    // With no protocols this is the answer of a batch still in processing; with status 104 the
    // caller joins one protNFe per note.
    return "<retConsReciNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR-v4_1</verAplic>"
           "<nRec>411000012345678</nRec><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo><cUF>41</cUF><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>" + protocolos
           + "</retConsReciNFe>";
}

// The third member is the content of the service's result element and the authority puts the SOAP
// around it. Tests that need control of the whole body fill the second member instead and leave
// this one empty.
SefazFalsa::Cenario resultado(const QByteArray &r) { return {200, {}, r, 0, false}; }

// How the fake authority answers an authorisation batch.
enum class Autoriza { Autorizada, Rejeicao539, DigestErrado, ChaveErrada, Recebido103 };

// Base of nearly all tests below. Each test gets a new fixture, so the component, the recorded
// waits and the log start clean.
class Servicos : public AutoridadeTeste
{
protected:
    void SetUp() override
    {
        AutoridadeTeste::SetUp();
        // A fatal assertion in the base leaves that function only. Without this test the lines
        // below would use an authority that may not have started.
        if (HasFatalFailure())
            return;
        // From here on a request to these paths is checked on arrival, and the result is kept in
        // the request's falha. The event paths get their signature rule here and their schema in
        // the events fixture.
        sefaz->exigeSchema(CaminhoStatus, schema("consStatServ_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoAutorizacao, schema("enviNFe_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoRecibo, schema("consReciNFe_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoConsulta, schema("consSitNFe_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoInutilizacao, schema("inutNFe_v4.00.xsd"));
        sefaz->exigeAssinatura(CaminhoAutorizacao, "NFe", "infNFe");
        sefaz->exigeAssinatura(CaminhoInutilizacao, "inutNFe", "infInut");
        sefaz->exigeAssinatura(CaminhoEvento, "evento", "infEvento");
        sefaz->exigeAssinatura(CaminhoEventoAN, "evento", "infEvento");
        sefaz->exigeSchema(CaminhoDistribuicao, Ambiente::pastaRecursos()
                                                    + QStringLiteral("/schemas/nfe_dist_dfe/distDFeInt_v1.01.xsd"));
        // Model 55 is the usual one; the tests of model 65 call criar again.
        criar(55);
    }

    void criar(int modelo)
    {
        // Replaces the component and destroys the earlier one, so references to its services,
        // notes or settings must be taken after this call.
        c = NovoComponente(modelo, pasta.path());
        // Built as text because the authority's addresses are known only at run time. The same
        // section may appear twice, as NFe_AN_H does, with a different key under each heading.
        QByteArray ini;
        ini += "[NFe_AN_H]\r\nRecepcaoEvento_1.00=" + sefaz->url(CaminhoEventoAN).toUtf8() + "\r\n";
        ini += "[NFe_AN_H]\r\nNFeDistribuicaoDFe_1.01=" + sefaz->url(CaminhoDistribuicao).toUtf8() + "\r\n";
        ini += "[NFe_MT_H]\r\nNfeConsultaCadastro_2.00=" + sefaz->url(CaminhoCadastroMT).toUtf8() + "\r\n";
        // Both models share the same paths, so a test finds its requests in the same place whether
        // the component issues NF-e or NFC-e.
        for (const char *secao : {"NFe_PR_H", "NFCe_PR_H"})
            ini += QByteArray("[") + secao + "]\r\nNfeStatusServico_4.00=" + sefaz->url(CaminhoStatus).toUtf8()
                   + "\r\nNfeAutorizacao_4.00=" + sefaz->url(CaminhoAutorizacao).toUtf8()
                   + "\r\nNfeRetAutorizacao_4.00=" + sefaz->url(CaminhoRecibo).toUtf8()
                   + "\r\nNfeConsultaProtocolo_4.00=" + sefaz->url(CaminhoConsulta).toUtf8()
                   + "\r\nRecepcaoEvento_1.00=" + sefaz->url(CaminhoEvento).toUtf8()
                   + "\r\nNfeInutilizacao_4.00=" + sefaz->url(CaminhoInutilizacao).toUtf8()
                   + "\r\nNfeConsultaCadastro_2.00=" + sefaz->url(CaminhoCadastro).toUtf8()
                   + "\r\nAdministrarCSCNFCe_1.00=" + sefaz->url(CaminhoCSC).toUtf8()
                   + "\r\nURL-QRCode_2.00=https://www.fazenda.pr.gov.br/nfce/qrcode"
                     "\r\nURL-ConsultaNFCe_2.00=http://www.fazenda.pr.gov.br/nfce/consulta\r\n";
        apontar(*c, ini);
        // Takes the place of the real wait: the milliseconds asked for are noted and the call
        // returns at once. Tests can then check the waiting policy exactly and without delay.
        c->WebServices().Retorno().Aguardar = [this](quint32 ms) { esperas.append(ms); };
        // The second argument, which would mark an error as handled, is left alone, so errors
        // still reach the test as exceptions.
        c->OnGerarLog = [this](const QString &l, bool &) { log << l; };
    }

    // Adds a filled but unsigned note. The component signs it when it sends; a test that needs the
    // key or digest earlier calls Assinar itself.
    NotaFiscal *nota(int nNF = 2580)
    {
        NotaFiscal *n = c->NotasFiscais().Add();
        Preencher(n->NFe(), c->Configuracoes().Geral().ModeloDF() == TpcnModeloDF::moNFCe ? 65 : 55);
        // Set after the filling, which it overrides. Notes of one batch need different numbers,
        // otherwise their keys would be equal.
        n->NFe().ide.nNF = nNF;
        return n;
    }

    void autorizacao(Autoriza modo)
    {
        // The answer is made when the request arrives, because the key and digest it must quote
        // exist only once the note is signed. The mode is captured by value: the function outlives
        // this call.
        sefaz->gera(CaminhoAutorizacao, [modo](const SefazFalsa::Requisicao &r) {
            QByteArray corpo = r.corpo;
            // A compressed batch holds its content as text between the tags. It is inflated here
            // so that the search for notes below works on plain XML in both forms.
            const qsizetype z = corpo.indexOf("<nfeDadosMsgZip");
            if (z >= 0) {
                // One past the ">" that ends the opening tag, whose attributes vary the position.
                const qsizetype a = corpo.indexOf('>', z) + 1;
                corpo = DescompactarDocZip(QString::fromLatin1(corpo.mid(a, corpo.indexOf("</nfeDadosMsgZip>") - a)));
            }
            const auto notas = notasDoLote(corpo);
            // Also keeps first() below from being called on an empty list.
            if (notas.isEmpty())
                return resultado(retEnviNFe(225, "Rejeicao: Falha no Schema XML", {}));
            // One protocol is made, for the first note, so the modes that answer 104 suit batches
            // of one note. Recebido103 quotes no note and serves larger ones.
            const QByteArray chave = notas.first().first, dig = notas.first().second;
            switch (modo) {
            case Autoriza::Autorizada:
                return resultado(retEnviNFe(104, "Lote processado", protocolo(chave, dig, 100, "Autorizado o uso da NF-e")));
            case Autoriza::Rejeicao539:
                return resultado(retEnviNFe(
                    104, "Lote processado",
                    protocolo(chave, dig, 539,
                              "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe:" + chave + "]")));
            case Autoriza::DigestErrado:
                // The right key with a digest that is not the note's: the component must compare
                // both before it accepts the protocol.
                return resultado(retEnviNFe(104, "Lote processado",
                                            protocolo(chave, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=", 100, "Autorizado o uso da NF-e")));
            case Autoriza::ChaveErrada: {
                // Another valid key: a digit changed, its check digit computed again.
                QByteArray outra = chave;
                // Any of the first 43 digits would do; this one becomes 8 if it was 9 and 9
                // otherwise, so it surely changes.
                outra[30] = outra[30] == '9' ? '8' : '9';
                int digito = 0;
                ZIDeDFeUtil::CalcularDigitoChave(digito, QString::fromLatin1(outra.left(43)));
                // With its check digit computed again the key is well formed. The refusal can then
                // come just from the key not being among the notes sent.
                outra = outra.left(43) + QByteArray::number(digito);
                return resultado(retEnviNFe(104, "Lote processado", protocolo(outra, dig, 100, "Autorizado o uso da NF-e")));
            }
            case Autoriza::Recebido103:
                // No protocol, just a receipt number. For a batch sent synchronously this is a
                // failure; for an asynchronous one it starts the receipt query.
                return resultado(retEnviNFe(103, "Lote recebido com sucesso",
                                            "<infRec><nRec>411000012345678</nRec><tMed>1</tMed></infRec>"));
            }
            // No mode gets here; it gives every path of the function a return value.
            return resultado({});
        });
    }

    std::unique_ptr<TZIDeNFe> c;
    // The waits asked for, in milliseconds and in order, including waits of zero.
    QList<quint32> esperas;
    QStringList log;
};

// Returns the text of the exception, or a marker when there is none. The marker is not empty, so
// "no exception" can be told from an exception without text. Only types derived from
// std::exception are caught; others would end the test.
QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<sem exceção>");
}

// ---------------------------------------------------------------- status

TEST_F(Servicos, Status107SemCabecalhoSoapEComObservacao)
{
    sefaz->responde(CaminhoStatus,
                    resultado("<retConsStatServ xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR-v4_1"
                              "</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>41</cUF>"
                              "<dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><tMed>3</tMed><xObs>Janela de "
                              "manutencao as 23h</xObs></retConsStatServ>"));
    // Lets the average time in the answer set the wait before a receipt query. tMed is in seconds
    // and the setting in milliseconds, so 3 becomes 3000 below.
    c->Configuracoes().WebServices().setAjustaAguardaConsultaRet(true);
    QList<TStatusNFe> estados;
    c->OnStatusChange = [&] { estados << c->Status(); };
    // The same service object serves every call of the component. Holding a reference lets the
    // test read the fields the call leaves behind.
    TNFeStatusServico &st = c->WebServices().StatusServico();

    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.cUF, 41);
    EXPECT_EQ(st.TMed, 3);
    // The observation follows the reason on a line of its own, so the user sees both in one
    // message.
    EXPECT_EQ(st.Msg, QStringLiteral("Servico em Operacao\r\nJanela de manutencao as 23h"));
    EXPECT_EQ(c->Configuracoes().WebServices().AguardarConsultaRet(), 3000u);
    // No SOAP header for layout 4.00; the element name is back afterwards.
    EXPECT_FALSE(st.EnvelopeSoap.contains(QLatin1String("Header")));
    EXPECT_EQ(st.ElementoCabecalho, QStringLiteral("nfeCabecMsg"));
    // Two changes and no more: the service's own status while it runs and idle at the end.
    EXPECT_EQ(estados, (QList<TStatusNFe>{TStatusNFe::stNFeStatusServico, TStatusNFe::stIdle}));
    // The log names the state, PR, where the answer has the code 41.
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Status Código: 107\r\nStatus Descrição: Servico em Operacao\r\nUF: PR")));

    const auto rs = pedidos(CaminhoStatus);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // The action is quoted inside the header, and the quotes are part of what is compared.
    EXPECT_EQ(rs.first().cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\""));
    EXPECT_TRUE(rs.first().corpo.contains("<tpAmb>2</tpAmb><cUF>41</cUF><xServ>STATUS</xServ>"));
    // The authority saw the client's certificate, so the connection was made with the company's
    // identity and not just encrypted.
    EXPECT_EQ(rs.first().clienteCN, QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
}

TEST_F(Servicos, StatusForaDeOperacaoNaoEhExcecao)
{
    // A service out of operation is a normal answer: Executar gives false and the fields are
    // filled. Code that calls it has to test the result and not wait for an exception.
    for (int cStat : {108, 109}) {
        sefaz->responde(CaminhoStatus, resultado("<retConsStatServ xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                                 "<verAplic>x</verAplic><cStat>" + QByteArray::number(cStat)
                                                 + "</cStat><xMotivo>Servico Paralisado</xMotivo><cUF>41</cUF>"
                                                 "<dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto></retConsStatServ>"));
        TNFeStatusServico &st = c->WebServices().StatusServico();
        EXPECT_FALSE(st.Executar()) << cStat;
        EXPECT_EQ(st.cStat, cStat);
        EXPECT_TRUE(st.Msg.startsWith(QStringLiteral("Servico Paralisado")));
        // The status goes back to idle on this path too; a component left busy would mislead
        // whoever shows it.
        EXPECT_EQ(c->Status(), TStatusNFe::stIdle);
    }
}

TEST_F(Servicos, StatusComFalhasDoTransporte)
{
    // One service object goes through three failures in a row, so what one leaves behind would be
    // seen in the next.
    TNFeStatusServico &st = c->WebServices().StatusServico();
    // HTTP 500, an empty result element and an answer that is no status answer.
    sefaz->enfileira(CaminhoStatus, {500, "<erro/>", {}, 0, false});
    EXPECT_THROW(st.Executar(), std::exception);
    sefaz->enfileira(CaminhoStatus, resultado({}));
    EXPECT_TRUE(mensagemDe([&] { st.Executar(); }).contains(QStringLiteral("Erro ao obter resposta do webservice.")));
    // The status is written with the letter O in the middle. It must be refused whole, not read as
    // 1 up to the first bad character.
    sefaz->enfileira(CaminhoStatus, resultado("<retConsStatServ xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                              "<cStat>1O7</cStat></retConsStatServ>"));
    EXPECT_THROW(st.Executar(), std::exception);
    EXPECT_EQ(st.cStat, 0); // a garbled status is never read as one
    EXPECT_EQ(c->Status(), TStatusNFe::stIdle);
    // The name is changed during the call, and it is restored even when the call ends in an
    // exception.
    EXPECT_EQ(st.ElementoCabecalho, QStringLiteral("nfeCabecMsg"));
}

TEST_F(Servicos, StatusSemRespostaEsgotaOTempo)
{
    // Half a second keeps the test short. The last member of the scenario below makes the
    // authority hold back its answer, so only the time limit can end the call.
    c->Configuracoes().WebServices().setTimeOut(500);
    sefaz->responde(CaminhoStatus, {200, {}, {}, 0, true});
    EXPECT_THROW(c->WebServices().StatusServico().Executar(), std::exception);
    EXPECT_EQ(c->Status(), TStatusNFe::stIdle);
}

// ---------------------------------------------------------------- synchronous authorisation

TEST_F(Servicos, NotaUnicaAutorizadaSincronaEEmbrulhadaEmNfeProc)
{
    // Set before sending, since the answer depends on the request.
    autorizacao(Autoriza::Autorizada);
    NotaFiscal *n = nota();
    // Asked asynchronously, a batch of one note still goes synchronously.
    ASSERT_TRUE(c->Enviar(QStringLiteral("1"), false, false));

    const auto rs = pedidos(CaminhoAutorizacao);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // indSinc is 1 although the call asked for an asynchronous batch: the component decides by the
    // number of notes.
    EXPECT_TRUE(rs.first().corpo.contains("<idLote>1</idLote><indSinc>1</indSinc><NFe"));
    EXPECT_EQ(rs.first().cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote\""));
    EXPECT_TRUE(pedidos(CaminhoRecibo).isEmpty()); // no receipt query

    EXPECT_TRUE(n->Confirmada());
    EXPECT_EQ(n->NFe().protNFe.nProt, QStringLiteral("141260000000123"));
    // The digest in the protocol equals the one in the note's signature. That equality ties the
    // authorisation to this exact text, and a difference is refused in the tests below.
    EXPECT_EQ(n->NFe().protNFe.digVal, n->NFe().Signature.DigestValue);
    EXPECT_EQ(c->WebServices().Enviar().Protocolo, QStringLiteral("141260000000123"));
    // After the authorisation this is the processed document, with the note and its protocol under
    // nfeProc, and no longer the bare note.
    const QString proc = n->XMLOriginal();
    ASSERT_TRUE(proc.contains(QLatin1String("<nfeProc"))) << proc.left(300).toStdString();
    EXPECT_TRUE(proc.contains(QLatin1String("<nProt>141260000000123</nProt>")));

    // The processed document is valid and its note's signature still verifies.
    const QString arq = pasta.filePath(QStringLiteral("proc.xml"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(proc.toUtf8());
    // Closed before xmllint starts, so that the other process finds the whole content on disk.
    f.close();
    QProcess xmllint;
    // Error messages go to the standard error channel; merging it lets readAll show them when the
    // check fails.
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                               schema("procNFe_v4.00.xsd"), arq});
    // Where xmllint is not installed the process does not start and this check is left out,
    // without failing the test.
    if (xmllint.waitForStarted()) {
        xmllint.waitForFinished(60000);
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAll().toStdString();
    }
    QString saida;
    const int rc = VerificarComXmlsec(proc.toUtf8(), QStringLiteral("infNFe"), saida);
    // A result of -1 leaves the check out; any other must be 0, a signature that verifies.
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << saida.toStdString();
    }
    // And so does the note inside the request the authority got.
    const QByteArray pedido = rs.first().corpo;
    // The 10 is the length of the closing tag, so the cut takes it in. The batch is verified as it
    // was sent, without the SOAP around it, since text changed on the way would break the
    // signature.
    const qsizetype i = pedido.indexOf("<enviNFe"), fim = pedido.indexOf("</enviNFe>") + 10;
    const int rc2 = VerificarComXmlsec(pedido.mid(i, fim - i), QStringLiteral("infNFe"), saida);
    if (rc2 != -1) {
        EXPECT_EQ(rc2, 0) << saida.toStdString();
    }
}

TEST_F(Servicos, NFCeSincronaAutorizadaEDuasNFCeRecusadas)
{
    // Builds a new component for model 65; nota() reads the model from the settings and fills the
    // note to match.
    criar(65);
    autorizacao(Autoriza::Autorizada);
    NotaFiscal *n = nota();
    ASSERT_TRUE(c->Enviar(QStringLiteral("7")));
    EXPECT_TRUE(n->Confirmada());
    semFalha(pedidos(CaminhoAutorizacao));

    c->NotasFiscais().Clear();
    // The numbers differ, so the refusal can only be about how many notes there are.
    nota(1);
    nota(2);
    const QString m = mensagemDe([&] { c->Enviar(QStringLiteral("8")); });
    EXPECT_TRUE(m.contains(QStringLiteral("máximo de 1 NFC-e) excedido. Quantidade atual: 2"))) << m.toStdString();
    // The one request is that of the first batch, so the limit is checked before the connection.
    EXPECT_EQ(pedidos(CaminhoAutorizacao).size(), 1); // nothing sent
}

TEST_F(Servicos, RejeicoesDaAutorizacaoSincrona)
{
    // The fragment is part of the message, because the text around it may vary with the note.
    struct Caso {
        Autoriza modo;
        const char *trecho; // of the message raised
    };
    const Caso casos[] = {
        {Autoriza::Rejeicao539, "Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe:"},
        {Autoriza::DigestErrado, "não confere."},
        {Autoriza::ChaveErrada, "não corresponde a nenhuma nota enviada"},
        {Autoriza::Recebido103, "Lote recebido com sucesso"},
    };
    for (const Caso &k : casos) {
        c->NotasFiscais().Clear();
        // Forgets the requests of the earlier case, so the check for receipt queries counts this
        // case alone.
        sefaz->limpa();
        autorizacao(k.modo);
        NotaFiscal *n = nota();
        const QString m = mensagemDe([&] { c->Enviar(QStringLiteral("3")); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(k.trecho))) << int(k.modo) << " " << m.toStdString();
        if (k.modo == Autoriza::Rejeicao539) {
            // The rejection quotes the key in brackets, and the message must keep it: it is how
            // the user learns which note is meant.
            EXPECT_TRUE(m.contains(n->NumID())) << m.toStdString();
        }
        if (k.modo == Autoriza::DigestErrado) {
            // The whole text is compared here, with the key inside.
            EXPECT_EQ(m, QStringLiteral("DigestValue do documento ") + n->NumID() + QStringLiteral(" não confere."));
        }
        // The note keeps its signed XML and has no authorisation.
        EXPECT_FALSE(n->Confirmada()) << int(k.modo);
        EXPECT_TRUE(n->NFe().protNFe.nProt.isEmpty()) << int(k.modo);
        EXPECT_FALSE(n->XMLOriginal().contains(QLatin1String("<nfeProc"))) << int(k.modo);
        // A synchronous batch does not go on to the receipt query, even when the answer is 103
        // with a receipt number.
        EXPECT_TRUE(pedidos(CaminhoRecibo).isEmpty()) << int(k.modo);
    }
}

TEST_F(Servicos, ProtocoloDeOutraChaveNuncaEhSucessoMesmoComErroTratado)
{
    autorizacao(Autoriza::ChaveErrada);
    NotaFiscal *n = nota();
    // The log handler marks errors handled: the send goes on, but does not report success.
    c->OnGerarLog = [](const QString &, bool &tratado) { tratado = true; };
    // Handling the error silences the exception but does not turn a refused protocol into success:
    // the result is false and the note stays unconfirmed.
    EXPECT_FALSE(c->Enviar(QStringLiteral("4")));
    EXPECT_FALSE(n->Confirmada());
}

TEST_F(Servicos, FalhasDeTransporteNaAutorizacao)
{
    // The same note is sent twice, so a failed sending leaves it fit to be sent again.
    NotaFiscal *n = nota();
    sefaz->enfileira(CaminhoAutorizacao, {500, "<erro/>", {}, 0, false});
    EXPECT_THROW(c->Enviar(QStringLiteral("5")), std::exception);
    // Shortened only now: the first failure, an HTTP 500, does not depend on the time.
    c->Configuracoes().WebServices().setTimeOut(500);
    sefaz->enfileira(CaminhoAutorizacao, {200, {}, {}, 0, true});
    EXPECT_THROW(c->Enviar(QStringLiteral("6")), std::exception);
    EXPECT_FALSE(n->Confirmada());
    EXPECT_EQ(c->Status(), TStatusNFe::stIdle);
}

TEST_F(Servicos, LoteAcimaDe500KbRecusadoAntesDeEnviar)
{
    NotaFiscal *n = nota();
    // Fifty notes with 12,000 characters each make 600,000 bytes before any markup, well over the
    // limit of 512,000.
    n->NFe().infAdic.infCpl = QString(12000, QLatin1Char('x'));
    for (int i = 0; i < 49; ++i) {
        // The numbers run from 3000 to 3048, clear of the first note's 2580, so no two keys are
        // equal.
        NotaFiscal *outra = nota(3000 + i);
        outra->NFe().infAdic.infCpl = QString(12000, QLatin1Char('y'));
    }
    // Through the service itself: the component refuses more than 50 notes earlier.
    TNFeRecepcao &env = c->WebServices().Enviar();
    env.Limpar();
    env.Lote = QStringLiteral("9");
    env.Sincrono = false;
    const QString m = mensagemDe([&] { env.Executar(); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")))
        << m.toStdString();
    // The size is checked on the data already built and before the connection.
    EXPECT_TRUE(pedidos(CaminhoAutorizacao).isEmpty());
}

// The limit counts the bytes of the batch as sent: accented text takes two bytes a
// character, so a batch of fewer than 512,000 characters can be over 512,000 bytes.
TEST_F(Servicos, LimiteDoLoteContadoEmBytesDoTextoAcentuado)
{
    // The accents stay in the note, as the settings allow.
    c->Configuracoes().Geral().setRetirarAcentos(false);
    NotaFiscal *n = nota();
    TNFeRecepcao &env = c->WebServices().Enviar();
    // Puts a text in the note, signs it again, since the old signature no longer matches, and
    // sends it through the service. It returns the message, so the same steps serve all three
    // sizes.
    const auto envia = [&](const QString &infCpl) {
        n->NFe().infAdic.infCpl = infCpl;
        n->Assinar();
        env.Limpar();
        env.Lote = QStringLiteral("9");
        env.Sincrono = false;
        return mensagemDe([&] { env.Executar(); });
    };
    // What the batch holds besides the note's text.
    const QString comeco = QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ");
    // The text alone has 256,000 letters of two bytes, 512,000 bytes, so with the markup the batch
    // is over the limit for certain. The refusal leaves DadosMsg filled, and that is what gets
    // measured.
    const QString primeiro = envia(QString(256000, QChar(0x00E7)));
    ASSERT_TRUE(primeiro.startsWith(comeco)) << primeiro.toStdString();
    // What remains after taking off the text is the markup around it. It has the same length in
    // each of the three sendings, because only infCpl changes and digests and signatures have a
    // fixed size.
    const qsizetype resto = env.DadosMsg.toUtf8().size() - 512000;
    ASSERT_GT(resto, 0);
    // Gives the text that brings the whole batch to the number of bytes asked for. If the markup
    // took 4,001 bytes, 512,000 would leave 507,999 for the text: 253,999 letters of two bytes and
    // one "a" for the odd byte.
    const auto texto = [&](qsizetype bytes) {
        const qsizetype t = bytes - resto;
        return QString(t / 2, QChar(0x00E7)) + (t % 2 ? QStringLiteral("a") : QString());
    };
    EXPECT_TRUE(pedidos(CaminhoAutorizacao).isEmpty());

    // One byte over the limit, the smallest batch to be refused.
    const QString acima = envia(texto(512001));
    EXPECT_EQ(env.DadosMsg.toUtf8().size(), 512001);
    // Counted in characters the batch is under the limit, so a check on the length of the string
    // would have let it through.
    EXPECT_LT(env.DadosMsg.size(), 512000);
    // The size in Kbytes is rounded up: 512,001 / 1,024 is just over 500 and shows as 501. Rounded
    // down, the message would say that 500 is greater than 500.
    EXPECT_EQ(acima, comeco + QStringLiteral("501 Kbytes (512.001 bytes)"));
    EXPECT_TRUE(pedidos(CaminhoAutorizacao).isEmpty());

    // Exactly at the limit the batch is sent. No answer was prepared for it, so the call may still
    // end in another message; the test asks only that it is not this one.
    const QString noLimite = envia(texto(512000));
    EXPECT_EQ(env.DadosMsg.toUtf8().size(), 512000);
    EXPECT_FALSE(noLimite.startsWith(comeco)) << noLimite.toStdString();
    EXPECT_EQ(pedidos(CaminhoAutorizacao).size(), 1);
}

// ---------------------------------------------------------------- receipt

TEST_F(Servicos, LoteAssincronoConsultaReciboComRelogioInjetado)
{
    // Two notes, because a batch of one goes synchronously and would not reach the receipt query.
    NotaFiscal *a = nota(1);
    NotaFiscal *b = nota(2);
    // Signed now so that the prepared answers can quote both keys and digests.
    a->Assinar();
    b->Assinar();
    autorizacao(Autoriza::Recebido103);
    TWebServicesConf &ws = c->Configuracoes().WebServices();
    // The wait before the first query; the interval below rules the ones after it.
    ws.setAguardarConsultaRet(2500);
    ws.setIntervaloTentativas(500); // below 1000: waits 1000
    ws.setTentativas(5);
    // Queued answers are used first, one per request. The one given with responde comes after them
    // and stays, so the third query gets the result.
    sefaz->enfileira(CaminhoRecibo, resultado(retConsReci(105, "Lote em processamento")));
    sefaz->enfileira(CaminhoRecibo, resultado(retConsReci(105, "Lote em processamento")));
    sefaz->responde(CaminhoRecibo,
                    resultado(retConsReci(104, "Lote processado",
                                          protocolo(a->NumID().toLatin1(), a->NFe().Signature.DigestValue.toLatin1(),
                                                    100, "Autorizado o uso da NF-e")
                                              + protocolo(b->NumID().toLatin1(),
                                                          b->NFe().Signature.DigestValue.toLatin1(), 110,
                                                          "Uso Denegado", "141260000000124"))));

    // True although the second note was denied: the result speaks for the batch, and each note has
    // to be checked on its own.
    ASSERT_TRUE(c->Enviar(QStringLiteral("10"), false, false));
    EXPECT_TRUE(pedidos(CaminhoAutorizacao).first().corpo.contains("<indSinc>0</indSinc>"));
    const auto rs = pedidos(CaminhoRecibo);
    ASSERT_EQ(rs.size(), 3);
    semFalha(rs);
    EXPECT_TRUE(rs.first().corpo.contains("<nRec>411000012345678</nRec>"));
    // 2500 before the first query, then 1000 before each of the two repeats, because the 500 set
    // above is raised to the minimum.
    EXPECT_EQ(esperas, (QList<quint32>{2500, 1000, 1000}));

    EXPECT_TRUE(a->Confirmada());
    EXPECT_TRUE(a->XMLOriginal().contains(QLatin1String("<nfeProc")));
    // The denied note keeps its protocol (its legal record) but is not wrapped.
    EXPECT_EQ(b->cStat(), 110);
    EXPECT_EQ(b->NFe().protNFe.nProt, QStringLiteral("141260000000124"));
    EXPECT_FALSE(b->XMLOriginal().contains(QLatin1String("<nfeProc")));
    // The note's number, its status and the reason. The confirmed note is not listed.
    EXPECT_EQ(c->WebServices().Retorno().Msg, QStringLiteral("Nota(s) não confirmadas:\r\n2->110-Uso Denegado\r\n"));
    EXPECT_EQ(c->Status(), TStatusNFe::stIdle);
}

// The receipt query on its own: one request per call, no waiting, the answer
// reported as it came; the loaded notes are not touched.
TEST_F(Servicos, ConsultaDeReciboAvulsaRelataAResposta)
{
    NotaFiscal *a = nota(1);
    a->Assinar();
    sefaz->enfileira(CaminhoRecibo, resultado(retConsReci(105, "Lote em processamento")));
    sefaz->responde(CaminhoRecibo,
                    resultado(retConsReci(104, "Lote processado",
                                          protocolo(a->NumID().toLatin1(), a->NFe().Signature.DigestValue.toLatin1(),
                                                    100, "Autorizado o uso da NF-e"))));
    // This service shares the path with the query that follows a batch but stands alone: it
    // neither waits nor repeats.
    TNFeRecibo &r = c->WebServices().Recibo();
    r.Limpar();
    // Filled by hand, after Limpar, because no batch was sent that could have given the number.
    r.Recibo = QStringLiteral("411000012345678");
    // 105 gives false and not an exception; whoever calls decides when to ask again.
    EXPECT_FALSE(r.Executar());
    EXPECT_EQ(r.cStat, 105);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Lote em processamento"));
    EXPECT_EQ(pedidos(CaminhoRecibo).size(), 1);

    // The same object asks again without being filled a second time, so the receipt number
    // survives an answer of 105.
    EXPECT_TRUE(r.Executar());
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Lote processado"));
    EXPECT_EQ(r.cUF, 41);
    ASSERT_EQ(r.RetornoRecibo().ProtDFe().Count(), 1);
    EXPECT_EQ(r.RetornoRecibo().ProtDFe().GetItem(0)->nProt, QStringLiteral("141260000000123"));
    // The protocol is reported with its key, so the caller can find the note it belongs to.
    EXPECT_EQ(r.RetornoRecibo().ProtDFe().GetItem(0)->chDFe, a->NumID());
    const auto rs = pedidos(CaminhoRecibo);
    ASSERT_EQ(rs.size(), 2);
    semFalha(rs);
    EXPECT_TRUE(rs.last().corpo.contains("<nRec>411000012345678</nRec>"));
    EXPECT_EQ(rs.last().cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4/nfeRetAutorizacaoLote\""));
    EXPECT_TRUE(esperas.isEmpty());
    // The key and digest match the loaded note and it is still not confirmed: applying the
    // protocol is the work of the query made after a batch.
    EXPECT_FALSE(a->Confirmada());
    EXPECT_TRUE(a->NFe().protNFe.nProt.isEmpty());
    EXPECT_EQ(c->Status(), TStatusNFe::stIdle);
}

TEST_F(Servicos, ReciboSempreEmProcessamentoEsgotaAsTentativas)
{
    // These notes are left unsigned because the answers here quote no key, and the component signs
    // them on sending.
    nota(1);
    nota(2);
    autorizacao(Autoriza::Recebido103);
    c->Configuracoes().WebServices().setTentativas(2);
    // A wait of zero is still asked for, which is why the list of waits below starts with 0.
    c->Configuracoes().WebServices().setAguardarConsultaRet(0);
    sefaz->responde(CaminhoRecibo, resultado(retConsReci(105, "Lote em processamento")));
    // When the attempts run out the last reason of the authority is raised as the error.
    const QString m = mensagemDe([&] { c->Enviar(QStringLiteral("11"), false, false); });
    EXPECT_TRUE(m.contains(QStringLiteral("Lote em processamento"))) << m.toStdString();
    EXPECT_EQ(pedidos(CaminhoRecibo).size(), 3); // one query and two retries
    EXPECT_EQ(esperas, (QList<quint32>{0, 1000, 1000}));
    // The batch may yet be authorised later, so the notes stay as they were and nothing is assumed
    // about them.
    EXPECT_FALSE(c->NotasFiscais().Items(0)->Confirmada());
}

TEST_F(Servicos, Resposta104ImediataAoLoteAssincrono)
{
    NotaFiscal *a = nota(1);
    NotaFiscal *b = nota(2);
    a->Assinar();
    b->Assinar();
    // The authority answers an asynchronous batch at once with the protocols, not with a receipt.
    // The component must take the result from this answer and ask nothing more.
    sefaz->responde(CaminhoAutorizacao,
                    resultado(retEnviNFe(104, "Lote processado",
                                         protocolo(a->NumID().toLatin1(), a->NFe().Signature.DigestValue.toLatin1(),
                                                   100, "Autorizado o uso da NF-e")
                                             + protocolo(b->NumID().toLatin1(),
                                                         b->NFe().Signature.DigestValue.toLatin1(), 100,
                                                         "Autorizado o uso da NF-e", "141260000000125"))));
    ASSERT_TRUE(c->Enviar(QStringLiteral("12"), false, false));
    EXPECT_TRUE(pedidos(CaminhoRecibo).isEmpty());
    EXPECT_TRUE(a->Confirmada());
    EXPECT_TRUE(b->Confirmada());
    // A number different from the first note's, so protocols given to the wrong note would be
    // noticed.
    EXPECT_EQ(b->NFe().protNFe.nProt, QStringLiteral("141260000000125"));
    EXPECT_TRUE(b->XMLOriginal().contains(QLatin1String("<nfeProc")));
}

// ---------------------------------------------------------------- protocol query

QByteArray retConsSit(int cStat, const QByteArray &motivo, const QByteArray &chave, const QByteArray &resto)
{
    // The key appears here and again inside the protocol given in resto. The tests that alter an
    // answer depend on being able to change one and not the other.
    return "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR-v4_1</verAplic><cStat>"
           + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>41</cUF>"
           "<dhRecbto>2026-12-12T12:00:00-03:00</dhRecbto><chNFe>" + chave + "</chNFe>" + resto + "</retConsSitNFe>";
}

QByteArray procEvento(const QByteArray &chave, const QByteArray &id, const QByteArray &nProt)
{
    // The id comes with its attribute name and leading blank, so a test can give any identifier.
    // Two protocol numbers appear: the authorisation's inside the request and, in the answer, the
    // event's own, taken from nProt.
    return "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento" + id
           + "><cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + chave
           + "</chNFe><dhEvento>2026-12-12T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
             "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
             "</descEvento><nProt>141260000000123</nProt><xJust>Erro na emissao da nota</xJust></detEvento>"
             "</infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
             "<cOrgao>41</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>"
           + chave + "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
                     "<dhRegEvento>2026-12-12T11:00:05-03:00</dhRegEvento><nProt>" + nProt
           + "</nProt></infEvento></retEvento></procEventoNFe>";
}

QStringList arquivosEm(const QString &pasta, const QString &filtro)
{
    // Looks in the subfolders too, because the component chooses where to save. Only names are
    // returned, sorted, so the comparison depends neither on the folder nor on the order the disk
    // lists them.
    QStringList r;
    for (QDirIterator it(pasta, {filtro}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        r << QFileInfo(it.next()).fileName();
    r.sort();
    return r;
}

TEST_F(Servicos, ChaveDaConsultaValidadaPeloSetter)
{
    TNFeConsulta &q = c->WebServices().Consulta();
    NotaFiscal *n = nota();
    n->Assinar();
    const QString chave = n->NumID();
    QString pontuada = chave;
    // The second insertion counts on the text as it is after the first. The setter must take both
    // marks out and keep the 44 digits.
    pontuada.insert(4, QLatin1Char('.')).insert(10, QLatin1Char(' '));
    q.SetchNFe(pontuada);
    EXPECT_EQ(q.chNFe(), chave);
    QString errada = chave;
    // A check digit of 0 becomes 1 and any other becomes 0, so the key is wrong whatever the
    // original digit was.
    errada[43] = errada[43] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(mensagemDe([&] { q.SetchNFe(errada); }), QStringLiteral("Chave \"") + errada + QStringLiteral("\" inválida."));
    // A refused key does not replace the good one set before it.
    EXPECT_EQ(q.chNFe(), chave);
    EXPECT_TRUE(pedidos(CaminhoConsulta).isEmpty());
}

TEST_F(Servicos, ConsultaAutorizadaAtualizaANotaCarregada)
{
    NotaFiscal *n = nota();
    n->Assinar();
    const QByteArray chave = n->NumID().toLatin1();
    // The answer quotes the note's own digest; without that the query would end as in the next
    // test.
    sefaz->responde(CaminhoConsulta,
                    resultado(retConsSit(100, "Autorizado o uso da NF-e", chave,
                                         protocolo(chave, n->NFe().Signature.DigestValue.toLatin1(), 100,
                                                   "Autorizado o uso da NF-e"))));
    // Called with no key, it asks about the notes that are loaded.
    ASSERT_TRUE(c->Consultar());
    const auto rs = pedidos(CaminhoConsulta);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_TRUE(rs.first().corpo.contains("<xServ>CONSULTAR</xServ><chNFe>" + chave + "</chNFe>"));
    EXPECT_EQ(rs.first().cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4/nfeConsultaNF\""));
    TNFeConsulta &q = c->WebServices().Consulta();
    EXPECT_EQ(q.cStat, 100);
    EXPECT_EQ(q.nProt, QStringLiteral("141260000000123"));
    // The query does for a loaded note what the sending would have done: it confirms it and wraps
    // it with its protocol. That is how a note is recovered when the answer to the sending was
    // lost.
    EXPECT_TRUE(n->Confirmada());
    EXPECT_TRUE(n->XMLOriginal().contains(QLatin1String("<nfeProc")));
    QString saida;
    // Wrapping must not touch the signed text, so the signature is verified again inside the
    // processed document.
    const int rc = VerificarComXmlsec(n->XMLOriginal().toUtf8(), QStringLiteral("infNFe"), saida);
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << saida.toStdString();
    }
}

TEST_F(Servicos, ConsultaComDigestDiferenteNaoTocaANota)
{
    NotaFiscal *n = nota();
    n->Assinar();
    const QByteArray chave = n->NumID().toLatin1();
    // Key, status and number are all good; the digest alone differs, which means the authority
    // holds another text under this key.
    sefaz->responde(CaminhoConsulta, resultado(retConsSit(100, "Autorizado o uso da NF-e", chave,
                                                          protocolo(chave, "QUFBQUFBQUFBQUFBQUFBQUFBQUE=", 100,
                                                                    "Autorizado o uso da NF-e"))));
    EXPECT_EQ(mensagemDe([&] { c->Consultar(); }),
              QStringLiteral("DigestValue do documento ") + n->NumID() + QStringLiteral(" não confere."));
    EXPECT_FALSE(n->Confirmada());
    // The check comes before the wrapping, so the note is not left half updated.
    EXPECT_FALSE(n->XMLOriginal().contains(QLatin1String("<nfeProc")));
}

// An answer about another document or environment never authorises the note loaded.
struct CasoConsultaAlheiaNFe {
    const char *nome;
    // Receives a good answer and the key and returns it with one thing altered, so the refusal has
    // a single cause.
    std::function<QByteArray(QByteArray, const QByteArray &chave)> mutar;
    // Part of the message that tells this case from the others.
    const char *motivo;
};

void PrintTo(const CasoConsultaAlheiaNFe &c, std::ostream *os) { *os << c.nome; }

// Servicos is already a test class, so only the parameter interface is added. Deriving from
// TestWithParam would bring in a second copy of the base.
class ConsultaAlheiaNFe : public Servicos, public ::testing::WithParamInterface<CasoConsultaAlheiaNFe>
{
};

TEST_P(ConsultaAlheiaNFe, RecusadaSemTocarANota)
{
    NotaFiscal *n = nota();
    n->Assinar();
    const QByteArray chave = n->NumID().toLatin1();
    // Taken before the query, to show that the XML is the same text afterwards and not merely free
    // of a protocol.
    const QString antes = n->XMLOriginal();
    sefaz->responde(CaminhoConsulta,
                    resultado(GetParam().mutar(retConsSit(100, "Autorizado o uso da NF-e", chave,
                                                          protocolo(chave, n->NFe().Signature.DigestValue.toLatin1(),
                                                                    100, "Autorizado o uso da NF-e")),
                                               chave)));
    const QString m = mensagemDe([&] { c->Consultar(); });
    // The message names the key that was asked about, and the reason follows.
    EXPECT_TRUE(m.startsWith(QStringLiteral("Resposta da consulta da NF-e ") + n->NumID() + QStringLiteral(" recusada: ")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QString::fromUtf8(GetParam().motivo))) << m.toStdString();
    EXPECT_FALSE(n->Confirmada());
    EXPECT_EQ(n->XMLOriginal(), antes);
    EXPECT_TRUE(n->NFe().protNFe.nProt.isEmpty());
    // The service must not keep the protocol number either: code that reads it there would take
    // the note for authorised.
    EXPECT_TRUE(c->WebServices().Consulta().nProt.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConsultaAlheiaNFe,
    ::testing::Values(
        CasoConsultaAlheiaNFe{"ProtocoloDeOutraChave",
                              [](QByteArray r, const QByteArray &chave) {
                                  // A well-formed key of the same company for note 77, so it
                                  // cannot be refused as malformed.
                                  const QByteArray outra =
                                      ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2024, 12, 1), QTime(8, 0)),
                                                                    QStringLiteral("11222333000181"), 1, 77, 1,
                                                                    10000077, 55)
                                          .toLatin1();
                                  // The text before the key belongs to the protocol. Including it
                                  // in the search leaves the answer's own chNFe as it was.
                                  const QByteArray prot = "<infProt><tpAmb>2</tpAmb><verAplic>PR-v4_1</verAplic><chNFe>";
                                  return r.replace(prot + chave, prot + outra);
                              },
                              "o protocolo é da chave"},
        CasoConsultaAlheiaNFe{"ProtocoloSemNumero",
                              [](QByteArray r, const QByteArray &) {
                                  return r.replace("<nProt>141260000000123</nProt>", "");
                              },
                              "não traz o número (nProt)"},
        CasoConsultaAlheiaNFe{"RespostaDeOutroAmbiente",
                              [](QByteArray r, const QByteArray &) {
                                  // Anchored on the version attribute right before it, which in
                                  // this answer occurs at the root only; in the protocol an
                                  // infProt stands between the two.
                                  return r.replace("versao=\"4.00\"><tpAmb>2</tpAmb>", "versao=\"4.00\"><tpAmb>1</tpAmb>");
                              },
                              "o ambiente da resposta (1 - produção) não é o consultado (2 - homologação)"},
        CasoConsultaAlheiaNFe{"ProtocoloDeOutroAmbiente",
                              [](QByteArray r, const QByteArray &) {
                                  return r.replace("<infProt><tpAmb>2</tpAmb>", "<infProt><tpAmb>1</tpAmb>");
                              },
                              "o ambiente do protocolo (1 - produção) não é o consultado (2 - homologação)"}),
    [](const ::testing::TestParamInfo<CasoConsultaAlheiaNFe> &i) { return std::string(i.param.nome); });

TEST_F(Servicos, ConsultaDeChaveInexistenteOuAntiga)
{
    NotaFiscal *n = nota();
    n->Assinar();
    const QByteArray chave = n->NumID().toLatin1();
    // One status for a key that is not on record and one for an old key: in both the query gives
    // false without an exception.
    for (int cStat : {217, 526}) {
        sefaz->responde(CaminhoConsulta, resultado(retConsSit(cStat, "Rejeicao: NF-e nao consta na base", chave, {})));
        TNFeConsulta &q = c->WebServices().Consulta();
        // The key is given to the service directly, so the component does not go through the
        // loaded notes.
        q.SetchNFe(n->NumID());
        EXPECT_FALSE(q.Executar()) << cStat;
        EXPECT_EQ(q.cStat, cStat);
        EXPECT_TRUE(q.nProt.isEmpty());
        EXPECT_EQ(n->cStat(), 0) << cStat; // the note is not touched
    }
}

// A key is asked of the authority its own emission type names, whatever form the
// component issues in now: a contingency authoriser never saw a note sent to the state,
// and the state may not yet hold what a contingency authoriser authorised.
struct CasoAutoridadeDaChave {
    const char *nome;
    // Digits 1 and 5 lead to the state, 6 to SVC-AN and 7 to SVC-RS, as the table below shows.
    char tpEmis;                 // the key's emission type
    TZIDeTipoEmissao configurada; // the component's form at the query
    const char *caminho;         // where the query must go
    // Where an event of the key was just sent, when the query learns its outcome.
    const char *localDoEvento = "";
};
void PrintTo(const CasoAutoridadeDaChave &c, std::ostream *os) { *os << c.nome; }

// Built like the class above, so each case gets a component and an authority of its own.
class AutoridadeDaChave : public Servicos, public ::testing::WithParamInterface<CasoAutoridadeDaChave>
{
};

TEST_P(AutoridadeDaChave, ConsultaVaiAQuemRecebeuAChave)
{
    const CasoAutoridadeDaChave &caso = GetParam();
    // Each contingency authoriser at addresses of its own.
    acrescentar(*c, "[NFe_SVC-AN_H]\r\nNfeConsultaProtocolo_4.00=" + url("/svc-an/consulta")
                        + "\r\n[NFe_SVC-RS_H]\r\nNfeConsultaProtocolo_4.00=" + url("/svc-rs/consulta") + "\r\n");
    NotaFiscal *n = nota();
    n->Assinar();
    // The key of a real note with another emission type, which spares issuing a note in each form.
    const QByteArray chave = chaveComEmissao(n->NumID().toLatin1(), caso.tpEmis);

    // Set after the note was signed, so it bears on the query and not on how the note was made.
    c->Configuracoes().Geral().setFormaEmissao(caso.configurada);
    // A section named here goes before what the key says. In the first six cases there is none and
    // the key decides.
    c->WebServices().Consulta().LocalDoEvento = QString::fromLatin1(caso.localDoEvento);
    // The three addresses are given together so that a request to either of the wrong ones is
    // noticed. The key in the request must be the altered one.
    confereUnicoPedido({CaminhoConsulta, "/svc-an/consulta", "/svc-rs/consulta"},
                       resultado(retConsSit(217, "Rejeicao: NF-e nao consta na base", chave, {})),
                       [&] { c->Consultar(QString::fromLatin1(chave)); }, caso.caminho, "chNFe", chave);
    // The answer was read, so the request did not just arrive: the service finished its work with
    // that authority.
    EXPECT_EQ(c->WebServices().Consulta().cStat, 217);
}

// In the first six cases the configured form points somewhere other than the right address, so a
// query that followed the settings would fail. The last two add the place of an event and expect
// the query to go there, against what the key's type names.
INSTANTIATE_TEST_SUITE_P(
    Casos, AutoridadeDaChave,
    ::testing::Values(
        CasoAutoridadeDaChave{"NormalComContingenciaLigadaVaiAoEstado", '1', TZIDeTipoEmissao::teSVCRS,
                              "/ws/NFeConsultaProtocolo4"},
        CasoAutoridadeDaChave{"NormalComSVCANLigadoVaiAoEstado", '1', TZIDeTipoEmissao::teSVCAN,
                              "/ws/NFeConsultaProtocolo4"},
        CasoAutoridadeDaChave{"SVCRSComContingenciaDesligadaVaiAoSVCRS", '7', TZIDeTipoEmissao::teNormal,
                              "/svc-rs/consulta"},
        CasoAutoridadeDaChave{"SVCANComContingenciaDesligadaVaiAoSVCAN", '6', TZIDeTipoEmissao::teNormal,
                              "/svc-an/consulta"},
        CasoAutoridadeDaChave{"SVCANComOutroAutorizadorLigadoVaiAoSVCAN", '6', TZIDeTipoEmissao::teSVCRS,
                              "/svc-an/consulta"},
        CasoAutoridadeDaChave{"FSDAVaiAoEstado", '5', TZIDeTipoEmissao::teSVCAN, "/ws/NFeConsultaProtocolo4"},
        // The outcome of an event is asked where the event went, whatever the key names.
        CasoAutoridadeDaChave{"SVCRSAposEventoNoEstadoVaiAoEstado", '7', TZIDeTipoEmissao::teNormal,
                              "/ws/NFeConsultaProtocolo4", "PR"},
        CasoAutoridadeDaChave{"NormalAposEventoNoSVCANVaiAoSVCAN", '1', TZIDeTipoEmissao::teSVCAN, "/svc-an/consulta",
                              "SVC-AN"}),
    [](const ::testing::TestParamInfo<CasoAutoridadeDaChave> &i) { return std::string(i.param.nome); });

TEST_F(Servicos, CanceladaPorEventoESalvaOsEventosComNomesSeguros)
{
    NotaFiscal *n = nota();
    n->Assinar();
    const QByteArray chave = n->NumID().toLatin1();
    // Copied, like the key, before the list is emptied: the note is gone after the next line.
    const QByteArray dig = n->NFe().Signature.DigestValue.toLatin1();
    c->NotasFiscais().Clear();
    // Without this the event files looked for below would not be asked for.
    c->Configuracoes().Arquivos().setSalvarEvento(true);
    sefaz->responde(CaminhoConsulta,
                    resultado(retConsSit(101, "Cancelamento de NF-e homologado", chave,
                                         protocolo(chave, dig, 100, "Autorizado o uso da NF-e")
                                             + procEvento(chave, " Id=\"ID110111" + chave + "01\"", "141260000000999")
                                             + procEvento(chave, " Id=\"ID../../../../../tmp/invasao" + chave + "\"",
                                                          "141260000000998"))));
    // No note is loaded: the query goes by the key alone and the result stays in the service.
    ASSERT_TRUE(c->Consultar(QString::fromLatin1(chave), true));
    TNFeConsulta &q = c->WebServices().Consulta();
    EXPECT_EQ(q.cStat, 101);
    // The cancellation's protocol is reported; the authorisation stays in protNFe.
    EXPECT_EQ(q.nProt, QStringLiteral("141260000000998"));
    EXPECT_EQ(q.protNFe().nProt, QStringLiteral("141260000000123"));
    ASSERT_NE(q.procEventoNFe(), nullptr);
    // Both events are kept in memory. The identifier matters when a file name is made from it.
    EXPECT_EQ(q.procEventoNFe()->Count(), 2);
    // Only the event with a sound identifier became a file; the other one is logged.
    EXPECT_EQ(arquivosEm(pasta.path(), QStringLiteral("*procEventoNFe.xml")),
              QStringList{QStringLiteral("110111") + QString::fromLatin1(chave) + QStringLiteral("01-procEventoNFe.xml")});
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("identificador inválido")));
    // The folder steps in the identifier would lead out of the test's folder, so the place they
    // point at is checked too.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/invasao") + QString::fromLatin1(chave) + QStringLiteral("-procEventoNFe.xml")));
}

TEST_F(Servicos, CanceladaComNotaCarregadaGeraNFeDFe)
{
    NotaFiscal *n = nota();
    n->Assinar();
    const QByteArray chave = n->NumID().toLatin1();
    const QByteArray dig = n->NFe().Signature.DigestValue.toLatin1();
    c->Configuracoes().Geral().setSalvar(true);
    // With this off, the query of a cancelled note must still complete and build the document with
    // the events.
    c->Configuracoes().Geral().setAtualizarXMLCancelado(false);
    sefaz->responde(CaminhoConsulta,
                    resultado(retConsSit(101, "Cancelamento de NF-e homologado", chave,
                                         protocolo(chave, dig, 100, "Autorizado o uso da NF-e")
                                             + procEvento(chave, " Id=\"ID110111" + chave + "01\"", "141260000000999"))));
    ASSERT_TRUE(c->Consultar());
    TNFeConsulta &q = c->WebServices().Consulta();
    // The service reports the cancellation's number while the note keeps the authorisation's. The
    // two are not interchangeable: the wrapper of the note needs the second.
    EXPECT_EQ(q.nProt, QStringLiteral("141260000000999"));
    // The authorisation protocol still wraps the note; the cancellation comes with the events.
    EXPECT_EQ(n->NFe().protNFe.nProt, QStringLiteral("141260000000123"));
    // The note comes first, inside procNFe, and the events follow it up to the end of the
    // document.
    EXPECT_TRUE(q.RetNFeDFe.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\"><NFe")))
        << q.RetNFeDFe.left(200).toStdString();
    EXPECT_TRUE(q.RetNFeDFe.endsWith(QStringLiteral("</procEventoNFe></NFeDFe>")));
    EXPECT_EQ(arquivosEm(pasta.path(), QStringLiteral("*-NFeDFe.xml")),
              QStringList{QString::fromLatin1(chave) + QStringLiteral("-NFeDFe.xml")});
}

// ---------------------------------------------------------------- events

QByteArray retEvento(const QByteArray &chave, const QByteArray &tp, const QByteArray &seq, int cStat,
                     const QByteArray &nProt)
{
    // The sequence arrives as text, as it was found in the request, so the answer repeats it
    // exactly. An event is recognised by key, type and sequence together.
    return "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>PR-v4_1</verAplic><cOrgao>41</cOrgao>"
           "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
           "<chNFe>" + chave + "</chNFe><tpEvento>" + tp + "</tpEvento><xEvento>Evento</xEvento><nSeqEvento>" + seq
           + "</nSeqEvento><dhRegEvento>2026-12-12T13:00:00-03:00</dhRegEvento><nProt>" + nProt
           + "</nProt></infEvento></retEvento>";
}

QByteArray retEnvEvento(int cStat, const QByteArray &motivo, const QByteArray &retornos)
{
    // The status here is that of the batch; each retEvento inside has its own. 128 means the batch
    // was processed and says nothing about the events.
    return "<retEnvEvento xmlns=\"" + Ns + "\" versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>PR-v4_1"
           "</verAplic><cOrgao>41</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo>" + retornos + "</retEnvEvento>";
}

// An authority that registers every event of the batch with the status its type
// is given, answering in the reverse order of the request.
SefazFalsa::Cenario registraEventos(const SefazFalsa::Requisicao &r, const QMap<QByteArray, int> &statusPorTipo)
{
    QByteArray retornos;
    // Counts in the order of the request, while the answers are put in the reverse order. The
    // first event gets the number ending in 901 and the second 902, so a test knows which number
    // belongs to which event. Up to nine events the numbers keep their 15 digits.
    int n = 0;
    // The four tags must come one right after the other in this order; a request that lays them
    // out otherwise would find no event and get an empty answer.
    static const QRegularExpression ev(QStringLiteral("<chNFe>(\\d{44})</chNFe><dhEvento>[^<]*</dhEvento><tpEvento>(\\d{6})"
                                                      "</tpEvento><nSeqEvento>(\\d+)</nSeqEvento>"));
    for (auto it = ev.globalMatch(QString::fromUtf8(r.corpo)); it.hasNext();) {
        const auto m = it.next();
        const QByteArray tp = m.captured(2).toLatin1();
        // A type that the test did not foresee gets 494, a refusal, instead of passing unnoticed.
        retornos.prepend(retEvento(m.captured(1).toLatin1(), tp, m.captured(3).toLatin1(), statusPorTipo.value(tp, 494),
                                   "14126000000090" + QByteArray::number(++n)));
    }
    return resultado(retEnvEvento(128, "Lote de Evento Processado", retornos));
}

// Adds what events need: the folder of schemas for the component, the schema of the batch for the
// authority, and a signed note whose key they refer to.
class Eventos : public Servicos
{
protected:
    void SetUp() override
    {
        Servicos::SetUp();
        if (HasFatalFailure())
            return;
        // The root of the schemas, not the nfe folder, since the schemas of the events are in
        // other folders under it.
        const QString schemas = Ambiente::pastaRecursos() + QStringLiteral("/schemas");
        c->Configuracoes().Arquivos().setPathSchemas(schemas);
        c->Configuracoes().Arquivos().setSalvarEvento(true);
        // The generic schema checks the frame of the batch, whatever the type of the event.
        sefaz->exigeSchema(CaminhoEvento, schemas + QStringLiteral("/nfe_evento_generico/envEvento_v1.00.xsd"));
        sefaz->exigeSchema(CaminhoEventoAN, schemas + QStringLiteral("/nfe_evento_generico/envEvento_v1.00.xsd"));
        NotaFiscal *n = nota();
        n->Assinar();
        // Kept apart from the note, so events can still refer to the key after a test empties the
        // list.
        chave = n->NumID();
    }

    NFeEvento::TInfEvento &evento(TZIDeTipoEvento tipo, int seq)
    {
        // The item stays in the component's list and a reference to it is returned, so a test can
        // adjust the event before sending. The reference ends when the list is cleared.
        NFeEvento::TInfEvento &e = c->EventoNFe().evento.New()->infEvento;
        e.chNFe = chave;
        e.CNPJCPF = QStringLiteral("11222333000181");
        // A fixed time with the offset written out, so the result does not depend on the clock or
        // the zone of the machine.
        e.dhEvento = QDateTime(QDate(2026, 12, 12), QTime(12, 30), QTimeZone(-3 * 3600));
        e.tpEvento = tipo;
        e.nSeqEvento = seq;
        e.verEvento = QStringLiteral("1.00");
        if (tipo == TZIDeTipoEvento::teCancelamento) {
            // Given here because a cancellation without it makes the component ask the authority
            // first, which one test below does on purpose.
            e.detEvento.nProt = QStringLiteral("141260000000123");
            e.detEvento.xJust = QStringLiteral("Erro na digitacao do valor da nota");
        } else if (tipo == TZIDeTipoEvento::teCCe) {
            e.detEvento.xCorrecao = QStringLiteral("Endereco de entrega: Rua das Flores, 10");
            // Called with nothing, it fills in the standard conditions of use, whose opening words
            // a test looks for in the request.
            e.detEvento.DefinirXCondUso({});
        }
        return e;
    }

    QString chave;
};

TEST_F(Eventos, CancelamentoECCeNoMesmoLoteCadaUmComSuaAssinaturaEResposta)
{
    sefaz->gera(CaminhoEvento, [](const SefazFalsa::Requisicao &r) {
        // A different status for each type, so an answer given to the wrong event would show.
        return registraEventos(r, {{"110111", 155}, {"110110", 135}});
    });
    evento(TZIDeTipoEvento::teCancelamento, 1);
    evento(TZIDeTipoEvento::teCCe, 2);
    ASSERT_TRUE(c->EnviarEvento(5));

    const auto rs = pedidos(CaminhoEvento);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // One signature per event and none for the batch.
    EXPECT_EQ(rs.first().corpo.count("</Signature>"), 2);
    EXPECT_EQ(rs.first().cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento\""));
    EXPECT_TRUE(rs.first().corpo.contains("A Carta de Correcao e disciplinada pelo paragrafo 1o-A"));

    TEventoNFe &ev = c->EventoNFe();
    const NFeEvento::TInfEventoCollectionItem &canc = *ev.evento.GetItem(0);
    const NFeEvento::TInfEventoCollectionItem &cce = *ev.evento.GetItem(1);
    // The answers came in reverse order: each event still gets its own.
    EXPECT_EQ(canc.RetInfEvento.cStat, 155);
    // The first event of the request has the first number, although its answer came last.
    EXPECT_EQ(canc.RetInfEvento.nProt, QStringLiteral("141260000000901"));
    EXPECT_EQ(cce.RetInfEvento.cStat, 135);
    EXPECT_EQ(cce.RetInfEvento.nProt, QStringLiteral("141260000000902"));
    // The stored document must hold this event's own request. The check after it makes sure that
    // nothing of the other event came along.
    EXPECT_TRUE(canc.RetInfEvento.XML.contains(QLatin1String("<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>")));
    EXPECT_FALSE(canc.RetInfEvento.XML.contains(QLatin1String("110110")));
    EXPECT_TRUE(cce.RetInfEvento.XML.contains(QLatin1String("<xCorrecao>")));
    EXPECT_TRUE(cce.RetInfEvento.XML.contains(QLatin1String("<nProt>141260000000902</nProt>")));

    // Each processed event has to verify by itself, outside the batch in which it was signed.
    for (const auto *item : {&canc, &cce}) {
        const QString proc = item->RetInfEvento.XML;
        ASSERT_TRUE(proc.startsWith(QLatin1String("<procEventoNFe versao=\"1.00\""))) << proc.left(100).toStdString();
        QString saida;
        const int rc = VerificarComXmlsec(proc.toUtf8(), QStringLiteral("infEvento"), saida);
        if (rc != -1) {
            EXPECT_EQ(rc, 0) << saida.toStdString() << "\n" << proc.toStdString();
        }
        EXPECT_TRUE(QFile::exists(item->RetInfEvento.NomeArquivo)) << item->RetInfEvento.NomeArquivo.toStdString();
    }
    // The name is made of type, key and sequence with two digits, so events of the same note do
    // not overwrite each other.
    EXPECT_EQ(arquivosEm(pasta.path(), QStringLiteral("*-procEventoNFe.xml")),
              (QStringList{QStringLiteral("110110") + chave + QStringLiteral("02-procEventoNFe.xml"),
                           QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml")}));
}

// The batch is taken apart as XML, not by its tags' text: a correction whose text
// holds "</evento>" (kept as a CDATA section) is one event, signed whole, and the
// event after it is another.
TEST_F(Eventos, TextoComFechamentoDeEventoNaoPartiOLote)
{
    sefaz->gera(CaminhoEvento, [](const SefazFalsa::Requisicao &r) {
        return registraEventos(r, {{"110111", 135}, {"110110", 135}});
    });
    // Replaces the text set by evento. The sequence is 1 here, and the event that follows in the
    // batch is of another type.
    evento(TZIDeTipoEvento::teCCe, 1).detEvento.xCorrecao =
        QStringLiteral("<![CDATA[Onde se le </evento> leia-se nada]]>");
    evento(TZIDeTipoEvento::teCancelamento, 1);
    ASSERT_TRUE(c->EnviarEvento(6));

    const auto rs = pedidos(CaminhoEvento);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // Two signatures: cutting the batch at the text "</evento>" would give more pieces or a broken
    // one.
    EXPECT_EQ(rs.first().corpo.count("</Signature>"), 2);
    TEventoNFe &ev = c->EventoNFe();
    for (int i = 0; i < 2; ++i) {
        const NFeEvento::TInfEventoCollectionItem &item = *ev.evento.GetItem(i);
        EXPECT_EQ(item.RetInfEvento.cStat, 135) << i;
        const QString proc = item.RetInfEvento.XML;
        QString saida;
        const int rc = VerificarComXmlsec(proc.toUtf8(), QStringLiteral("infEvento"), saida);
        // Here a check that could not run also fails the test, since -1 is not let through.
        EXPECT_EQ(rc, 0) << saida.toStdString() << "\n" << proc.toStdString();
    }
    // The text comes back whole, with the tag in it as plain characters.
    EXPECT_TRUE(ev.evento.GetItem(0)->RetInfEvento.XML.contains(QLatin1String("Onde se le </evento> leia-se nada")));
}

TEST_F(Eventos, StatusDoEventoQueGeramDocumentoProcessado)
{
    // The first three give a processed document; 573 does not, though it too is kept as the
    // event's status.
    for (int cStat : {135, 136, 155, 573}) {
        // Leaves the list with the event of this round, so item 0 is the one just sent.
        c->EventoNFe().evento.Clear();
        sefaz->gera(CaminhoEvento, [cStat](const SefazFalsa::Requisicao &r) {
            return registraEventos(r, {{"110110", cStat}});
        });
        evento(TZIDeTipoEvento::teCCe, 1);
        // True in the four cases: the batch was processed, and an event refused inside it shows in
        // its own status.
        ASSERT_TRUE(c->EnviarEvento(6)) << cStat;
        const auto &ret = c->EventoNFe().evento.GetItem(0)->RetInfEvento;
        EXPECT_EQ(ret.cStat, cStat);
        EXPECT_EQ(ret.XML.isEmpty(), cStat == 573) << cStat;
    }
}

TEST_F(Eventos, LoteRecusadoLevantaOMotivoENaoGravaNada)
{
    // The batch itself is refused, so there are no answers per event, and the reason of the batch
    // is the one raised.
    sefaz->responde(CaminhoEvento, resultado(retEnvEvento(494, "Rejeicao: Chave de Acesso inexistente", {})));
    evento(TZIDeTipoEvento::teCancelamento, 1);
    EXPECT_EQ(mensagemDe([&] { c->EnviarEvento(7); }), QStringLiteral("Rejeicao: Chave de Acesso inexistente"));
    // The status remains in the service after the exception, for code that needs the number and
    // not the text.
    EXPECT_EQ(c->WebServices().EnvEvento().cStat, 494);
    EXPECT_TRUE(c->EventoNFe().evento.GetItem(0)->RetInfEvento.XML.isEmpty());
    EXPECT_TRUE(arquivosEm(pasta.path(), QStringLiteral("*-procEventoNFe.xml")).isEmpty());
}

// An answer the reader refuses says why, before its text.
TEST_F(Eventos, RespostaIlegivelDizPorque)
{
    // The repeated tag has the same value twice. It is refused all the same, as the reader does
    // not choose between two of them.
    sefaz->responde(CaminhoEvento, resultado("<retEnvEvento xmlns=\"" + Ns + "\" versao=\"1.00\"><idLote>1</idLote>"
                                             "<tpAmb>2</tpAmb><cStat>128</cStat><cStat>128</cStat></retEnvEvento>"));
    evento(TZIDeTipoEvento::teCancelamento, 1);
    const QString msg = mensagemDe([&] { c->EnviarEvento(7); });
    EXPECT_TRUE(msg.contains(QStringLiteral("Resposta do envio de evento ilegível (A tag <cStat> aparece mais de uma "
                                            "vez em <retEnvEvento>.)")))
        << msg.toStdString();
    // The events were sent, but with no readable answer nothing may be saved as processed.
    EXPECT_TRUE(arquivosEm(pasta.path(), QStringLiteral("*-procEventoNFe.xml")).isEmpty());
}

TEST_F(Eventos, RespostaDeOutraChaveNaoAtualizaOEvento)
{
    sefaz->gera(CaminhoEvento, [](const SefazFalsa::Requisicao &r) {
        QByteArray corpo = r.corpo;
        // Same type and sequence, another key.
        const auto m = QRegularExpression(QStringLiteral("<chNFe>(\\d{44})</chNFe>")).match(QString::fromUtf8(corpo));
        QByteArray outra = m.captured(1).toLatin1();
        // The same change used for notes: another digit, then the check digit computed again, so
        // the key is well formed and simply not the one sent.
        outra[30] = outra[30] == '9' ? '8' : '9';
        int digito = 0;
        ZIDeDFeUtil::CalcularDigitoChave(digito, QString::fromLatin1(outra.left(43)));
        outra = outra.left(43) + QByteArray::number(digito);
        return resultado(retEnvEvento(128, "Lote de Evento Processado", retEvento(outra, "110111", "1", 135, "141260000000909")));
    });
    evento(TZIDeTipoEvento::teCancelamento, 1);
    // The batch was processed, so the call gives true. The answer fits no event of the batch and
    // is left aside.
    ASSERT_TRUE(c->EnviarEvento(8));
    const auto &ret = c->EventoNFe().evento.GetItem(0)->RetInfEvento;
    // Zero means no answer was taken, which is how the caller can tell this event from one that
    // was registered.
    EXPECT_EQ(ret.cStat, 0);
    EXPECT_TRUE(ret.nProt.isEmpty());
    EXPECT_TRUE(arquivosEm(pasta.path(), QStringLiteral("*-procEventoNFe.xml")).isEmpty());
}

TEST_F(Eventos, ManifestacaoVaiAoAmbienteNacional)
{
    // The manifestation is made by the receiver, who has not issued the note, so none is loaded.
    // The key comes from the fixture.
    c->NotasFiscais().Clear();
    sefaz->gera(CaminhoEventoAN, [](const SefazFalsa::Requisicao &r) {
        return registraEventos(r, {{"210210", 135}});
    });
    NFeEvento::TInfEvento &e = evento(TZIDeTipoEvento::teManifDestCiencia, 1);
    // The national environment has a code of its own, and the author is the receiver's CNPJ, not
    // the issuer's that evento fills in.
    e.cOrgao = 91;
    e.CNPJCPF = QStringLiteral("11444777000161");
    ASSERT_TRUE(c->EnviarEvento(9));
    const auto rs = pedidos(CaminhoEventoAN);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_TRUE(rs.first().corpo.contains("<cOrgao>91</cOrgao>"));
    // The state's address received nothing: the type of the event decides the destination.
    EXPECT_TRUE(pedidos(CaminhoEvento).isEmpty());
    EXPECT_EQ(c->EventoNFe().evento.GetItem(0)->RetInfEvento.cStat, 135);
}

// The interested-party event's schema file carries no leading "e" (110150_v1.00.xsd):
// it is found, the event validated against it and sent.
TEST_F(Eventos, SchemaDoEventoSemOPrefixoE)
{
    // The interested-party event goes to the national environment.
    sefaz->gera(CaminhoEventoAN, [](const SefazFalsa::Requisicao &r) {
        return registraEventos(r, {{"110150", 135}});
    });
    NFeEvento::TInfEvento &e = evento(TZIDeTipoEvento::teAtorInteressadoNFe, 1);
    // Detail fields that evento does not fill for this type.
    e.detEvento.cOrgaoAutor = 41;
    e.detEvento.tpAutor = TTipoAutor::tau1;
    e.detEvento.verAplic = QStringLiteral("Trovex 1.0");
    // The list must have at least one person to authorise; the new item is filled in place.
    e.detEvento.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
    e.detEvento.tpAutorizacao = TAutorizacao::taPermite;
    ASSERT_TRUE(c->EnviarEvento(11));
    const auto rs = pedidos(CaminhoEventoAN);
    ASSERT_EQ(rs.size(), 1);
    // Arrival is not enough: the authority's own rules for schema and signature must have found
    // nothing wrong.
    semFalha(rs);
    EXPECT_TRUE(rs.first().corpo.contains("<tpEvento>110150</tpEvento>"));
    EXPECT_EQ(c->EventoNFe().evento.GetItem(0)->RetInfEvento.cStat, 135);
}

// The service keeps the section it sent the batch to, for the query that learns the
// outcome there: by the form configured now, whatever the key's emission type names.
TEST_F(Eventos, GuardaASecaoAQueOEventoFoi)
{
    // Added to the addresses already in use, so the state's and the national ones stay valid for
    // the other cases.
    acrescentar(*c, "[NFe_SVC-RS_H]\r\nRecepcaoEvento_1.00=" + url("/svc-rs/evento") + "\r\n");
    // The fixture's rules cover its own paths; this address needs the signature rule again.
    sefaz->exigeAssinatura("/svc-rs/evento", "evento", "infEvento");
    for (const QByteArray &caminho : {CaminhoEvento, QByteArray("/svc-rs/evento"), CaminhoEventoAN})
        sefaz->gera(caminho, [](const SefazFalsa::Requisicao &r) {
            return registraEventos(r, {{"110111", 135}, {"210210", 135}});
        });
    // In the SVC-RS case the key was issued in normal form, so it is the configured form that
    // decides. The manifestation comes last because it empties the list of notes.
    const struct {
        TZIDeTipoEmissao forma;
        TZIDeTipoEvento tipo;
        const char *secao;
        QByteArray caminho;
    } casos[] = {
        {TZIDeTipoEmissao::teNormal, TZIDeTipoEvento::teCancelamento, "PR", CaminhoEvento},
        {TZIDeTipoEmissao::teSVCRS, TZIDeTipoEvento::teCancelamento, "SVC-RS", "/svc-rs/evento"},
        {TZIDeTipoEmissao::teNormal, TZIDeTipoEvento::teManifDestCiencia, "AN", CaminhoEventoAN},
    };
    int lote = 20;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.secao);
        // Without this the event of the earlier case would be sent again in the next batch.
        c->EventoNFe().evento.Clear();
        c->Configuracoes().Geral().setFormaEmissao(caso.forma);
        NFeEvento::TInfEvento &e = evento(caso.tipo, 1);
        if (caso.tipo == TZIDeTipoEvento::teManifDestCiencia) {
            c->NotasFiscais().Clear();
            e.cOrgao = 91;
            e.CNPJCPF = QStringLiteral("11444777000161");
        }
        // A new number for each batch: 21, 22 and 23.
        ASSERT_TRUE(c->EnviarEvento(++lote));
        // The query service has a field of the same name, which takes this value to ask in the
        // same place.
        EXPECT_EQ(c->WebServices().EnvEvento().LocalDoEvento, QString::fromLatin1(caso.secao));
        // Each path appears in one case, so a single request is expected even though the earlier
        // ones are not forgotten.
        EXPECT_EQ(pedidos(caso.caminho).size(), 1);
    }
}

// A cancellation without the protocol asks for it first; when the query fails the
// user reads the authority's reason and no event is sent.
TEST_F(Eventos, CancelamentoSemProtocoloMostraAFalhaDaConsulta)
{
    // The answer to the query that comes before the event, not to the event.
    sefaz->responde(CaminhoConsulta, resultado(retConsSit(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ",
                                                          chave.toLatin1(), {})));
    NFeEvento::TInfEvento &e = evento(TZIDeTipoEvento::teCancelamento, 1);
    // Takes out the number that evento fills in, which is what sets off the query.
    e.detEvento.nProt.clear();
    const QString msg = mensagemDe([&] { c->EnviarEvento(12); });
    EXPECT_TRUE(msg.contains(QStringLiteral("217 - Rejeicao: NF-e nao consta na base de dados da SEFAZ"))) << msg.toStdString();
    // If the failed query were ignored, the event would go on without its protocol and the user
    // would read of a schema error instead of the real cause.
    EXPECT_FALSE(msg.contains(QStringLiteral("Schema"))) << msg.toStdString();
    EXPECT_EQ(pedidos(CaminhoConsulta).size(), 1);
    EXPECT_TRUE(pedidos(CaminhoEvento).isEmpty());
}

// A detail the schema refuses is told in Portuguese, naming the element, before anything is sent.
TEST_F(Eventos, DetalheForaDoSchemaDitoEmPortugues)
{
    // Five letters, too short for what the schema asks of a justification.
    evento(TZIDeTipoEvento::teCancelamento, 1).detEvento.xJust = QStringLiteral("curta");
    const QString erro = mensagemDe([&] { c->EnviarEvento(13); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha na validação d"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("xJust"))) << erro.toStdString();
    // Pieces of the validator's own messages in English. None of them may reach the user.
    for (const char *tecnico : {"Element '", "{http", "-->", "facet", "not accepted", "length"})
        EXPECT_FALSE(erro.contains(QLatin1String(tecnico))) << tecnico << ": " << erro.toStdString();
    EXPECT_TRUE(pedidos(CaminhoEvento).isEmpty());
    EXPECT_TRUE(pedidos(CaminhoEventoAN).isEmpty());
}

TEST_F(Eventos, TipoSemSchemaFalhaAntesDeEnviar)
{
    // A type the component knows but has no schema for. It fails with a message of its own instead
    // of being sent without validation.
    evento(TZIDeTipoEvento::teCancelamentoMDFeAutComCTe, 1);
    EXPECT_EQ(mensagemDe([&] { c->EnviarEvento(10); }),
              QStringLiteral("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"));
    EXPECT_TRUE(pedidos(CaminhoEvento).isEmpty());
    EXPECT_TRUE(pedidos(CaminhoEventoAN).isEmpty());
}

// ---------------------------------------------------------------- number voiding

QByteArray retInut(int cStat, const QByteArray &motivo)
{
    // The protocol number exists as a tag for status 102 alone. For 563 the earlier number comes
    // inside the text of the reason, and the test puts it there.
    return "<retInutNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>PR-v4_1</verAplic>"
           "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>41</cUF><ano>26</ano>"
           "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
           "<dhRecbto>2026-12-12T14:00:00-03:00</dhRecbto>"
           + (cStat == 102 ? QByteArray("<nProt>141260000001000</nProt>") : QByteArray()) + "</infInut></retInutNFe>";
}

TEST_F(Servicos, InutilizacaoHomologadaGeraProcInutNFeAssinado)
{
    // Needed for the processed document to be written to disk, which is checked further down.
    c->Configuracoes().Geral().setSalvar(true);
    sefaz->responde(CaminhoInutilizacao, resultado(retInut(102, "Inutilizacao de numero homologado")));
    // The CNPJ with its marks, a justification with blanks around it and a year of four digits:
    // all three are normalised before the request is made.
    c->WebServices().InutilizarNumeracao(QStringLiteral("11.222.333/0001-81"), QStringLiteral("  Falha no sistema de emissao  "),
                                         2026, 55, 1, 10, 12);
    TNFeInutilizacao &inu = c->WebServices().Inutilizacao();
    EXPECT_EQ(inu.cStat, 102);
    EXPECT_EQ(inu.nProt, QStringLiteral("141260000001000"));
    // After ID come the state 41, the year 26, the CNPJ, the model 55, the series in three digits
    // (001) and the first and last numbers in nine digits each (000000010 and 000000012). The year
    // was given as 2026.
    EXPECT_EQ(inu.Id, QStringLiteral("ID41261122233300018155001000000010000000012"));
    const auto rs = pedidos(CaminhoInutilizacao);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_TRUE(rs.first().corpo.contains("<xJust>Falha no sistema de emissao</xJust>"));

    const QString proc = inu.XMLProcInutNFe;
    ASSERT_TRUE(proc.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\"")));
    // The signed request goes before the answer in the document, and the schema check below would
    // refuse the other order.
    EXPECT_LT(proc.indexOf(QLatin1String("<inutNFe")), proc.indexOf(QLatin1String("<retInutNFe")));
    ASSERT_TRUE(QFile::exists(inu.NomeArquivo)) << inu.NomeArquivo.toStdString();
    // The name uses the identifier without its two letters.
    EXPECT_TRUE(inu.NomeArquivo.endsWith(QLatin1String("41261122233300018155001000000010000000012-procInutNFe.xml")));
    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                               schema("procInutNFe_v4.00.xsd"), inu.NomeArquivo});
    if (xmllint.waitForStarted()) {
        xmllint.waitForFinished(60000);
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAll().toStdString();
    }
    QString saida;
    // The signature covers infInut of the request, and it must still verify inside the joined
    // document.
    const int rc = VerificarComXmlsec(proc.toUtf8(), QStringLiteral("infInut"), saida);
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << saida.toStdString();
    }
}

TEST_F(Servicos, InutilizacaoRecusadaOuDuplicada)
{
    // The same object serves both refusals, so what the first leaves in it could be mistaken for a
    // result of the second.
    TNFeInutilizacao &inu = c->WebServices().Inutilizacao();
    // 563: refused, but the document of the earlier voiding is still built.
    sefaz->responde(CaminhoInutilizacao,
                    resultado(retInut(563, "Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa [nProt:141260000000999]")));
    // The year is given in two digits here; both forms are accepted.
    const QString m = mensagemDe([&] {
        c->WebServices().InutilizarNumeracao(QStringLiteral("11222333000181"), QStringLiteral("Falha no sistema de emissao"),
                                             26, 55, 1, 10, 12);
    });
    EXPECT_TRUE(m.endsWith(QStringLiteral("[nProt:141260000000999]"))) << m.toStdString();
    EXPECT_EQ(inu.cStat, 563);
    // The exception is raised after the document is built, so code that catches it can still use
    // the document.
    EXPECT_TRUE(inu.XMLProcInutNFe.contains(QLatin1String("<ProcInutNFe")));

    sefaz->responde(CaminhoInutilizacao, resultado(retInut(241, "Rejeicao: Um numero da faixa ja foi utilizado")));
    EXPECT_THROW(c->WebServices().InutilizarNumeracao(QStringLiteral("11222333000181"),
                                                      QStringLiteral("Falha no sistema de emissao"), 26, 55, 1, 10, 12),
                 std::exception);
    EXPECT_EQ(inu.cStat, 241);
    // 241 has no earlier voiding to record, and the document built for 563 must not linger.
    EXPECT_TRUE(inu.XMLProcInutNFe.isEmpty());
}

TEST_F(Servicos, InutilizacaoConfereCNPJJustificativaEModelo)
{
    // The last row has exactly 15 letters and 19 bytes, and is accepted: the minimum counts
    // letters. The row with 14 letters has 18 bytes and would pass a check made in bytes.
    struct Caso {
        QString cnpj, just;
        int modelo;
        QString mensagem; // empty: accepted
    } casos[] = {
        {QStringLiteral("11222333000100"), QStringLiteral("Falha no sistema de emissao"), 55,
         QStringLiteral("CNPJ: 11222333000100, inválido.")},
        // a CNPJ with letters is checked whole, not by the digits it has
        {QStringLiteral("12.ABC.345/01DE-36"), QStringLiteral("Falha no sistema de emissao"), 55,
         QStringLiteral("CNPJ: 12ABC34501DE36, inválido.")},
        {QStringLiteral("11222333000181"), QStringLiteral("   "), 55,
         QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica")},
        // 14 letters (18 bytes in UTF-8): too short.
        {QStringLiteral("11222333000181"), QStringLiteral("  Não há notação "), 55,
         QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres")},
        {QStringLiteral("11222333000181"), QStringLiteral("Falha no sistema de emissao"), 57, QStringLiteral("Modelo Inválido: 57")},
        {QStringLiteral("11222333000181"), QStringLiteral("Não há notações"), 55, QString()},
    };
    // Set once for all the cases: limpa forgets the requests and leaves this answer in place.
    sefaz->responde(CaminhoInutilizacao, resultado(retInut(102, "Inutilizacao de numero homologado")));
    for (const Caso &k : casos) {
        sefaz->limpa();
        const QString m = mensagemDe([&] { c->WebServices().InutilizarNumeracao(k.cnpj, k.just, 26, k.modelo, 1, 10, 12); });
        if (k.mensagem.isEmpty()) {
            // The marker of mensagemDe, so the call ended without an exception.
            EXPECT_EQ(m, QStringLiteral("<sem exceção>"));
            EXPECT_EQ(pedidos(CaminhoInutilizacao).size(), 1);
        } else {
            EXPECT_EQ(m, k.mensagem);
            // The data are checked before the connection, so a refused call costs no request.
            EXPECT_TRUE(pedidos(CaminhoInutilizacao).isEmpty()) << k.mensagem.toStdString();
        }
    }
}

// ---------------------------------------------------------------- registry, CSC, generic send

QByteArray envelope(const char *resultado, const QByteArray &conteudo)
{
    // The whole SOAP body for services whose result element has a name of its own, which is the
    // first argument. It goes in the second member of a scenario, with the third left empty.
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
                      "soap-envelope\"><soap:Body><") + resultado + " xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/\">"
           + conteudo + "</" + resultado + "></soap:Body></soap:Envelope>";
}

QByteArray retConsCad(int cStat, const QByteArray &uf)
{
    // The state appears both in the answer and in the registry entry, and here it tells which
    // address answered.
    return "<retConsCad xmlns=\"" + Ns + "\" versao=\"2.00\"><infCons><verAplic>SVRS</verAplic><cStat>"
           + QByteArray::number(cStat) + "</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>" + uf
           + "</UF><CNPJ>11222333000181</CNPJ><dhCons>2026-12-12T15:00:00-03:00</dhCons><cUF>41</cUF><infCad>"
             "<IE>9012345678</IE><CNPJ>11222333000181</CNPJ><UF>" + uf + "</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
             "<indCredCTe>4</indCredCTe><xNome>EMPRESA TESTE LTDA</xNome></infCad></infCons></retConsCad>";
}

TEST_F(Servicos, ConsultaCadastroPorUFPedida)
{
    // The two addresses give different statuses, 111 and 112, so the status shows which of them
    // was asked.
    sefaz->responde(CaminhoCadastro, {200, envelope("consultaCadastro4Result", retConsCad(111, "PR")), {}, 0, false});
    sefaz->responde(CaminhoCadastroMT, {200, envelope("consultaCadastro4Result", retConsCad(112, "MT")), {}, 0, false});
    TNFeConsultaCadastro &cad = c->WebServices().ConsultaCadastro();
    cad.IE = QStringLiteral("9012345678");
    // Filled together with the IE to show which of the two prevails.
    cad.CNPJ = QStringLiteral("11222333000181");
    ASSERT_TRUE(cad.Executar());
    EXPECT_EQ(cad.cStat, 111);
    ASSERT_EQ(cad.RetConsCad().InfCad().Count(), 1);
    EXPECT_EQ(cad.RetConsCad().InfCad().GetItem(0)->xNome, QStringLiteral("EMPRESA TESTE LTDA"));
    auto rs = pedidos(CaminhoCadastro);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // The configured state is asked; only the IE is sent.
    EXPECT_TRUE(rs.first().corpo.contains("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                                          "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                                          "<xServ>CONS-CAD</xServ><UF>PR</UF><IE>9012345678</IE></infCons></ConsCad>"))
        << rs.first().corpo.toStdString();

    // MT takes its own body element, then the next call is back to the usual one.
    cad.UF = QStringLiteral("mt");
    ASSERT_TRUE(cad.Executar());
    EXPECT_EQ(cad.cStat, 112);
    rs = pedidos(CaminhoCadastroMT);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_TRUE(rs.first().corpo.contains("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                                          "<nfeDadosMsg><ConsCad"))
        << rs.first().corpo.toStdString();
    cad.UF = QStringLiteral("PR");
    // The result does not matter here; the call is made to see that the body element changed for
    // MT has been put back.
    cad.Executar();
    EXPECT_EQ(cad.ElementoCorpo, QStringLiteral("nfeDadosMsg"));
    EXPECT_TRUE(pedidos(CaminhoCadastro).last().corpo.contains("<soap12:Body><nfeDadosMsg"));
}

TEST_F(Servicos, AdministracaoDoCSCLevaCabecalhoEIdComSeisDigitos)
{
    // The CSC belongs to the NFC-e, so the component is built again for that model before the
    // service is taken from it.
    criar(65);
    const QByteArray ret = "<retAdmCscNFCe xmlns=\"" + Ns + "\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>3</indOp>"
                           "<cStat>152</cStat><xMotivo>CSC revogado</xMotivo></retAdmCscNFCe>";
    sefaz->responde(CaminhoCSC, {200, envelope("admCscNFCeResult", ret), {}, 0, false});
    TAdministrarCSCNFCe &csc = c->WebServices().AdministrarCSCNFCe();
    csc.raizCNPJ = QStringLiteral("11222333");
    csc.indOp = TIndOperacaoCSC::iocRevogar;
    // Sent with six digits, 000001.
    csc.idCsc = 1;
    csc.codigoCsc = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");
    ASSERT_TRUE(csc.Executar());
    EXPECT_EQ(csc.Msg, QStringLiteral("CSC revogado"));
    auto rs = pedidos(CaminhoCSC);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // This service keeps the SOAP header, unlike those of layout 4.00, so a change that drops it
    // for all would break this one.
    EXPECT_TRUE(rs.first().corpo.contains("<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe\">"
                                          "<cUF>41</cUF><versaoDados>1.00</versaoDados></nfeCabecMsg></soap12:Header>"))
        << rs.first().corpo.toStdString();
    EXPECT_TRUE(rs.first().corpo.contains("<dadosCsc><idCsc>000001</idCsc>"));
    EXPECT_EQ(rs.first().cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe\""));

    csc.indOp = TIndOperacaoCSC::iocConsultar;
    // The answer is copied before the change, since the original is constant. Only the status
    // differs, 154 in place of 152.
    sefaz->responde(CaminhoCSC, {200, envelope("admCscNFCeResult", QByteArray(ret).replace("152", "154")), {}, 0, false});
    // The status decides the result: 152 gave true and 154 gives false, with the same text in
    // both.
    EXPECT_FALSE(csc.Executar());
    // A query must not send the code; dadosCsc goes with the revocation and is left out here,
    // although the fields are still filled.
    EXPECT_FALSE(pedidos(CaminhoCSC).last().corpo.contains("dadosCsc"));
}

TEST_F(Servicos, EnvioGenericoDevolveOCorpoSemInterpretar)
{
    // A SOAP fault, which other services would treat as an error. Here it has to come back as it
    // is.
    const QByteArray falha = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                             "<soap:Body><soap:Fault><soap:Reason>nada</soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
    sefaz->responde(CaminhoGenerico, {200, falha, {}, 0, false});
    TNFeEnvioWebService &env = c->WebServices().EnvioWebService();
    env.XMLEnvio = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                  "<cUF>41</cUF><xServ>STATUS</xServ></consStatServ>");
    // The address is given directly and not looked up in the settings.
    env.URLEnvio = sefaz->url(CaminhoGenerico);
    env.SoapAction = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    ASSERT_TRUE(env.Executar());
    // What is inside the body, without the envelope.
    EXPECT_EQ(env.RetWS, QStringLiteral("<soap:Fault><soap:Reason>nada</soap:Reason></soap:Fault>"));
    // Taken from the versao attribute of the XML to be sent, as nobody set it.
    EXPECT_EQ(env.Versao, QStringLiteral("4.00"));
    const auto rs = pedidos(CaminhoGenerico);
    ASSERT_EQ(rs.size(), 1);
    // The XML must reach the authority unchanged, whatever it holds.
    EXPECT_TRUE(rs.first().corpo.contains(env.XMLEnvio.toUtf8()));
}

// ---------------------------------------------------------------- distribution

const QByteArray ChaveFornecedor = "41261211444777000161550010000007771123456780";

SefazFalsa::Cenario distribuicao(const QByteArray &ret)
{
    // The answer carries its envelope ready made, because its result element is not the usual one.
    return {200, envelope("nfeDistDFeInteresseResult", ret), {}, 0, false};
}

TEST_F(Servicos, DistribuicaoPaginadaPorNSU)
{
    c->Configuracoes().Geral().setSalvar(true);
    // Together with the line above: notes are to be saved and events are not.
    c->Configuracoes().Arquivos().setSalvarEvento(false);
    // The first page goes up to NSU 2 and says that the highest is 3, so there is more to ask for.
    // The second reaches 3 and ends the loop.
    sefaz->enfileira(CaminhoDistribuicao,
                     distribuicao(retDist(138, "Documento localizado", 2, 3,
                                          docZip(1, "resNFe_v1.01.xsd", resNFe(ChaveFornecedor))
                                              + docZip(2, "resEvento_v1.01.xsd", resEvento(ChaveFornecedor)))));
    sefaz->enfileira(CaminhoDistribuicao, distribuicao(retDist(138, "Documento localizado", 3, 3,
                                                               docZip(3, "resNFe_v1.01.xsd",
                                                                      resNFe("41261211444777000161550010000007781123456785")))));
    TDistribuicaoDFe &d = c->WebServices().DistribuicaoDFe();
    d.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    d.cUFAutor = 41;
    d.ultNSU = QStringLiteral("0");
    QStringList arquivos;
    int paginas = 0;
    // Each round asks from the last NSU of the round before. It stops when that equals the highest
    // one, and the limit of five keeps a wrong answer from looping for good.
    do {
        ASSERT_TRUE(d.Executar());
        // The list is that of the latest call, so it is gathered here before the next one replaces
        // it.
        arquivos << d.listaArqs;
        d.ultNSU = d.retDistDFeInt().ultNSU;
        ++paginas;
    } while (d.retDistDFeInt().ultNSU != d.retDistDFeInt().maxNSU && paginas < 5);
    EXPECT_EQ(paginas, 2);

    const auto rs = pedidos(CaminhoDistribuicao);
    ASSERT_EQ(rs.size(), 2);
    semFalha(rs);
    EXPECT_TRUE(rs.at(0).corpo.contains("<soap12:Body><nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                                        "NFeDistribuicaoDFe\"><nfeDadosMsg><distDFeInt"));
    EXPECT_TRUE(rs.at(0).corpo.contains("<cUFAutor>41</cUFAutor><CNPJ>11222333000181</CNPJ><distNSU><ultNSU>000000000000000"));
    // The 2 returned by the first page, filled up with zeros to 15 digits as the layout asks.
    EXPECT_TRUE(rs.at(1).corpo.contains("<distNSU><ultNSU>000000000000002</ultNSU>"));
    EXPECT_FALSE(rs.at(0).corpo.contains("Header"));

    // Two files from the first page and one from the second, in the order they were received.
    ASSERT_EQ(arquivos.size(), 3);
    EXPECT_TRUE(arquivos.at(0).endsWith(QString::fromLatin1(ChaveFornecedor) + QStringLiteral("-resNFe.xml")));
    // Type, key and sequence, as in the names of the events sent by the component.
    EXPECT_TRUE(arquivos.at(1).endsWith(QStringLiteral("110111") + QString::fromLatin1(ChaveFornecedor)
                                        + QStringLiteral("01-resEventoNFe.xml")));
    // Notes are saved; the event summary is named but not saved with event saving off.
    EXPECT_TRUE(QFile::exists(arquivos.at(0)));
    EXPECT_FALSE(QFile::exists(arquivos.at(1)));
    EXPECT_TRUE(QFile::exists(arquivos.at(2)));
    QFile f(arquivos.at(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<xNome>FORNECEDOR TESTE</xNome>"));
}

TEST_F(Servicos, DistribuicaoVaziaEChaveInvalidaNaoViraNomeDeArquivo)
{
    c->Configuracoes().Geral().setSalvar(true);
    TDistribuicaoDFe &d = c->WebServices().DistribuicaoDFe();
    d.CNPJCPF = QStringLiteral("11222333000181");
    sefaz->enfileira(CaminhoDistribuicao, distribuicao(retDist(137, "Nenhum documento localizado", 5, 5, {})));
    // No documents is a good result, not a failure: 137 gives true and both lists are empty.
    ASSERT_TRUE(d.Executar());
    EXPECT_EQ(d.retDistDFeInt().docZip().Count(), 0);
    EXPECT_TRUE(d.listaArqs.isEmpty());

    // The first document has folder steps where the key should be; the second is good and comes in
    // the same answer.
    sefaz->enfileira(CaminhoDistribuicao,
                     distribuicao(retDist(138, "Documento localizado", 7, 7,
                                          docZip(6, "resNFe_v1.01.xsd", resNFe("../../../../../tmp/trovex-invasao"))
                                              + docZip(7, "resNFe_v1.01.xsd", resNFe(ChaveFornecedor)))));
    // With a single NSU given, the request asks for that document with consNSU and does not page
    // through distNSU.
    d.NSU = QStringLiteral("6");
    ASSERT_TRUE(d.Executar());
    EXPECT_TRUE(pedidos(CaminhoDistribuicao).last().corpo.contains("<consNSU><NSU>000000000000006</NSU></consNSU>"));
    // The document with a bad key is left out and written in the log, and it does not stop the
    // good one from being saved.
    ASSERT_EQ(d.listaArqs.size(), 1);
    EXPECT_TRUE(d.listaArqs.first().endsWith(QString::fromLatin1(ChaveFornecedor) + QStringLiteral("-resNFe.xml")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/trovex-invasao-resNFe.xml")));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("não foi salvo")));
}

TEST_F(Servicos, DistribuicaoComGzipRuimNaoAvancaONSU)
{
    TDistribuicaoDFe &d = c->WebServices().DistribuicaoDFe();
    d.CNPJCPF = QStringLiteral("11222333000181");
    // The first document is good and the second cannot be inflated. The whole answer is refused,
    // since accepting part of it would move the NSU past a document nobody read.
    sefaz->enfileira(CaminhoDistribuicao,
                     distribuicao(retDist(138, "Documento localizado", 2, 2,
                                          docZip(1, "resNFe_v1.01.xsd", resNFe(ChaveFornecedor))
                                              + "<docZip NSU=\"000000000000002\" schema=\"resNFe_v1.01.xsd\">"
                                              + QByteArray("isto nao e gzip").toBase64() + "</docZip>")));
    EXPECT_THROW(d.Executar(), std::exception);
    // Not even the good document is listed, so asking again from the same NSU gives both.
    EXPECT_TRUE(d.listaArqs.isEmpty());
}

TEST_F(Servicos, ConsumoIndevidoBloqueiaPorUmaHoraSemEnviar)
{
    TDistribuicaoDFe &d = c->WebServices().DistribuicaoDFe();
    QDateTime agora(QDate(2026, 12, 12), QTime(16, 0), QTimeZone(-3 * 3600));
    // The clock is read through this function, which refers to the variable, so moving agora moves
    // the time seen by the service.
    d.Agora = [&] { return agora; };
    d.CNPJCPF = QStringLiteral("11222333000181");
    sefaz->responde(CaminhoDistribuicao,
                    distribuicao(retDist(656, "Rejeicao: Consumo Indevido (Deve ser aguardado 1 hora)", 0, 0, {})));
    // The first refusal is an ordinary answer and gives false. The block it starts shows in the
    // next call, which raises an exception.
    EXPECT_FALSE(d.Executar());
    EXPECT_EQ(d.Msg, QStringLiteral("Rejeicao: Consumo Indevido (Deve ser aguardado 1 hora)"));
    EXPECT_EQ(pedidos(CaminhoDistribuicao).size(), 1);

    // One minute before the hour is up: 16:59, with the block ending at 17:00.
    agora = agora.addSecs(59 * 60);
    const QString m = mensagemDe([&] { d.Executar(); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Consumo indevido da distribuição de DF-e: nova consulta só a partir de 12/12/2026 17:00:00")))
        << m.toStdString();
    EXPECT_EQ(pedidos(CaminhoDistribuicao).size(), 1); // nothing sent while blocked

    // Exactly 17:00:00, and the call goes through: the block ends at that instant and not after
    // it.
    agora = agora.addSecs(60);
    // The authority's answer has to change too, otherwise a new 656 would block the service again.
    sefaz->responde(CaminhoDistribuicao, distribuicao(retDist(137, "Nenhum documento localizado", 0, 0, {})));
    EXPECT_TRUE(d.Executar());
    EXPECT_EQ(pedidos(CaminhoDistribuicao).size(), 2);
}

// The fake authority itself checks the signatures it gets and keeps every request.
TEST_F(Servicos, AutoridadeRecusaNotaAlteradaDepoisDeAssinada)
{
    autorizacao(Autoriza::Autorizada);
    NotaFiscal *n = nota();
    n->Assinar();
    // The signed text, changed afterwards without signing again.
    QString alterado = n->XMLAssinado();
    const qsizetype i = alterado.indexOf(QLatin1String("<natOp>"));
    ASSERT_GE(i, 0);
    // The 7 is the length of the tag, so the letter goes in at the start of its content. The XML
    // stays well formed and only the digest no longer matches.
    alterado.insert(i + 7, QLatin1Char('X'));
    n->SetXMLOriginal(alterado);
    // Makes sure that the altered text is the one to be sent; otherwise the test could pass or
    // fail for another reason.
    ASSERT_EQ(n->XMLAssinado(), alterado);
    // Straight through the services holder: the component would sign the note again.
    EXPECT_THROW(c->WebServices().Envia(QStringLiteral("1")), std::exception);
    const auto rs = pedidos(CaminhoAutorizacao);
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs.first().falha.startsWith(QStringLiteral("assinatura inválida em NFe"))) << rs.first().falha.toStdString();
    EXPECT_FALSE(n->Confirmada());
    // The request is kept on disk even when it is refused, under its order of arrival and its
    // path, with the slashes turned into underscores.
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("sefaz"))).entryList(QDir::Files),
              QStringList{QStringLiteral("0001-_ws_NFeAutorizacao4.xml")});
}

TEST_F(Servicos, LoteCompactadoVaiEmNfeDadosMsgZip)
{
    autorizacao(Autoriza::Autorizada);
    NotaFiscal *n = nota();
    // The last argument asks for the compressed form.
    ASSERT_TRUE(c->Enviar(QStringLiteral("13"), false, true, true));
    EXPECT_TRUE(n->Confirmada());
    const auto rs = pedidos(CaminhoAutorizacao);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs); // the authority inflated it and checked schema and signature inside
    // The compressed form has an action of its own, and the element name and the action must
    // change together.
    EXPECT_EQ(rs.first().cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLoteZIP\""));
    EXPECT_TRUE(rs.first().corpo.contains("<soap12:Body><nfeDadosMsgZip xmlns="));
    // The plain batch must not go along with the compressed one.
    EXPECT_FALSE(rs.first().corpo.contains("<enviNFe"));
}

// ---------------------------------------------------------------- broken answers

// An answer that says it is UTF-8 (or says nothing, and so is UTF-8) but carries
// bytes that are not: every service refuses it instead of reading it with
// replacement characters, and takes nothing from it. The same answer well formed
// is read, so the refusal is the bytes' doing.
TEST_F(Eventos, RespostaComBytesForaDoUtf8Recusada)
{
    // Describes one service by functions, so that the same steps apply to five services that are
    // filled and read in different ways.
    struct Caso {
        const char *nome;
        QByteArray caminho;
        std::function<QByteArray(const QByteArray &motivo)> resposta;
        bool envelopeProprio; // the answer is the whole body, not the result element
        std::function<bool()> executar;
        std::function<int()> status; // what the service took from the answer
    };
    // The note of the fixture, loaded during the whole test, to show that no broken answer reaches
    // it.
    NotaFiscal *n = c->NotasFiscais()[0];
    const QByteArray ch = chave.toLatin1();
    TNFeStatusServico &st = c->WebServices().StatusServico();
    TNFeConsulta &q = c->WebServices().Consulta();
    TNFeRecibo &rec = c->WebServices().Recibo();
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.CNPJCPF = QStringLiteral("11222333000181");
    // The good answers include refusals such as 217 and 105, since the test needs only a status
    // other than zero to know that the answer was read. The functions hold references to the
    // services, which live as long as the component.
    const std::vector<Caso> casos{
        {"status", CaminhoStatus,
         [](const QByteArray &m) {
             return "<retConsStatServ xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
                    "<cStat>107</cStat><xMotivo>" + m + "</xMotivo><cUF>41</cUF>"
                    "<dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto></retConsStatServ>";
         },
         false, [&] { return st.Executar(); }, [&] { return st.cStat; }},
        {"situacao", CaminhoConsulta, [&](const QByteArray &m) { return retConsSit(217, m, ch, {}); }, false,
         [&] {
             q.SetchNFe(chave);
             return q.Executar();
         },
         [&] { return q.cStat; }},
        {"recibo", CaminhoRecibo, [](const QByteArray &m) { return retConsReci(105, m); }, false,
         [&] {
             rec.Limpar();
             rec.Recibo = QStringLiteral("411000012345678");
             return rec.Executar();
         },
         [&] { return rec.cStat; }},
        {"evento", CaminhoEvento,
         [&](const QByteArray &m) {
             return retEnvEvento(128, m, retEvento(ch, "110110", "1", 135, "141260000000901"));
         },
         false,
         [&] {
             // Each round needs a new event as item 0, because that is where the status is read
             // from.
             c->EventoNFe().evento.Clear();
             evento(TZIDeTipoEvento::teCCe, 1);
             return c->EnviarEvento(21);
         },
         [&] { return c->EventoNFe().evento.GetItem(0)->RetInfEvento.cStat; }},
        {"distribuicao", CaminhoDistribuicao,
         [](const QByteArray &m) {
             // Only the body is taken out of the scenario, because the scenario is built again
             // below.
             return distribuicao(retDist(137, m, 0, 0, {})).corpo;
         },
         true,
         [&] {
             dist.ultNSU = QStringLiteral("0");
             return dist.Executar();
         },
         [&] { return dist.retDistDFeInt().cStat; }},
    };
    // A lone lead byte, Latin-1 bytes in a UTF-8 answer, a sequence cut short.
    const QByteArray quebrados[] = {"Rejei\xC3" "(ao", "Servi\xE7o em Opera\xE7\xE3o", "Lote \xE2\x82"};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The distribution's answer goes in as the whole body and the others as the content of the
        // result element, as the flag says.
        auto cenario = [&](const QByteArray &motivo) {
            return k.envelopeProprio ? SefazFalsa::Cenario{200, k.resposta(motivo), {}, 0, false} : resultado(k.resposta(motivo));
        };
        for (const QByteArray &motivo : quebrados) {
            SCOPED_TRACE(motivo.toHex().toStdString());
            sefaz->enfileira(k.caminho, cenario(motivo));
            const QString msg = mensagemDe([&] { k.executar(); });
            // The message has to name the encoding, so the refusal is known to come from the bytes
            // and not from the missing fields.
            EXPECT_TRUE(msg.contains(QStringLiteral("UTF-8"))) << msg.toStdString();
            // Nothing is taken from a refused answer, not even the status, whose digits were
            // readable.
            EXPECT_EQ(k.status(), 0);
        }
        // The same answer without the broken bytes is read.
        sefaz->enfileira(k.caminho, cenario("Motivo em UTF-8: Opera\xC3\xA7\xC3\xA3o"));
        EXPECT_NO_THROW(k.executar());
        // Shows that the status read as zero above is not just a field the service leaves empty.
        EXPECT_NE(k.status(), 0);
    }
    EXPECT_EQ(n->cStat(), 0); // the loaded note never took anything from them
    EXPECT_EQ(c->Status(), TStatusNFe::stIdle);

    // A document of the distribution inflated to bytes that are not UTF-8: refused,
    // nothing saved and the NSU not taken as read.
    QByteArray quebrado = resNFe(ChaveFornecedor);
    // One byte of Latin-1 inside the compressed document. The answer around it is good, so the
    // check made on the answer cannot see it.
    quebrado.replace("FORNECEDOR TESTE", "FORNECEDOR S\xC3O PAULO");
    // If the sample document stopped having that name, the replacement would do nothing and the
    // test would check a good document.
    ASSERT_TRUE(quebrado.contains("S\xC3O"));
    sefaz->enfileira(CaminhoDistribuicao, distribuicao(retDist(138, "Documento localizado", 1, 1,
                                                               docZip(1, "resNFe_v1.01.xsd", quebrado))));
    dist.ultNSU = QStringLiteral("0");
    const QString msg = mensagemDe([&] { dist.Executar(); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Resposta da distribuição de DF-e ilegível"))) << msg.toStdString();
    EXPECT_TRUE(dist.listaArqs.isEmpty());
    // Looks on disk as well, since the list alone would not show a file written before the
    // refusal.
    EXPECT_TRUE(arquivosEm(pasta.path(), QStringLiteral("*-resNFe.xml")).isEmpty());
}

} // namespace

// The services written once for every family keep the NF-e's own names.
TEST(NomesServicosNFe, CadaServicoComOSeuNome)
{
    // A component with no settings or authority is enough here: the names exist as soon as the
    // services do.
    TZIDeNFe c;
    const TWebServices &ws = c.WebServices();
    ConferirNomesDosServicos({{&ws.StatusServico(), "TNFeStatusServico"}, {&ws.EnvioWebService(), "TNFeEnvioWebService"},
                              {&ws.Recibo(), "TNFeRecibo"}, {&ws.Consulta(), "TNFeConsulta"},
                              {&ws.Enviar(), "TNFeRecepcao"}, {&ws.DistribuicaoDFe(), "TDistribuicaoDFe"},
                              {&ws.Inutilizacao(), "TNFeInutilizacao"}, {&ws.ConsultaCadastro(), "TNFeConsultaCadastro"}});
}
