// A note authorised by the contingency authoriser (emission type 7 or 6 in its key:
// SVC-RS or SVC-AN), which hands it over to the state's authority; then "Cancelar" on
// the NF list with its justification. Each authority registers a cancellation sent to
// it and answers a query of the key 101 once it has registered one, 100 before. With
// the switch turned off the cancellation goes to the state's authority, as events go
// by the form configured now, and the query that follows asks it too: the authoriser,
// which never received the event and would still answer 100, is asked nothing. With
// the switch still on both go to the authoriser. Either way the row ends cancelled
// (101) with the event stored. Beside it, the state does not hold the note yet: it
// refuses the event and its query does not know the key (217), which decides nothing:
// both answers are told, each with its own reason, the note gets no event and stays
// authorised as it was.
#include "FixturaTelaNF.h"

#include "platform/core/Literais.h"

#include <atomic>
#include <memory>

// (a namespace of its own: the unity build puts several test files in one unit)
namespace {
namespace cancelamentocontingencia {

using ::Literais::S;

const char *const NaoConsta = "Rejeicao: NF-e nao consta na base de dados da SEFAZ";
const char *const EventoSemNota = "Rejeicao: NF-e do evento nao consta na base de dados da SEFAZ";

struct Caso {
    const char *nome;
    const char *servidor;  // NF_SERVIDOR_OFFLINE: "0" SVC-RS, "1" SVC-AN
    const char *tpEmis;    // in the key of the note authorised there
    bool desliga;          // the switch turned off before "Cancelar"
    bool estadoTemANota;   // the authoriser has handed the note over to the state
};
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class CancelarAposAContingencia : public TelaNFSemEspera, public ::testing::WithParamInterface<Caso>
{
protected:
    // Authority `a` registers the events sent to it (135) and answers a query of a key
    // 101 once it has registered a cancellation, before that the authorisation of the
    // note of digest `digest` with its protocol.
    static void cancelaOQueRecebe(const Autoridade &a, const QByteArray &digest)
    {
        auto cancelada = std::make_shared<std::atomic<bool>>(false);
        a.servidor->gera(a.evento, [cancelada](const SefazFalsa::Requisicao &r) {
            if (entre(r.corpo, "tpEvento") == "110111")
                *cancelada = true;
            return respostaDoEvento(r, 135);
        });
        a.servidor->gera(a.consulta, [cancelada, digest](const SefazFalsa::Requisicao &r) {
            if (*cancelada)
                return respostaDaConsulta(r, 101, "Cancelamento de NF-e homologado");
            return respostaDaConsulta(r, 100, "Autorizado o uso da NF-e",
                                      protocolo(100, "Autorizado o uso da NF-e", entre(r.corpo, "chNFe"), digest));
        });
    }
    // Authority `a` does not hold the note: it refuses its events and does not know its key.
    static void naoTemANota(const Autoridade &a)
    {
        a.servidor->gera(a.evento,
                         [](const SefazFalsa::Requisicao &r) { return respostaDoEvento(r, 217, EventoSemNota); });
        a.servidor->gera(a.consulta, [](const SefazFalsa::Requisicao &r) { return respostaDaConsulta(r, 217, NaoConsta); });
    }
};

TEST_P(CancelarAposAContingencia, AConsultaQueSegueEPerguntadaAQuemRecebeuOEvento)
{
    const Caso &c = GetParam();
    ligaContingencia(c.servidor);
    const int id = autorizada(55);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.mid(34, 1), S(c.tpEmis));
    ASSERT_EQ(pedidos(*svc, "/svc/a").size(), 1);
    ASSERT_TRUE(sefaz->requisicoes().isEmpty());
    const QStringList autorizadaAntes{col(id, "CSTAT").asString(), col(id, "NPROT").asString(),
                                      col(id, "XMOTIVO").asString(), col(id, "XML").asString()};
    const QByteArray digest = digestDe(autorizadaAntes[3]);
    ASSERT_FALSE(digest.isEmpty());
    if (c.estadoTemANota)
        cancelaOQueRecebe(estado(), digest);
    else
        naoTemANota(estado());
    cancelaOQueRecebe(contingencia(), digest);
    if (c.desliga)
        term.config->setNF_Contigencia(false);
    const Autoridade recebe = c.desliga ? estado() : contingencia();
    const Autoridade outra = c.desliga ? contingencia() : estado();

    abreNaNota(id);
    const qsizetype antes = roteiro->textos().size();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    roteiro->aceitaAvisos();
    clica("btnCancelarNF");
    roteiro->aceitaAvisos(false);
    const QString dito = roteiro->textos().mid(antes).join(S(" | "));
    EXPECT_TRUE(roteiro->cumprido()) << dito.toStdString();
    ASSERT_EQ(pedidos(*recebe.servidor, recebe.evento).size(), 1) << dito.toStdString();
    EXPECT_EQ(entre(pedidos(*recebe.servidor, recebe.evento).first().corpo, "chNFe"), chave.toLatin1());
    ASSERT_EQ(pedidos(*recebe.servidor, recebe.consulta).size(), 1) << dito.toStdString();
    EXPECT_EQ(entre(pedidos(*recebe.servidor, recebe.consulta).first().corpo, "chNFe"), chave.toLatin1());
    EXPECT_TRUE(pedidos(*outra.servidor, outra.evento).isEmpty());
    EXPECT_TRUE(pedidos(*outra.servidor, outra.consulta).isEmpty()) << "the other authority is asked nothing";
    EXPECT_EQ(pausas, QList<int>{4000});
    if (c.estadoTemANota) {
        ASSERT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}), 1);
        const QString evento = valor(S("SELECT XML FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asString();
        EXPECT_TRUE(evento.contains(S("<tpEvento>110111</tpEvento>"))) << evento.left(300).toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 101) << col(id, "XMOTIVO").asString().toStdString() << " | "
                                                     << dito.toStdString();
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Cancelamento de NF-e homologado"));
        return;
    }
    // A refused event leaves no event row; the event's refusal and the query's 217 are
    // both told, each with its own reason, and neither is stored.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}), 0);
    EXPECT_TRUE(dito.contains(S("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: 217\rMotivo: ")
                              + S(EventoSemNota)))
        << dito.toStdString();
    EXPECT_TRUE(dito.contains(S("Resposta da consulta, não gravada: 217 - ") + S(NaoConsta))) << dito.toStdString();
    const QStringList depois{col(id, "CSTAT").asString(), col(id, "NPROT").asString(), col(id, "XMOTIVO").asString(),
                             col(id, "XML").asString()};
    EXPECT_EQ(depois, autorizadaAntes);
}

INSTANTIATE_TEST_SUITE_P(, CancelarAposAContingencia,
                         ::testing::Values(Caso{"DesligadaServidorRS", "0", "7", true, true},
                                           Caso{"DesligadaServidorAN", "1", "6", true, true},
                                           Caso{"LigadaServidorRS", "0", "7", false, true},
                                           Caso{"LigadaServidorAN", "1", "6", false, true},
                                           Caso{"DesligadaEstadoAindaSemANota", "0", "7", true, false}),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

} // namespace cancelamentocontingencia
} // namespace
