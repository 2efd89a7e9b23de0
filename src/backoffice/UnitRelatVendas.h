#pragma once

#include "app/QVPadrao.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Relatórios de Venda": a period, a client (or every client) and a report
// type; "Gerar" previews the chosen report over them.
class TFormRelatVendas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormRelatVendas(QWidget *parent = nullptr);
    ~TFormRelatVendas() override;

    int IDCliente = 0; // the chosen client; 0 = every client

    // Report types of ComboBoxTipos (its item data).
    enum Tipo {
        VendasPorCliente = 1,
        ResumoItensPorCliente = 2,
        VendasPorClienteLucro = 3,
        VendasPorDiaLucro = 4,
        ItensPorCliente = 5,
    };

    void MostrarCliente();
    void EditIDClienteConfirma();
    void btnBuscaClienteClick();
    void btnGerarClick();

    QDateEdit *dtpInicio, *dtpFim;
    QGroupBox *GroupBoxCliente, *GroupBoxTipos;
    QLineEdit *EditIDCliente;
    QLabel *LabelCliente;
    QComboBox *ComboBoxTipos;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnGerar;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
