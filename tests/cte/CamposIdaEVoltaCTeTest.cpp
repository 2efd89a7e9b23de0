// The CT-e's field tables (vPrest, ICMSUFFim, the addresses), model -> XML ->
// model: the writer and the reader walk the same tag-to-field tables, so each
// field given a value of its own comes back in the same field, and the document
// stays valid.
#include "AjudaCTe.h"

#include "cte/xml/CTeEnderecoCampos.h"
#include "cte/xml/CTeTotaisValores.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace cte;

namespace {

// Gives the field at position i the whole part base + i and the cents 11 + i, so no two fields of
// a table hold the same value and a swapped pair is noticed. With base 2000 the third field would
// get 2002.13, but if its max is 5 it gets 12.13, because base is ignored there. The cents keep
// two digits up to position 88.
template <class T>
void Preencher(const GrupoValores::Tabela<T> &tabela, T &destino, int base)
{
    int i = 0;
    for (const GrupoValores::Campo<T> &c : tabela) {
        // Rates stay below 100 with two places; amounts take a larger base.
        const int inteiro = c.max == 5 ? 10 + i : base + i;
        destino.*c.membro = Currency::parse(QStringLiteral("%1.%2").arg(inteiro).arg(11 + i));
        ++i;
    }
}

// Guards what the round trip depends on: a repeated tag would make reading ambiguous, and two tags
// on one member would overwrite each other.
template <class T>
void ConferirTabela(const GrupoValores::Tabela<T> &tabela)
{
    QSet<QString> tags;
    for (size_t i = 0; i < tabela.size(); ++i) {
        EXPECT_FALSE(tags.contains(QLatin1String(tabela[i].tag))) << tabela[i].tag << " repetida";
        tags.insert(QLatin1String(tabela[i].tag));
        // Member pointers are compared with those of the earlier rows, so each pair is checked
        // once and the message names both tags.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(tabela[i].membro, tabela[j].membro) << tabela[i].tag << " e " << tabela[j].tag;
    }
}

// Compares only the members listed in the table; lists and other fields need a check of their own.
// A mismatch does not stop the loop, so one run reports all the fields that differ.
template <class T>
void Conferir(const GrupoValores::Tabela<T> &tabela, const T &lido, const T &original)
{
    for (const GrupoValores::Campo<T> &c : tabela)
        EXPECT_EQ(lido.*c.membro, original.*c.membro) << c.tag;
}

} // namespace

TEST(CamposIdaEVoltaCTe, TabelasSemTagNemCampoRepetido)
{
    ConferirTabela(TotaisCTe::VPrest());
    ConferirTabela(TotaisCTe::ICMSUFFim());
    // These sizes are pinned on purpose: adding or removing an address field has to be followed by
    // a change here.
    EXPECT_EQ(EnderecoCTe::Campos<TEnderEmit>().size(), 9u);
    EXPECT_EQ(EnderecoCTe::Campos<TEndereco>().size(), 10u);
    EXPECT_EQ(EnderecoCTe::Campos<TEnderFerro>().size(), 8u);
}

TEST(CamposIdaEVoltaCTe, CadaValorVoltaNoSeuCampoEValidoNoSchema)
{
    TCTe cte;
    Carregar(cte);
    cte.ide.indIEToma = TindIEDest::inNaoContribuinte;
    // vPrest carries a list too and is not copied: the values go through one
    // filled apart.
    TVPrest vPrest;
    Preencher(TotaisCTe::VPrest(), vPrest, 1000);
    // Copying member by member leaves the Comp list read from the fixture in place, and its count
    // is compared at the end.
    for (const GrupoValores::Campo<TVPrest> &c : TotaisCTe::VPrest())
        cte.vPrest.*c.membro = vPrest.*c.membro;
    Preencher(TotaisCTe::ICMSUFFim(), cte.imp.ICMSUFFim, 2000);
    // Copied before writing, because Escrever takes the document by non-const reference and the
    // expected values should not depend on what the writer does to it.
    const TICMSUFFim fim = cte.imp.ICMSUFFim;

    const Escrita e = Escrever(cte);
    // The expected numbers come from table positions: vRec is second (1000 + 1 and 12 cents),
    // pICMSUFFim is third and a rate (10 + 2 and 13), vICMSUFIni is seventh (2000 + 6 and 17).
    // Reordering a table changes them.
    EXPECT_EQ(Um(e.xml, "//c:vPrest/c:vRec"), QStringLiteral("1001.12"));
    EXPECT_EQ(Um(e.xml, "//c:ICMSUFFim/c:pICMSUFFim"), QStringLiteral("12.13"));
    EXPECT_EQ(Um(e.xml, "//c:ICMSUFFim/c:vICMSUFIni"), QStringLiteral("2006.17"));
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cte_v4.00.xsd")).toStdString(), "");

    TCTe lido;
    LerCTe(e.xml, lido);
    Conferir(TotaisCTe::VPrest(), lido.vPrest, vPrest);
    Conferir(TotaisCTe::ICMSUFFim(), lido.imp.ICMSUFFim, fim);
    EXPECT_EQ(lido.vPrest.Comp.Count(), cte.vPrest.Comp.Count());
}

