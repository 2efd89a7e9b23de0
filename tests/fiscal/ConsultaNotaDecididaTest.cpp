// A query about a note the authority has settled (authorised out of time, cancelled,
// denied), from the NF list and by key. Only the authority's own decision on the key
// is stored over such a row: an answer that decides nothing (the query limit 656, a
// key too old 526, a base that does not hold the key 217) is told with what the row
// still holds, and the row keeps its status, protocol, reason, key, document and sale;
// "Transmitir" then still refuses it, building and sending nothing. Beside each, the
// same road with a decision, or over a row nothing settled, stores the answer.
#include "FixturaTelaNF.h"

#include "app/RegistroFormularios.h"
#include "platform/core/Literais.h"


#include <tuple>

namespace {

using ::Literais::S;

class ConsultaDeNotaDecidida : public TelaNFSemEspera
{
protected:
    // An NF-e of a sale authorised by the fake authority (its row holds the nfeProc
    // and the protocol), then stored with status `cstat` and reason `motivo`.
    int decidida(int cstat, const QByteArray &motivo)
    {
        const int id = autorizada(55, venda());
        executa(S("UPDATE NF SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"),
                {{"C", cstat}, {"M", QString::fromLatin1(motivo)}, {"ID", id}});
        return id;
    }
    // The row's status, reason, protocol, key, document and sale.
    QStringList linha(int id)
    {
        QStringList l;
        for (const char *c : {"CSTAT", "XMOTIVO", "NPROT", "CHAVE", "XML", "ID_VENDA"})
            l << col(id, c).asString();
        return l;
    }
    // The digest of the signature of the document stored on the row.
    QByteArray digestGuardado(int id) { return digestDe(col(id, "XML").asString()); }
    // The list on note `id` (opened when it is not), `botao` pressed with every warning
    // accepted: what they said.
    QString naLista(int id, const char *botao)
    {
        if (!tela)
            abre();
        tela->AtualizarLista(id);
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        clica(botao);
        roteiro->aceitaAvisos(false);
        return roteiro->textos().mid(antes).join(S(" | "));
    }
};

struct Situacao {
    const char *nome;
    int cstat;
    const char *motivo;
};
struct Resposta {
    const char *nome;
    int cstat;
    const char *motivo;
};

const Situacao Decididas[] = {
    {"AutorizadaForaDePrazo", 150, "Autorizado o uso da NF-e, autorizacao concedida fora de prazo"},
    {"CanceladaForaDePrazo", 151, "Cancelamento de NF-e homologado fora de prazo"},
    {"Denegada", 110, "Uso Denegado"},
    {"DenegadaPeloDestinatario", 302, "Rejeicao: Uso Denegado : Irregularidade fiscal do destinatario"},
};
const Resposta QueNaoDecidem[] = {
    {"ConsumoIndevido", 656, "Rejeicao: Consumo Indevido"},
    {"ChaveAntiga", 526, "Rejeicao: Consulta a uma Chave de Acesso muito antiga"},
    {"NaoConsta", 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ"},
};

class RespostaQueNaoDecide : public ConsultaDeNotaDecidida,
                             public ::testing::WithParamInterface<std::tuple<Situacao, Resposta>>
{
};

// "Consultar", then "Transmitir", on a settled note whose query the authority answers
// with something that decides nothing.
TEST_P(RespostaQueNaoDecide, LinhaFicaComoEstavaETransmitirNaoRefazANota)
{
    const auto [situacao, resposta] = GetParam();
    const int id = decidida(situacao.cstat, situacao.motivo);
    consulta(resposta.cstat, resposta.motivo);
    const QStringList guardada = linha(id);
    const qsizetype impressosAntes = impressos.size();

    const QString dito = naLista(id, "btnConsultar");
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), col(id, "CHAVE").asString().toLatin1());
    EXPECT_TRUE(dito.contains(S("Situação gravada: %1 - %2, protocolo 142260000000123")
                                  .arg(situacao.cstat)
                                  .arg(QString::fromLatin1(situacao.motivo))))
        << dito.toStdString();
    EXPECT_TRUE(dito.contains(S("Resposta da consulta, não gravada: %1 - %2")
                                  .arg(resposta.cstat)
                                  .arg(QString::fromLatin1(resposta.motivo))))
        << dito.toStdString();
    EXPECT_EQ(linha(id), guardada);
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), situacao.cstat);

    const QString ditoAoTransmitir = naLista(id, "btnTransmitir");
    EXPECT_TRUE(ditoAoTransmitir.contains(S("A nota não foi gerada nem transmitida de novo.")))
        << ditoAoTransmitir.toStdString();
    EXPECT_EQ(pedidos("/a").size(), 1); // its own authorisation only
    EXPECT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(linha(id), guardada);
    EXPECT_EQ(impressos.size(), impressosAntes);
}

