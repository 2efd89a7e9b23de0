#pragma once

#include "app/QVPadrao.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// Rebuilds the access key of an NF-e or NFC-e of this issuer from its model,
// series, number, emission type and month, and registers the note under that
// key with status 98, so the list can then query it at the tax authority by key.
// The key's numeric code is the number times 3 (00000000 when that does not fit
// eight digits). A number that an NF of the same model and series already holds
// is not registered again: that note is handed back, as for a known key.
//
// Opener: `Modelo` and `Periodo` before showing; afterwards `ID_NF` (0 when
// nothing was registered), `Modelo` and `Periodo`.
class TFormNF_GerarChave : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormNF_GerarChave(QWidget *parent = nullptr);

    int Modelo() const { return m_modelo; }
    void setModelo(int m) { m_modelo = m; }
    QDate Periodo() const { return m_periodo; }
    void setPeriodo(const QDate &d) { m_periodo = d; }
    int ID_NF() const { return m_idNF; }

    void FormActivate();
    void btnGerarClick();

private:
    int m_modelo = 55, m_idNF = 0;
    QDate m_periodo;
    QComboBox *ComboBoxMOD, *ComboBoxTPEMIS;
    QLineEdit *EditSerie, *EditNNF;
    QDateEdit *dtpPeriodo;
    QPushButton *btnGerar;
};
