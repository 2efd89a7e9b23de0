#pragma once

// Helpers of the operations on stored documents: printing, export, events and
// voiding.

#include "database/QVDB.h"
#include "app/libConfig.h"

#include <QDir>
#include "platform/core/ValidadorDocumento.h"

#include <QRegularExpression>
#include <QString>

namespace FiscalDocumentos {

// An access key: exactly 44 characters in the key's layout (digits, capital
// letters only where an alphanumeric CNPJ sits). Only such a key names a file.
inline bool chaveValida(const QString &chave)
{
    return ValidadorDocumento::formatoChave(chave);
}

// The file `nome` in `pasta` (a folder written with either separator).
inline QString naPasta(const QString &pasta, const QString &nome)
{
    QString p = pasta.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(p).filePath(nome);
}

inline QString pastaLimpa(const QString &pasta)
{
    QString p = pasta.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(p);
}

// Takes, inside the caller's open transaction, the next number of `modelo` (the
// counter row stays locked until the caller commits) that no NF of that model and
// series holds yet; a number typed by hand on another NF is passed over.
inline int reservaNumeroLivre(TDataModulo &d, TConfig &cfg, int modelo, int serie, const QString &erro)
{
    int numero = 0;
    for (int livre = 0; livre < 1000; ++livre) {
        numero = modelo == 55 ? cfg.ReservaNumeroNotaFiscal55(false) : cfg.ReservaNumeroNotaFiscal65(false);
        TFbQuery &q = d.Consulta(QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE MOD = :MOD AND SERIE = :SERIE AND NNF = :NNF"),
            {{"MOD", modelo}, {"SERIE", QString::number(serie)}, {"NNF", QString::number(numero)}}, erro);
        if (q.campo(QStringLiteral("T")).asInteger() == 0)
            break;
    }
    return numero;
}

// The engine's codes of a unique or primary key violation.
inline bool violacaoUnica(const ErroBanco &e)
{
    return e.codigo() == 335544665L || e.codigo() == 335544349L;
}

} // namespace FiscalDocumentos
