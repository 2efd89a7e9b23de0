/*
 * Checks how TChaveNF joins its parts into a 44-character access key, works out the closing check
 * digit and splits a finished key back into parts. The setters drop a part of the wrong length, so
 * a bad part shows up later as a missing one. Chave then returns an empty string, shows a warning
 * and leaves the same text in Mensagem. Tests that expect a warning queue it in a RoteiroDialogos
 * before the call that raises it, and cumprido confirms afterwards that the script was played out.
 * The last test checks whole keys through TQVBase::ValidaChaveAcesso.
 */
#include "app/ChaveNF.h"
#include "app/QVBase.h"

#include "testutil/RoteiroDialogos.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Dialogos::Tipo;

// The eight leading parts of a key; numeric code and emission type left out.
void preenche(TChaveNF &c, const QString &codigo = QString())
{
    c.setCUF(QStringLiteral("35"));
    c.setAnoMes(QStringLiteral("2401"));
    c.setCNPJ(QStringLiteral("55555555000188"));
    c.setModelo(QStringLiteral("55"));
    c.setSerie(QStringLiteral("001"));
    c.setNumero(QStringLiteral("000000123"));
    // Without a code, both optional parts stay unset, so the caller sees the defaults that Chave
    // fills in.
    if (!codigo.isEmpty()) {
        c.setFormaEmissao(QStringLiteral("1"));
        c.setCodigo(codigo);
    }
}

TEST(ChaveNF, MontaComPadroesEDigito)
{
    RoteiroDialogos roteiro; // no dialog expected
    TChaveNF c;
    preenche(c);
    const QString chave = c.Chave();
    ASSERT_EQ(chave.size(), 44);
    // Offsets follow the part lengths: 2+4+14+2+3+9 = 34 characters come before the emission type,
    // then 8 of numeric code, then the digit. The defaults are 1 and eight zeros.
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1"));
    EXPECT_EQ(chave.mid(35, 8), QStringLiteral("00000000"));
    EXPECT_EQ(chave, QStringLiteral("35240155555555000188550010000001231000000007"));
    // The message is the list of bad parts closed by an exclamation mark, so with no bad part the
    // mark alone remains, even on success.
    EXPECT_EQ(c.Mensagem(), QStringLiteral("!"));
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(chave, false));
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

// Bodies whose weighted sum leaves the remainder named.
TEST(ChaveNF, DigitoPorResto)
{
    // Weights run 2 to 9 from the right and repeat. With code 00000000 the sum is 488; code
    // 00000009 adds 9*2 and gives 506, remainder 0. Remainders 0 and 1 both give digit 0, the
    // others 11 minus the remainder: code 00000013 gives 497, remainder 2, digit 9.
    struct {
        const char *codigo;
        int resto;
        const char *digito;
    } casos[] = {{"00000009", 0, "0"}, {"00000004", 1, "0"}, {"00000013", 2, "9"}, {"00000003", 10, "1"}};
    for (const auto &caso : casos) {
        TChaveNF c;
        preenche(c, QString::fromLatin1(caso.codigo));
        EXPECT_EQ(c.Digito(), QString::fromLatin1(caso.digito)) << "resto " << caso.resto;
        EXPECT_EQ(c.Chave().right(1), QString::fromLatin1(caso.digito));
    }
}

TEST(ChaveNF, PartesComTamanhoErradoSaoIgnoradas)
{
    TChaveNF c;
    c.setCUF(QStringLiteral("3"));
    EXPECT_TRUE(c.CUF().isEmpty());
    c.setCUF(QStringLiteral("35"));
    // A wrong length leaves the earlier value in place; it does not clear the part.
    c.setCUF(QStringLiteral("351"));
    EXPECT_EQ(c.CUF(), QStringLiteral("35"));
    c.setCNPJ(QStringLiteral("5555555500018"));
    EXPECT_TRUE(c.CNPJ().isEmpty());
    // Short numbers are not padded with zeros: the caller must pass all nine digits.
    c.setNumero(QStringLiteral("123"));
    EXPECT_TRUE(c.Numero().isEmpty());
    c.setFormaEmissao(QStringLiteral("19"));
    EXPECT_TRUE(c.FormaEmissao().isEmpty());
}

