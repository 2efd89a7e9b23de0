// Documents downloaded by NSU, the recipient's manifestation and the rejection of
// notes issued to the company by others, against the fake tax authority.
#include "BancoFiscal.h"
#include "AjudaComponente.h"

#include "AjudaDistribuicao.h"
#include "EmissorTeste.h"

#include "peers/SefazFalsa.h"
#include "platform/gui/Dialogos.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

const QByteArray Ns = "http://www.portalfiscal.inf.br/nfe";
// A key is 44 digits: state 41, year and month 2612, issuer 11444777000161, model 55, series 001,
// number 000000777, emission type 1, code 12345678 and check digit 1. ChaveB differs in the number
// (778) and the check digit (9).
const QByteArray ChaveA = "41261211444777000161550010000007771123456781";
const QByteArray ChaveB = "41261211444777000161550010000007781123456789";
// The paths serve twice: SetUp builds the service URLs and the request checks from them, and
// pedidos() selects recorded requests by them.
const QByteArray CaminhoEvento = "/ws/AN/RecepcaoEvento";
const QByteArray CaminhoDistribuicao = "/ws/AN/NFeDistribuicaoDFe";

// An authorised note with its protocol. The key goes into both the Id of the note and the chNFe of
// the protocol, but the number stays 777 whatever key is passed; tests look for that nNF to tell a
// stored full note from a summary.
QByteArray nfeProc(const QByteArray &chave)
{
    return "<nfeProc xmlns=\"" + Ns + "\" versao=\"4.00\"><NFe xmlns=\"" + Ns + "\"><infNFe Id=\"NFe" + chave
           + "\" versao=\"4.00\"><ide><cUF>41</cUF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>777</nNF>"
             "<dhEmi>2026-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>11444777000161</CNPJ><xNome>"
             "FORNECEDOR TESTE</xNome><IE>9012345678</IE></emit><total><ICMSTot><vNF>150.00</vNF></ICMSTot></total>"
             "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>PR-1</verAplic><chNFe>"
           + chave + "</chNFe><dhRecbto>2026-12-10T10:01:00-03:00</dhRecbto><nProt>141260000000777</nProt><digVal>"
                     "QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
                     "</xMotivo></infProt></protNFe></nfeProc>";
}

// The transport succeeds in each scripted answer, so what a test varies is the cStat inside the
// body.
SefazFalsa::Cenario resposta(const QByteArray &conteudo)
{
    return SefazFalsa::Cenario{200, {}, conteudo, 0, false};
}

// The answer to a batch of events. `cStat` here judges the batch; each event has its own status
// inside `retornos`. With `retornos` empty the batch was refused as a whole and no event was
// judged.
QByteArray retEnvEvento(int cStat, const QByteArray &motivo, const QByteArray &retornos)
{
    return "<retEnvEvento xmlns=\"" + Ns + "\" versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>AN-1"
           "</verAplic><cOrgao>91</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo>" + retornos + "</retEnvEvento>";
}

// An authority that answers the one event of the batch with `cStat`.
SefazFalsa::Cenario registraEvento(const SefazFalsa::Requisicao &r, int cStat, const QByteArray &motivo)
{
    // The pattern needs these four elements next to each other, in this order and without white
    // space between them. If the request stops matching, the captures are empty and the answer
    // carries an empty key, type and sequence.
    static const QRegularExpression ev(QStringLiteral("<chNFe>(\\d{44})</chNFe><dhEvento>[^<]*</dhEvento><tpEvento>(\\d{6})"
                                                      "</tpEvento><nSeqEvento>(\\d+)</nSeqEvento>"));
    const auto m = ev.match(QString::fromUtf8(r.corpo));
    // The key, type and sequence are echoed from the request, so the answer refers to the event
    // that was sent and one generator serves each event type.
    const QByteArray ret = "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>AN-1</verAplic><cOrgao>91"
                           "</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
                           + "</xMotivo><chNFe>" + m.captured(1).toLatin1() + "</chNFe><tpEvento>"
                           + m.captured(2).toLatin1() + "</tpEvento><xEvento>Evento</xEvento><nSeqEvento>"
                           + m.captured(3).toLatin1() + "</nSeqEvento><dhRegEvento>2026-12-12T13:00:00-03:00"
                           "</dhRegEvento><nProt>891260000000123</nProt></infEvento></retEvento>";
    // The batch itself is processed (128) even when the event is refused: a 494 or 573 passed in
    // `cStat` appears in the inner retEvento alone.
    return resposta(retEnvEvento(128, "Lote de Evento Processado", ret));
}

