/*
 * Checks what a document component does with files: composing and creating folders, writing XML,
 * reporting failures and finding schemas by version. Most tests create a PastaTeste and then a
 * ComponenteTeste whose configuration points under that temporary folder, so what they write goes
 * away with it. Errors are followed through gravarLog, whose argument is the handler's verdict:
 * false lets the exception out, true makes the failed call return without raising. The last test
 * works on the schemas installed by the build instead.
 */
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "testutil/Ambiente.h"
#include "testutil/MotivoDoSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// A file that cannot be opened gives the text "<ausente>" rather than empty bytes, so a comparison
// tells a missing file from an empty one.
QByteArray ler(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

TEST(MontarPath, NiveisDeCNPJEData)
{
    PastaTeste pasta;
    ComponenteTeste c;
    TArquivosConf &a = c.Configuracoes().Arquivos();
    // The blanks around the path are there to be trimmed, and the path read back has gained a
    // closing slash.
    a.setPathSalvar(QStringLiteral("  ") + pasta.caminho(QStringLiteral("docs")) + QStringLiteral("  "));
    EXPECT_EQ(a.PathSalvar(), pasta.caminho(QStringLiteral("docs/")));
    const QDateTime d(QDate(2024, 3, 15), QTime(10, 0));
    a.setSepararPorCNPJ(true);
    a.setSepararPorMes(true);
    // With an empty first argument the base is PathSalvar. The CNPJ loses its punctuation,
    // 11.222.333/0001-81 becoming 11222333000181, and the month switch alone writes year and month
    // together as 202403.
    EXPECT_EQ(a.MontarPath(QString(), QString(), QStringLiteral("11.222.333/0001-81"), QString(), d, QString()),
              pasta.caminho(QStringLiteral("docs/11222333000181/202403")));
    // MontarPath creates the folder as well as composing its name.
    EXPECT_TRUE(QDir(pasta.caminho(QStringLiteral("docs/11222333000181/202403"))).exists());

    // The switches are read again on each call: the CNPJ level goes with its switch.
    a.setSepararPorCNPJ(false);
    // With the year level on as well, the date is split into one folder per part: 2024/03/15
    // instead of 202403.
    a.setSepararPorAno(true);
    a.setSepararPorDia(true);
    const QString b = pasta.caminho(QStringLiteral("b"));
    EXPECT_EQ(a.MontarPath(b, QString(), QStringLiteral("11222333000181"), QString(), d, QString()),
              b + QStringLiteral("/2024/03/15"));
    // The levels taken from the switches are not left in OrdenacaoPath. If they were, the next
    // call would take them for an order given by the program.
    EXPECT_EQ(a.OrdenacaoPath().Count(), 0);
    // The day level depends on the month: with the month switched off, SepararPorDia reads false
    // although it was set to true above.
    a.setSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());
}

TEST(MontarPath, LiteralNaoRepeteEModelo)
{
    PastaTeste pasta;
    ComponenteTeste c;
    TArquivosConf &a = c.Configuracoes().Arquivos();
    a.setAdicionarLiteral(true);
    a.setSepararPorModelo(true);
    const QString base = pasta.caminho(QStringLiteral("x/Evento"));
    // The model argument is empty, so the level takes the component's own model, "NFe". It goes
    // before the literal, and the invalid date adds no level.
    EXPECT_EQ(a.MontarPath(pasta.caminho(QStringLiteral("x")), QStringLiteral("Evento"), QString(), QString(),
                           QDateTime(), QString()),
              pasta.caminho(QStringLiteral("x/NFe/Evento")));
    a.OrdenacaoPath().Clear();
    a.setSepararPorModelo(false);
    // The base already ends in "Evento", so the literal is not added again: the result is
    // x/Evento, not x/Evento/Evento.
    EXPECT_EQ(a.MontarPath(base, QStringLiteral("Evento"), QString(), QString(), QDateTime(), QString()), base);
}

// The folder switches changed between two calls on the same component: the second
// folder follows the switches as they are then. An order the program gave stands
// until it is cleared.
struct Chaves {
    // The constants below fill these switches by position, so the order here gives them their
    // meaning: the fifth value is the month. A switch added in the middle would shift the ones
    // after it.
    bool cnpj, ie, modelo, ano, mes, dia, literal;
};