TEST(ChaveNF, CUFComUmCaractereAvisaSoEla)
{
    RoteiroDialogos roteiro;
    roteiro.espera(Tipo::Aviso, "CUF inválida!");
    TChaveNF c;
    preenche(c);
    // The other five parts are copied from a well-filled key, so the refused CUF is the only one
    // left empty and the only one the warning may name.
    TChaveNF d;
    d.setCUF(QStringLiteral("3"));
    d.setAnoMes(c.AnoMes());
    d.setCNPJ(c.CNPJ());
    d.setModelo(c.Modelo());
    d.setSerie(c.Serie());
    d.setNumero(c.Numero());
    EXPECT_EQ(d.Chave(), QString());
    EXPECT_EQ(d.Mensagem(), QStringLiteral("CUF inválida!"));
    EXPECT_TRUE(roteiro.cumprido());
}

TEST(ChaveNF, TodasAsPartesFaltando)
{
    RoteiroDialogos roteiro;
    // The texts come in key order, separated by commas. Emission type and numeric code are not
    // listed, since they have defaults.
    roteiro.espera(Tipo::Aviso, "CUF inválida, Ano Mes inválido, CNPJ inválido, Modelo inválido, Série inválida, Número inválido!");
    TChaveNF c;
    EXPECT_EQ(c.Chave(), QString());
    EXPECT_TRUE(roteiro.cumprido());
}

TEST(ChaveNF, DigitoGuardadoNaoERecalculado)
{
    RoteiroDialogos roteiro;
    roteiro.espera(Tipo::Aviso, "!");
    TChaveNF c;
    preenche(c);
    // This call works out digit 7 and the object keeps it. Number 124 raises the weighted sum from
    // 488 to 491, which would need digit 4, so the second key is refused.
    const QString primeira = c.Chave();
    ASSERT_FALSE(primeira.isEmpty());
    c.setNumero(QStringLiteral("000000124"));
    EXPECT_EQ(c.Chave(), QString()); // old digit: the key fails the check
    EXPECT_EQ(roteiro.mostrados().size(), 1);
    // Each part is still well formed, so the warning has nothing to list and shows just the mark.
    EXPECT_EQ(roteiro.mostrados().first().texto, QStringLiteral("!"));
}

TEST(ChaveNF, DigitoComCorpoCurtoFicaVazio)
{
    TChaveNF c;
    c.setCUF(QStringLiteral("35"));
    // An incomplete body gives an empty digit without throwing, unlike the full-length body with a
    // stray letter in the next test.
    EXPECT_EQ(c.Digito(), QString());
}

TEST(ChaveNF, CorpoNaoNumericoLevantaErroDeConversao)
{
    TChaveNF c;
    preenche(c, QStringLiteral("00000000"));
    // The setter checks length, not content, so 0A1 is stored and the error only surfaces when
    // Digito converts the characters.
    c.setSerie(QStringLiteral("0A1"));
    EXPECT_THROW(c.Digito(), std::invalid_argument);
}

TEST(ChaveNF, SetChaveDivideAsPartes)
{
    TChaveNF c;
    // The parts are cut by position. The final 1 is kept as given: the weights would yield 7 for
    // this body, so Digito is returning the stored character.
    c.setChave(QStringLiteral("35240155555555000188650020000004569123456781"));
    EXPECT_EQ(c.CUF(), QStringLiteral("35"));
    EXPECT_EQ(c.AnoMes(), QStringLiteral("2401"));
    EXPECT_EQ(c.CNPJ(), QStringLiteral("55555555000188"));
    EXPECT_EQ(c.Modelo(), QStringLiteral("65"));
    EXPECT_EQ(c.Serie(), QStringLiteral("002"));
    EXPECT_EQ(c.Numero(), QStringLiteral("000000456"));
    EXPECT_EQ(c.FormaEmissao(), QStringLiteral("9"));
    EXPECT_EQ(c.Codigo(), QStringLiteral("12345678"));
    EXPECT_EQ(c.Digito(), QStringLiteral("1"));
    EXPECT_EQ(c.Tipo(), 3);

    TChaveNF d;
    // Keys one character short or long are ignored whole, with no part filled.
    d.setChave(QString(43, QLatin1Char('1')));
    d.setChave(QString(45, QLatin1Char('1')));
    EXPECT_TRUE(d.CUF().isEmpty());
    EXPECT_TRUE(d.Digito().isEmpty());
}

