// The CT-e OS of a month for the accountant (the summary line by line, the archive
// and its names, the e-mail received by the SMTP peer, the month recorded and posted
// to the web API stand-in) and one authorised CT-e OS e-mailed to its taker.
#include "FixturaCTEOS.h"

#include "../FixturaPacoteTransporte.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "platform/gui/Dialogos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

class ContabilidadeCTEOS : public FixturaPacote<EmissaoCTEOS>
{
protected:
    void SetUp() override
    {
        FixturaPacote::SetUp();
        if (HasFatalFailure())
            return;
        tomador = tomadorPadrao();
    }

    TCTEOS servico() { return comRelogio(cteos()); }

    // A CT-e OS built from a row of the taker, issued at `dh` and stored with status
    // `cstat` inside its processed envelope; its id. `chave` gets its key.
    int guardado(int numero, const QDateTime &dh, const char *vRec, int cstat, QString *chave = nullptr)
    {
        Linha l;
        l.numero = numero;
        l.tomador = tomador;
        l.dhemi = dh;
        l.vtprest = Currency::parseC(QString::fromLatin1(vRec));
        const int id = linha(l);
        cte::TZIDeCTe componente;
        TCTEOS c = cteos();
        c.ID_CTEOS = id;
        c.Agora = [dh] { return dh; };
        c.GerarCTeOS(componente, false);
        const QString k = componente.Conhecimentos().Items(0)->NumID();
        const QString xml = processado(QStringLiteral("cteOSProc"), QStringLiteral("CTeOS"),
                                       componente.Conhecimentos().Items(0)->XMLAssinado(), k, "141260000000456", cstat);
        executa(QStringLiteral("UPDATE CTEOS SET CHAVE = :C, CSTAT = :S, XML = :X, DHEMI = :D WHERE ID = :ID"),
                {{"C", k}, {"S", cstat}, {"X", xml}, {"D", dh}, {"ID", id}});
        if (chave)
            *chave = k;
        return id;
    }
    // A row without a stored document, with status `cstat`.
    int semXML(int numero, int cstat, const QDateTime &dh)
    {
        Linha l;
        l.numero = numero;
        l.tomador = tomador;
        l.dhemi = dh;
        l.cstat = Valor(cstat);
        return linha(l);
    }
    QString arquivoZip(const char *mes) const { return arquivoDoMes("CTEOS", mes); }
    // The month recorded once, for model 67, with or without files, and posted.
    void confereRegistro(bool possui) { FixturaPacote::confereRegistro(67, possui); }

    int tomador = 0;
};

const QString Cabecalho =
    QStringLiteral("Numero;Data;OPeracao;Tomador;CNPJ / CPF;Municipio;UF;Total dos Servicos;Status");

// The summary of the month of the package tests: two authorised, one cancelled
// (listed, not summed); the total line closed by a separator.
const QStringList ResumoNovembro{
    Cabecalho,
    QStringLiteral("801;10/11/2026;TRANSPORTE DE PASSAGEIROS;EXCURSOES SERRA AZUL LTDA;22.233.344/0001-83;CURITIBA;PR;"
                   "1500,50;100"),
    QStringLiteral("802;11/11/2026;CANCELADO;EXCURSOES SERRA AZUL LTDA;22.233.344/0001-83;CURITIBA;PR;800,00;101"),
    // Late on the month's last day.
    QStringLiteral("803;30/11/2026;TRANSPORTE DE PASSAGEIROS;EXCURSOES SERRA AZUL LTDA;22.233.344/0001-83;CURITIBA;PR;"
                   "250,25;100"),
    QStringLiteral(";;;;;;;;"),
    QStringLiteral(";;;;;;Total;1750,75;"),
};