// One change of switches and the folder expected on each side of it. The folders are relative to
// the base, and an empty text means the base itself.
struct CasoTrocaChaves {
    const char *nome;
    std::vector<TTagOrdenacaoPath> ordem; // the program's order; empty: the switches'
    Chaves antes;
    const char *pastaAntes;
    Chaves depois;
    const char *pastaDepois;
};

// Writes all seven switches, so nothing of the previous set is left over. The day is written after
// the month because it depends on it.
void Aplicar(TArquivosConf &a, const Chaves &k)
{
    a.setSepararPorCNPJ(k.cnpj);
    a.setSepararPorIE(k.ie);
    a.setSepararPorModelo(k.modelo);
    a.setSepararPorAno(k.ano);
    a.setSepararPorMes(k.mes);
    a.setSepararPorDia(k.dia);
    a.setAdicionarLiteral(k.literal);
}

class MontarPathTrocaChaves : public ::testing::TestWithParam<CasoTrocaChaves>
{
};

// Each case composes a folder, changes the switches on the same component and composes again. A
// level list kept from the first call would show up as a wrong second folder.
TEST_P(MontarPathTrocaChaves, SegundaPastaSegueAsChavesDoMomento)
{
    const CasoTrocaChaves &caso = GetParam();
    PastaTeste pasta;
    ComponenteTeste c;
    TArquivosConf &a = c.Configuracoes().Arquivos();
    // The program's order has to be in place before the first call. With an empty list nothing is
    // added and the switches decide the levels.
    for (const TTagOrdenacaoPath nivel : caso.ordem)
        a.OrdenacaoPath().New()->Item = nivel;
    const QString base = pasta.caminho(QStringLiteral("base"));
    const QDateTime d(QDate(2024, 3, 15), QTime(10, 0));
    // Both calls pass the same arguments, so a difference between the two folders can come only
    // from the switches. The model given here, "CTe", takes precedence over the component's "NFe".
    const auto montar = [&] {
        return a.MontarPath(base, QStringLiteral("Evento"), QStringLiteral("11.222.333/0001-81"),
                            QStringLiteral("123.456.789-0"), d, QStringLiteral("CTe"));
    };
    // For the base itself no slash is added, since MontarPath returns its folder without a closing
    // one.
    const auto esperado = [&](const char *rel) { return *rel ? base + QLatin1Char('/') + QLatin1String(rel) : base; };

    Aplicar(a, caso.antes);
    EXPECT_EQ(montar(), esperado(caso.pastaAntes));
    Aplicar(a, caso.depois);
    const QString segunda = montar();
    EXPECT_EQ(segunda, esperado(caso.pastaDepois));
    EXPECT_TRUE(QDir(segunda).exists());
    // The count must be the program's own number of levels after both calls: 2 in the
    // OrdemDoPrograma case and 0 in the others.
    EXPECT_EQ(a.OrdenacaoPath().Count(), static_cast<int>(caso.ordem.size()));
}

constexpr Chaves kNenhuma{false, false, false, false, false, false, false};
constexpr Chaves kTodas{true, true, true, true, true, true, true};
constexpr Chaves kSoMes{false, false, false, false, true, false, false};
constexpr Chaves kCNPJEMes{true, false, false, false, true, false, false};
constexpr Chaves kAnoMesDia{false, false, false, true, true, true, false};
constexpr Chaves kModeloELiteral{false, false, true, false, false, false, true};
constexpr Chaves kSoCNPJ{true, false, false, false, false, false, false};
constexpr Chaves kCNPJEIE{true, true, false, false, false, false, false};

