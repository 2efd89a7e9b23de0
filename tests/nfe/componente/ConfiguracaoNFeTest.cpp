/*
 * Checks the NF-e settings: the values a new component starts with, how the CSC and its id are
 * normalised when set, and which folder a note goes to for its model. The longest test sends
 * settings from one component through an in-memory INI to a second one. It also inspects the INI
 * in between, because the CSC must come back intact yet not be readable in the stored text.
 */
#include "AjudaComponente.h"

#include "dfe/ZIDeIni.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(ConfiguracaoNFe, ValoresDeUmaConfiguracaoNova)
{
    TZIDeNFe c;
    const TGeralConfNFe &g = c.Configuracoes().Geral();
    EXPECT_EQ(g.ModeloDF(), TpcnModeloDF::moNFe);
    EXPECT_EQ(g.ModeloDFCodigo(), 55);
    EXPECT_EQ(g.VersaoDF(), TpcnVersaoDF::ve400);
    EXPECT_EQ(g.VersaoQRCode(), TpcnVersaoQrCode::veqr200);
    EXPECT_TRUE(g.CamposFatObrigatorios());
    EXPECT_FALSE(g.AtualizarXMLCancelado());
    EXPECT_TRUE(g.IdCSC().isEmpty());
    EXPECT_TRUE(g.CSC().isEmpty());
    EXPECT_EQ(g.ForcarGerarTagRejeicao938(), TForcarGeracaoTag::fgtNunca);
    const TArquivosConfNFe &a = c.Configuracoes().Arquivos();
    // The four flags are joined, so a failure here tells that one of them is on but not which.
    EXPECT_FALSE(a.SalvarEvento() || a.SalvarApenasNFeProcessadas() || a.EmissaoPathNFe() || a.NormatizarMunicipios());
    EXPECT_EQ(c.Configuracoes().SessaoIni(), QStringLiteral("NFe"));
    EXPECT_EQ(c.Configuracoes().WebServices().NomeRecurso(), QStringLiteral("ZIDeNFeServicos"));

    // The numeric code and the model name are not set separately: both must follow this one call,
    // from 55 to 65 and to "NFCe".
    c.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    EXPECT_EQ(c.Configuracoes().Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(c.NomeModeloDFe(), QStringLiteral("NFCe"));
}

TEST(ConfiguracaoNFe, IdCSCGuardaTodosOsDigitos)
{
    // Input and the id expected from it. Short numbers are padded with zeros to six digits, so "7"
    // gives "000007"; longer ones stay whole; blanks around are dropped; text without a number
    // gives six zeros.
    struct Caso {
        const char *dado, *esperado;
    };
    // A seven-digit id is kept whole (it used to be cut to its first six digits).
    const Caso casos[] = {{"7", "000007"}, {"12", "000012"}, {"4500000", "4500000"}, {"1234567", "1234567"},
                          {"0", "000000"}, {"abc", "000000"}, {" 35 ", "000035"}};
    for (const Caso &k : casos) {
        // A new component for each case, so no id is left over from the case before.
        TZIDeNFe c;
        c.Configuracoes().Geral().SetIdCSC(QString::fromLatin1(k.dado));
        EXPECT_EQ(c.Configuracoes().Geral().IdCSC(), QString::fromLatin1(k.esperado)) << k.dado;
    }
    TZIDeNFe c;
    // An empty id stays empty and does not become "000000" as "0" and "abc" do, so an id that was
    // not given can be told from zero.
    c.Configuracoes().Geral().SetIdCSC(QString());
    EXPECT_TRUE(c.Configuracoes().Geral().IdCSC().isEmpty());
}

TEST(ConfiguracaoNFe, CSCSemBrancosNasPontas)
{
    TZIDeNFe c;
    c.Configuracoes().Geral().SetCSC(QStringLiteral("  ABC123  "));
    EXPECT_EQ(c.Configuracoes().Geral().CSC(), QStringLiteral("ABC123"));
}

TEST(ConfiguracaoNFe, IniGuardaAsChavesECifraOCSC)
{
    TZIDeNFe origem;
    TGeralConfNFe &g = origem.Configuracoes().Geral();
    g.SetIdCSC(QStringLiteral("4500000"));
    g.SetCSC(QStringLiteral("SEGREDO-DO-CSC"));
    // The model, both versions and the flag below differ from a new component's values, so a
    // setting lost on the way would show up in destino as its default.
    g.SetModeloDF(TpcnModeloDF::moNFCe);
    g.SetVersaoDF(TpcnVersaoDF::ve310);
    g.setVersaoQRCode(TpcnVersaoQrCode::veqr300);
    g.setCamposFatObrigatorios(false);
    g.setForcarGerarTagRejeicao938(TForcarGeracaoTag::fgtSomenteHomologacao);
    g.setForcarGerarTagRejeicao906(TForcarGeracaoTag::fgtSempre);
    origem.Configuracoes().Arquivos().setPathNFe(QStringLiteral("/dados/nfe"));
    origem.Configuracoes().Arquivos().setSalvarApenasNFeProcessadas(true);
    TZIDeIni ini;
    origem.Configuracoes().SalvarIni(ini);

    // The setting is stored as the enum's number under a key unlike its own name. The default of
    // -1 makes an absent key fail the comparison.
    EXPECT_EQ(ini.LerInteiro(QStringLiteral("NFe"), QStringLiteral("TagNT2018005"), -1),
              int(TForcarGeracaoTag::fgtSomenteHomologacao));
    EXPECT_FALSE(ini.ChaveExiste(QStringLiteral("NFe"), QStringLiteral("ForcarGerarTagRejeicao938")));
    // Searches the whole text, so the secret would be found in clear under whatever section or key
    // it was written.
    EXPECT_FALSE(ini.Texto().contains(QStringLiteral("SEGREDO-DO-CSC"))) << "CSC gravado em claro";

    // Nothing is set on this component by hand; what is checked below comes from the INI or from
    // defaults.
    TZIDeNFe destino;
    destino.Configuracoes().CarregarIni(ini);
    const TGeralConfNFe &d = destino.Configuracoes().Geral();
    EXPECT_EQ(d.IdCSC(), QStringLiteral("4500000"));
    EXPECT_EQ(d.CSC(), QStringLiteral("SEGREDO-DO-CSC"));
    EXPECT_EQ(d.ModeloDF(), TpcnModeloDF::moNFCe);
    EXPECT_EQ(d.ModeloDFCodigo(), 65);
    EXPECT_EQ(d.VersaoDF(), TpcnVersaoDF::ve310);
    EXPECT_EQ(d.VersaoQRCode(), TpcnVersaoQrCode::veqr300);
    EXPECT_FALSE(d.CamposFatObrigatorios());
    EXPECT_EQ(d.ForcarGerarTagRejeicao938(), TForcarGeracaoTag::fgtSomenteHomologacao);
    EXPECT_EQ(d.ForcarGerarTagRejeicao906(), TForcarGeracaoTag::fgtSempre);
    EXPECT_EQ(destino.Configuracoes().Arquivos().PathNFe(), QStringLiteral("/dados/nfe"));
    EXPECT_TRUE(destino.Configuracoes().Arquivos().SalvarApenasNFeProcessadas());
}

TEST(ConfiguracaoNFe, PastaDaNotaPeloModelo)
{
    QTemporaryDir dir;
    TZIDeNFe c;
    TArquivosConfNFe &a = c.Configuracoes().Arquivos();
    a.setPathNFe(dir.path());
    a.setSepararPorModelo(true);
    // The date and both texts are empty, so between this call and the next only the model
    // argument, 65 or 55, can change the folder.
    const QString p65 = a.GetPathNFe(QDateTime(), QString(), QString(), 65);
    EXPECT_TRUE(p65.contains(QStringLiteral("/NFCe"))) << p65.toStdString();
    const QString p55 = a.GetPathNFe(QDateTime(), QString(), QString(), 55);
    EXPECT_TRUE(p55.contains(QStringLiteral("/NFe"))) << p55.toStdString();
    EXPECT_FALSE(p55.contains(QStringLiteral("NFCe"))) << p55.toStdString();

    TZIDeNFe nfce;
    TArquivosConfNFe &b = nfce.Configuracoes().Arquivos();
    // Here the model comes from the settings, not from the argument.
    nfce.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    b.setPathNFe(dir.path());
    b.setAdicionarLiteral(true);
    // Model 0 names no model, so the configured NFC-e must decide the literal in the path.
    const QString p0 = b.GetPathNFe(QDateTime(), QString(), QString(), 0);
    EXPECT_TRUE(p0.contains(QStringLiteral("NFCe"))) << p0.toStdString();
    EXPECT_FALSE(p0.contains(QStringLiteral("/NFe"))) << p0.toStdString();
}
