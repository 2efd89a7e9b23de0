// The CT-e's flat money groups (vPrest, ICMSUFFim), model -> XML -> model: the
// writer and the reader walk the same tag-to-field tables, so each field given a
// value of its own comes back in the same field, and the document stays valid.
#include "AjudaCTe.h"

#include "cte/xml/CTeTotaisValores.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace cte;

namespace {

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

template <class T>
void ConferirTabela(const GrupoValores::Tabela<T> &tabela)
{
    QSet<QString> tags;
    for (size_t i = 0; i < tabela.size(); ++i) {
        EXPECT_FALSE(tags.contains(QLatin1String(tabela[i].tag))) << tabela[i].tag << " repetida";
        tags.insert(QLatin1String(tabela[i].tag));
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(tabela[i].membro, tabela[j].membro) << tabela[i].tag << " e " << tabela[j].tag;
    }
}

template <class T>
void Conferir(const GrupoValores::Tabela<T> &tabela, const T &lido, const T &original)
{
    for (const GrupoValores::Campo<T> &c : tabela)
        EXPECT_EQ(lido.*c.membro, original.*c.membro) << c.tag;
}

} // namespace

TEST(TotaisIdaEVoltaCTe, TabelasSemTagNemCampoRepetido)
{
    ConferirTabela(TotaisCTe::VPrest());
    ConferirTabela(TotaisCTe::ICMSUFFim());
}

TEST(TotaisIdaEVoltaCTe, CadaValorVoltaNoSeuCampoEValidoNoSchema)
{
    TCTe cte;
    Carregar(cte);
    cte.ide.indIEToma = TindIEDest::inNaoContribuinte;
    Preencher(TotaisCTe::VPrest(), cte.vPrest, 1000);
    Preencher(TotaisCTe::ICMSUFFim(), cte.imp.ICMSUFFim, 2000);
    const TVPrest vPrest = cte.vPrest;
    const TICMSUFFim fim = cte.imp.ICMSUFFim;

    const Escrita e = Escrever(cte);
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
