/*
 * Drives the real input dialogs of TQVInput with simulated keys and clicks, and checks both the
 * returned flag and the value left in the caller's variable. Each Pede call blocks until its
 * dialog closes, so a test first queues its steps with noDialogo and then asks the question. The
 * steps find the open dialog through inForm and its controls by object name. Warnings are not
 * shown to anyone: a test announces them to roteiro beforehand and checks at the end that they
 * came. The last test instead answers the input dialogs themselves by script.
 */
#include "app/QVInput.h"

#include "app/QVBtn.h"
#include "app/QVInputForm.h"
#include "Telas.h"
#include "testutil/RoteiroDialogos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Read at each call rather than stored, because inForm changes with each question and is null
// again once the dialog has closed.
QWidget *acha()
{
    return inForm;
}

// Tied to the object name: if the control is renamed in the dialog, this returns null and the
// steps that use it break.
QLineEdit *edit(QWidget *w) { return w->findChild<QLineEdit *>("EditValor"); }
TQVBtn *ok(QWidget *w) { return w->findChild<TQVBtn *>("btnOK"); }

// Runs the steps inside the open input dialog.
void noDialogo(std::function<void(QWidget *)> passo)
{
    // Queue the steps before the Pede call, which does not return while the dialog is open. For
    // the same reason the steps must end by closing it, with OK, Enter or Esc.
    Telas::quandoAbrir(acha, std::move(passo));
}

void digitaEConfirma(const char *texto)
{
    // Captures the pointer, not the characters, so the text must still exist when the dialog
    // opens; the string literals passed here do.
    noDialogo([texto](QWidget *w) {
        QTest::keyClicks(edit(w), texto);
        QTest::mouseClick(ok(w), Qt::LeftButton);
    });
}

void pressionaEsc()
{
    // Sent to whichever control has the focus, so the same helper serves the edit, combo box and
    // date dialogs.
    noDialogo([](QWidget *w) { QTest::keyClick(Telas::foco(w), Qt::Key_Escape); });
}

class QVInputTest : public ::testing::Test
{
protected:
    RoteiroDialogos roteiro;
    // Input dialogs open for real in this suite, while the warnings they raise are still matched
    // against the script.
    void SetUp() override { roteiro.usaEntradasReais(); }
};

TEST_F(QVInputTest, EscOnAFreshObjectGivesEachKindsEmptyResult)
{
    // These two times enclose the construction of the object. The cancelled date must fall between
    // them, so it is the moment the object was built, neither the 2020 date passed in nor the time
    // of the question.
    const QDateTime antes = QDateTime::currentDateTime();
    TQVInput in;
    const QDateTime depois = QDateTime::currentDateTime();

    Currency valor = 5;
    pressionaEsc();
    EXPECT_FALSE(in.PedeValor("Valor", "Digite", 2, valor));
    // Cancelling overwrites the caller's variable: 5 becomes 0 here, and the integer and the
    // option below become -1.
    EXPECT_EQ(valor, Currency(0));

    int inteiro = 7;
    pressionaEsc();
    EXPECT_FALSE(in.PedeInteiro("Inteiro", "Digite", inteiro));
    EXPECT_EQ(inteiro, -1);

    int opcao = 1;
    pressionaEsc();
    EXPECT_FALSE(in.PedeOpcao("Opção", "Escolha", {"A", "B"}, opcao));
    EXPECT_EQ(opcao, -1);

    QDateTime data(QDate(2020, 1, 2), QTime(3, 4));
    pressionaEsc();
    EXPECT_FALSE(in.PedeData("Data", "Digite", data));
    EXPECT_GE(data, antes);
    EXPECT_LE(data, depois);

    for (int tipo = 0; tipo < 3; ++tipo) {
        SCOPED_TRACE(tipo);
        QString texto = "ANTES";
        pressionaEsc();
        const bool r = tipo == 0   ? in.PedeTexto("Texto", "Digite", false, texto)
                       : tipo == 1 ? in.PedeSenha("Senha", "Digite", texto)
                                   : in.PedeCNPJCPF(texto, true);
        EXPECT_FALSE(r);
        EXPECT_EQ(texto, "");
    }
}

TEST_F(QVInputTest, IntegerWithADecimalClosesWithFalseAndZero)
{
    TQVInput in;
    int v = 3;
    noDialogo([](QWidget *w) {
        QLineEdit *e = edit(w);
        e->selectAll();
        // The typed point appears as a decimal comma.
        QTest::keyClicks(e, "12.5");
        EXPECT_EQ(e->text(), "12,5");
        QTest::mouseClick(ok(w), Qt::LeftButton);
    });
    EXPECT_FALSE(in.PedeInteiro("Inteiro", "Digite", v));
    // Zero, where Esc on a fresh object gives -1. The return value is false in both cases.
    EXPECT_EQ(v, 0);
    EXPECT_EQ(inForm, nullptr);
}

