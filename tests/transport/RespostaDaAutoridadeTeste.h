#pragma once

// What the authority's answers may store on a CT-e or CT-e OS row, through the real
// list screens against the CT-e authority over TLS: over a row it settled, a query's
// answer is stored only when it is itself its decision on the key; an authorisation
// counts only with the protocol of the very document sent. Beside each case, the same
// road with the authority's own answer, which goes as it always did. Written once and
// run for each family.
#include "TelaListaConhecimentoTeste.h"

#include "dfe/xml/ZIDeProcDFe.h"
#include "transport/DocumentoTransporte.h"

#include <QRegularExpression>

namespace {

// What the tests of the authority's answers over a CT-e or CT-e OS row read and
// script alike.
template <class F>
class LinhaNaAutoridade : public TelaLista<F>
{
protected:
    static QString S(const char *t) { return QString::fromUtf8(t); }
    static QString nome() { return F::Modelo == 57 ? S("CT-e") : S("CT-e OS"); }
    static QString entre(const QString &xml, const char *tag)
    {
        const QRegularExpression re(QStringLiteral("<%1(?:\\s[^>]*)?>([^<]*)</%1>").arg(S(tag)));
        return re.match(xml).captured(1);
    }

    // Everything the row holds of its state.
    QStringList estado(int id)
    {
        QStringList r;
        for (const char *c : {"CHAVE", "CSTAT", "XMOTIVO", "NPROT", "XML"})
            r << this->col(id, c).asString();
        return r;
    }
    // The digest of a document the authority holds under a key in place of the one stored.
    static QByteArray digestAlheio() { return "QUJDREVGR0hJSktMTU5PUFFSU1RVVlc="; }
    // The next query answered with the authorisation of another document under `chave`
    // (digestAlheio, protocol 141260000066666); what the operator then reads, in the
    // words for a row that awaits that query (`aguardaConsulta`) or for any other.
    QString consultaAutorizaOutroDocumento(const QString &chave, bool aguardaConsulta)
    {
        this->sefaz->enfileira(AutoridadeCTe::CaminhoConsulta,
                               AutoridadeCTe::resposta(AutoridadeCTe::CaminhoConsulta,
                                                       AutoridadeCTe::retConsSitAutorizado(
                                                           "2", chave.toLatin1(), "141260000066666", digestAlheio())));
        return S("A SEFAZ autorizou sob a chave ") + chave
               + S(" um documento que não é o guardado aqui (protocolo 141260000066666, de 12/12/2026 10:15:00).\n")
               + (aguardaConsulta ? S("Por isso o documento guardado não é enviado, gerado de novo nem excluído, e "
                                      "nada do que está gravado foi alterado.")
                                  : S("Nada do que está gravado foi alterado."));
    }
    // A situation answer of the authority without protocol: `cStat` and its reason.
    void consultaResponde(int cStat, const QByteArray &motivo)
    {
        this->sefaz->enfileira(AutoridadeCTe::CaminhoConsulta,
                               AutoridadeCTe::resposta(AutoridadeCTe::CaminhoConsulta,
                                                       AutoridadeCTe::retConsSitCTe("2", cStat, motivo)));
    }
};

template <class F>
class RespostaDaAutoridade : public LinhaNaAutoridade<F>
{
protected:
    using B = LinhaNaAutoridade<F>;
    using B::consultaResponde;
    using B::entre;
    using B::estado;
    using B::nome;
    using B::S;

