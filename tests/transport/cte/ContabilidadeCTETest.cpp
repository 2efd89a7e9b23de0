// The CT-e of a month for the accountant (the summary line by line, the archive and
// its names, the e-mail received by the SMTP peer, the month recorded and posted to
// the web API stand-in) and one authorised CT-e e-mailed to its taker.
#include "ConteudoZip.h"
#include "FixturaCTE.h"
#include "PacoteContador.h"

#include "app/QVBase.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "platform/gui/Dialogos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <tuple>

namespace {

const QByteArray Rota = RotaRelatorioXML;

class ContabilidadeCTE : public EmissaoCTE
{
protected:
    void SetUp() override
    {
        EmissaoCTE::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        ConfiguraPeersPacote(cfg(), tls, smtp, apiFalsa);
        // The parties keep their names in the documents (no test-environment stamp).
        cfg().setNF_AmbienteProducao(true);
        partes();
    }
    void TearDown() override
    {
        DesfazPeersPacote();
        EmissaoCTE::TearDown();
    }

    // A TCTE whose today is 12/12/2026 and whose pauses are only counted.
    TCTE servico()
    {
        TCTE c = cte();
        c.Agora = [] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); };
        c.Aguardar = [this](int ms) { pausas << ms; };
        return c;
    }

    // A CT-e built from a row of taker `toma`, issued at `dh` and stored with status
    // `cstat` inside its processed envelope; its id. `chave` gets its key.
    int guardado(int numero, int toma, const QDateTime &dh, const char *vRec, int cstat, QString *chave = nullptr)
    {
        const int id = linha(1, numero, 0, toma, dh);
        executa(QStringLiteral("UPDATE CTE SET VREC = :V WHERE ID = :ID"),
                {{"V", Currency::parseC(QString::fromLatin1(vRec))}, {"ID", id}});
        cte::TZIDeCTe componente;
        TCTE c = cte();
        c.ID_CTE = id;
        c.Agora = [dh] { return dh; };
        c.GerarCTe(componente, false);
        const QString assinado = componente.Conhecimentos().Items(0)->XMLAssinado();
        const QString k = componente.Conhecimentos().Items(0)->NumID();
        const QString xml =
            QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">")
            + assinado.mid(assinado.indexOf(QLatin1String("<CTe")))
            + QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>PR-1</verAplic><chCTe>") + k
            + QStringLiteral("</chCTe><dhRecbto>2026-11-30T10:15:00-03:00</dhRecbto><nProt>141260000000123</nProt>"
                             "<digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><cStat>")
            + QString::number(cstat) + QStringLiteral("</cStat><xMotivo>Motivo</xMotivo></infProt></protCTe></cteProc>");
        executa(QStringLiteral("UPDATE CTE SET CHAVE = :C, CSTAT = :S, XML = :X, DHEMI = :D WHERE ID = :ID"),
                {{"C", k}, {"S", cstat}, {"X", xml}, {"D", dh}, {"ID", id}});
        if (chave)
            *chave = k;
        return id;
    }
    // A row without a stored document, with status `cstat`.
    int semXML(int numero, int cstat, const QDateTime &dh)
    {
        const int id = linha(1, numero, 0, 3, dh);
        executa(QStringLiteral("UPDATE CTE SET CSTAT = :S WHERE ID = :ID"), {{"S", cstat}, {"ID", id}});
        return id;
    }
    static QDateTime em(int dia, int mes = 11) { return QDateTime(QDate(2026, mes, dia), QTime(9, 30)); }

    QString arquivoZip(const char *mes) const
    {
        return QDir(term.pasta.path()).filePath(QStringLiteral("xmls_env_contab/Xml_CTE_%1.zip").arg(QLatin1String(mes)));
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

    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    ApiFalsa apiFalsa{tls};
    QList<int> pausas;
};

// The lines of the summary of the month of the package tests.
const QStringList ResumoNovembro{
    QStringLiteral("Numero;Data;OPeracao;Tomador;CNPJ / CPF;Municipio;UF;Total dos Servicos;Status"),
    // Taker by toma3 = recipient.
    QStringLiteral("11;10/11/2026;PRESTACAO DE SERVICO DE TRANSPORTE;DESTINO COMERCIO LTDA;45.678.901/0001-75;"
                   "SAO PAULO;SP;1500,50;100"),
    // Taker in toma4; cancelled: listed, not summed.
    QStringLiteral("12;11/11/2026;CANCELADO;TOMADOR PAGADOR SA;22.233.344/0001-83;FLORIANOPOLIS;SC;800,00;101"),
    QStringLiteral("0;01/11/2026;XML Auxente;;00.000.000/0000-00;;;0,00;0"),
    // Taker by toma3 = receiver, a person; late on the month's last day.
    QStringLiteral("14;30/11/2026;PRESTACAO DE SERVICO DE TRANSPORTE;JOAO RECEBEDOR;529.982.247-25;CURITIBA;PR;"
                   "250,25;100"),
    QStringLiteral(";;;;;;;;"),
    QStringLiteral(";;;;;;Total;1750,75"),
};

