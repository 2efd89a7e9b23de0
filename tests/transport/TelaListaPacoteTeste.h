#pragma once

// The list screens' package to the accountant and e-mail to the taker, for each
// family: the unattended start-up run (the main window's opener with "ApurarXML"),
// the package asked for by the operator and the e-mail to the taker, against the
// SMTP peer and the maker's web API stand-in.
#include "PacoteContador.h"
#include "TelaListaConhecimentoTeste.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

template <class F>
class PacoteTela : public TelaLista<F>
{
protected:
    void SetUp() override
    {
        TelaLista<F>::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        ConfiguraPeersPacote(this->cfg(), tls, smtp, apiFalsa);
    }
    void TearDown() override
    {
        DesfazPeersPacote();
        TelaLista<F>::TearDown();
    }
    static QDate mesPassado()
    {
        const QDate d = QDate::currentDate().addMonths(-1);
        return QDate(d.year(), d.month(), 10);
    }
    // An authorised row moved to `data`.
    int autorizadaEm(int numero, const QDate &data)
    {
        const int id = this->autorizada(numero);
        this->executa(QStringLiteral("UPDATE %1 SET DHEMI = :D WHERE ID = :ID").arg(this->tabela()),
                      {{"D", QDateTime(data, QTime(9, 30))}, {"ID", id}});
        return id;
    }
    QString zip(const QDate &mes) const
    {
        return QDir(this->term.pasta.path())
            .filePath(QStringLiteral("xmls_env_contab/Xml_%1_%2.zip").arg(this->tabela(), mes.toString(QStringLiteral("yyyyMM"))));
    }
    int registros(const QDate &mes)
    {
        return this->valor(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML WHERE MODELO = :M AND "
                                          "EXTRACT(MONTH FROM PERIODO) = :MES AND EXTRACT(YEAR FROM PERIODO) = :ANO"),
                           {{"M", F::Modelo}, {"MES", mes.month()}, {"ANO", mes.year()}})
            .asInteger();
    }

    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    ApiFalsa apiFalsa{tls};
};

TYPED_TEST_SUITE_P(PacoteTela);

// At start-up the main window opens the list through its opener with "ApurarXML":
// last month's package goes to the accountant with no question and no message, the
// month is recorded, and the screen closes by itself.
TYPED_TEST_P(PacoteTela, StartUpSendsLastMonthsPackageUnattendedAndCloses)
{
    using F = TypeParam;
    const QDate mes = this->mesPassado();
    this->autorizadaEm(1, mes);
    ConectarTransporte();
    ASSERT_TRUE(TRegistroFormularios::abre(QString::fromUtf8(F::Sigla) == QStringLiteral("CTE")
                                               ? QStringLiteral("TFormCTE")
                                               : QStringLiteral("TFormCTEOS"),
                                           nullptr, {{QStringLiteral("ApurarXML"), true}}));
    // (abre returns once the screen has closed)
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(this->roteiro->mostrados().isEmpty()) << this->roteiro->textos().join(QStringLiteral("\n")).toStdString();
    ConfereEmailPacote(this->smtp, QJsonArray({QStringLiteral("contador@escritorio.test")}), this->zip(mes));
    EXPECT_EQ(this->registros(mes), 1);
    EXPECT_FALSE(this->apiFalsa.requisicoes().isEmpty());
    EXPECT_FALSE(this->pausas.isEmpty()) << "the package's pauses are the screen's";
}

// Asked for by the operator: the question, the month shown, the success told; a
// document of the month still pending stops the package and is selected.
TYPED_TEST_P(PacoteTela, PackageAskedForSendsTheMonthShownOrSelectsTheDocumentToCorrect)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QDate mes = this->mesPassado();
    const int enviada = this->autorizadaEm(1, mes);
    auto &t = this->abre();
    filho<QDateEdit>(&t, "dtpPeriodo")->setDate(mes);
    ASSERT_EQ(t.Quantidade(), 1);
    this->roteiro->espera(Dialogos::Tipo::Confirmacao,
                          S("Deseja enviar os XMLs das ") + S(F::Plural) + S(" para a contabilidade?"), true);
    this->roteiro->espera(Dialogos::Tipo::Aviso, S(F::AvisoPacote));
    clica(&t, "btnMandarContabilidade");
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    ConfereEmailPacote(this->smtp, QJsonArray({S("contador@escritorio.test")}), this->zip(mes));
    EXPECT_EQ(this->registros(mes), 1);
    EXPECT_TRUE(t.isEnabled());
    EXPECT_FALSE(filho<QProgressBar>(&t, "ProgressBarra")->isVisible());

    // A pending document in the month: told, nothing sent, and it is selected.
    const int pendente = this->nova(9, QDateTime(mes, QTime(11, 0)));
    t.AtualizaLista(enviada);
    ASSERT_EQ(this->atual(), enviada);
    this->roteiro->espera(Dialogos::Tipo::Confirmacao,
                          S("Deseja enviar os XMLs das ") + S(F::Plural) + S(" para a contabilidade?"), true);
    this->roteiro->espera(Dialogos::Tipo::Aviso, S(F::AvisoCorrecao));
    clica(&t, "btnMandarContabilidade");
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    EXPECT_EQ(this->smtp.mensagens().size(), 1);
    EXPECT_EQ(this->atual(), pendente);
}

// The e-mail to the taker: the DACTE and the XML of the selected document.
TYPED_TEST_P(PacoteTela, TakerMailCarriesTheDacteAndTheXml)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int id = this->autorizada(1);
    this->executa(S("UPDATE CLIENTES SET EMAIL = 'tomador@cliente.test' WHERE ID = :ID"), {{"ID", this->tomador}});
    auto &t = this->abre();
    this->seleciona(id);
    this->roteiro->espera(Dialogos::Tipo::Confirmacao,
                          S("Deseja enviar a ") + S(F::Sigla) + S(" por email para o Tomador?"), true);
    this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite o email do tomador"), true,
                          S("financeiro@cliente.test"));
    this->roteiro->espera(Dialogos::Tipo::Aviso, S("Email enviado com sucesso!"));
    clica(&t, "btnEnviarEmailTomador");
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    const auto mensagens = this->smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens.first().value("rcpt_tos").toArray(),
              QJsonArray({S("loja@loja.test"), S("financeiro@cliente.test")}));
    const QString chave = this->col(id, "CHAVE").asString();
    const QJsonArray anexos = mensagens.first().value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), chave + S("-cte.pdf"));
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), chave + S(".xml"));
    EXPECT_TRUE(t.isEnabled());
    EXPECT_FALSE(filho<QProgressBar>(&t, "ProgressBarra")->isVisible());
}

REGISTER_TYPED_TEST_SUITE_P(PacoteTela, StartUpSendsLastMonthsPackageUnattendedAndCloses,
                            PackageAskedForSendsTheMonthShownOrSelectsTheDocumentToCorrect,
                            TakerMailCarriesTheDacteAndTheXml);

} // namespace
