// The shop's switches (contingency, its server, the environment) on two terminals of
// one database. Another terminal, a second program object on the same database,
// switches one; this terminal, which loaded its settings before, decides its next
// document on the switch as stored, without a restart, and its fiscal settings show
// and keep what is stored.
#include "FixturaTelaNF.h"

#include "app/RegistroFormularios.h"
#include "database/TipoConexao.h"
#include "fiscal/UnitConfigFiscal.h"
#include "platform/core/Literais.h"
#include "testutil/telas/Telas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using ::Literais::S;

const char *const MotivoContingencia = "Gerada em contingência, transmitir o mais rápido possível!";
const char *const AvisoModoContingencia = "O sistema se encontra em modo de \"CONTINGÊNCIA\"";

class ChavesDaLojaNF : public TelaNFDoisTerminais
{
protected:
    // The other terminal stores a switch as its fiscal settings do: over the value
    // stored now.
    void outroMuda(void (TConfig::*setter)(bool), bool valor)
    {
        outro.config->LeChavesDaLoja();
        (outro.config.get()->*setter)(valor);
    }
    void outroMudaServidor(int servidor)
    {
        outro.config->LeChavesDaLoja();
        outro.config->setNFServidorOffLine(servidor);
    }
    QString guardado(const char *campo)
    {
        return valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = :C"), {{"C", S(campo)}}).asString();
    }
    // This terminal's list on NF `id`, pressing "Transmitir"; the warnings shown meanwhile.
    QString transmiteNaLista(int id, int modelo)
    {
        TelaNF::abre().setModeloIndice(modelo == 65 ? 1 : 0);
        seleciona(id);
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        clica("btnTransmitir");
        roteiro->aceitaAvisos(false);
        tela.reset();
        return roteiro->textos().mid(antes).join(S(" | "));
    }
    static QString tag(const QString &xml, const char *nome)
    {
        const QRegularExpression re(S("<%1>([^<]*)</%1>").arg(S(nome)));
        return re.match(xml).captured(1);
    }
    // The emission type in an access key.
    static QString tipoNaChave(const QString &chave) { return chave.mid(34, 1); }
};

// ---------------------------------------------------------------- "Transmitir" from the NF list

// Contingency switched at the other terminal holds at this one from the next note on.
// Switched on: this terminal's "Transmitir" of an NFC-e draft issues it offline (99,
// tpEmis 9, printed, nothing sent). Switched off: its "Transmitir" of an NFC-e it issued
// in contingency sends it as it was signed, instead of refusing it.
TEST_F(ChavesDaLojaNF, ContingenciaLigadaNoOutroTerminalEmiteORascunhoOffline)
{
    ASSERT_FALSE(term.config->NF_Contigencia());
    const int id = nota(65);
    outroMuda(&TConfig::setNF_Contigencia, true);
    impressos.clear();

    const QString ditos = transmiteNaLista(id, 65);
    EXPECT_TRUE(pedidos("/a").isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString() << ditos.toStdString();
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S(MotivoContingencia));
    EXPECT_EQ(tipoNaChave(col(id, "CHAVE").asString()), S("9"));
    const QString xml = col(id, "XML").asString();
    EXPECT_EQ(tag(xml, "tpEmis"), S("9"));
    EXPECT_FALSE(tag(xml, "xJust").isEmpty());
    // The consumer's copy and the establishment's.
    EXPECT_EQ(impressos.size(), 2);
}

