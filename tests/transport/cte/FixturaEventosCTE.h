/*
 * Runs CT-e events against a scripted authority. SetUp starts the fake server, points the services
 * table at its address and stores one authorised row, kept in idCTe and chave. A test scripts the
 * statuses with roteiroAutoridade(), works through operacao() or novaCarta(), and then reads the
 * stored rows, the requests or the shown texts. responde() consumes the script and gathers schema
 * problems, both under trava, and TearDown turns those problems into test failures.
 */
#pragma once

// The CT-e events fixture: the embedded database with one authorised CT-e, the fake
// authority over TLS with client certificates answering each event with the next
// scripted status (each request checked against the event schemas and xmlsec1), and
// the printouts recorded in place of the printer.
#include "FixturaCTE.h"

#include "../ContaSmtpTeste.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/pdf/FerramentasPdf.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <mutex>

namespace {

const QByteArray kNs = "http://www.portalfiscal.inf.br/cte";
const QByteArray kWsdl = "http://www.portalfiscal.inf.br/cte/wsdl/";
const QByteArray kCaminhoEvento = "/ws/CTeRecepcaoEventoV4";
const QByteArray kProtEvento = "141260000000777";
// The authority's answer to a request refused as a whole: no event is named in it.
constexpr int kRecusaDoPedido = -252;
const QString kMotivoRecusa = QStringLiteral("Rejeicao: Ambiente informado diverge do Ambiente de recebimento");
// The standing observation of a rejection as the request carries it (the component
// writes the event without accents).
const QString kObservacaoPadrao = QStringLiteral("Nao reconheco essa servico, erro do emitente.");

// Takes the first element of that name, with or without a prefix, and gives its text up to the
// next angle bracket. An element with attributes is not matched, and a missing one gives empty
// bytes.
inline QByteArray campo(const QByteArray &xml, const char *tag)
{
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)<").arg(QLatin1String(tag)));
    return re.match(QString::fromUtf8(xml)).captured(1).toUtf8();
}

// The detail group of an event alone, in the CT-e namespace.
inline QByteArray grupoDoDetalhe(const QByteArray &ev, const QByteArray &grupo)
{
    const QByteArray abre = "<" + grupo, fecha = "</" + grupo + ">";
    const qsizetype a = ev.indexOf(abre), b = ev.indexOf(fecha, a);
    if (a < 0 || b < 0)
        return {};
    QByteArray g = ev.mid(a, b + fecha.size() - a);
    // Cut out of the event, the group loses the namespace it inherited and its schema would not
    // recognise it, so the declaration is put right after the element name.
    if (!g.contains("xmlns="))
        g.insert(abre.size(), " xmlns=\"" + kNs + "\"");
    return g;
}

// A CT-e key of issuing state `uf` (model 57, series 1).
inline QString chaveCTe(int uf, int numero)
{
    // These are 43 digits before the check digit: 2 for the state, 23 fixed, 9 for the zero-padded
    // number and 9 fixed. State 41 with number 10 starts with 412612 and has 000000010 as its
    // number.
    return chaveValida(QString::number(uf) + QStringLiteral("26129876543200019857001")
                       + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("187654321"));
}