// TodasDesligadas shows the full order of the levels: CNPJ, IE, model, date, literal. In
// OrdemDoPrograma the second set has the CNPJ switch off, yet its level stays because the program
// asked for it. Only the date part changes there, from 202403 to 2024/03/15.
INSTANTIATE_TEST_SUITE_P(
    Trocas, MontarPathTrocaChaves,
    ::testing::Values(
        CasoTrocaChaves{"MesLigadoDepois", {}, kNenhuma, "", kSoMes, "202403"},
        CasoTrocaChaves{"CNPJDesligadoDepois", {}, kCNPJEMes, "11222333000181/202403", kSoMes, "202403"},
        CasoTrocaChaves{"CNPJLigadoDepois", {}, kSoMes, "202403", kCNPJEMes, "11222333000181/202403"},
        CasoTrocaChaves{"MesParaAnoMesDia", {}, kSoMes, "202403", kAnoMesDia, "2024/03/15"},
        CasoTrocaChaves{"ModeloEEventoDepois", {}, kNenhuma, "", kModeloELiteral, "CTe/Evento"},
        CasoTrocaChaves{"IEDepoisDoCNPJ", {}, kSoCNPJ, "11222333000181", kCNPJEIE, "11222333000181/1234567890"},
        CasoTrocaChaves{"TodasDesligadas", {}, kTodas, "11222333000181/1234567890/CTe/2024/03/15/Evento", kNenhuma,
                        ""},
        // The program's order is kept; the date level still reads the date switches.
        CasoTrocaChaves{"OrdemDoPrograma",
                        {TTagOrdenacaoPath::opData, TTagOrdenacaoPath::opCNPJ},
                        kCNPJEMes,
                        "202403/11222333000181",
                        kAnoMesDia,
                        "2024/03/15/11222333000181"}),
    [](const ::testing::TestParamInfo<CasoTrocaChaves> &i) { return std::string(i.param.nome); });

TEST(MontarPath, PastaDeDownloadPorNome)
{
    PastaTeste pasta;
    ComponenteTeste c;
    TArquivosConf &a = c.Configuracoes().Arquivos();
    a.setPathSalvar(pasta.caminho(QStringLiteral("d")));
    // Files the download under a folder named after the company, with the literal "Down" following
    // because AdicionarLiteral is on.
    a.DownloadDFe().SepararPorNome = true;
    a.setAdicionarLiteral(true);
    // Accented letters are dropped, not replaced by plain ones, so "São João" becomes "SoJoo".
    // Blanks, dots and the slash go too, which keeps the name to a single folder level.
    EXPECT_EQ(a.ObterPathDownload(QStringLiteral("Padaria São João ../ Ltda"), QString(), QString(), QDateTime()),
              pasta.caminho(QStringLiteral("d/PadariaSoJooLtda/Down")));
}

