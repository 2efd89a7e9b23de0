/*
 * Lets the user choose a period and a fiscal report type and previews the report. The constructor
 * proposes the current month and leaves the type unselected; btnGerarClick checks the choice, then
 * hands the dates to the report form.
 */
#include "backoffice/UnitRelatFiscal.h"

#include "app/QVBase.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/UnitReportRelat.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>

#include <memory>

namespace {

using ::Literais::S;

} // namespace

TFormRelatFiscal::TFormRelatFiscal(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormRelatFiscal"));
    setWindowTitle(S("Relatórios Fiscais"));
    resize(520, 140);

    QGroupBox *periodo = ControlesTela::periodo(this, dtpInicio, dtpFim);
    auto *tipos = new QGroupBox(S("Tipo de Relatório"), this);
    tipos->setObjectName(S("GroupBoxTipos"));
    ComboBoxTipos = new QComboBox(tipos);
    ComboBoxTipos->setObjectName(S("ComboBoxTipos"));
    ComboBoxTipos->addItem(S("Somas por CFOP no Período"), int(SomasPorCFOP));
    // No type is preselected, so btnGerarClick can insist on a deliberate choice.
    ComboBoxTipos->setCurrentIndex(-1);
    (new QHBoxLayout(tipos))->addWidget(ComboBoxTipos);
    btnGerar = ControlesTela::botao(this, "btnGerar", "Gerar");

    auto *g = new QGridLayout(this);
    g->addWidget(periodo, 0, 0);
    g->addWidget(tipos, 0, 1);
    g->addWidget(btnGerar, 1, 1, Qt::AlignRight);

    const QDate hoje = QDate::currentDate();
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
    connect(btnGerar, &QPushButton::clicked, this, [this] { Protegido([this] { btnGerarClick(); }); });
    AplicaPadroes();
}

TFormRelatFiscal::~TFormRelatFiscal() = default;

void TFormRelatFiscal::btnGerarClick()
{
    if (ComboBoxTipos->currentIndex() < 0) {
        TQVBase::Aviso(QStringLiteral("Escolha o tipo de relatório a gerar!"));
        ComboBoxTipos->setFocus();
        return;
    }
    // The type is compared by the item's data, not its position, so entries can be reordered
    // freely.
    if (ComboBoxTipos->currentData().toInt() != SomasPorCFOP)
        return;
    // The report form is deleted when this method returns. Its period must be set before Visualiza
    // is called.
    auto f = std::make_unique<TFormReportRelat06>(this);
    f->setDono(this);
    f->Inicio = dtpInicio->date();
    f->Fim = dtpFim->date();
    f->Visualiza();
}
