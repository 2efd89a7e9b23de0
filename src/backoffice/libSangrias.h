#pragma once

#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QString>

class TDataModulo;

// Cash taken out of the drawer. Every statement runs with bound parameters on
// the shared query; every write commits at once. A failing routine rolls back
// and raises ErroBanco with its own text, "\r" and the cause.
class TSangria
{
public:
    explicit TSangria(TDataModulo *dm = nullptr);

    Currency SomaSangrias; // total of the last ListarSangrias

    // Records a withdrawal in the current opening of this terminal; the new ID.
    int InserirSangria(const QString &descr, Currency valor);
    // Changes description and amount and audits both.
    void AlterarSangria(int id, const QString &descr, Currency valor);
    void AtivaDesativaSangria(int id, bool ativo);
    // This terminal's withdrawals: of one opening (dates ignored) when
    // idAbertura > 0, else of the period; newest first; moves to `idLocalizar`
    // or the first row. Returns the row count and fills SomaSangrias.
    int ListarSangrias(TMemDataset &dados, bool ativo, const QDate &inicio, const QDate &fim, int idAbertura,
                       int idLocalizar);

    // An amount as the change log writes it: no thousands separators and no
    // trailing zeros (12,5; 15).
    static QString TextoGeral(Currency valor);

private:
    TDataModulo &db() const;
    TDataModulo *m_dm;
};