TEST_F(ChavesDaLojaNF, ContingenciaDesligadaNoOutroTerminalTransmiteANotaDeContingencia)
{
    term.config->setNF_Contigencia(true);
    const int id = nota(65);
    transmiteNaLista(id, 65);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    const QString chave = col(id, "CHAVE").asString();
    const QString assinada = col(id, "XML").asString();
    ASSERT_TRUE(pedidos("/a").isEmpty());

    outroMuda(&TConfig::setNF_Contigencia, false);
    ASSERT_TRUE(term.config->NF_Contigencia()); // as this terminal last read it
    const QString ditos = transmiteNaLista(id, 65);
    EXPECT_FALSE(ditos.contains(S(AvisoModoContingencia))) << ditos.toStdString();
    ASSERT_EQ(pedidos("/a").size(), 1);
    const QByteArray enviado = pedidos("/a").last().corpo;
    EXPECT_TRUE(enviado.contains("Id=\"NFe" + chave.toLatin1() + "\""));
    EXPECT_EQ(entre(enviado, "tpEmis"), "9");
    EXPECT_EQ(entre(enviado, "SignatureValue"), entre(assinada.toUtf8(), "SignatureValue"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_FALSE(term.config->NF_Contigencia());
}

// A road decides on its start's reading to its end. While this terminal's "Transmitir"
// asks for the consumer's document (inside the build, after the emission type was
// decided), the other terminal switches contingency on: this note still goes as a
// normal one, sent and authorised, never stored as a contingency note of a normal
// document. The next note is issued in contingency.
TEST_F(ChavesDaLojaNF, UmaEstradaDecideSobreALeituraDoSeuInicio)
{
    executa(S("UPDATE CLIENTES SET CPF = '', CNPJ = '' WHERE ID = 1"));
    const int primeira = nota(65);
    const int segunda = nota(65);
    const QString pedido = S("Informe o CNPJ ou CPF do consumidor");
    auto feito = std::make_shared<bool>(false);
    roteiro->aoMostrar([this, pedido, feito](const Dialogos::Pedido &p) {
        if (*feito || p.tipo != Dialogos::Tipo::EntradaCNPJCPF || !(p.instrucao + u'\n' + p.texto).contains(pedido))
            return;
        *feito = true;
        outroMuda(&TConfig::setNF_Contigencia, true);
    });
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, pedido, false);
    transmiteNaLista(primeira, 65);
    roteiro->aoMostrar({});
    ASSERT_TRUE(*feito);
    ASSERT_EQ(guardado("NF_CONTIGENCIA"), S("TRUE"));
    ASSERT_EQ(pedidos("/a").size(), 1);
    EXPECT_EQ(entre(pedidos("/a").last().corpo, "tpEmis"), "1");
    EXPECT_EQ(col(primeira, "CSTAT").asInteger(), 100) << col(primeira, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(tipoNaChave(col(primeira, "CHAVE").asString()), S("1"));

    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, pedido, false);
    transmiteNaLista(segunda, 65);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos("/a").size(), 1);
    EXPECT_EQ(col(segunda, "CSTAT").asInteger(), 99) << col(segunda, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(tipoNaChave(col(segunda, "CHAVE").asString()), S("9"));
}

// ---------------------------------------------------------------- the builder called alone

// The builder and the component's set-up, called by a road of their own, read the
// switches as stored too: the emission type, the contingency server and the environment
// the other terminal chose.
struct CasoMontagem {
    const char *nome;
    int modelo;
    bool contingencia, producao;
    int servidor; // -1: as the company's state has it
    const char *tpEmis, *tpAmb;
    TZIDeTipoEmissao forma;
    TZIDeTipoAmbiente ambiente;
};
void PrintTo(const CasoMontagem &c, std::ostream *os) { *os << c.nome; }

class MontagemComAsChavesDoOutro : public ChavesDaLojaNF, public ::testing::WithParamInterface<CasoMontagem>
{
};

TEST_P(MontagemComAsChavesDoOutro, TipoDeEmissaoEAmbienteComoGuardados)
{
    const CasoMontagem &c = GetParam();
    // This terminal holds normal emission in homologation, served by the other
    // contingency server than the case's.
    if (c.servidor >= 0)
        term.config->setNFServidorOffLine(1 - c.servidor);
    const int id = nota(c.modelo);
    if (c.servidor >= 0)
        outroMudaServidor(c.servidor);
    outroMuda(&TConfig::setNF_Contigencia, c.contingencia);
    outroMuda(&TConfig::setNF_AmbienteProducao, c.producao);

    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = id;
    f.GerarNFe(nfe, false);
    const QString xml = nfe.NotasFiscais().Items(0)->XMLAssinado();
    EXPECT_EQ(tag(xml, "tpEmis"), S(c.tpEmis));
    EXPECT_EQ(tag(xml, "tpAmb"), S(c.tpAmb));
    EXPECT_EQ(nfe.Configuracoes().Geral().FormaEmissao(), c.forma);
    EXPECT_EQ(nfe.Configuracoes().WebServices().Ambiente(), c.ambiente);
}

INSTANTIATE_TEST_SUITE_P(
    , MontagemComAsChavesDoOutro,
    ::testing::Values(CasoMontagem{"NFCeOffline", 65, true, false, -1, "9", "2", TZIDeTipoEmissao::teOffLine,
                                   TZIDeTipoAmbiente::taHomologacao},
                      CasoMontagem{"NFeNoSVCAN", 55, true, false, 1, "6", "2", TZIDeTipoEmissao::teSVCAN,
                                   TZIDeTipoAmbiente::taHomologacao},
                      CasoMontagem{"NFeNoSVCRS", 55, true, false, 0, "7", "2", TZIDeTipoEmissao::teSVCRS,
                                   TZIDeTipoAmbiente::taHomologacao},
                      CasoMontagem{"NFeEmProducao", 55, false, true, -1, "1", "1", TZIDeTipoEmissao::teNormal,
                                   TZIDeTipoAmbiente::taProducao}),
    [](const ::testing::TestParamInfo<CasoMontagem> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- "Configurações Fiscais"

// Each switch as the other terminal stored it: the screen opened afterwards shows it,
// and saving another setting there leaves it as stored.
struct CasoTela {
    const char *nome;
    const char *campo;
    const char *guardado;
};
void PrintTo(const CasoTela &c, std::ostream *os) { *os << c.nome; }

class TelaComAsChavesDoOutro : public ChavesDaLojaNF, public ::testing::WithParamInterface<CasoTela>
{
};

TEST_P(TelaComAsChavesDoOutro, MostraOGuardadoESalvarOutraCoisaNaoODesfaz)
{
    const CasoTela &c = GetParam();
    term.config->setNFServidorOffLine(0);
    const QString campo = S(c.campo);
    if (campo == S("NF_SERVIDOR_OFFLINE"))
        outroMudaServidor(1);
    else if (campo == S("NF_CONTIGENCIA"))
        outroMuda(&TConfig::setNF_Contigencia, true);
    else
        outroMuda(&TConfig::setNF_AmbienteProducao, true);
    ASSERT_EQ(guardado(c.campo), S(c.guardado));

    {
        TFormConfigFiscal configuracoes;
        ASSERT_TRUE(Telas::ativa(&configuracoes));
        auto *contingencia = configuracoes.findChild<QCheckBox *>(S("CheckBoxContigencia"));
        auto *producao = configuracoes.findChild<QCheckBox *>(S("CheckBoxAmbienteProducao"));
        auto *servidor = configuracoes.findChild<QComboBox *>(S("ComboBoxServidorOffline"));
        ASSERT_TRUE(contingencia && producao && servidor);
        EXPECT_EQ(contingencia->isChecked(), campo == S("NF_CONTIGENCIA"));
        EXPECT_EQ(producao->isChecked(), campo == S("NF_AMBIENTE_PRODUCAO"));
        EXPECT_EQ(servidor->currentIndex(), campo == S("NF_SERVIDOR_OFFLINE") ? 1 : 0);
        // The operator changes a margin of the receipt and closes.
        auto *margem = configuracoes.findChild<QLineEdit *>(S("EditMargEsqNFC"));
        ASSERT_TRUE(margem);
        margem->setText(S("7"));
        configuracoes.close();
    }
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(term.config->NF_Cupom_Margem_Esq(), 7);
    EXPECT_EQ(guardado(c.campo), S(c.guardado));
    EXPECT_EQ(guardado("NF_CONTIGENCIA") == S("TRUE"), campo == S("NF_CONTIGENCIA"));
    EXPECT_EQ(guardado("NF_AMBIENTE_PRODUCAO") == S("TRUE"), campo == S("NF_AMBIENTE_PRODUCAO"));
}

INSTANTIATE_TEST_SUITE_P(, TelaComAsChavesDoOutro,
                         ::testing::Values(CasoTela{"Contingencia", "NF_CONTIGENCIA", "TRUE"},
                                           CasoTela{"AmbienteDeProducao", "NF_AMBIENTE_PRODUCAO", "TRUE"},
                                           CasoTela{"ServidorNacional", "NF_SERVIDOR_OFFLINE", "1"}),
                         [](const ::testing::TestParamInfo<CasoTela> &i) { return std::string(i.param.nome); });

// The other terminal switches contingency on while this terminal's screen is open; the
// operator there changes only the environment, which is written over the switches as
// stored then. Closing leaves the other terminal's contingency as it stored it.
TEST_F(ChavesDaLojaNF, TelaAbertaNaoDesfazOQueOOutroTrocouMeioTempo)
{
    {
        TFormConfigFiscal configuracoes;
        ASSERT_TRUE(Telas::ativa(&configuracoes));
        auto *contingencia = configuracoes.findChild<QCheckBox *>(S("CheckBoxContigencia"));
        auto *producao = configuracoes.findChild<QCheckBox *>(S("CheckBoxAmbienteProducao"));
        ASSERT_TRUE(contingencia && producao);
        EXPECT_FALSE(contingencia->isChecked());
        outroMuda(&TConfig::setNF_Contigencia, true);
        // The operator reloads the certificate data and switches the environment.
        configuracoes.findChild<QPushButton *>(S("btnCarregarDadosCertificado"))->click();
        producao->click();
        ASSERT_TRUE(producao->isChecked());
        EXPECT_FALSE(contingencia->isChecked());
        configuracoes.close();
    }
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(guardado("NF_CONTIGENCIA"), S("TRUE"));
    EXPECT_EQ(guardado("NF_AMBIENTE_PRODUCAO"), S("TRUE"));
}

// A contingency server stored as something that is not a number is no server, and
// only an NF-e is ever built or sent on one: out of contingency, and in contingency
// for the NFC-e (signed offline, tpEmis 9, printed, nothing sent), "Transmitir" goes on
// and says nothing of it. The fiscal settings say it, show no server, store none
// unless the operator chooses one, and store the one chosen.
TEST_F(ChavesDaLojaNF, ServidorGuardadoQueNaoEhNumeroNaoEhUsadoEEhDitoPeloNome)
{
    outro.config->GravaConfig(S("NF_SERVIDOR_OFFLINE"), S("RS"));
    {
        SCOPED_TRACE("fora da contingência");
        const int id = nota(65);
        const QString ditos = transmiteNaLista(id, 65);
        EXPECT_FALSE(ditos.contains(S("NF_SERVIDOR_OFFLINE"))) << ditos.toStdString();
        EXPECT_EQ(pedidos("/a").size(), 1);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    }
    {
        SCOPED_TRACE("NFC-e na contingência");
        const qsizetype enviados = pedidos("/a").size();
        outro.config->GravaConfig(S("NF_CONTIGENCIA"), S("TRUE"));
        const int id = nota(65);
        impressos.clear();
        const QString ditos = transmiteNaLista(id, 65);
        EXPECT_FALSE(ditos.contains(S("NF_SERVIDOR_OFFLINE"))) << ditos.toStdString();
        EXPECT_EQ(pedidos("/a").size(), enviados);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S(MotivoContingencia));
        EXPECT_EQ(tipoNaChave(col(id, "CHAVE").asString()), S("9"));
        EXPECT_EQ(tag(col(id, "XML").asString(), "tpEmis"), S("9"));
        // The consumer's copy and the establishment's.
        EXPECT_EQ(impressos.size(), 2);
    }
    outro.config->GravaConfig(S("NF_CONTIGENCIA"), S("FALSE"));

    for (const bool escolhe : {false, true}) {
        SCOPED_TRACE(escolhe ? "o operador escolhe o servidor" : "o operador não escolhe");
        roteiro->espera(Dialogos::Tipo::Aviso, S("NF_SERVIDOR_OFFLINE"));
        TFormConfigFiscal configuracoes;
        ASSERT_TRUE(Telas::ativa(&configuracoes));
        EXPECT_TRUE(roteiro->cumprido());
        auto *servidor = configuracoes.findChild<QComboBox *>(S("ComboBoxServidorOffline"));
        ASSERT_TRUE(servidor);
        EXPECT_EQ(servidor->currentIndex(), -1);
        if (escolhe) {
            servidor->setCurrentIndex(0);
            Q_EMIT servidor->activated(0);
        }
        configuracoes.close();
        EXPECT_EQ(guardado("NF_SERVIDOR_OFFLINE"), escolhe ? S("0") : S("RS"));
    }
}

// ---------------------------------------------------------------- an NF-e in contingency

// The fake authority serves the contingency servers' sections too (at the state's own
// paths): what tells them apart is the emission type of the document sent.
class NFeNaContingencia : public ChavesDaLojaNF
{
protected:
    void SetUp() override
    {
        ChavesDaLojaNF::SetUp();
        if (HasFatalFailure())
            return;
        contingenciaNosServicosDoEstado();
    }
    // The other terminal switches contingency on, with the server stored as `servidor`.
    void contingencia(const char *servidor)
    {
        outro.config->GravaConfig(S("NF_SERVIDOR_OFFLINE"), S(servidor));
        outro.config->GravaConfig(S("NF_CONTIGENCIA"), S("TRUE"));
    }
    QStringList linha(int id)
    {
        QStringList r;
        for (const char *c : {"CHAVE", "CSTAT", "XMOTIVO", "NPROT", "XML"})
            r << col(id, c).asString();
        return r;
    }
};

const char *const TextoServidorIlegivel = "A configuração NF_SERVIDOR_OFFLINE gravada no banco (\"RS\") não é um número "
                                     "válido. Escolha o servidor de contingência nas Configurações Fiscais.";

// "Transmitir" of an NF-e in contingency: a note is built on the server the shop
// stored (its emission type) and sent to it; a key already handed over (98) goes as
// its stored document, to that server. A server stored as something that is not a
// number stops these alone: nothing is sent nor queried; the note to build stays
// pending with the cause, which the list tells, whether or not it stored a document
// before (a note rejected earlier keeps that document); the stored document of a key
// handed over stays as it was, and the operator is told which setting.
struct CasoNFeNaContingencia {
    const char *nome;
    const char *servidor; // as stored
    bool chaveEntregue;   // a key registered (98) with its stored document
    const char *tpEmis;   // of the document sent; null: nothing goes
    bool rejeitadaAntes = false; // sent out of contingency before and rejected: its document stored
};
void PrintTo(const CasoNFeNaContingencia &c, std::ostream *os) { *os << c.nome; }

class TransmitirNFeNaContingencia : public NFeNaContingencia,
                                    public ::testing::WithParamInterface<CasoNFeNaContingencia>
{
};

TEST_P(TransmitirNFeNaContingencia, SoOServidorIlegivelParaANFe)
{
    const CasoNFeNaContingencia &c = GetParam();
    const int id = nota(55);
    if (c.chaveEntregue) {
        // Built and stored out of contingency, then its key registered.
        TZIDeNFe nfe;
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = id;
        roteiro->aceitaAvisos();
        f.GerarNFe(nfe, true);
        ASSERT_TRUE(f.SalvarRetornoSefaz(nfe, 0));
        roteiro->aceitaAvisos(false);
        executa(S("UPDATE NF SET CSTAT = 98, XMOTIVO = 'Chave gerada pelo sistema!' WHERE ID = :ID"), {{"ID", id}});
        ASSERT_EQ(tag(col(id, "XML").asString(), "tpEmis"), S("1"));
    }
    if (c.rejeitadaAntes) {
        autoriza(225, "Rejeicao: Falha no Schema XML");
        roteiro->aceitaAvisos();
        fiscal().TransmitirNF(id, 55, 0);
        roteiro->aceitaAvisos(false);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 225);
        ASSERT_FALSE(col(id, "XML").asString().isEmpty());
        // A query would find the note unknown there: none may go.
        consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
        autoriza();
        sefaz->limpa();
    }
    contingencia(c.servidor);
    const QStringList antes = linha(id);
    impressos.clear();
    if (!c.tpEmis && c.chaveEntregue)
        roteiro->espera(Dialogos::Tipo::Erro, S(TextoServidorIlegivel));
    const QString ditos = transmiteNaLista(id, 55);
    EXPECT_TRUE(roteiro->cumprido()) << ditos.toStdString();

    if (c.tpEmis) {
        ASSERT_EQ(pedidos("/a").size(), 1);
        EXPECT_EQ(entre(pedidos("/a").first().corpo, "tpEmis"), QByteArray(c.tpEmis));
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(tipoNaChave(col(id, "CHAVE").asString()), c.chaveEntregue ? S("1") : S(c.tpEmis));
        EXPECT_TRUE(col(id, "XML").asString().contains(S("<nfeProc")));
        EXPECT_EQ(impressos.size(), 1);
        EXPECT_FALSE(ditos.contains(S("NF_SERVIDOR_OFFLINE"))) << ditos.toStdString();
        return;
    }
    EXPECT_TRUE(pedidos("/a").isEmpty());
    EXPECT_TRUE(pedidos("/c").isEmpty());
    EXPECT_TRUE(impressos.isEmpty());
    if (c.chaveEntregue) {
        EXPECT_EQ(linha(id), antes);
        return;
    }
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(id, "XML").asString() == antes[4]) << "o documento guardado mudou";
    EXPECT_TRUE(col(id, "XMOTIVO").asString().contains(S(TextoServidorIlegivel)))
        << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(ditos.contains(S("A NF-e não foi gerada e ficou pendente")) && ditos.contains(S(TextoServidorIlegivel)))
        << ditos.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    , TransmitirNFeNaContingencia,
    ::testing::Values(CasoNFeNaContingencia{"NoServidorRS", "0", false, "7"},
                      CasoNFeNaContingencia{"NoServidorAN", "1", false, "6"},
                      CasoNFeNaContingencia{"ServidorIlegivel", "RS", false, nullptr},
                      CasoNFeNaContingencia{"ServidorIlegivelComXMLGuardado", "RS", false, nullptr, true},
                      CasoNFeNaContingencia{"ChaveEntregueNoServidorRS", "0", true, "1"},
                      CasoNFeNaContingencia{"ChaveEntregueComServidorIlegivel", "RS", true, nullptr}),
    [](const ::testing::TestParamInfo<CasoNFeNaContingencia> &i) { return std::string(i.param.nome); });

