// The shop's switches (contingency, its server, the environment) read again as
// they are stored: two terminals on one database, each with its own settings
// object and its own attachment (embedded engine).
#include "AmbienteConfig.h"

#include "database/QVDB.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"

#include <tuple>

namespace {

using namespace AmbienteConfig;

// Terminal A reads what terminal B stored.
class ChavesDaLoja : public DoisTerminais
{
protected:
    void SetUp() override
    {
        abre(0);
        if (HasFatalFailure())
            return;
        a->setUFEmissor(QStringLiteral("SC")); // served by SVC-AN (1)
        a->setNFServidorOffLine(0);
    }
    // Contingency, environment and server as A holds them.
    std::tuple<bool, bool, int> deA() const
    {
        return {a->NF_Contigencia(), a->NF_AmbienteProducao(), a->NFServidorOffLine()};
    }
};

// One stored switch as terminal B left it (`guardado` null: no row), read by A, which
// held contingency and environment on (`ligadasAntes`) or off, and the server 0.
struct CasoLeitura {
    const char *nome;
    bool ligadasAntes;
    const char *campo;
    const char *guardado;
    bool contigencia, producao;
    int servidor;
};
void PrintTo(const CasoLeitura &c, std::ostream *os) { *os << c.nome; }

class LeituraDasChaves : public ChavesDaLoja, public ::testing::WithParamInterface<CasoLeitura>
{
};

TEST_P(LeituraDasChaves, ComoOCarregamentoLeria)
{
    const CasoLeitura &c = GetParam();
    a->setNF_Contigencia(c.ligadasAntes);
    a->setNF_AmbienteProducao(c.ligadasAntes);
    if (c.guardado)
        gravaConfig(*dmB, QString::fromLatin1(c.campo), QString::fromLatin1(c.guardado));
    else
        excluiConfig(*dmB, QString::fromLatin1(c.campo));
    // Held until read again.
    EXPECT_EQ(deA(), std::make_tuple(c.ligadasAntes, c.ligadasAntes, 0));
    a->LeChavesDaLoja();
    EXPECT_EQ(deA(), std::make_tuple(c.contigencia, c.producao, c.servidor));
    // The reading writes nothing: an absent switch stays absent.
    bool existe = false;
    valorConfig(*dmA, QString::fromLatin1(c.campo), &existe);
    EXPECT_EQ(existe, c.guardado != nullptr);
    // A settings object of its own that loads now holds the same.
    TConfig novo(pastaB.path());
    novo.setDataModulo(dmB.get());
    novo.Carrega();
    EXPECT_EQ(std::make_tuple(novo.NF_Contigencia(), novo.NF_AmbienteProducao(), novo.NFServidorOffLine()),
              std::make_tuple(c.contigencia, c.producao, c.servidor));
}

INSTANTIATE_TEST_SUITE_P(
    , LeituraDasChaves,
    ::testing::Values(CasoLeitura{"ContingenciaLigada", false, "NF_CONTIGENCIA", "TRUE", true, false, 0},
                      CasoLeitura{"ContingenciaEmMinusculasComBrancos", false, "NF_CONTIGENCIA", " true ", true, false, 0},
                      CasoLeitura{"ContingenciaDesligada", true, "NF_CONTIGENCIA", "FALSE", false, true, 0},
                      CasoLeitura{"ContingenciaComoDigito1", true, "NF_CONTIGENCIA", "1", false, true, 0},
                      CasoLeitura{"ContingenciaSemLinhaEhDesligada", true, "NF_CONTIGENCIA", nullptr, false, true, 0},
                      CasoLeitura{"AmbienteDeProducao", false, "NF_AMBIENTE_PRODUCAO", "TRUE", false, true, 0},
                      CasoLeitura{"AmbienteDeHomologacao", true, "NF_AMBIENTE_PRODUCAO", "FALSE", true, false, 0},
                      CasoLeitura{"AmbienteSemLinhaEhHomologacao", true, "NF_AMBIENTE_PRODUCAO", nullptr, true, false, 0},
                      CasoLeitura{"ServidorNacional", false, "NF_SERVIDOR_OFFLINE", "1", false, false, 1},
                      CasoLeitura{"ServidorComBrancos", false, "NF_SERVIDOR_OFFLINE", " 1 ", false, false, 1},
                      CasoLeitura{"ServidorSemLinhaSegueOEstado", false, "NF_SERVIDOR_OFFLINE", nullptr, false, false, 1}),
    [](const ::testing::TestParamInfo<CasoLeitura> &i) { return std::string(i.param.nome); });

// In contingency too, a stored server that is not a number is held as none and told
// by name, and the reading goes on: only an NF-e built or sent in contingency uses the
// server, and only its server getter refuses. Any choice then stores a server.
TEST_F(ChavesDaLoja, ServidorQueNaoEhNumeroEhDitoPeloNomeEQualquerEscolhaOGrava)
{
    gravaConfig(*dmB, "NF_CONTIGENCIA", "TRUE");
    gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "RS");
    EXPECT_NO_THROW(a->LeChavesDaLoja());
    // The switches read are held; no server is taken for the unreadable one.
    EXPECT_EQ(deA(), std::make_tuple(true, false, -1));
    const QString texto = a->ServidorOffLineIlegivel();
    EXPECT_TRUE(texto.contains(QStringLiteral("NF_SERVIDOR_OFFLINE")) && texto.contains(QStringLiteral("\"RS\""))
                && texto.contains(QStringLiteral("não é um número válido")))
        << texto.toStdString();
    // The server an NF-e would be issued on is refused with that very text.
    try {
        a->NFServidorOffLineDaEmissao();
        ADD_FAILURE() << "um servidor guardado como texto foi aceito para a emissão";
    } catch (const EQVConfig &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), texto);
    }
    // A road's scope opens on it and holds the same.
    {
        TChavesDaLoja escopo(*a);
        EXPECT_EQ(deA(), std::make_tuple(true, false, -1));
    }
    a->setNFServidorOffLine(0); // the choice equals what the load held: stored all the same
    EXPECT_EQ(valorConfig(*dmA, "NF_SERVIDOR_OFFLINE"), "0");
    EXPECT_TRUE(a->ServidorOffLineIlegivel().isEmpty());
    EXPECT_EQ(a->NFServidorOffLineDaEmissao(), 0);
    gravaConfig(*dmB, "NF_CONTIGENCIA", "FALSE");
    {
        TChavesDaLoja escopo(*a);
        EXPECT_EQ(deA(), std::make_tuple(false, false, 0));
    }
}

