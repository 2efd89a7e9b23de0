// The calculator of the payments screen: it keeps its tape in the same
// MemCalc.txt of the program folder as the register, appending under its own
// stamp, with real clicks and keys on offscreen screens.
#include "backoffice/UnitPagamentos.h"

#include "BancoParcelas.h"
#include "Telas.h"
#include "pos/UnitCaixa.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using Dialogos::Tipo;

namespace {

QWidget *modal(const char *nome)
{
    QWidget *w = QApplication::activeModalWidget();
    return w && w->objectName() == QString::fromLatin1(nome) ? w : nullptr;
}

class PagamentosCalculadoraTest : public BancoParcelasTest
{
protected:
    QString arquivoFita() { return QDir(pasta.path()).filePath(S("MemCalc.txt")); }
    QStringList fita()
    {
        QFile f(arquivoFita());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString t = QString::fromUtf8(f.readAll());
        t.chop(t.endsWith(u'\n') ? 1 : 0);
        return t.split(u'\n');
    }
    // The payments screen of a sale of 100,00, shown, with its clock stopped.
    std::unique_ptr<TFormPagamentos> pagamentos()
    {
        abreCaixa();
        auto tela = std::make_unique<TFormPagamentos>();
        tela->ID_Venda = venda("100", {}, venc);
        tela->ID_Cliente = cliente;
        tela->Agora = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
        EXPECT_TRUE(Telas::ativa(tela.get()));
        return tela;
    }
};

const QString kAst = QStringLiteral("*******************");
const QString kTracos = QStringLiteral("-------------------");

// The register writes its tape, then the payments screen's calculator appends
// its own stamp and keys to the same file: a typed digit taken back with the
// calculator's Backspace button is not on the tape either.
TEST_F(PagamentosCalculadoraTest, TheTapeGrowsFromTheRegisterToThePaymentsScreen)
{
    {
        TFormCaixa caixa;
        ASSERT_TRUE(Telas::ativa(&caixa));
        ASSERT_FALSE(caixa.CaixaAberto());
        Telas::quandoAbrir([] { return modal("FormCalculadora"); }, [](QWidget *calc) {
            QTest::keyClicks(calc, S("12+3="));
            QTest::keyClick(calc, Qt::Key_Escape);
        });
        QTest::keyClick(caixa.focusWidget() ? caixa.focusWidget() : &caixa, Qt::Key_C);
    }
    const QStringList doCaixa = fita();
    ASSERT_EQ(doCaixa.size(), 7) << qPrintable(doCaixa.join(u'|'));
    EXPECT_EQ(doCaixa.mid(3), (QStringList{S("12,0000 +"), S("3,0000 ="), S("15,0000"), kTracos}))
        << qPrintable(doCaixa.join(u'|'));

    auto tela = pagamentos();
    bool abriu = false;
    Telas::quandoAbrir([] { return modal("Calc"); }, [&abriu](QWidget *calc) {
        abriu = true;
        QTest::keyClicks(calc, S("100-27"));
        QTest::mouseClick(calc->findChild<QPushButton *>(S("btnTeclaApaga")), Qt::LeftButton);
        QTest::keyClicks(calc, S("5=2,5x4="));
        QTest::keyClick(calc, Qt::Key_Escape);
    });
    QTest::mouseClick(achar<QPushButton>(*tela, "btnCalc"), Qt::LeftButton);
    EXPECT_TRUE(abriu);

    const QStringList f = fita();
    ASSERT_EQ(f.size(), 18) << qPrintable(f.join(u'|'));
    EXPECT_EQ(f.mid(0, 7), doCaixa) << qPrintable(f.join(u'|'));
    EXPECT_EQ(f.mid(7), (QStringList{kAst, S("05/03/2026 14:07:09"), kAst, S("100,0000 -"), S("25,0000 ="),
                                     S("75,0000"), kTracos, S("2,5000 x"), S("4,0000 ="), S("10,0000"), kTracos}))
        << qPrintable(f.join(u'|'));
}

// Each opening from the payments screen starts from the file, not from what an
// earlier opening of the same screen kept in memory; an opening with no keys
// leaves only its stamp.
TEST_F(PagamentosCalculadoraTest, EachOpeningReadsTheFileAgain)
{
    auto tela = pagamentos();
    Telas::quandoAbrir([] { return modal("Calc"); }, [](QWidget *calc) {
        QTest::keyClicks(calc, S("7+1="));
        QTest::keyClick(calc, Qt::Key_Escape);
    });
    QTest::mouseClick(achar<QPushButton>(*tela, "btnCalc"), Qt::LeftButton);
    // someone else's line written meanwhile (another screen of this folder)
    {
        QFile f(arquivoFita());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("OUTRA\n");
    }
    tela->Agora = [] { return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)); };
    Telas::quandoAbrir([] { return modal("Calc"); }, [](QWidget *calc) { QTest::keyClick(calc, Qt::Key_Escape); });
    QTest::mouseClick(achar<QPushButton>(*tela, "btnCalc"), Qt::LeftButton);
    const QStringList f = fita();
    EXPECT_EQ(f, (QStringList{kAst, S("05/03/2026 14:07:09"), kAst, S("7,0000 +"), S("1,0000 ="), S("8,0000"),
                              kTracos, S("OUTRA"), kAst, S("31/12/2026 23:59:58"), kAst}))
        << qPrintable(f.join(u'|'));
}

// A tape that cannot be read is told to the operator; the calculator does not
// open and nothing is written over it.
TEST_F(PagamentosCalculadoraTest, AnUnreadableTapeIsReportedAndKept)
{
    ASSERT_TRUE(QDir(pasta.path()).mkdir(S("MemCalc.txt")));
    auto tela = pagamentos();
    roteiro.espera(Tipo::Erro, S("Não foi possível ler"));
    QTest::mouseClick(achar<QPushButton>(*tela, "btnCalc"), Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QFileInfo(arquivoFita()).isDir());
}

} // namespace
