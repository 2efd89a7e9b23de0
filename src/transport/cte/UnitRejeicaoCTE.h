#pragma once

#include "fiscal/TelaRejeicao.h"

// The taker's disagreement (event 610110) with CT-e and CT-e OS that carriers issued
// against the company, through the TCTE routines of CTE_REJEICAO. The operator's
// reason ("EditMotivo") goes with each transmission.
class TFormRejeicaoCTE : public TFormRejeicaoBase
{
    Q_OBJECT

public:
    explicit TFormRejeicaoCTE(QWidget *parent = nullptr);

protected:
    void listar(TMemDataset &dados) override;
    int inserir(const QString &chave) override;
    void transmitir(int id, const QString &chave) override;
    void imprimir(const QString &xml) override;
    void exportar(const QString &chave, const QString &xml, const QString &pasta) override;
    void excluir(int id) override;

private:
    QGroupBox *GroupBoxMotivo;
    QLineEdit *EditMotivo;
};
