// The CT-e settings: defaults, the model code, the INI keys and the storage folders.
#include "AjudaComponenteCTe.h"

#include "dfe/ZIDeIni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace cte;

namespace {

// The values a component has before anyone configures it. Later tests lean on them: the
// out-of-range test expects ve400 without ever setting a version.
TEST(ConfiguracaoCTe, PadroesDeUmComponenteNovo)
{
    TZIDeCTe c;
    // The const reference limits these checks to the read accessors, so nothing here can change
    // the settings being read.
    const TConfiguracoesCTe &conf = c.Configuracoes();
    EXPECT_EQ(conf.Geral().ModeloDF(), TModeloCTe::moCTe);
    EXPECT_EQ(conf.Geral().ModeloDFCodigo(), 57);
    EXPECT_EQ(conf.Geral().VersaoDF(), TVersaoCTe::ve400);
    EXPECT_EQ(conf.SessaoIni(), QStringLiteral("CTe"));
    EXPECT_EQ(conf.WebServices().NomeRecurso(), QStringLiteral("ZIDeCTeServicos"));
    EXPECT_FALSE(conf.Arquivos().SalvarApenasCTeProcessados());
    EXPECT_TRUE(conf.Arquivos().PathCTe().isEmpty());
    EXPECT_EQ(c.NomeModeloDFe(), QStringLiteral("CTe"));
    EXPECT_EQ(c.ObterNamespaceURI(), QStringLiteral("http://www.portalfiscal.inf.br/cte"));
}

// One row of the table below: the model to set, then the numeric code and the name prefix that
// must follow from it.
struct Modelo {
    TModeloCTe modelo;
    int codigo;
    const char *prefixo;
};

class ModeloCTe : public ::testing::TestWithParam<Modelo>
{
};

TEST_P(ModeloCTe, CodigoEPrefixoSeguemOModelo)
{
    TZIDeCTe c;
    // From another model, so the code really follows the setter.
    c.Configuracoes().Geral().SetModeloDF(GetParam().modelo == TModeloCTe::moGTVe ? TModeloCTe::moCTeOS
                                                                                   : TModeloCTe::moGTVe);
    // In the moGTVe row the code goes from 67 to 64; the other rows start from 64. A setter that
    // left the old code in place would therefore fail in each row.
    c.Configuracoes().Geral().SetModeloDF(GetParam().modelo);
    EXPECT_EQ(c.Configuracoes().Geral().ModeloDFCodigo(), GetParam().codigo);
    EXPECT_EQ(c.NomeModeloDFe(), QLatin1String(GetParam().prefixo));
}

// moCTe and moCTeSimp share code 57, so the code alone cannot tell them apart; only the prefix
// differs.
INSTANTIATE_TEST_SUITE_P(Modelos, ModeloCTe,
                         ::testing::Values(Modelo{TModeloCTe::moCTe, 57, "CTe"}, Modelo{TModeloCTe::moGTVe, 64, "GTVe"},
                                           Modelo{TModeloCTe::moCTeOS, 67, "CTeOS"},
                                           Modelo{TModeloCTe::moCTeSimp, 57, "CTeSimp"}));

// Full round trip: one component writes its settings to an INI and a second one reads them back.
// The values set here differ from the defaults checked above where those are known, so a key that
// is not read shows up.
TEST(ConfiguracaoCTe, IniGuardaOsValoresENaOrdemEOModeloVoltaComSeuCodigo)
{
    TZIDeCTe c;
    TConfiguracoesCTe &conf = c.Configuracoes();
    conf.Geral().SetModeloDF(TModeloCTe::moCTeOS);
    conf.Geral().SetVersaoDF(TVersaoCTe::ve300);
    TArquivosConfCTe &a = conf.Arquivos();
    a.setSalvarEvento(true);
    a.setSalvarApenasCTeProcessados(true);
    a.setEmissaoPathCTe(true);
    a.setNormatizarMunicipios(true);
    a.setPathCTe(QStringLiteral("/dados/cte"));
    a.setPathInu(QStringLiteral("/dados/inu"));
    a.setPathEvento(QStringLiteral("/dados/evento"));
    a.setPathArquivoMunicipios(QStringLiteral("/dados/ibge"));
    TZIDeIni ini;
    conf.SalvarIni(ini);

    // The INI holds the position in the enumeration, not the fiscal code: moCTeOS is written as 2,
    // not 67, and ve300 as 1. Reordering the enumerators would change what stored files mean.
    EXPECT_EQ(ini.LerString(QStringLiteral("CTe"), QStringLiteral("ModeloDF")), QStringLiteral("2"));
    EXPECT_EQ(ini.LerString(QStringLiteral("CTe"), QStringLiteral("VersaoDF")), QStringLiteral("1"));
    const QStringList chaves = ini.Chaves(QStringLiteral("CTe"));
    const QStringList ordem = {QStringLiteral("SalvarEvento"),   QStringLiteral("SalvarApenasCTeProcessados"),
                               QStringLiteral("EmissaoPathCTe"), QStringLiteral("NormatizarMunicipios"),
                               QStringLiteral("PathCTe"),        QStringLiteral("PathInu"),
                               QStringLiteral("PathEvento"),     QStringLiteral("PathArquivoMunicipios")};
    // Starting at -1 lets the first key sit at index 0. A missing key also gives -1 from indexOf,
    // which is never greater than anterior, so absence fails as well as wrong order. Other keys
    // may lie in between, as only the relative order counts.
    qsizetype anterior = -1;
    for (const QString &k : ordem) {
        const qsizetype i = chaves.indexOf(k);
        EXPECT_GT(i, anterior) << k.toStdString() << " em " << chaves.join(QLatin1Char(',')).toStdString();
        anterior = i;
    }

    // A fresh component starts as moCTe and ve400, so what it shows after CarregarIni came from
    // the INI.
    TZIDeCTe outro;
    outro.Configuracoes().CarregarIni(ini);
    const TConfiguracoesCTe &o = outro.Configuracoes();
    EXPECT_EQ(o.Geral().ModeloDF(), TModeloCTe::moCTeOS);
    // Loading ordinal 2 must also bring the code to 67, just as calling the setter does.
    EXPECT_EQ(o.Geral().ModeloDFCodigo(), 67);
    EXPECT_EQ(o.Geral().VersaoDF(), TVersaoCTe::ve300);
    EXPECT_TRUE(o.Arquivos().SalvarEvento());
    EXPECT_TRUE(o.Arquivos().SalvarApenasCTeProcessados());
    EXPECT_TRUE(o.Arquivos().EmissaoPathCTe());
    EXPECT_TRUE(o.Arquivos().NormatizarMunicipios());
    EXPECT_EQ(o.Arquivos().PathCTe(), QStringLiteral("/dados/cte"));
    EXPECT_EQ(o.Arquivos().PathInu(), QStringLiteral("/dados/inu"));
    EXPECT_EQ(o.Arquivos().PathEvento(), QStringLiteral("/dados/evento"));
    EXPECT_EQ(o.Arquivos().PathArquivoMunicipios(), QStringLiteral("/dados/ibge"));
}

TEST(ConfiguracaoCTe, OrdinalForaDaEnumeracaoNoIniMantemOValorAtual)
{
    TZIDeIni ini;
    // One value beyond each end of the range: 9 is too high and -1 is too low.
    ini.EscreverInteiro(QStringLiteral("CTe"), QStringLiteral("ModeloDF"), 9);
    ini.EscreverInteiro(QStringLiteral("CTe"), QStringLiteral("VersaoDF"), -1);
    TZIDeCTe c;
    // A model other than the default is set first. With moCTe, keeping the current value and
    // falling back to the default would look the same.
    c.Configuracoes().Geral().SetModeloDF(TModeloCTe::moGTVe);
    c.Configuracoes().CarregarIni(ini);
    EXPECT_EQ(c.Configuracoes().Geral().ModeloDF(), TModeloCTe::moGTVe);
    EXPECT_EQ(c.Configuracoes().Geral().ModeloDFCodigo(), 64);
    EXPECT_EQ(c.Configuracoes().Geral().VersaoDF(), TVersaoCTe::ve400);
}

TEST(ConfiguracaoCTe, PastaDoCTeLevaONomeDoModelo)
{
    QTemporaryDir dir;
    TZIDeCTe c;
    c.Configuracoes().Geral().SetModeloDF(TModeloCTe::moCTeOS);
    TArquivosConfCTe &a = c.Configuracoes().Arquivos();
    a.setPathCTe(dir.path());
    a.setAdicionarLiteral(true);
    // Model 0 means the configured one, so the folder is named after moCTeOS.
    const QString p0 = a.ObterPathCTe(QDateTime(), QString(), QString(), 0);
    EXPECT_TRUE(p0.contains(QStringLiteral("/CTeOS"))) << p0.toStdString();
    // An explicit 64 takes the place of the configured model for this call, and the CTeOS folder
    // must not appear beside it.
    const QString p64 = a.ObterPathCTe(QDateTime(), QString(), QString(), 64);
    EXPECT_TRUE(p64.contains(QStringLiteral("/GTVe"))) << p64.toStdString();
    EXPECT_FALSE(p64.contains(QStringLiteral("CTeOS"))) << p64.toStdString();
    // 99 matches no model, so no folder is added and the base path comes back. Both sides go
    // through cleanPath, so a trailing separator makes no difference.
    const QString p99 = a.ObterPathCTe(QDateTime(), QString(), QString(), 99);
    EXPECT_EQ(QDir::cleanPath(p99), QDir::cleanPath(dir.path())) << p99.toStdString();
}

TEST(ConfiguracaoCTe, PastaDoEventoComLiteralTerminaNoTipoECriada)
{
    QTemporaryDir dir;
    TZIDeCTe c;
    TArquivosConfCTe &a = c.Configuracoes().Arquivos();
    a.setPathEvento(dir.path());
    a.setAdicionarLiteral(true);
    const QString p = a.ObterPathEvento(TZIDeTipoEvento::teCancelamento, QStringLiteral("11222333000181"), QString(),
                                        QDateTime());
    EXPECT_TRUE(QDir::cleanPath(p).endsWith(QStringLiteral("/Cancelamento"))) << p.toStdString();
    // Asking for the path is enough to create the folder on disk; no separate call makes it.
    EXPECT_TRUE(QDir(p).exists()) << p.toStdString();
}

} // namespace