TEST(GravarArquivo, DeclaracaoERemocaoDoMarcador)
{
    PastaTeste pasta;
    ComponenteTeste c;
    c.Configuracoes().Arquivos().setPathSalvar(pasta.caminho(QStringLiteral("salvos")));
    // The text has no declaration and carries the "<-><->" marker. The file must gain the UTF-8
    // declaration, lose the marker and hold the accented letters as UTF-8 bytes.
    ASSERT_TRUE(c.GravarArquivo(QStringLiteral("a.xml"), QStringLiteral("<a>ção<-><-></a>")));
    EXPECT_EQ(ler(pasta.caminho(QStringLiteral("salvos/a.xml"))),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xc3\xa7\xc3\xa3o</a>"));
    const QString utf = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><b>é</b>");
    // This text already declares UTF-8, in lower case, and must be written unchanged, with no
    // second declaration. The folder argument replaces PathSalvar and is created on the way.
    ASSERT_TRUE(c.GravarArquivo(QStringLiteral("b.xml"), utf, pasta.caminho(QStringLiteral("outra"))));
    EXPECT_EQ(ler(pasta.caminho(QStringLiteral("outra/b.xml"))), utf.toUtf8()); // no second conversion
    // Content declared in another encoding loses its declaration; the text stays as it is.
    ASSERT_TRUE(c.GravarArquivo(QStringLiteral("c.xml"), QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c>é</c>"),
                                QString(), false));
    // The old declaration is replaced by the UTF-8 one, and the é is written as the two bytes c3
    // a9. The empty folder argument means PathSalvar.
    EXPECT_EQ(ler(pasta.caminho(QStringLiteral("salvos/c.xml"))),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><c>\xc3\xa9</c>"));
    // A name with a folder ignores the folder argument.
    ASSERT_TRUE(c.GravarArquivo(pasta.caminho(QStringLiteral("z/d.xml")), QStringLiteral("<d/>"),
                                pasta.caminho(QStringLiteral("ignorada"))));
    EXPECT_TRUE(QFile::exists(pasta.caminho(QStringLiteral("z/d.xml"))));
    // The folder argument is not even created when the name brings its own.
    EXPECT_FALSE(QDir(pasta.caminho(QStringLiteral("ignorada"))).exists());
}

TEST(GravarArquivo, ErrosPeloLog)
{
    PastaTeste pasta;
    ComponenteTeste c;
    c.gravarLog(false);
    try {
        // A path that ends in a slash has a folder but no file name.
        c.GravarArquivo(pasta.caminho(QStringLiteral("sem/")), QStringLiteral("x"));
        // Reached only if the call above raised nothing, so a missing exception fails the test.
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nome de arquivo não informado"));
    }
    ASSERT_FALSE(c.log.isEmpty());
    // The log line adds the "ERRO: " prefix, which the exception's message does not have.
    EXPECT_EQ(c.log.last(), QStringLiteral("ERRO: Nome de arquivo não informado"));

    // A folder that cannot be made: "Erro ao salvar." and the cause.
    pasta.escrever(QStringLiteral("arquivo"), "x");
    try {
        // "arquivo" was just written as a plain file, so no folder can be made below it. This
        // makes the failure certain without touching permissions.
        c.GravarArquivo(pasta.caminho(QStringLiteral("arquivo/sub/e.xml")), QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao salvar.\r\n"))) << e.Message().toStdString();
    }
    c.gravarLog(true);
    // The same failure with a handler that treats the error: no exception, only a false result.
    EXPECT_FALSE(c.GravarArquivo(pasta.caminho(QStringLiteral("arquivo/sub/e.xml")), QStringLiteral("x")));
}

// While an answer is applied, a file that cannot be written is kept with its folder and
// the system's reason, and the call goes on; out of it, the same failure raises again.
TEST(GravarArquivo, AplicandoRespostaGuardaAFalhaSemLevantar)
{
    PastaTeste pasta;
    ComponenteTeste c;
    c.gravarLog(false);
    pasta.escrever(QStringLiteral("arquivo"), "x");
    // A folder standing where the file goes: the write itself fails.
    QDir().mkpath(pasta.caminho(QStringLiteral("docs/ocupado.xml")));
    {
        // The scope lasts as long as this object, so the braces decide which calls keep their
        // failures and which raise them.
        const TZIDeDFe::TAplicandoResposta fora(c);
        {
            const TZIDeDFe::TAplicandoResposta dentro(c); // nested scopes are one
            EXPECT_FALSE(c.GravarArquivo(pasta.caminho(QStringLiteral("arquivo/sub/e.xml")), QStringLiteral("<e/>")));
        }
        // The inner scope is already closed here, yet the failure must still be kept: only the end
        // of the outermost scope brings the exceptions back.
        EXPECT_FALSE(c.GravarArquivo(QStringLiteral("ocupado.xml"), QStringLiteral("<o/>"), pasta.caminho(QStringLiteral("docs"))));
        // A write that succeeds between failures adds nothing to the list, so the four calls made
        // from the outer scope and the inner one leave three entries.
        EXPECT_TRUE(c.GravarArquivo(QStringLiteral("bom.xml"), QStringLiteral("<b/>"), pasta.caminho(QStringLiteral("docs"))));
        EXPECT_FALSE(c.GravarArquivo(pasta.caminho(QStringLiteral("sem/")), QStringLiteral("x")));
    }
    // Taking the list also empties it. The last check of this test relies on that, as it expects
    // no entries at all.
    const QList<TArquivoNaoGravado> falhas = c.TomarArquivosNaoGravados();
    // Fatal on purpose, because the lines below index the list. The entries come in the order in
    // which the calls failed.
    ASSERT_EQ(falhas.size(), 3);
    EXPECT_EQ(falhas[0].pasta, pasta.caminho(QStringLiteral("arquivo/sub")));
    EXPECT_EQ(falhas[0].nome, QStringLiteral("e.xml"));
    // The reason is "not a directory" because a plain file stands where the parent folder should
    // be.
    EXPECT_EQ(falhas[0].motivo, PastaNaoCriada(std::errc::not_a_directory));
    EXPECT_EQ(falhas[1].pasta, pasta.caminho(QStringLiteral("docs")));
    EXPECT_EQ(falhas[1].nome, QStringLiteral("ocupado.xml"));
    // Only the start is compared, since what follows in the brackets is the system's own reason.
    EXPECT_TRUE(falhas[1].motivo.startsWith(QStringLiteral("o arquivo não pôde ser gravado ("))) << falhas[1].motivo.toStdString();
    EXPECT_EQ(falhas[2].motivo, QStringLiteral("Nome de arquivo não informado"));
    EXPECT_TRUE(QFile::exists(pasta.caminho(QStringLiteral("docs/bom.xml"))));
    // Keeping a failure does not silence it: each of the three still leaves an error line in the
    // log.
    EXPECT_EQ(c.log.filter(QStringLiteral("ERRO: Erro ao salvar.")).size(), 3) << c.log.join(QLatin1Char('|')).toStdString();

    // The scope closed: raised as before, nothing kept.
    try {
        c.GravarArquivo(pasta.caminho(QStringLiteral("arquivo/sub/e.xml")), QStringLiteral("<e/>"));
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        // The exception names the folder with a closing slash, while the kept entry for the same
        // path has none.
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao salvar.\r\nNão foi possível criar a pasta \"%1/\": %2")
                                   .arg(pasta.caminho(QStringLiteral("arquivo/sub")),
                                        MotivoDoSistema(std::errc::not_a_directory)));
    }
    EXPECT_TRUE(c.ArquivosNaoGravados().isEmpty());
}

TEST(GravarArquivo, TextoDaDecisaoComOsArquivosNaoGravados)
{
    const TArquivoNaoGravado evento{QStringLiteral("/docs/Evento"), QStringLiteral("a-procEventoNFe.xml"),
                                    QStringLiteral("a pasta não pôde ser criada (Not a directory)")};
    // The blanks around the answer's text are trimmed, and one file takes the singular wording.
    // Lines are parted by a lone carriage return, unlike the \r\n of the exception messages.
    EXPECT_EQ(TextoArquivosNaoGravados(QStringLiteral(" 135 - Evento registrado "), {evento}),
              QStringLiteral("A resposta da SEFAZ foi guardada: 135 - Evento registrado\r"
                             "Mas este arquivo dela não pôde ser salvo nesta máquina:\r"
                             "Arquivo: a-procEventoNFe.xml\rPasta: /docs/Evento\r"
                             "Motivo: a pasta não pôde ser criada (Not a directory)\r"
                             "Confira a pasta dos documentos (unidade de rede, espaço em disco)."));
    const TArquivoNaoGravado doc{QStringLiteral("/docs/CTe"), QStringLiteral("b.xml"),
                                 QStringLiteral("o arquivo não pôde ser gravado (No space left on device)")};
    // With two files the sentence turns plural and the three lines of name, folder and reason are
    // repeated for each. The closing advice still appears once.
    EXPECT_EQ(TextoArquivosNaoGravados(QStringLiteral("100 - Autorizado"), {evento, doc}),
              QStringLiteral("A resposta da SEFAZ foi guardada: 100 - Autorizado\r"
                             "Mas estes arquivos dela não puderam ser salvos nesta máquina:\r"
                             "Arquivo: a-procEventoNFe.xml\rPasta: /docs/Evento\r"
                             "Motivo: a pasta não pôde ser criada (Not a directory)\r"
                             "Arquivo: b.xml\rPasta: /docs/CTe\r"
                             "Motivo: o arquivo não pôde ser gravado (No space left on device)\r"
                             "Confira a pasta dos documentos (unidade de rede, espaço em disco)."));
}

TEST(LevantarErro, MensagemExcecaoETratado)
{
    ComponenteTeste c;
    c.gravarLog(false);
    const std::runtime_error causa("causa");
    try {
        // With no message of its own, the error takes the text of the exception that caused it.
        c.LevantarErro(QString(), &causa);
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("causa"));
    }
    try {
        // When both are given, the message comes first and the cause follows on the next line,
        // after \r\n.
        c.LevantarErro(QStringLiteral("falhou"), &causa);
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("falhou\r\ncausa"));
    }
    EXPECT_EQ(c.log.last(), QStringLiteral("ERRO: falhou\r\ncausa"));
    c.gravarLog(true);
    // A treated error makes LevantarErro return normally, so the code after such a call does run
    // and the caller needs its own way out.
    EXPECT_NO_THROW(c.LevantarErro(QStringLiteral("tratado")));
}

