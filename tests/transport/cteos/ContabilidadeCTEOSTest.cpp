// The CT-e OS of a month for the accountant (the summary line by line, the archive
// and its names, the e-mail received by the SMTP peer, the month recorded and posted
// to the web API stand-in) and one authorised CT-e OS e-mailed to its taker.
#include "ConteudoZip.h"
#include "FixturaCTEOS.h"
#include "PacoteContador.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "platform/gui/Dialogos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

class ContabilidadeCTEOS : public EmissaoCTEOS
{
protected:
    void SetUp() override
    {
        EmissaoCTEOS::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        ConfiguraPeersPacote(cfg(), tls, smtp, apiFalsa);
        // The taker keeps its name in the documents (no test-environment stamp).
        cfg().setNF_AmbienteProducao(true);
        tomador = tomadorPadrao();
    }
    void TearDown() override
    {
        DesfazPeersPacote();
        EmissaoCTEOS::TearDown();
    }

    // A TCTEOS whose today is 12/12/2026 and whose pauses are only counted.
    TCTEOS servico()
    {
        TCTEOS c = cteos();
        c.Agora = [] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); };
        c.Aguardar = [this](int ms) { pausas << ms; };
        return c;
    }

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
        const QString assinado = componente.Conhecimentos().Items(0)->XMLAssinado();
        const QString k = componente.Conhecimentos().Items(0)->NumID();
        const QString xml =
            QStringLiteral("<cteOSProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">")
            + assinado.mid(assinado.indexOf(QLatin1String("<CTeOS")))
            + QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>PR-1</verAplic><chCTe>") + k
            + QStringLiteral("</chCTe><dhRecbto>2026-11-30T10:15:00-03:00</dhRecbto><nProt>141260000000456</nProt>"
                             "<digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><cStat>")
            + QString::number(cstat)
            + QStringLiteral("</cStat><xMotivo>Motivo</xMotivo></infProt></protCTe></cteOSProc>");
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
    static QDateTime em(int dia, int mes = 11) { return QDateTime(QDate(2026, mes, dia), QTime(9, 30)); }

    QString arquivoZip(const char *mes) const
    {
        return QDir(term.pasta.path())
            .filePath(QStringLiteral("xmls_env_contab/Xml_CTEOS_%1.zip").arg(QLatin1String(mes)));
    }
    QStringList pastasTemporarias() const
    {
        return QDir(term.pasta.path()).entryList({QStringLiteral("temp_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    int linhasRegistro() { return valor(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")).asInteger(); }
    QString lerArquivo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<ausente>");
    }
    // The month recorded once, for model 67, with or without files, and posted.
    void confereRegistro(bool possui)
    {
        EXPECT_EQ(linhasRegistro(), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT MODELO FROM RELATORIO_XML")).asInteger(), 67);
        EXPECT_EQ(valor(QStringLiteral("SELECT POSSUI FROM RELATORIO_XML")).asBoolean(), possui);
        EXPECT_TRUE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());
        ASSERT_FALSE(apiFalsa.requisicoes().isEmpty());
        const auto post = apiFalsa.requisicoes().last();
        EXPECT_EQ(post.caminho, RotaRelatorioXML);
        const QJsonObject corpo = QJsonDocument::fromJson(post.corpo).object();
        EXPECT_EQ(corpo.value("modelo").toInt(), 67);
        EXPECT_EQ(corpo.value("emitido").toBool(), possui);
    }
    // Nothing went out and nothing was kept.
    void nadaEnviado()
    {
        EXPECT_TRUE(smtp.mensagens().isEmpty());
        EXPECT_EQ(linhasRegistro(), 0);
        EXPECT_TRUE(apiFalsa.requisicoes().isEmpty());
        EXPECT_TRUE(pastasTemporarias().isEmpty()) << pastasTemporarias().join(QLatin1Char(' ')).toStdString();
    }

    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    ApiFalsa apiFalsa{tls};
    int tomador = 0;
    QList<int> pausas;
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
    ASSERT_TRUE(QDir(term.pasta.path()).mkpath(QStringLiteral("temp_xml_CTEOS")));
    QFile velho(QDir(term.pasta.path()).filePath(QStringLiteral("temp_xml_CTEOS/") + chaveA + QStringLiteral(".xml")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("<velho/>");
    velho.close();

    BaseDoTeste base;
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XMLs CTEOS enviados com sucesso!"));
    TCTEOS c = servico();
    EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 20)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(pausas.isEmpty());
    EXPECT_TRUE(std::all_of(pausas.begin(), pausas.end(), [](int ms) { return ms == 3000; }));
    EXPECT_EQ(base.textos(7), (QStringList{QStringLiteral("Definindo Locais..."),
                                           QStringLiteral("Exportando XMLs dos CTEOSs..."),
                                           QStringLiteral("Gerando Relatório..."),
                                           QStringLiteral("Compactando Arquivos..."),
                                           QStringLiteral("Apagando Pasta temporária..."),
                                           QStringLiteral("Enviando email..."),
                                           QStringLiteral("Email enviado com sucesso!!!")}));
    EXPECT_EQ(base.textos(3), (QStringList{QStringLiteral("Número CTEOS: 801"), QStringLiteral("Número CTEOS: 802"),
                                           QStringLiteral("Número CTEOS: 803")}));
    EXPECT_TRUE(base.textos(100).contains(QStringLiteral("Compactando Arquivos...")));

    // The archive: the month's XML as stored, the cancelled one marked, and the summary.
    const QString zip = arquivoZip("202611");
    {
        QFile arquivo(zip);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        guardaParaExame(QStringLiteral("Xml_CTEOS_202611.zip"), arquivo.readAll());
    }
    QMap<QString, QByteArray> porNome;
    for (const auto &[nome, dados] : conteudoZip(zip))
        porNome.insert(nome, dados);
    EXPECT_EQ(porNome.keys(),
              (QStringList{chaveA + QStringLiteral(".xml"), chaveB + QStringLiteral("_cancelada.xml"),
                           chaveC + QStringLiteral(".xml"), QStringLiteral("Relatorio_CTEOS_202611.csv")}));
    for (const QString &nome : {chaveA + QStringLiteral(".xml"), chaveB + QStringLiteral("_cancelada.xml")}) {
        const QString k = nome.left(44);
        EXPECT_EQ(QString::fromUtf8(porNome.value(nome)),
                  valor(QStringLiteral("SELECT XML FROM CTEOS WHERE CHAVE = :C"), {{"C", k}}).asString())
            << nome.toStdString();
    }
    const QStringList linhas =
        QString::fromUtf8(porNome.value(QStringLiteral("Relatorio_CTEOS_202611.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), ResumoNovembro.size() + 1);
    for (int i = 0; i < ResumoNovembro.size(); ++i)
        EXPECT_EQ(linhas.at(i), ResumoNovembro.at(i)) << "linha " << i + 1;
    EXPECT_EQ(linhas.last(), QString());
    // The package's folder is gone; the old one is left as it was.
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_xml_CTEOS")});

    // The e-mail to the accountant with the archive, the month recorded and posted.
    ConfereEmailPacote(smtp, QJsonArray({QStringLiteral("contador@escritorio.test")}), zip);
    confereRegistro(true);
    EXPECT_EQ(apiFalsa.requisicoes().size(), 1);

    // The summary alone, written where it is asked for, is the same.
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString resumo = servico().ExportarMes(QDate(2026, 11, 3), d.path());
    EXPECT_EQ(resumo, d.filePath(QStringLiteral("Relatorio_CTEOS_202611.csv")));
    EXPECT_EQ(lerArquivo(resumo), ResumoNovembro.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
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
    BaseDoTeste base;
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível compactar os XMLs CTEOSs"));
    TCTEOS c = servico();
    EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 1)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    const QStringList textos = base.textos(7);
    EXPECT_TRUE(textos.contains(QStringLiteral("Tentativa: 2")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Tentativa: 3")));
    EXPECT_FALSE(textos.contains(QStringLiteral("Enviando email...")));
    nadaEnviado();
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
    ASSERT_TRUE(QDir(term.pasta.path()).mkpath(QStringLiteral("temp_CTEOS")));
    for (const QString &nome : {chave + QStringLiteral(".xml"), chave + QStringLiteral("-cte.pdf")}) {
        QFile f(QDir(term.pasta.path()).filePath(QStringLiteral("temp_CTEOS/") + nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("velho");
    }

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
    const QJsonArray anexos = mensagens.first().value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    // The DACTE first, as a PDF under its own PDF name, then the XML.
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), chave + QStringLiteral("-cte.pdf"));
    const QByteArray pdf = QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
    guardaParaExame(QStringLiteral("email-tomador-cteos.pdf"), pdf);
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), chave + QStringLiteral(".xml"));
    const QString recebido =
        QString::fromUtf8(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1()));
    // The stored processed document, under the XML declaration the export writes.
    EXPECT_EQ(recebido.mid(recebido.indexOf(QLatin1String("<cteOSProc"))), guardadoXml);
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_CTEOS")});

    // The taker with the company's own address: once, to the company.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do tomador"), true,
                    QStringLiteral("LOJA@loja.test"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_EQ(mensagens.last().value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("loja@loja.test")}));

    // The operator closes the dialog: nothing goes.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do tomador"), false);
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(smtp.mensagens().size(), 2);

    // A taker without an address: no question, the company alone.
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = '  ' WHERE ID = :ID"), {{"ID", tomador}});
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 3);
    EXPECT_EQ(mensagens.last().value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("loja@loja.test")}));
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_CTEOS")});
}

// Only an authorised CT-e OS goes to its taker; a row without its document is told.
TEST_F(ContabilidadeCTEOS, SoCTeOSAutorizadoVaiAoTomador)
{
    struct Caso {
        int cstat;
    };
    int numero = 820;
    for (const Caso caso : {Caso{101}, Caso{204}, Caso{0}}) {
        SCOPED_TRACE(caso.cstat);
        TCTEOS c = servico();
        c.ID_CTEOS = guardado(++numero, em(10), "100", caso.cstat);
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Só é permitido o envio de CTEOSs autorizadas!"));
        c.EnviarEmailTomador();
        EXPECT_TRUE(roteiro->cumprido());
    }
    TCTEOS c = servico();
    c.ID_CTEOS = semXML(830, 0, em(10));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encotrado!"));
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

} // namespace
