/*
 * Exercises TQVCSV, which splits delimited lines into fields and writes lines back, on files made
 * in a temporary folder. Divide is checked alone on raw lines; the other tests go through a whole
 * object: set the path to read, fetch fields with Campo, append lines and save. Campo counts lines
 * from 1 and columns from 0. Options stay set on the object and act when a field is fetched, so
 * they can change without reading the file again.
 */
#include "database/QVCSV.h"

#include "platform/core/Win1252.h"
#include "testutil/RoteiroDialogos.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the bytes as given, with no line-end translation, so a test controls the exact line ends
// and encoding. The file closes when f goes out of scope, before the caller uses the path.
QString escreve(const QTemporaryDir &dir, const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return caminho;
}

// Puts a marker in the output argument first, so a call that leaves it alone can be told from one
// that returns an empty field.
QString campo(const TQVCSV &csv, int linha, int coluna, bool troca = false)
{
    QString s = QStringLiteral("<intacto>");
    csv.Campo(linha, coluna, troca, s);
    return s;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct CasoDivisao {
    const char *nome;
    const char *linha;
    QStringList campos;
};

class Divisao : public ::testing::TestWithParam<CasoDivisao>
{
};

} // namespace

TEST_P(Divisao, CamposComAsRegrasDeAspas)
{
    const CasoDivisao &c = GetParam();
    QStringList obtidos;
    for (const QByteArray &b : TQVCSV::Divide(QByteArray(c.linha), ';', '\''))
        obtidos << QString::fromUtf8(b);
    EXPECT_EQ(obtidos, c.campos);
}

// A quote has meaning only at the start of a field, where it protects delimiters up to the closing
// quote; inside, a doubled quote stands for one. A quote never closed takes the rest of the line:
// 'aberta;2 is one field. An empty line has no fields, but a lone delimiter has two.
INSTANTIATE_TEST_SUITE_P(
    QVCSV, Divisao,
    ::testing::Values(
        CasoDivisao{"simples", "a;b;c", {"a", "b", "c"}},
        CasoDivisao{"aspasComDelimitador", "1;'x;y';3", {"1", "x;y", "3"}},
        CasoDivisao{"aspasDobradas", "'d''agua';z", {"d'agua", "z"}},
        CasoDivisao{"terminaComDelimitador", "a;b;", {"a", "b", ""}},
        CasoDivisao{"vazia", "", {}},
        CasoDivisao{"soDelimitador", ";", {"", ""}},
        CasoDivisao{"brancosNaoSeparam", " a b ; c ", {" a b ", " c "}},
        CasoDivisao{"aspaNoMeioEDado", "o'clock;2", {"o'clock", "2"}},
        CasoDivisao{"aspaSemFim", "'aberta;2", {"aberta;2"}}),
    [](const ::testing::TestParamInfo<CasoDivisao> &i) { return std::string(i.param.nome); });

TEST(QVCSV, LeituraComPadroes)
{
    QTemporaryDir dir;
    TQVCSV csv;
    EXPECT_EQ(csv.Delimitador(), QLatin1Char(';'));
    EXPECT_EQ(csv.TipoAspas(), QLatin1Char('\''));
    // The path carries blanks to be trimmed. The file mixes both line ends and its last line has
    // none, yet must count as four lines.
    csv.setLocalLeitura(QStringLiteral("  ") + escreve(dir, QStringLiteral("a.csv"),
                                                       "cab;x\r\n1;'dois; e meio';3\n  espacos  ;1.234.5\r\n;meio;fim")
                        + QStringLiteral("  "));
    ASSERT_EQ(csv.Count(), 4);
    EXPECT_FALSE(csv.LocalLeitura().endsWith(QLatin1Char(' ')));
    EXPECT_EQ(campo(csv, 2, 1), QStringLiteral("dois; e meio"));
    EXPECT_EQ(campo(csv, 2, 2), QStringLiteral("3"));
    // Campo trims the blanks that Divide keeps.
    EXPECT_EQ(campo(csv, 3, 0), QStringLiteral("espacos"));
    EXPECT_EQ(campo(csv, 3, 1, true), QStringLiteral("1,234,5"));
    csv.setComecaComDelimitador(true);
    EXPECT_EQ(campo(csv, 4, 0), QStringLiteral("meio"));
    EXPECT_EQ(campo(csv, 4, 1), QStringLiteral("fim"));
}

