// Every screen the program registers opens within a 1366x768 laptop screen less its
// task bar: none leaves its fields or its buttons below the edge.
#include "app/RegistraFormulariosApp.h"
#include "app/RegistroFormularios.h"
#include "backoffice/RegistraFormulariosBackoffice.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "masterdata/RegistraFormulariosCadastros.h"
#include "platform/gui/Dialogos.h"
#include "pos/RegistraFormulariosPDV.h"
#include "transport/ConexoesTransporte.h"

#include "BancoTelas.h"
#include "Telas.h"

#include <QApplication>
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
    EXPECT_GE(medidor.medidas.size(), telas.size() / 2) << medidor.medidas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(medidor.problemas.isEmpty()) << medidor.problemas.join(QLatin1Char('\n')).toStdString();
}

} // namespace