// Runs the fiscal code against a local fake authority, with a services file that points the event
// and distribution services at it. Each test scripts the answers in `sefaz` and the expected
// dialogs in `roteiro`, calls TFiscal, then checks the rows, the configuration and the requests
// received.
class DistribuicaoNSU : public BancoFiscal
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the steps below use `term`, its configuration and
        // its database.
        BancoFiscal::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ASSERT_TRUE(pasta.isValid());
        // The schema folder holds the event and distribution packages.
        TConfig &c = *term.config;
        ConfiguraEmissorTeste(c, pasta.path());
        // A fatal assertion inside a helper leaves that helper alone, not SetUp, so the failure
        // has to be checked here before going on with a half-configured issuer.
        if (HasFatalFailure())
            return;

        sefaz = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                                PkiTeste::arquivo(QStringLiteral("server.key")),
                                                                PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
        const QString schemas = Ambiente::pastaRecursos() + QStringLiteral("/schemas");
        // The fake checks each event request against the schema and its signature, and each
        // distribution request against its schema. What it finds wrong is left in the request's
        // `falha`, which pedidos() reports.
        sefaz->exigeSchema(CaminhoEvento, schemas + QStringLiteral("/nfe_evento_generico/envEvento_v1.00.xsd"));
        sefaz->exigeAssinatura(CaminhoEvento, "evento", "infEvento");
        sefaz->exigeSchema(CaminhoDistribuicao, schemas + QStringLiteral("/nfe_dist_dfe/distDFeInt_v1.01.xsd"));
        // The file maps each service and version to a URL of the fake, under one section for the
        // national environment (AN) and one for the issuer's state (SC). Tests that count requests
        // on the AN path therefore also show that the manifestation did not go to the state's
        // service.
        const QByteArray ini = "[NFe_AN_H]\r\nRecepcaoEvento_1.00=" + sefaz->url(CaminhoEvento).toUtf8()
                               + "\r\nNFeDistribuicaoDFe_1.01=" + sefaz->url(CaminhoDistribuicao).toUtf8()
                               + "\r\n[NFe_SC_H]\r\nRecepcaoEvento_1.00=" + sefaz->url("/ws/SC/RecepcaoEvento").toUtf8()
                               + "\r\n";
        QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        // Closing flushes the text to disk before the configuration hands the file name to the
        // code that reads it.
        f.close();
        c.GravaConfig(QStringLiteral("NF_INI_SERVICOS"), f.fileName());
        c.GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
        // The hold that follows a 656 is shared by all TFiscal objects, so it outlives the object
        // that met it. Releasing it here keeps a hold left by earlier code from blocking the first
        // query of this test.
        TFiscal::LiberarDistribuicao();
    }
    void TearDown() override
    {
        // Released again on the way out, so that the hour started by the 656 test does not reach
        // tests that run later in the same process.
        TFiscal::LiberarDistribuicao();
        BancoFiscal::TearDown();
    }

    // The requests received on one path, in the order recorded. Reading them also checks them: a
    // request that the fake found faulty fails the test here, so a test that never calls this does
    // not notice one.
    QList<SefazFalsa::Requisicao> pedidos(const QByteArray &caminho) const
    {
        QList<SefazFalsa::Requisicao> r;
        for (const auto &p : sefaz->requisicoes())
            if (p.caminho == caminho) {
                EXPECT_TRUE(p.falha.isEmpty()) << p.falha.toStdString();
                r << p;
            }
        return r;
    }
    // "TIPO|MANIFESTADA" of every NSUS row of a key, in insertion order.
    QStringList linhas(const QByteArray &chave)
    {
        TMemDataset d;
        // The rows are copied into a local dataset so that the shared query can be closed before
        // they are read.
        d.copiaDe(term.dm->Consulta(QStringLiteral("SELECT TIPO, MANIFESTADA FROM NSUS WHERE CHAVE = :C ORDER BY ID"),
                                    {{"C", QString::fromLatin1(chave)}}));
        term.dm->Query().fecha();
        QStringList r;
        for (d.primeiro(); !d.eof(); d.proximo())
            r << d.campo(QStringLiteral("TIPO")).asString() + QLatin1Char('|')
                     + (d.campo(QStringLiteral("MANIFESTADA")).asBoolean() ? QStringLiteral("S") : QStringLiteral("N"));
        return r;
    }
    // Reads the CONFIG table directly, while term.config gives the value in memory; tests compare
    // both to see that a new NSU was written and not just remembered.
    QString configBanco(const char *campo)
    {
        return valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = :C"), {{"C", QString::fromLatin1(campo)}})
            .asString();
    }
    // The message of the exception thrown by `f`, or an empty string when nothing is thrown. A
    // call that wrongly succeeds therefore fails the comparison with the expected text. Exceptions
    // not derived from std::exception pass through.
    static QString mensagemDe(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Declared before `sefaz`, so the server is destroyed first and the folder is removed after
    // it.
    QTemporaryDir pasta;
    std::unique_ptr<SefazFalsa> sefaz;
};

