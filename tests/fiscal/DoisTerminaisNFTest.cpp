// Two terminals on one NF row. This terminal's road reads the row, decides and waits on
// a dialog (or on the authority); another terminal, a second program object on the same
// database, acts on the row meanwhile, from the dialog script. Whatever this road then
// writes goes only over the row it decided on: a print, a send or a build of the other
// terminal is never undone, the operator is told, and the row stays as the other
// terminal left it. Beside each case, the same road with nobody else acting still writes.
#include "FixturaTelaNF.h"

#include "AjudaDistribuicao.h"
#include "app/ChaveNF.h"
#include "app/RegistroFormularios.h"
#include "database/TipoConexao.h"
#include "fiscal/UnitNF.h"
#include "fiscal/UnitNF_2.h"
#include "fiscal/UnitNF_GerarChave.h"
#include "nfe/NotasFiscais.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "platform/core/Literais.h"
#include "platform/sql/GuardaTransacao.h"
#include "testutil/banco/BancoTeste.h"
#include "testutil/telas/Telas.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>

#include <atomic>
#include <mutex>
#include <tuple>

namespace {

using ::Literais::S;

const char *const Alterada = "Esta NF foi alterada em outro terminal enquanto esta operação aguardava: nada foi gravado.";
const char *const MotivoContingencia = "Gerada em contingência, transmitir o mais rápido possível!";

class DoisTerminaisNF : public TelaNFDoisTerminais
{
protected:
    // While the first dialog of kind `tipo` holding `trecho` waits for this terminal's
    // operator, the other terminal runs `acao` (once).
    void duranteODialogo(Dialogos::Tipo tipo, const QString &trecho, std::function<void()> acao)
    {
        auto feito = std::make_shared<bool>(false);
        roteiro->aoMostrar([this, tipo, trecho, feito, acao = std::move(acao)](const Dialogos::Pedido &p) {
            if (*feito || p.tipo != tipo || !(p.instrucao + u'\n' + p.texto).contains(trecho))
                return;
            *feito = true;
            NoTerminal no(outro);
            acao();
        });
    }
    // The other terminal prints the receipt of NF `id` (as its list's "Imprimir Cupom").
    void outroImprime(int id)
    {
        TFiscal f;
        f.ID_NF = id;
        f.ImprimirCupom();
    }
    // The other terminal sends NF `id` (as its list's "Transmitir").
    void outroTransmite(int id, int modelo, int status)
    {
        TFiscal f;
        f.TransmitirNF(id, modelo, status);
    }

    TFormNF &abre(int modelo)
    {
        TelaNF::abre().setModeloIndice(modelo == 65 ? 1 : 0);
        return *tela;
    }
    // This terminal's list on NF `id`, pressing `botao`.
    void naLista(int id, int modelo, const char *botao)
    {
        abre(modelo);
        seleciona(id);
        clica(botao);
    }
    // The same, every warning of the road accepted: what they said.
    QString naListaDito(int id, int modelo, const char *botao)
    {
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        naLista(id, modelo, botao);
        roteiro->aceitaAvisos(false);
        return avisos(antes);
    }
    // An NFC-e draft saved in the editor with contingency on (tpEmis 9, status 0, no
    // reason, nothing printed); contingency is off again afterwards.
    int rascunhoDeContingencia()
    {
        term.config->setNF_Contigencia(true);
        const int id = nota(65);
        roteiro->aceitaAvisos();
        salvaNoEditor(id);
        roteiro->aceitaAvisos(false);
        term.config->setNF_Contigencia(false);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "CHAVE").asString().mid(34, 1), S("9"));
        return id;
    }
    QString avisos(qsizetype desde) const { return roteiro->textos().mid(desde).join(S(" | ")); }
    // The row's status, reason, protocol, key and document.
    QStringList linha(int id)
    {
        QStringList l;
        for (const char *c : {"CSTAT", "XMOTIVO", "NPROT", "CHAVE", "XML"})
            l << col(id, c).asString();
        return l;
    }
};

// A table of cases on two terminals: each case type has a `nome`, which names its row.
template <class Caso>
class CasosDoisTerminais : public DoisTerminaisNF, public ::testing::WithParamInterface<Caso>
{
};
template <class Caso>
std::string NomeDoCaso(const ::testing::TestParamInfo<Caso> &i)
{
    return std::string(i.param.nome);
}

// ---------------------------------------------------------------- Transmitir against a print

// "Transmitir" (contingency off) on an NFC-e draft a save built in contingency. While
// this terminal asks the operator for the consumer's document, after it read the row
// and before it builds, the other terminal prints the draft: the row becomes 99 and
// the receipt with key K1 goes to the customer. This terminal then builds (tpEmis 1,
// K2) or fails to build, and stores and sends nothing: the row stays the other
// terminal's 99 under K1, and a later "Transmitir" sends K1 as it was signed. With
// nobody printing, the same road builds and sends out of contingency (or stores the
// build's failure), as it always did.
struct CasoTransmitir {
    const char *nome;
    bool outroImprime;
    bool geracaoFalha;
};
void PrintTo(const CasoTransmitir &c, std::ostream *os) { *os << c.nome; }

using TransmitirContraImpressao = CasosDoisTerminais<CasoTransmitir>;

TEST_P(TransmitirContraImpressao, SoGravaSobreALinhaLida)
{
    const CasoTransmitir &c = GetParam();
    // A consumer without a document: "Transmitir" asks for it while it builds.
    executa(S("UPDATE CLIENTES SET CPF = '', CNPJ = '' WHERE ID = 1"));
    const int id = rascunhoDeContingencia();
    if (HasFatalFailure())
        return;
    const QString k1 = col(id, "CHAVE").asString();
    const QString rascunho = col(id, "XML").asString();
    impressos.clear();
    // An NCM the schema refuses: the build fails after the question.
    if (c.geracaoFalha)
        executa(S("UPDATE NF_ITENS SET NCM = '1' WHERE ID_NF = :ID"), {{"ID", id}});
    // The query that follows a pending row: the authority does not know the draft.
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");

    const QString pedido = S("Informe o CNPJ ou CPF do consumidor");
    if (c.outroImprime)
        duranteODialogo(Dialogos::Tipo::EntradaCNPJCPF, pedido, [&] { outroImprime(id); });
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, pedido, false);
    const QString ditos = naListaDito(id, 65, "btnTransmitir");
    roteiro->aoMostrar({});
    ASSERT_TRUE(roteiro->cumprido());

    if (!c.outroImprime) {
        EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
        if (c.geracaoFalha) {
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
            EXPECT_TRUE(col(id, "XMOTIVO").asString().startsWith(S("Falha na geração: ")))
                << col(id, "XMOTIVO").asString().toStdString();
            EXPECT_TRUE(pedidos("/a").isEmpty());
        } else {
            ASSERT_EQ(pedidos("/a").size(), 1);
            EXPECT_EQ(entre(pedidos("/a").last().corpo, "tpEmis"), "1");
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
            EXPECT_NE(col(id, "CHAVE").asString(), k1);
        }
        return;
    }

    // Told; nothing of this terminal's build stored, nothing sent.
    EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
    EXPECT_TRUE(pedidos("/a").isEmpty());
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S(MotivoContingencia));
    EXPECT_EQ(col(id, "CHAVE").asString(), k1);
    EXPECT_EQ(col(id, "XML").asString(), rascunho);
    // The list shows the row as the other terminal left it.
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 99);

    // The receipt handed over is sent later as it was signed, under K1.
    roteiro->aceitaAvisos();
    naLista(id, 65, "btnTransmitir");
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(pedidos("/a").size(), 1);
    const QByteArray enviado = pedidos("/a").last().corpo;
    EXPECT_TRUE(enviado.contains("Id=\"NFe" + k1.toLatin1() + "\""));
    EXPECT_EQ(entre(enviado, "tpEmis"), "9");
    EXPECT_EQ(entre(enviado, "SignatureValue"), entre(rascunho.toUtf8(), "SignatureValue"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), k1);
}

INSTANTIATE_TEST_SUITE_P(, TransmitirContraImpressao,
                         ::testing::Values(CasoTransmitir{"OutroImprimeAntesDoEnvio", true, false},
                                           CasoTransmitir{"OutroImprimeEAGeracaoFalha", true, true},
                                           CasoTransmitir{"SoEsteTerminalEnvia", false, false},
                                           CasoTransmitir{"SoEsteTerminalGeracaoFalha", false, true}),
                         NomeDoCaso<CasoTransmitir>);

