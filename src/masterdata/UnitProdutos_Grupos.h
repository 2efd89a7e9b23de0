#pragma once

#include "masterdata/TelasEdicaoSimples.h"

// Product groups: create and rename (groups are never deleted here).
class TFormProdutos_Grupos : public TFormEdicaoSimples
{
    Q_OBJECT

public:
    explicit TFormProdutos_Grupos(QWidget *parent = nullptr);

protected:
    int lista(int id) override;
    int salva(TAcao acao, int id, const QString &texto) override;
};