TEST_F(DistribuicaoNSU, PaginaCom138GuardaDocumentosEDepois137NaoTrazNada)
{
    // One page with four documents: the summary of A (NSU 1), a summary whose key is not a key
    // (2), the full note of A (3) and the summary of B (4). The page ends at NSU 4 and the
    // authority holds up to 9.
    sefaz->enfileira(CaminhoDistribuicao,
                     resposta(retDist(138, "Documento localizado", 4, 9,
                                      docZip(1, "resNFe_v1.01.xsd", resNFe(ChaveA))
                                          + docZip(2, "resNFe_v1.01.xsd", resNFe("../../../../tmp/trovex-invasao"))
                                          + docZip(3, "procNFe_v4.00.xsd", nfeProc(ChaveA))
                                          + docZip(4, "resNFe_v1.01.xsd", resNFe(ChaveB)))));
    TFiscal f(term.dm.get(), term.config.get());
    f.BaixarDocumentosNSU(0);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(u'\n').toStdString();

    // The full note replaced its summary; the other summary waits to be manifested;
    // the document whose key is not 44 digits is not kept.
    EXPECT_EQ(linhas(ChaveA), QStringList{QStringLiteral("NOTA COMPLETA|S")});
    EXPECT_EQ(linhas(ChaveB), QStringList{QStringLiteral("RESUMO NOTA|N")});
    // Four documents came and two rows remain: one was refused for its key and the summary of A
    // gave way to the full note.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NSUS")).asInteger(), 2);
    EXPECT_TRUE(valor(QStringLiteral("SELECT XML FROM NSUS WHERE TIPO = 'NOTA COMPLETA'")).asString().contains(
        QStringLiteral("<nNF>777</nNF>")));
    // The row keeps the NSU of the document it holds, 3, not the 1 of the summary it replaced nor
    // the 4 that closes the page.
    EXPECT_EQ(valor(QStringLiteral("SELECT NSU FROM NSUS WHERE TIPO = 'NOTA COMPLETA'")).asString(),
              QStringLiteral("000000000000003"));
    EXPECT_TRUE(f.ContarNotaCompletaNSU(QString::fromLatin1(ChaveA)));
    EXPECT_FALSE(f.ContarNotaCompletaNSU(QString::fromLatin1(ChaveB)));
    // The position comes from the page as a whole, so the refused document at NSU 2 does not hold
    // it back.
    EXPECT_EQ(term.config->UltimoNSU(), QStringLiteral("000000000000004"));
    EXPECT_EQ(term.config->MaxNSU(), QStringLiteral("000000000000009"));
    EXPECT_EQ(configBanco("ULTIMO_NSU"), QStringLiteral("000000000000004"));

    // Nothing is left: 137 with both the last and the highest NSU at 9. Two notices are expected,
    // in this order: no documents, and last batch.
    sefaz->enfileira(CaminhoDistribuicao, resposta(retDist(137, "Nenhum documento localizado", 9, 9, {})));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não existem XMLs disponíveis."));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Este é o último lote de registros disponíveis para distribuição."));
    f.BaixarDocumentosNSU(term.config->UltimoNSU().toLongLong());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NSUS")).asInteger(), 2);
    // The position moves from 4 to 9 although no document came, so the next query starts from
    // where the authority says it ended.
    EXPECT_EQ(configBanco("ULTIMO_NSU"), QStringLiteral("000000000000009"));

    const auto rs = pedidos(CaminhoDistribuicao);
    ASSERT_EQ(rs.size(), 2);
    // The first request carries the issuer's state code (42) and CNPJ, and the 0 passed by the
    // caller padded to 15 digits. The second one starts from 4, the position stored after the
    // first page.
    EXPECT_TRUE(rs.at(0).corpo.contains("<cUFAutor>42</cUFAutor><CNPJ>11222333000181</CNPJ><distNSU><ultNSU>"
                                        "000000000000000</ultNSU>"));
    EXPECT_TRUE(rs.at(1).corpo.contains("<distNSU><ultNSU>000000000000004</ultNSU>"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/trovex-invasao-resNFe.xml")));
}

TEST_F(DistribuicaoNSU, ConsumoIndevidoSegura656PorUmaHoraPeloRelogio)
{
    QDateTime agora(QDate(2026, 12, 12), QTime(16, 0), QTimeZone(-3 * 3600));
    TFiscal f(term.dm.get(), term.config.get());
    // The clock is replaced by a lambda that holds `agora` by reference, so moving that variable
    // moves the time seen by both objects in this test.
    f.Agora = [&] { return agora; };
    sefaz->responde(CaminhoDistribuicao,
                    resposta(retDist(656, "Rejeicao: Consumo Indevido (Deve ser aguardado 1 hora)", 0, 0, {})));
    // Both numbers: the one this query used and the service's own.
    EXPECT_EQ(mensagemDe([&] { f.BaixarDocumentosNSU(5); }),
              QStringLiteral("Consumo indevido!\rultNSU utilizado nesta consulta [5] é diferente do ultNSU consultado na "
                             "Sefaz [000000000000000]."));
    // The 5 used in the refused query is not stored; the position stays at its starting value.
    EXPECT_EQ(term.config->UltimoNSU(), QStringLiteral("0"));
    EXPECT_EQ(pedidos(CaminhoDistribuicao).size(), 1);

    // Another query within the hour, even from another object, never leaves the program.
    agora = agora.addSecs(59 * 60);
    // A second object, with its own clock function, finds the hold set by the first one.
    TFiscal outro(term.dm.get(), term.config.get());
    outro.Agora = [&] { return agora; };
    // It is now 16:59, and the hold started at 16:00 ends at 17:00, the time the message names.
    // The request count below stays at 1, which shows that the refusal happened before anything
    // was sent.
    const QString m = mensagemDe([&] { outro.BaixarDocumentosNSU(5); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Consumo indevido da distribuição de DF-e: nova consulta só a partir de "
                                            "12/12/2026 17:00:00")))
        << m.toStdString();
    EXPECT_EQ(pedidos(CaminhoDistribuicao).size(), 1);

    // 59 minutes plus 60 seconds make exactly one hour. At 17:00:00 the query goes out, so the end
    // of the hold is already free.
    agora = agora.addSecs(60);
    sefaz->responde(CaminhoDistribuicao,
                    resposta(retDist(138, "Documento localizado", 6, 7, docZip(6, "resNFe_v1.01.xsd", resNFe(ChaveB)))));
    outro.BaixarDocumentosNSU(5);
    EXPECT_EQ(pedidos(CaminhoDistribuicao).size(), 2);
    EXPECT_EQ(term.config->UltimoNSU(), QStringLiteral("000000000000006"));
    EXPECT_EQ(linhas(ChaveB), QStringList{QStringLiteral("RESUMO NOTA|N")});
}