TEST_F(QVInputTest, IntegerShowsTheVariableAndTakesANumber)
{
    TQVInput in;
    int v = -42;
    noDialogo([](QWidget *w) {
        EXPECT_EQ(edit(w)->text(), "-42");
        edit(w)->selectAll();
        QTest::keyClicks(edit(w), "15");
        QTest::keyClick(edit(w), Qt::Key_Return); // Enter answers
    });
    EXPECT_TRUE(in.PedeInteiro("Inteiro", "Digite", v));
    EXPECT_EQ(v, 15);
}

// A letter typed into a number stays: "1a5" is no 15. The integer closes as no
// number (as one with a decimal does); the value is refused and the dialog stays.
TEST_F(QVInputTest, LetterInANumberIsKeptAndNeverTakenAsAnotherNumber)
{
    TQVInput in;
    int n = 7;
    noDialogo([](QWidget *w) {
        edit(w)->selectAll();
        // The text must not be reduced to its digits, which would give 15; it closes the dialog
        // with false and 0, with no warning.
        QTest::keyClicks(edit(w), "1a5");
        EXPECT_EQ(edit(w)->text(), "1a5");
        QTest::keyClick(edit(w), Qt::Key_Return);
    });
    EXPECT_FALSE(in.PedeInteiro("Inteiro", "Digite", n));
    EXPECT_EQ(n, 0);

    // Announced before the question is asked, since the warning comes up while PedeValor is still
    // running.
    roteiro.espera(Dialogos::Tipo::Aviso, "Valor inválido!");
    Currency v = 5;
    noDialogo([](QWidget *w) {
        edit(w)->selectAll();
        // These are letters O, not zeros.
        QTest::keyClicks(edit(w), "5OO,OO");
        EXPECT_EQ(edit(w)->text(), "5OO,OO");
        QTest::keyClick(edit(w), Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        // The focus may come back to the edit only after some events have run, so wait for it
        // before typing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Telas::foco(w) == edit(w); }, 1000));
        // Typed without selecting anything first: the refused text must give way to the new one,
        // or the result would not be 500.
        QTest::keyClicks(edit(w), "500,00");
        QTest::keyClick(edit(w), Qt::Key_Return);
    });
    EXPECT_TRUE(in.PedeValor("Valor", "Digite", 2, v));
    EXPECT_EQ(v, Currency(500));
    EXPECT_TRUE(roteiro.cumprido());
}

TEST_F(QVInputTest, ValueIsRoundedWhenTheFocusLeavesAndAfterOk)
{
    TQVInput in;
    Currency v = Currency::parse("1,5");
    noDialogo([](QWidget *w) {
        EXPECT_EQ(edit(w)->text(), "1,50");
        edit(w)->selectAll();
        // The point turns into a comma and the third decimal is rounded away at two places:
        // -12,346 becomes -12,35, both in the edit and in the result.
        QTest::keyClicks(edit(w), "-12.346");
        QTest::keyClick(edit(w), Qt::Key_Return); // rounded, then answered
        EXPECT_EQ(edit(w)->text(), "-12,35");
    });
    EXPECT_TRUE(in.PedeValor("Valor", "Digite", 2, v));
    EXPECT_EQ(v, Currency::parse("-12,35"));
}

// The value the question starts with is selected: what is typed replaces it
// ("0,0000" and 10 give 10, not 100,0000).
TEST_F(QVInputTest, TypedValueReplacesTheOneShown)
{
    TQVInput in;
    Currency v = Currency::parse("0");
    noDialogo([](QWidget *w) {
        EXPECT_EQ(edit(w)->text(), "0,0000");
        // Keys go to the focused control with no selectAll, so this also checks that the dialog
        // opens with the focus on the edit.
        QTest::keyClicks(Telas::foco(w), "10");
        QTest::keyClick(Telas::foco(w), Qt::Key_Return);
    });
    EXPECT_TRUE(in.PedeValor("Quantidade", "Digite", 4, v));
    EXPECT_EQ(v, Currency(10));

    int n = 7;
    noDialogo([](QWidget *w) {
        QTest::keyClicks(Telas::foco(w), "3");
        QTest::keyClick(Telas::foco(w), Qt::Key_Return);
    });
    EXPECT_TRUE(in.PedeInteiro("Inteiro", "Digite", n));
    EXPECT_EQ(n, 3);
}

TEST_F(QVInputTest, EmptyValueIsRefusedAndTheDialogStays)
{
    roteiro.espera(Dialogos::Tipo::Aviso, "Valor inválido!");
    TQVInput in;
    Currency v = 0;
    noDialogo([](QWidget *w) {
        edit(w)->clear();
        // Confirmed with the mouse, an empty edit is refused. Enter is different, as the steps
        // below show: it first formats the emptiness as 0,0000.
        QTest::mouseClick(ok(w), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Telas::foco(w) == edit(w); }, 1000));
        // Enter in the empty edit turns it into zero, which is the answer.
        QTest::keyClick(edit(w), Qt::Key_Return);
        EXPECT_EQ(edit(w)->text(), "0,0000");
    });
    EXPECT_TRUE(in.PedeValor("Quantidade", "Digite", 4, v));
    EXPECT_EQ(v, Currency(0));
    EXPECT_TRUE(roteiro.cumprido());
}

