// The MDF-e settings: defaults, the INI keys, the storage folders and the services table.
#include "AjudaComponenteMDFe.h"

#include "dfe/ZIDeIni.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>

using namespace mdfe;

namespace {

// No setter runs here, so each value read is what the constructor leaves behind. The tests below
// depend on several of them: they set the flags to true and the version to 1.00 exactly because
// the defaults are false and 3.00.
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
    // Any value other than the default ve300 would do: if SalvarIni or CarregarIni dropped the
    // version, the second component would still show 3.00 and the check below would fail.
    conf.Geral().SetVersaoDF(TVersaoMDFe::ve100);
    TArquivosConfMDFe &a = conf.Arquivos();
    // The four flags start as false, so they are all turned on; a flag lost on the way to the INI
    // and back would come out false.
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
    // The version is stored as the ordinal of its enum value, not as the text "1.00": ve100 is
    // written as 0. Reordering the enum would therefore change the meaning of INI files already
    // saved.
    EXPECT_EQ(ini.LerString(s, QStringLiteral("VersaoDF")), QStringLiteral("0"));
    const QStringList chaves = ini.Chaves(s);
    const QStringList ordem = {QStringLiteral("SalvarEvento"),    QStringLiteral("SalvarApenasMDFeProcessados"),
                               QStringLiteral("EmissaoPathMDFe"), QStringLiteral("NormatizarMunicipios"),
                               QStringLiteral("PathMDFe"),        QStringLiteral("PathEvento"),
                               QStringLiteral("PathArquivoMunicipios")};
    // Starting at -1 lets the first key stand at index 0. A key that is missing gives indexOf -1,
    // which is never greater than the previous index, so one comparison checks both presence and
    // order. Other keys may stand in between, since only the relative order counts.
    qsizetype anterior = -1;
    for (const QString &k : ordem) {
        const qsizetype i = chaves.indexOf(k);
        EXPECT_GT(i, anterior) << k.toStdString() << " em " << chaves.join(QLatin1Char(',')).toStdString();
        anterior = i;
    }

    // Loading goes into a second component still holding its defaults, so the values checked below
    // can only have come from the INI.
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

// Loading an INI over a configured component must change only what the INI validly says. The
// version has a key with an unusable value and the folder has no key at all; both keep the value
// set before, not the default.
TEST(ConfiguracaoMDFe, ChaveAusenteOuOrdinalForaMantemOValorAtual)
{
    TZIDeMDFe c;
    c.Configuracoes().Geral().SetVersaoDF(TVersaoMDFe::ve100);
    c.Configuracoes().Arquivos().setPathMDFe(QStringLiteral("/mantida"));
    TZIDeIni ini;
    // 7 is outside the ordinals of TVersaoMDFe. Keeping ve100 shows that the loader neither casts
    // the number blindly nor falls back to ve300.
    ini.EscreverInteiro(QStringLiteral("MDFe"), QStringLiteral("VersaoDF"), 7);
    c.Configuracoes().CarregarIni(ini);
    EXPECT_EQ(c.Configuracoes().Geral().VersaoDF(), TVersaoMDFe::ve100);
    EXPECT_EQ(c.Configuracoes().Arquivos().PathMDFe(), QStringLiteral("/mantida"));
}

// ---------------------------------------------------------------- folders

struct Separacao {
    // Also becomes the suffix of the test's name through the lambda given at the instantiation, so
    // it must be unique and made of letters, digits or underscores.
    const char *nome;
    // One flag for each separation setting, in the order the cases list them. They are positional
    // booleans, so adding or moving one means changing each case below.
    bool ano, mes, dia, literal, cnpj, modelo;
    const char *esperado; // below the base folder
};

class PastaDoManifesto : public ::testing::TestWithParam<Separacao>
{
};

// Sets all six switches from the case, asks for the folder of one fixed date and CNPJ, and
// compares it with the levels expected below a temporary base folder. Every switch is set
// explicitly, so the result does not depend on the defaults.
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
    // The 2nd of May has one-digit month and day, so the zero padding to 05 and 02 is visible. The
    // CNPJ goes in with its punctuation, while the folder expected for it is digits only:
    // 11222333000181.
    const QString pasta = a.GetPathMDFe(QDateTime(QDate(2024, 5, 2), QTime(10, 15)),
                                        QStringLiteral("11.222.333/0001-81"), QStringLiteral("9012345678"));
    // cleanPath removes the trailing slash left when no level is expected (base + "/" + ""), and
    // both sides pass through it, so a final separator in the returned path makes no difference.
    const QString esperado = QDir::cleanPath(dir.path() + QLatin1Char('/') + QLatin1String(p.esperado));
    EXPECT_EQ(QDir::cleanPath(pasta), esperado);
    // GetPathMDFe does more than build a name: the folder must exist when it returns, so that a
    // caller can write into it straight away.
    EXPECT_TRUE(QDir(pasta).exists()) << pasta.toStdString();
}

