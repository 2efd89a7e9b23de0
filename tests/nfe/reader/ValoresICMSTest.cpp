// The ICMS value table the NF-e writer and reader share: every tag is one the
// framework's catalogue knows how to write as a number, and every tag is read
// exactly into its own field of the item's ICMS and no other.
#include "nfe/xml/NFeICMSValores.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeCamposICMS.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QSet>
#include <gtest/gtest.h>

using NFeICMS::ValorICMS;

namespace {

QString Grupo(const char *tag, const char *valor)
{
    return QStringLiteral("<ICMS90><orig>0</orig><%1>%2</%1></ICMS90>").arg(QLatin1String(tag), QLatin1String(valor));
}

} // namespace

TEST(ValoresICMS, CadaTagUmaVezComFormatoNumericoNoCatalogo)
{
    QSet<QString> vistas;
    for (const ValorICMS &v : NFeICMS::Valores()) {
        const QString tag = QLatin1String(v.tag);
        EXPECT_FALSE(vistas.contains(tag)) << v.tag << " repetida";
        vistas.insert(tag);
        ASSERT_TRUE(CamposICMS::Conhece(tag)) << v.tag << " sem formato para o escritor";
        EXPECT_NE(CamposICMS::CampoDe(tag).formato, CamposICMS::Formato::Texto) << v.tag;
    }
    EXPECT_FALSE(vistas.isEmpty());
}

TEST(ValoresICMS, CadaTagLidaExatamenteNoSeuCampo)
{
    const Currency esperado = Currency::parse(QStringLiteral("12345678901234.56"));
    for (const ValorICMS &v : NFeICMS::Valores()) {
        TZIDeXmlDocument doc;
        doc.CarregarXml(Grupo(v.tag, "12345678901234.56"));
        TICMS c;
        NFeICMS::LerValores(c, doc.Raiz());
        for (const ValorICMS &outro : NFeICMS::Valores())
            EXPECT_EQ(c.*outro.membro, &outro == &v ? esperado : Currency(0))
                << "lido <" << v.tag << ">, conferido " << outro.tag;
    }
}

TEST(ValoresICMS, ValorAdulteradoRecusadoComONomeDaTag)
{
    for (const ValorICMS &v : NFeICMS::Valores())
        for (const char *ruim : {"1e3", "12,34", "-1.00", "abc"}) {
            TZIDeXmlDocument doc;
            doc.CarregarXml(Grupo(v.tag, ruim));
            TICMS c;
            try {
                NFeICMS::LerValores(c, doc.Raiz());
                ADD_FAILURE() << v.tag << " aceitou " << ruim;
            } catch (const ZAZOdAzududiza &e) {
                EXPECT_TRUE(e.Mensagem().contains(QLatin1String(v.tag))) << e.Mensagem().toStdString();
            }
        }
}