// The editor's save builds the NF-e: in contingency on a server stored as something
// that is not a number, the build stops and says which setting; the note's rows stay
// saved, without a document. On a server that can be read, the signed document of
// emission type 7 is stored.
TEST_F(NFeNaContingencia, SalvarNoEditorSobreServidorIlegivelNaoGeraEDiz)
{
    // An NF-e is saved only for a client of its own (not the walk-in consumer).
    const int cliente = valor(S("INSERT INTO CLIENTES (INDIEDEST, CPF, RAZAO, LOGRADOURO, NUMERO, BAIRRO, COD_MUNIC, "
                                "MUNICIPIO, UF, CEP, ATIVO) VALUES (9, '11144477735', 'CLIENTE DA NFE', 'RUA A', '10', "
                                "'CENTRO', 4205407, 'FLORIANOPOLIS', 'SC', 88010000, TRUE) RETURNING ID"))
                            .asInteger();
    for (const char *servidor : {"0", "RS"}) {
        SCOPED_TRACE(servidor);
        const int id = nota(55);
        executa(S("UPDATE NF SET ID_CLIENTE = :C WHERE ID = :ID"), {{"C", cliente}, {"ID", id}});
        contingencia(servidor);
        const bool ilegivel = QByteArray(servidor) == "RS";
        if (ilegivel)
            roteiro->espera(Dialogos::Tipo::Aviso, S(TextoServidorIlegivel));
        {
            TFormNF_2 editor;
            editor.setDono(nullptr);
            editor.setAcao(acEditar);
            editor.setID_NF(id);
            editor.setModelo(55);
            ASSERT_TRUE(Telas::ativa(&editor));
            QPushButton *salvar = editor.findChild<QPushButton *>(S("btnSalvar"));
            ASSERT_TRUE(salvar);
            QTest::mouseClick(salvar, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000));
        }
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_TRUE(pedidos("/a").isEmpty());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = :ID"), {{"ID", id}}), 1);
        const QString xml = col(id, "XML").asString();
        if (ilegivel) {
            EXPECT_TRUE(xml.isEmpty()) << xml.left(200).toStdString();
        } else {
            EXPECT_EQ(tag(xml, "tpEmis"), S("7"));
            EXPECT_EQ(tipoNaChave(col(id, "CHAVE").asString()), S("7"));
        }
    }
}

