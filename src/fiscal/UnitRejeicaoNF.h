#pragma once

#include "fiscal/TelaRejeicao.h"

// The recipient's rejection (event 210220, "not recognised") of NF-e issued to
// the company by others, through the TFiscal routines of NF_REJEICAO.
class TFormRejeicaoNF : public TFormRejeicaoBase
{
    Q_OBJECT

public:
    explicit TFormRejeicaoNF(QWidget *parent = nullptr);

protected:
    void listar(TMemDataset &dados) override;
    int inserir(const QString &chave) override;
    void transmitir(int id, const QString &chave) override;
    void imprimir(const QString &xml) override;
    void exportar(const QString &chave, const QString &xml, const QString &pasta) override;
    void excluir(int id) override;
};