INSTANTIATE_TEST_SUITE_P(, RespostaQueNaoDecide,
                         ::testing::Combine(::testing::ValuesIn(Decididas), ::testing::ValuesIn(QueNaoDecidem)),
                         [](const ::testing::TestParamInfo<std::tuple<Situacao, Resposta>> &i) {
                             return std::string(std::get<0>(i.param).nome) + std::get<1>(i.param).nome;
                         });

// The same "Consultar" answered with the authority's decision on the key (or over a row
// nothing settled): the answer is stored, as always.
enum class Protocolo { Nenhum, DaNota, SemDigest };
struct CasoResposta {
    const char *nome;
    int cstat;
    const char *motivo;
    int resposta;
    const char *motivoResposta;
    Protocolo protocolo;
    bool gravada;     // the answer is stored (else the row stays as it was)
    int cstatFinal;   // the status stored
    bool desvincula;  // the sale link is dropped
};

class RespostaSobreALinha : public ConsultaDeNotaDecidida, public ::testing::WithParamInterface<CasoResposta>
{
};

TEST_P(RespostaSobreALinha, SoADecisaoDaAutoridadeEGravada)
{
    const CasoResposta &c = GetParam();
    const int id = decidida(c.cstat, c.motivo);
    const QByteArray chave = col(id, "CHAVE").asString().toLatin1();
    const QByteArray prot = c.protocolo == Protocolo::Nenhum ? QByteArray()
                            : protocolo(c.resposta, c.motivoResposta, chave,
                                        c.protocolo == Protocolo::DaNota ? digestGuardado(id) : QByteArray(),
                                        "142260000000456");
    consulta(c.resposta, c.motivoResposta, prot);
    const QStringList guardada = linha(id);

    const QString dito = naLista(id, "btnConsultar");
    ASSERT_EQ(pedidos("/c").size(), 1);
    if (!c.gravada) {
        EXPECT_TRUE(dito.contains(S("Resposta da consulta, não gravada: "))) << dito.toStdString();
        EXPECT_EQ(linha(id), guardada);
        return;
    }
    EXPECT_FALSE(dito.contains(S("não gravada"))) << dito.toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstatFinal) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "ID_VENDA").ehNulo(), c.desvincula);
    if (c.protocolo == Protocolo::DaNota) {
        EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000456"));
        EXPECT_TRUE(col(id, "XML").asString().contains(S("<nProt>142260000000456</nProt>")));
    }
    if (c.resposta != 526) {
        EXPECT_EQ(col(id, "XMOTIVO").asString(), QString::fromLatin1(c.motivoResposta));
    }
}

const char *const ForaDePrazo = "Autorizado o uso da NF-e, autorizacao concedida fora de prazo";

INSTANTIATE_TEST_SUITE_P(
    , RespostaSobreALinha,
    ::testing::Values(
        CasoResposta{"CanceladaForaDePrazo", 150, ForaDePrazo, 151, "Cancelamento de NF-e homologado fora de prazo",
                     Protocolo::Nenhum, true, 151, false},
        CasoResposta{"Cancelada", 150, ForaDePrazo, 101, "Cancelamento de NF-e homologado", Protocolo::Nenhum, true,
                     101, true},
        CasoResposta{"AutorizadaForaDePrazoComOProtocolo", 150, ForaDePrazo, 150, ForaDePrazo, Protocolo::DaNota,
                     true, 150, false},
        CasoResposta{"AutorizadaComOProtocolo", 150, ForaDePrazo, 100, "Autorizado o uso da NF-e",
                     Protocolo::DaNota, true, 100, false},
        CasoResposta{"DenegadaDeNovo", 110, "Uso Denegado", 302, "Rejeicao: Uso Denegado : Irregularidade fiscal do "
                     "destinatario", Protocolo::Nenhum, true, 302, true},
        // An authorisation whose protocol does not carry the digest of the stored
        // document is no authorisation of that document.
        CasoResposta{"AutorizadaSemODigestDaNota", 150, ForaDePrazo, 100, "Autorizado o uso da NF-e",
                     Protocolo::SemDigest, false, 150, false},
        // A row nothing settled takes the answer whatever it is.
        CasoResposta{"RejeitadaConsumoIndevido", 225, "Rejeicao: Falha no Schema XML", 656,
                     "Rejeicao: Consumo Indevido", Protocolo::Nenhum, true, 656, false},
        CasoResposta{"RejeitadaChaveAntiga", 225, "Rejeicao: Falha no Schema XML", 526,
                     "Rejeicao: Consulta a uma Chave de Acesso muito antiga", Protocolo::Nenhum, true, 0, true}),
    [](const ::testing::TestParamInfo<CasoResposta> &i) { return std::string(i.param.nome); });

