/*
 * Drives the print settings form through its widgets and checks four results: what it shows, what
 * it stores, which dialogs open and what bytes reach a printer. Tests on the fixture share one
 * path: settings are put in config, the form is opened and activated, fields are typed or clicked,
 * and the outcome is read back from the widgets, config, the files in the test folder or the fake
 * network printer. Expected dialogs have to be scripted before the click that opens them. The test
 * print and Save both write settings, so the tests separate what is still on screen from what is
 * already stored. The last test needs no form and checks the form registry alone.
 */
#include "app/UnitConfigImpressao.h"

#include "Administracao.h"
#include "app/RegistroAdministracao.h"
#include "app/RegistroFormularios.h"
#include "peers/ImpressoraRede.h"
#include "platform/core/IniFile.h"
#include "pos/RegistraFormulariosPDV.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// GoogleTest builds a new fixture for each test, so the printer below starts with no jobs and job
// counts can be compared exactly.
class ConfigImpressaoTest : public AdministracaoTest
{
protected:
    void SetUp() override
    {
        AdministracaoTest::SetUp();
        // A fatal failure in the base SetUp leaves just that function, not this one. Without this
        // check the lines below would go on to use a config that may not be ready.
        if (HasFatalFailure())
            return;
        RegistraFormulariosPDV();
        // Tests start with a usable printer selected. A test about having none must blank the box
        // itself.
        config->setImpressoraTermicaPadrao(impressora.endereco());
    }

    // The issuer whose data "Carregar Emissor" writes into the header.
    void poeEmissor()
    {
        // The CNPJ is left out on purpose: the header expected from these values alone has no CNPJ
        // line, and the test that wants one sets it separately.
        config->setFantasiaEmissor(QStringLiteral("MERCADO BOM"));
        config->setLogradouroEmissor(QStringLiteral("RUA XV"));
        config->setNumeroEmissor(QStringLiteral("10"));
        config->setBairroEmissor(QStringLiteral("CENTRO"));
        config->setMunicipioEmissor(QStringLiteral("CURITIBA"));
        config->setUFEmissor(QStringLiteral("PR"));
    }
    static QString titulo(QWidget *f, const char *grupo) { return ache<QGroupBox>(f, grupo)->title(); }
    static QPlainTextEdit *memo(QWidget *f, const char *nome) { return ache<QPlainTextEdit>(f, nome); }
    // Opens Config.ini again on each call, so it reports what has reached the disk rather than
    // what config holds in memory.
    QString ini(const char *chave)
    {
        const IniFile i(pasta.filePath(QStringLiteral("Config.ini")));
        // The "?" default tells a missing key from one stored empty: a check against an empty
        // string passes only when the key was really written.
        return i.ReadString(QStringLiteral("CONFIGS"), QString::fromLatin1(chave), QStringLiteral("?"));
    }

    ImpressoraRede impressora;
};

