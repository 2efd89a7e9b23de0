/*
 * Exercises the parts of TQVBase that face the user, plus its small conversions: dialogs, key
 * filters, month limits, combo ids, text helpers and the clipboard. Dialog calls are static and go
 * through an installable service, so the tests script the answers or install a service that
 * throws, and then look at the request that was made. The combo and clipboard tests need a running
 * QApplication, because Qt widgets and the clipboard depend on it. Several lookups report
 * "nothing" by a reserved value, -1 for ids and a null character for keys.
 */
#include "app/QVBase.h"

#include "testutil/RoteiroDialogos.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using Dialogos::Tipo;

TEST(Dialogos, AvisoComLegendaEInstrucao)
{
    RoteiroDialogos roteiro;
    // Only the beginning of the message is scripted; the full text is compared further down.
    roteiro.espera(Tipo::Aviso, "Falha ao gravar");
    TQVBase::Aviso(QStringLiteral("Falha ao gravar o cliente."));
    // These two checks are ASSERTs because first() on an empty list is undefined, so the test must
    // stop before reaching it.
    ASSERT_TRUE(roteiro.cumprido());
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    const Dialogos::Pedido &p = roteiro.mostrados().first();
    EXPECT_EQ(p.titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(p.instrucao, QStringLiteral("Aviso!"));
    EXPECT_EQ(p.texto, QStringLiteral("Falha ao gravar o cliente."));
}

TEST(Dialogos, ConfirmaDevolveAResposta)
{
    for (bool sim : {true, false}) {
        // Created anew in each pass, so first() below refers to the dialog of this answer and not
        // to the previous one.
        RoteiroDialogos roteiro;
        roteiro.espera(Tipo::Confirmacao, "Deseja sair", sim);
        // a static routine: no toolbox object exists
        EXPECT_EQ(TQVBase::Confirma(QStringLiteral("Deseja sair do sistema?")), sim);
        EXPECT_TRUE(roteiro.cumprido());
        EXPECT_EQ(roteiro.mostrados().first().titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(roteiro.mostrados().first().instrucao, QStringLiteral("Confirmação!"));
    }
}

// Stands in for a dialog service that cannot show anything and reports it by throwing.
class ServicoQuebrado : public Dialogos::Servico
{
public:
    Dialogos::Resposta responder(const Dialogos::Pedido &) override { throw std::runtime_error("sem tela"); }
};

// Confirma has to swallow the exception and answer no, so that a question nobody saw does not
// count as consent.
TEST(Dialogos, ConfirmaQueNaoPodeSerMostradoDaNao)
{
    ServicoQuebrado quebrado;
    Dialogos::Servico *anterior = Dialogos::atual();
    // The service holds a pointer to a local object, so the former one must be put back before the
    // function ends. EXPECT_FALSE rather than an ASSERT lets that restore run even when the check
    // fails.
    Dialogos::instalar(&quebrado);
    EXPECT_FALSE(TQVBase::Confirma(QStringLiteral("Continuar?")));
    Dialogos::instalar(anterior);
}

TEST(FiltrosDeTecla, Tabela)
{
    // A filter answers with the character to insert, and the null character means the key is
    // refused. Backspace and Enter pass through the three filters so that a field can still be
    // corrected and confirmed. The document filter refuses F, I, O, Q and U in either case and
    // leaves the case of accepted letters alone.
    const QChar nada(0);
    struct {
        char tecla;
        QChar numero, valor, documento;
    } casos[] = {
        {'5', '5', '5', '5'},   {'.', ',', ',', nada},  {',', nada, ',', nada}, {'-', nada, '-', nada},
        {'\b', '\b', '\b', '\b'}, {'\r', '\r', '\r', '\r'}, {'A', nada, nada, 'A'}, {'z', nada, nada, 'z'},
        {'F', nada, nada, nada}, {'i', nada, nada, nada}, {'O', nada, nada, nada}, {'q', nada, nada, nada},
        {'U', nada, nada, nada}, {' ', nada, nada, nada}, {'\t', nada, nada, nada},
    };
    for (const auto &c : casos) {
        const QChar t = QLatin1Char(c.tecla);
        EXPECT_EQ(TQVBase::FiltraTeclaNumero(t), c.numero) << c.tecla;
        EXPECT_EQ(TQVBase::FiltraTeclaValor(t), c.valor) << c.tecla;
        EXPECT_EQ(TQVBase::FiltraTeclaDocumento(t), c.documento) << c.tecla;
    }
    // Accepted letters are the plain ASCII ones; a test based on QChar::isLetter() would let this
    // one in.
    EXPECT_EQ(TQVBase::FiltraTeclaDocumento(QChar(0x00C7)), nada); // Ç
}

// The last day is returned at 23:59:59.999, so a range that includes both ends covers the whole
// month. The years check the leap rule: 2024 has February 29, while 1900 is divisible by 100 but
// not by 400 and ends on the 28th.
TEST(Datas, PrimeiroEUltimoDiaDoMes)
{
    struct {
        QDateTime entrada;
        QDateTime primeiro, ultimo;
    } casos[] = {
        {QDateTime(QDate(2024, 2, 10), QTime(8, 30)), QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {QDateTime(QDate(2023, 2, 28), QTime(0, 0)), QDateTime(QDate(2023, 2, 1), QTime(0, 0)),
         QDateTime(QDate(2023, 2, 28), QTime(23, 59, 59, 999))},
        {QDateTime(QDate(2025, 12, 31), QTime(10, 0)), QDateTime(QDate(2025, 12, 1), QTime(0, 0)),
         QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999))},
        {QDateTime(QDate(1900, 2, 15), QTime(1, 0)), QDateTime(QDate(1900, 2, 1), QTime(0, 0)),
         QDateTime(QDate(1900, 2, 28), QTime(23, 59, 59, 999))},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TQVBase::PrimeiroDiaMes(c.entrada), c.primeiro) << qPrintable(c.entrada.toString());
        EXPECT_EQ(TQVBase::UltimoDiaMes(c.entrada), c.ultimo) << qPrintable(c.entrada.toString());
        EXPECT_EQ(TQVBase::Mes(c.entrada), c.entrada.date().month());
        EXPECT_EQ(TQVBase::Ano(c.entrada), c.entrada.date().year());
    }
    EXPECT_EQ(TQVBase::UltimoDiaMes(QDate(2024, 2, 3)), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    // An invalid date stays invalid instead of turning into some real month.
    EXPECT_FALSE(TQVBase::UltimoDiaMes(QDateTime()).isValid());
}

TEST(Combos, PegaESelecionaPorId)
{
    QComboBox combo;
    EXPECT_EQ(TQVBase::PegaIDCombo(&combo), -1);
    combo.addItem(QStringLiteral("Dinheiro"), 10);
    combo.addItem(QStringLiteral("Cartão"), 20);
    combo.addItem(QStringLiteral("Sem id"));
    combo.addItem(QStringLiteral("Cartão de novo"), 20);
    // Qt selects the first item added to an empty combo, so the selection has to be cleared to
    // test "nothing chosen".
    combo.setCurrentIndex(-1);
    EXPECT_EQ(TQVBase::PegaIDCombo(&combo), -1);
    TQVBase::SelecionaIDCombo(&combo, 20);
    EXPECT_EQ(combo.currentIndex(), 1); // the first item with the id
    EXPECT_EQ(TQVBase::PegaIDCombo(&combo), 20);
    combo.setCurrentIndex(2);
    // A missing id read with toInt() would be 0, which could be a real id, so the routine must
    // tell the two apart.
    EXPECT_EQ(TQVBase::PegaIDCombo(&combo), -1); // no id stored
    TQVBase::SelecionaIDCombo(&combo, 99);
    // An unknown id clears the selection instead of leaving item 2 chosen.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(TQVBase::PegaIDCombo(nullptr), -1);
}

TEST(Conversoes, TipoConexao)
{
    EXPECT_EQ(TQVBase::TipoConexaoParaInt(tcWindowsLocalEmbarcado), 0);
    EXPECT_EQ(TQVBase::TipoConexaoParaInt(tcWindowsLocalInstalado), 1);
    EXPECT_EQ(TQVBase::TipoConexaoParaInt(tcRedeLocal), 2);
    EXPECT_EQ(TQVBase::TipoConexaoParaInt(tcLinuxOnline), 3);
    // A value outside the enumeration becomes -1, yet reading -1 back below gives
    // tcWindowsLocalEmbarcado, so the two conversions are not inverses for unknown values.
    EXPECT_EQ(TQVBase::TipoConexaoParaInt(static_cast<TTipoConexao>(7)), -1);
    struct {
        int valor;
        TTipoConexao tipo;
    } casos[] = {{0, tcWindowsLocalEmbarcado}, {1, tcWindowsLocalInstalado}, {2, tcRedeLocal},
                 {3, tcLinuxOnline},           {4, tcWindowsLocalEmbarcado},  {-1, tcWindowsLocalEmbarcado}};
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::IntParaTipoConexao(c.valor), c.tipo) << c.valor;
}

