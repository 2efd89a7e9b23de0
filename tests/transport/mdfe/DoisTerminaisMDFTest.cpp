// Two terminals on one MDF row: the other terminal, a second program object on the
// same database file with its own settings, acts while an operation of this one waits
// on its dialog (a build's warning, a question). Each operation writes only over the
// row as it read it: a row changed meanwhile is told and kept as the other terminal
// left it. Beside each case, nobody acts at the other terminal and the operation goes
// as it always did.
#include "AutoridadeMDF.h"

#include "../TelasTransporte.h"

#include "database/TipoConexao.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/banco/BancoTeste.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString kCiot = QStringLiteral("123456789012");
// The warning every build of a manifest with a CIOT shows.
const QString kAvisoCiot = QStringLiteral("O CIOT 123456789012 não é enviado no MDF-e");
const QString kAlterado = QStringLiteral("Este MDF foi alterado em outro terminal enquanto esta operação aguardava");
const QString kMotivoContingencia = QStringLiteral("Gerada em contingência, transmitir o mais rápido possível!");

struct CasoOutroTerminal {
    const char *nome;
    bool outroAge; // the other terminal acts while this one waits on its dialog
};

void PrintTo(const CasoOutroTerminal &c, std::ostream *os) { *os << c.nome; }

class TerminaisMDF : public EmissaoMDFAutoridade
{
protected:
    void SetUp() override
    {
        EmissaoMDFAutoridade::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(arquivosOutro.isValid());
        outro.abre(term.pasta.filePath(QStringLiteral("db.fdb")), tcWindowsLocalEmbarcado, 2);
        if (HasFatalFailure())
            return;
        // The other terminal's own settings ([FISCAL] of its Config.ini: certificate,
        // schemas, folders) and its services table; the company's are shared.
        ConfiguraEmissorTeste(*outro.config, arquivosOutro.path());
        ASSERT_TRUE(QFile::copy(term.pasta.filePath(QStringLiteral("ZIDeMDFeServicos.ini")),
                                outro.pasta.filePath(QStringLiteral("ZIDeMDFeServicos.ini"))));
        outro.config->GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    }

    // Contingency as both terminals read it from the company's settings.
    void contingencia(bool ligada)
    {
        cfg().setNF_Contigencia(ligada);
        outro.config->setNF_Contigencia(ligada);
    }

    // A draft a save built while contingency was on: its manifest signed in
    // contingency (tpEmis 2), status 0 and no reason; every build of the row shows
    // the CIOT warning.
    int rascunhoEmContingencia()
    {
        const int id = comCiot(novo());
        contingencia(true);
        TMDF m = operacao(id);
        mdfe::TZIDeMDFe componente;
        roteiro->espera(Dialogos::Tipo::Aviso, kAvisoCiot);
        m.GeraMDFe(componente, true);
        EXPECT_TRUE(m.GravaRetorno(componente, 0));
        contingencia(false);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        EXPECT_EQ(col(id, "CHAVE").asString().mid(34, 1), QStringLiteral("2"));
        return id;
    }
    // Row `id` built and stored as a draft here (its key is the one every later build
    // keeps), then built again by the other terminal from the row as its operator
    // changed it (the additional information): the same key, another signature. The
    // other build's XML; the row keeps this terminal's draft.
    QString construcaoDoOutro(int id)
    {
        {
            TMDF m = operacao(id);
            QBuffer b;
            b.open(QIODevice::ReadWrite);
            m.CarregaXML(b);
            mdfe::TZIDeMDFe componente;
            m.GeraMDFe(componente, true);
            EXPECT_TRUE(m.GravaRetorno(componente, 0));
        }
        executa(QStringLiteral("UPDATE MDF SET INFCPL = 'CARGA CONFERIDA NO OUTRO TERMINAL' WHERE ID = :ID"),
                {{"ID", id}});
        QString xml;
        {
            const NoTerminal la(outro);
            TMDF b(outro.dm.get(), outro.config.get());
            b.ID_MDF = id;
            QBuffer buf;
            buf.open(QIODevice::ReadWrite);
            b.CarregaXML(buf);
            mdfe::TZIDeMDFe componente;
            b.GeraMDFe(componente, true);
            EXPECT_EQ(componente.Manifestos().Items(0)->NumID(), col(id, "CHAVE").asString());
            xml = componente.Manifestos().Items(0)->XMLOriginal();
        }
        executa(QStringLiteral("UPDATE MDF SET INFCPL = '' WHERE ID = :ID"), {{"ID", id}});
        EXPECT_TRUE(xml.contains(QStringLiteral("CARGA CONFERIDA NO OUTRO TERMINAL")));
        return xml;
    }
    int comCiot(int id)
    {
        executa(QStringLiteral("UPDATE MDF SET CIOT = :C WHERE ID = :ID"), {{"C", kCiot}, {"ID", id}});
        return id;
    }

    // `acao` as the other terminal's operator does it: meanwhile the program's settings
    // and database are that terminal's, and its dialogs are answered by its own script.
    void noOutroTerminal(const std::function<void(RoteiroDialogos &)> &acao)
    {
        const NoTerminal la(outro);
        RoteiroDialogos roteiroOutro;
        acao(roteiroOutro);
        EXPECT_TRUE(roteiroOutro.cumprido()) << roteiroOutro.textos().join(QLatin1Char('\n')).toStdString();
    }
    // The other terminal's MDF-e list, on row `id`, pressing `botao`.
    static void pelaListaDoOutro(int id, const char *botao)
    {
        TFormMDF lista;
        ASSERT_TRUE(Telas::ativa(&lista));
        selecionaLinha(&lista, "DBGridDados", lista.Dados(), id);
        QTest::mouseClick(lista.findChild<QPushButton *>(QString::fromLatin1(botao)), Qt::LeftButton);
    }
    // This terminal's MDF-e editor, open on row `id`, its plate typed over with "ZZZ9Z99"
    // (not saved yet).
    void editaPlaca(int id, std::unique_ptr<TFormMDF2> &editor)
    {
        editor = std::make_unique<TFormMDF2>();
        editor->setAcao(acEditar);
        editor->setID_MDF(id);
        ASSERT_TRUE(Telas::ativa(editor.get()));
        auto *placa = editor->findChild<QLineEdit *>(QStringLiteral("EditPLACA"));
        ASSERT_TRUE(QTest::qWaitFor([placa] { return !placa->text().isEmpty(); }, 3000));
        placa->setFocus();
        placa->selectAll();
        QTest::keyClicks(placa, QStringLiteral("ZZZ9Z99"));
    }
    // The other terminal prints the row's DAMDFE from its list.
    void outroImprime(int id)
    {
        noOutroTerminal([id](RoteiroDialogos &) { pelaListaDoOutro(id, "btnImprimir"); });
    }
    // The other terminal transmits the row from its list (its build's warning answered).
    void outroTransmite(int id)
    {
        noOutroTerminal([id](RoteiroDialogos &r) {
            r.espera(Dialogos::Tipo::Aviso, kAvisoCiot);
            pelaListaDoOutro(id, "btnTransmitir");
        });
    }
    // `acao` runs once, while the first dialog of this terminal holding `trecho` waits
    // for its operator.
    void aoMostrar(const QString &trecho, std::function<void()> acao)
    {
        auto feito = std::make_shared<bool>(false);
        roteiro->aoMostrar([feito, trecho, acao](const Dialogos::Pedido &p) {
            if (*feito || !(p.instrucao + QLatin1Char('\n') + p.texto).contains(trecho))
                return;
            *feito = true;
            acao();
        });
    }
    // This terminal's MDF-e list, on its only row `id`.
    void abreLista(int id)
    {
        lista = std::make_unique<TFormMDF>();
        ASSERT_TRUE(Telas::ativa(lista.get()));
        ASSERT_EQ(lista->Dados().campo(QStringLiteral("ID")).asInteger(), id);
    }
    void clica(const char *botao)
    {
        QTest::mouseClick(lista->findChild<QPushButton *>(QString::fromLatin1(botao)), Qt::LeftButton);
    }
    // The row's status as this terminal's list shows it.
    int statusNaLista() const { return lista->Dados().campo(QStringLiteral("CSTAT")).asInteger(); }
    // The manifest sent, as the authority received it.
    static QString enviado(const SefazFalsa::Requisicao &r) { return QString::fromUtf8(r.pedido); }