// Enter answers each kind of question at once: the focus never stops on OK.
TEST_F(QVInputTest, EnterAnswersTextPasswordOptionAndDate)
{
    TQVInput in;
    QString texto;
    noDialogo([](QWidget *w) {
        QTest::keyClicks(edit(w), "abc");
        QTest::keyClick(edit(w), Qt::Key_Return);
    });
    EXPECT_TRUE(in.PedeTexto("Texto", "Digite", false, texto));
    EXPECT_EQ(texto, "abc");

    QString senha;
    noDialogo([](QWidget *w) {
        QTest::keyClicks(edit(w), "segredo");
        QTest::keyClick(edit(w), Qt::Key_Enter); // the keypad's Enter too
    });
    EXPECT_TRUE(in.PedeSenha("Senha", "Digite", senha));
    EXPECT_EQ(senha, "segredo");

    int opcao = 0;
    noDialogo([](QWidget *w) {
        auto *c = w->findChild<QComboBox *>("ComboOpcoes");
        c->setCurrentIndex(1);
        QTest::keyClick(c, Qt::Key_Return);
    });
    EXPECT_TRUE(in.PedeOpcao("Opção", "Escolha", {"A", "B"}, opcao));
    EXPECT_EQ(opcao, 1);

    QDateTime data(QDate(2024, 5, 6), QTime());
    noDialogo([](QWidget *w) { QTest::keyClick(w->findChild<QDateEdit *>("DateData"), Qt::Key_Return); });
    // Confirmed unchanged; only the date part is compared, as the time passed in was not a valid
    // one.
    EXPECT_TRUE(in.PedeData("Data", "Digite", data));
    EXPECT_EQ(data.date(), QDate(2024, 5, 6));
}

TEST_F(QVInputTest, CnpjCpfEmptyIsAcceptedWithAndWithoutFormatting)
{
    TQVInput in;
    for (bool formatado : {true, false}) {
        // The old content is not offered: the box opens empty although the variable holds X, and
        // OK on it returns true with an empty text.
        QString t = "X";
        noDialogo([](QWidget *w) {
            EXPECT_EQ(edit(w)->text(), "");
            QTest::mouseClick(ok(w), Qt::LeftButton);
        });
        EXPECT_TRUE(in.PedeCNPJCPF(t, formatado));
        EXPECT_EQ(t, "");
    }
}

TEST_F(QVInputTest, ValidCpfComesBackPunctuatedOrAsDigits)
{
    TQVInput in;
    QString t;
    // The same eleven digits are typed both times; only the flag decides between 529.982.247-25
    // and the bare digits.
    digitaEConfirma("52998224725");
    EXPECT_TRUE(in.PedeCNPJCPF(t, true));
    EXPECT_EQ(t, "529.982.247-25");
    digitaEConfirma("52998224725");
    EXPECT_TRUE(in.PedeCNPJCPF(t, false));
    EXPECT_EQ(t, "52998224725");
}

// A CNPJ with letters is typed as it is written, and comes back as stored.
TEST_F(QVInputTest, CnpjWithLettersIsTypedAndComesBackWhole)
{
    TQVInput in;
    QString t;
    // Typed in lower case and returned in capitals, with the letters kept in their places.
    digitaEConfirma("12abc34501de35");
    EXPECT_TRUE(in.PedeCNPJCPF(t, false));
    EXPECT_EQ(t, "12ABC34501DE35");
}