TEST_F(ConfigImpressaoTest, OpensWithTheStoredValuesAndTheirCounters)
{
    // 73 characters give the 73/128 title below, and the two letters typed later make it 75/128.
    const QString carne = QString(73, QLatin1Char('m'));
    config->setMensagemCarne(carne);
    config->setMsgInicioTermicaPadrao(QString(300, QLatin1Char('i')));
    config->setMsgFimTermicaPadrao(QStringLiteral("</ce><n>\r\nFIM\r\n</n></ae>"));
    // The three quantities differ from one another, so a value loaded into the wrong field would
    // show.
    config->setQtdLnInicioTermicaPadrao(2);
    config->setQtdLnFimTermicaPadrao(7);
    config->setQtdColTermicaPadrao(42);
    // The six flags alternate between false and true in the order of the table below, so two
    // neighbours swapped by mistake would fail.
    config->setCortaPapelTermicaPadrao(false);
    config->setFonteCondensadaImpTermicaPadrao(true);
    config->setImprTermConverteUTF8toCP1252(false);
    config->setImprTermTiraAcentos(true);
    config->setImprimeRecebimento(false);
    config->setImprimeEnderecoClienteVenda(true);

    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurações de Impressão"));
    EXPECT_EQ(titulo(&f, "GroupBoxMensagemCarne"), QStringLiteral("Mensagem dos Carnês - 73/128"));
    EXPECT_EQ(titulo(&f, "GroupBoxMsgInicioTermicaPadrao"), QStringLiteral("Texto Início Impressão - 300"));
    // This title is expected without a number even though 2 is stored: here the quantity has a
    // field of its own.
    EXPECT_EQ(titulo(&f, "GroupBoxQTDLinhaInicio"), QStringLiteral("Qtd Linhas Início"));
    // Line breaks count two: 8 + 2 + 3 + 2 + 9.
    EXPECT_EQ(titulo(&f, "GroupBoxMsgFimTermicaPadrao"), QStringLiteral("Texto Fim Impressão - 24"));
    EXPECT_EQ(memo(&f, "MemoMensagemCarne")->toPlainText(), carne);
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxImpressorasTermicaPadrao")->currentText(), impressora.endereco());
    // The first entry is blank and means no printer. Another test selects index 0 for that
    // purpose, so the entry must stay first.
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxImpressorasTermicaPadrao")->itemText(0), QString());
    EXPECT_EQ(ache<QLineEdit>(&f, "EditQTDLinhasInicioTermicaPadrao")->text(), QStringLiteral("2"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditQTDLinhasFimTermicaPadrao")->text(), QStringLiteral("7"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditQTDColunasTermicaPadrao")->text(), QStringLiteral("42"));
    const struct {
        const char *nome;
        bool marcado;
    } caixas[] = {{"CheckBoxCortaTermicaPadrao", false},          {"CheckBoxFonteCondensadaTermicaPadrao", true},
                  {"CheckBoxConverteUTF8toCP1252", false},        {"CheckBoxTiraAcentos", true},
                  {"CheckBoxImprimeRecebimentoTermica", false},   {"CheckBoxImprimeEnderecoClienteVenda", true}};
    for (const auto &c : caixas)
        EXPECT_EQ(ache<QCheckBox>(&f, c.nome)->isChecked(), c.marcado) << c.nome;

    // The counters follow the typing.
    auto *m = memo(&f, "MemoMensagemCarne");
    m->setFocus();
    m->moveCursor(QTextCursor::End);
    QTest::keyClicks(m, QStringLiteral("ab"));
    EXPECT_EQ(titulo(&f, "GroupBoxMensagemCarne"), QStringLiteral("Mensagem dos Carnês - 75/128"));
    auto *fim = memo(&f, "MemoMsgFimTermicaPadrao");
    fim->setFocus();
    // The caret goes to the end so that Enter adds a break after the text. One key press moves the
    // count from 24 to 26, because a typed break also counts two.
    fim->moveCursor(QTextCursor::End);
    QTest::keyClick(fim, Qt::Key_Return);
    EXPECT_EQ(titulo(&f, "GroupBoxMsgFimTermicaPadrao"), QStringLiteral("Texto Fim Impressão - 26"));
    f.close();
}

// Enter is accepted while the message has one line and ignored once it has two, wherever the caret
// stands. The last case puts the caret on the first of two lines, so a check of the caret's line
// alone would not be enough.
TEST_F(ConfigImpressaoTest, BookletMessageHoldsAtMostTwoLines)
{
    const struct {
        const char *nome;
        const char *texto;
        // Blocks count from zero, so 1 is the second line.
        int linhaCursor; // block of the caret before Enter
        const char *esperado;
    } casos[] = {
        {"primeira de uma", "um", 0, "um\n"},
        {"segunda de duas", "um\ndois", 1, "um\ndois"},
        {"primeira de duas", "um\ndois", 0, "um\ndois"},
    };
    config->setMensagemCarne(QString());
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *m = memo(&f, "MemoMensagemCarne");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Replacing the whole text makes each case independent of what the previous one left.
        m->setPlainText(QString::fromLatin1(c.texto));
        m->setFocus();
        QTextCursor cur(m->document()->findBlockByNumber(c.linhaCursor));
        // A cursor made from a block stands at its start. Moving it to the end makes an accepted
        // Enter open a new line instead of pushing the word down.
        cur.movePosition(QTextCursor::EndOfBlock);
        m->setTextCursor(cur);
        QTest::keyClick(m, Qt::Key_Return);
        EXPECT_EQ(m->toPlainText(), QString::fromLatin1(c.esperado));
    }
    f.close();
}

TEST_F(ConfigImpressaoTest, BookletMessageCannotGrowPast128)
{
    config->setMensagemCarne(QString());
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *m = memo(&f, "MemoMensagemCarne");
    // The break counts two here as well: 125 + 2 = 127, which leaves room for one character. Of
    // "xyz" only the x goes in, and the counter reads 128 although the plain text holds 127
    // characters.
    m->setPlainText(QString(125, QLatin1Char('a')) + QLatin1Char('\n'));
    m->setFocus();
    m->moveCursor(QTextCursor::End);
    QTest::keyClicks(m, QStringLiteral("xyz"));
    EXPECT_EQ(m->toPlainText(), QString(125, QLatin1Char('a')) + QStringLiteral("\nx"));
    EXPECT_EQ(titulo(&f, "GroupBoxMensagemCarne"), QStringLiteral("Mensagem dos Carnês - 128/128"));
    f.close();
}

