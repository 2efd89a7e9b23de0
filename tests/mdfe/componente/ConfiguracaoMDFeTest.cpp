// The MDF-e settings: defaults, the INI keys, the storage folders and the services table.
#include "AjudaComponenteMDFe.h"

#include "dfe/ZIDeIni.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mdfe;

namespace {

TEST(ConfiguracaoMDFe, PadroesDeUmComponenteNovo)
{
    TZIDeMDFe c;
    const TConfiguracoesMDFe &conf = c.Configuracoes();
    EXPECT_EQ(conf.Geral().VersaoDF(), TVersaoMDFe::ve300);
    EXPECT_EQ(conf.SessaoIni(), QStringLiteral("MDFe"));
    EXPECT_EQ(conf.WebServices().NomeRecurso(), QStringLiteral("ZIDeMDFeServicos"));
    const TArquivosConfMDFe &a = conf.Arquivos();
    EXPECT_FALSE(a.EmissaoPathMDFe());
    EXPECT_FALSE(a.SalvarApenasMDFeProcessados());
    EXPECT_FALSE(a.NormatizarMunicipios());
    EXPECT_FALSE(a.SalvarEvento());
    EXPECT_TRUE(a.PathMDFe().isEmpty());
    EXPECT_TRUE(a.PathEvento().isEmpty());
    EXPECT_TRUE(a.PathArquivoMunicipios().isEmpty());
    EXPECT_EQ(c.NomeModeloDFe(), QStringLiteral("MDFe"));
    EXPECT_EQ(c.ObterNamespaceURI(), QStringLiteral("http://www.portalfiscal.inf.br/mdfe"));
    // The signer works in the MDF-e namespace too.
    EXPECT_EQ(c.SSL().NameSpaceURI(), QStringLiteral("http://www.portalfiscal.inf.br/mdfe"));
}

TEST(ConfiguracaoMDFe, IniGuardaOsSeteArquivosEAVersaoNaSecaoMDFe)
{
    TZIDeMDFe c;
    TConfiguracoesMDFe &conf = c.Configuracoes();
    conf.Geral().SetVersaoDF(TVersaoMDFe::ve100);
    TArquivosConfMDFe &a = conf.Arquivos();
    a.setSalvarEvento(true);
    a.setSalvarApenasMDFeProcessados(true);
    a.setEmissaoPathMDFe(true);
    a.setNormatizarMunicipios(true);
    a.setPathMDFe(QStringLiteral("/dados/mdfe"));
    a.setPathEvento(QStringLiteral("/dados/evento"));
    a.setPathArquivoMunicipios(QStringLiteral("/dados/ibge"));
    TZIDeIni ini;
    conf.SalvarIni(ini);

    const QString s = QStringLiteral("MDFe");
    EXPECT_EQ(ini.LerString(s, QStringLiteral("VersaoDF")), QStringLiteral("0"));
    const QStringList chaves = ini.Chaves(s);
    const QStringList ordem = {QStringLiteral("SalvarEvento"),    QStringLiteral("SalvarApenasMDFeProcessados"),
                               QStringLiteral("EmissaoPathMDFe"), QStringLiteral("NormatizarMunicipios"),
                               QStringLiteral("PathMDFe"),        QStringLiteral("PathEvento"),
                               QStringLiteral("PathArquivoMunicipios")};
    qsizetype anterior = -1;
    for (const QString &k : ordem) {
        const qsizetype i = chaves.indexOf(k);
        EXPECT_GT(i, anterior) << k.toStdString() << " em " << chaves.join(QLatin1Char(',')).toStdString();
        anterior = i;
    }

    TZIDeMDFe outro;
    outro.Configuracoes().CarregarIni(ini);
    const TConfiguracoesMDFe &o = outro.Configuracoes();
    EXPECT_EQ(o.Geral().VersaoDF(), TVersaoMDFe::ve100);
    EXPECT_TRUE(o.Arquivos().SalvarEvento());
    EXPECT_TRUE(o.Arquivos().SalvarApenasMDFeProcessados());
    EXPECT_TRUE(o.Arquivos().EmissaoPathMDFe());
    EXPECT_TRUE(o.Arquivos().NormatizarMunicipios());
    EXPECT_EQ(o.Arquivos().PathMDFe(), QStringLiteral("/dados/mdfe"));
    EXPECT_EQ(o.Arquivos().PathEvento(), QStringLiteral("/dados/evento"));
    EXPECT_EQ(o.Arquivos().PathArquivoMunicipios(), QStringLiteral("/dados/ibge"));
}

TEST(ConfiguracaoMDFe, ChaveAusenteOuOrdinalForaMantemOValorAtual)
{
    TZIDeMDFe c;
    c.Configuracoes().Geral().SetVersaoDF(TVersaoMDFe::ve100);
    c.Configuracoes().Arquivos().setPathMDFe(QStringLiteral("/mantida"));
    TZIDeIni ini;
    ini.EscreverInteiro(QStringLiteral("MDFe"), QStringLiteral("VersaoDF"), 7);
    c.Configuracoes().CarregarIni(ini);
    EXPECT_EQ(c.Configuracoes().Geral().VersaoDF(), TVersaoMDFe::ve100);
    EXPECT_EQ(c.Configuracoes().Arquivos().PathMDFe(), QStringLiteral("/mantida"));
}

// ---------------------------------------------------------------- folders

struct Separacao {
    const char *nome;
    bool ano, mes, dia, literal, cnpj, modelo;
    const char *esperado; // below the base folder
};

class PastaDoManifesto : public ::testing::TestWithParam<Separacao>
{
};

TEST_P(PastaDoManifesto, NiveisPelasChaves)
{
    const Separacao &p = GetParam();
    QTemporaryDir dir;
    TZIDeMDFe c;
    TArquivosConfMDFe &a = c.Configuracoes().Arquivos();
    a.setPathMDFe(dir.path());
    a.setSepararPorAno(p.ano);
    a.setSepararPorMes(p.mes);
    a.setSepararPorDia(p.dia);
    a.setAdicionarLiteral(p.literal);
    a.setSepararPorCNPJ(p.cnpj);
    a.setSepararPorModelo(p.modelo);
    const QString pasta = a.GetPathMDFe(QDateTime(QDate(2024, 5, 2), QTime(10, 15)),
                                        QStringLiteral("11.222.333/0001-81"), QStringLiteral("9012345678"));
    const QString esperado = QDir::cleanPath(dir.path() + QLatin1Char('/') + QLatin1String(p.esperado));
    EXPECT_EQ(QDir::cleanPath(pasta), esperado);
    EXPECT_TRUE(QDir(pasta).exists()) << pasta.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Separacoes, PastaDoManifesto,
    ::testing::Values(Separacao{"Nada", false, false, false, false, false, false, ""},
                      Separacao{"MesSozinhoEmSeisDigitos", false, true, false, false, false, false, "202405"},
                      Separacao{"AnoEMesEmDoisNiveis", true, true, false, false, false, false, "2024/05"},
                      Separacao{"DiaAbaixoDoMes", false, true, true, false, false, false, "202405/02"},
                      Separacao{"Literal", false, false, false, true, false, false, "MDFe"},
                      Separacao{"CNPJModeloDataLiteral", true, true, false, true, true, true,
                                "11222333000181/MDFe/2024/05/MDFe"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(PastaDoEventoMDFe, ComLiteralBaseEventoETipo)
{
    QTemporaryDir dir;
    TZIDeMDFe c;
    TArquivosConfMDFe &a = c.Configuracoes().Arquivos();
    a.setPathEvento(dir.path());
    a.setAdicionarLiteral(true);
    const QString cancel = a.GetPathEvento(TZIDeTipoEvento::teCancelamento, QStringLiteral("11222333000181"),
                                           QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(cancel), QDir::cleanPath(dir.path() + QStringLiteral("/Evento/Cancelamento")));
    EXPECT_TRUE(QDir(cancel).exists()) << cancel.toStdString();
    const QString enc = a.GetPathEvento(TZIDeTipoEvento::teEncerramento, QString(), QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(enc), QDir::cleanPath(dir.path() + QStringLiteral("/Evento/Encerramento")));

    // Without the literal.
    TZIDeMDFe semLiteral;
    semLiteral.Configuracoes().Arquivos().setPathEvento(dir.path());
    const QString sem = semLiteral.Configuracoes().Arquivos().GetPathEvento(TZIDeTipoEvento::teCancelamento, QString(), QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(sem), QDir::cleanPath(dir.path()));
}

TEST(PastaDoEventoMDFe, SemPastaPropriaUsaAPastaDeSalvar)
{
    QTemporaryDir dir;
    TZIDeMDFe c;
    TArquivosConfMDFe &a = c.Configuracoes().Arquivos();
    a.setPathSalvar(dir.path());
    a.setAdicionarLiteral(true);
    const QString p = a.GetPathEvento(TZIDeTipoEvento::teEncerramento, QString(), QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(p), QDir::cleanPath(dir.path() + QStringLiteral("/Evento/Encerramento")));
}

// ---------------------------------------------------------------- services table

TEST(ServicosMDFe, TabelaEmbutidaDaSVRSParaOParana)
{
    QTemporaryDir dir;
    auto comp = NovoComponenteMDFe(dir.path());
    TZIDeMDFe &c = *comp;
    // No file of that name where it is looked for: the built-in table answers.
    c.Configuracoes().Arquivos().setIniServicos(dir.filePath(QStringLiteral("ZIDeMDFeServicos.ini")));
    double versao = 0;
    QString url;
    c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeRecepcaoSinc, versao, url);
    EXPECT_EQ(url, QStringLiteral("https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx"));
    EXPECT_DOUBLE_EQ(versao, 3.0);
    EXPECT_EQ(c.VersaoServico(TLayOutMDFe::LayMDFeConsulta), QStringLiteral("3.00"));
    c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeDistDFeInt, versao, url);
    EXPECT_DOUBLE_EQ(versao, 3.0);
    EXPECT_TRUE(url.endsWith(QStringLiteral("/WS/MDFeDistribuicaoDFe/MDFeDistribuicaoDFe.asmx"))) << url.toStdString();
    // Layout 1.00 has keys of its own; the synchronous send exists at 3.00 only.
    c.Configuracoes().Geral().SetVersaoDF(TVersaoMDFe::ve100);
    c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeStatusServico, versao, url);
    EXPECT_DOUBLE_EQ(versao, 1.0);
    EXPECT_EQ(url, QStringLiteral("https://mdfe-homologacao.svrs.rs.gov.br/ws/mdfestatusservico/MDFeStatusServico.asmx"));
    EXPECT_EQ(c.VersaoServico(TLayOutMDFe::LayMDFeConsulta), QStringLiteral("1.00"));
    EXPECT_ANY_THROW(c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeRecepcaoSinc, versao, url));
}

TEST(ServicosMDFe, ArquivoDeMesmoNomeNaPastaDoProgramaSubstituiATabela)
{
    TZIDeMDFe c;
    // Where the file is looked for when nothing else is set.
    EXPECT_EQ(c.Configuracoes().Arquivos().IniServicos(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/ZIDeMDFeServicos.ini"));

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("ZIDeMDFeServicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[MDFe_PR_H]\nMDFeRecepcaoSinc_3.00=https://127.0.0.1:8443/MDFeRecepcaoSinc\n");
    f.close();
    auto configurado = NovoComponenteMDFe(dir.path());
    configurado->Configuracoes().Arquivos().setIniServicos(f.fileName());
    double versao = 0;
    QString url;
    configurado->LocalizarServicoMDFe(TLayOutMDFe::LayMDFeRecepcaoSinc, versao, url);
    EXPECT_EQ(url, QStringLiteral("https://127.0.0.1:8443/MDFeRecepcaoSinc"));
}

} // namespace
