#pragma once

#include "app/QVPadrao.h"

class QComboBox;
class QDateEdit;
class QPushButton;

// "Relatórios Fiscais": a period and a report type; "Gerar" previews it.
class TFormRelatFiscal : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormRelatFiscal(QWidget *parent = nullptr);
    ~TFormRelatFiscal() override;

    enum Tipo { SomasPorCFOP = 1 };

    void btnGerarClick();

    QDateEdit *dtpInicio, *dtpFim;
    QComboBox *ComboBoxTipos;
    QPushButton *btnGerar;
};