    int eventos(int id)
    {
        return this->valor(S("SELECT COUNT(*) FROM %1_EVENTOS WHERE ID_%1 = :ID").arg(this->tabela()), {{"ID", id}})
            .asInteger();
    }
    using Protocolo = AutoridadeTransporte::ProtocoloDe;
    // The authority's answer 100 to the send request `pedido`, its protocol `nProt`
    // made for the document sent or, as asked, with another digest, another key or
    // another environment.
    static SefazFalsa::Cenario autorizacao(const QByteArray &pedido, Protocolo de, const QByteArray &nProt)
    {
        return AutorizacaoDoEnvio<F>(pedido, nProt, de);
    }
};

TYPED_TEST_SUITE_P(RespostaDaAutoridade);

// A row the authority settled (authorised out of time, 150; cancelled out of time,
// 151) is queried from the list and the authority answers something that is no
// decision on the key: the query limit (656), a key too old to be queried (526), a
// base that does not hold it (217). The answer is told with what the row still holds,
// and the row keeps its status, reason, protocol and processed document; "Transmitir"
// then still refuses it: nothing is built or sent. Beside it, the same query answered
// with the authority's decision (its authorisation of the key with its protocol, a
// denial) is stored as always.
TYPED_TEST_P(RespostaDaAutoridade, AQueryThatDecidesNothingLeavesASettledRowAsItWas)
{
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Liquidado {
        int cStat;
        const char *motivo;
        const char *recusa; // what Transmitir then says
    };
    const Liquidado liquidados[] = {
        {150, "Autorizado o uso do CT-e, concedido fora de prazo", "Já autorizada!"},
        {151, "Cancelamento de CT-e homologado fora de prazo", "Cancelada!"},
    };
    struct Resposta {
        int cStat; // 0: the authority's own answer (its authorisation of the key)
        const char *motivo;
        bool decide;
    };
    const Resposta respostas[] = {
        {656, "Rejeicao: Consumo Indevido", false},
        {526, "Rejeicao: Chave de Acesso referente a CT-e com mais de 6 meses", false},
        {217, "Rejeicao: CT-e nao consta na base de dados da SEFAZ", false},
        {110, "Uso Denegado", true},
        {0, "", true},
    };
    int numero = 1400;
    for (const Liquidado &l : liquidados) {
        for (const Resposta &r : respostas) {
            SCOPED_TRACE(QStringLiteral("%1 consultado, resposta %2").arg(l.cStat).arg(r.cStat).toStdString());
            const int id = this->autorizada(++numero);
            const QString nProt = this->col(id, "NPROT").asString();
            ASSERT_FALSE(nProt.isEmpty());
            this->comStatus(id, l.cStat, S(l.motivo));
            const QStringList antes = this->estado(id);
            ASSERT_TRUE(antes.value(4).contains(nProt));
            if (r.cStat > 0)
                this->consultaResponde(r.cStat, r.motivo);
            auto &t = this->abre();
            this->seleciona(id);
            const auto mostrados = this->roteiro->mostrados().size();
            if (!r.decide)
                this->roteiro->espera(Dialogos::Tipo::Aviso,
                                      S("A resposta da consulta (%1 - %2) não é uma decisão da SEFAZ sobre este %3: "
                                        "nada foi gravado.\nO %3 continua %4 - %5, protocolo %6.")
                                          .arg(r.cStat)
                                          .arg(S(r.motivo), this->nome())
                                          .arg(l.cStat)
                                          .arg(S(l.motivo), nProt));
            clica(&t, "btnConsultar");
            EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
            EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + (r.decide ? 0 : 1))
                << this->roteiro->textos().join(S("\n")).toStdString();
            EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
            if (r.decide) {
                // The decision is the row's now, as always.
                const int esperado = r.cStat > 0 ? r.cStat : 100;
                EXPECT_EQ(this->col(id, "CSTAT").asInteger(), esperado);
                EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), esperado);
                if (r.cStat == 0) {
                    EXPECT_EQ(this->col(id, "NPROT").asString(), nProt);
                }
                this->lista.reset();
                this->sefaz->limpa();
                continue;
            }
            EXPECT_EQ(this->estado(id), antes);
            EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), l.cStat);

            // Still settled: Transmitir builds and sends nothing.
            this->sefaz->limpa();
            this->roteiro->espera(Dialogos::Tipo::Aviso, S(l.recusa));
            clica(&t, "btnTransmitir");
            EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
            EXPECT_EQ(this->roteiro->mostrados().last().texto, S(l.recusa));
            EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
            EXPECT_EQ(this->estado(id), antes);
            EXPECT_TRUE(this->saida.pedidos.empty());
            this->lista.reset();
        }
    }
}