// ---------------------------------------------------------------- Excluir against a print

// "Excluir" (administrator mode) decides before "Confirma a exclusão da NF
// selecionada?" and again after it, on the locked row: a draft the other terminal
// printed while the question was open stays (its receipt is out); nobody printing,
// "Sim" deletes the draft as before.
TEST_F(DoisTerminaisNF, ExcluirRecusaORascunhoImpressoDuranteAPergunta)
{
    for (const bool imprime : {true, false}) {
        SCOPED_TRACE(imprime ? "outro terminal imprime" : "só este terminal");
        const int id = rascunhoDeContingencia();
        const QString k1 = col(id, "CHAVE").asString();
        impressos.clear();
        term.config->setADM(true);
        const QString pergunta = S("Confirma a exclusão da NF selecionada?");
        if (imprime)
            duranteODialogo(Dialogos::Tipo::Confirmacao, pergunta, [&] { outroImprime(id); });
        roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
        const QString ditos = naListaDito(id, 65, "btnExcluir");
        roteiro->aoMostrar({});
        EXPECT_TRUE(roteiro->cumprido());
        if (imprime) {
            EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
            ASSERT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), 1);
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
            EXPECT_EQ(col(id, "CHAVE").asString(), k1);
            EXPECT_EQ(impressos.size(), 1);
        } else {
            EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
            EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), 0);
        }
        tela.reset();
    }
}

// ---------------------------------------------------------------- two sends of one row

// Both terminals send the same NF-e. This terminal's answer, a 100 that is not its
// document's, waits on its warning; meanwhile the other terminal sends the row and
// stores its authorisation. The first decision stays: the later answer is not stored
// over it (nothing of this terminal's send is written, and no query follows). The
// other terminal found the row marked as on its way to the authority: it queried the
// key before building, and the authority did not know it.
TEST_F(DoisTerminaisNF, SegundoEnvioNaoGuardaSobreOPrimeiro)
{
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    // The first batch is answered 100 with another document's digest; every other
    // one is authorised with the protocol of its own note.
    auto envios = std::make_shared<std::atomic<int>>(0);
    sefaz->gera("/a", [envios](const SefazFalsa::Requisicao &r) {
        static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
        const QByteArray chave = id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
        const bool primeiro = envios->fetch_add(1) == 0;
        const QByteArray prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><chNFe>"
                                + chave + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><nProt>"
                                + (primeiro ? QByteArray("142260000000555") : QByteArray("142260000000123"))
                                + "</nProt><digVal>"
                                + (primeiro ? QByteArray("AAAAAAAAAAAAAAAAAAAAAAAAAAA=") : entre(r.corpo, "DigestValue"))
                                + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
                                  "</protNFe>";
        return respostaDoEnvio(prot);
    });
    const int id = nota(55);
    const QString aviso = S("Foi retornado o Status 100 porém não foi possivel obter o status do xml retornado!");
    duranteODialogo(Dialogos::Tipo::Aviso, aviso, [&] { outroTransmite(id, 55, 0); });
    const QString ditos = naListaDito(id, 55, "btnTransmitir");
    roteiro->aoMostrar({});
    EXPECT_TRUE(ditos.contains(aviso)) << ditos.toStdString();
    EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
    EXPECT_EQ(pedidos("/a").size(), 2);
    EXPECT_EQ(pedidos("/c").size(), 1);
    // The other terminal's authorisation, whole.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
    EXPECT_TRUE(col(id, "XML").asString().contains(S("<nfeProc"))) << col(id, "XML").asString().left(200).toStdString();
    EXPECT_TRUE(col(id, "XML").asString().contains(S("142260000000123")));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 100);
}

// ---------------------------------------------------------------- the query's answer

// "Consultar": the answer (526, too old) waits on its warning; meanwhile the other
// terminal sends the row and stores its authorisation. The query's answer is not
// stored over it (the 526 would put 0 and drop the sale). Nobody acting, the 526 is
// stored as before.
TEST_F(DoisTerminaisNF, RespostaDaConsultaSoSobreALinhaConsultada)
{
    sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cStat>526"
            "</cStat><xMotivo>Rejeicao: Consulta a uma Chave de Acesso muito antiga</xMotivo><cUF>42</cUF><dhRecbto>"
            "2026-12-12T10:15:00-03:00</dhRecbto><chNFe>" + entre(r.corpo, "chNFe") + "</chNFe></retConsSitNFe>",
            0, false};
    });
    for (const bool outroEnvia : {true, false}) {
        SCOPED_TRACE(outroEnvia ? "outro terminal envia" : "só este terminal");
        const int v = venda();
        const int id = nota(55, C("10"), v);
        // Sent once and refused: built, stored, pending.
        autoriza(225, "Rejeicao: Falha no Schema XML");
        roteiro->aceitaAvisos();
        fiscal().TransmitirNF(id, 55, 0);
        roteiro->aceitaAvisos(false);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 225);
        autoriza();
        const QString aviso = S("Consulta a uma chave muito antiga!");
        if (outroEnvia)
            duranteODialogo(Dialogos::Tipo::Aviso, aviso, [&] { outroTransmite(id, 55, 225); });
        const QString ditos = naListaDito(id, 55, "btnConsultar");
        roteiro->aoMostrar({});
        EXPECT_TRUE(ditos.contains(aviso)) << ditos.toStdString();
        if (outroEnvia) {
            EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
            EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
            EXPECT_EQ(col(id, "ID_VENDA").asInteger(), v);
        } else {
            EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
            EXPECT_TRUE(col(id, "ID_VENDA").ehNulo());
        }
        tela.reset();
    }
}

// ---------------------------------------------------------------- a settled row queried meanwhile

const char *const AutorizadaForaDePrazo = "Autorizado o uso da NF-e, autorizacao concedida fora de prazo";
const char *const CanceladaForaDePrazo = "Cancelamento de NF-e homologado fora de prazo";
const char *const ConsumoIndevido = "Rejeicao: Consumo Indevido";
const char *const NaoConsta = "Rejeicao: NF-e nao consta na base de dados da SEFAZ";

// The roads that store a query's answer over an NF row.
enum class ViaConsulta { Consultar, ConsultaAposCancelar, ConsultaPelaChave };
struct ViaDaConsulta {
    const char *nome;
    ViaConsulta via;
};
struct RespostaDaConsulta {
    const char *nome;
    int cstat;
    const char *motivo;
};
void PrintTo(const ViaDaConsulta &v, std::ostream *os) { *os << v.nome; }
void PrintTo(const RespostaDaConsulta &r, std::ostream *os) { *os << r.nome; }
using CasoConsultaDuranteAChamada = std::tuple<ViaDaConsulta, RespostaDaConsulta, bool>;

class ConsultaDeNotaDecididaDuranteAChamada : public DoisTerminaisNF,
                                              public ::testing::WithParamInterface<CasoConsultaDuranteAChamada>
{
};

