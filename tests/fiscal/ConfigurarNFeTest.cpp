// The NF-e component set up from the program's settings.
#include "BancoFiscal.h"

#include "nfe/ZIDeNFe.h"
#include "platform/certstore/CertStore.h"
#include "testutil/PkiTeste.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs TFiscal::ConfigurarNFe on a fresh TZIDeNFe and checks what it copies from TConfig into the
// component. Each test writes settings through cfg(), builds a TFiscal on the same data module and
// config, sets Modelo and then makes the call. The result tells whether a certificate was loaded;
// the other settings are applied even when it is false. A certificate comes either from a file,
// chosen with usaA1, or from the store, chosen by serial, and its holder data ends up in the
// TFiscal. Tests that change the current folder or the environment put them back, since both
// belong to the whole process.
class ConfigurarNFe : public BancoFiscal
{
protected:
    // Gives a state and the password of the test certificates but no certificate file, so a test
    // that needs one has to name it.
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        cfg().setUFEmissor(QStringLiteral("PR"));
        cfg().setNF_Senha_Cert(PkiTeste::senha());
    }
    TConfig &cfg() { return *term.config; }
    // Both settings go together: the path matters while the A1 flag is on, and ExigirCertificadoA1
    // asks for no file once it is off.
    void usaA1(const QString &arquivo)
    {
        cfg().setNF_CertA1(true);
        cfg().setNF_LocalCertA1(arquivo);
    }
    QDir dir;
};

// One row of the table: the first four fields are settings to apply, the last two what the
// component should then show.
struct CasoForma {
    int modelo;
    bool producao, contingencia;
    int servidorOffLine;
    TZIDeTipoEmissao forma;
    TZIDeTipoAmbiente ambiente;
};

TEST_F(ConfigurarNFe, AmbienteModeloEFormaDeEmissao)
{
    using E = TZIDeTipoEmissao;
    using A = TZIDeTipoAmbiente;
    // In contingency, model 55 follows the server number: 0 gives teSVCRS and 1 gives teSVCAN.
    // Model 65 goes to teOffLine even with server 0, so the number does not decide there. Without
    // contingency the form stays teNormal for both models.
    const CasoForma casos[] = {
        {55, false, false, 0, E::teNormal, A::taHomologacao},
        {65, true, false, 0, E::teNormal, A::taProducao},
        {55, false, true, 0, E::teSVCRS, A::taHomologacao},
        {55, false, true, 1, E::teSVCAN, A::taHomologacao},
        {55, false, true, 7, E::teNormal, A::taHomologacao}, // unknown server: form unchanged
        {65, true, true, 0, E::teOffLine, A::taProducao},
    };
    // Set for all the rows, so that the empty CSC expected for model 55 comes from the model and
    // not from a missing setting.
    cfg().setNF_ID_CSC(QStringLiteral("000001"));
    cfg().setNF_CSC(QStringLiteral("CSCDETESTE123"));
    for (const CasoForma &c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo << " prod " << c.producao << " cont " << c.contingencia << " srv "
                                        << c.servidorOffLine);
        cfg().setNF_AmbienteProducao(c.producao);
        cfg().setNF_Contigencia(c.contingencia);
        cfg().setNFServidorOffLine(c.servidorOffLine);
        // A new component for each row, because the unknown server leaves the form as it was: a
        // reused one would still carry teSVCAN from the row before.
        TZIDeNFe nfe;
        TFiscal f(term.dm.get(), term.config.get());
        f.Modelo = c.modelo;
        EXPECT_FALSE(f.ConfigurarNFe(nfe)); // no certificate configured
        const TConfiguracoesNFe &conf = nfe.Configuracoes();
        EXPECT_EQ(conf.Geral().FormaEmissao(), c.forma);
        EXPECT_EQ(conf.WebServices().Ambiente(), c.ambiente);
        // Visualizar is the opposite of production: on in the test environment and off in the real
        // one.
        EXPECT_EQ(conf.WebServices().Visualizar(), !c.producao);
        EXPECT_EQ(conf.Geral().ModeloDF(), c.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        EXPECT_EQ(conf.Geral().IdCSC(), c.modelo == 65 ? QStringLiteral("000001") : QString());
        EXPECT_EQ(conf.Geral().CSC(), c.modelo == 65 ? QStringLiteral("CSCDETESTE123") : QString());
        EXPECT_TRUE(conf.Geral().ValidarDigest());
        EXPECT_EQ(conf.Geral().ForcarGerarTagRejeicao938(), TForcarGeracaoTag::fgtSempre);
        EXPECT_EQ(conf.Certificados().Senha(), PkiTeste::senha());
    }
}