TEST_F(ContabilidadeCTEOS, PacoteDoMesVaiAoContadorComResumoEFicaRegistrado)
{
    QString chaveA, chaveB, chaveC;
    guardado(801, em(10), "1500.50", 100, &chaveA);
    guardado(802, em(11), "800", 101, &chaveB);
    guardado(803, QDateTime(QDate(2026, 11, 30), QTime(23, 50)), "250.25", 100, &chaveC);
    // The months on each side stay out.
    guardado(800, QDateTime(QDate(2026, 10, 31), QTime(23, 50)), "99", 100);
    guardado(804, QDateTime(QDate(2026, 12, 1), QTime(0, 5)), "99", 100);
    // Left over from an earlier run under the old folder's name: never sent.
    arquivosVelhos(QStringLiteral("temp_xml_CTEOS"), {chaveA + QStringLiteral(".xml")}, "<velho/>");
    ASSERT_FALSE(HasFatalFailure());

    BaseDoTeste base;
    confereEnvioDoMes(base, "CTEOS", [this] { return servico().EnviarXMLContabilidade(QDate(2026, 11, 20)); });
    EXPECT_EQ(base.textos(3), (QStringList{QStringLiteral("Número CTEOS: 801"), QStringLiteral("Número CTEOS: 802"),
                                           QStringLiteral("Número CTEOS: 803")}));

    // The archive: the month's XML as stored, the cancelled one marked, and the summary.
    const QString zip = arquivoZip("202611");
    const QMap<QString, QByteArray> porNome = conteudoPorNome(zip, QStringLiteral("Xml_CTEOS_202611.zip"));
    EXPECT_EQ(porNome.keys(),
              (QStringList{chaveA + QStringLiteral(".xml"), chaveB + QStringLiteral("_cancelada.xml"),
                           chaveC + QStringLiteral(".xml"), QStringLiteral("Relatorio_CTEOS_202611.csv")}));
    for (const QString &nome : {chaveA + QStringLiteral(".xml"), chaveB + QStringLiteral("_cancelada.xml")}) {
        const QString k = nome.left(44);
        EXPECT_EQ(QString::fromUtf8(porNome.value(nome)),
                  valor(QStringLiteral("SELECT XML FROM CTEOS WHERE CHAVE = :C"), {{"C", k}}).asString())
            << nome.toStdString();
    }
    confereResumo(porNome.value(QStringLiteral("Relatorio_CTEOS_202611.csv")), ResumoNovembro);
    // The package's folder is gone; the old one is left as it was.
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_xml_CTEOS")});

    // The e-mail to the accountant with the archive, the month recorded and posted.
    ConfereEmailPacote(smtp, QJsonArray({QStringLiteral("contador@escritorio.test")}), zip);
    confereRegistro(true);
    EXPECT_EQ(apiFalsa.requisicoes().size(), 1);

    // The summary alone, written where it is asked for, is the same.
    confereResumoAvulso(
        "CTEOS", [this](const QString &pasta) { return servico().ExportarMes(QDate(2026, 11, 3), pasta); },
        ResumoNovembro);
}

// Unattended (the start-up run): the same package goes out without a word.
TEST_F(ContabilidadeCTEOS, PacoteAutomaticoNaoMostraNada)
{
    guardado(801, em(10), "100", 100);
    TCTEOS c = servico();
    c.EnvioXMLAuto = true;
    EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 30)), 0);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    ConfereEmailPacote(smtp, QJsonArray({QStringLiteral("contador@escritorio.test")}), arquivoZip("202611"));
    confereRegistro(true);
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

// The first row not final (never answered, or refused) stops the package before any
// file is written, also unattended, and its id comes back.
TEST_F(ContabilidadeCTEOS, CTeOSNaoFinalParaOPacoteEDevolveOPrimeiro)
{
    struct Caso {
        const char *nome;
        int cstat;
    };
    int numero = 810;
    for (const Caso caso : {Caso{"nunca respondida", 0}, Caso{"rejeitada", 204}}) {
        SCOPED_TRACE(caso.nome);
        executa(QStringLiteral("DELETE FROM CTEOS"));
        guardado(++numero, em(10), "100", 100);
        const int pendente = caso.cstat == 0 ? semXML(++numero, 0, em(11)) : guardado(++numero, em(11), "100", 204);
        guardado(++numero, em(12), "100", 101);
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Existem cteOSs que necessitam de correção!"));
        TCTEOS c = servico();
        c.EnvioXMLAuto = true;
        EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 1)), pendente);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_FALSE(QFile::exists(arquivoZip("202611")));
        nadaEnviado();
    }
}

// A package that cannot be zipped is told, and nothing is sent or recorded: no
// earlier archive goes out in its place and the month is not marked delivered.
TEST_F(ContabilidadeCTEOS, PacoteQueNaoCompactaNaoEnviaNemRegistra)
{
    guardado(801, em(10), "100", 100);
    // The archive's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(arquivoZip("202611")));
    confereSemCompactar(QStringLiteral("Não foi possível compactar os XMLs CTEOSs"),
                        [this] { return servico().EnviarXMLContabilidade(QDate(2026, 11, 1)); });
}

TEST_F(ContabilidadeCTEOS, MesSemCTeOSFicaRegistradoSemArquivos)
{
    guardado(801, em(10, 10), "100", 100); // October's
    struct Caso {
        bool automatico;
    };
    for (const Caso caso : {Caso{false}, Caso{true}}) {
        SCOPED_TRACE(caso.automatico);
        executa(QStringLiteral("DELETE FROM RELATORIO_XML"));
        if (!caso.automatico)
            roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foram encontrados XMLs para envio!"));
        const int mostradosAntes = roteiro->mostrados().size();
        TCTEOS c = servico();
        c.EnvioXMLAuto = caso.automatico;
        EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 5)), 0);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(roteiro->mostrados().size(), mostradosAntes + (caso.automatico ? 0 : 1));
        confereRegistro(false);
    }
    EXPECT_FALSE(QFile::exists(arquivoZip("202611")));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

