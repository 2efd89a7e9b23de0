// The CT-e of a month for the accountant (the summary line by line, the archive and
// its names, the e-mail received by the SMTP peer, the month recorded and posted to
// the web API stand-in) and one authorised CT-e e-mailed to its taker.
#include "FixturaCTE.h"

#include "../FixturaPacoteTransporte.h"

#include "app/QVBase.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "platform/gui/Dialogos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <tuple>

namespace {

class ContabilidadeCTE : public FixturaPacote<EmissaoCTE>
{
protected:
    void SetUp() override
    {
        FixturaPacote::SetUp();
        if (HasFatalFailure())
            return;
        partes();
    }

    TCTE servico() { return comRelogio(cte()); }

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
        const QString k = componente.Conhecimentos().Items(0)->NumID();
        const QString xml = processado(QStringLiteral("cteProc"), QStringLiteral("CTe"),
                                       componente.Conhecimentos().Items(0)->XMLAssinado(), k, "141260000000123", cstat);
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
    QString arquivoZip(const char *mes) const { return arquivoDoMes("CTE", mes); }
    // CT-e `id`, of key `chave`, e-mailed to its taker, the operator typing
    // "financeiro@cliente.test" for the address; the service that sent it.
    TCTE enviaAoTomador(int id, const QString &chave)
    {
        roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do tomador"), true,
                        QStringLiteral("financeiro@cliente.test"));
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
        TCTE c = servico();
        c.ID_CTE = id;
        c.EnviarEmailTomador();
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(c.CHAVE, chave);
        return c;
    }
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
    arquivosVelhos(QStringLiteral("temp_xml_CTE"), {chaveA + QStringLiteral(".xml")}, "<velho/>");
    ASSERT_FALSE(HasFatalFailure());

    BaseDoTeste base;
    confereEnvioDoMes(base, "CTE", [this] { return servico().EnviarXMLContabilidade(QDate(2026, 11, 20)); });
    EXPECT_EQ(base.textos(4), (QStringList{QStringLiteral("Número CTE: 11"), QStringLiteral("Número CTE: 12"),
                                           QStringLiteral("Número CTE: 0"), QStringLiteral("Número CTE: 14")}));

    // The archive: the month's XML as stored, the cancelled one marked, the one
    // without XML empty under its row's name, and the summary.
    const QString zip = arquivoZip("202611");
    const QMap<QString, QByteArray> porNome = conteudoPorNome(zip, QStringLiteral("Xml_CTE_202611.zip"));
    EXPECT_EQ(porNome.keys(),
              (QStringList{chaveA + QStringLiteral(".xml"), chaveB + QStringLiteral("_cancelada.xml"),
                           chaveD + QStringLiteral(".xml"), QStringLiteral("CTE%1.xml").arg(vazio),
                           QStringLiteral("Relatorio_CTE_202611.csv")}));
    EXPECT_EQ(QString::fromUtf8(porNome.value(chaveA + QStringLiteral(".xml"))),
              valor(QStringLiteral("SELECT XML FROM CTE WHERE CHAVE = :C"), {{"C", chaveA}}).asString());
    EXPECT_TRUE(porNome.value(QStringLiteral("CTE%1.xml").arg(vazio)).isEmpty());
    confereResumo(porNome.value(QStringLiteral("Relatorio_CTE_202611.csv")), ResumoNovembro);
    // The package's folder is gone; the old one is left as it was.
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_xml_CTE")});

    // The e-mail to the accountant, the archive attached.
    ConfereEmailPacote(smtp, QJsonArray({QStringLiteral("contador@escritorio.test")}), zip);

    // The month recorded for model 57 with files, and posted to the maker.
    ASSERT_EQ(apiFalsa.requisicoes().size(), 1);
    confereRegistro(57, true);

    // The summary alone, written where it is asked for, is the same.
    confereResumoAvulso(
        "CTE", [this](const QString &pasta) { return servico().ExportarMes(QDate(2026, 11, 3), pasta); },
        ResumoNovembro);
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
    nadaEnviado();
}

