// "Cancelar" on the NF list, both models, for a note the state authorised, and the
// state does not register the cancellation: it refuses the event (the deadline past,
// a justification it does not take, a duplicate of a cancellation already registered)
// or the whole request. The operator reads the refusal with the authority's code and
// reason, the note gets no event, and the query that follows still asks the key:
// a note still authorised stays as it was, one already cancelled takes 101. A
// request that got no answer at all is told as the component's error: no query,
// nothing stored. Each answer has a reason of its own, so what was told shows whose
// answer it was.
//
// Beside it, the place an earlier press kept on the same object is never the one a
// later press that sends nothing leaves for the query that follows.
#include "FixturaTelaNF.h"

#include "platform/core/Literais.h"

// (a namespace of its own: the unity build puts several test files in one unit)
namespace {
namespace cancelamentorecusado {

using ::Literais::S;

const char *const Autorizado = "Autorizado o uso da NF-e";
const char *const Homologado = "Cancelamento de NF-e homologado";

enum class Recusa {
    Evento,      // the batch processed (128), the event refused with `cStat`
    Lote,        // the request refused as a whole with `cStat`: no answer names the event
    SemResposta, // the connection closed without an answer
};

struct Caso {
    const char *nome;
    int modelo;
    Recusa recusa;
    int cStat;
    const char *motivo;
    int consulta; // what the query of the key answers: 100 (the note as authorised) or 101
};
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

// The answer to the event request `r` refused as a whole: status `cStat` and `motivo`,
// no retEvento.
SefazFalsa::Cenario loteRecusado(const SefazFalsa::Requisicao &r, int cStat, const QByteArray &motivo)
{
    return SefazFalsa::Cenario{200, {},
                               "<retEnvEvento xmlns=\"" + Ns + "\" versao=\"1.00\"><idLote>" + entre(r.corpo, "idLote")
                                   + "</idLote><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cOrgao>42</cOrgao><cStat>"
                                   + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
                                   + "</xMotivo></retEnvEvento>",
                               0, false};
}

class CancelamentoRecusado : public TelaNFSemEspera, public ::testing::WithParamInterface<Caso>
{
};

TEST_P(CancelamentoRecusado, EToldComCodigoEMotivoENaoDeixaEvento)
{
    const Caso &c = GetParam();
    const int id = autorizada(c.modelo);
    const QStringList antes{col(id, "CSTAT").asString(), col(id, "NPROT").asString(), col(id, "XMOTIVO").asString(),
                            col(id, "XML").asString()};
    ASSERT_EQ(antes[0], S("100"));
    const QByteArray digest = digestDe(antes[3]);
    ASSERT_FALSE(digest.isEmpty());
    const int cStat = c.cStat;
    const QByteArray motivo(c.motivo);
    switch (c.recusa) {
    case Recusa::Evento:
        registraEventos(cStat, "/e", motivo);
        break;
    case Recusa::Lote:
        sefaz->gera("/e", [cStat, motivo](const SefazFalsa::Requisicao &r) { return loteRecusado(r, cStat, motivo); });
        break;
    case Recusa::SemResposta: {
        SefazFalsa::Cenario derrubada;
        derrubada.derrubaConexao = true;
        sefaz->responde("/e", derrubada);
        break;
    }
    }
    const int situacao = c.consulta;
    sefaz->gera("/c", [situacao, digest](const SefazFalsa::Requisicao &r) {
        if (situacao == 101)
            return respostaDaConsulta(r, 101, Homologado);
        return respostaDaConsulta(r, 100, Autorizado, protocolo(100, Autorizado, entre(r.corpo, "chNFe"), digest));
    });
    sefaz->limpa();

    abreNaNota(id);
    const qsizetype mostrados = roteiro->mostrados().size();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    QString dito;
    switch (c.recusa) {
    case Recusa::Evento:
        dito = S("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: %1\rMotivo: %2").arg(cStat).arg(S(c.motivo));
        roteiro->espera(Dialogos::Tipo::Aviso, dito);
        break;
    case Recusa::Lote:
        dito = S("Ocorreram erros ao enviar o cancelamento:\rLote: 1\rAmbiente: 2\rOrgao: 42\rStatus: %1\rMotivo: %2")
                   .arg(cStat)
                   .arg(S(c.motivo));
        roteiro->espera(Dialogos::Tipo::Aviso, dito);
        break;
    case Recusa::SemResposta:
        // The component's error, naming the event service's address.
        roteiro->espera(Dialogos::Tipo::Erro, S("URL: ") + sefaz->url("/e"));
        break;
    }
    clica("btnCancelarNF");
    const QString textos = roteiro->textos().mid(mostrados).join(S(" | "));
    EXPECT_TRUE(roteiro->cumprido()) << textos.toStdString();
    // Only the justification and the one answer told: the query's answer tells nothing.
    ASSERT_EQ(roteiro->mostrados().size(), mostrados + 2) << textos.toStdString();
    if (!dito.isEmpty()) {
        EXPECT_EQ(roteiro->mostrados().last().texto, dito);
    }

    ASSERT_EQ(pedidos("/e").size(), 1);
    EXPECT_EQ(entre(pedidos("/e").first().corpo, "tpEvento"), QByteArray("110111"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}), 0)
        << "a refused event leaves no event row";
    const QStringList depois{col(id, "CSTAT").asString(), col(id, "NPROT").asString(), col(id, "XMOTIVO").asString(),
                             col(id, "XML").asString()};
    if (c.recusa == Recusa::SemResposta) {
        EXPECT_TRUE(pedidos("/c").isEmpty()) << "no answer: nothing follows";
        EXPECT_TRUE(pausas.isEmpty());
        EXPECT_EQ(depois, antes);
        return;
    }
    // The query still follows, at the place the refused event went to.
    EXPECT_EQ(pausas, QList<int>{4000});
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), col(id, "CHAVE").asString().toLatin1());
    EXPECT_TRUE(svc->requisicoes().isEmpty());
    if (c.consulta == 101) {
        EXPECT_EQ(depois[0], S("101"));
        EXPECT_EQ(depois[2], S(Homologado));
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 101);
        return;
    }
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    , CancelamentoRecusado,
    ::testing::Values(
        Caso{"NFCeForaDoPrazo", 65, Recusa::Evento, 501,
             "Rejeicao: Prazo de Cancelamento superior ao previsto na Legislacao", 100},
        Caso{"NFeProtocoloDiferente", 55, Recusa::Evento, 222,
             "Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado", 100},
        Caso{"NFeLoteRecusado", 55, Recusa::Lote, 215, "Rejeicao: Falha no schema XML", 100},
        Caso{"NFCeLoteRecusado", 65, Recusa::Lote, 489, "Rejeicao: CNPJ informado invalido", 100},
        // A second "Cancelar" of a note the state already cancelled: the duplicate is told
        // and the query stores the cancellation.
        Caso{"NFeJaCanceladaDuplicidade", 55, Recusa::Evento, 573, "Rejeicao: Duplicidade de evento", 101},
        Caso{"NFCeSemResposta", 65, Recusa::SemResposta, 0, "", 100}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// Beside the refusals, a cancellation the state registers out of time (155) is no
// refusal: nothing is told, its event is kept, and the query stores the cancellation.
TEST_F(CancelamentoRecusado, ForaDePrazoRegistradoEGuardado)
{
    const int id = autorizada(65);
    registraEventos(155, "/e", "Cancelamento homologado fora de prazo");
    consulta(101, Homologado);
    abreNaNota(id);
    const qsizetype mostrados = roteiro->mostrados().size();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    clica("btnCancelarNF");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), mostrados + 1) << roteiro->textos().join(S(" | ")).toStdString();
    ASSERT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}), 1);
    const QString evento = valor(S("SELECT XML FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asString();
    EXPECT_TRUE(evento.contains(S("<procEventoNFe"))) << evento.left(300).toStdString();
    EXPECT_TRUE(evento.contains(S("<cStat>155</cStat>"))) << evento.left(300).toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
}

// One TFiscal used for two presses. The first sends the cancellation of note A with the
// contingency switch on: it goes to the contingency authoriser, which refuses it, and
// the object keeps that place. The second, for note B, sends nothing (the dialog
// closed, or the note without its XML): it keeps no place, so the query of B that
// follows asks the authority B's key names, the state's, not where A's event went.
class LugarDoCancelamento : public TelaNFSemEspera, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LugarDoCancelamento, UmaPressaoQueNadaEnviaNaoDeixaOLugarDeOutra)
{
    const bool dialogoFechado = GetParam();
    const int a = autorizada(55);
    const int b = dialogoFechado ? autorizada(55) : nota(55);
    // The state answers the query of B's key with B's authorisation.
    const QByteArray digestB = digestDe(col(b, "XML").asString());
    sefaz->gera("/c", [digestB](const SefazFalsa::Requisicao &r) {
        return respostaDaConsulta(r, 100, Autorizado, protocolo(100, Autorizado, entre(r.corpo, "chNFe"), digestB));
    });
    svc->gera("/svc/e", [](const SefazFalsa::Requisicao &r) {
        return respostaDoEvento(r, 217, "Rejeicao: NF-e nao consta na base de dados do autorizador");
    });
    svc->gera("/svc/c", [](const SefazFalsa::Requisicao &r) {
        return respostaDaConsulta(r, 217, "Rejeicao: NF-e nao consta na base de dados do autorizador");
    });
    sefaz->limpa();
    ligaContingencia("0");