// "Cancelar" on an authorised row: the authority registers the cancellation and the
// query that follows answers the query limit (656). The event is kept beside the
// document, the answer told, and the row keeps its authorisation, protocol and
// processed document until a query brings the cancellation. Beside it, the query
// answered with the cancellation stores it, as always.
TYPED_TEST_P(RespostaDaAutoridade, TheQueryAfterCancelarStoresOnlyADecision)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    int numero = 1500;
    for (const bool limite : {true, false}) {
        SCOPED_TRACE(limite ? "the query answered 656" : "the query answered by the authority");
        const int id = this->autorizada(++numero);
        const QStringList antes = this->estado(id);
        if (limite)
            this->consultaResponde(656, "Rejeicao: Consumo Indevido");
        auto &t = this->abre();
        this->seleciona(id);
        this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                              S("Viagem desfeita antes da saida do veiculo"));
        if (limite)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  S("A resposta da consulta (656 - Rejeicao: Consumo Indevido) não é uma decisão da "
                                    "SEFAZ sobre este ")
                                      + this->nome());
        clica(&t, F::Cancelar);
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoEvento).size(), 1);
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_EQ(this->eventos(id), 1);
        if (limite) {
            EXPECT_EQ(this->estado(id), antes);
            EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 100);
        } else {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 101);
        }
        this->lista.reset();
        this->sefaz->limpa();
    }
}

// The send is answered 100 with a protocol of another document: of another digest,
// of another key, of another environment. Nothing is recorded as authorised: the row
// keeps the document as built and sent (no processed document, no protocol), status
// 0 with the reason telling to query the key, the operator is told so, and no DACTE
// is printed. Beside it, the protocol of the document sent authorises it and its
// DACTE is printed, as always.
TYPED_TEST_P(RespostaDaAutoridade, AnAuthorisationWithTheProtocolOfAnotherDocumentRecordsNothing)
{
    using F = TypeParam;
    using P = typename RespostaDaAutoridade<F>::Protocolo;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        P protocolo;
    };
    const Caso casos[] = {
        {"protocol of the document sent", P::Enviado},
        {"protocol of another digest", P::OutroDigest},
        {"protocol of another key", P::OutraChave},
        {"protocol of another environment", P::OutroAmbiente},
    };
    const QString semProtocolo = ProtocoloDFe::MotivoSemProtocolo(100);
    int numero = 1600;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = this->nova(++numero);
        const P de = c.protocolo;
        auto enviado = std::make_shared<QString>();
        this->sefaz->gera(F::CaminhoEnvio(), [de, enviado](const SefazFalsa::Requisicao &r) {
            *enviado = QString::fromUtf8(r.pedido);
            return RespostaDaAutoridade<F>::autorizacao(r.pedido, de, "141260000088888");
        });
        auto &t = this->abre();
        this->seleciona(id);
        this->saida.pedidos.clear();
        const auto mostrados = this->roteiro->mostrados().size();
        const bool doEnviado = de == P::Enviado;
        if (!doEnviado)
            this->roteiro->espera(Dialogos::Tipo::Aviso, S("O %1 não foi autorizado:\n").arg(this->nome())
                                                             + semProtocolo);
        clica(&t, "btnTransmitir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + (doEnviado ? 0 : 1))
            << this->roteiro->textos().join(S("\n")).toStdString();
        ASSERT_EQ(this->pedidos(F::CaminhoEnvio()).size(), 1);
        const QString chave = this->col(id, "CHAVE").asString();
        ASSERT_EQ(chave.size(), 44);
        EXPECT_TRUE(enviado->contains(S("Id=\"CTe") + chave + S("\"")));
        const QString xml = this->col(id, "XML").asString();
        if (doEnviado) {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
            EXPECT_EQ(this->col(id, "NPROT").asString(), S("141260000088888"));
            EXPECT_TRUE(xml.contains(S("<protCTe")));
            EXPECT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
        } else {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 0);
            EXPECT_EQ(this->col(id, "XMOTIVO").asString(), semProtocolo);
            EXPECT_TRUE(this->col(id, "NPROT").asString().isEmpty());
            // The document as built and sent, signed, without the answer's protocol.
            EXPECT_FALSE(xml.contains(S("<protCTe")));
            EXPECT_FALSE(xml.contains(S("141260000088888")));
            EXPECT_EQ(this->entre(xml, "SignatureValue"), this->entre(*enviado, "SignatureValue"));
            EXPECT_TRUE(this->saida.pedidos.empty());
            // (the operator queries the key: the list does not do it by itself)
            EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta).isEmpty());
            EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 0);
        }
        this->lista.reset();
        this->sefaz->limpa();
    }
}

