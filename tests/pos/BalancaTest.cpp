// The scale component over a real serial line (a socat pseudo-terminal pair):
// the request byte, the answer frames it accepts and the ones it refuses.
#include "platform/scale/Balanca.h"

#include "BalancaFalsa.h"
#include "testutil/Excecao.h"
#include "platform/core/Literais.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ::Literais::S;

// The scale's error (any other exception fails the test) contains the text.
#define EXPECT_ERRO_BALANCA(comando, trecho)                                      \
    do {                                                                          \
        const QString m_ = MensagemDaExcecao<ErroBalanca>([&] { comando; });      \
        EXPECT_TRUE(m_.contains(trecho)) << qPrintable(m_);                       \
    } while (0)

// The frame is STX, the field and ETX, so quadro("01234") gives 02 30 31 32 33 34 03. The field
// goes in unchecked, which lets the refusal cases build frames that are too short, too long or
// empty.
QByteArray quadro(const char *campo)
{
    return QByteArray(1, TBalanca::STX) + QByteArray(campo) + QByteArray(1, TBalanca::ETX);
}

// Members are destroyed in reverse order: balanca goes first, then the fake scale at the other
// end, then the folder that holds the log. Keep that order when adding members.
class BalancaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        falsa = std::make_unique<BalancaFalsa>(pasta.path());
        ASSERT_TRUE(falsa->pronta()) << "socat não abriu o par de terminais";
        balanca.Porta = falsa->porta();
        balanca.ArquivoLog = pasta.filePath(S("LogBal.txt"));
    }
    QTemporaryDir pasta;
    std::unique_ptr<BalancaFalsa> falsa;
    TBalanca balanca;
};

TEST_F(BalancaTest, RespostasAceitasViramPesoComTresCasas)
{
    // The field is read as thousandths, with five or six digits: "012345" is 12345 / 1000 =
    // 12.345. All zeros are a valid weight of 0, not a failure.
    struct Caso {
        QByteArray resposta;
        bool dividida;
        const char *peso;
    } casos[] = {
        {quadro("01234"), false, "1.234"},
        {quadro("012345"), false, "12.345"},
        {quadro("00000"), false, "0"},
        // noise before STX is not part of the answer
        {QByteArray("\x15zz") + quadro("00500"), false, "0.5"},
        // a slow line: the frame arrives in two pieces
        {quadro("02750"), true, "2.75"},
    };
    balanca.Ativar();
    for (const Caso &c : casos) {
        falsa->responde(c.resposta, c.dividida);
        EXPECT_EQ(balanca.LePeso(2000), Currency::parseC(S(c.peso))) << c.resposta.toHex().constData();
        EXPECT_EQ(balanca.UltimoPesoLido(), Currency::parseC(S(c.peso)));
    }
    // One request per read: five cases give five, so a read that asked twice, say on the split
    // frame, would fail here.
    EXPECT_EQ(falsa->pedidos(), int(std::size(casos)));
}

TEST_F(BalancaTest, EstadosERespostasTruncadasSaoErroNuncaZero)
{
    // Fields of four and seven digits sit just outside the accepted five and six. Repeated letters
    // are states with their own messages, while a letter among digits is simply invalid.
    struct Caso {
        QByteArray resposta;
        const char *erro;
    } casos[] = {
        {quadro("IIIII"), "Peso instável"},
        {quadro("NNNNN"), "capacidade"},
        {quadro("SSSSS"), "Peso negativo"},
        {quadro("12a45"), "Resposta inválida da balança"},
        {quadro("1234"), "Resposta inválida da balança"},
        {quadro("1234567"), "Resposta inválida da balança"},
        {quadro(""), "Resposta inválida da balança"},
    };
    balanca.Ativar();
    // A good 0.7 comes first so that the last weight isn't zero; otherwise a refused answer that
    // reset it would go unnoticed.
    falsa->responde(quadro("00700"));
    ASSERT_EQ(balanca.LePeso(2000), Currency::parseC(S("0.7")));
    for (const Caso &c : casos) {
        falsa->responde(c.resposta);
        EXPECT_ERRO_BALANCA(balanca.LePeso(2000), S(c.erro));
        // the weight read before stays the last one
        EXPECT_EQ(balanca.UltimoPesoLido(), Currency::parseC(S("0.7")));
    }
}

TEST_F(BalancaTest, SemRespostaEsgotaOTempoEEntradaVelhaNaoEResposta)
{
    balanca.Ativar();
    // a frame that was waiting on the line before the request is discarded
    falsa->escreveAgora(quadro("09999"));
    // Gives the stale frame time to reach the line before LePeso sends its request; arriving
    // later, it could pass for the answer and read as 9.999.
    QTest::qWait(50);
    falsa->responde(QByteArray());
    EXPECT_ERRO_BALANCA(balanca.LePeso(300), S("A balança não respondeu em 300 ms!"));
    EXPECT_EQ(falsa->pedidos(), 1);
    EXPECT_EQ(balanca.UltimoPesoLido(), Currency());
}

TEST_F(BalancaTest, PortaQueNaoExisteOuVaziaNaoAtiva)
{
    balanca.Porta = pasta.filePath(S("nao-existe"));
    EXPECT_ERRO_BALANCA(balanca.Ativar(), S("Não foi possível abrir a porta da balança"));
    EXPECT_FALSE(balanca.Ativo());
    // Neither attempt leaves the scale active, so LePeso below fails on the inactive state rather
    // than on its 100 ms timeout.
    balanca.Porta.clear();
    EXPECT_ERRO_BALANCA(balanca.Ativar(), S("Porta da balança não configurada!"));
    EXPECT_ERRO_BALANCA(balanca.LePeso(100), S("não está ativa"));
}

TEST_F(BalancaTest, OLogGuardaPedidoRespostaEPeso)
{
    balanca.Ativar();
    falsa->responde(quadro("01234"));
    balanca.LePeso(2000);
    // Desativar writes a log line too, so it has to run before the file is read.
    balanca.Desativar();
    QFile f(balanca.ArquivoLog);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(S("Ativar modelo 0 na porta ") + balanca.Porta + S(" (9600 8N1)"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(S("TX: 05")));
    EXPECT_TRUE(log.contains(S("RX: 02 30 31 32 33 34 03")));
    EXPECT_TRUE(log.contains(S("Peso: 1,234")));
    EXPECT_TRUE(log.contains(S("Desativar")));
}

} // namespace