// A note authorised out of time (150: its nfeProc and its protocol) is queried by this
// terminal: the list's "Consultar", the query that follows the list's "Cancelar", or the
// query of its key. While the call is with the authority, the other terminal stores its
// own decision on the row: its query brought the cancellation out of time (151, with the
// event's protocol). This terminal's answer goes over neither decision: one that decides
// nothing (656) is only told, and never as if the row still held the 150 read before the
// call; the same decision (151) is not written over the row the other terminal changed,
// and the operator is told. The row keeps the other terminal's 151 and the list shows it.
// Nobody acting, the 656 is told and the row keeps its 150, and the 151 is stored.
TEST_P(ConsultaDeNotaDecididaDuranteAChamada, ARespostaNaoPassaPorCimaDaDecisaoDoOutro)
{
    const ViaDaConsulta via = std::get<0>(GetParam());
    const RespostaDaConsulta resposta = std::get<1>(GetParam());
    const bool outroDecide = std::get<2>(GetParam());
    registraEventos(135);
    const int id = autorizada(55);
    executa(S("UPDATE NF SET CSTAT = 150, XMOTIVO = :M WHERE ID = :ID"), {{"M", S(AutorizadaForaDePrazo)}, {"ID", id}});
    const QStringList lida = linha(id);
    ASSERT_FALSE(lida[2].isEmpty());
    ASSERT_TRUE(lida[4].contains(S("<nfeProc")));
    QStringList doOutro = lida;
    doOutro[0] = S("151");
    doOutro[1] = S(CanceladaForaDePrazo);
    doOutro[2] = S("142260000000901");

    TDataModulo *banco = outro.dm.get();
    const int cstat = resposta.cstat;
    const QByteArray motivo = resposta.motivo;
    sefaz->gera("/c", [banco, id, outroDecide, cstat, motivo](const SefazFalsa::Requisicao &r) {
        if (outroDecide) {
            BancoTeste::OutroTerminal consultou(*banco, 1);
            consultou.executa(S("UPDATE NF SET CSTAT = 151, NPROT = '142260000000901', XMOTIVO = :M WHERE ID = :ID"),
                              {{"M", S(CanceladaForaDePrazo)}, {"ID", id}});
        }
        return respostaDaConsulta(r, cstat, motivo);
    });

    QString ditos;
    switch (via.via) {
    case ViaConsulta::Consultar:
        ditos = naListaDito(id, 55, "btnConsultar");
        break;
    case ViaConsulta::ConsultaAposCancelar:
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true,
                        S("Cliente desistiu da compra no caixa"));
        ditos = naListaDito(id, 55, "btnCancelarNF");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(pedidos("/e").size(), 1);
        break;
    case ViaConsulta::ConsultaPelaChave: {
        TFiscal f = fiscal();
        f.ID_NF = id;
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        f.ConsultarChave(lida[3]);
        roteiro->aceitaAvisos(false);
        ditos = avisos(antes);
        break;
    }
    }
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), lida[3].toLatin1());
    const QString naoGravada = S("Resposta da consulta, não gravada: %1 - %2").arg(cstat).arg(S(motivo));

    if (outroDecide) {
        EXPECT_EQ(linha(id), doOutro);
        if (cstat == 656) {
            EXPECT_TRUE(ditos.contains(naoGravada)) << ditos.toStdString();
            // Told as the row stands now (or that another terminal changed it), not as
            // the authorisation read before the call.
            EXPECT_FALSE(ditos.contains(S("Situação gravada: 150"))) << ditos.toStdString();
            EXPECT_TRUE(ditos.contains(S("Situação gravada: 151 - ") + S(CanceladaForaDePrazo))
                        || ditos.contains(S(Alterada)))
                << ditos.toStdString();
        } else {
            EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
        }
    } else if (cstat == 656) {
        EXPECT_TRUE(ditos.contains(S("Situação gravada: 150 - ") + S(AutorizadaForaDePrazo)
                                   + S(", protocolo ") + lida[2]))
            << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(naoGravada)) << ditos.toStdString();
        EXPECT_EQ(linha(id), lida);
    } else {
        EXPECT_FALSE(ditos.contains(S("não gravada"))) << ditos.toStdString();
        EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 151);
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S(motivo));
        EXPECT_EQ(col(id, "CHAVE").asString(), lida[3]);
        EXPECT_EQ(col(id, "XML").asString(), lida[4]);
    }
    if (tela) {
        EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), id);
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), col(id, "CSTAT").asInteger());
    }
}

const ViaDaConsulta ViasDaConsulta[] = {
    {"Consultar", ViaConsulta::Consultar},
    {"ConsultaAposCancelar", ViaConsulta::ConsultaAposCancelar},
    {"ConsultaPelaChave", ViaConsulta::ConsultaPelaChave},
};
const RespostaDaConsulta RespostasSobreANotaDecidida[] = {
    {"ConsumoIndevido", 656, ConsumoIndevido},
    {"CanceladaForaDePrazo", 151, CanceladaForaDePrazo},
};

INSTANTIATE_TEST_SUITE_P(, ConsultaDeNotaDecididaDuranteAChamada,
                         ::testing::Combine(::testing::ValuesIn(ViasDaConsulta),
                                            ::testing::ValuesIn(RespostasSobreANotaDecidida), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<CasoConsultaDuranteAChamada> &i) {
                             return std::string(std::get<0>(i.param).nome) + std::get<1>(i.param).nome
                                    + (std::get<2>(i.param) ? "OutroDecide" : "SoEsteTerminal");
                         });

// ---------------------------------------------------------------- Inutilizar

// "Inutilizar" on a row the list shows as 539: its warning waits while the other
// terminal sends the row and stores its authorisation. The voiding is decided again
// on the locked row right before the call: an authorised note's number is never
// voided. Nobody acting, the number is voided as before.
TEST_F(DoisTerminaisNF, InutilizarDecideDeNovoAntesDaChamada)
{
    sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
    for (const bool outroEnvia : {true, false}) {
        SCOPED_TRACE(outroEnvia ? "outro terminal envia" : "só este terminal");
        sefaz->limpa();
        sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
        autoriza();
        const int id = nota(65);
        executa(S("UPDATE NF SET CSTAT = 539, XMOTIVO = 'Rejeicao: Duplicidade de NF-e' WHERE ID = :ID"), {{"ID", id}});
        const QString aviso = S("Duplicidade de NF!");
        if (outroEnvia)
            duranteODialogo(Dialogos::Tipo::Aviso, aviso, [&] { outroTransmite(id, 65, 539); });
        const QString ditos = naListaDito(id, 65, "btnInutilizar");
        roteiro->aoMostrar({});
        if (outroEnvia) {
            EXPECT_TRUE(ditos.contains(S("NF já Transmitida!"))) << ditos.toStdString();
            EXPECT_TRUE(pedidos("/i").isEmpty());
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        } else {
            EXPECT_EQ(pedidos("/i").size(), 1);
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 102) << col(id, "XMOTIVO").asString().toStdString();
        }
        tela.reset();
    }
}

// The voiding's answer is stored only over the row as read: here the other terminal
// stores its send's authorisation while the voiding call is on its way (the fake
// authority stores it through the other terminal's attachment before it answers).
TEST_F(DoisTerminaisNF, RespostaDaInutilizacaoSoSobreALinhaLida)
{
    const int v = venda();
    const int id = nota(55, C("10"), v);
    executa(S("UPDATE NF SET CSTAT = 225, XMOTIVO = 'Rejeicao: Falha no Schema' WHERE ID = :ID"), {{"ID", id}});
    TDataModulo *banco = outro.dm.get();
    sefaz->gera("/i", [banco, id](const SefazFalsa::Requisicao &) {
        BancoTeste::OutroTerminal autorizou(*banco, 1);
        autorizou.executa(S("UPDATE NF SET CSTAT = 100, NPROT = '142260000000123', XMOTIVO = 'Autorizado o uso da "
                            "NF-e' WHERE ID = :ID"),
                          {{"ID", id}});
        return SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false};
    });
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    TFiscal f = fiscal();
    f.ID_NF = id;
    EXPECT_FALSE(f.InutilizarNF());
    roteiro->aceitaAvisos(false);
    const QString ditos = avisos(antes);
    EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
    EXPECT_EQ(pedidos("/i").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
    EXPECT_EQ(col(id, "ID_VENDA").asInteger(), v);
}

// ---------------------------------------------------------------- the mark of a print

// A print loads the draft, then marks it 99 before the receipt goes. The mark is
// stored only over the row the print loaded, key and document included: a draft the
// other terminal built again since (in contingency under the same key, or out of it
// under another) is not marked and the stale receipt is not handed over. Unchanged,
// the draft is marked as before.
struct CasoMarca {
    const char *nome;
    bool outroReconstroi;
    bool contingenciaNoOutro;
};
void PrintTo(const CasoMarca &c, std::ostream *os) { *os << c.nome; }

using MarcaDaImpressao = CasosDoisTerminais<CasoMarca>;