// "Cancelar" on a note authorised out of time: the event is registered, and the query
// that follows stores the cancellation; answered 656, it stores nothing and the note
// stays authorised as it was (its event stays in its events).
struct CasoCancelar {
    const char *nome;
    int resposta;
    const char *motivo;
};

class ConsultaAposCancelar : public ConsultaDeNotaDecidida, public ::testing::WithParamInterface<CasoCancelar>
{
};

TEST_P(ConsultaAposCancelar, SoACancelamentoEGravado)
{
    const CasoCancelar &c = GetParam();
    registraEventos(135);
    consulta(c.resposta, c.motivo);
    const int id = decidida(150, ForaDePrazo);
    const QStringList guardada = linha(id);
    abre();
    tela->AtualizarLista(id);
    const qsizetype antes = roteiro->textos().size();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    roteiro->aceitaAvisos();
    clica("btnCancelarNF");
    roteiro->aceitaAvisos(false);
    EXPECT_TRUE(roteiro->cumprido());
    const QString dito = roteiro->textos().mid(antes).join(S(" | "));
    ASSERT_EQ(pedidos("/e").size(), 1);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asInteger(), 1);
    ASSERT_EQ(pedidos("/c").size(), 1);
    if (c.resposta == 151) {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 151);
        EXPECT_EQ(col(id, "XMOTIVO").asString(), QString::fromLatin1(c.motivo));
    } else {
        EXPECT_TRUE(dito.contains(S("Resposta da consulta, não gravada: 656 - Rejeicao: Consumo Indevido")))
            << dito.toStdString();
        EXPECT_EQ(linha(id), guardada);
    }
}

INSTANTIATE_TEST_SUITE_P(, ConsultaAposCancelar,
                         ::testing::Values(CasoCancelar{"Cancelada", 151,
                                                        "Cancelamento de NF-e homologado fora de prazo"},
                                           CasoCancelar{"ConsumoIndevido", 656, "Rejeicao: Consumo Indevido"}),
                         [](const ::testing::TestParamInfo<CasoCancelar> &i) { return std::string(i.param.nome); });

// "Consultar" on a note that does not wait for the query of its key (refused; stored
// with the query limit's answer) meets the authorisation of another
// document under the key. It is told with only what holds for such a row, that nothing
// stored changed: not that the note is kept from being sent, built again or deleted,
// for "Transmitir" and "Excluir" take it as always. The row keeps what it holds.
void PrintTo(const Situacao &s, std::ostream *os) { *os << s.nome; }

class OutroDocumentoNumaLinhaSemDuvida : public ConsultaDeNotaDecidida,
                                         public ::testing::WithParamInterface<Situacao>
{
};

TEST_P(OutroDocumentoNumaLinhaSemDuvida, DitoSoComOQueValeParaALinha)
{
    const Situacao &s = GetParam();
    const int id = decidida(s.cstat, s.motivo);
    TFiscal f = fiscal();
    f.ID_NF = id;
    ASSERT_FALSE(TFiscal::AguardaConsulta(f.LerEstado()));
    const QStringList guardada = linha(id);
    const QString chave = col(id, "CHAVE").asString();
    sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
        return respostaDaConsulta(r, 100, "Autorizado o uso da NF-e",
                                  protocolo(100, "Autorizado o uso da NF-e", entre(r.corpo, "chNFe"),
                                            "AAAAAAAAAAAAAAAAAAAAAAAAAAA=", "142260000000777"));
    });

    const QString dito = naLista(id, "btnConsultar");
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_TRUE(roteiro->textos().contains(
        S("A SEFAZ autorizou sob a chave ") + chave
        + S(" um documento que não é o guardado aqui (protocolo 142260000000777, de 12/12/2026 10:15:00).\nNada do "
            "que está gravado foi alterado.")))
        << dito.toStdString();
    EXPECT_FALSE(dito.contains(S("gerado de novo"))) << dito.toStdString();
    EXPECT_EQ(linha(id), guardada);
}