// The batch size every family's event sending checks: 1 to 20 pass; below or above,
// the message names the fault (and the count) and nothing passes even when the log
// handler takes the error.
struct CasoLote {
    int quantidade;
    // An empty text marks a quantity that must be accepted.
    const char *erro;
};

class QuantidadeEventos : public ::testing::TestWithParam<CasoLote>
{
};

// Accepted quantities must return true and log nothing. Refused ones are tried twice, first with
// the exception let out and then with the error treated by the handler.
TEST_P(QuantidadeEventos, LimitesDoLote)
{
    const CasoLote caso = GetParam();
    ComponenteTeste c;
    c.gravarLog(false);
    if (!*caso.erro) {
        EXPECT_TRUE(c.ConferirQuantidadeEventos(caso.quantidade));
        // A batch within the limits must leave no trace in the log.
        EXPECT_TRUE(c.log.isEmpty());
        return;
    }
    const QString esperado = QString::fromUtf8(caso.erro);
    try {
        c.ConferirQuantidadeEventos(caso.quantidade);
        ADD_FAILURE() << "sem erro";
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), esperado);
    }
    c.gravarLog(true);
    // Even a treated error gives false, so a caller that goes by the result does not send the
    // batch.
    EXPECT_FALSE(c.ConferirQuantidadeEventos(caso.quantidade));
    // The message already starts with "ERRO: " and the log adds its own, so the line reads "ERRO:
    // ERRO: Nenhum Evento..." for an empty batch.
    EXPECT_EQ(c.log.last(), QStringLiteral("ERRO: ") + esperado);
}

