/*
 * Exercises the look-up of web service addresses through a test component: model, state,
 * environment, service and wanted version go in, and an address and the version that answered come
 * out. The first tests write small INI tables into a test folder and cover key choice, redirection
 * by Usar, error messages, SOAP actions and the influence of installed schemas. The later ones
 * point the component at an INI path that does not exist, so that the compiled table chosen by
 * setNomeRecurso answers, and walk lists of states and services over it. The INI path, and the
 * resource name where one is used, are set before the first look-up. The version argument is both
 * input and output, so it has to be set again for each independent look-up.
 */
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"

#include <QDir>

namespace {

// Sections are named model_state_environment, with P for production and H for homologation, and
// keys are service_version. The entries are chosen to clash on purpose: mixed letter case, a
// one-digit version, a bare key, a Usar beside an own key, a Usar loop between AP and RR, and a
// Usar to the absent NFe_XX_P. Several tests share this text, so a key added for one of them can
// change the result of another.
const char *const Tabela =
    "; tabela de teste\r\n"
    "[NFe_PR_P]\r\n"
    "NFeAutorizacao_4.00=https://pr/aut4\r\n"
    "NfeAutorizacao_3.10=https://pr/aut310\r\n"
    "NfeConsultaCadastro_2.0=https://pr/cad2\r\n"
    "NFeStatusServico_3.10=https://pr/sta310\r\n"
    "NFeStatusServico_4.00=https://pr/sta4\r\n"
    "NFeStatusServico=https://pr/sta-nua\r\n"
    "SoapAction=SOAP_X\r\n"
    "[NFe_RS_P]\r\n"
    "NfeAutorizacao_3.10=https://rs/aut310\r\n"
    "[NFe_AC_P]\r\n"
    "Usar=NFe_SVRS_P\r\n"
    "[NFe_SVRS_P]\r\n"
    "NFeAutorizacao_3.10=https://svrs/aut310\r\n"
    "NFeAutorizacao_4.00=https://svrs/aut4\r\n"
    "[NFe_AM_P]\r\n"
    "NFeAutorizacao_3.10=https://am/aut310\r\n"
    "Usar=NFe_SVRS_P\r\n"
    "[NFe_AP_P]\r\n"
    "Usar=NFe_RR_P\r\n"
    "[NFe_RR_P]\r\n"
    "Usar=NFe_AP_P\r\n"
    "[NFe_TO_P]\r\n"
    "Usar=NFe_XX_P\r\n"
    "[NFe_PI_P]\r\n"
    "NFeStatusServico_4.00=https://pi/sta4\r\n"
    "[NFe_PR_H]\r\n"
    "NFeAutorizacao_4.00=https://pr-h/aut4\r\n"
    "[SOAP_X]\r\n"
    "NFeAutorizacao_4.00=acao-aut4\r\n";

// One look-up in the production sections of Tabela with its expected result. The name also becomes
// part of the test's name, so it must be unique and hold only letters, digits or underscores.
struct Caso {
    const char *nome;
    const char *uf;
    const char *servico;
    // Version handed to the look-up; versao below is what the same variable must hold afterwards,
    // which is lower when an older key answers.
    double pedida;
    const char *url;
    double versao;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct. It therefore has to stay in the namespace of
// Caso.
void PrintTo(const Caso &k, std::ostream *os) { *os << k.nome; }

// GoogleTest builds a new fixture for each case, so no case sees tables loaded by another. Members
// are destroyed in reverse order, so the component goes before the folder it reads from.
class Servicos : public ::testing::TestWithParam<Caso>
{
protected:
    void SetUp() override
    {
        pasta.escrever(QStringLiteral("servicos.ini"), Tabela);
        c.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("servicos.ini")));
    }
    PastaTeste pasta;
    ComponenteTeste c;
};