// A database that cannot be read still stops the reading, whatever is stored: every
// held switch stays as it was, a road's scope is left closed, and a caller that holds
// its failed reading (a screen) runs on the switches as they were held.
TEST_F(ChavesDaLoja, BancoQueNaoPodeSerLidoParaALeitura)
{
    a->setNF_Contigencia(true);
    gravaConfig(*dmB, "NF_CONTIGENCIA", "FALSE");
    gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "1");
    TFbConexao &conexao = dmA->Conexao();
    const QString banco = conexao.banco();
    conexao.desconecta();
    conexao.setBanco(pastaBanco.filePath(QStringLiteral("nao-existe.fdb")));
    try {
        a->LeChavesDaLoja();
        ADD_FAILURE() << "a leitura de um banco inacessível não falhou";
    } catch (const EQVConfig &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro ao ler as configurações de emissão da "
                                                                          "loja!\r")))
            << e.what();
    }
    EXPECT_EQ(deA(), std::make_tuple(true, false, 0));
    EXPECT_THROW(TChavesDaLoja escopo(*a), EQVConfig);
    conexao.setBanco(banco);
    {
        TChavesDaLoja tela(*a, TChavesDaLoja::JaLidas{});
        EXPECT_NO_THROW({ TChavesDaLoja certificado(*a); });
        EXPECT_EQ(deA(), std::make_tuple(true, false, 0));
    }
    TChavesDaLoja proxima(*a);
    EXPECT_EQ(deA(), std::make_tuple(false, false, 1));
}

// A road decides on the reading of its start: a scope opened inside it (a builder or
// the component's set-up that the road calls) reads nothing, and the next road reads anew.
TEST_F(ChavesDaLoja, SoOEscopoMaisExternoLe)
{
    {
        TChavesDaLoja estrada(*a);
        gravaConfig(*dmB, "NF_CONTIGENCIA", "TRUE");
        gravaConfig(*dmB, "NF_AMBIENTE_PRODUCAO", "TRUE");
        gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "1");
        {
            TChavesDaLoja construtor(*a);
            TChavesDaLoja configuracao(a.get());
            EXPECT_EQ(deA(), std::make_tuple(false, false, 0));
        }
        EXPECT_EQ(deA(), std::make_tuple(false, false, 0));
    }
    TChavesDaLoja proxima(*a);
    EXPECT_EQ(deA(), std::make_tuple(true, true, 1));
}