TEST_F(QVInputTest, InvalidDocumentWarnsClearsAndStays)
{
    roteiro.espera(Dialogos::Tipo::Aviso, "Documento inválido!");
    TQVInput in;
    QString t;
    noDialogo([](QWidget *w) {
        // The slash is dropped while typing, but the letters stay, so the check sees the whole
        // wrong document.
        QTest::keyClicks(edit(w), "12345678900abc/");
        EXPECT_EQ(edit(w)->text(), "12345678900abc");
        QTest::mouseClick(ok(w), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        // Unlike a refused value, a refused document is cleared from the edit.
        EXPECT_EQ(edit(w)->text(), "");
        // The dialog is still open after the refusal; without this key PedeCNPJCPF would not
        // return.
        QTest::keyClick(Telas::foco(w), Qt::Key_Escape);
    });
    EXPECT_FALSE(in.PedeCNPJCPF(t, true));
    EXPECT_TRUE(roteiro.cumprido());
}

// A garbled value confirmed with Enter is refused, never taken as zero; the
// dialog stays for a good one.
TEST_F(QVInputTest, GarbledValueConfirmedWithEnterIsRefusedNotZero)
{
    roteiro.espera(Dialogos::Tipo::Aviso, "Valor inválido!");
    TQVInput in;
    Currency v = 5;
    noDialogo([](QWidget *w) {
        edit(w)->clear();
        // A second number typed before an old one leaves this kind of text. Enter turns an empty
        // edit into zero, but must not do so here.
        QTest::keyClicks(edit(w), "3,5-5");
        QTest::keyClick(edit(w), Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Telas::foco(w) == edit(w); }, 1000));
        QTest::keyClicks(edit(w), "7,25");
        QTest::keyClick(edit(w), Qt::Key_Return);
    });
    EXPECT_TRUE(in.PedeValor("Valor", "Digite", 2, v));
    EXPECT_EQ(v, Currency::parseC("7.25"));
    EXPECT_TRUE(roteiro.cumprido());
}

// A prompt wider than the dialog wraps and the dialog grows down to show it
// whole: nothing is cut on either side, and the box and button stay below it.
TEST_F(QVInputTest, LongPromptWrapsInsteadOfBeingCut)
{
    TQVInput in;
    QString t;
    noDialogo([](QWidget *w) {
        auto *prompt = w->findChild<QLabel *>("lblPrompt");
        ASSERT_NE(prompt, nullptr);
        // The height the text needs when wrapped at the label's width must fit in the label, so no
        // line is cut off.
        EXPECT_LE(prompt->heightForWidth(prompt->width()), prompt->height());
        EXPECT_GE(prompt->height(), prompt->fontMetrics().height());
        // The edit starts no higher than the label's last row, and the button must still end
        // inside the dialog.
        EXPECT_GE(edit(w)->y(), prompt->geometry().bottom());
        EXPECT_LE(ok(w)->geometry().bottom(), w->height());
        QTest::keyClick(Telas::foco(w), Qt::Key_Escape);
    });
    in.PedeCNPJCPF(t, true, "Digite o CNPJ ou o CPF do destinatário da nota, com ou sem pontuação, para buscar os dados do cadastro");
}

TEST_F(QVInputTest, TextOfBlanksOnlyWhenEmptyIsAllowed)
{
    TQVInput in;
    QString t = "   ";
    noDialogo([](QWidget *w) {
        EXPECT_EQ(edit(w)->text(), "   ");
        // Blanks count as empty, and here that is refused silently: no warning is announced to the
        // script.
        QTest::mouseClick(ok(w), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible()) << "OK does nothing";
        QTest::keyClick(edit(w), Qt::Key_Escape);
    });
    EXPECT_FALSE(in.PedeTexto("Texto", "Motivo", false, t));

    // Set again because the cancelled question above has written to the variable.
    t = "   ";
    noDialogo([](QWidget *w) { QTest::mouseClick(ok(w), Qt::LeftButton); });
    EXPECT_TRUE(in.PedeTexto("Texto", "Motivo", true, t));
    // With empty allowed, the blanks are accepted but trimmed, so the caller gets an empty text
    // and not three spaces.
    EXPECT_EQ(t, "");
    // The flag given to the last PedeTexto stays readable on the object.
    EXPECT_TRUE(in.PermiteVazio());
}

TEST_F(QVInputTest, TextKeepsTheCaseTypedAndTheFirstAnswerOnALaterCancel)
{
    TQVInput in;
    QString t;
    // The outer blanks are trimmed, while the inner ones and the mixed case are kept.
    digitaEConfirma("  Rua das Flores  ");
    EXPECT_TRUE(in.PedeTexto("Texto", "Nome", false, t));
    EXPECT_EQ(t, "Rua das Flores");
    QString outro = "x";
    pressionaEsc();
    EXPECT_FALSE(in.PedeTexto("Texto", "Nome", false, outro));
    // The object remembers its last answer, so a later cancel returns that and not an empty text.
    // Callers must go by the returned flag and not by the content.
    EXPECT_EQ(outro, "Rua das Flores");
}