const Caso Casos[] = {
    {"ChaveExata", "PR", "NFeAutorizacao", 4.00, "https://pr/aut4", 4.00},
    {"MaiorVersaoAbaixoOutraCaixa", "RS", "NFeAutorizacao", 4.00, "https://rs/aut310", 3.10},
    {"VersaoComUmaCasa", "PR", "NfeConsultaCadastro", 4.00, "https://pr/cad2", 2.00},
    {"ChaveNuaQuandoTodasAcima", "PR", "NFeStatusServico", 3.00, "https://pr/sta-nua", 3.00},
    {"Usar", "AC", "NFeAutorizacao", 4.00, "https://svrs/aut4", 4.00},
    {"SecaoComUsarEChavePropria", "AM", "NFeAutorizacao", 4.00, "https://am/aut310", 3.10},
};

INSTANTIATE_TEST_SUITE_P(Tabela, Servicos, ::testing::ValuesIn(Casos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST_P(Servicos, LocalizaURLEVersao)
{
    const Caso &k = GetParam();
    // A copy is needed because the look-up writes the version found into its argument, while the
    // case itself is const.
    double v = k.pedida;
    QString url;
    c.LocalizarURLServico(QStringLiteral("NFe"), QString::fromLatin1(k.uf), TZIDeTipoAmbiente::taProducao,
                          QString::fromLatin1(k.servico), v, url);
    EXPECT_EQ(url, QString::fromLatin1(k.url));
    EXPECT_DOUBLE_EQ(v, k.versao);
}

// AC holds only a key of another service, so NFeY is reached through Usar. The search in the
// target section must start again at 4.00: if it went on from a lower version tried in the first
// section, NFeY_4.00 would lie above the limit and be missed.
TEST(ServicosUsar, RedirecionadoRecomecaDaVersaoPedida)
{
    PastaTeste pasta;
    pasta.escrever(QStringLiteral("s.ini"), "[NFe_AC_H]\r\nUsar=NFe_SVRS_H\r\nNFeX_3.00=https://ac/x3\r\n"
                                            "[NFe_SVRS_H]\r\nNFeY_4.00=https://svrs/y4\r\n");
    ComponenteTeste c;
    c.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("s.ini")));
    double v = 4.00;
    QString url;
    c.LocalizarURLServico(QStringLiteral("NFe"), QStringLiteral("AC"), TZIDeTipoAmbiente::taHomologacao,
                          QStringLiteral("NFeY"), v, url);
    EXPECT_EQ(url, QStringLiteral("https://svrs/y4"));
    EXPECT_DOUBLE_EQ(v, 4.00);
}

TEST(ServicosErros, MensagensDoRedirecionamento)
{
    PastaTeste pasta;
    pasta.escrever(QStringLiteral("s.ini"), Tabela);
    ComponenteTeste c;
    // The expected messages name this resource as the file, not the s.ini actually read, so the
    // texts below depend on this call.
    c.Configuracoes().WebServices().setNomeRecurso(QStringLiteral("ZIDeNFeServicos"));
    c.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("s.ini")));
    // Four different ways to fail: AP and RR point at each other, TO points at a section that does
    // not exist, SC has no section itself, and PI has a section but neither a matching key nor a
    // Usar.
    struct {
        const char *uf;
        const char *servico;
        const char *mensagem;
    } casos[] = {
        {"AP", "NFeAutorizacao", "Redirecionamento circular detectado: Sessão \"NFe_AP_P\" no arquivo \"ZIDeNFeServicos\""},
        {"TO", "NFeAutorizacao", "Sessão \"NFe_XX_P\", não encontrada no arquivo \"ZIDeNFeServicos\""},
        {"SC", "NFeAutorizacao", "Sessão \"NFe_SC_P\", não encontrada no arquivo \"ZIDeNFeServicos\""},
        {"PI", "NFeAutorizacao", "URL para o serviço \"NFeAutorizacao\" não encontrada na sessão \"NFe_PI_P\" no arquivo \"ZIDeNFeServicos\""},
    };
    for (const auto &k : casos) {
        double v = 4.00;
        QString url;
        try {
            c.LocalizarURLServico(QStringLiteral("NFe"), QString::fromLatin1(k.uf), TZIDeTipoAmbiente::taProducao,
                                  QString::fromLatin1(k.servico), v, url);
            // Reached only when the look-up did not throw. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << k.uf << ": sem erro";
        } catch (const EZIDeDFeException &e) {
            // The messages contain accented letters, so they are decoded as UTF-8; the ASCII state
            // and service names can go through Latin-1.
            EXPECT_EQ(e.Message(), QString::fromUtf8(k.mensagem)) << k.uf;
        }
    }
    double v = 4;
    QString url;
    // An empty model and an empty state must each be refused with an exception. The values left in
    // v and url play no part here.
    EXPECT_THROW(c.LocalizarURLServico(QString(), QStringLiteral("PR"), TZIDeTipoAmbiente::taProducao,
                                       QStringLiteral("X"), v, url), EZIDeDFeException);
    EXPECT_THROW(c.LocalizarURLServico(QStringLiteral("NFe"), QString(), TZIDeTipoAmbiente::taProducao,
                                       QStringLiteral("X"), v, url), EZIDeDFeException);
}