TEST_F(ConfigurarNFe, PastasEEstadoDoEmissor)
{
    cfg().setNF_Local_Arquivos(QStringLiteral("/srv/Fiscal"));
    cfg().setNF_Local_Schemas(QStringLiteral("/srv/Schemas"));
    // Replaces the PR from SetUp, so a state fixed in the code or kept from before would be seen.
    cfg().setUFEmissor(QStringLiteral("SC"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.Modelo = 55;
    f.ConfigurarNFe(nfe);
    TConfiguracoesNFe &conf = nfe.Configuracoes();
    // The folders are built from the configured roots: /srv/Fiscal gains /NF and /Evento, and the
    // schemas path gains /NFe/ with its closing slash.
    EXPECT_EQ(conf.Arquivos().PathNFe(), QStringLiteral("/srv/Fiscal/NF"));
    EXPECT_EQ(conf.Arquivos().PathEvento(), QStringLiteral("/srv/Fiscal/Evento"));
    EXPECT_EQ(conf.Arquivos().PathSchemas(), QStringLiteral("/srv/Schemas/NFe/"));
    EXPECT_TRUE(conf.Arquivos().SepararPorModelo());
    EXPECT_TRUE(conf.Arquivos().SepararPorMes());
    EXPECT_TRUE(conf.Arquivos().SalvarApenasNFeProcessadas());
    // The issuer's state, never a fixed one.
    EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("SC"));
}

TEST_F(ConfigurarNFe, ResponsavelTecnicoSoQuandoConfigurado)
{
    {
        TZIDeNFe nfe;
        TFiscal f(term.dm.get(), term.config.get());
        f.Modelo = 65;
        f.ConfigurarNFe(nfe);
        EXPECT_EQ(nfe.Configuracoes().RespTec().IdCSRT(), 0);
        EXPECT_TRUE(nfe.Configuracoes().RespTec().CSRT().isEmpty());
    }
    cfg().GravaConfig(QStringLiteral("NF_ID_CSRT"), QStringLiteral("2"));
    // GravaConfig stores the text as given, so the caller enciphers it; ConfigurarNFe is then
    // expected to hand the component the clear code.
    cfg().GravaConfig(QStringLiteral("NF_CSRT"), cfg().CifraEmpresa(QStringLiteral("CODIGODORESPONSAVELTECNICO")));
    // Stored enciphered, never in clear.
    EXPECT_NE(cfg().LeConfig(QStringLiteral("NF_CSRT")), QStringLiteral("CODIGODORESPONSAVELTECNICO"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.Modelo = 65;
    f.ConfigurarNFe(nfe);
    EXPECT_EQ(nfe.Configuracoes().RespTec().IdCSRT(), 2);
    EXPECT_EQ(nfe.Configuracoes().RespTec().CSRT(), QStringLiteral("CODIGODORESPONSAVELTECNICO"));
}

TEST_F(ConfigurarNFe, CertificadoA1)
{
    TFiscal f(term.dm.get(), term.config.get());
    f.Modelo = 55;
    // A marker: if the call fails, the holder data of the TFiscal has to stay as it was.
    f.CNPJ_CERT = QStringLiteral("anterior");
    // A file that is not there is told as not found, with the path looked at.
    const QString falta = PkiTeste::pasta() + QStringLiteral("/nao-existe.pfx");
    usaA1(falta);
    {
        TZIDeNFe nfe;
        try {
            f.ConfigurarNFe(nfe);
            // Reached when nothing was thrown. It records the failure and goes on, so the test
            // does not depend on the catch being entered.
            ADD_FAILURE() << "sem exceção";
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Certificado digital não encontrado: ") + falta);
        }
        EXPECT_EQ(f.CNPJ_CERT, QStringLiteral("anterior"));
    }
    usaA1(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    TZIDeNFe nfe;
    EXPECT_TRUE(f.ConfigurarNFe(nfe));
    EXPECT_EQ(f.CNPJ_CERT, QStringLiteral("11222333000181"));
    EXPECT_FALSE(f.RazaoCert.isEmpty());
    EXPECT_GT(f.ValidadeCert, QDate::currentDate());
    EXPECT_EQ(nfe.Configuracoes().Geral().SSLCryptLib(), cryOpenSSL);
}

// The default ".\cert.pfx" (and any stored path with "\") is read in the program
// folder, the current folder of a running program.
TEST_F(ConfigurarNFe, CertificadoNaPastaDoProgramaPeloCaminhoDoWindows)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    QDir(programa.path()).mkpath(QStringLiteral("certs"));
    ASSERT_TRUE(QFile::copy(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")), programa.filePath(QStringLiteral("cert.pfx"))));
    ASSERT_TRUE(QFile::copy(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")),
                            programa.filePath(QStringLiteral("certs/loja.pfx"))));
    const QString antes = QDir::currentPath();
    // Relative paths are resolved against this folder. The checks from here to the restoring line
    // are EXPECTs, which do not return early, so a failed one does not leave later tests in a
    // folder about to be deleted.
    ASSERT_TRUE(QDir::setCurrent(programa.path()));
    TFiscal f(term.dm.get(), term.config.get());
    f.Modelo = 65;
    for (const char *armazenado : {".\\cert.pfx", "certs\\loja.pfx"}) {
        SCOPED_TRACE(armazenado);
        usaA1(QString::fromLatin1(armazenado));
        cfg().setNF_Local_Schemas(QStringLiteral(".\\Schemas"));
        TZIDeNFe nfe;
        // Without this, the second path would pass with the CNPJ left by the first.
        f.CNPJ_CERT.clear();
        EXPECT_TRUE(f.ConfigurarNFe(nfe));
        EXPECT_EQ(f.CNPJ_CERT, QStringLiteral("11222333000181"));
        const QString schemas = nfe.Configuracoes().Arquivos().PathSchemas();
        // canonicalPath resolves symbolic links, which a temporary folder may contain and the
        // current folder has already resolved; the raw path could differ in text for the same
        // place.
        EXPECT_TRUE(schemas.startsWith(QDir(programa.path()).canonicalPath() + QStringLiteral("/Schemas")))
            << schemas.toStdString();
    }
    QDir::setCurrent(antes);
}

// A fresh installation keeps the default ".\cert.pfx" without a file: the
// settings screens read that as "no certificate yet" (no error), while signing
// says the file was not found, with the path looked at.
TEST_F(ConfigurarNFe, CertificadoPadraoAusenteSoFaltaAoAssinar)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(programa.path()));
    TFiscal f(term.dm.get(), term.config.get());
    f.Modelo = 65;
    f.CNPJ_CERT = QStringLiteral("anterior");
    // Unlike a missing file with another name, which makes ConfigurarNFe throw, this default gives
    // a plain false.
    usaA1(QStringLiteral(".\\cert.pfx"));
    TZIDeNFe nfe;
    // Starts as true so that the false below can only come from the call.
    bool configurado = true;
    EXPECT_NO_THROW(configurado = f.ConfigurarNFe(nfe));
    EXPECT_FALSE(configurado);
    EXPECT_EQ(f.CNPJ_CERT, QStringLiteral("anterior"));
    const QString falta = QDir(QDir::currentPath()).filePath(QStringLiteral("cert.pfx"));
    // Whatever later signs or sends with this component finds the file named: it
    // says not found, with the path, never that no certificate was given.
    try {
        // The false result did not wipe the path: the component still holds it and fails here, at
        // the moment the certificate is really needed.
        nfe.SSL().CarregarCertificado();
        ADD_FAILURE() << "sem exceção";
    } catch (const std::exception &e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.contains(QStringLiteral("não encontrado")) && m.contains(falta)) << m.toStdString();
    }
    try {
        TFiscal::ExigirCertificadoA1(cfg());
        ADD_FAILURE() << "sem exceção";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Certificado digital não encontrado: ") + falta);
    }
    // A certificate of the store is not a file: nothing to miss.
    cfg().setNF_CertA1(false);
    EXPECT_NO_THROW(TFiscal::ExigirCertificadoA1(cfg()));
    QDir::setCurrent(antes);
}

TEST_F(ConfigurarNFe, ListaDaLojaDeCertificados)
{
    QTemporaryDir loja;
    ASSERT_TRUE(loja.isValid());
    // Set before pastaPadrao is asked, so that the imports here and the listing inside
    // ConfigurarNFe use the same folder.
    qputenv("TROVEX_CERTSTORE", loja.path().toUtf8());
    CertStore store(CertStore::pastaPadrao());
    QStringList series;
    for (const char *arq : {"ecnpj.pfx", "ecpf.pfx", "ecnpj-legacy.pfx"})
        series << store.importar(PkiTeste::ler(QString::fromLatin1(arq)), PkiTeste::senha());
    cfg().setNF_CertA1(false);
    // The middle one of three, so that picking simply the first or the last certificate would not
    // pass.
    cfg().setCert_Serial_Windows(series.at(1));

    TFiscal::TCertificadosLoja lista;
    // A leftover entry that the call must clear: the size expected below is 4, one empty entry and
    // three certificates, where keeping this one would make 5.
    lista.itens << QStringLiteral("velho");
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.Modelo = 55;
    const bool ok = f.ConfigurarNFe(nfe, &lista);
    // Unset right after the call and before the ASSERTs, which can leave the test early.
    qunsetenv("TROVEX_CERTSTORE");
    EXPECT_TRUE(ok);
    ASSERT_EQ(lista.itens.size(), 4);
    EXPECT_TRUE(lista.itens.at(0).isEmpty());
    QStringList vistas;
    for (int i = 1; i < lista.itens.size(); ++i) {
        const QStringList partes = lista.itens.at(i).split(u'|');
        ASSERT_EQ(partes.size(), 2) << lista.itens.at(i).toStdString();
        EXPECT_FALSE(partes.at(0).isEmpty());
        vistas << partes.at(1);
    }
    // Both lists are sorted because the order of the store's listing is not part of what is
    // checked.
    vistas.sort();
    QStringList esperadas = series;
    esperadas.sort();
    EXPECT_EQ(vistas, esperadas);
    // value() gives an empty string for a position outside the list, so a wrong choice fails the
    // next check instead of stopping the program.
    const QString escolhido = lista.itens.value(lista.escolhido);
    EXPECT_TRUE(escolhido.endsWith(QStringLiteral("|") + series.at(1)));
    // The holder data of the configured certificate.
    EXPECT_EQ(f.RazaoCert, escolhido.section(u'|', 0, 0));
}

} // namespace