    // The manifest K1 signed in contingency and printed (its DAMDFE travels with the
    // cargo) reaches the authority by this terminal's next "Transmitir", as it was
    // signed: same key, same signature.
    void transmiteOImpresso(int id, const QStringList &rascunho)
    {
        saida.pedidos.clear();
        const qsizetype antes = pedidos(AutoridadeMDFe::CaminhoSinc).size();
        clica("btnTransmitir");
        const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
        ASSERT_EQ(envios.size(), antes + 1);
        EXPECT_TRUE(enviado(envios.last()).contains(QStringLiteral("Id=\"MDFe") + rascunho[0] + u'"'));
        EXPECT_EQ(entre(enviado(envios.last()), QStringLiteral("tpEmis")), QStringLiteral("2"));
        EXPECT_EQ(entre(enviado(envios.last()), QStringLiteral("SignatureValue")),
                  entre(rascunho[4], QStringLiteral("SignatureValue")));
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "CHAVE").asString(), rascunho[0]);
        EXPECT_TRUE(autoridade->conhece(rascunho[0].toLatin1()));
    }
    // The row as the other terminal's printout left it: 99 with the contingency reason,
    // the key and XML of the draft it printed (`rascunho`), one DAMDFE printed in
    // contingency under that key.
    void confereEntregue(int id, const QStringList &rascunho)
    {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
        EXPECT_EQ(col(id, "XMOTIVO").asString(), kMotivoContingencia);
        EXPECT_EQ(col(id, "CHAVE").asString(), rascunho[0]);
        EXPECT_EQ(col(id, "XML").asString(), rascunho[4]);
        EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
        ASSERT_EQ(saida.pedidos.size(), 1u);
        const QString impresso = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
        EXPECT_TRUE(impresso.contains(QStringLiteral("CONTINGÊNCIA"))) << impresso.toStdString();
        EXPECT_TRUE(QString(impresso).remove(QLatin1Char(' ')).contains(rascunho[0])) << impresso.toStdString();
    }

    Terminal outro;
    QTemporaryDir arquivosOutro;
    std::unique_ptr<TFormMDF> lista;
};

class DoisTerminaisMDF : public TerminaisMDF, public ::testing::WithParamInterface<CasoOutroTerminal>
{
protected:
    // With the case's other terminal acting: `acao` runs once, while the first dialog
    // of this terminal holding `trecho` waits for its operator.
    void duranteODialogo(const QString &trecho, std::function<void()> acao)
    {
        if (GetParam().outroAge)
            aoMostrar(trecho, std::move(acao));
    }
};

const auto kCasos = ::testing::Values(CasoOutroTerminal{"AnotherTerminalActs", true},
                                      CasoOutroTerminal{"NobodyElseActs", false});
const auto kNomeCaso = [](const ::testing::TestParamInfo<CasoOutroTerminal> &i) { return std::string(i.param.nome); };

// "Transmitir" out of contingency on a draft signed in contingency: while its build's
// CIOT warning waits, the other terminal prints the draft from its list, and its
// DAMDFE leaves with the cargo under key K1 (99). This terminal then stores and sends
// nothing, says so, and shows the row as the print left it; its next "Transmitir"
// sends K1 as it was signed. Alone, the draft is built again normally and sent.
using TransmitirContraImpressao = DoisTerminaisMDF;

TEST_P(TransmitirContraImpressao, ADraftPrintedElsewhereMeanwhileIsNotRebuiltAndLaterGoesAsPrinted)
{
    const int id = rascunhoEmContingencia();
    const QStringList rascunho = linhaInteira(id);
    abreLista(id);
    saida.pedidos.clear();
    roteiro->espera(Dialogos::Tipo::Aviso, kAvisoCiot);
    duranteODialogo(kAvisoCiot, [this, id] { outroImprime(id); });
    if (GetParam().outroAge)
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": nada foi gravado."));
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    if (!GetParam().outroAge) {
        const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
        ASSERT_EQ(envios.size(), 1);
        EXPECT_EQ(entre(enviado(envios[0]), QStringLiteral("tpEmis")), QStringLiteral("1"));
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_NE(col(id, "CHAVE").asString(), rascunho[0]);
        EXPECT_EQ(statusNaLista(), 100);
        return;
    }
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoSinc).isEmpty());
    confereEntregue(id, rascunho);
    EXPECT_EQ(statusNaLista(), 99);
    transmiteOImpresso(id, rascunho);
}

INSTANTIATE_TEST_SUITE_P(, TransmitirContraImpressao, kCasos, kNomeCaso);

// "Excluir" (administrator mode) on a draft signed in contingency: while "Confirma a
// exclusão...?" waits, the other terminal prints the draft. "Sim" then deletes
// nothing: the row is decided again, under its lock, after the question; it stays
// as the print left it, to be transmitted. Alone, the draft is deleted.
using ExcluirContraImpressao = DoisTerminaisMDF;

TEST_P(ExcluirContraImpressao, AYesGivenAfterAPrintElsewhereDeletesNothing)
{
    const int id = rascunhoEmContingencia();
    const QStringList rascunho = linhaInteira(id);
    term.config->setADM(true);
    abreLista(id);
    saida.pedidos.clear();
    const QString pergunta = QStringLiteral("Confirma a exclusão da MDF selecionada?");
    roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
    duranteODialogo(pergunta, [this, id] { outroImprime(id); });
    if (GetParam().outroAge)
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": nada foi excluído."));
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    const int linhas = conta(QStringLiteral("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), id);
    if (!GetParam().outroAge) {
        EXPECT_EQ(linhas, 0);
        EXPECT_EQ(lista->Quantidade(), 0);
        return;
    }
    ASSERT_EQ(linhas, 1);
    confereEntregue(id, rascunho);
    EXPECT_EQ(lista->Dados().campo(QStringLiteral("ID")).asInteger(), id);
    EXPECT_EQ(statusNaLista(), 99);
    transmiteOImpresso(id, rascunho);
}

INSTANTIATE_TEST_SUITE_P(, ExcluirContraImpressao, kCasos, kNomeCaso);

// Two terminals send the same draft: while this terminal's build warning waits, the
// other terminal transmits the row and stores the authorisation. This terminal then
// stores and sends nothing: one manifest reaches the authority, and the row keeps its
// key, protocol and DAMDFE. Alone, this terminal's send is the one.
using DoisEnvios = DoisTerminaisMDF;

TEST_P(DoisEnvios, TheLaterSendNeitherStoresNorSendsOverTheEarlierOne)
{
    const int id = comCiot(novo());
    abreLista(id);
    roteiro->espera(Dialogos::Tipo::Aviso, kAvisoCiot);
    duranteODialogo(kAvisoCiot, [this, id] { outroTransmite(id); });
    if (GetParam().outroAge)
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": nada foi gravado."));
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
    ASSERT_EQ(envios.size(), 1);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(enviado(envios[0]).contains(QStringLiteral("Id=\"MDFe") + chave + u'"'));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    ASSERT_TRUE(autoridade->conhece(chave.toLatin1()));
    EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(autoridade->manifesto(chave.toLatin1()).nProt));
    EXPECT_TRUE(xmlDe(id).contains("<mdfeProc"));
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(QString(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento)).remove(QLatin1Char(' ')).contains(chave));
    EXPECT_EQ(statusNaLista(), 100);
}

INSTANTIATE_TEST_SUITE_P(, DoisEnvios, kCasos, kNomeCaso);

// The editor's "Salvar" on a draft signed in contingency: the typed plate is stored,
// and while the build's CIOT warning waits the other terminal prints the draft. The
// new manifest is then not stored over it (told): the row keeps the key and XML its
// DAMDFE travels with, as 99, and is sent so. Alone, the save stores the new manifest,
// a draft signed normally.
using SalvarContraImpressao = DoisTerminaisMDF;

TEST_P(SalvarContraImpressao, TheManifestBuiltIsNotStoredOverADraftPrintedElsewhereMeanwhile)
{
    const int id = rascunhoEmContingencia();
    const QStringList rascunho = linhaInteira(id);
    saida.pedidos.clear();
    std::unique_ptr<TFormMDF2> editor;
    editaPlaca(id, editor);
    if (HasFatalFailure())
        return;
    roteiro->espera(Dialogos::Tipo::Aviso, kAvisoCiot);
    duranteODialogo(kAvisoCiot, [this, id] { outroImprime(id); });
    if (GetParam().outroAge)
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": o manifesto não foi gravado."));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btnSalvar")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(col(id, "VEIC_PLACA").asString(), QStringLiteral("ZZZ9Z99"));
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoSinc).isEmpty());

    if (!GetParam().outroAge) {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        EXPECT_TRUE(col(id, "XMOTIVO").asString().isEmpty());
        const QString chave = col(id, "CHAVE").asString();
        EXPECT_NE(chave, rascunho[0]);
        EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1"));
        EXPECT_TRUE(xmlDe(id).contains("<placa>ZZZ9Z99</placa>"));
        EXPECT_TRUE(saida.pedidos.empty());
        return;
    }
    confereEntregue(id, rascunho);
    abreLista(id);
    transmiteOImpresso(id, rascunho);
}