// Every other road of an NF-e uses no document built on the server: in contingency
// with a server that can be read, a query and an event go to its services; with one
// stored as something that is not a number they go on all the same (to the state's
// own services), as does a voiding, and each answer is stored as it is today.
struct CasoOutraEstrada {
    const char *nome;
    const char *estrada; // "consulta", "cancelamento", "inutilizacao"
    const char *servidor;
};
void PrintTo(const CasoOutraEstrada &c, std::ostream *os) { *os << c.nome; }

class OutraEstradaDaNFeNaContingencia : public NFeNaContingencia,
                                        public ::testing::WithParamInterface<CasoOutraEstrada>
{
};

TEST_P(OutraEstradaDaNFeNaContingencia, SegueComQualquerServidor)
{
    const CasoOutraEstrada &c = GetParam();
    const QByteArray estrada(c.estrada);
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    registraEventos(135);
    sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
    int id = 0;
    if (estrada == "cancelamento") {
        id = autorizada(55);
    } else {
        // Sent out of contingency and refused: built, stored, pending.
        id = nota(55);
        autoriza(225, "Rejeicao: Falha no Schema XML");
        roteiro->aceitaAvisos();
        fiscal().TransmitirNF(id, 55, 0);
        roteiro->aceitaAvisos(false);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 225);
    }
    sefaz->limpa();
    contingencia(c.servidor);

    TFiscal f = fiscal();
    f.ID_NF = id;
    f.Modelo = 55;
    if (estrada == "consulta") {
        f.ConsultarNF();
        ASSERT_EQ(pedidos("/c").size(), 1);
        EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), col(id, "CHAVE").asString().toLatin1());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 217) << col(id, "XMOTIVO").asString().toStdString();
    } else if (estrada == "cancelamento") {
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true,
                        S("Cliente desistiu da compra no balcao"));
        f.CancelarNF();
        ASSERT_EQ(pedidos("/e").size(), 1);
        EXPECT_EQ(entre(pedidos("/e").first().corpo, "tpEvento"), QByteArray("110111"));
        EXPECT_TRUE(valor(S("SELECT XML FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}})
                        .asString()
                        .contains(S("<procEventoNFe")));
    } else {
        EXPECT_TRUE(f.InutilizarNF());
        ASSERT_EQ(pedidos("/i").size(), 1);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 102) << col(id, "XMOTIVO").asString().toStdString();
    }
    EXPECT_TRUE(roteiro->cumprido());
    for (const QString &t : roteiro->textos())
        EXPECT_FALSE(t.contains(S("NF_SERVIDOR_OFFLINE"))) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    , OutraEstradaDaNFeNaContingencia,
    ::testing::Values(CasoOutraEstrada{"ConsultaNoServidorRS", "consulta", "0"},
                      CasoOutraEstrada{"ConsultaComServidorIlegivel", "consulta", "RS"},
                      CasoOutraEstrada{"CancelamentoNoServidorRS", "cancelamento", "0"},
                      CasoOutraEstrada{"CancelamentoComServidorIlegivel", "cancelamento", "RS"},
                      CasoOutraEstrada{"InutilizacaoNoServidorRS", "inutilizacao", "0"},
                      CasoOutraEstrada{"InutilizacaoComServidorIlegivel", "inutilizacao", "RS"}),
    [](const ::testing::TestParamInfo<CasoOutraEstrada> &i) { return std::string(i.param.nome); });

} // namespace