// A row without its document keeps its line with fixed values; a stored text that
// cannot be read is listed as such, with its status, out of the total.
TEST_F(ContabilidadeCTEOS, ResumoDeLinhasSemDocumentoLegivel)
{
    const int bom = guardado(801, em(10), "300", 100);
    semXML(802, 100, em(11));
    const QString xml = valor(QStringLiteral("SELECT XML FROM CTEOS WHERE ID = :ID"), {{"ID", bom}}).asString();
    const int cortado = semXML(803, 100, em(12));
    executa(QStringLiteral("UPDATE CTEOS SET XML = :X WHERE ID = :ID"), {{"X", xml.left(xml.size() / 2)}, {"ID", cortado}});
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    BaseDoTeste base;
    const QString resumo = servico().ExportarMes(QDate(2026, 11, 30), d.path());
    EXPECT_EQ(lerArquivo(resumo).split(QStringLiteral("\r\n")),
              (QStringList{Cabecalho,
                           QStringLiteral("801;10/11/2026;TRANSPORTE DE PASSAGEIROS;EXCURSOES SERRA AZUL LTDA;"
                                          "22.233.344/0001-83;CURITIBA;PR;300,00;100"),
                           QStringLiteral("0;01/11/2026;XML Auxente;;00.000.000/0000-00;;;0,00;0"),
                           QStringLiteral("0;01/11/2026;XML Inválido;;00.000.000/0000-00;;;0,00;100"),
                           QStringLiteral(";;;;;;;;"), QStringLiteral(";;;;;;Total;300,00;"), QString()}));
    EXPECT_EQ(base.textos(3), (QStringList{QStringLiteral("Número CTEOS: 801"), QStringLiteral("Número CTEOS: 0"),
                                           QStringLiteral("Número CTEOS: 0")}));
}

// One authorised CT-e OS by e-mail: its DACTE and XML written afresh (an earlier
// run's files are never sent) into a folder of its own, gone afterwards.
TEST_F(ContabilidadeCTEOS, EmailAoTomadorComDacteEXmlNovos)
{
    QString chave;
    const int id = guardado(801, em(10), "1500.50", 100, &chave);
    const QString guardadoXml = valor(QStringLiteral("SELECT XML FROM CTEOS WHERE ID = :ID"), {{"ID", id}}).asString();
    // Stale files of an earlier run under the old folder's names.
    arquivosVelhos(QStringLiteral("temp_CTEOS"), {chave + QStringLiteral(".xml"), chave + QStringLiteral("-cte.pdf")},
                   "velho");
    ASSERT_FALSE(HasFatalFailure());

    BaseDoTeste base;
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do tomador"), true,
                    QStringLiteral("financeiro@serraazul.test"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    TCTEOS c = servico();
    c.ID_CTEOS = id;
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(c.CHAVE, chave);
    EXPECT_EQ(base.textos(6), (QStringList{QStringLiteral("Definindo Locais..."),
                                           QStringLiteral("Exportando CTEOS selecionada..."),
                                           QStringLiteral("Pegando dados do Tomador..."),
                                           QStringLiteral("Verificando arquivos..."),
                                           QStringLiteral("Enviando Email..."),
                                           QStringLiteral("Email enviado com sucesso!!!")}));
    auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens.first().value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("loja@loja.test"), QStringLiteral("financeiro@serraazul.test")}));
    // The DACTE first, as a PDF under its own PDF name, then the XML.
    const auto anexos = anexosAoTomador(mensagens.first(), chave);
    ASSERT_TRUE(anexos);
    const auto &[pdf, recebido] = *anexos;
    EXPECT_GT(pdf.size(), 1000);
    guardaParaExame(QStringLiteral("email-tomador-cteos.pdf"), pdf);
    // The stored processed document, under the XML declaration the export writes.
    EXPECT_EQ(recebido.mid(recebido.indexOf(QLatin1String("<cteOSProc"))), guardadoXml);
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_CTEOS")});

    // The company's own address, a closed dialog, a taker without an address.
    confereDestinosDoTomador([&c] { c.EnviarEmailTomador(); }, tomador, Valor(QStringLiteral("  ")),
                             QStringLiteral("temp_CTEOS"));
}

// Only an authorised CT-e OS goes to its taker; a row without its document is told.
TEST_F(ContabilidadeCTEOS, SoCTeOSAutorizadoVaiAoTomador)
{
    int numero = 820;
    confereSoAutorizadoVaiAoTomador(
        "CTEOSs", [&](int cstat) { return guardado(++numero, em(10), "100", cstat); },
        [this] { return semXML(830, 0, em(10)); },
        [this](int id) {
            TCTEOS c = servico();
            c.ID_CTEOS = id;
            c.EnviarEmailTomador();
        });
}

} // namespace