INSTANTIATE_TEST_SUITE_P(, SalvarContraImpressao, kCasos, kNomeCaso);

// The list was loaded with the row a draft; the other terminal then transmitted it
// (authorised). "Transmitir" on the row as the list still shows it builds and sends
// nothing: the authorised manifest and its protocol stay, told to the operator, and
// the list shows it. With nobody else, the draft is sent.
using TransmitirDeListaAntiga = DoisTerminaisMDF;

TEST_P(TransmitirDeListaAntiga, ARowAuthorisedElsewhereSinceTheListLoadedIsNotBuiltOver)
{
    const int id = comCiot(novo());
    abreLista(id);
    if (GetParam().outroAge) {
        outroTransmite(id);
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 100);
        saida.pedidos.clear();
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": nada foi gravado."));
    } else {
        roteiro->espera(Dialogos::Tipo::Aviso, kAvisoCiot);
    }
    const QStringList antes = linhaInteira(id);
    ASSERT_EQ(statusNaLista(), 0);
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoSinc).size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(statusNaLista(), 100);
    if (GetParam().outroAge) {
        EXPECT_EQ(linhaInteira(id), antes);
        EXPECT_TRUE(saida.pedidos.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(, TransmitirDeListaAntiga, kCasos, kNomeCaso);

// The authority authorises the manifest this terminal sent while, during the call,
// the other terminal stored its own build of the same draft through its own
// attachment: the same key, another signature (its additional information differs).
// The authorisation is kept with the manifest it authorises: the row ends authorised
// with the document sent and its protocol, and its DAMDFE is printed. Alone, the same
// send ends the same way.
using AutorizacaoSobreOutraConstrucao = DoisTerminaisMDF;

using AutoridadeTransporte::ProtocoloDe;

TEST_P(AutorizacaoSobreOutraConstrucao, TheAuthorisationIsKeptWithTheManifestSent)
{
    const int id = novo();
    const QString xmlOutro = construcaoDoOutro(id);
    ASSERT_FALSE(HasFailure());
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);

    TDataModulo *banco = outro.dm.get();
    const bool outroAge = GetParam().outroAge;
    QString assinaturaEnviada;
    sefaz->gera(AutoridadeMDFe::CaminhoSinc, [&, banco, id, outroAge](const SefazFalsa::Requisicao &r) {
        assinaturaEnviada = entre(QString::fromUtf8(r.pedido), QStringLiteral("SignatureValue"));
        if (outroAge) {
            BancoTeste::OutroTerminal la(*banco, 1);
            la.executa(QStringLiteral("UPDATE MDF SET CHAVE = :C, CSTAT = 0, XMOTIVO = '', NPROT = '', XML = :X "
                                      "WHERE ID = :ID"),
                       {{QStringLiteral("C"), chave}, {QStringLiteral("X"), xmlOutro}, {QStringLiteral("ID"), id}});
        }
        return autorizacaoDoEnviado(r.pedido, "941240000077777");
    });
    abreLista(id);
    saida.pedidos.clear();
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    ASSERT_FALSE(assinaturaEnviada.isEmpty());
    ASSERT_NE(assinaturaEnviada, entre(xmlOutro, QStringLiteral("SignatureValue")));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), QStringLiteral("941240000077777"));
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<mdfeProc")));
    EXPECT_TRUE(xml.contains(QStringLiteral("941240000077777")));
    EXPECT_EQ(entre(xml, QStringLiteral("SignatureValue")), assinaturaEnviada);
    EXPECT_FALSE(xml.contains(QStringLiteral("CARGA CONFERIDA NO OUTRO TERMINAL")));
    EXPECT_EQ(statusNaLista(), 100);
    ASSERT_EQ(saida.pedidos.size(), 1u) << "the DAMDFE of the authorised manifest";
}

INSTANTIATE_TEST_SUITE_P(, AutorizacaoSobreOutraConstrucao, kCasos, kNomeCaso);

// The send is answered 100 with a protocol of another manifest: of another digest, of
// another key, of another environment. Nothing is recorded as authorised and no
// DAMDFE is printed: alone, the row keeps the manifest as built and sent (no mdfeProc,
// no protocol) with status 0 and the reason telling to query the key, and the
// operator reads it; when the other terminal stored its own build of the key during
// the call, that build stays and the answer is told as not stored; a manifest in
// contingency keeps its 99, key and XML. Beside each, the protocol of the manifest
// sent authorises it and prints its DAMDFE, as always.
struct CasoProtocolo {
    const char *nome;
    ProtocoloDe protocolo;
    bool outroAge;     // the other terminal stores its build of the key during the call
    bool contingencia; // the row holds a manifest in contingency (99)
};

void PrintTo(const CasoProtocolo &c, std::ostream *os) { *os << c.nome; }

class ProtocoloDeOutroManifesto : public TerminaisMDF, public ::testing::WithParamInterface<CasoProtocolo>
{
};