TEST(ServicosAcao, WsdlESoapActionPelaSecaoIndicada)
{
    PastaTeste pasta;
    pasta.escrever(QStringLiteral("s.ini"), Tabela);
    ComponenteTeste c;
    c.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("s.ini")));
    double v = 4.00;
    QString url, wsdl, acao;
    c.LocalizarServico(QStringLiteral("NFe"), QStringLiteral("PR"), TZIDeTipoAmbiente::taProducao,
                       QStringLiteral("NFeAutorizacao"), v, url, wsdl, acao);
    // The action is found in two steps: SoapAction=SOAP_X in NFe_PR_P names another section, and
    // the key NFeAutorizacao_4.00 there gives acao-aut4. The table has no WSDL entry for this
    // section, so wsdl stays empty.
    EXPECT_EQ(acao, QStringLiteral("acao-aut4"));
    EXPECT_TRUE(wsdl.isEmpty());
    // Homologation looks in the "_H" sections.
    c.LocalizarServico(QStringLiteral("NFe"), QStringLiteral("PR"), TZIDeTipoAmbiente::taHomologacao,
                       QStringLiteral("NFeAutorizacao"), v, url, wsdl, acao);
    EXPECT_EQ(url, QStringLiteral("https://pr-h/aut4"));
}

TEST(ServicosEmbutidos, TabelasCompiladasEArquivoQueSubstitui)
{
    PastaTeste pasta;
    ComponenteTeste c;
    c.Configuracoes().WebServices().setNomeRecurso(QStringLiteral("ZIDeNFeServicos"));
    // The file is written only near the end of this test, so the look-ups before that have to be
    // answered by the compiled table.
    c.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("ZIDeNFeServicos.ini"))); // absent
    QString url = c.ObterURLServico(QStringLiteral("NFe"), QStringLiteral("AC"), TZIDeTipoAmbiente::taProducao,
                                    QStringLiteral("NFeAutorizacao"), 4.00);
    // AC is served by a shared authoriser in the compiled table; only the start of the address is
    // checked, so its path may change without breaking the test.
    EXPECT_TRUE(url.startsWith(QLatin1String("https://nfe.svrs.rs.gov.br/"))) << url.toStdString();
    url = c.ObterURLServico(QStringLiteral("NFCe"), QStringLiteral("SP"), TZIDeTipoAmbiente::taHomologacao,
                            QStringLiteral("URL-QRCode"), 2.00);
    EXPECT_FALSE(url.isEmpty());
    double v = 4.00;
    QString w, acao;
    c.LocalizarServico(QStringLiteral("NFe"), QStringLiteral("SP"), TZIDeTipoAmbiente::taProducao,
                       QStringLiteral("NFeStatusServico"), v, url, w, acao);
    EXPECT_EQ(acao, QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF"));

    for (const char *r : {"ZIDeCTeServicos", "ZIDeMDFeServicos"}) {
        ComponenteTeste outro;
        outro.Configuracoes().WebServices().setNomeRecurso(QString::fromLatin1(r));
        outro.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("nada.ini")));
        // QByteArray compares the text; comparing the two char pointers directly would compare
        // addresses.
        const bool cte = QByteArray(r) == "ZIDeCTeServicos";
        // The CT-e table is asked for the CTeOS model at 4.00 and the MDF-e table for MDFe at
        // 3.00, so one loop body covers both resources.
        const QString u = outro.ObterURLServico(cte ? QStringLiteral("CTeOS") : QStringLiteral("MDFe"), QStringLiteral("PE"),
                                                TZIDeTipoAmbiente::taProducao,
                                                cte ? QStringLiteral("CTeStatusServico") : QStringLiteral("MDFeStatusServico"),
                                                cte ? 4.00 : 3.00);
        EXPECT_TRUE(u.startsWith(QLatin1String("https://"))) << r;
    }

    // A file of the table's name replaces it completely (no merge).
    pasta.escrever(QStringLiteral("ZIDeNFeServicos.ini"), "[NFe_SP_P]\r\nNFeStatusServico_4.00=https://local/sta\r\n");
    // A new component is used so that nothing already loaded by c can answer in place of the file
    // just written.
    ComponenteTeste novo;
    novo.Configuracoes().WebServices().setNomeRecurso(QStringLiteral("ZIDeNFeServicos"));
    novo.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("ZIDeNFeServicos.ini")));
    EXPECT_EQ(novo.ObterURLServico(QStringLiteral("NFe"), QStringLiteral("SP"), TZIDeTipoAmbiente::taProducao,
                                   QStringLiteral("NFeStatusServico"), 4.00),
              QStringLiteral("https://local/sta"));
    // The compiled table answered this same AC request at the start of the test. The exception now
    // shows that a section absent from the file is not filled in from there.
    EXPECT_THROW(novo.ObterURLServico(QStringLiteral("NFe"), QStringLiteral("AC"), TZIDeTipoAmbiente::taProducao,
                                      QStringLiteral("NFeAutorizacao"), 4.00),
                 EZIDeDFeException);
}

