#pragma once

#include "transport/mdfe/UnitMDF_Filhos.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The unloading municipalities of an MDF and the keys of the documents (NF-e 55,
// CT-e 57) unloaded in each, each change stored at once. Del on a grid removes its
// selected row.
class TFormMDF_Descargas : public TFormMDFFilho
{
    Q_OBJECT

public:
    explicit TFormMDF_Descargas(QWidget *parent = nullptr);
    ~TFormMDF_Descargas() override;

    TMemDataset &Municipios() { return BufMun; }
    TMemDataset &Documentos() { return BufDocs; }

    void Atualizar(int id) override;
    void AtualizarDocumentos(int id);
    void btnAddMunClick();
    void btnDelMunClick();
    void btnAddDocClick();
    void btnDelDocClick();

private:
    void refazMunicipios();
    void habilita();

    TMemDataset BufMun, BufDocs;
    GradeDados m_gradeMun, m_gradeDocs;
    QComboBox *ComboBoxUF, *ComboBoxMun;
    QLineEdit *EditChave;
    QPushButton *btnAddMun, *btnDelMun, *btnAddDoc, *btnDelDoc;
    int m_idDescarga = 0;
    bool m_recarregando = false;
    bool m_ufFinalPosta = false; // the state box took the manifest's final state
};