TEST_P(ProtocoloDeOutroManifesto, AnAuthorisationOfAnotherManifestRecordsAndPrintsNothing)
{
    const CasoProtocolo &c = GetParam();
    const QString semProtocolo = ProtocoloDFe::MotivoSemProtocolo(100);
    QStringList guardada;
    const int id = c.contingencia ? emContingencia(guardada) : novo();
    const QString xmlOutro = c.outroAge ? construcaoDoOutro(id) : QString();
    ASSERT_FALSE(HasFailure());

    TDataModulo *banco = outro.dm.get();
    const QString chaveGuardada = col(id, "CHAVE").asString();
    auto enviadoAgora = std::make_shared<QString>();
    sefaz->gera(AutoridadeMDFe::CaminhoSinc, [=](const SefazFalsa::Requisicao &r) {
        *enviadoAgora = enviado(r);
        if (c.outroAge) {
            BancoTeste::OutroTerminal la(*banco, 1);
            la.executa(QStringLiteral("UPDATE MDF SET CHAVE = :C, CSTAT = 0, XMOTIVO = '', NPROT = '', XML = :X "
                                      "WHERE ID = :ID"),
                       {{QStringLiteral("C"), chaveGuardada}, {QStringLiteral("X"), xmlOutro},
                        {QStringLiteral("ID"), id}});
        }
        return autorizacaoDoEnviado(r.pedido, "941240000066666", c.protocolo);
    });
    abreLista(id);
    saida.pedidos.clear();
    const bool doEnviado = c.protocolo == ProtocoloDe::Enviado;
    if (!doEnviado) {
        if (c.contingencia)
            roteiro->espera(Dialogos::Tipo::Aviso,
                            QStringLiteral("O MDF continua em contingência (99) e deve ser transmitido de novo:\n")
                                + semProtocolo);
        else if (c.outroAge)
            roteiro->espera(Dialogos::Tipo::Aviso,
                            kAlterado + QStringLiteral(": nada foi gravado.\nA resposta da SEFAZ a este envio não foi "
                                                       "guardada (")
                                + semProtocolo);
        else
            roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("O MDF-e não foi autorizado:\n") + semProtocolo);
    }
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(roteiro->mostrados().size(), doEnviado ? 0 : 1)
        << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(pedidos(AutoridadeMDFe::CaminhoSinc).size(), 1);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    ASSERT_TRUE(enviadoAgora->contains(QStringLiteral("Id=\"MDFe") + chave + u'"'));
    const QString xml = col(id, "XML").asString();

    if (doEnviado) {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "NPROT").asString(), QStringLiteral("941240000066666"));
        EXPECT_TRUE(xml.contains(QStringLiteral("<mdfeProc")));
        EXPECT_EQ(statusNaLista(), 100);
        EXPECT_EQ(saida.pedidos.size(), 1u) << "the DAMDFE of the authorised manifest";
        return;
    }
    EXPECT_TRUE(saida.pedidos.empty()) << "nothing is printed as authorised";
    EXPECT_FALSE(xml.contains(QStringLiteral("941240000066666")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<mdfeProc")));
    if (c.contingencia) {
        EXPECT_EQ(linhaInteira(id), guardada);
        EXPECT_EQ(statusNaLista(), 99);
        return;
    }
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    EXPECT_EQ(statusNaLista(), 0);
    if (c.outroAge) {
        // The other terminal's build stays, untouched by this answer.
        EXPECT_EQ(xml, xmlOutro);
        EXPECT_TRUE(col(id, "XMOTIVO").asString().isEmpty());
        return;
    }
    EXPECT_EQ(col(id, "XMOTIVO").asString(), semProtocolo);
    // The manifest as built and sent, signed, without the answer's protocol.
    EXPECT_EQ(entre(xml, QStringLiteral("SignatureValue")), entre(*enviadoAgora, QStringLiteral("SignatureValue")));
}

INSTANTIATE_TEST_SUITE_P(
    , ProtocoloDeOutroManifesto,
    ::testing::Values(CasoProtocolo{"ProtocolOfTheManifestSent", ProtocoloDe::Enviado, false, false},
                      CasoProtocolo{"ProtocolOfAnotherDigest", ProtocoloDe::OutroDigest, false, false},
                      CasoProtocolo{"ProtocolOfAnotherKey", ProtocoloDe::OutraChave, false, false},
                      CasoProtocolo{"ProtocolOfAnotherEnvironment", ProtocoloDe::OutroAmbiente, false, false},
                      CasoProtocolo{"ProtocolOfTheManifestSentOverAnotherBuild", ProtocoloDe::Enviado, true, false},
                      CasoProtocolo{"ProtocolOfAnotherDigestOverAnotherBuild", ProtocoloDe::OutroDigest, true, false},
                      CasoProtocolo{"ProtocolOfAnotherKeyOverAnotherBuild", ProtocoloDe::OutraChave, true, false},
                      CasoProtocolo{"ContingencyManifestAuthorised", ProtocoloDe::Enviado, false, true},
                      CasoProtocolo{"ContingencyManifestProtocolOfAnotherDigest", ProtocoloDe::OutroDigest, false,
                                    true}),
    [](const ::testing::TestParamInfo<CasoProtocolo> &i) { return std::string(i.param.nome); });

// The other terminal holds the row's lock in a transaction still open while this
// terminal stores the authority's answer to its send: the wait runs out, nothing is
// written (the row stays the manifest as built, marked as on its way before the send,
// so that its key is queried before it is built again), and the operator reads, in
// Portuguese, that the manifest is in use at another terminal and that "Consultar"
// brings the answer back.
TEST_F(TerminaisMDF, AnAnswerKeptOutByARowHeldElsewhereSendsTheOperatorToConsultar)
{
    const int id = novo();
    TDataModulo *banco = outro.dm.get();
    std::unique_ptr<BancoTeste::OutroTerminal> trava;
    sefaz->gera(AutoridadeMDFe::CaminhoSinc, [banco, id, &trava](const SefazFalsa::Requisicao &r) {
        if (!trava)
            trava = BancoTeste::SeguraLinha(
                *banco, QStringLiteral("UPDATE MDF SET INFCPL = 'EM USO NO OUTRO TERMINAL' WHERE ID = :ID"),
                TParametros{{QStringLiteral("ID"), id}});
        return autorizacaoDoEnviado(r.pedido, "941240000055555");
    });
    abreLista(id);
    saida.pedidos.clear();
    TQVPadrao::setTratadorErros([](const std::exception &e) { Dialogos::erro(TextoParaOperador(e)); });
    roteiro->espera(Dialogos::Tipo::Erro,
                    QStringLiteral("O MDF-e está em uso em outro terminal e não pôde ser alterado: nada foi gravado.\n"
                                   "A resposta da SEFAZ (100 - "));
    clica("btnTransmitir");
    TQVPadrao::setTratadorErros({});
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    const QString mostrado = roteiro->textos().join(QLatin1Char('\n'));
    EXPECT_TRUE(mostrado.endsWith(QStringLiteral(") não foi guardada: use \"Consultar\" na lista para trazê-la.")))
        << mostrado.toStdString();
    ASSERT_TRUE(trava);
    trava.reset();
    // Nothing written: the row as this send built and marked it.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), ProtocoloDFe::MotivoSemResposta());
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    EXPECT_FALSE(xmlDe(id).contains("<mdfeProc"));
    EXPECT_TRUE(saida.pedidos.empty());
}

// What a store of this terminal is made from: the row as it read it. Another
// terminal stores in between an authorisation with its protocol, or a manifest built
// again under the same key, status and reason (only the XML differs): the contingency
// store (99, protocol emptied, as a printout's hand-over writes it) then writes
// nothing, and the row keeps what the other terminal stored. With nothing stored in
// between, it is stored.
struct CasoGravadoEntre {
    const char *nome;
    const char *sql; // what the other terminal stores in between; empty: nothing
};

void PrintTo(const CasoGravadoEntre &c, std::ostream *os) { *os << c.nome; }

class GravacaoSobreOLido : public TerminaisMDF, public ::testing::WithParamInterface<CasoGravadoEntre>
{
};

TEST_P(GravacaoSobreOLido, AStoreDecidedOnTheRowAsReadWritesNothingOverWhatWasStoredSince)
{
    const CasoGravadoEntre &c = GetParam();
    const int id = rascunhoEmContingencia();
    TMDF m = operacao(id);
    QBuffer guardado;
    guardado.open(QIODevice::ReadWrite);
    ASSERT_TRUE(m.CarregaXML(guardado));
    mdfe::TZIDeMDFe componente;
    ASSERT_TRUE(componente.Manifestos().LoadFromStream(guardado));
    const QString sql = QString::fromLatin1(c.sql);
    if (!sql.isEmpty())
        BancoTeste::executa(*outro.dm, sql, {{"ID", id}});
    const QStringList antes = linhaInteira(id);

    const bool gravado = m.GravaRetorno(componente, 3);
    EXPECT_EQ(gravado, sql.isEmpty());
    if (!sql.isEmpty()) {
        EXPECT_EQ(linhaInteira(id), antes);
        return;
    }
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "CHAVE").asString(), antes[0]);
}

INSTANTIATE_TEST_SUITE_P(
    , GravacaoSobreOLido,
    ::testing::Values(
        CasoGravadoEntre{"AnAuthorisationWithItsProtocol",
                         "UPDATE MDF SET CSTAT = 100, NPROT = '941260000000009', XMOTIVO = 'Autorizado o uso do MDF-e' "
                         "WHERE ID = :ID"},
        CasoGravadoEntre{"AManifestBuiltAgainUnderTheSameKeyStatusAndReason",
                         "UPDATE MDF SET XML = XML || ' ' WHERE ID = :ID"},
        CasoGravadoEntre{"NothingStoredInBetween", ""}),
    [](const ::testing::TestParamInfo<CasoGravadoEntre> &i) { return std::string(i.param.nome); });

} // namespace

namespace {

// The authority registers an event (a cancellation, a closure) while the other terminal
// stores something on the row: the fake authority writes it through that terminal's
// attachment before it answers. The event the authority registered is kept beside the
// manifest whose key it names, whatever else the other terminal stored; the closure's
// status goes only over the authorised row as it was read, so the row keeps what the
// other terminal left, and the operator is told. A row that no longer holds the key
// keeps no event of another manifest. With nobody else acting, both go as they always
// did.
struct CasoEvento {
    const char *nome;
    bool encerra;           // the closure; otherwise the cancellation
    const char *outroGrava; // SQL the other terminal runs on the row (:ID); null: nothing
    bool eventoGuardado;
    bool avisado; // the operator told the row changed at another terminal
    int cstat;    // the row's status afterwards
};

void PrintTo(const CasoEvento &c, std::ostream *os) { *os << c.nome; }

const char *const kOutroConsulta =
    "UPDATE MDF SET XMOTIVO = 'Consultado no outro terminal', NPROT = '941260000000001' WHERE ID = :ID";
const char *const kOutraChave = "UPDATE MDF SET XMOTIVO = 'Consultado no outro terminal', CHAVE = '' WHERE ID = :ID";

class EventoEntreTerminais : public TerminaisMDF, public ::testing::WithParamInterface<CasoEvento>
{
};

} // namespace