// The month's form depends on the year: alone it is 202405, below a year it is just 05. The last
// case fixes the order of the levels: CNPJ, model, date, literal. MDFe appears twice there, first
// as the model's level and last as the literal.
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
    // A CNPJ is given but no level for it is expected, as nothing here asks for separation by
    // CNPJ. The null date does no harm for the same reason: no date level is built.
    const QString cancel = a.GetPathEvento(TZIDeTipoEvento::teCancelamento, QStringLiteral("11222333000181"),
                                           QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(cancel), QDir::cleanPath(dir.path() + QStringLiteral("/Evento/Cancelamento")));
    EXPECT_TRUE(QDir(cancel).exists()) << cancel.toStdString();
    // The last level follows the event type, so a closing goes to Encerramento beside
    // Cancelamento; the empty CNPJ leaves the path's shape unchanged.
    const QString enc = a.GetPathEvento(TZIDeTipoEvento::teEncerramento, QString(), QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(enc), QDir::cleanPath(dir.path() + QStringLiteral("/Evento/Encerramento")));

    // Without the literal.
    TZIDeMDFe semLiteral;
    semLiteral.Configuracoes().Arquivos().setPathEvento(dir.path());
    // Evento and the type's name both belong to the literal: without it a cancellation lands
    // directly in the base folder.
    const QString sem = semLiteral.Configuracoes().Arquivos().GetPathEvento(TZIDeTipoEvento::teCancelamento, QString(), QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(sem), QDir::cleanPath(dir.path()));
}

// PathEvento is left empty, which makes GetPathEvento start from PathSalvar. The literal levels
// are added below that base just as they are below a folder of its own.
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
    // Both are outputs of LocalizarServicoMDFe: the version comes back as a number to compare with
    // 3.0, while VersaoServico gives the same version as text with two decimals, "3.00".
    double versao = 0;
    QString url;
    c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeRecepcaoSinc, versao, url);
    EXPECT_EQ(url, QStringLiteral("https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx"));
    EXPECT_DOUBLE_EQ(versao, 3.0);
    EXPECT_EQ(c.VersaoServico(TLayOutMDFe::LayMDFeConsulta), QStringLiteral("3.00"));
    c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeDistDFeInt, versao, url);
    EXPECT_DOUBLE_EQ(versao, 3.0);
    // Just the path is compared here; the host of this service is covered by the comparison with
    // the reference rows in the next test.
    EXPECT_TRUE(url.endsWith(QStringLiteral("/ws/MDFeDistribuicaoDFe/MDFeDistribuicaoDFe.asmx"))) << url.toStdString();
    // Layout 1.00 has keys of its own; the synchronous send exists at 3.00 only.
    c.Configuracoes().Geral().SetVersaoDF(TVersaoMDFe::ve100);
    c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeStatusServico, versao, url);
    EXPECT_DOUBLE_EQ(versao, 1.0);
    EXPECT_EQ(url, QStringLiteral("https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeStatusServico/MDFeStatusServico.asmx"));
    EXPECT_EQ(c.VersaoServico(TLayOutMDFe::LayMDFeConsulta), QStringLiteral("1.00"));
    // A service without an entry for the configured version is an error, not an empty address or a
    // fall back to the 3.00 one.
    EXPECT_ANY_THROW(c.LocalizarServicoMDFe(TLayOutMDFe::LayMDFeRecepcaoSinc, versao, url));
}