// A document authorised by the contingency authoriser (emission type 7), which hands
// it over to the state's authority; then "Cancelar" with its justification. Each
// authority registers a cancellation sent to it and answers a query of the key 101 once
// it has registered one, 100 before. With the switch turned off the cancellation goes
// to the state's authority, as events go by the form configured now, and the query
// that follows asks it too: the authoriser, which never received the event and would
// still answer 100, is asked nothing. With the switch still on both go to the
// authoriser. Either way the row ends cancelled (101) with the event stored. Beside
// it, the state does not hold the document yet: it refuses the event and its query
// does not know the key (217), which decides nothing: both are told, each with its own
// reason, nothing is stored, and the row stays authorised as it was.
TYPED_TEST_P(RespostaDaAutoridade, TheQueryAfterCancelarAsksTheAuthorityTheEventWentTo)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        bool desligada;      // the switch turned off before "Cancelar"
        bool estadoTemODoc;  // the authoriser has handed the document over to the state
    };
    const Caso casos[] = {
        {"the switch turned off", true, true},
        {"the switch still on", false, true},
        {"the switch turned off, the state without the document yet", true, false},
    };
    int numero = 1700;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        this->cfg().setNF_Contigencia(true);
        const int id = this->autorizada(++numero);
        const QByteArray chave = this->col(id, "CHAVE").asString().toLatin1();
        ASSERT_EQ(chave.mid(34, 1), QByteArray("7"));
        ASSERT_TRUE(this->autorizadorSVC->conhece(chave));
        if (c.estadoTemODoc)
            this->autoridade->acolhe(this->autorizadorSVC->conhecimento(chave));
        this->sefazSVC->limpa();
        if (c.desligada)
            this->cfg().setNF_Contigencia(false);
        const QStringList antes = this->estado(id);
        AutoridadeCTe &recebe = c.desligada ? *this->autoridade : *this->autorizadorSVC;
        SefazFalsa &perguntada = c.desligada ? *this->sefaz : *this->sefazSVC;
        SefazFalsa &calada = c.desligada ? *this->sefazSVC : *this->sefaz;

        auto &t = this->abre();
        this->seleciona(id);
        this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                              S("Viagem desfeita antes da saida do veiculo"));
        if (!c.estadoTemODoc) {
            // The state's refusal of the event, with a reason of its own: what is told
            // shows whose answer it is.
            const QByteArray eventoSemDoc = "Rejeicao: CT-e do evento nao consta na base de dados da SEFAZ";
            this->sefaz->enfileira(AutoridadeCTe::CaminhoEvento,
                                   AutoridadeCTe::resposta(AutoridadeCTe::CaminhoEvento,
                                                           AutoridadeCTe::retEvento("2", 217, eventoSemDoc, chave,
                                                                                    "110111", 1, QByteArray())));
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  S("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: 217\rMotivo: ")
                                      + QString::fromLatin1(eventoSemDoc));
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  S("A resposta da consulta (217 - Rejeicao: CT-e nao consta na base de dados da "
                                    "SEFAZ) não é uma decisão da SEFAZ sobre este ")
                                      + this->nome());
        }
        const auto mostrados = this->roteiro->mostrados().size();
        clica(&t, F::Cancelar);
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + (c.estadoTemODoc ? 1 : 3))
            << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(AutoridadeTransporte::Pedidos(perguntada, AutoridadeCTe::CaminhoEvento).size(), 1);
        const auto consultas = AutoridadeTransporte::Pedidos(perguntada, AutoridadeCTe::CaminhoConsulta);
        ASSERT_EQ(consultas.size(), 1);
        EXPECT_TRUE(consultas[0].pedido.contains("<chCTe>" + chave));
        EXPECT_TRUE(calada.requisicoes().isEmpty()) << "the other authority is asked nothing";
        EXPECT_TRUE(this->autorizadorSVC->conhecimento(chave).situacao
                    == (c.desligada ? AutoridadeCTe::Situacao::Autorizado : AutoridadeCTe::Situacao::Cancelado));
        EXPECT_EQ(this->pausas, QList<int>{4000});
        if (c.estadoTemODoc) {
            EXPECT_TRUE(recebe.conhecimento(chave).situacao == AutoridadeCTe::Situacao::Cancelado);
            EXPECT_EQ(this->eventos(id), 1);
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 101) << this->col(id, "XMOTIVO").asString().toStdString();
            EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 101);
        } else {
            EXPECT_FALSE(this->autoridade->conhece(chave));
            EXPECT_EQ(this->eventos(id), 0);
            EXPECT_EQ(this->estado(id), antes);
            EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 100);
        }
        this->lista.reset();
        this->sefaz->limpa();
        this->sefazSVC->limpa();
        this->pausas.clear();
    }
    this->cfg().setNF_Contigencia(false);
}