// A document that cannot be stored takes the whole batch back, the NSU included:
// the batch is asked for again instead of being lost.
TEST_F(DistribuicaoNSU, FalhaAoGuardarNaoAvancaONSU)
{
    // The constraint makes the database refuse ChaveB. It is the second document of the batch, so
    // ChaveA has already been inserted when the failure comes, and a count of zero proves that its
    // row was undone too.
    executa(QStringLiteral("ALTER TABLE NSUS ADD CONSTRAINT CK_NSUS_TESTE CHECK (CHAVE <> '") + QString::fromLatin1(ChaveB)
            + QStringLiteral("')"));
    sefaz->responde(CaminhoDistribuicao,
                    resposta(retDist(138, "Documento localizado", 2, 2,
                                     docZip(1, "resNFe_v1.01.xsd", resNFe(ChaveA))
                                         + docZip(2, "resNFe_v1.01.xsd", resNFe(ChaveB)))));
    roteiro->aceitaAvisos();
    TFiscal f(term.dm.get(), term.config.get());
    const QString m = mensagemDe([&] { f.BaixarDocumentosNSU(0); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Erro ao inseir NSU!\r"))) << m.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NSUS")).asInteger(), 0);
    // Both the value in memory and the one in the table must stay at 0. If the one in memory alone
    // moved to 2, the next query of the same session would skip the batch that was not stored.
    EXPECT_EQ(term.config->UltimoNSU(), QStringLiteral("0"));
    EXPECT_EQ(configBanco("ULTIMO_NSU"), QStringLiteral("0"));
    EXPECT_EQ(term.config->MaxNSU(), QStringLiteral("0"));
}

