// The moments of a manifest whose row was saved on a machine whose clock runs in UTC
// (the row keeps the machine's clock): the key, the XML, the model and the DAMDFE
// printed at the issue tell the issuer state's date and clock (SC, -03:00), the
// instant kept, as the reprint from the stored XML does; and its closure is dated on
// the issuer's day.
#include "FixturaMDF.h"
#include "AutoridadeMDF.h"

#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "testutil/FusoDaMaquina.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/schemas/ValidacaoSchema.h"

namespace {

QString tagMDFe(const QByteArray &xml, const char *nome)
{
    const QStringList l =
        TextosXPath(xml, (QByteArray("//m:ide/m:") + nome).constData(), "m", "http://www.portalfiscal.inf.br/mdfe");
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

class MomentoMDFe : public EmissaoMDF
{
protected:
    // The row's moments as the editor's save leaves them: the machine's clock.
    void momentos(int id, const char *dhEmi, const char *dhIniViagem)
    {
        const auto local = [](const char *texto) {
            return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        executa(QStringLiteral("UPDATE MDF SET DHEMI = :E, DHINIVIAGEM = :V WHERE ID = :ID"),
                {{"E", local(dhEmi)}, {"V", local(dhIniViagem)}, {"ID", id}});
    }
    int novo(int numero)
    {
        const int id = linha(1, numero);
        filhos(id, {{55, chaveValida(QStringLiteral("4212121122233300018155001000000001112345678"))}});
        executa(QStringLiteral("UPDATE MDF SET CSTAT = 0, NPROT = '', XMOTIVO = '' WHERE ID = :ID"), {{"ID", id}});
        return id;
    }

    FusoDaMaquina utc{"UTC"};
};

struct CasoMontagem {
    const char *nome;
    bool contingencia;
    const char *tpEmis;
};

void PrintTo(const CasoMontagem &c, std::ostream *os) { *os << c.nome; }

class MomentoMDFeMontagem : public MomentoMDFe, public ::testing::WithParamInterface<CasoMontagem>
{
};

// A row saved at 01:30 on 1 December in UTC is a manifest of the state's 30 November:
// the key's year and month follow the written dhEmi, and the model holds the written
// date and clock of dhEmi and of the trip's start.
TEST_P(MomentoMDFeMontagem, AtTheTurnOfTheMonthTheKeyAndTheModelFollowTheWrittenMoments)
{
    const CasoMontagem &c = GetParam();
    cfg().setNF_Contigencia(c.contingencia);
    const int id = novo(3101);
    momentos(id, "2026-12-01 01:30:00", "2026-12-01 02:00:00");
    mdfe::TZIDeMDFe componente;
    TMDF m = mdf();
    m.ID_MDF = id;
    m.GeraMDFe(componente, true);
    const QByteArray xml = componente.Manifestos().Items(0)->XMLAssinado().toUtf8();
    const mdfe::TMDFe &modelo = componente.Manifestos().Items(0)->MDFe();

    EXPECT_EQ(tagMDFe(xml, "dhEmi"), QStringLiteral("2026-11-30T22:30:00-03:00"));
    EXPECT_EQ(tagMDFe(xml, "dhIniViagem"), QStringLiteral("2026-11-30T23:00:00-03:00"));
    const QString chave = componente.Manifestos().Items(0)->NumID();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(2, 4), QStringLiteral("2611"));
    const QString dhEmi = tagMDFe(xml, "dhEmi");
    EXPECT_EQ(chave.mid(2, 4), dhEmi.mid(2, 2) + dhEmi.mid(5, 2)) << "the key and dhEmi in different months";
    EXPECT_EQ(chave.mid(34, 1), QString::fromLatin1(c.tpEmis));
    EXPECT_EQ(modelo.ide.dhEmi, QDateTime(QDate(2026, 12, 1), QTime(1, 30))) << "the instant changed";
    EXPECT_EQ(modelo.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("30/11/2026 22:30:00"));
    EXPECT_EQ(modelo.ide.dhEmi.offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(modelo.ide.dhIniViagem.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
              QStringLiteral("30/11/2026 23:00:00"));
}

INSTANTIATE_TEST_SUITE_P(, MomentoMDFeMontagem,
                         ::testing::Values(CasoMontagem{"Normal", false, "1"},
                                           CasoMontagem{"Contingency", true, "2"}),
                         [](const ::testing::TestParamInfo<CasoMontagem> &i) { return std::string(i.param.nome); });

struct CasoImpressao {
    const char *nome;
    const char *linha;   // the row's DHEMI, the machine's clock in UTC
    const char *dhEmi;   // as the manifest writes it
    const char *impresso;
    const char *relogio; // the machine's clock as a printout made from it shows it
};

void PrintTo(const CasoImpressao &c, std::ostream *os) { *os << c.nome; }

class MomentoMDFeImpressao : public MomentoMDFe, public ::testing::WithParamInterface<CasoImpressao>
{
protected:
    // The recorded printout as a PDF in the test folder: its text on one line.
    QString textoDoPdf(const relatorio::Documento &doc, const QString &nome)
    {
        return ImpressaoGravada::TextoDoPdf(doc, arquivos.filePath(nome));
    }

    ImpressaoGravada::SaidaGravada saida;
};

// The DAMDFE printed at "Transmitir" in contingency travels with the cargo: it shows
// the date and clock of the manifest's dhEmi, as the reprint from the list does, not
// the machine's clock.
TEST_P(MomentoMDFeImpressao, TheContingencyDAMDFEAndItsReprintShowTheManifestsDhEmi)
{
    const CasoImpressao &c = GetParam();
    const int id = novo(3201);
    momentos(id, c.linha, c.linha);
    cfg().setNF_Contigencia(true);
    TMDF m = mdf();
    m.ID_MDF = id;
    m.Transmite(id, 0);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(valor(QStringLiteral("SELECT CSTAT FROM MDF WHERE ID = :ID"), {{"ID", id}}).asInteger(), 99);
    const QByteArray xml =
        valor(QStringLiteral("SELECT XML FROM MDF WHERE ID = :ID"), {{"ID", id}}).asString().toUtf8();
    const QString dhEmi = tagMDFe(xml, "dhEmi");
    EXPECT_EQ(dhEmi, QString::fromLatin1(c.dhEmi));
    // The manifest's own date and clock, read from what it carries.
    const QString doManifesto =
        QDateTime::fromString(dhEmi, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    EXPECT_EQ(doManifesto, QString::fromLatin1(c.impresso));
    ASSERT_EQ(saida.pedidos.size(), 1u);

    TMDF lista = mdf();
    lista.ID_MDF = id;
    lista.Imprime();
    ASSERT_EQ(saida.pedidos.size(), 2u);
    const char *nomes[] = {"transmitir", "reimpressao"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(nomes[i]);
        const QString texto = textoDoPdf(saida.pedidos[i].documento,
                                         QStringLiteral("damdfe-%1-%2.pdf").arg(QLatin1String(c.nome),
                                                                                QLatin1String(nomes[i])));
        EXPECT_TRUE(texto.contains(doManifesto)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QString::fromLatin1(c.relogio))) << texto.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    , MomentoMDFeImpressao,
    ::testing::Values(CasoImpressao{"Evening", "2026-12-10 22:26:59", "2026-12-10T19:26:59-03:00",
                                    "10/12/2026 19:26:59", "10/12/2026 22:26"},
                      CasoImpressao{"TurnOfTheMonth", "2026-12-01 01:30:00", "2026-11-30T22:30:00-03:00",
                                    "30/11/2026 22:30:00", "01/12/2026 01:30"}),
    [](const ::testing::TestParamInfo<CasoImpressao> &i) { return std::string(i.param.nome); });

struct CasoEncerramento {
    const char *nome;
    const char *relogio;  // the machine's clock, in UTC, at the closure
    const char *dhEvento; // as the event writes it, at the issuer's offset
    const char *dtEnc;
};

void PrintTo(const CasoEncerramento &c, std::ostream *os) { *os << c.nome; }

class EncerramentoNoFuso : public EmissaoMDFAutoridade, public ::testing::WithParamInterface<CasoEncerramento>
{
protected:
    FusoDaMaquina utc{"UTC"};
};

// The closure sent from a machine whose clock runs in UTC carries the issuer's date
// of the closing moment, the one its dhEvento is written in: an evening closure at
// the issuer is not dated the next day.
TEST_P(EncerramentoNoFuso, TheClosingDateIsTheIssuersDateOfTheClosingMoment)
{
    const CasoEncerramento &c = GetParam();
    const int id = autorizado();
    TMDF m = operacao(id);
    const QDateTime relogio =
        QDateTime::fromString(QString::fromLatin1(c.relogio), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(relogio.isValid());
    m.Agora = [relogio] { return relogio; };
    m.Encerra();
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 135);
    const auto enviados = pedidos(AutoridadeMDFe::CaminhoEvento);
    ASSERT_EQ(enviados.size(), 1);
    const QString pedido = QString::fromUtf8(enviados[0].pedido);
    const QString dhEvento = entre(pedido, QStringLiteral("dhEvento"));
    EXPECT_EQ(dhEvento, QString::fromLatin1(c.dhEvento));
    EXPECT_EQ(entre(pedido, QStringLiteral("dtEnc")), QString::fromLatin1(c.dtEnc));
    EXPECT_EQ(entre(pedido, QStringLiteral("dtEnc")), dhEvento.left(10)) << "closed on another day than its event";
}

INSTANTIATE_TEST_SUITE_P(
    , EncerramentoNoFuso,
    ::testing::Values(CasoEncerramento{"EveningAtTheIssuerAfterMidnightInUtc", "2026-12-11 01:30:00",
                                       "2026-12-10T22:30:00-03:00", "2026-12-10"},
                      CasoEncerramento{"AfternoonAtTheIssuer", "2026-12-11 15:00:00", "2026-12-11T12:00:00-03:00",
                                       "2026-12-11"}),
    [](const ::testing::TestParamInfo<CasoEncerramento> &i) { return std::string(i.param.nome); });

} // namespace