TEST_P(EventoEntreTerminais, TheRegisteredEventStaysBesideTheKeyItNamesAndTheStatusOverTheRowAsRead)
{
    const CasoEvento &c = GetParam();
    const int id = autorizado();
    const QByteArray chave = col(id, "CHAVE").asString().toLatin1();
    TDataModulo *banco = outro.dm.get();
    const char *sql = c.outroGrava;
    const QByteArray tpEvento = c.encerra ? "110112" : "110111";
    sefaz->gera(AutoridadeMDFe::CaminhoEvento, [banco, id, sql, chave, tpEvento](const SefazFalsa::Requisicao &) {
        if (sql) {
            BancoTeste::OutroTerminal la(*banco, 1);
            la.executa(QString::fromLatin1(sql), {{QStringLiteral("ID"), id}});
        }
        return AutoridadeMDFe::resposta(
            AutoridadeMDFe::CaminhoEvento,
            AutoridadeMDFe::retEvento("2", 135, "Evento registrado e vinculado a MDF-e", chave, tpEvento, 1,
                                      "941260000000777"));
    });
    if (!c.encerra)
        roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                        QStringLiteral("Carga devolvida ao remetente antes da viagem"));
    if (c.avisado)
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado);
    saida.pedidos.clear();
    if (c.encerra)
        operacao(id).Encerra();
    else
        operacao(id).Cancela();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(eventos(id), c.eventoGuardado ? 1 : 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat);
    if (sql) {
        // What the other terminal stored stays, and no closure is printed over it.
        EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Consultado no outro terminal"));
        EXPECT_TRUE(saida.pedidos.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    , EventoEntreTerminais,
    ::testing::Values(CasoEvento{"CancellationNobodyElseActs", false, nullptr, true, false, 100},
                      CasoEvento{"CancellationWhileAnotherTerminalStoresOnTheSameKey", false, kOutroConsulta, true,
                                 false, 100},
                      CasoEvento{"CancellationOfAKeyTheRowNoLongerHolds", false, kOutraChave, false, true, 100},
                      CasoEvento{"ClosureNobodyElseActs", true, nullptr, true, false, 135},
                      CasoEvento{"ClosureWhileAnotherTerminalStoresOnTheSameKey", true, kOutroConsulta, true, true,
                                 100},
                      CasoEvento{"ClosureOfAKeyTheRowNoLongerHolds", true, kOutraChave, false, true, 100}),
    [](const ::testing::TestParamInfo<CasoEvento> &i) { return std::string(i.param.nome); });

// The authority registers the cancellation while the other terminal holds the row's
// lock in a transaction still open: the wait runs out, no event is kept and the row is
// as it was, and the operator reads that the manifest is in use at another terminal and
// that "Consultar" brings the answer back.
TEST_F(TerminaisMDF, ARegisteredCancellationKeptOutByARowHeldElsewhereSendsTheOperatorToConsultar)
{
    const int id = autorizado();
    const QByteArray chave = col(id, "CHAVE").asString().toLatin1();
    const QStringList antes = linhaInteira(id);
    TDataModulo *banco = outro.dm.get();
    std::unique_ptr<BancoTeste::OutroTerminal> trava;
    sefaz->gera(AutoridadeMDFe::CaminhoEvento, [banco, id, chave, &trava](const SefazFalsa::Requisicao &) {
        trava = BancoTeste::SeguraLinha(
            *banco, QStringLiteral("UPDATE MDF SET INFCPL = 'EM USO NO OUTRO TERMINAL' WHERE ID = :ID"),
            TParametros{{QStringLiteral("ID"), id}});
        return AutoridadeMDFe::resposta(
            AutoridadeMDFe::CaminhoEvento,
            AutoridadeMDFe::retEvento("2", 135, "Evento registrado e vinculado a MDF-e", chave, "110111", 1,
                                      "941260000000888"));
    });
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                    QStringLiteral("Carga devolvida ao remetente antes da viagem"));
    try {
        operacao(id).Cancela();
        ADD_FAILURE() << "the event was taken as stored";
    } catch (const DocumentoTransporte::ErroEmUso &e) {
        EXPECT_EQ(e.TextoOperador(),
                  QStringLiteral("O MDF-e está em uso em outro terminal e não pôde ser alterado: nada foi gravado.\n"
                                 "A resposta da SEFAZ (135 - Evento registrado e vinculado a MDF-e) não foi guardada: "
                                 "use \"Consultar\" na lista para trazê-la."));
    }
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(trava);
    trava.reset();
    EXPECT_EQ(linhaInteira(id), antes);
}

// "Consultar" stores the authority's answer only over the row as it read it: the
// other terminal stores its own decision while this query is on its way (its send's
// authorisation of a draft; its consultation of the cancellation out of time of a
// manifest authorised out of time, 150), and the query's answer is not stored over
// it, be it the same decision (told). Over a settled manifest an answer that decides
// nothing (the query limit, 656) is never stored either: told, and what the operator
// reads of the row is what it holds, never the state the query read before the other
// terminal's store. With nobody else acting, a draft's "not found" and the
// cancellation are stored as they always were, and the 656 over the 150 is told with
// the row kept.
namespace {

struct CasoConsulta {
    const char *nome;
    bool foraDePrazo; // the row read: authorised out of time (150); otherwise a draft built
    int cStat;        // the authority's answer; 0: its own, from what it holds (217 for a draft)
    const char *motivo;
    bool decide;   // whether the answer may be stored over the row as read
    bool outroAge; // the other terminal stores its decision during the call
};

void PrintTo(const CasoConsulta &c, std::ostream *os) { *os << c.nome; }

class ConsultaEntreTerminais : public TerminaisMDF, public ::testing::WithParamInterface<CasoConsulta>
{
};

} // namespace

TEST_P(ConsultaEntreTerminais, TheAnswerIsStoredOnlyOverTheRowAsRead)
{
    const CasoConsulta &c = GetParam();
    int id = 0;
    if (c.foraDePrazo) {
        id = autorizado();
        executa(QStringLiteral("UPDATE MDF SET CSTAT = 150, XMOTIVO = 'Autorizado o uso do MDF-e, concedido fora de "
                               "prazo' WHERE ID = :ID"),
                {{"ID", id}});
    } else {
        id = novo();
        TMDF m = operacao(id);
        mdfe::TZIDeMDFe componente;
        m.GeraMDFe(componente, true);
        ASSERT_TRUE(m.GravaRetorno(componente, 0));
    }
    const QStringList lido = linhaInteira(id);
    // What the other terminal stores during the call: the authorisation of the draft,
    // the cancellation out of time of the 150.
    const QString outroCStat = c.foraDePrazo ? QStringLiteral("151") : QStringLiteral("100");
    const QString outroNProt = c.foraDePrazo ? QStringLiteral("941260000000444") : QStringLiteral("941260000000555");
    const QString outroMotivo = c.foraDePrazo
                                    ? QStringLiteral("Cancelamento fora de prazo consultado no outro terminal")
                                    : QStringLiteral("Autorizado o uso do MDF-e");
    QStringList guardado = lido;
    if (c.outroAge) {
        guardado[1] = outroCStat;
        guardado[2] = outroMotivo;
        guardado[3] = outroNProt;
    }
    const QByteArray chave = col(id, "CHAVE").asString().toLatin1();
    TDataModulo *banco = outro.dm.get();
    const bool outroAge = c.outroAge;
    const int cStat = c.cStat;
    const QByteArray motivo(c.motivo);
    AutoridadeMDFe *aut = autoridade.get();
    sefaz->gera(AutoridadeMDFe::CaminhoConsulta, [=](const SefazFalsa::Requisicao &) {
        if (outroAge) {
            BancoTeste::OutroTerminal la(*banco, 1);
            la.executa(QStringLiteral("UPDATE MDF SET CSTAT = :C, NPROT = :P, XMOTIVO = :M WHERE ID = :ID"),
                       {{QStringLiteral("C"), outroCStat.toInt()},
                        {QStringLiteral("P"), outroNProt},
                        {QStringLiteral("M"), outroMotivo},
                        {QStringLiteral("ID"), id}});
        }
        return cStat > 0 ? situacaoSemProtocolo(cStat, motivo)
                         : AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoConsulta, aut->retConsSit(chave));
    });
    const QString resposta = QStringLiteral("%1 - %2").arg(c.cStat).arg(QString::fromUtf8(c.motivo));
    if (c.outroAge && c.decide)
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": nada foi gravado."));
    if (!c.decide && !c.outroAge)
        roteiro->espera(Dialogos::Tipo::Aviso,
                        QStringLiteral("A resposta da consulta (%1) não é uma decisão da SEFAZ sobre este MDF-e: "
                                       "nada foi gravado.\nO MDF-e continua %2 - %3, protocolo %4.")
                            .arg(resposta, lido[1], lido[2], lido[3]));
    if (!c.decide && c.outroAge)
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("A resposta da consulta (") + resposta + u')');
    operacao(id).Consulta();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(roteiro->mostrados().size(), c.outroAge || !c.decide ? 1 : 0)
        << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
    if (c.outroAge && !roteiro->mostrados().isEmpty()) {
        // What the operator reads of the row is what it holds now: the other
        // terminal's decision, never the state this query read before it.
        const QString dito = roteiro->mostrados().last().texto;
        EXPECT_TRUE(dito.contains(QStringLiteral("nada foi gravado"))) << dito.toStdString();
        EXPECT_FALSE(dito.contains(QStringLiteral("continua %1 - ").arg(lido[1]))) << dito.toStdString();
        if (dito.contains(QStringLiteral(" continua "))) {
            EXPECT_TRUE(dito.contains(QStringLiteral("continua %1 - %2, protocolo %3.").arg(outroCStat, outroMotivo,
                                                                                           outroNProt)))
                << dito.toStdString();
        }
    }
    if (c.outroAge || !c.decide) {
        EXPECT_EQ(linhaInteira(id), guardado);
        return;
    }
    EXPECT_EQ(col(id, "CSTAT").asInteger(), c.foraDePrazo ? c.cStat : 217)
        << col(id, "XMOTIVO").asString().toStdString();
    if (c.foraDePrazo) {
        EXPECT_EQ(col(id, "XMOTIVO").asString(), QString::fromUtf8(c.motivo));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ConsultaEntreTerminais,
    ::testing::Values(
        CasoConsulta{"NobodyElseActs", false, 0, "", true, false},
        CasoConsulta{"AnotherTerminalActs", false, 0, "", true, true},
        CasoConsulta{"OutOfTimeAnswered656NobodyElseActs", true, 656, "Rejeicao: Consumo Indevido", false, false},
        CasoConsulta{"OutOfTimeAnswered656WhileCancelledElsewhere", true, 656, "Rejeicao: Consumo Indevido", false,
                     true},
        CasoConsulta{"OutOfTimeAnswered151NobodyElseActs", true, 151, "Cancelamento de MDF-e homologado fora de prazo",
                     true, false},
        CasoConsulta{"OutOfTimeAnswered151WhileTheSameCancellationIsStoredElsewhere", true, 151,
                     "Cancelamento de MDF-e homologado fora de prazo", true, true}),
    [](const ::testing::TestParamInfo<CasoConsulta> &i) { return std::string(i.param.nome); });