TEST_F(DistribuicaoNSU, ManifestacaoGuardaARespostaNaLinha)
{
    struct Caso {
        bool ciencia;
        int cStat;
        const char *motivo;
        const char *tpEvento;
        bool manifestada;
        const char *guardado;
        const char *aviso; // nullptr: none
    };
    // `ciencia` chooses the event type: true sends 210210 and false 210200. Of the statuses, 135
    // and 573 mark the row, and 494 leaves it unmarked with a warning. For 573 the stored reason
    // is the program's own text, not the authority's.
    const Caso casos[] = {
        {true, 135, "Evento registrado e vinculado a NF-e", "210210", true, "Evento registrado e vinculado a NF-e", nullptr},
        {false, 135, "Evento registrado e vinculado a NF-e", "210200", true, "Evento registrado e vinculado a NF-e", nullptr},
        // Already manifested at the authority: the row counts as manifested.
        {true, 573, "Rejeicao: Duplicidade de evento", "210210", true, "NF Reconhecida.", nullptr},
        {true, 494, "Rejeicao: Chave de Acesso inexistente", "210210", false, "Rejeicao: Chave de Acesso inexistente",
         "Ocorreu o seguinte erro ao enviar a ciência:\rCódigo: 494\rMotivo: Rejeicao: Chave de Acesso inexistente"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        SCOPED_TRACE(c.tpEvento);
        // Forgets the requests and answers of the previous case; the check for exactly one request
        // below depends on it.
        sefaz->limpa();
        const int cStat = c.cStat;
        const QByteArray motivo = c.motivo;
        sefaz->gera(CaminhoEvento, [=](const SefazFalsa::Requisicao &r) { return registraEvento(r, cStat, motivo); });
        // One row per case, so that the later queries on NSUS without a WHERE can mean no other
        // row.
        executa(QStringLiteral("DELETE FROM NSUS"));
        TFiscal f(term.dm.get(), term.config.get());
        f.InserirNSU(QStringLiteral("1"), QStringLiteral("RESUMO NOTA"), QString::fromLatin1(ChaveA),
                     QStringLiteral("Documento localizado"), QString::fromLatin1(resNFe(ChaveA)), false, false);
        // ManifestarNSU works on the row and key set in the object, so ID and CHAVE are filled by
        // hand as a caller would do after choosing a row.
        f.ID = valor(QStringLiteral("SELECT MAX(ID) FROM NSUS")).asInteger();
        f.CHAVE = QString::fromLatin1(ChaveA);
        if (c.aviso)
            roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        f.ManifestarNSU(false, c.ciencia);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(f.CSTAT, c.cStat);
        EXPECT_EQ(linhas(ChaveA), QStringList{QStringLiteral("RESUMO NOTA|") + (c.manifestada ? u'S' : u'N')});
        EXPECT_EQ(valor(QStringLiteral("SELECT XMOTIVO FROM NSUS")).asString(), QString::fromUtf8(c.guardado));

        const auto rs = pedidos(CaminhoEvento);
        ASSERT_EQ(rs.size(), 1);
        const QByteArray &corpo = rs.first().corpo;
        EXPECT_EQ(entre(corpo, "cOrgao"), QByteArray("91"));
        EXPECT_EQ(entre(corpo, "tpEvento"), QByteArray(c.tpEvento));
        EXPECT_EQ(entre(corpo, "nSeqEvento"), QByteArray("1"));
        EXPECT_EQ(entre(corpo, "chNFe"), ChaveA);
        EXPECT_EQ(entre(corpo, "CNPJ"), QByteArray("11222333000181"));
        // The event's Id is "ID", the type, the key and the sequence in two digits, as in
        // ID210210, then the 44 digits, then 01. It has to agree with the separate elements
        // checked above.
        EXPECT_TRUE(corpo.contains("Id=\"ID" + QByteArray(c.tpEvento) + ChaveA + "01\""));
    }
}

TEST_F(DistribuicaoNSU, LoteDeEventoRecusadoNaoMudaALinha)
{
    // The batch is refused with 489 and no retEvento comes back, so there is no answer for the
    // event itself. The row must keep both its mark and its reason, here the plain "x" it was
    // inserted with.
    sefaz->responde(CaminhoEvento, resposta(retEnvEvento(489, "Rejeicao: CNPJ do autor invalido", {})));
    TFiscal f(term.dm.get(), term.config.get());
    f.InserirNSU(QStringLiteral("1"), QStringLiteral("RESUMO NOTA"), QString::fromLatin1(ChaveA), QStringLiteral("x"),
                 QStringLiteral("<x/>"), false, false);
    f.ID = valor(QStringLiteral("SELECT MAX(ID) FROM NSUS")).asInteger();
    f.CHAVE = QString::fromLatin1(ChaveA);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Ocorreram erros ao enviar a rejeição:\rLote: 1\rAmbiente: "));
    f.ManifestarNSU(false, true);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(roteiro->textos().join(u'\n').contains(QStringLiteral("Status: 489\rMotivo: Rejeicao: CNPJ do autor invalido")));
    EXPECT_EQ(linhas(ChaveA), QStringList{QStringLiteral("RESUMO NOTA|N")});
    EXPECT_EQ(valor(QStringLiteral("SELECT XMOTIVO FROM NSUS")).asString(), QStringLiteral("x"));

    // Marking only touches no service.
    f.ManifestarNSU(true, true);
    // With the first argument true the row is marked locally. The request count stays at 1, the
    // one from the refused batch above.
    EXPECT_EQ(linhas(ChaveA), QStringList{QStringLiteral("RESUMO NOTA|S")});
    EXPECT_EQ(pedidos(CaminhoEvento).size(), 1);
}

TEST_F(DistribuicaoNSU, InsercaoPelaTelaPerguntaAntesDeRepetirAChave)
{
    TFiscal f(term.dm.get(), term.config.get());
    // The last argument says that the insertion comes from the screen, which turns on the question
    // about a repeated key. The blanks around the NSU and after the key are there to be trimmed: "
    // 7 " is stored as 7, and the next insertion recognises the key as repeated.
    f.InserirNSU(QStringLiteral(" 7 "), QStringLiteral("RESUMO NOTA"), QString::fromLatin1(ChaveA) + QStringLiteral("  "),
                 QStringLiteral("ok"), QStringLiteral("<a/>"), false, true);
    EXPECT_EQ(valor(QStringLiteral("SELECT NSU FROM NSUS")).asString(), QStringLiteral("7"));
    // Answered no, the insertion of NSU 8 is dropped without an error; the final list has no row
    // for it.
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Esta CHAVE já esta cadastrada!\rDeseja adicionar mesmo assim?"),
                    false);
    f.InserirNSU(QStringLiteral("8"), QStringLiteral("RESUMO NOTA"), QString::fromLatin1(ChaveA), QStringLiteral("ok"),
                 QStringLiteral("<a/>"), false, true);
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Esta CHAVE já esta cadastrada!"), true);
    // From the screen a full note does not remove the stored summary.
    f.InserirNSU(QStringLiteral("9"), QStringLiteral("NOTA COMPLETA"), QString::fromLatin1(ChaveA), QStringLiteral("ok"),
                 QString::fromLatin1(nfeProc(ChaveA)), true, true);
    EXPECT_TRUE(roteiro->cumprido());
    // Three insertions leave two rows: 7 went in unasked, 8 was declined and 9 was accepted.
    EXPECT_EQ(linhas(ChaveA), (QStringList{QStringLiteral("RESUMO NOTA|N"), QStringLiteral("NOTA COMPLETA|S")}));

    // A summary has no DANFE; a row goes through the audited deletion.
    const int resumo = valor(QStringLiteral("SELECT MIN(ID) FROM NSUS")).asInteger();
    // The refusal depends on the type of the row, so the summary is tried while a full note of the
    // same key is also stored.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Somente notas completas podem ser impressas!"));
    f.ImprimirNSU(resumo);
    EXPECT_TRUE(roteiro->cumprido());
    f.ExcluirNSU(resumo);
    EXPECT_EQ(linhas(ChaveA), QStringList{QStringLiteral("NOTA COMPLETA|S")});
}