// A reading the caller took itself (a screen that shows the switches) is held as a
// road's: what the caller runs meanwhile decides on it, a server it could not read
// included.
TEST_F(ChavesDaLoja, LeituraDoChamadorValeParaOQueEleRoda)
{
    gravaConfig(*dmB, "NF_CONTIGENCIA", "TRUE");
    gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "RS");
    EXPECT_NO_THROW(a->LeChavesDaLoja());
    {
        TChavesDaLoja tela(*a, TChavesDaLoja::JaLidas{});
        gravaConfig(*dmB, "NF_CONTIGENCIA", "FALSE");
        gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "0");
        EXPECT_NO_THROW({ TChavesDaLoja certificado(*a); });
        EXPECT_EQ(deA(), std::make_tuple(true, false, -1));
        EXPECT_FALSE(a->ServidorOffLineIlegivel().isEmpty());
    }
    gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "1");
    TChavesDaLoja proxima(*a);
    EXPECT_EQ(deA(), std::make_tuple(false, false, 1));
    EXPECT_TRUE(a->ServidorOffLineIlegivel().isEmpty());
}

// Out of contingency no document is built on the server: one stored as something
// that is not a number is held as none and told, and the reading goes on.
TEST_F(ChavesDaLoja, ServidorQueNaoEhNumeroForaDaContingenciaNaoParaAEmissao)
{
    gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "RS");
    EXPECT_NO_THROW({ TChavesDaLoja escopo(*a); });
    EXPECT_EQ(deA(), std::make_tuple(false, false, -1));
    EXPECT_TRUE(a->ServidorOffLineIlegivel().contains(QStringLiteral("\"RS\"")))
        << a->ServidorOffLineIlegivel().toStdString();
    gravaConfig(*dmB, "NF_SERVIDOR_OFFLINE", "0");
    a->LeChavesDaLoja();
    EXPECT_TRUE(a->ServidorOffLineIlegivel().isEmpty());
    EXPECT_EQ(deA(), std::make_tuple(false, false, 0));
}

// The reading runs on a statement of its own: the rows a caller is walking on the
// database object's shared query stay where they were; and a transaction it had to
// open is closed again.
TEST_F(ChavesDaLoja, LeituraNaoMexeNaConsultaCompartilhadaNemDeixaTransacaoAberta)
{
    gravaConfig(*dmB, "NF_CONTIGENCIA", "TRUE");
    TFbQuery &q = dmA->Consulta(QStringLiteral("SELECT CAMPO FROM CONFIG ORDER BY CAMPO"));
    const int linhas = q.quantidade();
    ASSERT_GT(linhas, 2);
    q.proximo();
    const QString segunda = q.campo(QStringLiteral("CAMPO")).asString();
    dmA->Transacao().commit();
    ASSERT_FALSE(dmA->Transacao().ativa());

    a->LeChavesDaLoja();
    EXPECT_TRUE(a->NF_Contigencia());
    EXPECT_FALSE(dmA->Transacao().ativa());
    EXPECT_EQ(q.sql(), QStringLiteral("SELECT CAMPO FROM CONFIG ORDER BY CAMPO"));
    EXPECT_EQ(q.quantidade(), linhas);
    EXPECT_EQ(q.posicao(), 1);
    EXPECT_EQ(q.campo(QStringLiteral("CAMPO")).asString(), segunda);
}

// Without a database object there is nothing to read: the scope holds what was loaded.
TEST_F(ChavesDaLoja, SemBancoOEscopoNaoLe)
{
    TConfig semBanco(pastaB.path());
    ASSERT_FALSE(semBanco.temDataModulo());
    EXPECT_NO_THROW({
        TChavesDaLoja escopo(semBanco);
        TChavesDaLoja nenhum(nullptr);
    });
    EXPECT_FALSE(semBanco.NF_Contigencia());
    EXPECT_THROW(semBanco.LeChavesDaLoja(), EQVConfig);
}

} // namespace