INSTANTIATE_TEST_SUITE_P(, OutroDocumentoNumaLinhaSemDuvida,
                         ::testing::Values(Situacao{"Rejeitada", 225, "Rejeicao: Falha no Schema XML"},
                                           Situacao{"ConsumoIndevido", 656, "Rejeicao: Consumo Indevido"}),
                         [](const ::testing::TestParamInfo<Situacao> &i) { return std::string(i.param.nome); });

// A key registered by hand (98) queried from the list: the authority's authorisation
// out of time, with the protocol of that key, is stored. Queried by the key again, the
// answer 656 is told and the authorisation stays.
TEST_F(ConsultaDeNotaDecidida, ChaveRegistradaAutorizadaNaoPerdeAAutorizacaoNaConsultaSeguinte)
{
    const QString chave = S("42261211222333000181550010000007771123456789");
    executa(S("INSERT INTO NF (CHAVE, MOD, SERIE, NNF, DATA_EMISSAO, CSTAT, XMOTIVO) VALUES (:C, 55, '1', '777', "
              ":D, 98, 'Chave gerada pelo sistema!')"),
            {{"C", chave}, {"D", QDate::currentDate()}});
    const int id = valor(S("SELECT ID FROM NF WHERE CHAVE = :C"), {{"C", chave}}).asInteger();
    consulta(150, ForaDePrazo, protocolo(150, ForaDePrazo, chave.toLatin1(), {}, "142260000000789"));
    naLista(id, "btnConsultar");
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 150) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000789"));
    const QStringList guardada = linha(id);

    consulta(656, "Rejeicao: Consumo Indevido");
    TFiscal f = fiscal();
    f.ID_NF = id;
    roteiro->aceitaAvisos();
    f.ConsultarChave(chave);
    roteiro->aceitaAvisos(false);
    EXPECT_EQ(pedidos("/c").size(), 2);
    EXPECT_TRUE(roteiro->textos().join(S(" | ")).contains(S("Resposta da consulta, não gravada: 656")))
        << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_EQ(linha(id), guardada);
    EXPECT_EQ(f.CSTAT, 150);
}

// The key found in a reason (a 539's) is another document's: its answer goes into the
// reason of a row nothing settled, as always; a settled row keeps its reason and the
// answer is only told.
struct CasoOutraChave {
    const char *nome;
    int cstat;
    bool gravaNoMotivo;
};

class ConsultaDeOutraChave : public ConsultaDeNotaDecidida, public ::testing::WithParamInterface<CasoOutraChave>
{
};

TEST_P(ConsultaDeOutraChave, SoNoMotivoDeLinhaNaoDecidida)
{
    const CasoOutraChave &c = GetParam();
    const QString outra = S("42261211222333000181550010000000991548743192");
    const QString motivo =
        S("Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:") + outra + S("]");
    const int id = decidida(c.cstat, motivo.toLatin1());
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    const QStringList guardada = linha(id);
    TFiscal f = fiscal();
    f.ID_NF = id;
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    f.ConsultarChaveDoMotivo(motivo);
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), outra.toLatin1());
    const QString dito = roteiro->textos().mid(antes).join(S(" | "));
    const QString resposta = S("Chave %1 consultada: 217 - Rejeicao: NF-e nao consta na base de dados da SEFAZ; o XML "
                               "guardado é de outra chave")
                                 .arg(outra);
    QStringList esperada = guardada;
    if (c.gravaNoMotivo) {
        esperada[1] = resposta;
        EXPECT_EQ(linha(id), esperada);
    } else {
        EXPECT_TRUE(dito.contains(S("Resposta da consulta, não gravada: ") + resposta)) << dito.toStdString();
        EXPECT_EQ(linha(id), guardada);
    }
}

INSTANTIATE_TEST_SUITE_P(, ConsultaDeOutraChave,
                         ::testing::Values(CasoOutraChave{"Duplicidade", 539, true},
                                           CasoOutraChave{"AutorizadaForaDePrazo", 150, false},
                                           CasoOutraChave{"Denegada", 302, false}),
                         [](const ::testing::TestParamInfo<CasoOutraChave> &i) { return std::string(i.param.nome); });

} // namespace