TEST_P(MarcaDaImpressao, SoSobreALinhaCarregada)
{
    const CasoMarca &c = GetParam();
    const int id = rascunhoDeContingencia();
    if (HasFatalFailure())
        return;
    const QString k1 = col(id, "CHAVE").asString();
    TFiscal f = fiscal();
    f.ID_NF = id;
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(f.CarregarXML(buf));
    TZIDeNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromStream(buf));

    if (c.outroReconstroi) {
        // The other terminal's operator completes the note and saves it.
        executa(S("UPDATE NF SET INFCPL = 'ENTREGAR NO BALCAO' WHERE ID = :ID"), {{"ID", id}});
        NoTerminal no(outro);
        outro.config->setNF_Contigencia(c.contingenciaNoOutro);
        roteiro->aceitaAvisos();
        salvaNoEditor(id);
        roteiro->aceitaAvisos(false);
    }
    const QStringList depois = linha(id);
    if (c.outroReconstroi) {
        ASSERT_EQ(depois[0], S("0"));
        ASSERT_NE(depois[4], nfe.NotasFiscais().Items(0)->XMLOriginal());
        ASSERT_EQ(depois[3] == k1, c.contingenciaNoOutro) << depois[3].toStdString();
    }

    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    const bool marcada = f.EntregarContingencia(nfe);
    roteiro->aceitaAvisos(false);
    const QString ditos = avisos(antes);
    if (c.outroReconstroi) {
        EXPECT_FALSE(marcada);
        EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(linha(id), depois);
    } else {
        EXPECT_TRUE(marcada);
        EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
        EXPECT_EQ(col(id, "CHAVE").asString(), k1);
    }
}

INSTANTIATE_TEST_SUITE_P(, MarcaDaImpressao,
                         ::testing::Values(CasoMarca{"OutroReconstroiNaContingencia", true, true},
                                           CasoMarca{"OutroReconstroiForaDaContingencia", true, false},
                                           CasoMarca{"SoEsteTerminal", false, false}),
                         NomeDoCaso<CasoMarca>);

// ---------------------------------------------------------------- the query of a duplicate's key

// What another terminal stores on the row while this terminal's call is on its way,
// or nothing.
struct CasoOutroTerminal {
    const char *nome;
    int cstat; // 0: nobody else acts
    const char *nprot;
    const char *motivo;
};
void PrintTo(const CasoOutroTerminal &c, std::ostream *os) { *os << c.nome; }

using ConsultaDaChaveDoMotivo = CasosDoisTerminais<CasoOutroTerminal>;

// "Consultar" on a 539 row: the reason names the key the authority already holds (K2),
// the row keeps its own document under K1. The answer about K2 only goes into the
// reason, and only over the row as read: while the query is on its way the other
// terminal stores its own send's authorisation (the fake authority stores it through
// the other terminal's attachment before it answers); that stays whole and the
// operator is told. Nobody acting, the reason tells the answer as before.
TEST_P(ConsultaDaChaveDoMotivo, SoSobreALinhaConsultada)
{
    const CasoOutroTerminal &c = GetParam();
    // Another note of this issuer, the one the authority holds.
    const QString corpo = QString::number(term.config->CodUFEmissor()).rightJustified(2, u'0') + S("2612")
                          + S("11222333000181") + S("55") + S("001") + S("000000777") + S("1") + S("12345678");
    const QString k2 = corpo + QString::number(TChaveNF::calculaDigito(corpo));
    const int id = nota(55);
    autoriza(539, "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:" + k2.toLatin1() + "]");
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(id, 55, 0);
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 539) << col(id, "XMOTIVO").asString().toStdString();
    const QString k1 = col(id, "CHAVE").asString();
    const QString documento = col(id, "XML").asString();
    ASSERT_NE(k1, k2);
    ASSERT_TRUE(documento.contains(S("Id=\"NFe") + k1 + u'"'));

    TDataModulo *banco = outro.dm.get();
    sefaz->gera("/c", [banco, id, c](const SefazFalsa::Requisicao &r) {
        if (c.cstat != 0) {
            BancoTeste::OutroTerminal enviou(*banco, 1);
            enviou.executa(S("UPDATE NF SET CSTAT = :C, NPROT = :P, XMOTIVO = :M WHERE ID = :ID"),
                           {{"C", c.cstat}, {"P", S(c.nprot)}, {"M", S(c.motivo)}, {"ID", id}});
        }
        return respostaDaConsulta(r, 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    });
    const QString ditos = naListaDito(id, 55, "btnConsultar");

    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), k2.toLatin1());
    // The row keeps its own key and document either way.
    EXPECT_EQ(col(id, "CHAVE").asString(), k1);
    EXPECT_EQ(col(id, "XML").asString(), documento);
    if (c.cstat != 0) {
        EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat);
        EXPECT_EQ(col(id, "NPROT").asString(), S(c.nprot));
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S(c.motivo));
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), c.cstat);
    } else {
        EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 539);
        EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
        EXPECT_EQ(col(id, "XMOTIVO").asString(),
                  S("Chave ") + k2
                      + S(" consultada: 217 - Rejeicao: NF-e nao consta na base de dados da SEFAZ; o XML guardado é de "
                          "outra chave"));
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 539);
    }
}

INSTANTIATE_TEST_SUITE_P(, ConsultaDaChaveDoMotivo,
                         ::testing::Values(CasoOutroTerminal{"OutroTerminalAutoriza", 100, "142260000000123",
                                                             "Autorizado o uso da NF-e"},
                                           CasoOutroTerminal{"SoEsteTerminal", 0, "", ""}),
                         NomeDoCaso<CasoOutroTerminal>);

// ---------------------------------------------------------------- the fetch of a registered key

class BaixaDaChaveRegistrada : public CasosDoisTerminais<CasoOutroTerminal>
{
protected:
    void TearDown() override
    {
        gerador.reset();
        DoisTerminaisNF::TearDown();
    }
    void digita(const char *nome, const QString &texto)
    {
        auto *e = gerador->findChild<QLineEdit *>(S(nome));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }

    std::unique_ptr<TFormNF_GerarChave> gerador;
};

// A note authorised elsewhere is registered by its key on the key generator (98),
// and its processed document fetched from the national distribution is stored over
// that row. While the distribution call is on its way the other terminal stores its
// own query by key (authorised, or cancelled since); that stays whole, nothing fetched
// is written over it, and the operator is told. Nobody acting, the fetched note is
// stored as before.
TEST_P(BaixaDaChaveRegistrada, SoSobreALinhaRegistrada)
{
    const CasoOutroTerminal &c = GetParam();
    // The note issued elsewhere has the key the generator rebuilds: numeric code = number x 3.
    const int emitida = nota(55);
    const int numero = col(emitida, "NNF").asString().toInt(), serie = col(emitida, "SERIE").asString().toInt();
    executa(S("UPDATE NF SET CNF = :C WHERE ID = :ID"), {{"C", numero * 3}, {"ID", emitida}});
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(emitida, 55, 0);
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(col(emitida, "CSTAT").asInteger(), 100) << col(emitida, "XMOTIVO").asString().toStdString();
    const QString chave = col(emitida, "CHAVE").asString();
    const QByteArray proc = col(emitida, "XML").asString().toUtf8();
    executa(S("DELETE FROM NF WHERE ID = :ID"), {{"ID", emitida}});

    TDataModulo *banco = outro.dm.get();
    sefaz->gera("/d", [banco, chave, proc, c](const SefazFalsa::Requisicao &) {
        if (c.cstat != 0) {
            BancoTeste::OutroTerminal consultou(*banco, 1);
            consultou.executa(S("UPDATE NF SET CSTAT = :C, NPROT = :P, XMOTIVO = :M WHERE CHAVE = :CHAVE"),
                              {{"C", c.cstat}, {"P", S(c.nprot)}, {"M", S(c.motivo)}, {"CHAVE", chave}});
        }
        return SefazFalsa::Cenario{
            200, {}, retDist(138, "Documento localizado", 1, 1, docZip(1, "procNFe_v4.00.xsd", proc)), 0, false};
    });

    gerador = std::make_unique<TFormNF_GerarChave>();
    gerador->setModelo(55);
    gerador->setPeriodo(QDate(2000 + chave.mid(2, 2).toInt(), chave.mid(4, 2).toInt(), 1));
    ASSERT_TRUE(Telas::ativa(gerador.get()));
    digita("EditSerie", QString::number(serie));
    digita("EditNNF", QString::number(numero));
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    QTest::mouseClick(gerador->findChild<QPushButton *>(S("btnGerar")), Qt::LeftButton);
    roteiro->aceitaAvisos(false);
    const QString ditos = avisos(antes);

    // Registered under the note's own key either way, and fetched once.
    const int id = gerador->ID_NF();
    ASSERT_GT(id, 0) << ditos.toStdString();
    EXPECT_FALSE(gerador->isVisible());
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    ASSERT_EQ(pedidos("/d").size(), 1);
    EXPECT_EQ(entre(pedidos("/d").first().corpo, "chNFe"), chave.toLatin1());
    if (c.cstat != 0) {
        EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat);
        EXPECT_EQ(col(id, "NPROT").asString(), S(c.nprot));
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S(c.motivo));
        EXPECT_TRUE(col(id, "XML").asString().isEmpty()) << col(id, "XML").asString().left(200).toStdString();
    } else {
        EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
        EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Autorizado o uso da NF-e"));
        const QString xml = col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(200).toStdString();
        EXPECT_TRUE(xml.contains(S("Id=\"NFe") + chave + u'"'));
    }
}