// The values sit on both sides of each limit: 0 and 1, then 20 and 21. A negative quantity gets
// the same message as an empty batch, and above 20 the message ends with the real count.
INSTANTIATE_TEST_SUITE_P(
    Lote, QuantidadeEventos,
    ::testing::Values(CasoLote{-1, "ERRO: Nenhum Evento adicionado ao Lote"},
                      CasoLote{0, "ERRO: Nenhum Evento adicionado ao Lote"}, CasoLote{1, ""}, CasoLote{20, ""},
                      CasoLote{21, "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"},
                      CasoLote{150,
                               "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 150"}));

TEST(LocalizarSchema, ExatoAbaixoENenhum)
{
    PastaTeste pasta;
    ComponenteTeste c;
    c.Configuracoes().Arquivos().setPathSchemas(pasta.caminho(QStringLiteral("s1")));
    // The folder s1 was never created. A missing schemas folder raises, while a folder without a
    // fitting file only gives an empty name.
    EXPECT_THROW({
        double v = 4;
        QString a;
        c.LocalizarSchema(QStringLiteral("nfe"), v, a);
    }, EZIDeDFeException);

    pasta.escrever(QStringLiteral("s2/nfe_v3.10.xsd"), "x");
    pasta.escrever(QStringLiteral("s2/nfe_v4.00.xsd"), "x");
    pasta.escrever(QStringLiteral("s3/nfe_v3.10.xsd"), "x");
    pasta.escrever(QStringLiteral("s4/nfe_v4.01.xsd"), "x");
    pasta.escrever(QStringLiteral("s4/nfe.xsd"), "x");
    // The look-up takes the asked version or the nearest one below it. Asked for 4.00, s3 gives
    // the 3.10 file. In s4 the 4.01 file is too new and the unversioned nfe.xsd does not stand in
    // for it, so the result is empty. That file is found only when version 0 is asked.
    struct {
        const char *pasta;
        double pedida;
        const char *arquivo;
        double versao;
    } casos[] = {{"s2", 4.00, "s2/nfe_v4.00.xsd", 4.00}, {"s3", 4.00, "s3/nfe_v3.10.xsd", 3.10},
                 {"s4", 4.00, "", 0}, {"s4", 0, "s4/nfe.xsd", 0}};
    for (const auto &k : casos) {
        c.Configuracoes().Arquivos().setPathSchemas(pasta.caminho(QString::fromLatin1(k.pasta)));
        // The version goes in as the one wanted and comes back as the one found, or 0 when there
        // is none, so each turn starts from its own copy.
        double v = k.pedida;
        QString arquivo;
        c.LocalizarSchema(QStringLiteral("nfe"), v, arquivo);
        EXPECT_EQ(arquivo, *k.arquivo ? pasta.caminho(QString::fromLatin1(k.arquivo)) : QString()) << k.pasta;
        EXPECT_DOUBLE_EQ(v, k.versao) << k.pasta;
    }
    // The list is kept per folder: a file added later is not seen.
    pasta.escrever(QStringLiteral("s4/nfe_v3.00.xsd"), "x");
    // The 3.00 file just written would satisfy a request for 4.00, so an empty result proves that
    // the folder was not listed again.
    double v = 4.00;
    QString arquivo;
    c.LocalizarSchema(QStringLiteral("nfe"), v, arquivo);
    EXPECT_TRUE(arquivo.isEmpty());
    // Zero and negative versions have no text, and the others take two decimals.
    EXPECT_EQ(c.VersaoParaTexto(0), QString());
    EXPECT_EQ(c.VersaoParaTexto(-1), QString());
    EXPECT_EQ(c.VersaoParaTexto(4), QStringLiteral("4.00"));
}