TEST(ServicosSchema, VersaoFinalEhADoSchemaInstalado)
{
    PastaTeste pasta;
    pasta.escrever(QStringLiteral("s.ini"), Tabela);
    // The version is carried by the file name, consStatServ_v3.10.xsd, so a dummy body is enough.
    pasta.escrever(QStringLiteral("sch/consStatServ_v3.10.xsd"), "<x/>");
    ComponenteTeste c;
    // Links the service to the base name of its schema files, which is how the 3.10 file is
    // matched to NFeStatusServico.
    c.schemas.insert(QStringLiteral("NFeStatusServico"), QStringLiteral("consStatServ"));
    c.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("s.ini")));
    c.Configuracoes().Arquivos().setPathSchemas(pasta.caminho(QStringLiteral("sch")));
    // The table has an exact 4.00 key for PR, so the address alone would give 4.00. The result is
    // 3.10 because that is the only schema version in the folder.
    EXPECT_DOUBLE_EQ(c.ObterVersaoServico(QStringLiteral("NFe"), QStringLiteral("PR"), TZIDeTipoAmbiente::taProducao,
                                          QStringLiteral("NFeStatusServico"), 4.00),
                     3.10);
}

TEST(ServicosParams, ParamsPreenchidoPeloProgramaSubstituiATabela)
{
    ComponenteTeste c;
    // The lines follow the INI format, one per list element, and must be in place before
    // CarregarServicos runs. The look-up then asks for "a" at 4.00 and is answered by A_1.00,
    // which again shows that case is ignored and a lower version accepted.
    c.Configuracoes().WebServices().Params() = QStringList{QStringLiteral("[NFe_SP_H]"), QStringLiteral("A_1.00=u1")};
    c.CarregarServicos(false);
    EXPECT_EQ(c.ObterURLServico(QStringLiteral("NFe"), QStringLiteral("SP"), TZIDeTipoAmbiente::taHomologacao,
                                QStringLiteral("a"), 4.00),
              QStringLiteral("u1"));
}

} // namespace

