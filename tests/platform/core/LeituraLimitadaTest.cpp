#include "platform/core/LeituraLimitada.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A stream (a socket, a pipe) that hands out its data a few bytes at a time.
class AosPoucos : public QIODevice
{
public:
    AosPoucos(QByteArray dados, qint64 porVez) : m_dados(std::move(dados)), m_porVez(porVez)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *destino, qint64 maximo) override
    {
        const qint64 n = std::min({maximo, m_porVez, qint64(m_dados.size()) - m_lidos});
        std::copy_n(m_dados.constData() + m_lidos, n, destino);
        m_lidos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_dados;
    qint64 m_porVez;
    qint64 m_lidos = 0;
};

QByteArray Conteudo(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

struct CasoLimite {
    const char *nome;
    qsizetype tamanho;
    qint64 limite;
    qint64 inicio;
};

void PrintTo(const CasoLimite &c, std::ostream *os) { *os << c.nome; }

class LerAte : public testing::TestWithParam<CasoLimite> {};

// What is read is the data from the position on, cut at the cap; the same from a
// file, a buffer and a stream that gives a few bytes at a time.
TEST_P(LerAte, LeDaPosicaoAteOLimite)
{
    const CasoLimite &c = GetParam();
    const QByteArray dados = Conteudo(c.tamanho);
    const QByteArray esperado = dados.mid(c.inicio, c.limite > 0 ? c.limite : 0);

    QBuffer buffer;
    buffer.setData(dados);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(c.inicio));
    EXPECT_EQ(LeituraLimitada::LerAte(buffer, c.limite), esperado) << "buffer";

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile escrito(pasta.filePath(QStringLiteral("dados.xml")));
    ASSERT_TRUE(escrito.open(QIODevice::WriteOnly));
    ASSERT_EQ(escrito.write(dados), dados.size());
    escrito.close();
    QFile arquivo(escrito.fileName());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(arquivo.seek(c.inicio));
    EXPECT_EQ(LeituraLimitada::LerAte(arquivo, c.limite), esperado) << "arquivo";

    AosPoucos fluxo(dados, 7);
    for (qint64 pulados = 0; pulados < c.inicio;) {
        const qint64 n = fluxo.read(c.inicio - pulados).size();
        ASSERT_GT(n, 0);
        pulados += n;
    }
    EXPECT_EQ(LeituraLimitada::LerAte(fluxo, c.limite), esperado) << "fluxo";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LerAte,
    testing::Values(CasoLimite{"Vazio", 0, 100, 0}, CasoLimite{"MenorQueOLimite", 10, 100, 0},
                    CasoLimite{"IgualAoLimite", 100, 100, 0}, CasoLimite{"UmAlemDoLimite", 101, 100, 0},
                    CasoLimite{"MuitoAlemDoLimite", 300 * 1024, 100 * 1024 + 1, 0},
                    CasoLimite{"VariosBlocos", 200 * 1024, 1024 * 1024, 0},
                    CasoLimite{"DoMeio", 1000, 100, 950}, CasoLimite{"LimiteZero", 10, 0, 0}),
    [](const testing::TestParamInfo<CasoLimite> &i) { return std::string(i.param.nome); });

// A small file read under a cap of tens of megabytes keeps a buffer of its own size,
// not of the cap's (a stored document held the cap's memory as long as it lived).
TEST(LerAteMemoria, ArquivoPequenoNaoGuardaUmBufferDoTamanhoDoLimite)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile escrito(pasta.filePath(QStringLiteral("nota.xml")));
    ASSERT_TRUE(escrito.open(QIODevice::WriteOnly));
    ASSERT_EQ(escrito.write("<nota/>"), 7);
    escrito.close();
    QFile arquivo(escrito.fileName());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray lido = LeituraLimitada::LerAte(arquivo, 32 * 1024 * 1024 + 1);
    EXPECT_EQ(lido, QByteArray("<nota/>"));
    EXPECT_LT(lido.capacity(), 64 * 1024);

    AosPoucos fluxo("<nota/>", 3);
    const QByteArray doFluxo = LeituraLimitada::LerAte(fluxo, 32 * 1024 * 1024 + 1);
    EXPECT_EQ(doFluxo, QByteArray("<nota/>"));
    EXPECT_LT(doFluxo.capacity(), 64 * 1024);
}

} // namespace