TEST(ChaveNF, Tipo)
{
    struct {
        const char *modelo;
        // Model 55 gives 1, 57 gives 2 and the other numeric models tried here give 3.
        int tipo;
    } casos[] = {{"55", 1}, {"57", 2}, {"65", 3}, {"58", 3}, {"67", 3}};
    for (const auto &caso : casos) {
        TChaveNF c;
        c.setModelo(QString::fromLatin1(caso.modelo));
        EXPECT_EQ(c.Tipo(), caso.tipo) << caso.modelo;
    }
    RoteiroDialogos roteiro;
    roteiro.espera(Tipo::Aviso, "Modelo invalido!");
    TChaveNF c;
    c.setModelo(QStringLiteral("NF"));
    EXPECT_EQ(c.Tipo(), 0);
    TChaveNF vazio;
    // An empty model is treated like a non-numeric one: warning and type 0. The expectation is
    // queued just before the second call.
    roteiro.espera(Tipo::Aviso, "Modelo invalido!");
    EXPECT_EQ(vazio.Tipo(), 0);
    EXPECT_TRUE(roteiro.cumprido());
}

// A company with an alphanumeric CNPJ: letters in the CNPJ part, the check
// digit with each character valued as its ASCII code minus 48.
TEST(ChaveNF, CNPJAlfanumericoMontaEDivideAChave)
{
    RoteiroDialogos roteiro; // no dialog expected
    TChaveNF c;
    c.setCUF(QStringLiteral("41"));
    c.setAnoMes(QStringLiteral("2607"));
    c.setCNPJ(QStringLiteral("12ABC34501DE35"));
    c.setModelo(QStringLiteral("55"));
    c.setSerie(QStringLiteral("001"));
    c.setNumero(QStringLiteral("000000123"));
    c.setFormaEmissao(QStringLiteral("1"));
    c.setCodigo(QStringLiteral("12345678"));
    // The letter A counts as 65-48 = 17. The weighted sum is 854, remainder 7, so the digit is 4.
    EXPECT_EQ(c.Digito(), QStringLiteral("4"));
    const QString chave = c.Chave();
    EXPECT_EQ(chave, QStringLiteral("41260712ABC34501DE35550010000001231123456784"));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    TChaveNF d;
    d.setChave(chave);
    EXPECT_EQ(d.CNPJ(), QStringLiteral("12ABC34501DE35"));
    EXPECT_EQ(d.Digito(), QStringLiteral("4"));
    EXPECT_EQ(d.Tipo(), 1);
}

TEST(ChaveNF, ValidaChaveAcessoAlfanumerica)
{
    // The key with 5A as its model carries the digit that its own sum requires, 938 with remainder
    // 3 giving 8, so it is the letter's position that gets it refused and not the arithmetic.
    const struct {
        const char *chave;
        bool valida;
    } casos[] = {
        {"35240155555555000188550010000001231000000007", true},  // numeric, unchanged
        {"41260712ABC34501DE35550010000001231123456784", true},
        {"4126 0712 ABC3 4501 DE35 5500 1000 0001 2311 2345 6784", true}, // as printed
        {"41260712ABC34501DE35550010000001231123456783", false}, // wrong check digit
        {"41260712ABC34501DE355A0010000001231123456788", false}, // a letter outside the CNPJ
        {"41260712abc34501de35550010000001231123456784", false}, // lower case is not a key
        // Pasted as the document's Id: the family's name in front is no part of the key.
        {"NFe41260712ABC34501DE35550010000001231123456784", true},
        {" CTe35240155555555000188550010000001231000000007", true},
        {"NFE41260712ABC34501DE35550010000001231123456784", true}, // a box in capitals
        {"NFe41260712ABC34501DE35550010000001231123456783", false},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(TQVBase::ValidaChaveAcesso(QString::fromLatin1(caso.chave), false), caso.valida) << caso.chave;
}

} // namespace