namespace {

// The 27 federative units; lugares adds the virtual authorisers that a given table also has
// sections for.
const char *const Estados[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"};

// One expected answer of a compiled table, checked for each place in the list unless
// conferirTabela skips the pair.
struct ServicoEsperado {
    const char *modelo;
    const char *servico;
    double pedida;   // the version the component asks for
    double achada;   // the version of the key that answers (0: page key without version)
};

// Every service the CT-e and MDF-e components look up, at the layout version they ask.
const ServicoEsperado ServicosCTe[] = {
    {"CTe", "CTeStatusServico", 4.00, 4.00},       {"CTe", "CTeRecepcaoSinc", 4.00, 4.00},
    {"CTe", "CTeConsultaProtocolo", 4.00, 4.00},   {"CTe", "RecepcaoEvento", 4.00, 4.00},
    {"CTe", "RecepcaoEventoAN", 4.00, 4.00},       {"CTe", "CTeConsultaCadastro", 4.00, 2.00},
    {"CTe", "URL-QRCode", 4.00, 0},                {"CTe", "URL-ConsultaCTe", 4.00, 0},
    {"CTeOS", "CTeRecepcaoOS", 4.00, 4.00},        {"CTeOS", "CTeStatusServico", 4.00, 4.00},
    {"CTeOS", "RecepcaoEvento", 4.00, 4.00},       {"CTeOS", "URL-QRCode", 4.00, 0},
    {"GTVe", "CTeRecepcaoGTVe", 4.00, 4.00},       {"GTVe", "RecepcaoEvento", 4.00, 4.00},
    {"CTeSimp", "CTeRecepcaoSimp", 4.00, 4.00},    {"CTeSimp", "CTeConsultaProtocolo", 4.00, 4.00},
};
// The 3.00 and 1.00 requests for one service must each get their own key. If a 1.00 key were lost,
// the 3.00 key could not stand in for it, since versions above the request are not used.
const ServicoEsperado ServicosMDFe[] = {
    {"MDFe", "MDFeStatusServico", 3.00, 3.00},     {"MDFe", "MDFeRecepcao", 3.00, 3.00},
    {"MDFe", "MDFeRecepcaoSinc", 3.00, 3.00},      {"MDFe", "MDFeRetRecepcao", 3.00, 3.00},
    {"MDFe", "MDFeConsultaProtocolo", 3.00, 3.00}, {"MDFe", "MDFeConsNaoEnc", 3.00, 3.00},
    {"MDFe", "RecepcaoEvento", 3.00, 3.00},        {"MDFe", "MDFeDistDFeInt", 3.00, 3.00},
    {"MDFe", "URL-QRCode", 3.00, 0},               {"MDFe", "URL-ConsultaMDFe", 3.00, 0},
    // Layout 1.00 keeps keys of its own.
    {"MDFe", "MDFeStatusServico", 1.00, 1.00},     {"MDFe", "MDFeRecepcao", 1.00, 1.00},
    {"MDFe", "RecepcaoEvento", 1.00, 1.00},        {"MDFe", "MDFeDistDFeInt", 1.00, 1.00},
};

// A section is chosen by state and environment together, so both travel as one value. uf may also
// be an authoriser such as SVC-RS.
struct Lugar {
    QString uf;
    TZIDeTipoAmbiente ambiente;
};

// Returns each state and each extra once per environment, production first. With the two CT-e
// extras that is (27 + 2) * 2 = 58 places.
std::vector<Lugar> lugares(std::initializer_list<const char *> extras)
{
    std::vector<Lugar> r;
    for (auto amb : {TZIDeTipoAmbiente::taProducao, TZIDeTipoAmbiente::taHomologacao}) {
        for (const char *uf : Estados)
            r.push_back({QString::fromLatin1(uf), amb});
        for (const char *uf : extras)
            r.push_back({QString::fromLatin1(uf), amb});
    }
    return r;
}

// Gaps of the published address lists, kept as the authorities publish them: Mato Grosso do
// Sul gives no CT-e OS reception in homologation and no GTV-e reception in production.
bool semEnderecoPublicado(const Lugar &l, const ServicoEsperado &s)
{
    const bool producao = l.ambiente == TZIDeTipoAmbiente::taProducao;
    // For MS, CTeRecepcaoOS is excused only in homologation and CTeRecepcaoGTVe only in
    // production; the opposite environments are still checked. An excused pair is not looked up at
    // all, so an address added later would go unnoticed until this condition is changed.
    return l.uf == QLatin1String("MS") && ((QByteArray(s.servico) == "CTeRecepcaoOS" && !producao)
                                           || (QByteArray(s.servico) == "CTeRecepcaoGTVe" && producao));
}

// Checks each service at each place against the compiled table named by recurso. Failures are
// recorded without stopping, so one run lists all the gaps in a table. n must be the length of
// servicos, because the pointer does not carry it.
void conferirTabela(const char *recurso, const std::vector<Lugar> &onde, const ServicoEsperado *servicos, size_t n)
{
    PastaTeste pasta;
    ComponenteTeste c;
    c.Configuracoes().WebServices().setNomeRecurso(QString::fromLatin1(recurso));
    // Nothing writes this file into the folder, which leaves the compiled table as the source.
    c.Configuracoes().Arquivos().setIniServicos(pasta.caminho(QStringLiteral("ausente.ini")));
    for (const Lugar &l : onde)
        for (size_t i = 0; i < n; ++i) {
            const ServicoEsperado &s = servicos[i];
            // The national environment's event and the registry belong to the states only.
            const bool soEstado = QByteArray(s.servico) == "RecepcaoEventoAN" || QByteArray(s.servico) == "CTeConsultaCadastro";
            // The contingency servers SVC-RS and SVC-SP are left out for the two state-only
            // services; SVRS does not match the prefix.
            if ((soEstado && l.uf.startsWith(QLatin1String("SVC"))) || semEnderecoPublicado(l, s))
                continue;
            // Label for failure messages, such as "CTe MS H CTeRecepcaoOS". It hides the parameter
            // of the same name inside the body, which does not disturb the outer loop because its
            // range is already bound.
            const std::string onde = std::string(s.modelo) + " " + l.uf.toStdString() + " "
                                     + (l.ambiente == TZIDeTipoAmbiente::taProducao ? "P " : "H ") + s.servico;
            // Set again for each pair: CTeConsultaCadastro lowers it from 4.00 to 2.00, and the
            // next service would otherwise be asked for at 2.00.
            double v = s.pedida;
            QString url;
            try {
                c.LocalizarURLServico(QString::fromLatin1(s.modelo), l.uf, l.ambiente, QString::fromLatin1(s.servico), v, url);
            } catch (const std::exception &e) {
                // Turns the exception into a failure of this one pair and goes on, since url holds
                // no usable answer to check.
                ADD_FAILURE() << onde << ": " << e.what();
                continue;
            }
            // Services over HTTPS only; some states publish their QR-code page over plain HTTP.
            if (s.achada > 0) {
                EXPECT_TRUE(url.startsWith(QLatin1String("https://"))) << onde << ": " << url.toStdString();
                EXPECT_DOUBLE_EQ(v, s.achada) << onde;
            } else {
                // The prefix "http" accepts both schemes. The version is not checked, because a
                // key without a version has none to report.
                EXPECT_TRUE(url.startsWith(QLatin1String("http"))) << onde << ": " << url.toStdString();
            }
        }
}

} // namespace

TEST(ServicosEmbutidos, CTeTodoServicoEmCadaEstadoEAmbiente)
{
    // std::size works here because the argument is still the array itself. The 58 places times 16
    // services give 928 pairs, less 8 for the contingency servers and 2 for MS.
    conferirTabela("ZIDeCTeServicos", lugares({"SVC-RS", "SVC-SP"}), ServicosCTe, std::size(ServicosCTe));
}

TEST(ServicosEmbutidos, MDFeTodoServicoEmCadaEstadoEAmbiente)
{
    // SVRS is the only extra place. No pair is skipped here, so 56 places times 14 entries are all
    // looked up.
    conferirTabela("ZIDeMDFeServicos", lugares({"SVRS"}), ServicosMDFe, std::size(ServicosMDFe));
}

TEST(ServicosEmbutidos, CTeDistribuicaoNoAmbienteNacional)
{
    ComponenteTeste c;
    c.Configuracoes().WebServices().setNomeRecurso(QStringLiteral("ZIDeCTeServicos"));
    c.Configuracoes().Arquivos().setIniServicos(QStringLiteral("/nenhum/ausente.ini"));
    for (auto amb : {TZIDeTipoAmbiente::taProducao, TZIDeTipoAmbiente::taHomologacao}) {
        double v = 4.00;
        QString url;
        // AN takes the place of a state. The request is for 4.00 but the service has its own
        // numbering, so the 1.00 key answers, in both environments.
        c.LocalizarURLServico(QStringLiteral("CTe"), QStringLiteral("AN"), amb, QStringLiteral("CTeDistribuicaoDFe"), v, url);
        // Uses contains rather than startsWith, so the host may carry a different prefix in each
        // environment.
        EXPECT_TRUE(url.contains(QLatin1String("cte.fazenda.gov.br/CTeDistribuicaoDFe"))) << url.toStdString();
        EXPECT_DOUBLE_EQ(v, 1.00);
    }
}

// The CT-e registry look-up is the NF-e's registry service: the same address as the NF-e
// table gives for the state, and the EPEC goes to the state's contingency authoriser.
TEST(ServicosEmbutidos, CTeCadastroDoNFeEEventoNacionalNaContingencia)
{
    ComponenteTeste nfe, cte;
    nfe.Configuracoes().WebServices().setNomeRecurso(QStringLiteral("ZIDeNFeServicos"));
    nfe.Configuracoes().Arquivos().setIniServicos(QStringLiteral("/nenhum/ausente.ini"));
    cte.Configuracoes().WebServices().setNomeRecurso(QStringLiteral("ZIDeCTeServicos"));
    cte.Configuracoes().Arquivos().setIniServicos(QStringLiteral("/nenhum/ausente.ini"));
    int comparados = 0;
    for (const char *uf : Estados)
        for (auto amb : {TZIDeTipoAmbiente::taProducao, TZIDeTipoAmbiente::taHomologacao}) {
            QString doNFe;
            try {
                // The NF-e table decides which states are compared. Only the library's own
                // exception counts as "no registry"; another type would escape and fail the test.
                doNFe = nfe.ObterURLServico(QStringLiteral("NFe"), QString::fromLatin1(uf), amb,
                                            QStringLiteral("NfeConsultaCadastro"), 4.00);
            } catch (const EZIDeDFeException &) {
                continue; // the state publishes no registry service
            }
            // Outside the try on purpose: if the NF-e table has an address and the CT-e table
            // lacks one, the exception fails the test.
            EXPECT_EQ(cte.ObterURLServico(QStringLiteral("CTe"), QString::fromLatin1(uf), amb,
                                          QStringLiteral("CTeConsultaCadastro"), 4.00),
                      doNFe)
                << uf;
            ++comparados;
        }
    // Guards against an empty pass. If the NF-e look-ups began to throw, the loop would skip
    // everything and compare nothing; at most 27 * 2 = 54 comparisons are possible.
    EXPECT_GT(comparados, 20);
    // PR's contingency is SVC-SP, MT's SVC-RS: their EPEC goes to those servers' event service.
    EXPECT_EQ(cte.ObterURLServico(QStringLiteral("CTe"), QStringLiteral("PR"), TZIDeTipoAmbiente::taProducao,
                                  QStringLiteral("RecepcaoEventoAN"), 4.00),
              cte.ObterURLServico(QStringLiteral("CTe"), QStringLiteral("SVC-SP"), TZIDeTipoAmbiente::taProducao,
                                  QStringLiteral("RecepcaoEvento"), 4.00));
    EXPECT_EQ(cte.ObterURLServico(QStringLiteral("CTe"), QStringLiteral("MT"), TZIDeTipoAmbiente::taHomologacao,
                                  QStringLiteral("RecepcaoEventoAN"), 4.00),
              cte.ObterURLServico(QStringLiteral("CTe"), QStringLiteral("SVC-RS"), TZIDeTipoAmbiente::taHomologacao,
                                  QStringLiteral("RecepcaoEvento"), 4.00));
}