// Every address of the built-in table, for every state and both environments and
// layouts, is the one the authority publishes (a copy of its rows is kept with the
// tests): host and path letter for letter.
TEST(ServicosMDFe, TabelaEmbutidaIgualALinhaDeReferencia)
{
    // Ties the service names used in the reference rows to the layouts the component looks up. A
    // row naming a service not listed here stops the test, and a service listed here without rows
    // fails the count at the end.
    const struct {
        const char *servico;
        TLayOutMDFe layout;
    } servicos[] = {
        {"MDFeRecepcao", TLayOutMDFe::LayMDFeRecepcao},         {"MDFeRetRecepcao", TLayOutMDFe::LayMDFeRetRecepcao},
        {"MDFeConsulta", TLayOutMDFe::LayMDFeConsulta},         {"MDFeStatusServico", TLayOutMDFe::LayMDFeStatusServico},
        {"MDFeRecepcaoEvento", TLayOutMDFe::LayMDFeEvento},     {"MDFeConsNaoEnc", TLayOutMDFe::LayMDFeConsNaoEnc},
        {"MDFeDistribuicaoDFe", TLayOutMDFe::LayMDFeDistDFeInt}, {"MDFeRecepcaoSinc", TLayOutMDFe::LayMDFeRecepcaoSinc},
    };
    const QStringList linhas = QString::fromUtf8(LerDadoMDFe("servicos-referencia.tsv")).split(QLatin1Char('\n'));
    ASSERT_GT(linhas.size(), 1);
    // Columns are found by their heading, so their order in the reference file may change; a
    // renamed heading gives -1 and stops the test before any row is read.
    const QStringList cabecalho = linhas.first().split(QLatin1Char('\t'));
    const qsizetype colAmbiente = cabecalho.indexOf(QStringLiteral("environment"));
    const qsizetype colServico = cabecalho.indexOf(QStringLiteral("service"));
    const qsizetype colUrl = cabecalho.indexOf(QStringLiteral("url"));
    ASSERT_GE(colAmbiente, 0);
    ASSERT_GE(colServico, 0);
    ASSERT_GE(colUrl, 0);
    static const char *const ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                      "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"};
    QTemporaryDir dir;
    auto comp = NovoComponenteMDFe(dir.path());
    TZIDeMDFe &c = *comp;
    c.Configuracoes().Arquivos().setIniServicos(dir.filePath(QStringLiteral("ZIDeMDFeServicos.ini")));
    QSet<QString> vistos;
    for (const QString &linha : linhas.mid(1)) {
        const QStringList campos = linha.split(QLatin1Char('\t'));
        // Passes over lines too short to hold an address, such as the empty piece that split
        // leaves after a final newline; at(colUrl) below needs that index to exist.
        if (campos.size() <= colUrl)
            continue;
        const QString servico = campos.at(colServico);
        const auto *s = std::find_if(std::begin(servicos), std::end(servicos),
                                     [&](const auto &x) { return servico == QLatin1String(x.servico); });
        ASSERT_NE(s, std::end(servicos)) << servico.toStdString();
        const bool producao = campos.at(colAmbiente) == QLatin1String("P");
        // The set holds service and environment joined, so repeated rows count once and the final
        // size tells how many distinct pairs were really compared.
        vistos.insert(servico + campos.at(colAmbiente));
        c.Configuracoes().WebServices().setAmbiente(producao ? TZIDeTipoAmbiente::taProducao
                                                             : TZIDeTipoAmbiente::taHomologacao);
        for (const TVersaoMDFe versao : {TVersaoMDFe::ve300, TVersaoMDFe::ve100}) {
            // The synchronous send has no 1.00 layout.
            if (versao == TVersaoMDFe::ve100 && s->layout == TLayOutMDFe::LayMDFeRecepcaoSinc)
                continue;
            c.Configuracoes().Geral().SetVersaoDF(versao);
            // The same address is expected for each of the 27 states and for both layouts, so one
            // row stands for 54 lookups, or 27 for the synchronous send.
            for (const char *uf : ufs) {
                c.Configuracoes().WebServices().SetUF(QLatin1String(uf));
                double v = 0;
                // Declared inside the loop so that a lookup leaving it untouched shows as empty
                // instead of passing with the previous state's address.
                QString url;
                c.LocalizarServicoMDFe(s->layout, v, url);
                EXPECT_EQ(url, campos.at(colUrl)) << uf << ' ' << s->servico << ' ' << campos.at(colAmbiente).toStdString();
            }
        }
    }
    // Every service in both environments was compared.
    EXPECT_EQ(vistos.size(), 2 * qsizetype(std::size(servicos)));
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
    // The key is the service's name, an underscore and the version with two decimals, which is how
    // the lookup for layout 3.00 finds it in the section.
    f.write("[MDFe_PR_H]\nMDFeRecepcaoSinc_3.00=https://127.0.0.1:8443/MDFeRecepcaoSinc\n");
    // Closing writes the buffered text to disk; the component opens the file by name and would
    // otherwise find it empty.
    f.close();
    auto configurado = NovoComponenteMDFe(dir.path());
    configurado->Configuracoes().Arquivos().setIniServicos(f.fileName());
    double versao = 0;
    QString url;
    configurado->LocalizarServicoMDFe(TLayOutMDFe::LayMDFeRecepcaoSinc, versao, url);
    // The built-in table gives an SVRS address for this service, so getting the local one proves
    // that the file took precedence.
    EXPECT_EQ(url, QStringLiteral("https://127.0.0.1:8443/MDFeRecepcaoSinc"));
}

} // namespace
