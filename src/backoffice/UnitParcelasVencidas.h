#pragma once

#include "backoffice/TelaParcelas.h"

class QGroupBox;

// The receivables of the whole store: open installments of active sales due
// in a period, of every client or of one, with days late, fine and interest
// as of a calculation date. Ticked installments of any sale are received here;
// a double click opens the sale in the sales list; "Imprimir" prints the list.
class TFormParcelasVencidas : public TTelaParcelas
{
    Q_OBJECT

public:
    explicit TFormParcelasVencidas(QWidget *parent = nullptr);
    ~TFormParcelasVencidas() override;

    void ConsultarParcelas(int id) override;
    // Takes the typed client (the client list in pick mode when the box is empty).
    void EditIDClienteExit();
    // "Busca Cliente" picks a client; "Limpa Cliente" (limpa) shows every client.
    void btnBuscaClienteClick(bool limpa);
    void btnFiltrarDataClick();
    void DBGridDadosDblClick();
    void btnImprimirClick();

    int IDCliente() const { return m_idCliente; }
    Currency TotalEncontrado() const { return m_totalEncontrado; }

    QDateEdit *dtpInicio, *dtpFim;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void aposReceber() override;

private:
    void CarregaCliente();

    QGroupBox *GroupBoxIDCliente;
    QLineEdit *EditIDCliente;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnFiltrarData, *btnImprimir;
    QLabel *LabelCliente, *LabelTotalEncontrado;
    int m_idCliente = 0;
    Currency m_totalEncontrado;
};
