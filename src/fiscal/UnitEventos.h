#pragma once

#include "app/QVPadrao.h"

class QComboBox;
class QGroupBox;
class QPushButton;
struct TFamiliaEventos;

// The stored events (cancellations, correction letters, recipient events...) of
// one fiscal document: print or export the printout of one, import an event file
// that belongs to the document, delete one with its audit row.
//
// The opener sets ID (the document's row) and Modelo (55 NF-e and NFC-e, 57 CT-e,
// 58 MDF-e, 67 CT-e OS) before showing it. Where the events are kept comes from
// the family table of TRegistroEventos; reading a file and printing from the
// family's hook. Importing and deleting are for administrators only.
class TFormEventos : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormEventos(QWidget *parent = nullptr);

    int ID() const { return m_id; }
    void setID(int id) { m_id = id; }
    int Modelo() const { return m_modelo; }
    void setModelo(int modelo) { m_modelo = modelo; }

    void Listar();
    void btnImprimirClick(bool exportar);
    void btnImportarClick();
    void btnExcluirClick();

private:
    void FormActivate();
    void habilita();
    int eventoSelecionado() const;
    QString xmlDoEvento(const TFamiliaEventos &familia, int evento);

    int m_id = 0;
    int m_modelo = 0;
    QGroupBox *GroupBox1;
    QComboBox *ComboBoxEventos;
    QPushButton *btnImprimir, *btnExportar, *btnImportar, *btnExcluir;
};