// One operations object used for two presses of "Cancelar". The first, for document A
// with the contingency switch on, goes to the contingency authoriser, which does not
// know A and refuses it: the object keeps that place. The second, for document B, sends
// nothing (the dialog closed): it keeps no place, so the query of B that follows asks
// the authority B's key names, the state's, not where A's event went.
TYPED_TEST_P(RespostaDaAutoridade, APressThatSendsNothingLeavesNoPlaceForTheQuery)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int a = this->autorizada(1750);
    const int b = this->autorizada(1751);
    const QStringList antes = this->estado(b);
    this->cfg().setNF_Contigencia(true);
    typename F::Operacao op = this->operacao();
    F::DefineIdOperacao(op, a);
    this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                          S("Viagem desfeita antes da saida do veiculo"));
    this->roteiro->espera(Dialogos::Tipo::Aviso,
                          S("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: 217\rMotivo: Rejeicao: CT-e "
                            "nao consta na base de dados da SEFAZ"));
    op.Cancelar();
    ASSERT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    ASSERT_EQ(AutoridadeTransporte::Pedidos(*this->sefazSVC, AutoridadeCTe::CaminhoEvento).size(), 1);
    ASSERT_FALSE(op.LocalDoEvento.isEmpty());

    F::DefineIdOperacao(op, b);
    this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), false);
    op.Cancelar();
    EXPECT_TRUE(this->roteiro->cumprido());
    EXPECT_TRUE(op.LocalDoEvento.isEmpty()) << op.LocalDoEvento.toStdString();
    this->sefazSVC->limpa();
    op.Consultar();
    EXPECT_TRUE(this->sefazSVC->requisicoes().isEmpty()) << "asked where another document's event went";
    const auto consultas = AutoridadeTransporte::Pedidos(*this->sefaz, AutoridadeCTe::CaminhoConsulta);
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_TRUE(consultas[0].pedido.contains("<chCTe>" + antes[0].toLatin1()));
    // (the query stores the processed document again, with its protocol as queried)
    EXPECT_EQ(this->estado(b).mid(0, 4), antes.mid(0, 4));
    EXPECT_EQ(this->eventos(a), 0);
    this->cfg().setNF_Contigencia(false);
}

// "Consultar" on a row that does not wait for the query of its key (refused; a send
// that failed before reaching the authority) meets the authorisation of another
// document under the key. The operator reads it with only what holds for such a row:
// nothing stored changed. Not that the document is kept from being sent, built again
// or deleted: "Transmitir" and "Excluir" take such a row as always.
TYPED_TEST_P(RespostaDaAutoridade, AnotherDocumentsAuthorisationOnARowNotInDoubtIsToldWithWhatHolds)
{
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        int cStat;
        const char *motivo;
    };
    const Caso casos[] = {
        {225, "Rejeicao: Falha no Schema XML"},
        {0, "Falha na Transmissão"},
    };
    int numero = 1800;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        const int id = this->comStatus(this->autorizada(++numero), c.cStat, S(c.motivo));
        const QStringList antes = this->estado(id);
        ASSERT_FALSE(DocumentoTransporte::AguardaConsulta({true, c.cStat, S(c.motivo), antes[0], antes[3], antes[4]}));
        const QString texto = this->consultaAutorizaOutroDocumento(antes[0], false);
        this->roteiro->espera(Dialogos::Tipo::Aviso, texto);
        const auto mostrados = this->roteiro->mostrados().size();
        auto &t = this->abre();
        this->seleciona(id);
        clica(&t, "btnConsultar");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        ASSERT_EQ(this->roteiro->mostrados().size(), mostrados + 1)
            << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().last().texto, texto);
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_EQ(this->estado(id), antes);
        this->lista.reset();
        this->sefaz->limpa();
    }
}

REGISTER_TYPED_TEST_SUITE_P(RespostaDaAutoridade, AQueryThatDecidesNothingLeavesASettledRowAsItWas,
                            TheQueryAfterCancelarStoresOnlyADecision,
                            AnAuthorisationWithTheProtocolOfAnotherDocumentRecordsNothing,
                            TheQueryAfterCancelarAsksTheAuthorityTheEventWentTo,
                            APressThatSendsNothingLeavesNoPlaceForTheQuery,
                            AnotherDocumentsAuthorisationOnARowNotInDoubtIsToldWithWhatHolds);

} // namespace