namespace {

// What the other terminal did to the row after this terminal's list was loaded, each
// through its own list; or a status the authority settled that it stored (the SQL of
// the case).
enum class OutroFez { Nada, Autorizou, Cancelou, Encerrou, Excluiu, Guardou };

struct CasoListaAntiga {
    const char *nome;
    const char *botao;
    int mostrado; // the row's status as this terminal's list shows it: 0 a draft built, 100, 150
    OutroFez outroFez;
    const char *sql = nullptr;   // what the other terminal stores on the row (:ID) for Guardou
    const char *aviso = nullptr; // what "Editar" tells of the row as stored
};

const char *const kGuardouForaDePrazo = "UPDATE MDF SET CSTAT = 150, NPROT = '941260000000150', XMOTIVO = "
                                        "'Autorizado o uso do MDF-e, concedido fora de prazo' WHERE ID = :ID";
const char *const kGuardouCanceladoForaDePrazo = "UPDATE MDF SET CSTAT = 151, NPROT = '941260000000151', XMOTIVO = "
                                                 "'Cancelamento de MDF-e homologado fora de prazo' WHERE ID = :ID";
const char *const kGuardouDenegado =
    "UPDATE MDF SET CSTAT = 110, NPROT = '941260000000110', XMOTIVO = 'Uso Denegado' WHERE ID = :ID";

void PrintTo(const CasoListaAntiga &c, std::ostream *os) { *os << c.nome; }

class ListaAntigaMDF : public TerminaisMDF, public ::testing::WithParamInterface<CasoListaAntiga>
{
protected:
    // A draft built and stored as the editor's save leaves it (status 0, its key).
    int construido()
    {
        const int id = novo();
        TMDF m = operacao(id);
        mdfe::TZIDeMDFe componente;
        m.GeraMDFe(componente, true);
        EXPECT_TRUE(m.GravaRetorno(componente, 0));
        return id;
    }
    void outroFaz(const CasoListaAntiga &c, int id)
    {
        switch (c.outroFez) {
        case OutroFez::Nada: return;
        case OutroFez::Guardou: {
            BancoTeste::OutroTerminal la(*outro.dm, 1);
            la.executa(QString::fromLatin1(c.sql), {{QStringLiteral("ID"), id}});
            return;
        }
        case OutroFez::Autorizou:
            noOutroTerminal([id](RoteiroDialogos &) { pelaListaDoOutro(id, "btnTransmitir"); });
            ASSERT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
            return;
        case OutroFez::Cancelou:
            noOutroTerminal([id](RoteiroDialogos &r) {
                r.espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                         QStringLiteral("Carga devolvida ao remetente antes da viagem"));
                pelaListaDoOutro(id, "btnCancelarMDF");
            });
            ASSERT_EQ(col(id, "CSTAT").asInteger(), 101) << col(id, "XMOTIVO").asString().toStdString();
            return;
        case OutroFez::Encerrou:
            noOutroTerminal([id](RoteiroDialogos &) { pelaListaDoOutro(id, "btnEncerrar"); });
            ASSERT_EQ(col(id, "CSTAT").asInteger(), 135) << col(id, "XMOTIVO").asString().toStdString();
            return;
        case OutroFez::Excluiu:
            outro.config->setADM(true);
            noOutroTerminal([id](RoteiroDialogos &r) {
                r.espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Confirma a exclusão da MDF selecionada?"), true);
                pelaListaDoOutro(id, "btnExcluir");
            });
            ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), id), 0);
            return;
        }
    }
};

} // namespace

