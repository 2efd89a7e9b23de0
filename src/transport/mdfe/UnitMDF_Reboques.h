#pragma once

#include "transport/mdfe/UnitMDF_Filhos.h"

class QComboBox;
class QLineEdit;

// The trailers of an MDF: internal code, plate, Renavam, weights, body type and
// state, each change stored at once.
class TFormMDF_Reboques : public TFormMDFCadastroFilho
{
    Q_OBJECT

public:
    explicit TFormMDF_Reboques(QWidget *parent = nullptr);

protected:
    void listar(TMDF &m, TMemDataset &dados) override;
    void aplicaColunas() override;
    void preparaNovo() override;
    void preenche() override;
    void limpa() override;
    int grava(TMDF &m, int id) override;
    void exclui(TMDF &m, int id) override;

private:
    QLineEdit *EditCINT, *EditPLACA, *EditRENAVAM, *EditTARA, *EditCAPKG, *EditCAPM3;
    QComboBox *ComboBoxTPCAR, *ComboBoxUF;
};
