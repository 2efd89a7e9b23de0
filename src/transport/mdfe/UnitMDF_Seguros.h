#pragma once

#include "transport/mdfe/UnitMDF_Filhos.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The insurers of an MDF with their endorsements, each change stored at once.
// With the issuer ("Emitente") responsible, the responsible document is the
// issuer's CNPJ of the settings and cannot be typed. Del on a grid removes its
// selected row.
class TFormMDF_Seguros : public TFormMDFFilho
{
    Q_OBJECT

public:
    explicit TFormMDF_Seguros(QWidget *parent = nullptr);
    ~TFormMDF_Seguros() override;

    TMemDataset &Seguros() { return BufSeguros; }
    TMemDataset &Averbacoes() { return BufAverb; }

    void Atualizar(int id) override;
    void AtualizarAverbacoes(int id);
    void ResponsavelSeguro();
    void btnAdicionarSeguradoraClick();
    void btnExcluirSeguradoraClick();
    void btnAdicionarAverbClick();
    void btnExcluirAverbClick();

private:
    void habilita();

    TMemDataset BufSeguros, BufAverb;
    GradeDados m_gradeSeguros, m_gradeAverb;
    QLineEdit *EditRazao, *EditCNPJSeguradora, *EditNApolice, *EditCNPJ_CPF_Responsavel, *EditNAverbacao;
    QComboBox *ComboBoxResponsavelSeguro;
    QPushButton *btnAdicionarSeguradora, *btnExcluirSeguradora, *btnAdicionarAverb, *btnExcluirAverb;
    int m_idSeguro = 0;
    bool m_recarregando = false;
};