TEST_F(DistribuicaoNSU, ExportaNotasCompletasOuSoAsChaves)
{
    TFiscal f(term.dm.get(), term.config.get());
    // One row of each kind, with the event sharing its key with the full note. The export of
    // documents must choose by type, since the key alone would not tell these two apart.
    f.InserirNSU(QStringLiteral("1"), QStringLiteral("RESUMO NOTA"), QString::fromLatin1(ChaveB), {}, QString::fromLatin1(resNFe(ChaveB)),
                 false, false);
    f.InserirNSU(QStringLiteral("2"), QStringLiteral("NOTA COMPLETA"), QString::fromLatin1(ChaveA), {},
                 QString::fromLatin1(nfeProc(ChaveA)), true, false);
    f.InserirNSU(QStringLiteral("3"), QStringLiteral("RESUMO EVENTO"), QString::fromLatin1(ChaveA), {},
                 QString::fromLatin1(resEvento(ChaveA)), true, false);
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    const QDate hoje = QDate::currentDate();
    // The rows were inserted just now; a day on each side keeps them inside the period even if the
    // date changes while the test runs.
    f.ExportarXMLsNSU(destino.path(), false, hoje.addDays(-1), hoje.addDays(1));
    // One file, named after the key. The summary of B and the event of A produce none.
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(ChaveA) + QStringLiteral(".xml")});
    QFile x(destino.filePath(QString::fromLatin1(ChaveA) + QStringLiteral(".xml")));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_TRUE(x.readAll().contains("<nNF>777</nNF>"));

    f.ExportarXMLsNSU(destino.path(), true, hoje.addDays(-1), hoje.addDays(1));
    QFile k(destino.filePath(QStringLiteral("Chaves.txt")));
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    // Newest first, events included.
    EXPECT_EQ(k.readAll(), ChaveA + "\r\n" + ChaveA + "\r\n" + ChaveB + "\r\n");
}