INSTANTIATE_TEST_SUITE_P(, BaixaDaChaveRegistrada,
                         ::testing::Values(CasoOutroTerminal{"OutroTerminalConsultaAutorizada", 100,
                                                             "142260000000777", "Autorizado o uso da NF-e"},
                                           CasoOutroTerminal{"OutroTerminalConsultaCancelada", 101,
                                                             "142260000000901", "Cancelamento de NF-e homologado"},
                                           CasoOutroTerminal{"SoEsteTerminal", 0, "", ""}),
                         NomeDoCaso<CasoOutroTerminal>);

// ---------------------------------------------------------------- a list older than the row

const char *const Duplicidade = "Rejeicao: Duplicidade de NF-e";

// The authorisation service's answer to batch `r`: `cStat` for its note, with the
// protocol `nprot` (100) and the digest of the note sent.
SefazFalsa::Cenario respostaDoEnvio(const SefazFalsa::Requisicao &r, int cStat, const QByteArray &motivo,
                                    const QByteArray &nprot = "142260000000123")
{
    static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
    const QByteArray chave = id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
    const QByteArray prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><chNFe>" + chave
                            + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>"
                            + (cStat == 100 ? "<nProt>" + nprot + "</nProt>" : QByteArray()) + "<digVal>"
                            + entre(r.corpo, "DigestValue") + "</digVal><cStat>" + QByteArray::number(cStat)
                            + "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protNFe>";
    return respostaDoEnvio(prot);
}

// An authority that authorises the first document of each key and answers every
// later send of that key as a duplicate, as the real one does. `antes`, when given,
// runs on each batch before it is answered (the other terminal acting while the call
// is on its way); `autorizacao`, when given, is the answer to the first document of a
// key (otherwise a 100 with that document's protocol).
void autorizaUmaVezPorChave(SefazFalsa &sefaz, std::function<void()> antes = {},
                            std::function<SefazFalsa::Cenario(const SefazFalsa::Requisicao &)> autorizacao = {})
{
    auto guarda = std::make_shared<std::mutex>();
    auto autorizadas = std::make_shared<QSet<QByteArray>>();
    sefaz.gera("/a", [guarda, autorizadas, antes = std::move(antes),
                      autorizacao = std::move(autorizacao)](const SefazFalsa::Requisicao &r) {
        if (antes)
            antes();
        static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
        const QByteArray chave = id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
        std::lock_guard<std::mutex> l(*guarda);
        if (autorizadas->contains(chave))
            return respostaDoEnvio(r, 204, Duplicidade);
        autorizadas->insert(chave);
        return autorizacao ? autorizacao(r) : respostaDoEnvio(r, 100, "Autorizado o uso da NF-e");
    });
}

// "Transmitir" from this terminal's NFC-e list, loaded while the row was a draft (0),
// or a contingency NFC-e printed and not yet sent (99). Before the operator presses
// the button, the other terminal sends the row and stores the authorisation. The row as
// it is decides: the authorised note is neither built nor sent again, the operator is
// told what the row holds, and the list shows it. Nobody acting, the same press sends
// the note as it always did.
struct CasoListaAntiga {
    const char *nome;
    bool contingencia; // the list shows 99
    bool outroAutoriza;
};
void PrintTo(const CasoListaAntiga &c, std::ostream *os) { *os << c.nome; }

using TransmitirDeListaAntiga = CasosDoisTerminais<CasoListaAntiga>;

TEST_P(TransmitirDeListaAntiga, ALinhaGuardadaDecide)
{
    const CasoListaAntiga &c = GetParam();
    autorizaUmaVezPorChave(*sefaz);
    outro.config->setNF_Contigencia(false);
    const int id = nota(65);
    if (c.contingencia) {
        term.config->setNF_Contigencia(true);
        roteiro->aceitaAvisos();
        fiscal().TransmitirNF(id, 65, 0);
        roteiro->aceitaAvisos(false);
        term.config->setNF_Contigencia(false);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    }
    const int mostrado = col(id, "CSTAT").asInteger();
    abre(65);
    seleciona(id);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), mostrado);
    if (c.outroAutoriza) {
        NoTerminal no(outro);
        roteiro->aceitaAvisos();
        outroTransmite(id, 65, mostrado);
        roteiro->aceitaAvisos(false);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    }
    const QStringList guardada = linha(id);
    const qsizetype enviados = pedidos("/a").size(), impressosAntes = impressos.size();
    const QString chave = col(id, "CHAVE").asString();
    const QString documento = col(id, "XML").asString();

    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    const QString ditos = avisos(antes);

    if (c.outroAutoriza) {
        // Nothing built, sent, stored or printed; the operator reads what the row holds.
        EXPECT_EQ(pedidos("/a").size(), enviados);
        EXPECT_TRUE(pedidos("/c").isEmpty());
        EXPECT_EQ(linha(id), guardada);
        EXPECT_EQ(impressos.size(), impressosAntes);
        EXPECT_TRUE(ditos.contains(S("NF já Transmitida!"))) << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(S("alterada em outro terminal"))) << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(S("142260000000123"))) << ditos.toStdString();
        EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), id);
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 100);
        return;
    }
    EXPECT_FALSE(ditos.contains(S("alterada em outro terminal"))) << ditos.toStdString();
    ASSERT_EQ(pedidos("/a").size(), enviados + 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
    EXPECT_TRUE(col(id, "XML").asString().contains(S("<nfeProc")));
    if (c.contingencia) {
        // The receipt handed over goes as it was signed.
        EXPECT_EQ(col(id, "CHAVE").asString(), chave);
        EXPECT_EQ(entre(pedidos("/a").last().corpo, "SignatureValue"), entre(documento.toUtf8(), "SignatureValue"));
    }
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 100);
}

INSTANTIATE_TEST_SUITE_P(, TransmitirDeListaAntiga,
                         ::testing::Values(CasoListaAntiga{"RascunhoQueOutroAutorizou", false, true},
                                           CasoListaAntiga{"ContingenciaQueOutroAutorizou", true, true},
                                           CasoListaAntiga{"RascunhoSoEsteTerminal", false, false},
                                           CasoListaAntiga{"ContingenciaSoEsteTerminal", true, false}),
                         NomeDoCaso<CasoListaAntiga>);

// "Consultar", "Cancelar" and "Excluir" (administrator mode) from a list loaded before
// the other terminal stored a decision on the row (its send's authorisation, its
// query's cancellation): the guard runs on the row as stored, not as the list shows
// it; nothing is asked, queried, sent or deleted, the operator reads the row's state
// and the list shows it. Nobody acting, each button goes on as it always did.
struct CasoGuardaNaLinha {
    const char *nome;
    const char *botao;
    int mostrado;
    int guardado; // 0: nobody else acts
};
void PrintTo(const CasoGuardaNaLinha &c, std::ostream *os) { *os << c.nome; }

using GuardaNaLinhaGuardada = CasosDoisTerminais<CasoGuardaNaLinha>;

TEST_P(GuardaNaLinhaGuardada, DecideNaLinhaComoEstaGuardada)
{
    const CasoGuardaNaLinha &c = GetParam();
    term.config->setADM(true);
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    registraEventos(135);
    const int id = autorizada(55);
    if (c.mostrado != 100)
        executa(S("UPDATE NF SET CSTAT = :C, NPROT = '', XMOTIVO = 'Rejeicao: Falha no Schema XML' WHERE ID = :ID"),
                {{"C", c.mostrado}, {"ID", id}});
    abre(55);
    seleciona(id);
    if (HasFatalFailure())
        return;
    if (c.guardado != 0) {
        BancoTeste::OutroTerminal guardou(*outro.dm, 1);
        guardou.executa(S("UPDATE NF SET CSTAT = :C, NPROT = '142260000000123', XMOTIVO = 'Decidida' WHERE ID = :ID"),
                        {{"C", c.guardado}, {"ID", id}});
    }
    const QStringList guardada = linha(id);
    const qsizetype consultas = pedidos("/c").size(), eventos = pedidos("/e").size();
    const QByteArray botao(c.botao);
    if (c.guardado == 0 && botao == "btnCancelarNF")
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), false); // given up: still queried
    if (c.guardado == 0 && botao == "btnExcluir")
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    clica(c.botao);
    roteiro->aceitaAvisos(false);
    EXPECT_TRUE(roteiro->cumprido());
    const QString ditos = avisos(antes);

    if (c.guardado != 0) {
        EXPECT_TRUE(ditos.contains(TFiscal::MotivoNotaFechada(c.guardado))) << ditos.toStdString();
        EXPECT_EQ(pedidos("/c").size(), consultas);
        EXPECT_EQ(pedidos("/e").size(), eventos);
        EXPECT_EQ(linha(id), guardada);
        EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), id);
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), c.guardado);
        return;
    }
    if (botao == "btnExcluir") {
        EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), 0);
        return;
    }
    EXPECT_EQ(pedidos("/c").size(), consultas + 1);
}

