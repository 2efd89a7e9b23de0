// The NF-e and CT-e models in one program and one translation unit: their
// classes of the same name (TIde, TEmit, TICMS, ...) are different types, and
// each family's reader fills its own.
#include "AjudaCTe.h"

#include "cte/xml/CTeXmlReader.h"
#include "nfe/xml/NFeXmlReader.h"
#include "testutil/Ambiente.h"

#include <QFile>
#include <gtest/gtest.h>

#include <type_traits>

static_assert(!std::is_same_v<TIde, cte::TIde>);
static_assert(!std::is_same_v<TEmit, cte::TEmit>);
static_assert(!std::is_same_v<TICMS, cte::TICMS>);
static_assert(!std::is_same_v<TDest, cte::TDest>);

TEST(FamiliasJuntas, CadaLeitorEnchendoOSeuModelo)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/nfe/reader/dados/nfeProc-400-fornecedor.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TNFe nfe;
    TNFeXmlReader leitorNFe(&nfe);
    leitorNFe.setArquivo(QString::fromUtf8(f.readAll()));
    ASSERT_TRUE(leitorNFe.LerXml());

    cte::TCTe conhecimento;
    LerCTe(LerDado("cte-normal.xml"), conhecimento);

    EXPECT_EQ(nfe.ide.mod, 55);
    EXPECT_EQ(conhecimento.ide.mod, 57);
    EXPECT_EQ(nfe.emit.CNPJCPF.size(), 14);
    EXPECT_EQ(conhecimento.emit.CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_FALSE(nfe.det.Count() == 0);
    EXPECT_EQ(conhecimento.infCte.versao, 4.0);
}
