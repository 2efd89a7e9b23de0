#pragma once

#include "app/QVPadrao.h"
#include "platform/core/Currency.h"

#include <QList>

class QLineEdit;
class QPushButton;
class TCTE;

// The ICMS forms of the CT-e editor (00, 90, another state): the values of one
// ICMS group of the CT-e's one CTE_ICMS row.
//
// Opening shows the stored values (0,00 without a row). "Calcular" (00 and 90)
// takes the base, or the editor's proposal VBC when the base is 0, and gives
// value = base × rate ÷ 100 in fixed point (4 places, ties to even), shown with 2.
// Closing, in any way, writes the row with the form's values and 0 in the columns
// of the other groups. A value that is no number is told and keeps the form open.
class TFormCTE_ICMS : public TQVPadrao
{
    Q_OBJECT

public:
    int ID_CTE() const { return m_idCTE; }
    void setID_CTE(int id) { m_idCTE = id; }
    // The base the editor proposes: its value to receive.
    Currency VBC() const { return m_vbc; }
    void setVBC(Currency v) { m_vbc = v; }

    void FormActivate();
    void btnCalcularClick();
    void btnLimparClick();
    // Writes the row; false (after the error box) when a value is no number.
    bool Salvar();

    void done(int r) override;

protected:
    struct Campo {
        const char *nome, *titulo, *dica;
        Currency TCTE::*propriedade;
    };
    // `calcula`: the two buttons act (the other-state form shows them idle).
    TFormCTE_ICMS(QWidget *parent, const char *nome, const char *titulo, const QList<Campo> &campos, bool calcula);

private:
    QLineEdit *campo(Currency TCTE::*propriedade) const;

    QList<Campo> m_campos;
    QList<QLineEdit *> m_edits;
    QPushButton *btnCalcular, *btnLimpar;
    bool m_calcula;
    int m_idCTE = 0;
    Currency m_vbc;
};