TEST(QVCSV, ColunaAlemDosCamposLevantaErro)
{
    QTemporaryDir dir;
    TQVCSV csv;
    csv.setLocalLeitura(escreve(dir, QStringLiteral("a.csv"), "a;b\n\n"));
    // The blank line counts, but the final line end does not open a third.
    ASSERT_EQ(csv.Count(), 2);
    QString s;
    EXPECT_THROW(csv.Campo(1, 2, false, s), EQVCSVIndice);
    EXPECT_THROW(csv.Campo(2, 0, false, s), EQVCSVIndice); // an empty line has no field
}

TEST(QVCSV, CaixaConversaoELimpeza)
{
    QTemporaryDir dir;
    TQVCSV csv;
    QByteArray linha = Win1252::encode(QStringLiteral("ação;Ção\"&x"));
    csv.setLocalLeitura(escreve(dir, QStringLiteral("a.csv"), linha));
    csv.setConverteCP1252ToUTF8(true);
    EXPECT_EQ(campo(csv, 1, 0), QStringLiteral("ação"));
    csv.setCharCase(cccUppercase);
    EXPECT_EQ(campo(csv, 1, 0), QStringLiteral("AçãO")); // accented letters stay
    csv.setCharCase(cccLowerCase);
    EXPECT_EQ(campo(csv, 1, 1), QStringLiteral("Ção\"&x")); // only A to Z change
    csv.setCharCase(cccNormal);
    csv.setLimpaCaracteresEspeciais(true);
    // The quote and ampersand together come out as a single E, while the accented letters stay.
    EXPECT_EQ(campo(csv, 1, 1), QStringLiteral("ÇãoEx"));
    // Without conversion the bytes are taken as UTF-8, as read.
    csv.setConverteCP1252ToUTF8(false);
    csv.setLimpaCaracteresEspeciais(false);
    // In Windows-1252 the accented letters are single bytes that do not form valid UTF-8, so the
    // text cannot match.
    EXPECT_NE(campo(csv, 1, 0), QStringLiteral("ação"));
}

TEST(QVCSV, AvisosDeixamASaidaIntacta)
{
    QTemporaryDir dir;
    TQVCSV csv;
    csv.setAvisos([](const QString &t) { Dialogos::aviso(t); });
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Não há registros no arquivo para se ler!"));
    EXPECT_EQ(campo(csv, 1, 0), QStringLiteral("<intacto>"));

    csv.setLocalLeitura(escreve(dir, QStringLiteral("a.csv"), "a;b\nc;d\n"));
    ASSERT_EQ(csv.Count(), 2);
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("A linha informada não existe!"));
    EXPECT_EQ(campo(csv, 3, 0), QStringLiteral("<intacto>"));

    csv.setDelimitador(QChar(0));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Informe um delimitador para leitura!"));
    EXPECT_EQ(campo(csv, 1, 0), QStringLiteral("<intacto>"));
    EXPECT_TRUE(roteiro.cumprido());

    // A missing file is no error: nothing is held.
    csv.setLocalLeitura(dir.filePath(QStringLiteral("nao-existe.csv")));
    EXPECT_EQ(csv.Count(), 0);
}

TEST(QVCSV, EscritaMantemLinhasLidasEAcrescenta)
{
    QTemporaryDir dir;
    TQVCSV csv;
    csv.setLocalLeitura(escreve(dir, QStringLiteral("a.csv"), "lida1\nlida2\n"));
    csv.setLocalEscrita(dir.filePath(QStringLiteral("nova/saida.csv")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("nova"))));
    csv.AdicionaLinha(QStringLiteral("Vencimento;Descrição;Valor;Operação"));
    csv.AdicionaLinha(QStringLiteral("x"));
    csv.AdicionaLinha(QStringLiteral("y"));
    csv.SalvaArquivo();
    QFile f(dir.filePath(QStringLiteral("nova/saida.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines read come before lines added, and the bare line feeds of the source become CR LF, also
    // after the last line.
    EXPECT_EQ(f.readAll(), QStringLiteral("lida1\r\nlida2\r\nVencimento;Descrição;Valor;Operação\r\nx\r\ny\r\n").toUtf8());

    // Only the last folder level is created.
    csv.setLocalEscrita(dir.filePath(QStringLiteral("falta/tambem/saida.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("falta"))));
    // The missing folder shows up on saving, not when the path is set.
    EXPECT_THROW(csv.SalvaArquivo(), std::runtime_error);

    csv.Limpa();
    EXPECT_EQ(csv.Count(), 0);
    EXPECT_TRUE(csv.LocalLeitura().isEmpty());
    EXPECT_TRUE(csv.LocalEscrita().isEmpty());
}