INSTANTIATE_TEST_SUITE_P(
    , GuardaNaLinhaGuardada,
    ::testing::Values(CasoGuardaNaLinha{"ConsultarOutroAutorizou", "btnConsultar", 225, 100},
                      CasoGuardaNaLinha{"ConsultarSoEsteTerminal", "btnConsultar", 225, 0},
                      CasoGuardaNaLinha{"CancelarOutroCancelou", "btnCancelarNF", 100, 101},
                      CasoGuardaNaLinha{"CancelarSoEsteTerminal", "btnCancelarNF", 100, 0},
                      CasoGuardaNaLinha{"ExcluirOutroAutorizou", "btnExcluir", 225, 100},
                      CasoGuardaNaLinha{"ExcluirSoEsteTerminal", "btnExcluir", 225, 0}),
    NomeDoCaso<CasoGuardaNaLinha>);

// "Consultar" from a list loaded before the other terminal stored a decision the list
// lets a query through (an authorisation out of time, a cancellation out of time, a
// denial): the query goes, and its answer that decides nothing (656, 217) is told with
// what the row holds; the row keeps the other terminal's decision, and the list shows
// it. Nobody acting, a settled row keeps its decision the same way, and a rejected one
// takes the answer as always.
struct CasoConsultaDeListaAntiga {
    const char *nome;
    int mostrado;
    int guardado; // 0: nobody else acts
    const char *motivoGuardado;
    int resposta;
    const char *motivoResposta;
};
void PrintTo(const CasoConsultaDeListaAntiga &c, std::ostream *os) { *os << c.nome; }

using ConsultaDeListaAntiga = CasosDoisTerminais<CasoConsultaDeListaAntiga>;

TEST_P(ConsultaDeListaAntiga, ARespostaQueNaoDecideNaoPassaPorCimaDaDecisao)
{
    const CasoConsultaDeListaAntiga &c = GetParam();
    const int id = autorizada(55);
    if (c.mostrado == 150)
        executa(S("UPDATE NF SET CSTAT = 150, XMOTIVO = :M WHERE ID = :ID"),
                {{"M", S(AutorizadaForaDePrazo)}, {"ID", id}});
    else
        executa(S("UPDATE NF SET CSTAT = :C, NPROT = '', XMOTIVO = 'Rejeicao: Falha no Schema XML' WHERE ID = :ID"),
                {{"C", c.mostrado}, {"ID", id}});
    abre(55);
    seleciona(id);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), c.mostrado);
    if (c.guardado != 0) {
        BancoTeste::OutroTerminal decidiu(*outro.dm, 1);
        decidiu.executa(S("UPDATE NF SET CSTAT = :C, NPROT = '142260000000777', XMOTIVO = :M WHERE ID = :ID"),
                        {{"C", c.guardado}, {"M", S(c.motivoGuardado)}, {"ID", id}});
    }
    const QStringList guardada = linha(id);
    consulta(c.resposta, c.motivoResposta);

    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    clica("btnConsultar");
    roteiro->aceitaAvisos(false);
    const QString ditos = avisos(antes);

    ASSERT_EQ(pedidos("/c").size(), 1);
    const int situacao = c.guardado != 0 ? c.guardado : c.mostrado;
    if (TFiscal::NotaDecidida(situacao)) {
        EXPECT_TRUE(ditos.contains(S("Situação gravada: %1 - %2").arg(situacao).arg(guardada[1])))
            << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(
            S("Resposta da consulta, não gravada: %1 - %2").arg(c.resposta).arg(S(c.motivoResposta))))
            << ditos.toStdString();
        EXPECT_EQ(linha(id), guardada);
    } else {
        EXPECT_FALSE(ditos.contains(S("não gravada"))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.resposta);
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S(c.motivoResposta));
    }
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), id);
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), col(id, "CSTAT").asInteger());
}

INSTANTIATE_TEST_SUITE_P(
    , ConsultaDeListaAntiga,
    ::testing::Values(
        CasoConsultaDeListaAntiga{"ForaDePrazoQueOutroCancelou", 150, 151, CanceladaForaDePrazo, 656, ConsumoIndevido},
        CasoConsultaDeListaAntiga{"RejeitadaQueOutroViuAutorizadaForaDePrazo", 225, 150, AutorizadaForaDePrazo, 217,
                                  NaoConsta},
        CasoConsultaDeListaAntiga{"RejeitadaQueOutroViuDenegada", 225, 302,
                                  "Rejeicao: Uso Denegado : Irregularidade fiscal do destinatario", 656,
                                  ConsumoIndevido},
        CasoConsultaDeListaAntiga{"ForaDePrazoSoEsteTerminal", 150, 0, "", 656, ConsumoIndevido},
        CasoConsultaDeListaAntiga{"RejeitadaSoEsteTerminal", 225, 0, "", 217, NaoConsta}),
    NomeDoCaso<CasoConsultaDeListaAntiga>);

// ---------------------------------------------------------------- two sends at once

// This terminal sends a draft from its list. While its call is with the authority,
// the other terminal, which read the row as this one stored it, stores its own build
// of the same draft: the same key, another signature. The authority authorises the
// document this terminal sent (100, or 150 out of time): the row ends authorised with
// that document and its protocol. The other terminal's send of its build is then
// answered as a duplicate, and that answer does not replace the authorisation (the
// other operator is told). Nobody else storing, the send is authorised as it always
// was. An authorisation whose protocol names another key, another digest or another
// environment authorises nothing: nothing of it is written, the other terminal's build
// stays as it stored it, nothing is printed or queried, and the operator is told.
enum class ProtocoloDe { Documento, OutraChave, OutroDigest, OutroAmbiente };

struct CasoEnvioSimultaneo {
    const char *nome;
    bool outroGuarda;
    int cstat = 100;
    ProtocoloDe protocolo = ProtocoloDe::Documento;
};
void PrintTo(const CasoEnvioSimultaneo &c, std::ostream *os) { *os << c.nome; }

using EnvioSimultaneo = CasosDoisTerminais<CasoEnvioSimultaneo>;

