/*
 * Shows a set of ICMS values as text fields and writes them back to the CT-e when the form closes.
 * Each derived form passes a table of Campo entries, and every entry ties a field on screen to a
 * Currency member of TCTE. Loading, saving and finding a field all walk that table, so a new value
 * needs only a new entry. Activation loads the row, the buttons change only the screen, and done
 * saves before it lets the form close.
 */
#include "transport/cte/UnitCTE_ICMS.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "transport/UnitTransporte_Filhos.h"
#include "transport/cte/libCTE.h"
#include "platform/core/Literais.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

TFormCTE_ICMS::TFormCTE_ICMS(QWidget *parent, const char *nome, const char *titulo, const QList<Campo> &campos,
                             bool calcula)
    : TQVPadrao(parent), m_campos(campos), m_calcula(calcula)
{
    setObjectName(S(nome));
    setWindowTitle(S(titulo));
    auto *grade = new QGridLayout;
    int i = 0;
    for (const Campo &c : m_campos) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(c.nome));
        e->setMaxLength(10);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setText(S("0,00"));
        QGroupBox *g = KitTela::Moldura(this, c.titulo, e);
        g->setToolTip(S(c.dica));
        e->setToolTip(S(c.dica));
        // Two fields to a line, filled from the left: the fourth field (i = 3) goes to row 1,
        // column 1.
        grade->addWidget(g, i / 2, i % 2);
        // m_edits keeps the order of m_campos, and the rest of the class pairs the two lists by
        // index.
        m_edits << e;
        ++i;
    }
    btnCalcular = KitTela::Botao(this, S("btnCalcular"), S("Calcular"));
    btnCalcular->setToolTip(S("Carregar ICMS da regra cadastrada"));
    btnLimpar = KitTela::Botao(this, S("btnLimpar"), S("Limpar"));
    btnLimpar->setToolTip(S("Limpa Campos"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnCalcular);
    botoes->addWidget(btnLimpar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addStretch(1);
    raiz->addLayout(botoes);
    QWidget *anterior = nullptr;
    for (QWidget *w : QList<QWidget *>(m_edits.begin(), m_edits.end()) + QList<QWidget *>{btnCalcular, btnLimpar}) {
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }
    resize(420, sizeHint().height());

    AplicaPadroes();
    for (QLineEdit *e : std::as_const(m_edits)) {
        LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
        LigaSaida(e, &TQVPadrao::PadraoValorExit);
    }
    // The other-state form shows the two buttons without an action: disabled, so
    // the operator sees they do nothing.
    btnCalcular->setEnabled(m_calcula);
    btnLimpar->setEnabled(m_calcula);
    if (m_calcula) {
        connect(btnCalcular, &QPushButton::clicked, this, [this] { Protegido([this] { btnCalcularClick(); }); });
        connect(btnLimpar, &QPushButton::clicked, this, [this] { Protegido([this] { btnLimparClick(); }); });
    }
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
}

// Finds a field by the TCTE member it edits. It gives null when the form has no such field, so
// btnCalcularClick, which uses the result unchecked, needs a form with VBC, PICMS and VICMS.
QLineEdit *TFormCTE_ICMS::campo(Currency TCTE::*propriedade) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].propriedade == propriedade)
            return m_edits[i];
    return nullptr;
}

void TFormCTE_ICMS::FormActivate()
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.CarregarICMS();
    for (int i = 0; i < m_campos.size(); ++i)
        m_edits[i]->setText(TQVBase::FormataValor(c.*(m_campos[i].propriedade), 2, false));
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus();
}

void TFormCTE_ICMS::btnCalcularClick()
{
    QLineEdit *base = campo(&TCTE::VBC), *aliquota = campo(&TCTE::PICMS), *valor = campo(&TCTE::VICMS);
    Currency vbc = ValorDoCampo(base, "Base");
    const Currency picms = ValorDoCampo(aliquota, "Alíquota %");
    // The result is not used: the call is there for its check, so a text that is no number stops
    // the calculation before any field changes.
    ValorDoCampo(valor, "Valor");
    // A base of 0 is replaced on screen too, so the saved row holds the base that gave the value.
    // With a proposal of 1000,00 and a rate of 12,00 the base becomes 1000,00 and the value 1000 ×
    // 12 ÷ 100 = 120,00. A base already typed is kept.
    if (vbc.isZero()) {
        vbc = m_vbc;
        base->setText(TQVBase::FormataValor(vbc, 2, false));
    }
    valor->setText(TQVBase::FormataValor(vbc * picms / Currency(100), 2, false));
}

void TFormCTE_ICMS::btnLimparClick()
{
    // Only the screen is cleared; the zeros reach the row when the form closes.
    for (QLineEdit *e : std::as_const(m_edits))
        e->setText(S("0,00"));
}

bool TFormCTE_ICMS::Salvar()
{
    return Protegido([this] {
        TCTE c;
        c.ID_CTE = m_idCTE;
        for (int i = 0; i < m_campos.size(); ++i)
            c.*(m_campos[i].propriedade) = ValorDoCampo(m_edits[i], m_campos[i].titulo);
        c.SalvarICMS();
    });
}

void TFormCTE_ICMS::done(int r)
{
    // Every way out writes the row; a value that cannot be written keeps the form open.
    if (!Salvar())
        return;
    TQVPadrao::done(r);
}
