// The correction-letter screen and the access-key generator driven by clicks and
// keys over a real database: letters written, edited, sent to the fake tax
// authority over TLS, exported and e-mailed through the SMTP peer; keys rebuilt
// and registered with status 98.
#include "FixturaCartaCorrecao.h"

#include "AjudaDistribuicao.h"
#include "app/ChaveNF.h"
#include "app/QVMail.h"
#include "fiscal/UnitNF_GerarChave.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using ::Literais::S;

// One letter goes through its whole life on a single note: stored too short, held back, edited,
// sent, registered and locked. The steps build on each other: the letter count and the "/e"
// requests are running totals, so a step added in between shifts the figures checked further down.
TEST_F(CartasTela, EscritaCurtaNaoSaiEdicaoTransmissaoECartaRegistradaFicaFinal)
{
    // The authority would register any event from the start, so the empty "/e" list after the
    // first "Transmitir" shows that the screen itself held the letter back.
    registraEventos(135);
    const int id = autorizada(55);
    abre(id);
    EXPECT_EQ(tela->windowTitle(), term.config->FantasiaEmissor() + S(" - Carta de Correção Eletrônica"));
    // No letters: only "Nova".
    EXPECT_EQ(habilitados(), QStringList{S("btnNovo")});
    EXPECT_EQ(status(), S("Status: "));

    // 14 characters after trimming: stored, but not sent.
    clica("btnNovo");
    EXPECT_EQ(habilitados(), (QStringList{S("btnSalvar"), S("btnCancelar")}));
    EXPECT_FALSE(grade()->isEnabled());
    // 18 characters are typed, 14 remain once the two spaces at each end are gone. A limit of 15
    // applied to the untrimmed text would let this letter through.
    escreve(S("  AVENIDA BRASIL  "));
    clica("btnSalvar");
    const int c = ultimaCarta();
    ASSERT_GT(c, 0);
    EXPECT_EQ(carta(c, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(carta(c, "CSTAT").asInteger(), 0);
    EXPECT_EQ(carta(c, "XCORRECAO").asString(), S("AVENIDA BRASIL"));
    EXPECT_EQ(tela->Modo(), 0);
    EXPECT_FALSE(edit()->isEnabled());
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_EQ(habilitados(), (QStringList{S("btnNovo"), S("btnEditar"), S("btnExcluir"), S("btnTransmitir"),
                                           S("btnImprimir"), S("btnExportar"), S("btnEmail")}));
    // The expected dialog is queued before the click, because it opens and is answered while the
    // click is still being handled; cumprido() then tells whether it really came up.
    roteiro->espera(Dialogos::Tipo::Aviso, S("É necessário ao mesnos 15 caracteres no texto de correção!"));
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(pedidos("/e").isEmpty());
    EXPECT_EQ(carta(c, "CSTAT").asInteger(), 0);
    // A send that was held back must also leave the screen usable, as must the successful one
    // further down.
    EXPECT_TRUE(tela->isEnabled());

    // Edited: same sequence, the text replaced; then sent and registered.
    clica("btnEditar");
    EXPECT_EQ(edit()->text(), S("AVENIDA BRASIL"));
    escreve(S("ENDERECO DE ENTREGA: RUA DAS FLORES, 10"));
    clica("btnSalvar");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_CARTA_CORRECAO")), 1);
    EXPECT_EQ(carta(c, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(carta(c, "XCORRECAO").asString(), S("ENDERECO DE ENTREGA: RUA DAS FLORES, 10"));
    clica("btnTransmitir");
    const auto envios = pedidos("/e");
    ASSERT_EQ(envios.size(), 1);
    EXPECT_TRUE(envios.first().falha.isEmpty()) << envios.first().falha.toStdString();
    EXPECT_EQ(entre(envios.first().corpo, "tpEvento"), QByteArray("110110"));
    EXPECT_EQ(entre(envios.first().corpo, "nSeqEvento"), QByteArray("1"));
    // The batch number is the letter's own row ID, while nSeqEvento is its position among the
    // letters of the note. The two are independent.
    EXPECT_EQ(entre(envios.first().corpo, "idLote"), QByteArray::number(c));
    EXPECT_EQ(QString::fromLatin1(entre(envios.first().corpo, "chNFe")), col(id, "CHAVE").asString());
    EXPECT_EQ(carta(c, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(c, "NPROT").asString(), S("142260000000901"));
    EXPECT_EQ(status(), S("Status: Evento registrado e vinculado a NF-e"));
    EXPECT_TRUE(tela->isEnabled());

    // Registered: no edit, no second send, no delete (button or Del key).
    for (const char *b : {"btnEditar", "btnTransmitir", "btnExcluir"}) {
        roteiro->espera(Dialogos::Tipo::Aviso, S("Carta já enviada!"));
        clica(b);
        EXPECT_TRUE(roteiro->cumprido()) << b;
        // Mode 0 is idle. It matters most for "btnEditar": the notice alone would not show that
        // the screen stayed out of editing.
        EXPECT_EQ(tela->Modo(), 0) << b;
    }
    // The Del key is handled through the grid, so the grid needs the focus first. This path is
    // checked apart from the button because both must refuse a registered letter.
    grade()->setFocus();
    roteiro->espera(Dialogos::Tipo::Aviso, S("Carta já enviada!"));
    QTest::keyClick(grade(), Qt::Key_Delete);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_CARTA_CORRECAO")), 1);
    EXPECT_EQ(pedidos("/e").size(), 1);

    // Its printout.
    impressos.clear();
    clica("btnImprimir");
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(textoImpresso().contains(S("RUA DAS FLORES"))) << textoImpresso().toStdString();
}

// A refused letter stays open: it can be edited and sent again under the same sequence. The second
// half covers numbering after a deletion and giving up with Esc.
TEST_F(CartasTela, RejeitadaEEditadaEReenviadaNaMesmaSequenciaExclusaoSemPerguntaDevolveONumero)
{
    registraEventos(573, "/e", "Rejeicao: Duplicidade de evento");
    const int id = autorizada(55);
    abre(id);
    const int c = nova(S("ENDERECO DE ENTREGA: RUA DAS FLORES, 10"));
    clica("btnTransmitir");
    EXPECT_EQ(carta(c, "CSTAT").asInteger(), 573);
    EXPECT_EQ(carta(c, "XMOTIVO").asString(), S("Rejeicao: Duplicidade de evento"));
    EXPECT_EQ(status(), S("Status: Rejeicao: Duplicidade de evento"));
    const QDateTime antes = carta(c, "DATA_HORA").asDateTime();
    // The wait is longer than one second, so the strict "later than" below holds even if the time
    // is kept in whole seconds. It shows that saving an edit renews the letter's date.
    QTest::qWait(1100);
    clica("btnEditar");
    escreve(S("ENDERECO DE ENTREGA: RUA DAS FLORES, 12"));
    clica("btnSalvar");
    EXPECT_GT(carta(c, "DATA_HORA").asDateTime(), antes);
    // Replaces the refusal set at the top; from here on the same service registers what it
    // receives.
    registraEventos(135);
    clica("btnTransmitir");
    const auto envios = pedidos("/e");
    // The list still holds the refused send, so two requests mean one refused and one registered;
    // last() is the resend.
    ASSERT_EQ(envios.size(), 2);
    EXPECT_EQ(entre(envios.last().corpo, "nSeqEvento"), QByteArray("1"));
    EXPECT_EQ(carta(c, "CSTAT").asInteger(), 135);

    // A second letter takes 2; deleted by Del without a question, the next one takes 2 again.
    const int segunda = nova(S("PESO BRUTO CORRIGIDO PARA 12,5 KG"));
    EXPECT_EQ(carta(segunda, "SEQUENCIA").asInteger(), 2);
    // The screen must stand on the new letter, since Del removes the current row. Standing on the
    // first one would bring up the notice for a registered letter instead.
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), segunda);
    grade()->setFocus();
    QTest::keyClick(grade(), Qt::Key_Delete);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_CARTA_CORRECAO WHERE ID = :ID"), {{"ID", segunda}}), 0);
    // The list covers the test from its start, so it also shows that the authority's refusal (573)
    // opened no dialog and was told in the status line only.
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(S(" | ")).toStdString();
    const int terceira = nova(S("PESO LIQUIDO CORRIGIDO PARA 11 KG"));
    EXPECT_EQ(carta(terceira, "SEQUENCIA").asInteger(), 2);

    // Esc while writing gives up: nothing stored, idle again.
    clica("btnNovo");
    escreve(S("TEXTO QUE NAO SERA GUARDADO NUNCA"));
    // Esc goes to the text field: it ends the writing and leaves the screen open. The two rows
    // counted below are the registered letter and the one that took the freed number 2.
    QTest::keyClick(edit(), Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(tela->Modo(), 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_CARTA_CORRECAO")), 2);
    EXPECT_TRUE(edit()->text().isEmpty());
}

TEST_F(CartasTela, ExportacaoDaSequencia3NomeiaOsArquivosComO03)
{
    registraEventos(135);
    const int id = autorizada(55);
    const QString chave = col(id, "CHAVE").asString();
    // The first two letters are inserted directly through TFiscal, without being sent, before the
    // screen opens. The one written on the screen therefore takes sequence 3, which the file names
    // must show.
    TFiscal f = fiscal();
    for (int i = 1; i <= 2; ++i) {
        f.ID_NF = id;
        f.XCORRECAO = S("Correcao anterior numero %1").arg(i);
        f.InserirCartaCorrecao();
    }
    abre(id);
    const int c = nova(S("INFORMACOES ADICIONAIS: PEDIDO 4471 DO CLIENTE"));
    EXPECT_EQ(carta(c, "SEQUENCIA").asInteger(), 3);
    clica("btnTransmitir");
    ASSERT_EQ(carta(c, "CSTAT").asInteger(), 135);

    const QString destino = pasta.filePath(S("cartas"));
    ASSERT_TRUE(QDir().mkpath(destino));
    // The folder dialog is first cancelled, which must write nothing, and then accepted with the
    // folder.
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o local para exportação..."), false);
    clica("btnExportar");
    EXPECT_TRUE(QDir(destino).isEmpty());
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o local para exportação..."), true, destino);
    clica("btnExportar");
    EXPECT_TRUE(roteiro->cumprido());
    // The name is the event type 110110, the 44 characters of the key and the sequence in two
    // digits, here 03, then the suffix. The XML and the PDF differ only in extension.
    const QString base = QDir(destino).filePath(S("110110") + chave + S("03-procEventoNFe"));
    QFile xml(base + S(".xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << xml.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(xml.readAll()), carta(c, "XML").asString());
    ASSERT_TRUE(QFile::exists(base + S(".pdf")));
    const QString texto = FerramentasPdf::Texto(base + S(".pdf"));
    EXPECT_TRUE(texto.contains(S("PEDIDO 4471"))) << texto.toStdString();
    FerramentasPdf::Guarda(base + S(".pdf"), S("carta-correcao-seq03.pdf"));
    FerramentasPdf::Guarda(base + S(".xml"), S("carta-correcao-seq03.xml"));
}

TEST_F(CartasTela, EmailDaCartaLevaPDFEXMLAoEmitenteEAoCliente)
{
    CorreioTeste correio(*term.config, S("loja@trovex.test"));
    SmtpTeste &smtp = correio.smtp;
    ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
    // The address is stored with a space at each end; the recipient list below expects it without
    // them.
    executa(S("UPDATE CLIENTES SET EMAIL = ' cliente@trovex.test ' WHERE ID = 1"));
    registraEventos(135);
    const int id = autorizada(55);
    abre(id);
    const int c = nova(S("ENDERECO DE ENTREGA: RUA DAS FLORES, 10"));
    clica("btnTransmitir");
    ASSERT_EQ(carta(c, "CSTAT").asInteger(), 135);
    // Notices raised while sending are accepted whatever they say; the test judges the message
    // that reached the SMTP peer.
    roteiro->aceitaAvisos();
    clica("btnEmail");
    const auto msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1) << smtp.erros().toStdString();
    EXPECT_EQ(msgs.first().value(S("rcpt_tos")).toArray(),
              QJsonArray({S("loja@trovex.test"), S("cliente@trovex.test")}));
    const QJsonArray anexos = msgs.first().value(S("attachments")).toArray();
    ASSERT_EQ(anexos.size(), 2);
    const QString base = S("110110") + col(id, "CHAVE").asString() + S("01-procEventoNFe");
    EXPECT_EQ(anexos[0].toObject().value(S("filename")).toString(), base + S(".pdf"));
    EXPECT_EQ(anexos[1].toObject().value(S("filename")).toString(), base + S(".xml"));
    // The peer hands attachments over in base64. Once decoded, the XML must equal the stored one,
    // so the customer receives exactly the registered event.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(anexos[1].toObject().value(S("data")).toString().toLatin1())),
              carta(c, "XML").asString());
    EXPECT_TRUE(tela->isEnabled());
}

// ---------------------------------------------------------------- the key generator

class GeradorChave : public NFGuardada
{
protected:
    void SetUp() override
    {
        NFGuardada::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The national distribution does not have the notes yet.
        sefaz->gera("/d", [](const SefazFalsa::Requisicao &) {
            return SefazFalsa::Cenario{200, {}, retDist(137, "Nenhum documento localizado", 0, 0, {}), 0, false};
        });
    }
    void TearDown() override
    {
        // The screen goes before the base fixture takes down what the screen was opened on.
        tela.reset();
        NFGuardada::TearDown();
    }
    // Opens a new screen in place of any earlier one, with model and period set before it is
    // shown. The default period, June 2024, is what puts "2406" in the expected keys.
    TFormNF_GerarChave &abre(int modelo = 55, const QDate &periodo = QDate(2024, 6, 15))
    {
        tela = std::make_unique<TFormNF_GerarChave>();
        tela->setModelo(modelo);
        tela->setPeriodo(periodo);
        EXPECT_TRUE(Telas::ativa(tela.get()));
        return *tela;
    }
    // Types through real key events, so the field's own input rules apply. The old content is
    // selected first, and the first key typed replaces it.
    void digita(const char *nome, const QString &texto)
    {
        auto *e = tela->findChild<QLineEdit *>(S(nome));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Chooses by the code stored with the item and not by its position. A code the combo does not
    // have gives index -1, which leaves nothing selected.
    void escolhe(const char *combo, int codigo)
    {
        auto *c = tela->findChild<QComboBox *>(S(combo));
        c->setCurrentIndex(c->findData(codigo));
    }
    void gera() { QTest::mouseClick(tela->findChild<QPushButton *>(S("btnGerar")), Qt::LeftButton); }
    int notas() { return conta(S("SELECT COUNT(*) FROM NF")); }

    // Kept after the screen closes itself: the tests read ID_NF(), Modelo() and Periodo() from the
    // closed screen.
    std::unique_ptr<TFormNF_GerarChave> tela;
};

struct CasoRecusado {
    const char *nome, *serie, *numero;
    // Days added to today for the period: 0 is today, still accepted, and 1 is tomorrow, the first
    // date refused.
    int diasAFrente;
    const char *aviso;
};

class GeradorRecusa : public GeradorChave, public ::testing::WithParamInterface<CasoRecusado>
{
};

TEST_P(GeradorRecusa, NadaRegistradoETelaAberta)
{
    const CasoRecusado &c = GetParam();
    abre(55, QDate::currentDate());
    digita("EditSerie", S(c.serie));
    digita("EditNNF", S(c.numero));
    tela->findChild<QDateEdit *>(S("dtpPeriodo"))->setDate(QDate::currentDate().addDays(c.diasAFrente));
    const int antes = notas();
    roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
    gera();
    EXPECT_TRUE(roteiro->cumprido());
    // Exactly one notice: the screen stops at the first value it refuses.
    EXPECT_EQ(roteiro->mostrados().size(), 1);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(tela->ID_NF(), 0);
    EXPECT_EQ(notas(), antes);
}

// Each case has one bad value and leaves the others acceptable, so the notice can only come from
// that value.
INSTANTIATE_TEST_SUITE_P(Casos, GeradorRecusa,
                         ::testing::Values(CasoRecusado{"SerieZero", "0", "123", 0, "Serie inválida!"},
                                           CasoRecusado{"SerieVazia", "", "123", 0, "Serie inválida!"},
                                           CasoRecusado{"NumeroZero", "1", "0", 0, "Número inválido!"},
                                           CasoRecusado{"NumeroVazio", "1", "", 0, "Número inválido!"},
                                           CasoRecusado{"PeriodoFuturo", "1", "123", 1,
                                                        "O Período não pode ser maior que a data atual!"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(GeradorChave, ChaveDoExemploComDigitoERegistroCom98)
{
    abre();
    digita("EditSerie", S("1"));
    digita("EditNNF", S("123"));
    roteiro->aceitaAvisos(); // the distribution does not have the note yet
    gera();
    ASSERT_GT(tela->ID_NF(), 0);
    EXPECT_FALSE(tela->isVisible());
    const int id = tela->ID_NF();
    // 43 characters: state 2, year and month 4, CNPJ 14, model 2, series 3, number 9, emission
    // type 1, code 8. The code expected for number 123 is 369, three times the number, padded to
    // eight digits.
    const QString corpo = QString::number(term.config->CodUFEmissor()).rightJustified(2, u'0')
                          + S("2406") + S("11222333000181") + S("55") + S("001") + S("000000123") + S("1")
                          + S("00000369");
    EXPECT_EQ(col(id, "CHAVE").asString(), corpo + QString::number(TChaveNF::calculaDigito(corpo)));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 98);
    EXPECT_EQ(col(id, "MOD").asInteger(), 55);
    EXPECT_EQ(col(id, "NNF").asInteger(), 123);
    EXPECT_EQ(col(id, "DATA_EMISSAO").asDate(), QDate(2024, 6, 15));
    EXPECT_EQ(tela->Modelo(), 55);
    EXPECT_EQ(tela->Periodo(), QDate(2024, 6, 15));
}

// A company whose CNPJ holds letters: the key carries them where the CNPJ sits.
TEST_F(GeradorChave, CNPJAlfanumericoDaEmpresaVaiNaChaveComAsLetras)
{
    // Set before the screen opens, with punctuation. The key takes only the 14 letters and digits,
    // so its length does not change.
    term.config->setCNPJEmissor(S("12.ABC.345/01DE-35"));
    abre();
    digita("EditSerie", S("1"));
    digita("EditNNF", S("123"));
    roteiro->aceitaAvisos();
    gera();
    ASSERT_GT(tela->ID_NF(), 0);
    const QString corpo = QString::number(term.config->CodUFEmissor()).rightJustified(2, u'0')
                          + S("2406") + S("12ABC34501DE35") + S("55") + S("001") + S("000000123") + S("1")
                          + S("00000369");
    // The check digit has to be computed over a body that contains letters.
    EXPECT_EQ(col(tela->ID_NF(), "CHAVE").asString(), corpo + QString::number(TChaveNF::calculaDigito(corpo)));
}

TEST_F(GeradorChave, FormaDeEmissaoVaiNaChaveECodigoGrandeViraZeros)
{
    // The purpose of the note is not asked: the key carries the emission type.
    abre(65);
    EXPECT_EQ(tela->findChild<QComboBox *>(S("ComboBoxFINNFE")), nullptr);
    EXPECT_EQ(tela->findChild<QComboBox *>(S("ComboBoxMOD"))->currentData().toInt(), 65);
    auto *tpEmis = tela->findChild<QComboBox *>(S("ComboBoxTPEMIS"));
    EXPECT_EQ(tpEmis->currentData().toInt(), 1);
    digita("EditSerie", S("2"));
    // Three times 33333334 is 100000002, nine digits, which do not fit the eight of the code; the
    // key is expected to carry zeros there. One number lower, 33333333, would give 99999999 and
    // still fit.
    digita("EditNNF", S("33333334"));
    escolhe("ComboBoxTPEMIS", 9);
    roteiro->aceitaAvisos();
    gera();
    ASSERT_GT(tela->ID_NF(), 0);
    const QString chave = col(tela->ID_NF(), "CHAVE").asString();
    // Offsets follow from the widths: 2 + 4 + 14 puts the model at 20, then the series at 22, the
    // number at 25, the emission type at 34 and the code at 35.
    EXPECT_EQ(chave.mid(20, 2), S("65"));
    EXPECT_EQ(chave.mid(22, 3), S("002"));
    EXPECT_EQ(chave.mid(25, 9), S("033333334"));
    EXPECT_EQ(chave.mid(34, 1), S("9"));
    EXPECT_EQ(chave.mid(35, 8), S("00000000"));
    EXPECT_EQ(tela->Modelo(), 65);
}

TEST_F(GeradorChave, NumeroOuChaveJaGuardadosDevolvemANotaSemNovoRegistro)
{
    // A note issued here: its key has a random code, so the rebuilt key differs.
    const int propria = nota(55);
    const int serie = col(propria, "SERIE").asInteger(), numero = col(propria, "NNF").asInteger();
    const int antes = notas();
    abre(55, QDate::currentDate());
    digita("EditSerie", QString::number(serie));
    digita("EditNNF", QString::number(numero));
    // Found by series and number, since the keys differ. The existing note is handed back in
    // ID_NF() and no row is added.
    roteiro->espera(Dialogos::Tipo::Aviso, S("já consta no banco de dados!"));
    gera();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(tela->ID_NF(), propria);
    EXPECT_EQ(notas(), antes);

    // A key generated twice: the second time names the known key and hands its note back.
    abre();
    digita("EditSerie", S("1"));
    digita("EditNNF", S("777"));
    roteiro->aceitaAvisos();
    gera();
    // Automatic acceptance is turned off again, so that the second generation has to meet the
    // exact notice expected below.
    roteiro->aceitaAvisos(false);
    const int gerada = tela->ID_NF();
    ASSERT_GT(gerada, 0);
    abre();
    digita("EditSerie", S("1"));
    digita("EditNNF", S("777"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("A chave já consta no banco de dados!"));
    gera();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(tela->ID_NF(), gerada);
    // One row more than at the start: the first generation of 777 added it, while the note found
    // by number and the repeated key added none.
    EXPECT_EQ(notas(), antes + 1);
}

TEST_F(GeradorChave, FechadaSemGerarDevolveZeroEOModeloEOPeriodoDados)
{
    abre(65, QDate(2025, 2, 10));
    EXPECT_EQ(tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date(), QDate(2025, 2, 10));
    // Esc closes without generating: ID_NF() stays 0, which tells the caller there is no note,
    // while model and period come back as given.
    QTest::keyClick(tela.get(), Qt::Key_Escape);
    EXPECT_EQ(tela->ID_NF(), 0);
    EXPECT_EQ(tela->Modelo(), 65);
    EXPECT_EQ(tela->Periodo(), QDate(2025, 2, 10));
}

} // namespace