// "Consultar", "Cancelar", "Encerrar", "Excluir" (administrator mode), "Transmitir" and
// "Editar" on a row as a list loaded before the other terminal settled it from its own
// list (sent and authorised, cancelled, closed), stored a status the authority settled
// (authorised or cancelled out of time, denied) or deleted it: the row as read
// decides, so nothing is asked, built, queried, sent, deleted or opened; the operator
// is told, and the list reloads on the row as stored ("Editar" tells what the row
// holds, as for any settled row). With nobody else acting, each button goes as it
// always did (a row authorised elsewhere and transmitted: TransmitirDeListaAntiga).
TEST_P(ListaAntigaMDF, TheButtonDecidesOnTheRowAsStoredNotAsTheListShowsIt)
{
    const CasoListaAntiga &c = GetParam();
    term.config->setADM(true);
    const PausasDaLista semEspera(pausas);
    int id = 0;
    if (c.mostrado == 0) {
        id = construido();
    } else {
        id = autorizado();
        if (c.mostrado == 150)
            executa(QStringLiteral("UPDATE MDF SET CSTAT = 150, XMOTIVO = 'Autorizado o uso do MDF-e, concedido fora "
                                   "de prazo' WHERE ID = :ID"),
                    {{"ID", id}});
    }
    abreLista(id);
    ASSERT_EQ(statusNaLista(), c.mostrado);
    outroFaz(c, id);
    if (HasFatalFailure())
        return;
    const QStringList antes = linhaInteira(id);
    sefaz->limpa();
    saida.pedidos.clear();
    pausas.clear();
    const QByteArray botao(c.botao);
    if (c.outroFez == OutroFez::Nada) {
        if (botao == "btnCancelarMDF")
            roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                            QStringLiteral("Carga devolvida ao remetente antes da viagem"));
        if (botao == "btnExcluir")
            roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Confirma a exclusão da MDF selecionada?"),
                            true);
    } else if (botao == "btnEditar") {
        roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
    } else if (botao == "btnExcluir") {
        roteiro->espera(Dialogos::Tipo::Aviso,
                        kAlterado + QStringLiteral(": nada foi excluído.\nConfira o MDF na lista antes de excluí-lo."));
    } else if (botao == "btnTransmitir") {
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": nada foi gravado.\nNada foi enviado à "
                                                                          "SEFAZ: confira o MDF na lista."));
    } else {
        roteiro->espera(Dialogos::Tipo::Aviso, kAlterado + QStringLiteral(": nada foi feito.\nConfira o MDF na lista."));
    }
    // An editor that opens is counted and put away, unchanged (its modal loop ends).
    int editores = 0;
    QTimer fechaEditor;
    QObject::connect(&fechaEditor, &QTimer::timeout, [&editores] {
        if (auto *e = qobject_cast<TFormMDF2 *>(QApplication::activeModalWidget()); e && e->isVisible()) {
            ++editores;
            e->hide();
        }
    });
    fechaEditor.start(20);
    clica(c.botao);
    fechaEditor.stop();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    // (alone, only the cancellation's justification and the deletion's question are asked)
    const bool pergunta = botao == "btnCancelarMDF" || botao == "btnExcluir";
    EXPECT_EQ(roteiro->mostrados().size(), c.outroFez == OutroFez::Nada && !pergunta ? 0 : 1)
        << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(editores, botao == "btnEditar" && c.outroFez == OutroFez::Nada ? 1 : 0);

    const int linhas = conta(QStringLiteral("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), id);
    if (c.outroFez == OutroFez::Nada) {
        if (botao == "btnExcluir") {
            EXPECT_EQ(linhas, 0);
            EXPECT_EQ(lista->Quantidade(), 0);
            return;
        }
        if (botao == "btnEditar") {
            EXPECT_TRUE(sefaz->requisicoes().isEmpty());
            EXPECT_EQ(linhaInteira(id), antes);
            return;
        }
        // (a manifest authorised out of time is queried: the authority answers its
        // authorisation of the key, with its protocol)
        const int esperado = botao == "btnConsultar" ? (c.mostrado == 150 ? 100 : 217)
                             : botao == "btnCancelarMDF" ? 101
                                                         : 135;
        EXPECT_EQ(col(id, "CSTAT").asInteger(), esperado) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), botao == "btnEncerrar" ? 0 : 1);
        EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoEvento).size(), botao == "btnConsultar" ? 0 : 1);
        EXPECT_EQ(statusNaLista(), esperado);
        return;
    }
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_TRUE(saida.pedidos.empty());
    EXPECT_TRUE(pausas.isEmpty());
    if (c.outroFez == OutroFez::Excluiu) {
        EXPECT_EQ(linhas, 0);
        EXPECT_EQ(lista->Quantidade(), 0);
        return;
    }
    EXPECT_EQ(linhaInteira(id), antes);
    EXPECT_EQ(lista->Dados().campo(QStringLiteral("ID")).asInteger(), id);
    // ("Editar" refused leaves the list as it was)
    if (botao != "btnEditar") {
        EXPECT_EQ(statusNaLista(), col(id, "CSTAT").asInteger());
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ListaAntigaMDF,
    ::testing::Values(
        CasoListaAntiga{"ConsultarNobodyElseActs", "btnConsultar", 0, OutroFez::Nada},
        CasoListaAntiga{"ConsultarAuthorisedElsewhere", "btnConsultar", 0, OutroFez::Autorizou},
        CasoListaAntiga{"ConsultarAuthorisedOutOfTimeElsewhere", "btnConsultar", 0, OutroFez::Guardou,
                        kGuardouForaDePrazo},
        CasoListaAntiga{"ConsultarDeniedElsewhere", "btnConsultar", 0, OutroFez::Guardou, kGuardouDenegado},
        CasoListaAntiga{"ConsultarDeletedElsewhere", "btnConsultar", 0, OutroFez::Excluiu},
        CasoListaAntiga{"ConsultarOutOfTimeNobodyElseActs", "btnConsultar", 150, OutroFez::Nada},
        CasoListaAntiga{"ConsultarOutOfTimeCancelledOutOfTimeElsewhere", "btnConsultar", 150, OutroFez::Guardou,
                        kGuardouCanceladoForaDePrazo},
        CasoListaAntiga{"CancelarNobodyElseActs", "btnCancelarMDF", 100, OutroFez::Nada},
        CasoListaAntiga{"CancelarCancelledElsewhere", "btnCancelarMDF", 100, OutroFez::Cancelou},
        CasoListaAntiga{"CancelarCancelledOutOfTimeElsewhere", "btnCancelarMDF", 100, OutroFez::Guardou,
                        kGuardouCanceladoForaDePrazo},
        CasoListaAntiga{"CancelarClosedElsewhere", "btnCancelarMDF", 100, OutroFez::Encerrou},
        CasoListaAntiga{"EncerrarNobodyElseActs", "btnEncerrar", 100, OutroFez::Nada},
        CasoListaAntiga{"EncerrarClosedElsewhere", "btnEncerrar", 100, OutroFez::Encerrou},
        CasoListaAntiga{"EncerrarCancelledElsewhere", "btnEncerrar", 100, OutroFez::Cancelou},
        CasoListaAntiga{"EncerrarCancelledOutOfTimeElsewhere", "btnEncerrar", 100, OutroFez::Guardou,
                        kGuardouCanceladoForaDePrazo},
        CasoListaAntiga{"TransmitirDeletedElsewhere", "btnTransmitir", 0, OutroFez::Excluiu},
        CasoListaAntiga{"TransmitirAuthorisedOutOfTimeElsewhere", "btnTransmitir", 0, OutroFez::Guardou,
                        kGuardouForaDePrazo},
        CasoListaAntiga{"ExcluirNobodyElseActs", "btnExcluir", 0, OutroFez::Nada},
        CasoListaAntiga{"ExcluirAuthorisedElsewhere", "btnExcluir", 0, OutroFez::Autorizou},
        CasoListaAntiga{"ExcluirAuthorisedOutOfTimeElsewhere", "btnExcluir", 0, OutroFez::Guardou,
                        kGuardouForaDePrazo},
        CasoListaAntiga{"ExcluirCancelledOutOfTimeElsewhere", "btnExcluir", 0, OutroFez::Guardou,
                        kGuardouCanceladoForaDePrazo},
        CasoListaAntiga{"ExcluirDeniedElsewhere", "btnExcluir", 0, OutroFez::Guardou, kGuardouDenegado},
        CasoListaAntiga{"EditarNobodyElseActs", "btnEditar", 0, OutroFez::Nada},
        CasoListaAntiga{"EditarAuthorisedElsewhere", "btnEditar", 0, OutroFez::Autorizou, nullptr, "Já autorizada!"},
        CasoListaAntiga{"EditarAuthorisedOutOfTimeElsewhere", "btnEditar", 0, OutroFez::Guardou, kGuardouForaDePrazo,
                        "Já autorizada!"},
        CasoListaAntiga{"EditarCancelledOutOfTimeElsewhere", "btnEditar", 0, OutroFez::Guardou,
                        kGuardouCanceladoForaDePrazo, "Cancelada!"},
        CasoListaAntiga{"EditarDeniedElsewhere", "btnEditar", 0, OutroFez::Guardou, kGuardouDenegado, "Denegada!"}),
    [](const ::testing::TestParamInfo<CasoListaAntiga> &i) { return std::string(i.param.nome); });

// This terminal's send gets the authority's duplicity rejection after the other
// terminal, during the call, stored its own send's authorisation: the rejection is not
// written over the 100; the operator is told where to look, and the list shows the
// authorisation. Alone, the rejection is stored and told as always.
using DuplicidadeEntreTerminais = DoisTerminaisMDF;

TEST_P(DuplicidadeEntreTerminais, ADuplicityRejectionNeverReplacesAnAuthorisationStoredMeanwhile)
{
    const int id = novo();
    TDataModulo *banco = outro.dm.get();
    const bool outroAge = GetParam().outroAge;
    sefaz->gera(AutoridadeMDFe::CaminhoSinc, [banco, id, outroAge](const SefazFalsa::Requisicao &) {
        if (outroAge) {
            BancoTeste::OutroTerminal la(*banco, 1);
            la.executa(QStringLiteral("UPDATE MDF SET CSTAT = 100, NPROT = '941260000099999', XMOTIVO = 'Autorizado o "
                                      "uso do MDF-e' WHERE ID = :ID"),
                       {{QStringLiteral("ID"), id}});
        }
        return AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoSinc,
                                        "<retMDFe xmlns=\"" + QByteArray(kNs)
                                            + "\" versao=\"3.00\"><tpAmb>2</tpAmb><cUF>43</cUF><verAplic>RS20240501"
                                              "</verAplic><cStat>204</cStat><xMotivo>Rejeicao: Duplicidade de MDF-e"
                                              "</xMotivo></retMDFe>");
    });
    abreLista(id);
    saida.pedidos.clear();
    if (outroAge)
        roteiro->espera(Dialogos::Tipo::Aviso,
                        kAlterado
                            + QStringLiteral(": nada foi gravado.\nA resposta da SEFAZ a este envio não foi guardada "
                                             "(204 - Rejeicao: Duplicidade de MDF-e): consulte o MDF na lista."));
    else
        roteiro->espera(Dialogos::Tipo::Aviso,
                        QStringLiteral("O MDF-e não foi autorizado:\n204 - Rejeicao: Duplicidade de MDF-e"));
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoSinc).size(), 1);
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoConsulta).isEmpty());
    EXPECT_TRUE(saida.pedidos.empty());
    if (outroAge) {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
        EXPECT_EQ(col(id, "NPROT").asString(), QStringLiteral("941260000099999"));
        EXPECT_EQ(statusNaLista(), 100);
    } else {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 204);
        EXPECT_EQ(statusNaLista(), 204);
    }
}

INSTANTIATE_TEST_SUITE_P(, DuplicidadeEntreTerminais, kCasos, kNomeCaso);