TEST_P(EnvioSimultaneo, SoOProtocoloDoDocumentoEnviadoAutoriza)
{
    const CasoEnvioSimultaneo &c = GetParam();
    const int id = nota(65);
    // The other terminal's build of the draft, two minutes apart (dhEmi, hence the
    // signature, differ; the key does not).
    TFiscal outroFiscal(outro.dm.get(), outro.config.get());
    outroFiscal.ID_NF = id;
    const QDateTime agora = QDateTime::currentDateTime();
    QDateTime momento = agora.addSecs(-120);
    if (momento.date().month() != agora.date().month())
        momento = agora.addSecs(120);
    outroFiscal.Agora = [momento] { return momento; };
    TZIDeNFe outraNota;
    QString avisosGeracao;
    outroFiscal.GerarNFe(outraNota, true, &avisosGeracao);
    ASSERT_EQ(outraNota.NotasFiscais().Count(), 1);
    const QString outroDocumento = outraNota.NotasFiscais().Items(0)->XMLOriginal();

    // Before the first batch (this terminal's) is answered, the other terminal reads
    // the row and stores its build over it through its own attachment.
    auto guardou = std::make_shared<std::atomic<bool>>(false);
    const QByteArray motivo =
        c.cstat == 150 ? QByteArray(AutorizadaForaDePrazo) : QByteArray("Autorizado o uso da NF-e");
    autorizaUmaVezPorChave(
        *sefaz,
        [&outroFiscal, &outraNota, guardou, outroGuarda = c.outroGuarda] {
            if (!outroGuarda || guardou->exchange(true))
                return;
            outroFiscal.LerEstado();
            outroFiscal.SalvarRetornoSefaz(outraNota, 0);
        },
        [c, motivo](const SefazFalsa::Requisicao &r) {
            static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
            const QByteArray chave = id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
            const QByteArray tpAmb = c.protocolo == ProtocoloDe::OutroAmbiente ? "1" : "2";
            // Another NFC-e of the issuer: number 999, its own check digit.
            const QString corpo =
                QString::fromLatin1(chave.left(25)) + S("000000999") + QString::fromLatin1(chave.mid(34, 9));
            const QByteArray outraChave = (corpo + QString::number(TChaveNF::calculaDigito(corpo))).toLatin1();
            const QByteArray prot = protocolo(
                c.cstat, motivo, c.protocolo == ProtocoloDe::OutraChave ? outraChave : chave,
                c.protocolo == ProtocoloDe::OutroDigest ? QByteArray("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")
                                                        : entre(r.corpo, "DigestValue"),
                "142260000000123", tpAmb.toInt());
            return respostaDoEnvio(prot, tpAmb);
        });

    const QString ditos = naListaDito(id, 65, "btnTransmitir");
    ASSERT_EQ(pedidos("/a").size(), 1);
    const QByteArray enviado = pedidos("/a").first().corpo;
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_TRUE(enviado.contains("Id=\"NFe" + chave.toLatin1() + "\""));
    if (c.outroGuarda) {
        ASSERT_TRUE(guardou->load());
        ASSERT_TRUE(outroFiscal.EstadoLido.XML == outroDocumento);
        ASSERT_TRUE(outroDocumento.contains(S("Id=\"NFe") + chave + u'"'));
        ASSERT_NE(entre(outroDocumento.toUtf8(), "SignatureValue"), entre(enviado, "SignatureValue"));
    }

    if (c.protocolo != ProtocoloDe::Documento) {
        // Nothing recorded as authorised: the row is the other terminal's build as it
        // stored it; nothing printed, nothing queried; the operator told both.
        const TFiscal::TEstadoNF &doOutro = outroFiscal.EstadoLido;
        EXPECT_TRUE(ditos.contains(
            S("Foi retornado o Status %1 porém não foi possivel obter o status do xml retornado!").arg(c.cstat)))
            << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(linha(id), (QStringList{QString::number(doOutro.CSTAT), doOutro.XMOTIVO, doOutro.NPROT,
                                          doOutro.CHAVE, doOutro.XML}));
        EXPECT_FALSE(col(id, "XML").asString().contains(S("142260000000123")));
        EXPECT_TRUE(impressos.isEmpty());
        EXPECT_TRUE(pedidos("/c").isEmpty());
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 0);
        return;
    }

    // The document sent, authorised, with its protocol; a 100 printed.
    EXPECT_FALSE(ditos.contains(S(Alterada))) << ditos.toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
    const QString guardado = col(id, "XML").asString();
    EXPECT_TRUE(guardado.contains(S("<nfeProc"))) << guardado.left(200).toStdString();
    EXPECT_EQ(entre(guardado.toUtf8(), "SignatureValue"), entre(enviado, "SignatureValue"));
    EXPECT_TRUE(guardado.contains(S("142260000000123")));
    EXPECT_EQ(impressos.size(), c.cstat == 100 ? 1 : 0);
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), c.cstat);
    if (!c.outroGuarda)
        return;

    // The other terminal's send of its own build comes back a duplicate: not stored.
    const QStringList autorizada = linha(id);
    const qsizetype antesOutro = roteiro->textos().size();
    roteiro->aceitaAvisos();
    outraNota.WebServices().Enviar().Limpar();
    // The refusal comes as the component's exception, its answer kept (as Transmitir sends).
    EXPECT_ANY_THROW(outraNota.Enviar(QStringLiteral("1"), false, true, false));
    EXPECT_FALSE(outroFiscal.SalvarRetornoSefaz(outraNota, 1));
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(pedidos("/a").size(), 2);
    EXPECT_EQ(outraNota.WebServices().Enviar().cStat, 204);
    EXPECT_TRUE(outroFiscal.AlteradaEmOutroTerminal);
    EXPECT_TRUE(avisos(antesOutro).contains(S(Alterada))) << avisos(antesOutro).toStdString();
    EXPECT_EQ(linha(id), autorizada);
}

INSTANTIATE_TEST_SUITE_P(
    , EnvioSimultaneo,
    ::testing::Values(
        CasoEnvioSimultaneo{"OutroGuardaSuaGeracaoDuranteOEnvio", true},
        CasoEnvioSimultaneo{"SoEsteTerminal", false},
        CasoEnvioSimultaneo{"OutroGuardaEAutorizadaForaDePrazo", true, 150},
        CasoEnvioSimultaneo{"SoEsteTerminalAutorizadaForaDePrazo", false, 150},
        CasoEnvioSimultaneo{"OutroGuardaEAutorizadaComProtocoloDeOutraChave", true, 100, ProtocoloDe::OutraChave},
        CasoEnvioSimultaneo{"OutroGuardaEAutorizadaComProtocoloDeOutroDigest", true, 100, ProtocoloDe::OutroDigest},
        CasoEnvioSimultaneo{"OutroGuardaEAutorizadaComProtocoloDeOutroAmbiente", true, 100,
                            ProtocoloDe::OutroAmbiente},
        CasoEnvioSimultaneo{"OutroGuardaEForaDePrazoComProtocoloDeOutraChave", true, 150, ProtocoloDe::OutraChave},
        CasoEnvioSimultaneo{"OutroGuardaEForaDePrazoComProtocoloDeOutroDigest", true, 150, ProtocoloDe::OutroDigest},
        CasoEnvioSimultaneo{"OutroGuardaEForaDePrazoComProtocoloDeOutroAmbiente", true, 150,
                            ProtocoloDe::OutroAmbiente}),
    NomeDoCaso<CasoEnvioSimultaneo>);

// ---------------------------------------------------------------- a row held at another terminal

const char *const EmUso = "Esta NF está em uso em outro terminal, que não a liberou a tempo: nada foi gravado.";

// "Transmitir": while the call is with the authority, the other terminal takes the
// row's lock in a transaction it keeps open (storing something of its own). The answer
// (an authorisation) waits for the row as every write does, and the wait runs out: the
// operator reads, in Portuguese, that the note is in use at another terminal, that
// nothing was written and that "Consultar" brings the answer back; nothing is written,
// printed or queried. Once the other terminal lets go, "Consultar" stores the
// authorisation. Nobody holding the row, the answer is stored as always.
TEST_F(DoisTerminaisNF, RespostaDoEnvioComANFEmUsoEmOutroTerminal)
{
    // The authorisation of the last document sent of the key (the digest of its signature).
    SefazFalsa &s = *sefaz;
    sefaz->gera("/c", [&s](const SefazFalsa::Requisicao &r) {
        const QByteArray chave = entre(r.corpo, "chNFe");
        QByteArray digest;
        for (const auto &q : s.requisicoes())
            if (q.caminho == "/a" && q.corpo.contains("Id=\"NFe" + chave))
                digest = entre(q.corpo, "DigestValue");
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cStat>100"
            "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>42</cUF><dhRecbto>2026-12-12T10:16:00-03:00"
            "</dhRecbto><chNFe>" + chave + "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SC-1"
            "</verAplic><chNFe>" + chave + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><nProt>"
            "142260000000123</nProt><digVal>" + digest + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
            "NF-e</xMotivo></infProt></protNFe></retConsSitNFe>",
            0, false};
    });
    for (const bool emUso : {true, false}) {
        SCOPED_TRACE(emUso ? "outro terminal segura a NF" : "só este terminal");
        const int id = nota(65);
        auto trava = std::make_shared<TravaDeOutroTerminal>(*outro.dm);
        sefaz->gera("/a", [trava, id, emUso](const SefazFalsa::Requisicao &r) {
            if (emUso)
                trava->trava(id);
            return respostaDoEnvio(r, 100, "Autorizado o uso da NF-e");
        });
        const qsizetype enviados = pedidos("/a").size(), impressosAntes = impressos.size();
        const QString ditos = naListaDito(id, 65, "btnTransmitir");
        ASSERT_EQ(pedidos("/a").size(), enviados + 1);
        if (!emUso) {
            EXPECT_FALSE(ditos.contains(S(EmUso))) << ditos.toStdString();
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
            EXPECT_EQ(impressos.size(), impressosAntes + 1);
            tela.reset();
            continue;
        }
        EXPECT_TRUE(ditos.contains(S(EmUso))) << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(S("A resposta da SEFAZ não foi gravada: use \"Consultar\"")))
            << ditos.toStdString();
        trava->solta();
        // The build stored before the call stays; nothing of the answer.
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
        const QString xml = col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(S("<NFe"))) << xml.left(200).toStdString();
        EXPECT_FALSE(xml.contains(S("<nfeProc")));
        EXPECT_EQ(impressos.size(), impressosAntes);
        EXPECT_TRUE(pedidos("/c").isEmpty());

        // What the text says: "Consultar" brings the authorisation back.
        roteiro->aceitaAvisos();
        clica("btnConsultar");
        roteiro->aceitaAvisos(false);
        ASSERT_EQ(pedidos("/c").size(), 1);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
        EXPECT_TRUE(col(id, "XML").asString().contains(S("<nfeProc")));
        tela.reset();
    }
}