namespace {

// Derives the texts from marca so that each address differs from the others: "REM2" gives "RUA
// REM2" and number "N2". Phone and country are left to the caller.
template <class E>
void PreencherEndereco(E &e, const QString &marca, int cMun, const char *xMun, const char *UF, int CEP)
{
    e.xLgr = QStringLiteral("RUA ") + marca;
    e.nro = QStringLiteral("N") + marca.right(1);
    e.xCpl = QStringLiteral("FUNDOS ") + marca;
    e.xBairro = QStringLiteral("BAIRRO ") + marca;
    e.cMun = cMun;
    e.xMun = QString::fromLatin1(xMun);
    e.UF = QString::fromLatin1(UF);
    e.CEP = CEP;
}

// Each row points to either a text member or an integer member. A null texto means that inteiro is
// the one to follow.
template <class E>
void ConferirEndereco(const E &lido, const E &original, const char *grupo)
{
    for (const EnderecoCTe::Campo<E> &c : EnderecoCTe::Campos<E>()) {
        if (c.texto)
            EXPECT_EQ(lido.*c.texto, original.*c.texto) << grupo << "/" << c.tag;
        else
            EXPECT_EQ(lido.*c.inteiro, original.*c.inteiro) << grupo << "/" << c.tag;
    }
}

} // namespace

TEST(CamposIdaEVoltaCTe, EnderecosVoltamIguaisEValidosNoSchema)
{
    TCTe cte;
    Carregar(cte);
    PreencherEndereco(cte.emit.enderEmit, QStringLiteral("EMIT1"), 4106902, "CURITIBA", "PR", 80010000);
    cte.emit.enderEmit.fone = QStringLiteral("4133334444");
    PreencherEndereco(cte.rem.enderReme, QStringLiteral("REM2"), 3550308, "SAO PAULO", "SP", 1001000);
    // Country is set explicitly because the writer fills in 1058 for a party's address without
    // one, and the address read back would then differ from the copy.
    cte.rem.enderReme.cPais = 1058;
    cte.rem.enderReme.xPais = QStringLiteral("BRASIL");
    PreencherEndereco(cte.dest.enderDest, QStringLiteral("DEST3"), 4205407, "FLORIANOPOLIS", "SC", 88010000);
    cte.dest.enderDest.cPais = 1058;
    cte.dest.enderDest.xPais = QStringLiteral("BRASIL");
    const TEnderEmit emit = cte.emit.enderEmit;
    const TEndereco reme = cte.rem.enderReme;
    const TEndereco dest = cte.dest.enderDest;

    const Escrita e = Escrever(cte);
    // As an integer the CEP 1001000 has lost its leading zero, so the writer has to pad it back to
    // eight digits.
    EXPECT_EQ(Um(e.xml, "//c:rem/c:enderReme/c:CEP"), QStringLiteral("01001000"));
    // The eight fields from PreencherEndereco plus fone.
    EXPECT_EQ(XPath(e.xml, "//c:emit/c:enderEmit/*").size(), 9);
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cte_v4.00.xsd")).toStdString(), "");

    TCTe lido;
    LerCTe(e.xml, lido);
    ConferirEndereco(lido.emit.enderEmit, emit, "enderEmit");
    ConferirEndereco(lido.rem.enderReme, reme, "enderReme");
    ConferirEndereco(lido.dest.enderDest, dest, "enderDest");
}