// The schemas folder holds one folder per package; the look-up searches the
// folder itself first, then each package, and keeps the version rule.
TEST(LocalizarSchema, ProcuraNasPastasDosPacotes)
{
    PastaTeste pasta;
    pasta.escrever(QStringLiteral("s/nfe/nfe_v4.00.xsd"), "x");
    pasta.escrever(QStringLiteral("s/nfe/leiauteNFe_v4.00.xsd"), "x");
    pasta.escrever(QStringLiteral("s/nfe_evento_cancel/envEventoCancNFe_v1.00.xsd"), "x");
    pasta.escrever(QStringLiteral("s/cte/cte_v3.00.xsd"), "x");
    pasta.escrever(QStringLiteral("s/cte/cte_v4.00.xsd"), "x");
    // This schema lies in the schemas folder itself, outside the packages, and must be found as
    // well.
    pasta.escrever(QStringLiteral("s/proprio_v1.00.xsd"), "x");
    ComponenteTeste c;
    c.Configuracoes().Arquivos().setPathSchemas(pasta.caminho(QStringLiteral("s")));
    // "cte" is asked at 3.50, between the two files of its package: 4.00 is above it, so 3.00 is
    // taken and v comes back as 3.00. No package has an "mdfe" schema, so the name is empty and
    // the version 0.
    struct {
        const char *schema;
        double pedida;
        const char *arquivo;
        double versao;
    } casos[] = {{"nfe", 4.00, "s/nfe/nfe_v4.00.xsd", 4.00},
                 {"envEventoCancNFe", 1.00, "s/nfe_evento_cancel/envEventoCancNFe_v1.00.xsd", 1.00},
                 {"cte", 3.50, "s/cte/cte_v3.00.xsd", 3.00},
                 {"proprio", 1.00, "s/proprio_v1.00.xsd", 1.00},
                 {"mdfe", 3.00, "", 0}};
    for (const auto &k : casos) {
        double v = k.pedida;
        QString arquivo;
        c.LocalizarSchema(QString::fromLatin1(k.schema), v, arquivo);
        // Both paths are normalised first, so a doubled slash left by joining folders does not
        // count as a difference.
        EXPECT_EQ(QDir::cleanPath(arquivo), *k.arquivo ? QDir::cleanPath(pasta.caminho(QString::fromLatin1(k.arquivo))) : QString())
            << k.schema;
        EXPECT_TRUE(*k.arquivo == 0 || QFileInfo(arquivo).isFile()) << k.schema;
        EXPECT_DOUBLE_EQ(v, k.versao) << k.schema;
    }
}

TEST(NomeArquivoDeDigitos, SoDigitosENoTamanho)
{
    // The blank after the first four digits is dropped, and the 44 digits that remain are exactly
    // the size asked.
    EXPECT_EQ(NomeArquivoDeDigitos(QStringLiteral("3524 0311222333000181550010000000011000000019"), 44),
              QStringLiteral("35240311222333000181550010000000011000000019"));
    // No digits are left of this text, so nothing of the path can end up in a file name.
    EXPECT_TRUE(NomeArquivoDeDigitos(QStringLiteral("../../etc/passwd"), 44).isEmpty());
    // All digits but only 3 of 44: a wrong length gives an empty name, with no padding.
    EXPECT_TRUE(NomeArquivoDeDigitos(QStringLiteral("123"), 44).isEmpty());
}

} // namespace