TEST(Conversoes, BooleanosPassamPelasRotinasDeTexto)
{
    EXPECT_EQ(TQVBase::BoolParaInt(true), 1);
    EXPECT_EQ(TQVBase::BoolParaTexto(false), QStringLiteral("FALSE"));
    // Text ignores case and outer spaces, but "1" is not true even though BoolParaInt writes 1:
    // the integer and text forms cannot be mixed.
    EXPECT_TRUE(TQVBase::TextoParaBool(QStringLiteral(" true ")));
    EXPECT_FALSE(TQVBase::TextoParaBool(QStringLiteral("1")));
    EXPECT_EQ(SeEntao(true, QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("A"));
}

TEST(Texto, RotinasDoObjetoSaoAsDaPlataforma)
{
    EXPECT_EQ(TQVBase::LimpaTexto(QStringLiteral("  a  &  b\"  "), true), QStringLiteral("A E B"));
    EXPECT_EQ(TQVBase::TiraAcentos(QStringLiteral("Ação nº 5"), true), QStringLiteral("ACAO N 5"));
    // Text without digits yields "0" rather than an empty string when the flag is false.
    EXPECT_EQ(TQVBase::SoNumeros(QStringLiteral("abc"), false), QStringLiteral("0"));
    EXPECT_EQ(TQVBase::SoNumerosInt(QStringLiteral("98.765-4")), 987654);
    EXPECT_EQ(TQVBase::PreencheEsquerda(QStringLiteral("7"), QStringLiteral("0"), 3), QStringLiteral("007"));
    EXPECT_TRUE(TQVBase::TextoVazio(QStringLiteral(" \t ")));
    // Counts characters, not bytes: the word takes 6 bytes in UTF-8.
    EXPECT_EQ(TQVBase::TamanhoUTF8(QStringLiteral("ação")), 4);
    // Positions start at 1, so 2 is the second letter.
    EXPECT_EQ(TQVBase::CopiaUTF8(QStringLiteral("ação"), 2, 2), QStringLiteral("çã"));
    EXPECT_EQ(TQVBase::MaiusculaUTF8(QStringLiteral("ação")), QStringLiteral("AÇÃO"));
    // Trimming goes beyond ordinary blanks: U+200E is a direction mark that QString::trimmed()
    // would keep.
    EXPECT_EQ(TQVBase::AparaUTF8(QString::fromUtf8("\u00A0x\u200E")), QStringLiteral("x"));
    EXPECT_EQ(TQVBase::RemoveFinalUTF8(QStringLiteral("ação"), 1), QStringLiteral("açã"));
}

TEST(Clipboard, IdaEVolta)
{
    // Replaces whatever the clipboard held; the accented letters check that the text survives the
    // trip.
    TQVBase::CopiaClipboard(QStringLiteral("chave 3524 ção"));
    EXPECT_EQ(TQVBase::LeClipboard(), QStringLiteral("chave 3524 ção"));
}

} // namespace