TEST_F(QVInputTest, PasswordIsMaskedAndComesBackCleaned)
{
    TQVInput in;
    QString s;
    noDialogo([](QWidget *w) {
        EXPECT_EQ(edit(w)->echoMode(), QLineEdit::Password);
        // The outer blanks and the double quote are removed from the result, so this comes back as
        // Senha.
        QTest::keyClicks(edit(w), "  Se\"nha  ");
        QTest::mouseClick(ok(w), Qt::LeftButton);
    });
    EXPECT_TRUE(in.PedeSenha("Senha", "Digite a senha", s));
    EXPECT_EQ(s, "Senha");
}

TEST_F(QVInputTest, OptionWithNothingSelectedAndTypeToSelect)
{
    TQVInput in;
    int i = -1;
    noDialogo([](QWidget *w) {
        auto *lista = w->findChild<QComboBox *>("ComboOpcoes");
        EXPECT_EQ(lista->currentIndex(), -1);
        QTest::mouseClick(ok(w), Qt::LeftButton);
    });
    // True here means only that OK was pressed. The index can still be -1, the value that a cancel
    // on a fresh object also gives, so callers must check both.
    EXPECT_TRUE(in.PedeOpcao("Opção", "Escolha", {"Dinheiro", "Cartão", "Cheque"}, i));
    EXPECT_EQ(i, -1);

    i = 0;
    noDialogo([](QWidget *w) {
        auto *lista = w->findChild<QComboBox *>("ComboOpcoes");
        EXPECT_EQ(lista->currentIndex(), 0);
        // Typing selects by the start of the text without regard to case: che leads to Cheque, at
        // index 2.
        QTest::keyClicks(lista, "che");
        EXPECT_EQ(lista->currentText(), "Cheque");
        QTest::mouseClick(ok(w), Qt::LeftButton);
    });
    EXPECT_TRUE(in.PedeOpcao("Opção", "Escolha", {"Dinheiro", "Cartão", "Cheque"}, i));
    EXPECT_EQ(i, 2);
}

TEST_F(QVInputTest, DateComesBackWithoutTime)
{
    TQVInput in;
    // A leap year, so one day after the 28th is 29 February; the 15:30 must come back as midnight.
    QDateTime d(QDate(2024, 2, 28), QTime(15, 30));
    noDialogo([](QWidget *w) {
        auto *data = w->findChild<QDateEdit *>("DateData");
        EXPECT_EQ(data->date(), QDate(2024, 2, 28));
        data->setFocus();
        QTest::keyClick(data, Qt::Key_Up); // one day later
        QTest::mouseClick(ok(w), Qt::LeftButton);
    });
    EXPECT_TRUE(in.PedeData("Data", "Vencimento", d));
    EXPECT_EQ(d, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

// Uses no fixture, so usaEntradasReais is not called and no dialog opens: the script answers each
// question in turn, as tests of other screens need.
TEST(QVInputRoteiro, AnotherScreensTestAnswersTheDialogsByScript)
{
    RoteiroDialogos roteiro;
    // The text is matched against either the title or the prompt: Quantidade and Pagamento are
    // titles below, while Motivo is the prompt of a question titled Exclusão.
    roteiro.espera(Dialogos::Tipo::EntradaValor, "Quantidade", true, "3,14159")
        .espera(Dialogos::Tipo::EntradaOpcao, "Pagamento", true, "Cartão")
        .espera(Dialogos::Tipo::EntradaTexto, "Motivo", false);
    TQVInput in;
    Currency q = 1;
    EXPECT_TRUE(in.PedeValor("Quantidade", "Digite a quantidade", 4, q));
    // A scripted answer is rounded like a typed one: 3,14159 at four places gives 3,1416.
    EXPECT_EQ(q, Currency::parse("3,1416"));
    int i = -1;
    EXPECT_TRUE(in.PedeOpcao("Pagamento", "Forma", {"Dinheiro", "Cartão"}, i));
    // The script names the option by its text, and the caller still receives its index.
    EXPECT_EQ(i, 1);
    QString motivo = "abc";
    EXPECT_FALSE(in.PedeTexto("Exclusão", "Motivo", false, motivo));
    // A scripted refusal leaves the same empty text as Esc on an object with no earlier text
    // answer.
    EXPECT_EQ(motivo, "");
    EXPECT_TRUE(roteiro.cumprido());
}

} // namespace