TEST_F(ConfigImpressaoTest, IssuerHeaderAsksOnlyOverAnExistingText)
{
    poeEmissor();
    // Street and number share a line, as do city and state. No logo line is expected, since none
    // of the headers replaced in this test has one.
    const QString emissor = QStringLiteral("</ce><a><n>MERCADO BOM</n></a>\n</pular_linhas>\n</ae>RUA XV, 10\n"
                                           "Bairro: CENTRO\nCURITIBA/PR");
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *inicio = memo(&f, "MemoMsgInicioTermicaPadrao");
    auto *fim = memo(&f, "MemoMsgFimTermicaPadrao");
    {
        // Empty header: filled without a question; the footer with text stays.
        RoteiroDialogos roteiro;
        // Spaces and line breaks alone count as an empty header, so no confirmation is due.
        inicio->setPlainText(QStringLiteral("  \n "));
        fim->setPlainText(QStringLiteral("OBRIGADO"));
        clica(&f, "btnCarregarDadosEmissor");
        EXPECT_EQ(inicio->toPlainText(), emissor);
        // The caret is back at the start after the fill, not behind the inserted text.
        EXPECT_EQ(inicio->textCursor().position(), 0);
        EXPECT_EQ(fim->toPlainText(), QStringLiteral("OBRIGADO"));
        EXPECT_TRUE(roteiro.mostrados().isEmpty());
    }
    {
        RoteiroDialogos roteiro;
        inicio->setPlainText(QStringLiteral("MEU CABECALHO"));
        // The last argument is the answer given to the question. With false the typed header must
        // survive untouched.
        roteiro.espera(Dialogos::Tipo::Confirmacao,
                       QStringLiteral("Deseja substituir a mensagem de início do cupom pelos dados do emissor?"), false);
        clica(&f, "btnCarregarDadosEmissor");
        EXPECT_EQ(inicio->toPlainText(), QStringLiteral("MEU CABECALHO"));
        EXPECT_TRUE(roteiro.cumprido());
    }
    {
        RoteiroDialogos roteiro;
        // With the footer emptied, the same button also fills in the default farewell. Above, a
        // footer with text was left alone.
        fim->setPlainText(QString());
        // Part of the message is enough for the script to recognise the dialog.
        roteiro.espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja substituir"), true);
        clica(&f, "btnCarregarDadosEmissor");
        EXPECT_EQ(inicio->toPlainText(), emissor);
        EXPECT_EQ(fim->toPlainText(), QStringLiteral("</ce><n>\nVOLTE SEMPRE !!!\n</n></ae>"));
        EXPECT_TRUE(roteiro.cumprido());
    }
    // Nothing is stored until Save or the test print.
    EXPECT_EQ(config->MsgInicioTermicaPadrao(), QStringLiteral("</ce><bmp>.\\logo300x300.bmp</bmp>\r\n</ae>\r\n"));
    f.close();
}

// The issuer's header keeps the logo line the header had and ends with the
// company's CNPJ.
TEST_F(ConfigImpressaoTest, IssuerHeaderKeepsTheLogoAndShowsTheCnpj)
{
    poeEmissor();
    // Stored as 14 bare digits; the header shows them punctuated, as 11.222.333/0001-81.
    config->setCNPJEmissor(QStringLiteral("11222333000181"));
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *inicio = memo(&f, "MemoMsgInicioTermicaPadrao");
    // Only the line with the bmp tag is carried over, to the top of the new header. The old </ae>
    // line and LOJA ANTIGA are dropped.
    inicio->setPlainText(QStringLiteral("</ce><bmp>.\\logo300x300.bmp</bmp>\n</ae>\nLOJA ANTIGA"));
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja substituir"), true);
    clica(&f, "btnCarregarDadosEmissor");
    EXPECT_EQ(inicio->toPlainText(),
              QStringLiteral("</ce><bmp>.\\logo300x300.bmp</bmp>\n</ce><a><n>MERCADO BOM</n></a>\n</pular_linhas>\n"
                             "</ae>RUA XV, 10\nBairro: CENTRO\nCURITIBA/PR\nCNPJ: 11.222.333/0001-81"));
    EXPECT_TRUE(roteiro.cumprido());
    f.close();
}

