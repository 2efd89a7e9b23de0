// The fiscal settings screen driven by keys and clicks.
#include "BancoFiscal.h"

#include "app/RegistroFormularios.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/UnitConfigFiscal.h"
#include "platform/certstore/CertStore.h"
#include "testutil/PkiTeste.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using ::Literais::S;

// Drives TFormConfigFiscal against a test database and checks what reaches the edits, the TConfig
// object and the CONFIG table. Values set through cfg() before the form is built are what it
// loads; typing and leaving a box, or closing the form, writes them back. The roteiro script must
// be told of a dialog before the action that raises it, because the dialog appears inside the key,
// click or close. guardado reads the row by SQL, to prove storage apart from cfg(). The
// certificate store is a temporary folder, set for one test at a time.
class ConfigFiscalTela : public BancoFiscal
{
protected:
    // The base goes first, since cfg() reads the terminal's config. A failed ASSERT here skips the
    // test body, but TearDown still runs, so the environment variable does not outlive the test.
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ASSERT_TRUE(loja.isValid());
        qputenv("TROVEX_CERTSTORE", loja.path().toUtf8());
        cfg().setNF_CertA1(true);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process: left set, it would point later tests to a
        // folder that is deleted with this fixture.
        qunsetenv("TROVEX_CERTSTORE");
        BancoFiscal::TearDown();
    }
    TConfig &cfg() { return *term.config; }
    // Gives the text as it lies in the table, so an enciphered setting comes back enciphered and
    // has to go through DecifraEmpresa before it is compared.
    QString guardado(const char *campo)
    {
        return valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = :C"), {{"C", S(campo)}}).asString();
    }
    template <class W>
    static W *achar(QWidget &tela, const char *nome)
    {
        // Searches all levels below the form by object name and type. The name must exist: the
        // expectation logs a wrong one but does not stop the test, and callers use the pointer at
        // once. An ASSERT cannot stand here because the function returns a value.
        W *w = tela.findChild<W *>(S(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Types into an edit and leaves it with Enter (which moves to the next control).
    static void digita(QWidget &tela, const char *nome, const QString &texto)
    {
        auto *e = achar<QLineEdit>(tela, nome);
        e->setFocus();
        // Backspace deletes to the left, so the cursor has to be at the end for the loop to empty
        // the box.
        QTest::keyClick(e, Qt::Key_End);
        // The length is taken once, before the first deletion; read again on each turn, it would
        // shrink together with the text and stop the loop half way.
        for (qsizetype i = e->text().size(); i > 0; --i)
            QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_TRUE(e->text().isEmpty()) << nome;
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        // Losing the focus is what makes the form take the value, so a box that kept it would make
        // the checks after this call meaningless.
        EXPECT_FALSE(e->hasFocus()) << nome;
    }
    // A member, not a local: the folder is removed when the fixture is destroyed, which is after
    // the form in the test body and after TearDown.
    QTemporaryDir loja;
};

TEST_F(ConfigFiscalTela, MostraAsConfiguracoesESegredosMascarados)
{
    // These go in before the form exists, with values that differ from box to box, so that an edit
    // tied to the wrong setting shows up.
    cfg().setNF_Local_Schemas(S("/opt/fiscal/Schemas"));
    cfg().setNF_Cupom_LargBobina(80);
    cfg().setNF_Cupom_Margem_Esq(3);
    cfg().setNF_Senha_Cert(S("s3nh@Cert"));
    cfg().setNF_CSC(S("ABCDEF0123456789"));
    cfg().setNF_ID_CSC(S("000002"));
    cfg().setSerieNotaFiscal65(7);
    cfg().setNumeroNotaFiscal65(123);
    cfg().setNF_Contigencia(true);
    cfg().setNFServidorOffLine(1);
    cfg().setAtivaNFC65(true);
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    EXPECT_EQ(tela.windowTitle(), S("Configurações Fiscais"));
    EXPECT_EQ(achar<QLineEdit>(tela, "EditLocalSchemas")->text(), S("/opt/fiscal/Schemas"));
    EXPECT_EQ(achar<QLineEdit>(tela, "EditLarguraNFC")->text(), S("80"));
    EXPECT_EQ(achar<QLineEdit>(tela, "EditMargEsqNFC")->text(), S("3"));
    EXPECT_EQ(achar<QLineEdit>(tela, "EditSerieNFC")->text(), S("7"));
    EXPECT_EQ(achar<QLineEdit>(tela, "EditNumNFC")->text(), S("123"));
    EXPECT_EQ(achar<QLineEdit>(tela, "EditIDCSC")->text(), S("000002"));
    EXPECT_TRUE(achar<QCheckBox>(tela, "CheckBoxContigencia")->isChecked());
    EXPECT_TRUE(achar<QCheckBox>(tela, "CheckBoxNFC65")->isChecked());
    // Model 65 was switched on and 55 was not, which tells the two check boxes apart.
    EXPECT_FALSE(achar<QCheckBox>(tela, "CheckBoxNFE55")->isChecked());
    // The stored number is the list position itself: 1 selects the second item, and 0 would be Rio
    // Grande do Sul.
    EXPECT_EQ(achar<QComboBox>(tela, "ComboBoxServidorOffline")->currentIndex(), 1);
    EXPECT_EQ(achar<QComboBox>(tela, "ComboBoxServidorOffline")->itemText(0), S("Rio Grande do Sul - RS"));
    // The secrets are in their edits, never shown.
    for (const char *nome : {"EditSenhaCertificado", "EditCSC_NFC"})
        EXPECT_EQ(achar<QLineEdit>(tela, nome)->echoMode(), QLineEdit::Password) << nome;
    // text() returns the real content whatever the echo mode, so this shows that the password was
    // loaded deciphered.
    EXPECT_EQ(achar<QLineEdit>(tela, "EditSenhaCertificado")->text(), S("s3nh@Cert"));
    // Loading wrote nothing back.
    EXPECT_TRUE(cfg().NF_Contigencia());
    tela.close();
}

TEST_F(ConfigFiscalTela, IdDoCSCComSeisDigitosNoMinimo)
{
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    // Zeros are added up to six digits and surplus leading ones go: "12" gives 000012, and the
    // seven digits of "0000034" come down to 000034. A larger number is not cut, so 4500000 keeps
    // its seven. Letters do not count, which leaves 9 from "ab9", and an empty box gives six
    // zeros.
    const std::pair<const char *, const char *> casos[] = {
        {"12", "000012"}, {"", "000000"}, {"4500000", "4500000"}, {"0000034", "000034"}, {"ab9", "000009"}};
    // One form serves all the cases in turn, so each starts from the previous result; digita wipes
    // that first, as with 000012 before the empty case.
    for (auto [digitado, esperado] : casos) {
        SCOPED_TRACE(digitado);
        digita(tela, "EditIDCSC", S(digitado));
        EXPECT_EQ(achar<QLineEdit>(tela, "EditIDCSC")->text(), S(esperado));
        EXPECT_EQ(cfg().NF_ID_CSC(), S(esperado));
        EXPECT_EQ(guardado("NF_ID_CSC"), S(esperado));
    }
    tela.close();
}

TEST_F(ConfigFiscalTela, SerieSoComDuploCliqueENumerosInteiros)
{
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    auto *serie = achar<QLineEdit>(tela, "EditSerieNFE");
    EXPECT_FALSE(serie->isEnabled());
    EXPECT_TRUE(achar<QLineEdit>(tela, "EditNumNFE")->isEnabled());
    auto *box = achar<QGroupBox>(tela, "GroupBoxSerieNFE55");
    // The point is near the corner of the group box, away from its middle. The series edit is
    // disabled until this double click, which also hands it the focus.
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(serie->isEnabled());
    EXPECT_TRUE(serie->hasFocus());
    // A letter stays as typed: refused on leaving naming the box, nothing stored,
    // the series still open to mend.
    roteiro->espera(Dialogos::Tipo::Erro, S("Valor inválido em \"Série (NF-e 55)\": \"3X\" não é um número."));
    // The typed 3x is expected back as 3X, both in the message and in the box, because the edit
    // turns letters into capitals.
    digita(tela, "EditSerieNFE", S("3x"));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(serie->isEnabled());
    EXPECT_EQ(serie->text(), S("3X"));
    // The background colour is the mark of a refused value; the accepted 3 further down has to
    // clear it.
    EXPECT_EQ(TQVPadrao::CorFundo(serie), TQVPadrao::CorInvalido());
    EXPECT_EQ(cfg().SerieNotaFiscal55(), 1);
    // A valid number does three things on leaving: it is stored, the mark goes and the series is
    // locked again, so another change needs another double click.
    digita(tela, "EditSerieNFE", S("3"));
    EXPECT_FALSE(serie->isEnabled());
    EXPECT_NE(TQVPadrao::CorFundo(serie), TQVPadrao::CorInvalido());
    EXPECT_EQ(serie->text(), S("3"));
    EXPECT_EQ(cfg().SerieNotaFiscal55(), 3);
    EXPECT_EQ(guardado("NF_SERIE_55"), S("3"));
    // The other models' series stay locked.
    EXPECT_FALSE(achar<QLineEdit>(tela, "EditSerieNFC")->isEnabled());

    // A decimal width becomes a whole number; an empty one 0.
    auto *largura = achar<QLineEdit>(tela, "EditLarguraNFC");
    // setText puts the text in whole, whatever keys the edit would take. Focus and Return then
    // leave the box as a user would, and 80,6 is rounded to 81, not cut to 80.
    largura->setText(S("80,6"));
    largura->setFocus();
    QTest::keyClick(largura, Qt::Key_Return);
    EXPECT_EQ(largura->text(), S("81"));
    EXPECT_EQ(cfg().NF_Cupom_LargBobina(), 81);
    digita(tela, "EditLarguraNFC", QString());
    EXPECT_EQ(largura->text(), S("0"));
    EXPECT_EQ(cfg().NF_Cupom_LargBobina(), 0);
    tela.close();
}

TEST_F(ConfigFiscalTela, FechamentoGravaTudoComSegredosCifrados)
{
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    // Values typed without leaving their edits: the close stores them.
    achar<QLineEdit>(tela, "EditSenhaCertificado")->setText(S("NovaSenha#1"));
    achar<QLineEdit>(tela, "EditCSC_NFC")->setText(S("CscSecreto99"));
    // The blanks around the path are there to be trimmed; the e-mail below is likewise typed with
    // capitals and expected in small letters.
    achar<QLineEdit>(tela, "EditLocalArquivosFiscais")->setText(S("  /dados/Fiscal  "));
    achar<QLineEdit>(tela, "EditNumNFC")->setText(S("500"));
    achar<QLineEdit>(tela, "EditEmailContabilidade")->setText(S("Contador@Escritorio.com"));
    achar<QComboBox>(tela, "ComboBoxServidorOffline")->setCurrentIndex(1);
    tela.close();
    EXPECT_EQ(cfg().NF_Senha_Cert(), S("NovaSenha#1"));
    EXPECT_EQ(cfg().NF_CSC(), S("CscSecreto99"));
    EXPECT_EQ(cfg().NF_Local_Arquivos(), S("/dados/Fiscal"));
    EXPECT_EQ(cfg().NumeroNotaFiscal65(), 500);
    EXPECT_EQ(cfg().EmailContabilidade(), S("contador@escritorio.com"));
    EXPECT_EQ(cfg().NFServidorOffLine(), 1);
    // The three checks need each other: an empty row would also not contain the clear text, and a
    // row that merely differs from it could be garbage. Deciphering back to the typed secret
    // settles that.
    for (auto [campo, claro] : {std::pair{"NF_CERT_SENHA", "NovaSenha#1"}, std::pair{"NF_CSC", "CscSecreto99"}}) {
        const QString v = guardado(campo);
        EXPECT_FALSE(v.isEmpty()) << campo;
        EXPECT_FALSE(v.contains(S(claro))) << campo;
        EXPECT_EQ(cfg().DecifraEmpresa(v), S(claro)) << campo;
    }
}

TEST_F(ConfigFiscalTela, FalhaAoGravarNoFechamentoEAvisadaEOsDemaisGravados)
{
    // The exception has to exist before the trigger that names it can be created.
    executa(S("CREATE EXCEPTION E_CONFIG_BLOQUEADA 'Configuracao bloqueada'"));
    // The trigger refuses one key and lets the others through. It covers insert and update, so the
    // write fails whether or not the row is already there.
    executa(S("CREATE TRIGGER T_CONFIG_BLOQUEADA FOR CONFIG BEFORE INSERT OR UPDATE AS BEGIN IF (NEW.CAMPO = "
              "'NF_CERT_SENHA') THEN EXCEPTION E_CONFIG_BLOQUEADA; END"));
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    achar<QLineEdit>(tela, "EditSenhaCertificado")->setText(S("OutraSenha"));
    achar<QLineEdit>(tela, "EditCSC_NFC")->setText(S("CscDepoisDaFalha"));
    achar<QLineEdit>(tela, "EditNumMDF")->setText(S("77"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Não foi possível salvar todas as configurações fiscais"));
    tela.close();
    EXPECT_TRUE(roteiro->cumprido());
    // The database's own message has to reach the operator, not just the general sentence, so that
    // the cause can be found.
    EXPECT_TRUE(roteiro->textos().join(u'\n').contains(S("Configuracao bloqueada")))
        << roteiro->textos().join(u'\n').toStdString();
    // What comes after the failing value is stored all the same.
    EXPECT_EQ(cfg().NF_CSC(), S("CscDepoisDaFalha"));
    EXPECT_EQ(cfg().NumeroMDF(), 77);
}

// An issuer in a state that requires the responsible technician, with those settings
// incomplete, is warned when the fiscal settings close; complete, nothing is said.
TEST_F(ConfigFiscalTela, ResponsavelTecnicoIncompletoAvisadoAoFechar)
{
    cfg().setUFEmissor(S("PR"));
    // With the CNPJ filled in and the other three missing, the warning should list exactly
    // contact, e-mail and telephone.
    cfg().GravaConfig(S("NF_RESPTEC_CNPJ"), S("11444777000161"));
    {
        // Each form lives in its own block, so it is destroyed before the next one is built and
        // the next starts from what was stored.
        TFormConfigFiscal tela;
        ASSERT_TRUE(Telas::ativa(&tela));
        roteiro->espera(Dialogos::Tipo::Aviso, S("Responsável técnico incompleto"));
        tela.close();
        EXPECT_TRUE(roteiro->cumprido());
        const QString aviso = roteiro->textos().join(u'\n');
        EXPECT_TRUE(aviso.contains(S("contato, e-mail, telefone"))) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(S("SEFAZ-PR"))) << aviso.toStdString();
        // The operator is pointed to the box of this screen, not to setting keys.
        EXPECT_TRUE(aviso.contains(S("Preencha o quadro \"Responsável Técnico\" em Configurações Fiscais")))
            << aviso.toStdString();
        EXPECT_FALSE(aviso.contains(S("NF_RESPTEC"))) << aviso.toStdString();
    }
    {
        // Filled in that box: a wrong CNPJ, e-mail or phone is told and not stored; the
        // phone is kept as digits.
        TFormConfigFiscal tela;
        ASSERT_TRUE(Telas::ativa(&tela));
        // Stored as 14 digits, 11444777000161, and shown with punctuation; the comparisons of the
        // row below therefore use bare digits.
        EXPECT_EQ(achar<QLineEdit>(tela, "EditRespTecCNPJ")->text(), S("11.444.777/0001-61"));
        EXPECT_TRUE(achar<QGroupBox>(tela, "GroupBoxRespTec")->title() == S("Responsável Técnico"));
        roteiro->espera(Dialogos::Tipo::Aviso, S("CNPJ do responsável técnico inválido!"));
        // The check digits for 11.444.777/0001 are 61, so ending in 62 makes the number invalid
        // although its length and form are right.
        digita(tela, "EditRespTecCNPJ", S("11.444.777/0001-62"));
        roteiro->espera(Dialogos::Tipo::Aviso, S("E-mail do responsável técnico inválido!"));
        // The contact raises no dialog, so the e-mail warning queued just before stays waiting
        // until the e-mail box is left.
        digita(tela, "EditRespTecContato", S("Suporte Trovex"));
        digita(tela, "EditRespTecEmail", S("suporte@"));
        roteiro->espera(Dialogos::Tipo::Aviso, S("Telefone do responsável técnico inválido!"));
        digita(tela, "EditRespTecFone", S("(41) 33"));
        // Moves to a box outside this group, so that whichever of its edits Return went to has
        // been left before the rows are read.
        achar<QLineEdit>(tela, "EditIDCSC")->setFocus();
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(u'\n').toStdString();
        EXPECT_EQ(guardado("NF_RESPTEC_CNPJ"), S("11444777000161"));
        // A null QString equals an empty one in Qt, so this asks that no text was stored. The CNPJ
        // above differs: its earlier valid value has to survive.
        EXPECT_EQ(guardado("NF_RESPTEC_EMAIL"), QString());
        EXPECT_EQ(guardado("NF_RESPTEC_FONE"), QString());
        digita(tela, "EditRespTecCNPJ", S("11.222.333/0001-81"));
        digita(tela, "EditRespTecEmail", S("suporte@exemplo.com.br"));
        digita(tela, "EditRespTecFone", S("(41) 3333-4444"));
        achar<QLineEdit>(tela, "EditIDCSC")->setFocus();
        EXPECT_EQ(guardado("NF_RESPTEC_CNPJ"), S("11222333000181"));
        // The contact is stored in capitals, the e-mail as typed, and the phone loses its
        // punctuation: (41) 3333-4444 becomes 4133334444.
        EXPECT_EQ(guardado("NF_RESPTEC_CONTATO"), S("SUPORTE TROVEX"));
        EXPECT_EQ(guardado("NF_RESPTEC_EMAIL"), S("suporte@exemplo.com.br"));
        EXPECT_EQ(guardado("NF_RESPTEC_FONE"), S("4133334444"));
        tela.close();
    }
    // Complete: nothing is said at the close.
    const int antes = int(roteiro->mostrados().size());
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    tela.close();
    EXPECT_EQ(int(roteiro->mostrados().size()), antes) << roteiro->textos().join(u'\n').toStdString();
}

TEST_F(ConfigFiscalTela, AbrirEFecharSemMudarNadaNaoGravaNada)
{
    // These writes must come before the trigger is created, or they would be refused themselves.
    // They cover a padded text, a number, a secret and a check box, which are loaded in different
    // ways.
    cfg().setNF_ID_CSC(S("000003"));
    cfg().setNumeroNotaFiscal55(41);
    cfg().setNF_CSC(S("CscGuardado"));
    cfg().setAtivaNFE55(true);
    // From here on any write to CONFIG fails, and a failure on close is reported.
    executa(S("CREATE EXCEPTION E_CONFIG_ESCRITA 'Configuracao escrita'"));
    // The trigger also fires for an update that puts the same value back, so rewriting an
    // unchanged setting is caught too.
    executa(S("CREATE TRIGGER T_CONFIG_ESCRITA FOR CONFIG BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION "
              "E_CONFIG_ESCRITA; END"));
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    tela.close();
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(u'\n').toStdString();
    EXPECT_EQ(cfg().NumeroNotaFiscal55(), 41);
}

TEST_F(ConfigFiscalTela, CertificadoA1PreencheOCNPJDoEmissorSoQuandoVazio)
{
    cfg().setNF_LocalCertA1(PkiTeste::arquivo(S("ecnpj.pfx")));
    cfg().setNF_Senha_Cert(PkiTeste::senha());
    // Emptied so that opening the form may take the CNPJ from the certificate; no button is
    // pressed in this block.
    cfg().setCNPJEmissor(QString());
    {
        TFormConfigFiscal tela;
        ASSERT_TRUE(Telas::ativa(&tela));
        EXPECT_EQ(achar<QLabel>(tela, "LabelCNPJ_Cert")->text(), S("11.222.333/0001-81"));
        EXPECT_FALSE(achar<QLabel>(tela, "LabelRazaoCert")->text().isEmpty());
        // Checks that a date in day/month/year form is shown, without tying the test to the
        // validity of the generated certificate.
        EXPECT_EQ(QDate::fromString(achar<QLabel>(tela, "LabelVencCert")->text(), S("dd/MM/yyyy")).isValid(), true);
        EXPECT_EQ(cfg().CNPJEmissor(), S("11222333000181"));
        tela.close();
    }
    // Differs from the certificate's 11222333000181, so an overwrite would be seen.
    cfg().setCNPJEmissor(S("99888777000166"));
    {
        TFormConfigFiscal tela;
        ASSERT_TRUE(Telas::ativa(&tela));
        EXPECT_EQ(cfg().CNPJEmissor(), S("99888777000166"));
        // A wrong password: warned as such, and the labels show nothing of a certificate.
        roteiro->espera(Dialogos::Tipo::Aviso,
                        S("Erro na leitura do certificado!\rA senha do certificado digital está errada. Informe a "
                          "senha correta do certificado."));
        digita(tela, "EditSenhaCertificado", S("errada"));
        QTest::mouseClick(achar<QPushButton>(tela, "btnCarregarDadosCertificado"), Qt::LeftButton);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(achar<QLabel>(tela, "LabelRazaoCert")->text().isEmpty());
        roteiro->aceitaAvisos(); // the close reloads the certificate
        tela.close();
    }
    // A file that is no certificate (the PEM text of one), with the right password: told apart.
    roteiro.reset();
    // A new script, since the old one was told to accept warnings and could let a wrong one pass.
    // The reset before it destroys the old script first; assignment alone would build the new one
    // while the old still existed.
    roteiro = std::make_unique<RoteiroDialogos>();
    cfg().setNF_LocalCertA1(PkiTeste::arquivo(S("ecnpj.pem")));
    cfg().setNF_Senha_Cert(PkiTeste::senha());
    {
        roteiro->espera(Dialogos::Tipo::Aviso,
                        S("Erro na leitura do certificado!\rO arquivo informado não é um certificado digital A1 "
                          "(arquivo .pfx ou .p12). Escolha o arquivo do certificado da empresa."));
        // The certificate is read while the form opens, so the warning had to be announced before
        // this line.
        TFormConfigFiscal tela;
        ASSERT_TRUE(Telas::ativa(&tela));
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(achar<QLabel>(tela, "LabelRazaoCert")->text().isEmpty());
        roteiro->aceitaAvisos();
        tela.close();
    }
}

TEST_F(ConfigFiscalTela, CertificadosDaLojaListadosESerieGuardada)
{
    CertStore store(CertStore::pastaPadrao());
    // Keeps the serials that the imports return, to recognise the entries of the list without
    // relying on their order.
    QStringList series;
    for (const char *arq : {"ecnpj.pfx", "ecpf.pfx"})
        series << store.importar(PkiTeste::ler(S(arq)), PkiTeste::senha());
    cfg().setNF_Senha_Cert(PkiTeste::senha());
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    auto *combo = achar<QComboBox>(tela, "ComboBoxCertSerialWindows");
    auto *a1 = achar<QCheckBox>(tela, "CheckBoxCertA1");
    ASSERT_TRUE(a1->isChecked());
    EXPECT_EQ(combo->count(), 0);
    // Clicks at the left edge, on the check mark: the default point is the middle of the widget,
    // which may lie beyond the text, where a check box ignores clicks.
    QTest::mouseClick(a1, Qt::LeftButton, {}, QPoint(4, a1->height() / 2));
    EXPECT_FALSE(cfg().NF_CertA1());
    // One empty entry for "none chosen" plus the two imported certificates.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_TRUE(combo->itemText(0).isEmpty());
    // Choosing a certificate stores its serial only, and shows its holder.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    const QString escolhido = combo->currentText();
    ASSERT_TRUE(escolhido.contains(u'|')) << escolhido.toStdString();
    // An entry reads holder|serial. Section 1 onwards is the serial, and section 0 to 0, used for
    // the label below, is the holder.
    const QString serie = escolhido.section(u'|', 1);
    EXPECT_TRUE(series.contains(serie));
    EXPECT_EQ(cfg().Cert_Serial_Windows(), serie);
    EXPECT_EQ(guardado("CERT_SERIAL_WINDOWS"), serie);
    EXPECT_EQ(achar<QLabel>(tela, "LabelRazaoCert")->text(), escolhido.section(u'|', 0, 0));
    // Back to the file: the list empties. No file is named while a store
    // certificate is, so its data cannot be read (warned).
    roteiro->espera(Dialogos::Tipo::Aviso, S("Erro na leitura do certificado!"));
    QTest::mouseClick(a1, Qt::LeftButton, {}, QPoint(4, a1->height() / 2));
    EXPECT_TRUE(roteiro->cumprido());
    roteiro->aceitaAvisos(); // the close reads it again
    EXPECT_TRUE(cfg().NF_CertA1());
    EXPECT_EQ(combo->count(), 0);
    // The offline server is chosen on its own: the (now empty) certificate list
    // does not wipe the store certificate's serial.
    auto *servidor = achar<QComboBox>(tela, "ComboBoxServidorOffline");
    servidor->setFocus();
    QTest::keyClick(servidor, Qt::Key_Down);
    EXPECT_EQ(cfg().NFServidorOffLine(), 1);
    EXPECT_EQ(cfg().Cert_Serial_Windows(), serie);
    tela.close();
}

TEST_F(ConfigFiscalTela, RegistradaParaAJanelaPrincipal)
{
    // The registry is shared by the whole process. Emptying it first proves that the call below
    // did the registering, and emptying it at the end leaves nothing to other tests.
    TRegistroFormularios::limpa();
    RegistraFormulariosFiscal();
    EXPECT_TRUE(TRegistroFormularios::registrado(S("TFormConfigFiscal")));
    TRegistroFormularios::limpa();
}

// Each box whose text is a CONFIG value takes no more than the value holds: the
// certificate password and the CSC what still fits once enciphered, and the
// longest of those is stored by the close and read back. A secret longer in
// bytes (accented letters take two) is refused naming the setting, and the stored
// one stays.
TEST_F(ConfigFiscalTela, CaixasNaoPassamDoQueAConfiguracaoGuarda)
{
    cfg().setNF_Senha_Cert(S("Antiga#1"));
    // The enciphered text is kept to compare with the row after the refused write at the end.
    const QString antiga = guardado("NF_CERT_SENHA");
    TFormConfigFiscal tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    const struct {
        const char *caixa;
        int maximo;
    } casos[] = {{"EditSenhaCertificado", 80}, {"EditCSC_NFC", 80},        {"EditIDCSC", 128},
                 {"EditEmailContabilidade", 128}, {"EditRespTecCNPJ", 128}, {"EditRespTecContato", 60},
                 {"EditRespTecEmail", 60},      {"EditRespTecFone", 128}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caixa);
        auto *e = achar<QLineEdit>(tela, c.caixa);
        ASSERT_NE(e, nullptr);
        // The table gives upper limits, so a box that takes less passes as well.
        EXPECT_LE(e->maxLength(), c.maximo);
        const QString antes = e->text();
        // 200 characters exceed each limit in the table, and setText cuts to maxLength. The old
        // text is put back afterwards, or the close would try to store the sevens.
        e->setText(QString(200, u'7'));
        EXPECT_LE(e->text().size(), c.maximo);
        e->setText(antes);
    }
    const QString longa = S("Cert-Senha#").repeated(8); // 88 characters
    achar<QLineEdit>(tela, "EditSenhaCertificado")->setText(longa);
    // Capitals make the CSC differ from the password, so that a swap of the two rows would be
    // noticed.
    achar<QLineEdit>(tela, "EditCSC_NFC")->setText(longa.toUpper());
    tela.close();
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(u'\n').toStdString();
    // Of the 88 characters the box keeps 80: seven whole repetitions of 11, which is 77, and then
    // "Cer".
    EXPECT_EQ(cfg().DecifraEmpresa(guardado("NF_CERT_SENHA")), longa.left(80));
    EXPECT_EQ(cfg().DecifraEmpresa(guardado("NF_CSC")), longa.toUpper().left(80));

    cfg().setNF_Senha_Cert(S("Antiga#1"));
    try {
        // 41 letters of two bytes each make 82 bytes, over the limit of 80 although the count of
        // characters is far below it.
        cfg().setNF_Senha_Cert(QString(41, u'ç'));
        ADD_FAILURE() << "a secret that does not fit was taken";
    } catch (const EQVConfig &e) {
        EXPECT_TRUE(S(e.what()).contains(S("O valor de NF_CERT_SENHA é longo demais"))) << e.what();
    }
    // The same secret is expected to encipher to the same text, so the row can be compared
    // directly with the one read at the start.
    EXPECT_EQ(guardado("NF_CERT_SENHA"), antiga);
    EXPECT_EQ(cfg().NF_Senha_Cert(), S("Antiga#1"));
}

} // namespace
