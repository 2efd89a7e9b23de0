#pragma once

#include "masterdata/libPessoas.h"

// The supplier data class (table FORNECEDORES); suppliers are the carriers too.
// Unlike the client, Bairro and Municipio are kept as given and Obs is not cut.
class TFornecedor : public TPessoa
{
public:
    TFornecedor();

    void Carrega();
    // acNovo inserts (ID receives the new id); acEditar updates and writes one audit
    // row per changed column, in one transaction.
    bool Salva();
};