// ---------------------------------------------------------------- rejection (210220)

TEST_F(DistribuicaoNSU, RejeicaoVaiComOrgao91ESequencia1)
{
    // Row IDs above 99 would not fit the event's two-digit sequence.
    executa(QStringLiteral("ALTER TABLE NF_REJEICAO ALTER ID RESTART WITH 150"));
    sefaz->gera(CaminhoEvento, [](const SefazFalsa::Requisicao &r) {
        return registraEvento(r, 135, "Evento registrado e vinculado a NF-e");
    });
    TFiscal f(term.dm.get(), term.config.get());
    f.CHAVE = QString::fromLatin1(ChaveA);
    f.InserirRejeicao();
    const int id = f.ID;
    // Confirms that the restart at 150 took effect. Without it the ID could be 1, and the sequence
    // checks below would pass even if the ID were sent as the sequence.
    EXPECT_GT(id, 99);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Chave já cadastrada"));
    // The key is already registered, so the second call warns, adds no row and leaves the object
    // on the row that exists.
    f.InserirRejeicao();
    EXPECT_EQ(f.ID, id);

    f.EnviarRejeicao();
    EXPECT_TRUE(roteiro->cumprido());
    const auto rs = pedidos(CaminhoEvento);
    ASSERT_EQ(rs.size(), 1);
    const QByteArray &corpo = rs.first().corpo;
    EXPECT_EQ(entre(corpo, "cOrgao"), QByteArray("91"));
    EXPECT_EQ(entre(corpo, "tpEvento"), QByteArray("210220"));
    EXPECT_EQ(entre(corpo, "nSeqEvento"), QByteArray("1"));
    // The writer sends the text without accents.
    EXPECT_EQ(entre(corpo, "xJust"), QByteArray("Nao reconheco essa compra, erro do fornecedor."));
    // The sequence in the Id is 01 although the row's ID is 150 or more: the two numbers are
    // independent.
    EXPECT_TRUE(corpo.contains("Id=\"ID210220" + ChaveA + "01\""));
    EXPECT_EQ(valor(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", id}}).asInteger(), 135);
    EXPECT_EQ(valor(QStringLiteral("SELECT PROTOCOLO FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", id}}).asString(),
              QStringLiteral("891260000000123"));
    // What is stored is the processed event, whose root is procEventoNFe, and not the bare answer
    // of the authority.
    EXPECT_TRUE(valor(QStringLiteral("SELECT XML FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", id}})
                    .asString()
                    .startsWith(QStringLiteral("<procEventoNFe")));

    // Registered: never sent again.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("NF já rejeitada!"));
    // The 135 stored by the first call stops this one before it reaches the network, so the
    // request count remains 1.
    f.EnviarRejeicao();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos(CaminhoEvento).size(), 1);

    TMemDataset lista;
    f.ListarRejeicoes(lista);
    // One row, although InserirRejeicao was called twice for this key.
    ASSERT_EQ(lista.quantidade(), 1);
    EXPECT_EQ(lista.campo(QStringLiteral("CHAVE")).asString(), QString::fromLatin1(ChaveA));
}