// The editor's "Salvar" on a draft the other terminal settled while the editor was
// open: sent from its list (authorised), or a status the authority settled stored
// there (authorised out of time, cancelled out of time, denied). The row as read at
// the save decides, so the plate typed is not written and no manifest is built or
// stored over it; the operator is told what the row holds, and leaving asks about the
// edit not saved. Alone, the plate and the manifest built from it are stored and the
// editor closes.
namespace {

struct CasoSalvar {
    const char *nome;
    OutroFez outroFez;           // Nada, Autorizou (its list's "Transmitir") or Guardou
    const char *sql = nullptr;   // what the other terminal stores on the row (:ID) for Guardou
    const char *aviso = nullptr; // what the save tells
};

void PrintTo(const CasoSalvar &c, std::ostream *os) { *os << c.nome; }

class SalvarContraAutorizacao : public TerminaisMDF, public ::testing::WithParamInterface<CasoSalvar>
{
};

} // namespace

TEST_P(SalvarContraAutorizacao, TheEditorsSaveWritesNothingOverAManifestAuthorisedElsewhereWhileItWasOpen)
{
    const CasoSalvar &c = GetParam();
    const int id = novo();
    std::unique_ptr<TFormMDF2> editor;
    editaPlaca(id, editor);
    if (HasFatalFailure())
        return;
    if (c.outroFez == OutroFez::Autorizou) {
        noOutroTerminal([id](RoteiroDialogos &) { pelaListaDoOutro(id, "btnTransmitir"); });
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    }
    if (c.outroFez == OutroFez::Guardou) {
        BancoTeste::OutroTerminal la(*outro.dm, 1);
        la.executa(QString::fromLatin1(c.sql), {{QStringLiteral("ID"), id}});
    }
    if (c.aviso)
        roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
    const QStringList antes = linhaInteira(id);
    sefaz->limpa();
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btnSalvar")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    if (c.outroFez == OutroFez::Nada) {
        EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(col(id, "VEIC_PLACA").asString(), QStringLiteral("ZZZ9Z99"));
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        EXPECT_TRUE(xmlDe(id).contains("<placa>ZZZ9Z99</placa>"));
        return;
    }
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhaInteira(id), antes);
    EXPECT_NE(col(id, "VEIC_PLACA").asString(), QStringLiteral("ZZZ9Z99"));
    ASSERT_TRUE(editor->isVisible());
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja sair sem salvar?"), true);
    esc(editor.get());
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(linhaInteira(id), antes);
}

INSTANTIATE_TEST_SUITE_P(
    , SalvarContraAutorizacao,
    ::testing::Values(CasoSalvar{"NobodyElseActs", OutroFez::Nada},
                      CasoSalvar{"AnotherTerminalActs", OutroFez::Autorizou, nullptr, "Já autorizada!"},
                      CasoSalvar{"AuthorisedOutOfTimeElsewhere", OutroFez::Guardou, kGuardouForaDePrazo,
                                 "Já autorizada!"},
                      CasoSalvar{"CancelledOutOfTimeElsewhere", OutroFez::Guardou, kGuardouCanceladoForaDePrazo,
                                 "Cancelada!"},
                      CasoSalvar{"DeniedElsewhere", OutroFez::Guardou, kGuardouDenegado, "Denegada!"}),
    [](const ::testing::TestParamInfo<CasoSalvar> &i) { return std::string(i.param.nome); });

// "Cancelar" on an authorised manifest whose justification waits for this terminal's
// operator while the other terminal cancels it from its own list (its event
// registered, its consultation stored). The row then keeps the other terminal's
// cancellation, with its one event: this terminal's request is refused by the
// authority and told, and the consultation that follows stores nothing over it.
// Alone, the manifest is cancelled with its event.
using CancelamentoDuranteAJustificativa = DoisTerminaisMDF;

TEST_P(CancelamentoDuranteAJustificativa, TheRowKeepsTheCancellationAnotherTerminalRegistered)
{
    const PausasDaLista semEspera(pausas);
    const int id = autorizado();
    abreLista(id);
    const QString justificativa = QStringLiteral("Digite a justificativa");
    roteiro->espera(Dialogos::Tipo::EntradaTexto, justificativa, true,
                    QStringLiteral("Carga devolvida ao remetente antes da viagem"));
    QStringList guardadoPeloOutro;
    duranteODialogo(justificativa, [this, id, &guardadoPeloOutro] {
        noOutroTerminal([id](RoteiroDialogos &r) {
            r.espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                     QStringLiteral("Viagem desfeita pelo outro terminal"));
            pelaListaDoOutro(id, "btnCancelarMDF");
        });
        guardadoPeloOutro = linhaInteira(id);
    });
    // (what the authority answers this terminal's request is told as it always was)
    roteiro->aceitaAvisos();
    clica("btnCancelarMDF");
    roteiro->aceitaAvisos(false);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    for (const Dialogos::Pedido &p : roteiro->mostrados())
        EXPECT_NE(p.tipo, Dialogos::Tipo::Erro) << p.texto.toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(eventos(id), 1);
    if (GetParam().outroAge) {
        ASSERT_FALSE(guardadoPeloOutro.isEmpty());
        EXPECT_EQ(linhaInteira(id), guardadoPeloOutro);
    }
    EXPECT_EQ(statusNaLista(), 101);
}

INSTANTIATE_TEST_SUITE_P(, CancelamentoDuranteAJustificativa, kCasos, kNomeCaso);

namespace {

// While the request of "Transmitir" is on its way, the other terminal reading the row
// finds the manifest sent marked as on its way to the authority: status 0, the reason
// of a send without an answer, the key and the manifest as sent. A program stopped
// during the call leaves it so, and every road then queries the key before building it
// again. A manifest in contingency sent later keeps its 99 meanwhile. Once the answer
// comes, it is stored as always.
struct CasoMarcaDoEnvio {
    const char *nome;
    bool contingencia; // the row holds a manifest in contingency (99)
};

void PrintTo(const CasoMarcaDoEnvio &c, std::ostream *os) { *os << c.nome; }

class MarcaDoEnvio : public TerminaisMDF, public ::testing::WithParamInterface<CasoMarcaDoEnvio>
{
};

TEST_P(MarcaDoEnvio, TheOtherTerminalSeesTheManifestMarkedAsOnItsWayDuringTheCall)
{
    const CasoMarcaDoEnvio &c = GetParam();
    QStringList guardada;
    const int id = c.contingencia ? emContingencia(guardada) : novo();
    TDataModulo *banco = outro.dm.get();
    // What the other terminal read of the row while the request was at the authority.
    auto visto = std::make_shared<QStringList>();
    autoridade->aoReceberEnvio([banco, id, visto](const QByteArray &) {
        for (const char *coluna : {"CSTAT", "XMOTIVO", "CHAVE", "XML"})
            *visto << BancoTeste::valor(*banco,
                                        QStringLiteral("SELECT %1 FROM MDF WHERE ID = :ID").arg(QLatin1String(coluna)),
                                        {{QStringLiteral("ID"), id}})
                          .asString();
    });
    operacao(id).Transmite(id, c.contingencia ? 99 : 0);
    autoridade->aoReceberEnvio({});
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
    ASSERT_EQ(envios.size(), 1);
    ASSERT_EQ(visto->size(), 4);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_TRUE(enviado(envios[0]).contains(QStringLiteral("Id=\"MDFe") + chave + u'"'));
    if (c.contingencia) {
        EXPECT_EQ(*visto, (QStringList{QStringLiteral("99"), kMotivoContingencia, guardada[0], guardada[4]}));
    } else {
        EXPECT_EQ(visto->at(0), QStringLiteral("0"));
        EXPECT_EQ(visto->at(1), ProtocoloDFe::MotivoSemResposta());
        EXPECT_EQ(visto->at(2), chave);
        EXPECT_EQ(entre(visto->at(3), QStringLiteral("SignatureValue")),
                  entre(enviado(envios[0]), QStringLiteral("SignatureValue")));
        EXPECT_FALSE(visto->at(3).contains(QStringLiteral("<mdfeProc")));
    }
    // The answer, stored as always.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(autoridade->manifesto(chave.toLatin1()).nProt));
    EXPECT_EQ(saida.pedidos.size(), c.contingencia ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(, MarcaDoEnvio,
                         ::testing::Values(CasoMarcaDoEnvio{"ManifestBuiltAndSent", false},
                                           CasoMarcaDoEnvio{"ManifestInContingency", true}),
                         [](const ::testing::TestParamInfo<CasoMarcaDoEnvio> &i) { return std::string(i.param.nome); });

} // namespace
