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
#include "platform/core/Literais.h"
#include "testutil/banco/BancoTeste.h"
#include "testutil/telas/Telas.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <atomic>

namespace {

using ::Literais::S;

const char *const Alterada = "Esta NF foi alterada em outro terminal enquanto esta operação aguardava: nada foi gravado.";
const char *const MotivoContingencia = "Gerada em contingência, transmitir o mais rápido possível!";

class DoisTerminaisNF : public TelaNF
{
protected:
    void SetUp() override
    {
        TelaNF::SetUp();
        if (HasFatalFailure())
            return;
        TFormNF::setAguardar([](int) {});
        TRegistroFormularios::limpa();
        // The other terminal: its own program folder and settings, the same database.
        outro.abre(term.pasta.filePath(S("db.fdb")), tcWindowsLocalEmbarcado, 2);
        if (HasFatalFailure())
            return;
        ConfiguraEmissorTeste(*outro.config, pasta.path());
        outro.config->setNF_Local_Arquivos(pasta.filePath(S("docs-outro")));
    }
    void TearDown() override
    {
        roteiro->aoMostrar({});
        tela.reset();
        TFormNF::setAguardar({});
        TRegistroFormularios::limpa();
        TelaNF::TearDown();
    }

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

    Terminal outro;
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
    sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cStat>217"
            "</cStat><xMotivo>Rejeicao: NF-e nao consta na base de dados da SEFAZ</xMotivo><cUF>42</cUF><dhRecbto>"
            "2026-12-12T10:15:00-03:00</dhRecbto><chNFe>" + entre(r.corpo, "chNFe") + "</chNFe></retConsSitNFe>",
            0, false};
    });

    const QString pedido = S("Informe o CNPJ ou CPF do consumidor");
    if (c.outroImprime)
        duranteODialogo(Dialogos::Tipo::EntradaCNPJCPF, pedido, [&] { outroImprime(id); });
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, pedido, false);
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    naLista(id, 65, "btnTransmitir");
    roteiro->aceitaAvisos(false);
    roteiro->aoMostrar({});
    ASSERT_TRUE(roteiro->cumprido());
    const QString ditos = avisos(antes);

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
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        naLista(id, 65, "btnExcluir");
        roteiro->aceitaAvisos(false);
        roteiro->aoMostrar({});
        EXPECT_TRUE(roteiro->cumprido());
        const QString ditos = avisos(antes);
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
// over it (nothing of this terminal's send is written, and no query follows).
TEST_F(DoisTerminaisNF, SegundoEnvioNaoGuardaSobreOPrimeiro)
{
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
        return SefazFalsa::Cenario{200, {},
                                   "<retEnviNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1"
                                   "</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>42</cUF>"
                                   "<dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>" + prot + "</retEnviNFe>",
                                   0, false};
    });
    const int id = nota(55);
    const QString aviso = S("Foi retornado o Status 100 porém não foi possivel obter o status do xml retornado!");
    duranteODialogo(Dialogos::Tipo::Aviso, aviso, [&] { outroTransmite(id, 55, 0); });
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    naLista(id, 55, "btnTransmitir");
    roteiro->aceitaAvisos(false);
    roteiro->aoMostrar({});
    const QString ditos = avisos(antes);
    EXPECT_TRUE(ditos.contains(aviso)) << ditos.toStdString();
    EXPECT_TRUE(ditos.contains(S(Alterada))) << ditos.toStdString();
    EXPECT_EQ(pedidos("/a").size(), 2);
    EXPECT_TRUE(pedidos("/c").isEmpty());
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
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        naLista(id, 55, "btnConsultar");
        roteiro->aceitaAvisos(false);
        roteiro->aoMostrar({});
        const QString ditos = avisos(antes);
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
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        naLista(id, 65, "btnInutilizar");
        roteiro->aceitaAvisos(false);
        roteiro->aoMostrar({});
        const QString ditos = avisos(antes);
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
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cStat>217"
            "</cStat><xMotivo>Rejeicao: NF-e nao consta na base de dados da SEFAZ</xMotivo><cUF>42</cUF><dhRecbto>"
            "2026-12-12T10:15:00-03:00</dhRecbto><chNFe>" + entre(r.corpo, "chNFe") + "</chNFe></retConsSitNFe>",
            0, false};
    });
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    naLista(id, 55, "btnConsultar");
    roteiro->aceitaAvisos(false);
    const QString ditos = avisos(antes);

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

} // namespace