TEST_F(DistribuicaoNSU, RejeicaoRecusadaOuDuplicada)
{
    TFiscal f(term.dm.get(), term.config.get());
    f.CHAVE = QString::fromLatin1(ChaveB);
    f.InserirRejeicao();
    const int id = f.ID;

    // A refused event is stored with its status and can be sent again.
    sefaz->gera(CaminhoEvento, [](const SefazFalsa::Requisicao &r) {
        return registraEvento(r, 494, "Rejeicao: Chave de Acesso inexistente");
    });
    roteiro->espera(Dialogos::Tipo::Aviso,
                    QStringLiteral("Ocorreu o seguinte erro ao enviar a rejeição:\rCódigo: 494\rMotivo: Rejeicao: Chave de "
                                   "Acesso inexistente"));
    // The refusal is written to the row. A stored 494 does not count as rejected, unlike the 135
    // of the previous test, so EnviarRejeicao can go out again below.
    f.EnviarRejeicao();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(valor(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", id}}).asInteger(), 494);
    EXPECT_EQ(valor(QStringLiteral("SELECT XMOTIVO FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", id}}).asString(),
              QStringLiteral("Rejeicao: Chave de Acesso inexistente"));

    // A duplicate leaves the row as it was.
    sefaz->gera(CaminhoEvento, [](const SefazFalsa::Requisicao &r) {
        return registraEvento(r, 573, "Rejeicao: Duplicidade de evento");
    });
    // Two warnings come for a 573, in this order: the general one with the error, then the one
    // that names the duplicate.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Ocorreu o seguinte erro ao enviar a rejeição"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Duplicidade de Rejeição!"));
    f.EnviarRejeicao();
    EXPECT_TRUE(roteiro->cumprido());
    // Still the 494 of the first attempt: the 573 was told to the user but not stored.
    EXPECT_EQ(valor(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", id}}).asInteger(), 494);
    // Both attempts reached the authority, which shows that the second was really sent and not
    // stopped by the stored status.
    EXPECT_EQ(pedidos(CaminhoEvento).size(), 2);
}

} // namespace