// A package that cannot be zipped is told, and nothing is sent or recorded: no
// earlier archive goes out in its place and the month is not marked delivered.
TEST_F(ContabilidadeCTE, PacoteQueNaoCompactaNaoEnviaNemRegistra)
{
    guardado(11, 3, em(10), "100", 100);
    // The archive's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(arquivoZip("202611")));
    confereSemCompactar(QStringLiteral("Não foi possível compactar os XMLs CTEs"),
                        [this] { return servico().EnviarXMLContabilidade(QDate(2026, 11, 1)); });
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
        confereRegistro(57, false);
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
    arquivosVelhos(QStringLiteral("temp_CTE"), {chave + QStringLiteral(".xml"), chave + QStringLiteral("-cte.pdf")},
                   "velho");
    ASSERT_FALSE(HasFatalFailure());
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = 'tomador@cliente.test' WHERE ID = :ID"), {{"ID", tomador}});

    BaseDoTeste base;
    TCTE c = enviaAoTomador(id, chave);
    EXPECT_EQ(base.textos(6).last(), QStringLiteral("Email enviado com sucesso!!!"));
    auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens.first().value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("loja@loja.test"), QStringLiteral("financeiro@cliente.test")}));
    // The DACTE under its own PDF name, then the XML.
    const auto anexos = anexosAoTomador(mensagens.first(), chave);
    ASSERT_TRUE(anexos);
    const auto &[pdf, recebido] = *anexos;
    guardaParaExame(QStringLiteral("email-tomador.pdf"), pdf);
    EXPECT_TRUE(recebido.contains(QStringLiteral("<cStat>100</cStat>"))) << recebido.left(200).toStdString();
    EXPECT_TRUE(recebido.contains(chave));
    // The stored document, under the XML declaration the export writes.
    EXPECT_EQ(recebido.mid(recebido.indexOf(QLatin1String("<cteProc"))), guardadoXml);
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_CTE")});

    // The company's own address, a closed dialog, a taker without an address.
    confereDestinosDoTomador([&c] { c.EnviarEmailTomador(); }, tomador, Valor(), QStringLiteral("temp_CTE"));
}

// An issuer whose CNPJ holds letters: the files of the package and of the e-mail
// keep the key's letters (its digits alone could name two documents alike).
TEST_F(ContabilidadeCTE, ChaveComLetrasNomeiaOsArquivosDoPacoteEDoEmail)
{
    QString numerica;
    const int id = guardado(11, 3, em(10), "1500.50", 100, &numerica);
    // The stored document as the issuer 12ABC34501DE35 would have it.
    const QString corpo = numerica.left(6) + QStringLiteral("12ABC34501DE35") + numerica.mid(20, 23);
    const QString chave = corpo + QString::number(ZIDeDFeUtil::Modulo11(corpo));
    const QString xml = valor(QStringLiteral("SELECT XML FROM CTE WHERE ID = :ID"), {{"ID", id}}).asString();
    executa(QStringLiteral("UPDATE CTE SET CHAVE = :C, XML = :X WHERE ID = :ID"),
            {{"C", chave}, {"X", QString(xml).replace(numerica, chave)}, {"ID", id}});

    BaseDoTeste base;
    confereEnvioDoMes(base, "CTE", [this] { return servico().EnviarXMLContabilidade(QDate(2026, 11, 20)); });
    const QMap<QString, QByteArray> porNome = conteudoPorNome(arquivoZip("202611"), QStringLiteral("Xml_CTE_202611.zip"));
    EXPECT_EQ(porNome.keys(), (QStringList{chave + QStringLiteral(".xml"), QStringLiteral("Relatorio_CTE_202611.csv")}));

    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = 'tomador@cliente.test' WHERE ID = :ID"), {{"ID", tomador}});
    enviaAoTomador(id, chave);
    auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 2);
    const auto anexos = anexosAoTomador(mensagens.last(), chave);
    ASSERT_TRUE(anexos);
    EXPECT_TRUE(anexos->second.contains(chave));
}

TEST_F(ContabilidadeCTE, SoCTeAutorizadoVaiAoTomador)
{
    int numero = 20;
    confereSoAutorizadoVaiAoTomador(
        "CTEs", [&](int cstat) { return guardado(++numero, 3, em(10), "100", cstat); },
        [this] { return semXML(30, 0, em(10)); },
        [this](int id) {
            TCTE c = servico();
            c.ID_CTE = id;
            c.EnviarEmailTomador();
        });
}

} // namespace
