// Every screen the program registers, and every window they open from inside,
// opens within a 1366x768 laptop screen less its task bar and its title bar: none
// leaves its fields or its buttons below the edge.
#include "app/RegistraFormulariosApp.h"
#include "app/RegistroFormularios.h"
#include "backoffice/RegistraFormulariosBackoffice.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "masterdata/RegistraFormulariosCadastros.h"
#include "platform/gui/Dialogos.h"
#include "pos/RegistraFormulariosPDV.h"
#include "transport/ConexoesTransporte.h"
#include "fiscal/UnitNF_CartaCorrecao.h"
#include "fiscal/UnitNF_Duplicatas.h"
#include "fiscal/UnitNF_GerarChave.h"
#include "fiscal/UnitNF_Intermed.h"
#include "fiscal/UnitNF_Itens.h"
#include "fiscal/UnitNF_LocalEntregaRetirada.h"
#include "fiscal/UnitNF_Referenciada.h"
#include "fiscal/UnitNF_Transporte.h"
#include "transport/mdfe/UnitMDF_Condutores.h"
#include "transport/mdfe/UnitMDF_Descargas.h"
#include "transport/mdfe/UnitMDF_Reboques.h"
#include "transport/mdfe/UnitMDF_Seguros.h"

#include "BancoTelas.h"
#include "Telas.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <memory>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Answers every box the way that opens nothing more: warnings taken, questions and
// input boxes declined.
class RecusaTudo : public Dialogos::Servico
{
public:
    RecusaTudo() : m_anterior(Dialogos::atual()) { Dialogos::instalar(this); }
    ~RecusaTudo() override { Dialogos::instalar(m_anterior); }
    Dialogos::Resposta responder(const Dialogos::Pedido &) override { return {}; }

private:
    Dialogos::Servico *m_anterior;
};

// Measures each window as it is shown and closes it right after, past any question
// its own closing would ask.
class MedeJanelas : public QObject
{
public:
    MedeJanelas() { qApp->installEventFilter(this); }
    ~MedeJanelas() override { qApp->removeEventFilter(this); }

    QString tela;
    QStringList medidas;   // "screen: window", one per window shown
    QStringList problemas; // the windows that do not fit

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        auto *d = qobject_cast<QDialog *>(obj);
        if (ev->type() == QEvent::Show && d && d->isWindow()) {
            const QString janela = QString::fromLatin1(d->metaObject()->className());
            medidas << tela + QStringLiteral(": ") + janela;
            const QString falha = Telas::naoCabe(d);
            if (!falha.isEmpty())
                problemas << tela + QStringLiteral(" (") + janela + QStringLiteral("): ") + falha;
            QTimer::singleShot(0, d, [d] { d->QDialog::done(QDialog::Rejected); });
        }
        return QObject::eventFilter(obj, ev);
    }
};

class TelasCabemNaTelaTest : public BancoTelasTest
{
protected:
    void SetUp() override
    {
        BancoTelasTest::SetUp();
        if (HasFatalFailure())
            return;
        config->setID_Usuario(1);
        TRegistroFormularios::limpa();
        ConectarApp();
        ConectarCadastros();
        ConectarPDV();
        ConectarBackoffice();
        ConectarFiscal();
        ConectarTransporte();
    }
    void TearDown() override
    {
        TRegistroFormularios::limpa();
        BancoTelasTest::TearDown();
    }
};

TEST_F(TelasCabemNaTelaTest, EveryRegisteredScreenFitsALaptopScreen)
{
    const QStringList telas = TRegistroFormularios::registrados();
    // The program's own screens, from every subsystem, are there.
    for (const char *nome : {"TFormConfig", "TFormClientes", "TFormCaixa", "TFormVendas", "TFormNF", "TFormCTE",
                             "TFormCTEOS", "TFormMDF"})
        EXPECT_TRUE(telas.contains(QLatin1String(nome))) << nome;

    RecusaTudo dialogos;
    MedeJanelas medidor;
    QWidget dono;
    for (const QString &nome : telas) {
        medidor.tela = nome;
        TRegistroFormularios::abre(nome, &dono);
    }
    // every registered screen was opened and measured, none left out
    QStringList semMedida;
    for (const QString &nome : telas)
        if (std::none_of(medidor.medidas.cbegin(), medidor.medidas.cend(),
                         [&nome](const QString &m) { return m.startsWith(nome + QStringLiteral(": ")); }))
            semMedida << nome;
    EXPECT_TRUE(semMedida.isEmpty()) << "not measured: " << semMedida.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(medidor.problemas.isEmpty()) << medidor.problemas.join(QLatin1Char('\n')).toStdString();
}

// The windows the screens open from inside (the NF-e editor's groups, the
// manifest's lists) fit as well: "Frete / Transporte" opened at 820x760.
TEST_F(TelasCabemNaTelaTest, EveryWindowOpenedFromAScreenFitsALaptopScreen)
{
    const std::pair<const char *, std::function<QDialog *(QWidget *)>> janelas[] = {
        {"Frete / Transporte", [](QWidget *d) { return new TFormNF_Transporte(d); }},
        {"Transportadoras", [](QWidget *d) { return new TFormNF_ConsultaTransportadoras(d); }},
        {"Itens da NF", [](QWidget *d) { return new TFormNF_Itens(d); }},
        {"Duplicatas", [](QWidget *d) { return new TFormNF_Duplicatas(d); }},
        {"Intermediador", [](QWidget *d) { return new TFormNF_Intermed(d); }},
        {"Local de entrega e retirada", [](QWidget *d) { return new TFormNF_LocalEntregaRetirada(d); }},
        {"Referenciadas", [](QWidget *d) { return new TFormNF_Referenciada(d); }},
        {"Referenciadas de produtor", [](QWidget *d) { return new TFormNF_ReferenciadaProdutor(d); }},
        {"Carta de correção da NF", [](QWidget *d) { return new TFormNF_CartaCorrecao(d); }},
        {"Gerar chave", [](QWidget *d) { return new TFormNF_GerarChave(d); }},
        {"Condutores do MDF", [](QWidget *d) { return new TFormMDF_Condutores(d); }},
        {"Descargas do MDF", [](QWidget *d) { return new TFormMDF_Descargas(d); }},
        {"Reboques do MDF", [](QWidget *d) { return new TFormMDF_Reboques(d); }},
        {"Seguros do MDF", [](QWidget *d) { return new TFormMDF_Seguros(d); }},
    };
    RecusaTudo dialogos;
    MedeJanelas medidor;
    QWidget dono;
    for (const auto &[nome, cria] : janelas) {
        medidor.tela = QString::fromUtf8(nome);
        std::unique_ptr<QDialog> janela(cria(&dono));
        janela->exec();
        EXPECT_TRUE(std::any_of(medidor.medidas.cbegin(), medidor.medidas.cend(),
                                [&](const QString &m) { return m.startsWith(medidor.tela + QStringLiteral(": ")); }))
            << nome << " was not shown";
    }
    EXPECT_TRUE(medidor.problemas.isEmpty()) << medidor.problemas.join(QLatin1Char('\n')).toStdString();
}

} // namespace