// The test print stores the screen's values before printing, without a message and without closing
// the form. The columns start at 48 and the cut starts on, so the 20 and the 0 read back from the
// file can only come from the screen.
TEST_F(ConfigImpressaoTest, TestPrintSavesFirstAndPrintsWithTheNewSettings)
{
    config->setQtdColTermicaPadrao(48);
    config->setCortaPapelTermicaPadrao(true);
    config->setImprTermConverteUTF8toCP1252(false);
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    RoteiroDialogos roteiro;
    digita(&f, "EditQTDColunasTermicaPadrao", QStringLiteral("20"));
    clica(&f, "CheckBoxCortaTermicaPadrao");
    memo(&f, "MemoMsgInicioTermicaPadrao")->setPlainText(QStringLiteral("</ce>LOJA TESTE\n</ae>"));
    memo(&f, "MemoMsgFimTermicaPadrao")->setPlainText(QStringLiteral("ATE LOGO"));
    clica(&f, "btnTestarTermicaPadrao");
    // The job arrives over the network, so the test waits for it. The assertion is fatal because
    // the checks below need its bytes.
    ASSERT_TRUE(impressora.espera(1));
    const QByteArray job = impressora.trabalhos().value(0);
    EXPECT_TRUE(job.startsWith(QByteArray("\x1b@\x1bt\x02\x1b\x32\x1b\x61\x01LOJA TESTE\n\x1b\x61\x00", 20)))
        << job.left(30).toHex(' ').toStdString();
    EXPECT_TRUE(job.contains(QByteArray(20, '=') + '\n'));
    EXPECT_TRUE(job.contains("1 - "));
    EXPECT_TRUE(job.contains("6 - "));
    EXPECT_TRUE(job.contains("ATE LOGO\n"));
    EXPECT_FALSE(job.contains(QByteArray("\x1d\x56", 2))); // no cut
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_TRUE(f.isVisible());
    // Saved, not only used.
    EXPECT_EQ(ini("QTD_COL_TERMICA_PADRAO"), QStringLiteral("20"));
    EXPECT_EQ(ini("CORTA_PAPEL_TERMICA_PADRAO"), QStringLiteral("0"));
    // The memo text had no final break; the stored file ends its line with CR LF.
    EXPECT_EQ(arquivo(QStringLiteral("MsgFimTermicaPadrao.qv")), QByteArray("ATE LOGO\r\n"));
    // The copy of the last print keeps the text with its tags, before they become printer
    // commands. The header's bare line feeds appear here as CR LF.
    EXPECT_TRUE(arquivo(QStringLiteral("UltimaImpPadrao.qv")).startsWith("</ce>LOJA TESTE\r\n</ae>\r\n</linha_dupla>\r\n1 - "));
    f.close();
}

// The printer box offers, beside the system's queues, the outputs the program
// drives itself, and takes an address typed in full.
TEST_F(ConfigImpressaoTest, PrinterBoxOffersNetworkAndFileAndTakesATypedAddress)
{
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *combo = ache<QComboBox>(&f, "ComboBoxImpressorasTermicaPadrao");
    EXPECT_TRUE(combo->isEditable());
    // findText gives -1 for a text that is not in the list, so zero or more means the entry is
    // offered.
    EXPECT_GE(combo->findText(QStringLiteral("socket://192.168.0.100:9100")), 0);
    EXPECT_GE(combo->findText(QStringLiteral("file:cupom.prn")), 0);
    const QString arquivo = pasta.filePath(QStringLiteral("recibos.prn"));
    // In an editable box this sets the edit text without adding an entry to the list, just as
    // typing would.
    combo->setCurrentText(QStringLiteral("file:") + arquivo);
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Configurações salvas!"));
    // Save closes the form, so this test has no close of its own.
    clica(&f, "btnSalvar");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(config->ImpressoraTermicaPadrao(), QStringLiteral("file:") + arquivo);
}

TEST_F(ConfigImpressaoTest, WithoutAPrinterTestAndTagPagePrintNothing)
{
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    RoteiroDialogos roteiro;
    // Chooses the blank entry. Neither button may print or complain, yet the test print still
    // stores the empty printer, which the config and file checks below confirm.
    ache<QComboBox>(&f, "ComboBoxImpressorasTermicaPadrao")->setCurrentIndex(0);
    clica(&f, "btnTestarTermicaPadrao");
    clica(&f, "btnListaComandos");
    EXPECT_EQ(config->ImpressoraTermicaPadrao(), QString());
    EXPECT_EQ(ini("IMPRESSORA_TERMICA_PADRAO"), QString());
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("UltimaImpPadrao.qv"))));
    // The tag page goes out once a printer is chosen again.
    ache<QComboBox>(&f, "ComboBoxImpressorasTermicaPadrao")->setCurrentText(impressora.endereco());
    // The test print goes first, so the tag page is the second job, at index 1.
    clica(&f, "btnTestarTermicaPadrao");
    clica(&f, "btnListaComandos");
    ASSERT_TRUE(impressora.espera(2));
    // Exactly two jobs also shows that the two clicks made without a printer sent nothing.
    EXPECT_EQ(impressora.trabalhos().size(), 2);
    EXPECT_TRUE(impressora.trabalhos().value(1).contains("<e> - Liga Expandido\n"));
    f.close();
}