    TFiscal f = fiscal();
    f.ID_NF = a;
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Código: 217\rMotivo: Rejeicao: NF-e nao consta na base de dados do "
                                             "autorizador"));
    f.CancelarNF();
    ASSERT_TRUE(roteiro->cumprido());
    ASSERT_EQ(pedidos(*svc, "/svc/e").size(), 1);
    ASSERT_EQ(f.LocalDoEvento, S("SVC-RS"));

    f.ID_NF = b;
    if (dialogoFechado) {
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), false);
    } else {
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra"));
        roteiro->espera(Dialogos::Tipo::Aviso, S("XML ausente!"));
    }
    f.CancelarNF();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos(*svc, "/svc/e").size(), 1) << "nothing sent";
    EXPECT_TRUE(f.LocalDoEvento.isEmpty()) << f.LocalDoEvento.toStdString();
    if (!dialogoFechado)
        return; // (a note without XML has nothing to query)

    const QString chave = col(b, "CHAVE").asString();
    f.ConsultarNF();
    EXPECT_TRUE(pedidos(*svc, "/svc/c").isEmpty()) << "asked where another note's event went";
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), chave.toLatin1());
    EXPECT_EQ(col(b, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(a, "CSTAT").asInteger(), 100);
}

INSTANTIATE_TEST_SUITE_P(, LugarDoCancelamento, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "DialogoFechado" : "NotaSemXML");
                         });

} // namespace cancelamentorecusado
} // namespace