TEST_F(ContabilidadeCTE, PacoteDoMesVaiAoContadorComResumoEFicaRegistrado)
{
    QString chaveA, chaveB, chaveD, chaveOutubro;
    guardado(11, 3, em(10), "1500.50", 100, &chaveA);
    guardado(12, 4, em(11), "800", 101, &chaveB);
    const int vazio = semXML(13, 100, em(12));
    guardado(14, 2, QDateTime(QDate(2026, 11, 30), QTime(23, 50)), "250.25", 100, &chaveD);
    guardado(10, 3, QDateTime(QDate(2026, 10, 31), QTime(23, 50)), "99", 100, &chaveOutubro);
    guardado(15, 3, QDateTime(QDate(2026, 12, 1), QTime(0, 5)), "99", 100);
    // Left over from an earlier run under the old folder's name: never sent.
    ASSERT_TRUE(QDir(term.pasta.path()).mkpath(QStringLiteral("temp_xml_CTE")));
    QFile velho(QDir(term.pasta.path()).filePath(QStringLiteral("temp_xml_CTE/") + chaveA + QStringLiteral(".xml")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("<velho/>");
    velho.close();

    BaseDoTeste base;
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XMLs CTE enviados com sucesso!"));
    TCTE c = servico();
    EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 20)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(pausas.isEmpty());
    EXPECT_TRUE(std::all_of(pausas.begin(), pausas.end(), [](int ms) { return ms == 3000; }));
    EXPECT_EQ(base.textos(7), (QStringList{QStringLiteral("Definindo Locais..."),
                                           QStringLiteral("Exportando XMLs dos CTEs..."),
                                           QStringLiteral("Gerando Relatório..."),
                                           QStringLiteral("Compactando Arquivos..."),
                                           QStringLiteral("Apagando Pasta temporária..."),
                                           QStringLiteral("Enviando email..."),
                                           QStringLiteral("Email enviado com sucesso!!!")}));
    EXPECT_EQ(base.textos(4), (QStringList{QStringLiteral("Número CTE: 11"), QStringLiteral("Número CTE: 12"),
                                           QStringLiteral("Número CTE: 0"), QStringLiteral("Número CTE: 14")}));
    EXPECT_TRUE(base.textos(100).contains(QStringLiteral("Compactando Arquivos...")));

    // The archive: the month's XML as stored, the cancelled one marked, the one
    // without XML empty under its row's name, and the summary.
    const QString zip = arquivoZip("202611");
    {
        QFile arquivo(zip);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        guardaParaExame(QStringLiteral("Xml_CTE_202611.zip"), arquivo.readAll());
    }
    const auto arquivos = conteudoZip(zip);
    QMap<QString, QByteArray> porNome;
    for (const auto &[nome, dados] : arquivos)
        porNome.insert(nome, dados);
    EXPECT_EQ(porNome.keys(),
              (QStringList{chaveA + QStringLiteral(".xml"), chaveB + QStringLiteral("_cancelada.xml"),
                           chaveD + QStringLiteral(".xml"), QStringLiteral("CTE%1.xml").arg(vazio),
                           QStringLiteral("Relatorio_CTE_202611.csv")}));
    EXPECT_EQ(QString::fromUtf8(porNome.value(chaveA + QStringLiteral(".xml"))),
              valor(QStringLiteral("SELECT XML FROM CTE WHERE CHAVE = :C"), {{"C", chaveA}}).asString());
    EXPECT_TRUE(porNome.value(QStringLiteral("CTE%1.xml").arg(vazio)).isEmpty());
    const QStringList linhas = QString::fromUtf8(porNome.value(QStringLiteral("Relatorio_CTE_202611.csv")))
                                   .split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), ResumoNovembro.size() + 1);
    for (int i = 0; i < ResumoNovembro.size(); ++i)
        EXPECT_EQ(linhas.at(i), ResumoNovembro.at(i)) << "linha " << i + 1;
    EXPECT_EQ(linhas.last(), QString());
    // The package's folder is gone; the old one is left as it was.
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_xml_CTE")});

    // The e-mail to the accountant, the archive attached.
    ConfereEmailPacote(smtp, QJsonArray({QStringLiteral("contador@escritorio.test")}), zip);

    // The month recorded for model 57 with files, and posted to the maker.
    EXPECT_EQ(linhasRegistro(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT MODELO FROM RELATORIO_XML")).asInteger(), 57);
    EXPECT_TRUE(valor(QStringLiteral("SELECT POSSUI FROM RELATORIO_XML")).asBoolean());
    EXPECT_TRUE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());
    const auto posts = apiFalsa.requisicoes();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().caminho, Rota);
    const QJsonObject corpo = QJsonDocument::fromJson(posts.first().corpo).object();
    EXPECT_EQ(corpo.value("modelo").toInt(), 57);
    EXPECT_TRUE(corpo.value("emitido").toBool());

    // The summary alone, written where it is asked for, is the same.
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString resumo = servico().ExportarMes(QDate(2026, 11, 3), d.path());
    EXPECT_EQ(resumo, d.filePath(QStringLiteral("Relatorio_CTE_202611.csv")));
    EXPECT_EQ(lerArquivo(resumo), ResumoNovembro.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(ContabilidadeCTE, CTeNaoFinalParaOPacoteEDevolveOPrimeiro)
{
    guardado(11, 3, em(10), "100", 100);
    const int pendente = semXML(12, 0, em(11));
    guardado(13, 3, em(12), "100", 204);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Existem ctes que necessitam de correção!"));
    TCTE c = servico();
    c.EnvioXMLAuto = true; // told also when unattended
    EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 1)), pendente);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(QFile::exists(arquivoZip("202611")));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_EQ(linhasRegistro(), 0);
    EXPECT_TRUE(apiFalsa.requisicoes().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

// A package that cannot be zipped is told, and nothing is sent or recorded: no
// earlier archive goes out in its place and the month is not marked delivered.
TEST_F(ContabilidadeCTE, PacoteQueNaoCompactaNaoEnviaNemRegistra)
{
    guardado(11, 3, em(10), "100", 100);
    // The archive's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(arquivoZip("202611")));
    BaseDoTeste base;
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível compactar os XMLs CTEs"));
    TCTE c = servico();
    EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 1)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    const QStringList textos = base.textos(7);
    EXPECT_TRUE(textos.contains(QStringLiteral("Tentativa: 2")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Tentativa: 3")));
    EXPECT_FALSE(textos.contains(QStringLiteral("Enviando email...")));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_EQ(linhasRegistro(), 0);
    EXPECT_TRUE(apiFalsa.requisicoes().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

TEST_F(ContabilidadeCTE, MesSemCTeFicaRegistradoSemArquivos)
{
    guardado(11, 3, em(10, 10), "100", 100); // October's
    struct Caso {
        bool automatico;
    };
    for (const Caso caso : {Caso{false}, Caso{true}}) {
        SCOPED_TRACE(caso.automatico);
        executa(QStringLiteral("DELETE FROM RELATORIO_XML"));
        if (!caso.automatico)
            roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foram encontrados XMLs para envio!"));
        TCTE c = servico();
        c.EnvioXMLAuto = caso.automatico;
        EXPECT_EQ(c.EnviarXMLContabilidade(QDate(2026, 11, 5)), 0);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(linhasRegistro(), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT MODELO FROM RELATORIO_XML")).asInteger(), 57);
        EXPECT_FALSE(valor(QStringLiteral("SELECT POSSUI FROM RELATORIO_XML")).asBoolean());
        EXPECT_TRUE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());
        ASSERT_FALSE(apiFalsa.requisicoes().isEmpty());
        EXPECT_FALSE(QJsonDocument::fromJson(apiFalsa.requisicoes().last().corpo).object().value("emitido").toBool());
    }
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

// A stored text that cannot be read (broken off, or a garbled value) is listed as
// such, with its status, and its value never enters the total.
TEST_F(ContabilidadeCTE, ResumoMarcaXmlIlegivelForaDoTotal)
{
    QString chave;
    const int bom = guardado(11, 3, em(10), "300", 100, &chave);
    const QString xml = valor(QStringLiteral("SELECT XML FROM CTE WHERE ID = :ID"), {{"ID", bom}}).asString();
    const int cortado = semXML(12, 100, em(11));
    executa(QStringLiteral("UPDATE CTE SET XML = :X WHERE ID = :ID"), {{"X", xml.left(xml.size() / 2)}, {"ID", cortado}});
    const int virgula = semXML(13, 100, em(12));
    QString garbled = xml;
    garbled.replace(QStringLiteral("<vRec>300.00</vRec>"), QStringLiteral("<vRec>300,00</vRec>"));
    ASSERT_NE(garbled, xml);
    executa(QStringLiteral("UPDATE CTE SET XML = :X WHERE ID = :ID"), {{"X", garbled}, {"ID", virgula}});
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString resumo = servico().ExportarMes(QDate(2026, 11, 30), d.path());
    EXPECT_EQ(lerArquivo(resumo).split(QStringLiteral("\r\n")),
              (QStringList{ResumoNovembro.first(),
                           QStringLiteral("11;10/11/2026;PRESTACAO DE SERVICO DE TRANSPORTE;DESTINO COMERCIO LTDA;"
                                          "45.678.901/0001-75;SAO PAULO;SP;300,00;100"),
                           QStringLiteral("0;01/11/2026;XML Inválido;;00.000.000/0000-00;;;0,00;100"),
                           QStringLiteral("0;01/11/2026;XML Inválido;;00.000.000/0000-00;;;0,00;100"),
                           QStringLiteral(";;;;;;;;"), QStringLiteral(";;;;;;Total;300,00"), QString()}));
}

// One authorised CT-e by e-mail: its DACTE and XML written afresh (an earlier run's
// files are never sent) into a folder of its own, gone afterwards.
TEST_F(ContabilidadeCTE, EmailAoTomadorComDacteEXmlNovos)
{
    QString chave;
    const int id = guardado(11, 3, em(10), "1500.50", 100, &chave);
    const QString guardadoXml = valor(QStringLiteral("SELECT XML FROM CTE WHERE ID = :ID"), {{"ID", id}}).asString();
    // Stale files of an earlier run under the old folder's names.
    ASSERT_TRUE(QDir(term.pasta.path()).mkpath(QStringLiteral("temp_CTE")));
    for (const QString &nome : {chave + QStringLiteral(".xml"), chave + QStringLiteral("-cte.pdf")}) {
        QFile f(QDir(term.pasta.path()).filePath(QStringLiteral("temp_CTE/") + nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("velho");
    }
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = 'tomador@cliente.test' WHERE ID = :ID"), {{"ID", tomador}});

    BaseDoTeste base;
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do tomador"), true,
                    QStringLiteral("financeiro@cliente.test"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    TCTE c = servico();
    c.ID_CTE = id;
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(c.CHAVE, chave);
    EXPECT_EQ(base.textos(6).last(), QStringLiteral("Email enviado com sucesso!!!"));
    auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens.first().value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("loja@loja.test"), QStringLiteral("financeiro@cliente.test")}));
    const QJsonArray anexos = mensagens.first().value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    // The DACTE under its own PDF name.
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), chave + QStringLiteral("-cte.pdf"));
    const QByteArray pdf = QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    guardaParaExame(QStringLiteral("email-tomador.pdf"), pdf);
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), chave + QStringLiteral(".xml"));
    const QString recebido =
        QString::fromUtf8(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1()));
    EXPECT_TRUE(recebido.contains(QStringLiteral("<cStat>100</cStat>"))) << recebido.left(200).toStdString();
    EXPECT_TRUE(recebido.contains(chave));
    // The stored document, under the XML declaration the export writes.
    EXPECT_EQ(recebido.mid(recebido.indexOf(QLatin1String("<cteProc"))), guardadoXml);
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_CTE")});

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
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = NULL WHERE ID = :ID"), {{"ID", tomador}});
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 3);
    EXPECT_EQ(mensagens.last().value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("loja@loja.test")}));
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_CTE")});
}

TEST_F(ContabilidadeCTE, SoCTeAutorizadoVaiAoTomador)
{
    struct Caso {
        int cstat;
    };
    int numero = 20;
    for (const Caso caso : {Caso{101}, Caso{204}, Caso{0}}) {
        SCOPED_TRACE(caso.cstat);
        TCTE c = servico();
        c.ID_CTE = guardado(++numero, 3, em(10), "100", caso.cstat);
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Só é permitido o envio de CTEs autorizadas!"));
        c.EnviarEmailTomador();
        EXPECT_TRUE(roteiro->cumprido());
    }
    // A row without a document.
    TCTE c = servico();
    c.ID_CTE = semXML(30, 0, em(10));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encotrado!"));
    c.EnviarEmailTomador();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

} // namespace