namespace {

// What is expected of one family's schemas folder: the namespace its requests use, and the
// versions of its distribution schema and of its main document schema.
struct CasoFamilia {
    const char *familia;      // folder under the installed Schemas, as the program composes it
    const char *ns;
    double versaoDist;
    const char *schemaDoc;    // the family's main document schema
    double versaoDoc;
};

const CasoFamilia Familias[] = {
    {"NFe", "http://www.portalfiscal.inf.br/nfe", 1.01, "nfe", 4.00},
    {"CTe", "http://www.portalfiscal.inf.br/cte", 1.00, "cte", 4.00},
    {"MDFe", "http://www.portalfiscal.inf.br/mdfe", 1.00, "mdfe", 3.00},
};

// A distribution request of the family (the MDF-e's carries no author state).
QString distDFeInt(const char *ns, double versao)
{
    // The family is recognised by the end of its namespace, slash included.
    const bool mdfe = QByteArray(ns).endsWith("/mdfe");
    // The version is written with two decimals, so 1.0 gives "1.00". For the MDF-e the third
    // placeholder is filled with nothing and the cUFAutor element disappears.
    return QStringLiteral("<distDFeInt xmlns=\"%1\" versao=\"%2\"><tpAmb>2</tpAmb>%3"
                          "<CNPJ>11222333000181</CNPJ><distNSU><ultNSU>000000000000000</ultNSU></distNSU></distDFeInt>")
        .arg(QString::fromLatin1(ns), QString::number(versao, 'f', 2),
             mdfe ? QString() : QStringLiteral("<cUFAutor>41</cUFAutor>"));
}

} // namespace

// The schemas where the build installs them for the program: each family's folder holds
// its own packages, so a family's look-up of "distDFeInt" takes its own file, and a
// request of the family validates against it while another family's does not.
TEST(SchemasInstalados, CadaFamiliaComSeusPacotesNaSuaPasta)
{
    const QString raiz = Ambiente::pastaSchemasInstalada();
    // Fatal, because every check below reads this folder.
    ASSERT_FALSE(raiz.isEmpty()) << "bin/Schemas não instalado pelo build";
    for (const CasoFamilia &f : Familias) {
        // Adds the family's name to the failures raised in this turn of the loop, which would
        // otherwise look alike for all three.
        SCOPED_TRACE(f.familia);
        const QString pasta = QDir(raiz).filePath(QString::fromLatin1(f.familia));
        ComponenteTeste c;
        c.Configuracoes().Geral().setSSLLib(libOpenSSL);
        c.Configuracoes().Arquivos().setPathSchemas(pasta);
        // The document schema is asked at its exact version, and v must come back unchanged. A
        // fall to an older file would show there.
        double v = f.versaoDoc;
        QString arquivo;
        c.LocalizarSchema(QString::fromLatin1(f.schemaDoc), v, arquivo);
        EXPECT_TRUE(QFileInfo(arquivo).isFile()) << arquivo.toStdString();
        EXPECT_DOUBLE_EQ(v, f.versaoDoc);

        // Asked above its version, the distribution schema found is the family's own.
        v = 9.99;
        c.LocalizarSchema(QStringLiteral("distDFeInt"), v, arquivo);
        ASSERT_TRUE(QFileInfo(arquivo).isFile());
        // Canonical paths resolve links, so a schema linked in from another family's folder would
        // be caught. The slash at the end stops a folder whose name merely begins the same from
        // passing.
        EXPECT_TRUE(QFileInfo(arquivo).canonicalFilePath().startsWith(QDir(pasta).canonicalPath() + QLatin1Char('/')))
            << arquivo.toStdString();
        EXPECT_DOUBLE_EQ(v, f.versaoDist);
        QString erro;
        EXPECT_TRUE(c.SSL().Validar(distDFeInt(f.ns, f.versaoDist).toUtf8(), arquivo, erro)) << erro.toStdString();
        // The requests of the other two families must fail against this family's schema. This
        // shows that the file found tells the families apart, and does not simply accept any
        // distDFeInt.
        for (const CasoFamilia &outra : Familias) {
            // Both loops run over the same array by reference, so comparing addresses is enough to
            // leave out the family itself.
            if (&outra != &f) {
                EXPECT_FALSE(c.SSL().Validar(distDFeInt(outra.ns, outra.versaoDist).toUtf8(), arquivo, erro))
                    << outra.familia;
            }
        }
    }
    // Nothing but the three family folders at the top.
    EXPECT_EQ(QDir(raiz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("CTe"), QStringLiteral("MDFe"), QStringLiteral("NFe")}));
}