// Saving runs field by field and does not roll back. The start quantity, 3, is stored before "X"
// fails; the columns stay at 48 instead of 40, and the accent flag stays false although its box
// was clicked. Changing the order of the fields in the save changes what this test must expect.
TEST_F(ConfigImpressaoTest, AQuantityThatIsNotANumberStopsTheSaveThere)
{
    config->setQtdLnInicioTermicaPadrao(0);
    config->setQtdColTermicaPadrao(48);
    config->setImprTermTiraAcentos(false);
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    RoteiroDialogos roteiro;
    digita(&f, "EditQTDLinhasInicioTermicaPadrao", QStringLiteral("3"));
    digita(&f, "EditQTDLinhasFimTermicaPadrao", QStringLiteral("X"));
    digita(&f, "EditQTDColunasTermicaPadrao", QStringLiteral("40"));
    clica(&f, "CheckBoxTiraAcentos");
    // The error must quote the rejected text, which tells the user which entry to correct. The
    // form stays open for that.
    roteiro.espera(Dialogos::Tipo::Erro, QStringLiteral("\"X\""));
    clica(&f, "btnSalvar");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(config->QtdLnInicioTermicaPadrao(), 3);
    EXPECT_EQ(config->QtdColTermicaPadrao(), 48);
    EXPECT_FALSE(config->ImprTermTiraAcentos());
    EXPECT_TRUE(f.isVisible());
    f.close();
}

TEST_F(ConfigImpressaoTest, SaveStoresEverySettingAndCloses)
{
    TFormConfigImpressao f;
    ASSERT_TRUE(Telas::ativa(&f));
    RoteiroDialogos roteiro;
    memo(&f, "MemoMensagemCarne")->setPlainText(QStringLiteral("Pague em dia\nObrigado"));
    digita(&f, "EditQTDLinhasFimTermicaPadrao", QStringLiteral("4"));
    clica(&f, "CheckBoxImprimeEnderecoClienteVenda");
    // The click toggles a box whose starting state this test does not set, so the expected value
    // is read from the box after the click.
    const bool endereco = ache<QCheckBox>(&f, "CheckBoxImprimeEnderecoClienteVenda")->isChecked();
    clica(&f, "CheckBoxConverteUTF8toCP1252");
    const bool cp1252 = ache<QCheckBox>(&f, "CheckBoxConverteUTF8toCP1252")->isChecked();
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Configurações salvas!"));
    clica(&f, "btnSalvar");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_FALSE(f.isVisible());
    // The memo's line feed is stored as CR LF, with no break added after the last line, unlike the
    // footer file of the test print.
    EXPECT_EQ(valorConfig(QStringLiteral("MENSAGEM_CARNE")), QStringLiteral("Pague em dia\r\nObrigado"));
    EXPECT_EQ(ini("QTD_LN_FIM_TERMICA_PADRAO"), QStringLiteral("4"));
    // The same kind of flag has two stored forms: TRUE or FALSE here, 1 or 0 in Config.ini.
    EXPECT_EQ(valorConfig(QStringLiteral("IMPRIME_ENDERECO_CLIENTE_VENDA")), endereco ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    // This key is written with spaces, unlike the other Config.ini keys read here, and must match
    // exactly or the lookup gives "?".
    EXPECT_EQ(ini("IMPR TERM CONVERTE UTF8 CP1252"), cp1252 ? QStringLiteral("1") : QStringLiteral("0"));
    // A printer that this machine does not list is kept as stored.
    EXPECT_EQ(ini("IMPRESSORA_TERMICA_PADRAO"), impressora.endereco());
}

TEST(RegistroImpressao, TheSettingsScreenIsRegisteredUnderItsClassName)
{
    // The registry is shared by the whole process. Clearing it first proves that the call below
    // does the registering, and clearing it at the end leaves no entries for later tests.
    TRegistroFormularios::limpa();
    RegistraFormulariosAdministracao();
    EXPECT_TRUE(TRegistroFormularios::registrado(QStringLiteral("TFormConfigImpressao")));
    TRegistroFormularios::limpa();
}

} // namespace