// "Excluir" (administrator mode): while "Confirma a exclusão da NF selecionada?"
// waits, the other terminal takes the row's lock and keeps it. After "Sim" the
// deletion waits for the row and the wait runs out: told in Portuguese, nothing
// deleted. Nobody holding it, the draft is deleted as before.
TEST_F(DoisTerminaisNF, ExcluirComANFEmUsoEmOutroTerminal)
{
    term.config->setADM(true);
    for (const bool emUso : {true, false}) {
        SCOPED_TRACE(emUso ? "outro terminal segura a NF" : "só este terminal");
        const int id = nota(65);
        const QStringList guardada = linha(id);
        TravaDeOutroTerminal trava(*outro.dm);
        const QString pergunta = S("Confirma a exclusão da NF selecionada?");
        if (emUso)
            duranteODialogo(Dialogos::Tipo::Confirmacao, pergunta, [&] { trava.trava(id); });
        roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
        const QString ditos = naListaDito(id, 65, "btnExcluir");
        roteiro->aoMostrar({});
        EXPECT_TRUE(roteiro->cumprido());
        trava.solta();
        if (emUso) {
            EXPECT_TRUE(ditos.contains(S(EmUso) + S("\r") + TFiscal::ConfiraERefaca(S("exclua-a"))))
                << ditos.toStdString();
            EXPECT_FALSE(ditos.contains(S("Consultar"))) << ditos.toStdString();
            ASSERT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), 1);
            EXPECT_EQ(linha(id), guardada);
        } else {
            EXPECT_FALSE(ditos.contains(S(EmUso))) << ditos.toStdString();
            EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), 0);
        }
        tela.reset();
    }
}

// The NF editor's "Salvar" reads the row with its lock before it builds: a row the
// other terminal holds past the wait is told in Portuguese and nothing of the save is
// kept (the editor stays open with what the operator typed). Nobody holding it, the
// save builds and stores the note as before.
TEST_F(DoisTerminaisNF, SalvarNoEditorComANFEmUsoEmOutroTerminal)
{
    for (const bool emUso : {true, false}) {
        SCOPED_TRACE(emUso ? "outro terminal segura a NF" : "só este terminal");
        const int id = nota(65);
        const QStringList guardada = linha(id);
        TravaDeOutroTerminal trava(*outro.dm);
        TFormNF_2 editor;
        editor.setDono(nullptr);
        editor.setAcao(acEditar);
        editor.setID_NF(id);
        editor.setModelo(65);
        ASSERT_TRUE(Telas::ativa(&editor));
        if (emUso)
            trava.trava(id);
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        QTest::mouseClick(editor.findChild<QPushButton *>(S("btnSalvar")), Qt::LeftButton);
        roteiro->aceitaAvisos(false);
        const QString ditos = avisos(antes);
        trava.solta();
        if (emUso) {
            EXPECT_TRUE(ditos.contains(S(EmUso))) << ditos.toStdString();
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(linha(id), guardada);
            EXPECT_TRUE(col(id, "XML").asString().isEmpty());
        } else {
            EXPECT_FALSE(ditos.contains(S(EmUso))) << ditos.toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000));
            EXPECT_TRUE(col(id, "XML").asString().contains(S("<NFe")));
        }
    }
}

// The NF editor's "Salvar" on a row the authority settled in a status the list lets
// the editor open (a denial: "Provavelmente o cliente deu baixa na IE!"), or one it
// settled after the list was loaded (authorised out of time, 150): the note is not
// built again over the decision; the operator is told. A rejected note (225) is built
// and stored as always.
TEST_F(DoisTerminaisNF, SalvarNoEditorNaoRegeraNotaDecidida)
{
    struct Caso {
        int cstat;
        const char *aviso; // "" when the save goes on
    };
    for (const Caso &c : {Caso{302, "NF com uso denegado!"}, Caso{150, "NF já Transmitida!"}, Caso{225, ""}}) {
        SCOPED_TRACE(c.cstat);
        const int id = autorizada(65);
        executa(S("UPDATE NF SET CSTAT = :C, XMOTIVO = 'Decidida' WHERE ID = :ID"), {{"C", c.cstat}, {"ID", id}});
        const QStringList guardada = linha(id);
        TFormNF_2 editor;
        editor.setDono(nullptr);
        editor.setAcao(acEditar);
        editor.setID_NF(id);
        editor.setModelo(65);
        ASSERT_TRUE(Telas::ativa(&editor));
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        QTest::mouseClick(editor.findChild<QPushButton *>(S("btnSalvar")), Qt::LeftButton);
        roteiro->aceitaAvisos(false);
        const QString ditos = avisos(antes);
        if (*c.aviso) {
            EXPECT_TRUE(ditos.contains(S(c.aviso))) << ditos.toStdString();
            EXPECT_EQ(linha(id), guardada);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000)) << ditos.toStdString();
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
            EXPECT_FALSE(col(id, "XML").asString().contains(S("<nfeProc")));
        }
    }
}

// A move inside a caller's own transaction (the editor builds and stores inside its
// save's): a row held at another terminal past the wait makes the move write nothing
// and tell it, and the caller's work in that transaction is still committed whole.
// Nobody holding the row, the move writes inside the caller's work.
TEST_F(DoisTerminaisNF, MovimentoComANFEmUsoDeixaATransacaoDoChamadorInteira)
{
    for (const bool emUso : {true, false}) {
        SCOPED_TRACE(emUso ? "outro terminal segura a NF" : "só este terminal");
        const int id = nota(65), outra = nota(65);
        TFiscal f = fiscal();
        f.ID_NF = id;
        const TFiscal::TEstadoNF lido = f.LerEstado();
        TravaDeOutroTerminal trava(*outro.dm);
        if (emUso)
            trava.trava(id);
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        bool movido = !emUso;
        {
            TGuardaTransacao guarda(term.dm->Transacao());
            term.dm->Comando(S("UPDATE NF SET INFCPL = 'TRABALHO DO CHAMADOR' WHERE ID = :ID"), {{"ID", outra}});
            EXPECT_NO_THROW(movido = f.MoverEstado(
                                lido,
                                [&] {
                                    term.dm->Comando(S("UPDATE NF SET XMOTIVO = 'MOVIDA' WHERE ID = :ID"),
                                                     {{"ID", id}});
                                },
                                S("Repita a operação.")));
            EXPECT_NO_THROW(guarda.commit());
        }
        roteiro->aceitaAvisos(false);
        trava.solta();
        const QString ditos = avisos(antes);
        EXPECT_EQ(col(outra, "INFCPL").asString(), S("TRABALHO DO CHAMADOR"));
        EXPECT_EQ(movido, !emUso);
        EXPECT_EQ(f.AlteradaEmOutroTerminal, emUso);
        if (emUso) {
            EXPECT_EQ(ditos, S(EmUso) + S("\rRepita a operação."));
            EXPECT_TRUE(col(id, "XMOTIVO").asString().isEmpty());
        } else {
            EXPECT_TRUE(ditos.isEmpty()) << ditos.toStdString();
            EXPECT_EQ(col(id, "XMOTIVO").asString(), S("MOVIDA"));
        }
    }
}

} // namespace
