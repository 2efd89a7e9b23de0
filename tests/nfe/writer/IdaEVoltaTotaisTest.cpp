// The note's total groups (ICMSTot, ISSQNtot, retTrib), model -> XML -> model:
// the writer and the reader walk the same tag-to-field tables, so every field
// given a value of its own comes back in the same field, and the note stays
// valid against the schema.
#include "IdaEVolta.h"

#include "nfe/xml/NFeTotaisValores.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Gives each field of the table a value no other field of the note has.
template <class T>
void Preencher(const GrupoValores::Tabela<T> &tabela, T &destino, int base)
{
    int i = 0;
    for (const GrupoValores::Campo<T> &c : tabela) {
        destino.*c.membro = Currency::parse(QStringLiteral("%1.%2").arg(base + i).arg(11 + i));
        ++i;
    }
}

template <class T>
void Conferir(const GrupoValores::Tabela<T> &tabela, const T &lido, const T &original)
{
    for (const GrupoValores::Campo<T> &c : tabela)
        EXPECT_EQ(lido.*c.membro, original.*c.membro) << c.tag;
}

// Each tag once, and no two tags bound to one field.
template <class T>
void ConferirTabela(const GrupoValores::Tabela<T> &tabela, const char *nome)
{
    QSet<QString> tags;
    for (size_t i = 0; i < tabela.size(); ++i) {
        EXPECT_FALSE(tags.contains(QLatin1String(tabela[i].tag))) << nome << ": " << tabela[i].tag << " repetida";
        tags.insert(QLatin1String(tabela[i].tag));
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(tabela[i].membro, tabela[j].membro)
                << nome << ": " << tabela[i].tag << " e " << tabela[j].tag << " no mesmo campo";
    }
}

} // namespace

TEST(IdaEVoltaTotais, TabelasSemTagNemCampoRepetido)
{
    ConferirTabela(NFeTotais::ICMSTot(), "ICMSTot");
    ConferirTabela(NFeTotais::RetTrib(), "retTrib");
    GrupoValores::Tabela<TISSQNtot> issqn = NFeTotais::ISSQNtot();
    issqn.insert(issqn.end(), NFeTotais::ISSQNtotDeducoes().begin(), NFeTotais::ISSQNtotDeducoes().end());
    ConferirTabela(issqn, "ISSQNtot");
    EXPECT_EQ(NFeTotais::ICMSTot().size(), 29u);
    EXPECT_EQ(issqn.size(), 10u);
    EXPECT_EQ(NFeTotais::RetTrib().size(), 7u);
}

TEST(IdaEVoltaTotais, CadaValorVoltaNoSeuCampoEValidoNoSchema)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TTotal &t = nfe.total;
    Preencher(NFeTotais::ICMSTot(), t.ICMSTot, 1000);
    Preencher(NFeTotais::ISSQNtot(), t.ISSQNtot, 2000);
    Preencher(NFeTotais::ISSQNtotDeducoes(), t.ISSQNtot, 3000);
    t.ISSQNtot.dCompet = QDateTime(QDate(2025, 3, 15), QTime(0, 0));
    t.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSCooperativa;
    Preencher(NFeTotais::RetTrib(), t.retTrib, 4000);
    const TTotal original = t;

    const NotaIdaEVolta n = EscreverValidarELer(nfe);
    ConsultaXml q(n.xml);
    ASSERT_TRUE(q.Valido());
    EXPECT_EQ(q.Texto(QStringLiteral("//n:total/n:ICMSTot/n:vICMSDeson")), QStringLiteral("1002.13"));
    EXPECT_EQ(q.Texto(QStringLiteral("//n:total/n:ISSQNtot/n:vISSRet")), QStringLiteral("3004.15"));
    EXPECT_EQ(q.Texto(QStringLiteral("//n:total/n:retTrib/n:vRetPrev")), QStringLiteral("4006.17"));
    const TNFe &lida = *n.lida;
    Conferir(NFeTotais::ICMSTot(), lida.total.ICMSTot, original.ICMSTot);
    Conferir(NFeTotais::ISSQNtot(), lida.total.ISSQNtot, original.ISSQNtot);
    Conferir(NFeTotais::ISSQNtotDeducoes(), lida.total.ISSQNtot, original.ISSQNtot);
    Conferir(NFeTotais::RetTrib(), lida.total.retTrib, original.retTrib);
    EXPECT_EQ(lida.total.ISSQNtot.dCompet.date(), original.ISSQNtot.dCompet.date());
    EXPECT_EQ(lida.total.ISSQNtot.cRegTrib, original.ISSQNtot.cRegTrib);
}

// The reader takes each total through the table strictly: a garbled amount is
// refused naming its tag, never read as zero.
TEST(IdaEVoltaTotais, ValorAdulteradoRecusadoComONomeDaTag)
{
    for (const GrupoValores::Campo<TICMSTot> &c : NFeTotais::ICMSTot()) {
        TZIDeXmlDocument doc;
        doc.CarregarXml(QStringLiteral("<ICMSTot><%1>12,34</%1></ICMSTot>").arg(QLatin1String(c.tag)));
        TICMSTot lido;
        try {
            GrupoValores::Ler(doc.Raiz(), NFeTotais::ICMSTot(), lido);
            ADD_FAILURE() << c.tag << " aceitou 12,34";
        } catch (const ZAZOdAzududiza &e) {
            EXPECT_TRUE(e.Mensagem().contains(QLatin1String(c.tag))) << e.Mensagem().toStdString();
        }
    }
}