class EventosCTE : public EmissaoCTE
{
protected:
    void SetUp() override
    {
        EmissaoCTE::SetUp();
        if (HasFatalFailure())
            return;
        sefaz = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                                PkiTeste::arquivo(QStringLiteral("server.key")),
                                                                PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
        schemas = Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte/");
        sefaz->exigeSchema(kCaminhoEvento, schemas + QStringLiteral("eventoCTe_v4.00.xsd"));
        sefaz->exigeAssinatura(kCaminhoEvento, "eventoCTe", "infEvento");
        sefaz->exigeServico(kCaminhoEvento, kWsdl + "CTeRecepcaoEventoV4", kWsdl + "CTeRecepcaoEventoV4/cteRecepcaoEvento");
        sefaz->gera(kCaminhoEvento, [this](const SefazFalsa::Requisicao &r) { return responde(r); });
        // The program folder's services table: PR, and SC through PR.
        QFile f(QDir(term.pasta.path()).filePath(QStringLiteral("ZIDeCTeServicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The address is known only once the fake server exists, and the table has to be in place
        // before an operation looks up its service. The SC section only refers to the PR one.
        f.write("[CTe_PR_H]\r\nRecepcaoEvento_4.00=" + sefaz->url(kCaminhoEvento).toUtf8()
                + "\r\n[CTe_SC_H]\r\nUsar=CTe_PR_H\r\n");
        f.close();
        cfg().GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));

        partes();
        idCTe = linha(1, 10);
        // The key names the same series and number as the row, 1 and 10, and its state 41 is PR,
        // where the row's trip starts.
        chave = chaveCTe(41, 10);
        executa(QStringLiteral("UPDATE CTE SET CHAVE = :C, CSTAT = 100 WHERE ID = :ID"), {{"C", chave}, {"ID", idCTe}});
    }
    void TearDown() override
    {
        if (sefaz) {
            // A request that broke one of the requirements registered in SetUp carries the reason
            // in falha.
            for (const auto &r : sefaz->requisicoes()) {
                EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString();
            }
        }
        {
            std::lock_guard<std::mutex> g(trava);
            EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
        }
        // The database of the test, kept for a look with isql-fb when asked.
        const QString guarda = qEnvironmentVariable("TROVEX_CTE_EXAME");
        if (!guarda.isEmpty() && term.dm) {
            // The database is let go of before the copy, and both happen before the base's
            // TearDown. The copy bears the test's name, so a test of the same name in another
            // suite would replace it.
            term.dm->Desconecta();
            const QString destino = QDir(guarda).filePath(
                QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                + QStringLiteral(".fdb"));
            QFile::remove(destino);
            QFile::copy(term.pasta.filePath(QStringLiteral("db.fdb")), destino);
        }
        EmissaoCTE::TearDown();
    }

    // The authority: checks the detail group of each event against its schema and
    // answers with the next scripted status (135 when none is left).
    SefazFalsa::Cenario responde(const SefazFalsa::Requisicao &r)
    {
        // Whatever precedes the event is dropped, so campo() cannot pick a field of the envelope
        // before it.
        QByteArray ev = r.pedido;
        if (ev.indexOf("<eventoCTe") > 0)
            ev = ev.mid(ev.indexOf("<eventoCTe"));
        const QByteArray tpEvento = campo(ev, "tpEvento");
        // The type picks the detail group and the group names the schema: 110110 gives evCCeCTe
        // and so evCCeCTe_v4.00.xsd. Another type has no group, and that alone refuses the
        // request.
        const QByteArray grupo = tpEvento == "110110" ? "evCCeCTe" : tpEvento == "610110" ? "evPrestDesacordo" : "";
        QString recusa = grupo.isEmpty() ? QStringLiteral("evento inesperado: ") + QString::fromLatin1(tpEvento)
                                         : SefazFalsa::validarSchema(grupoDoDetalhe(ev, grupo),
                                                                     schemas + QString::fromLatin1(grupo)
                                                                         + QStringLiteral("_v4.00.xsd"));
        std::lock_guard<std::mutex> g(trava);
        // A refused event is answered with status 400 and uses up no scripted status.
        if (!recusa.isEmpty()) {
            falhas << recusa;
            SefazFalsa::Cenario c;
            c.status = 400;
            c.corpo = "recusado: " + recusa.toUtf8();
            return c;
        }
        // With 136 and 573 scripted, the first event gets 136, the second 573 and a third 135.
        const int cStat = status.isEmpty() ? 135 : status.takeFirst();
        QByteArray inf = "<infEvento><tpAmb>" + campo(ev, "tpAmb") + "</tpAmb><verAplic>PR-v4.00</verAplic><cOrgao>"
                         + campo(ev, "cOrgao") + "</cOrgao>";
        // Being negative, the constant cannot equal a status given for a single event. Its sign is
        // turned for the reply, which says 252 and names neither key nor event.
        if (cStat == kRecusaDoPedido) {
            inf += "<cStat>" + QByteArray::number(-cStat) + "</cStat><xMotivo>" + kMotivoRecusa.toUtf8()
                   + "</xMotivo></infEvento>";
        } else {
            const QByteArray motivo = cStat == 135   ? "Evento registrado e vinculado a CT-e"
                                      : cStat == 136 ? "Evento registrado, mas nao vinculado a CT-e"
                                      : cStat == 573 ? "Rejeicao: Duplicidade de evento"
                                                     : "Rejeicao: Evento nao atende o Schema XML especifico";
            // The identifying fields are echoed from the request, so the answer belongs to the
            // event just sent. Only 135 and 136 carry a protocol, and a status without a text of
            // its own gets the last rejection reason.
            inf += "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><chCTe>"
                   + campo(ev, "chCTe") + "</chCTe><tpEvento>" + tpEvento + "</tpEvento><xEvento>"
                   + campo(ev, "descEvento") + "</xEvento><nSeqEvento>" + campo(ev, "nSeqEvento")
                   + "</nSeqEvento><dhRegEvento>2026-12-12T11:00:00-03:00</dhRegEvento>"
                   + (cStat == 135 || cStat == 136 ? "<nProt>" + kProtEvento + "</nProt>" : QByteArray())
                   + "</infEvento>";
        }
        SefazFalsa::Cenario c;
        c.elementoResultado = "cteRecepcaoEventoResult";
        c.namespaceResultado = kWsdl + "CTeRecepcaoEventoV4";
        c.resultado = "<retEventoCTe xmlns=\"" + kNs + "\" versao=\"4.00\">" + inf + "</retEventoCTe>";
        return c;
    }
    void roteiroAutoridade(std::initializer_list<int> s)
    {
        std::lock_guard<std::mutex> g(trava);
        // Replaces what is left of an earlier script instead of adding to it.
        status = s;
    }
    QList<SefazFalsa::Requisicao> pedidos() const { return sefaz->requisicoes(); }

    TCTE operacao()
    {
        TCTE c = cte();
        c.ID_CTE = idCTe;
        // The wait is recorded in pausas instead of spent, so a test can check its length. The
        // lambda holds the fixture, which therefore has to outlive the operation.
        c.AguardarArquivosCarta = [this](int ms) { pausas << ms; };
        return c;
    }
    int novaCarta(const QString &valor, int item = 0)
    {
        // In this method valor is the parameter and hides the query helper of the same name.
        TCTE c = operacao();
        c.GRUPO = QStringLiteral(" ide ");
        c.CAMPO = QStringLiteral("natOp");
        c.VALOR = valor;
        c.NRO_ITEM = item;
        c.InserirCartaCorrecao();
        return c.ID_CartaCorrecao;
    }
    Valor carta(int id, const char *coluna)
    {
        // A column name cannot be a bound parameter, so it goes into the text and only the id is
        // bound.
        return valor(QStringLiteral("SELECT %1 FROM CTE_CARTA_CORRECAO WHERE ID = :ID").arg(QLatin1String(coluna)),
                     {{"ID", id}});
    }
    Valor rejeicao(int id, const char *coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM CTE_REJEICAO WHERE ID = :ID").arg(QLatin1String(coluna)),
                     {{"ID", id}});
    }
    QStringList linhaCarta(int id)
    {
        QStringList r;
        // The order is fixed, so whole rows can be compared before and after a step; index 1 is
        // CSTAT here as in linhaRejeicao().
        for (const char *c : {"SEQUENCIA", "CSTAT", "NPROT", "XMOTIVO", "XML"})
            r << carta(id, c).asString();
        return r;
    }
    QStringList linhaRejeicao(int id)
    {
        QStringList r;
        for (const char *c : {"DATA_HORA", "CSTAT", "PROTOCOLO", "XMOTIVO", "XML"})
            r << rejeicao(id, c).asString();
        return r;
    }
    QStringList avisos() const
    {
        QStringList r;
        for (const auto &p : roteiro->mostrados())
            r << p.texto;
        return r;
    }

    std::unique_ptr<SefazFalsa> sefaz;
    QString schemas;
    // Guards status and falhas, which both responde() and the test's own code touch.
    std::mutex trava;
    QList<int> status;
    QStringList falhas;
    int idCTe = 0;
    QString chave;
    QList<int> pausas;
    ImpressaoGravada::SaidaGravada saida;
};

} // namespace
